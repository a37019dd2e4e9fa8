/*
 * Runs the delivery screen as a cascade of linked tables: a delivery, its assembly items, and the
 * technical-assistance and factory occurrences of the current item. SigaFiltroClick turns the
 * filter panel into SQL and opens the deliveries; scrolling a delivery reloads its items through
 * abreDependentes, and scrolling an item reloads its occurrences through abreOcorrencias. The
 * Incluir, Gravar, Cancelar and Excluir buttons act on the table named by atual_, so code that
 * saves on its own sets it first. inicio_ holds the snapshot taken when an edit begins and is
 * emptied after a save or a cancel.
 */
#include "movement/telas/EstEntrega.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "movement/telas/EstEntregaImpMontagem.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/FocoDaPessoa.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/LigacaoCampo.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda, so it may be called only while that object exists; the constructor
// tests it before calling montaGrades for this reason.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// Reads the current row as text and gives an empty string when the query is closed, has no rows or
// lacks the column. Callers therefore need no checks of their own, but cannot tell a missing
// column from a blank value.
QString Tx(const Consulta& q, QStringView nome) {
    if (!q.ativo() || q.vazio()) return QString();
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}

// A closed query counts as empty, so a true result does not mean that the SELECT ran and found
// nothing.
bool Vazia(const Consulta& q) { return !q.ativo() || q.vazio(); }

// Any open state other than Navegacao counts, so a row being inserted is pending just like one
// being edited.
bool EmEdicao(const Consulta& q) { return q.ativo() && q.estado() != EstadoConsulta::Navegacao; }

// The text is glued to UsuarioLogado, which is why the messages passed in start with a comma. The
// widget in foco is handed to Mensagem along with it.
void Aviso(const QString& texto, QWidget* foco) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, foco);
}

// The staff look-ups of the calculated columns.
QString Vendedor(const QString& coluna, const QString& id) {
    // An id that is blank, zero or not a number converts to 0 and ends here, which saves a query
    // for each row that has no driver or fitter yet.
    if (id.toLongLong() <= 0) return QString();
    return ValorSql(QStringLiteral("select ") + coluna + QStringLiteral(" from vendedor where id_vendedor=") + Aspas(id));
}

// Turns a colour number with red in its low byte into the #rrggbb form a style sheet takes. For
// example 0x0000FF gives #ff0000, and the fallback 5723991, which is 0x575757, gives #575757. Each
// part is padded to two digits, since a dropped zero would shift the others.
QString Cor(long long bgr) {
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The colour goes into the style sheet as it comes, so both a name such as green and the result of
// Cor will do.
QLabel* Titulo(QWidget* pai, const QString& texto, const QString& cor) {
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("background-color:%1;color:white;font-weight:bold;padding:2px;").arg(cor));
    return l;
}

// The mask keeps its slashes in text() even when nothing was typed, so a blank field reads as "//"
// and not as empty; SigaFiltroClick clears that case before building the filter.
QLineEdit* Data(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

// Sets the field list first, because the titles are then given by field name, and sizes the
// columns last so that the widths take the titles into account. Titles are UTF-16 literals because
// they carry accents; field names are plain Latin-1.
void Colunas(GradeDados* g, const QList<std::pair<const char*, const char16_t*>>& colunas) {
    QStringList campos;
    for (const auto& [campo, titulo] : colunas) campos << QString::fromLatin1(campo);
    g->setColunas(campos);
    for (const auto& [campo, titulo] : colunas) g->setTitulo(QString::fromLatin1(campo), QString::fromUtf16(titulo));
    g->resizeColumnsToContents();
}

}  // namespace

// Builds the widgets first and the queries last: montaGrades installs handlers that use the grids
// and memos. Without FormProceda the window is still built, but its queries stay null and the
// methods that use them must not be called.
TEstoqueEntrega::TEstoqueEntrega(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EstoqueEntrega"));
    setWindowTitle(QStringLiteral("Entrega de mercadorias"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Being on top of other windows is also why BtPesquisaSatisfacaoClick minimises this one
    // before opening another form.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    // Creates the button through a reference to the member, so the pointer is set before the
    // connections further down use it.
    const auto botao = [&](QPushButton*& b, const QString& texto, const char* nome) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(texto);
        // Without a focus policy a click leaves the focus where it was. If the buttons took it, a
        // click on Cancelar while typing in a memo would first raise the memo's FocusOut, which
        // saves the text through gravaMemo.
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
    };
    botao(BtFiltro, QStringLiteral("Filtro"), "BtFiltro");
    botao(BtExcluir, QStringLiteral("Excluir"), "BtExcluir");
    botao(BtCancelar, QStringLiteral("Cancelar"), "BtCancelar");
    botao(BtIncluir, QStringLiteral("Incluir"), "BtIncluir");
    botao(BtGravar, QStringLiteral("Gravar"), "BtGravar");
    botao(BtPesquisaSatisfacao, QStringLiteral("Pesquisa de satisfação"), "BtPesquisaSatisfacao");
    botao(BtImprimir, QStringLiteral("Imprimir"), "BtImprimir");
    barra->addStretch();
    botao(BtSaida, QStringLiteral("Saída"), "BtSaida");
    raiz->addLayout(barra);

    // Builds one grid with its observation memo beside it, in a 5 to 1 width ratio, and hands both
    // back through the reference parameters. Both get this window's event filter, on which the
    // tracking of the current table, the F3 look-up and the saving of memos depend. The title may
    // be null, as it is for the deliveries.
    const auto area = [&](GradeDados*& g, QPlainTextEdit*& memo, const char* nome, QLabel* titulo, const QString& rotuloMemo) {
        auto* caixa = new QWidget(this);
        auto* v = new QVBoxLayout(caixa);
        v->setContentsMargins(0, 0, 0, 0);
        if (titulo) v->addWidget(titulo);
        auto* h = new QHBoxLayout;
        g = new GradeDados(caixa);
        g->setObjectName(QLatin1String(nome));
        g->installEventFilter(this);
        h->addWidget(g, 5);
        auto* m = new QVBoxLayout;
        m->addWidget(new QLabel(rotuloMemo, caixa));
        memo = new QPlainTextEdit(caixa);
        memo->setObjectName(QLatin1String(nome) + QStringLiteral("Memo"));
        memo->installEventFilter(this);
        m->addWidget(memo);
        h->addLayout(m, 1);
        v->addLayout(h);
        return caixa;
    };
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(area(DbgEntrega, MemoEntrega, "DbgEntrega", nullptr, QStringLiteral(" Observação")));
    divisor->addWidget(area(DbgMontagem, MemoMontagem, "DbgMontagem", Titulo(this, QStringLiteral(" Montagem"), QStringLiteral("green")),
                            QStringLiteral(" Observação")));
    divisor->addWidget(area(DbgManutencao, MemoManutencao, "DbgManutencao",
                            Titulo(this, QStringLiteral(" Assistência técnica"), QStringLiteral("red")), QStringLiteral(" Observação")));
    divisor->addWidget(area(DbgFabrica, MemoFabrica, "DbgFabrica", Titulo(this, QStringLiteral(" Fábrica"), QStringLiteral("#400040")),
                            QStringLiteral(" Observação")));
    raiz->addWidget(divisor, 1);

    // The filter panel.
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* f = new QGridLayout(PnFiltro);
    f->addWidget(Titulo(PnFiltro, QStringLiteral("Filtrar"), Cor(Variaveis ? Variaveis->CorSolida : 5723991)), 0, 0, 1, 4);
    EdNumero = new QLineEdit(PnFiltro);
    EdNumero->setObjectName(QStringLiteral("EdNumero"));
    EdEmpresa = new QLineEdit(PnFiltro);
    EdEmpresa->setObjectName(QStringLiteral("EdEmpresa"));
    EdCliente = new QLineEdit(PnFiltro);
    EdCliente->setObjectName(QStringLiteral("EdCliente"));
    EdMotorista = new QLineEdit(PnFiltro);
    EdMotorista->setObjectName(QStringLiteral("EdMotorista"));
    EdMontador = new QLineEdit(PnFiltro);
    EdMontador->setObjectName(QStringLiteral("EdMontador"));
    EdPrazoInicio = Data(PnFiltro, "EdPrazoInicio");
    EdPrazoFim = Data(PnFiltro, "EdPrazoFim");
    EdEntregaInicio = Data(PnFiltro, "EdEntregaInicio");
    EdEntregaFim = Data(PnFiltro, "EdEntregaFim");
    EdMontagemInicio = Data(PnFiltro, "EdMontagemInicio");
    EdMontagemFim = Data(PnFiltro, "EdMontagemFim");
    // Row 0 holds the title. The three wide fields take rows 1 to 3, the date pairs 4 to 6, driver
    // and fitter 7 and 8, the check box 9 and the buttons 10. Because linha is advanced as rows
    // are added, a new field moves the ones after it by itself.
    int linha = 1;
    for (auto [rotulo, campo] : std::initializer_list<std::pair<const char16_t*, QLineEdit*>>{
             {u"Número", EdNumero}, {u"Empresa", EdEmpresa}, {u"Nome cliente", EdCliente}}) {
        f->addWidget(new QLabel(QString::fromUtf16(rotulo), PnFiltro), linha, 0);
        f->addWidget(campo, linha++, 1, 1, 3);
    }
    for (auto [r1, c1, r2, c2] : std::initializer_list<std::tuple<const char16_t*, QLineEdit*, const char16_t*, QLineEdit*>>{
             {u"Prazo início", EdPrazoInicio, u"Prazo fim", EdPrazoFim},
             {u"Entrega início", EdEntregaInicio, u"Entrega fim", EdEntregaFim},
             {u"Montagem início", EdMontagemInicio, u"Montagem fim", EdMontagemFim}}) {
        // Each row is split into a left pair starting at column 0 and a right pair starting at
        // column 2, with the edit one column after its label.
        for (auto [r, c, col] : {std::tuple{r1, c1, 0}, std::tuple{r2, c2, 2}}) {
            auto* l = new QLabel(QString::fromUtf16(r), PnFiltro);
            // The label takes the edit's name with the two-letter prefix exchanged: EdPrazoFim
            // gives LbPrazoFim.
            l->setObjectName(QStringLiteral("Lb") + c->objectName().mid(2));
            // Ties the label to its date field. The event filter reads this property on a click to
            // know which edit the calendar fills, so the stored type must stay QObject*, the type
            // it is read back as.
            l->setProperty("data", QVariant::fromValue(static_cast<QObject*>(c)));
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
            f->addWidget(l, linha, col);
            f->addWidget(c, linha, col + 1);
            // Only the date edits of the panel are watched; the filter uses their input mask to
            // recognise them when it paints the focus colour.
            c->installEventFilter(this);
        }
        ++linha;
    }
    f->addWidget(new QLabel(QStringLiteral("Motorista"), PnFiltro), linha, 0);
    f->addWidget(EdMotorista, linha++, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Montador"), PnFiltro), linha, 0);
    f->addWidget(EdMontador, linha++, 1, 1, 3);
    CkObservacao = new QCheckBox(QStringLiteral("com observação preenchida"), PnFiltro);
    CkObservacao->setObjectName(QStringLiteral("CkObservacao"));
    f->addWidget(CkObservacao, linha++, 1, 1, 3);
    auto* bf = new QHBoxLayout;
    // The action is connected with this window as context, so the connection ends with the window.
    const auto botaoFiltro = [&](const QString& texto, const char* nome, auto acao) {
        auto* b = new QPushButton(texto, PnFiltro);
        b->setObjectName(QLatin1String(nome));
        connect(b, &QPushButton::clicked, this, acao);
        bf->addWidget(b);
    };
    botaoFiltro(QStringLiteral("Siga"), "SigaFiltro", [this] { SigaFiltroClick(); });
    botaoFiltro(QStringLiteral("Cancelar filtro"), "CancelaFiltro", [this] { CancelaFiltroClick(); });
    // Leaves the panel without running the query again; the list on screen stays as it was.
    botaoFiltro(QStringLiteral("Sair"), "SaidaFiltro", [this] {
        PnFiltro->hide();
        DbgEntrega->setFocus();
    });
    botaoFiltro(QStringLiteral("Limpar"), "LimparFiltro", [this] { LimparFiltroClick(); });
    f->addLayout(bf, linha, 0, 1, 4);
    PnFiltro->hide();

    // The print panel.
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    auto* pi = new QVBoxLayout(PnImprimir);
    pi->addWidget(Titulo(PnImprimir, QStringLiteral("Impressão"), Cor(Variaveis ? Variaveis->CorSolida : 5723991)));
    LbImprimir = new QListWidget(PnImprimir);
    LbImprimir->setObjectName(QStringLiteral("LbImprimir"));
    // SigaImprimirClick compares the chosen item with the text "Listagem de entrega" and treats
    // anything else as the assembly form, so a change to that text must be made in both places.
    LbImprimir->addItems({QStringLiteral("Formulário de montagem"), QStringLiteral("Listagem de entrega")});
    pi->addWidget(LbImprimir);
    auto* bi = new QHBoxLayout;
    BtSigaImprimir = new QPushButton(QStringLiteral("Siga"), PnImprimir);
    BtSigaImprimir->setObjectName(QStringLiteral("BtSigaImprimir"));
    BtEscImprimir = new QPushButton(QStringLiteral("Esc"), PnImprimir);
    BtEscImprimir->setObjectName(QStringLiteral("BtEscImprimir"));
    bi->addWidget(BtSigaImprimir);
    bi->addWidget(BtEscImprimir);
    pi->addLayout(bi);
    PnImprimir->hide();

    connect(BtFiltro, &QPushButton::clicked, this, [this] {
        // Sized before it is shown, so that MostraPainel works with the panel's final dimensions
        // inside the window's width and height.
        PnFiltro->adjustSize();
        MostraPainel(PnFiltro, EdNumero, width(), height(), true);
    });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { BtExcluirClick(); });
    connect(BtCancelar, &QPushButton::clicked, this, [this] { BtCancelarClick(); });
    connect(BtIncluir, &QPushButton::clicked, this, [this] { BtIncluirClick(); });
    connect(BtGravar, &QPushButton::clicked, this, [this] { BtGravarClick(); });
    connect(BtPesquisaSatisfacao, &QPushButton::clicked, this, [this] { BtPesquisaSatisfacaoClick(); });
    connect(BtImprimir, &QPushButton::clicked, this, [this] { BtImprimirClick(); });
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);
    connect(BtSigaImprimir, &QPushButton::clicked, this, [this] { SigaImprimirClick(); });
    connect(BtEscImprimir, &QPushButton::clicked, this, [this] { PnImprimir->hide(); });
    AjustaForm(this);
    // The queries need the connection that Rede takes from FormProceda, so they are not created
    // without it; showEvent tests entrega_ for the same reason.
    if (FormProceda) montaGrades();
}

// The query members are destroyed right after this body, while the grids, being child widgets,
// live until the QWidget base destructor. Detaching them here keeps a grid from holding a pointer
// to a query that is already gone.
TEstoqueEntrega::~TEstoqueEntrega() {
    for (GradeDados* g : {DbgEntrega, DbgMontagem, DbgManutencao, DbgFabrica})
        if (g) g->setConsulta(nullptr);
}

// Creates the queries and attaches everything that runs by itself later: the calculated columns,
// the conversion of typed dates, the edit snapshot and the reload on scrolling. No SELECT is
// opened here; that starts with SigaFiltroClick.
void TEstoqueEntrega::montaGrades() {
    Conexao* rede = &Rede();
    entrega_ = std::make_unique<Consulta>(rede, QStringLiteral("EtEntrega"));
    montagem_ = std::make_unique<Consulta>(rede, QStringLiteral("EtMontagem"));
    manutencao_ = std::make_unique<Consulta>(rede, QStringLiteral("EtManutencao"));
    fabrica_ = std::make_unique<Consulta>(rede, QStringLiteral("EtFabrica"));
    apoio_ = std::make_unique<Consulta>(rede);
    entrega_->setTabela(QStringLiteral("etentrega"));
    montagem_->setTabela(QStringLiteral("etmontagem"));
    manutencao_->setTabela(QStringLiteral("etmanutencao"));
    fabrica_->setTabela(QStringLiteral("etfabrica"));

    // These columns do not exist in etentrega. They have to be declared before the callback below
    // can define them, and the grid then shows them like stored ones.
    for (const char* c : {"usuario", "nomecliente", "motorista"})
        entrega_->adicionaCampoCalculado(QLatin1String(c), TipoCampo::Texto, 60);
    // Runs per row and may issue three look-ups for it: the user, the customer and the driver.
    // Widening the filter therefore costs more than the main SELECT alone.
    entrega_->setCalculaCampos([](Consulta& q) {
        q.campo(u"usuario").define(Vendedor(QStringLiteral("nome"), Tx(q, u"id_usuario")));
        const QString numero = Tx(q, u"numero"), empresa = Tx(q, u"empresa");
        // A sale is found by number and company together; with either one blank the name is left
        // empty instead of matching a sale of another company.
        q.campo(u"nomecliente")
            .define(numero.isEmpty() || empresa.isEmpty()
                        ? QString()
                        : ValorSql(QStringLiteral("select cliente from venda where numero=") + Aspas(numero) +
                                   QStringLiteral(" and empresa=") + Aspas(empresa)));
        q.campo(u"motorista").define(Vendedor(QStringLiteral("apelido"), Tx(q, u"id_motorista")));
    });
    for (const char* c : {"usuario", "montador", "telefonemontador", "codigo", "descricao", "qtde"})
        montagem_->adicionaCampoCalculado(QLatin1String(c), TipoCampo::Texto, 80);
    for (const char* c : {"rvenda", "rdesc", "rtotal"}) montagem_->adicionaCampoCalculado(QLatin1String(c), TipoCampo::Real);
    montagem_->setCalculaCampos([](Consulta& q) {
        q.campo(u"usuario").define(Vendedor(QStringLiteral("apelido"), Tx(q, u"id_usuario")));
        q.campo(u"montador").define(Vendedor(QStringLiteral("apelido"), Tx(q, u"id_montador")));
        q.campo(u"telefonemontador").define(Vendedor(QStringLiteral("fonecelular"), Tx(q, u"id_montador")));
        // The item stores only the id of the sale line. Code, description, quantity and values are
        // read from vendadet each time, so the grid shows the sale line as it stands now.
        const QString linha = Tx(q, u"id_vendadet");
        // Leaves the line's columns undefined only when both the returned value and the
        // description are empty, so a line that has a description is still shown. The results
        // arrive in the global ValoresBuscaAux, counted from 1 in the order of the column list:
        // codigo is 1 and total is 6. Changing that list means changing the indexes below, and
        // they must be read before another look-up refills the array.
        if (BuscaValorAux(QStringLiteral("vendadet"), &Rede(), QStringLiteral("recno"), linha,
                          QStringLiteral("codigo,descricao,qtde,precovenda,vldesconto,total"))
                .isEmpty() &&
            ValoresBuscaAux[2].isEmpty())
            return;
        q.campo(u"codigo").define(ValoresBuscaAux[1]);
        q.campo(u"descricao").define(ValoresBuscaAux[2]);
        q.campo(u"qtde").define(ValoresBuscaAux[3]);
        q.campo(u"rvenda").defineReal(TextoParaFloat(ValoresBuscaAux[4]));
        q.campo(u"rdesc").defineReal(TextoParaFloat(ValoresBuscaAux[5]));
        q.campo(u"rtotal").defineReal(TextoParaFloat(ValoresBuscaAux[6]));
    });
    // Both occurrence tables get the same calculated user column, so one callback serves the two;
    // it works on the query it receives and not on a captured one.
    for (Consulta* q : {manutencao_.get(), fabrica_.get()}) {
        q->adicionaCampoCalculado(QStringLiteral("usuario"), TipoCampo::Texto, 40);
        q->setCalculaCampos([](Consulta& c) { c.campo(u"usuario").define(Vendedor(QStringLiteral("apelido"), Tx(c, u"id_usuario"))); });
    }

    // Dates typed into the grids.
    const auto data = [](bool hora) {
        return [hora](Campo c, const QString& texto) {
            bool ok = true;
            const QString v = ConfereDataEntrega(texto, hora, &ok);
            if (v.isEmpty()) c.defineNulo();
            else c.define(v);
        };
    };
    entrega_->setAoDefinirTexto(QStringLiteral("PrazoEntrega"), data(false));
    entrega_->setAoDefinirTexto(QStringLiteral("DataEntrega"), data(false));
    entrega_->setAoDefinirTexto(QStringLiteral("DataMontagem"), data(false));
    montagem_->setAoDefinirTexto(QStringLiteral("DataMontagem"), data(false));
    // The occurrence dates are converted with hora set to true, while those of the delivery and of
    // the assembly use false.
    for (Consulta* q : {manutencao_.get(), fabrica_.get()}) {
        q->setAoDefinirTexto(QStringLiteral("Prazosolucao"), data(true));
        q->setAoDefinirTexto(QStringLiteral("Solucionado"), data(true));
    }
    // A type outside the accepted list is answered with a message and the field keeps its former
    // value, since define is reached only for an accepted text.
    manutencao_->setAoDefinirTexto(QStringLiteral("tipo"), [this](Campo c, const QString& texto) {
        if (!TipoOcorrenciaAceito(texto)) {
            Mensagem(UsuarioLogado + QStringLiteral(" [") + texto +
                         QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando ") +
                         QStringLiteral("e escolhendo entre as opções disponíveis !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgManutencao);
            return;
        }
        c.define(texto);
    });
    // What the edit starts from: columns it does not touch keep another workstation's writes.
    for (Consulta* q : {entrega_.get(), manutencao_.get(), fabrica_.get()})
        q->eventos().antesEditar = [this](Consulta& c) { inicio_ = InicioEdicaoEntrega(c); };
    // These two handlers form the cascade: a new current delivery reloads the items and what hangs
    // from them, while a new current item reloads only the occurrences.
    entrega_->eventos().depoisRolar = [this](Consulta&) { abreDependentes(); };
    montagem_->eventos().depoisRolar = [this](Consulta&) { abreOcorrencias(); };
}

// Keeps the movement's key for later inclusions and also puts it in the filter fields, so the
// first list shows that movement's deliveries. empresa_ and numero_ stay as given here even if the
// person filters for something else afterwards.
void TEstoqueEntrega::Prepara(const QString& empresa, const QString& numero) {
    empresa_ = empresa;
    numero_ = numero;
    EdNumero->setText(numero);
    EdEmpresa->setText(empresa);
    SigaFiltroClick();
}

// Ativar runs Prepara before showing the window, so in that path the query is already open and the
// filter is not run a second time.
void TEstoqueEntrega::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Shown without a movement, the window lists the deliveries its filter
    // finds before any button can write to them.
    if (entrega_ && !entrega_->ativo()) SigaFiltroClick();
}

// The list is loaded before the window is displayed, so it appears with its rows already in place.
void TEstoqueEntrega::Ativar(const QString& empresa, const QString& numero) {
    Prepara(empresa, numero);
    DbgEntrega->setFocus();
    ExibeFormulario(this, true, 2);
}

// Rebuilds the delivery list from the panel's fields as they stand. It is also the reload after a
// delivery is saved or deleted, so the person's filter survives those steps. The list is opened
// anew, so a caller that wants a given row has to locate it afterwards, as BtGravarClick does.
void TEstoqueEntrega::SigaFiltroClick() {
    FiltroEntrega f;
    f.numero = EdNumero->text();
    f.empresa = EdEmpresa->text();
    f.cliente = EdCliente->text();
    f.motorista = EdMotorista->text();
    f.montador = EdMontador->text();
    f.prazoInicio = EdPrazoInicio->text();
    f.prazoFim = EdPrazoFim->text();
    f.entregaInicio = EdEntregaInicio->text();
    f.entregaFim = EdEntregaFim->text();
    f.montagemInicio = EdMontagemInicio->text();
    f.montagemFim = EdMontagemFim->text();
    f.comObservacao = CkObservacao->isChecked();
    // A blank masked date reads as its separators alone.
    for (QString* d : {&f.prazoInicio, &f.prazoFim, &f.entregaInicio, &f.entregaFim, &f.montagemInicio, &f.montagemFim})
        if (QString(*d).remove(u'/').trimmed().isEmpty()) d->clear();
    // Besides returning the SQL, the call fills descricaoFiltro_, which ListagemEntrega later uses
    // for the report's title. The two therefore always describe the same filter.
    const QString sql = SqlEntregas(f, &descricaoFiltro_);
    // The grid is detached while its query is replaced and attached again before the columns are
    // set up; abreDependentes and abreOcorrencias follow the same order.
    DbgEntrega->setConsulta(nullptr);
    AbreSql(*entrega_, Rede(), sql);
    DbgEntrega->setConsulta(entrega_.get());
    Colunas(DbgEntrega, {{"Empresa", u"Empresa"},
                         {"Numero", u"Número"},
                         {"usuario", u"Usuário"},
                         {"nomecliente", u"Nome cliente"},
                         {"PrazoEntrega", u"Prazo"},
                         {"DataEntrega", u"Data entrega"},
                         {"DataMontagem", u"Prev Montagem"},
                         {"motorista", u"Motorista [F3]"}});
    // These come from the movement or are calculated, so typing over them is blocked. The dates
    // and the driver column stay open.
    for (const char* c : {"Empresa", "Numero", "usuario", "nomecliente"})
        DbgEntrega->setColunaSomenteLeitura(QLatin1String(c), true);
    DbgEntrega->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula cor;
        // A delivery with an observation stands out in red.
        if (!entrega_->textoNaLinha(linha, entrega_->indiceCampo(u"observacao")).isEmpty()) cor.texto = QColor(Qt::red);
        return cor;
    });
    CorTituloGrade(DbgEntrega, Variaveis ? Variaveis->CorSolida : 5723991, 0xFFFFFF, 0);
    PnFiltro->hide();
    // Called explicitly so that the lower grids match the new list even when it came back empty;
    // in that case they are emptied too.
    abreDependentes();
    DbgEntrega->setFocus();
}

// Only empties the fields. The list does not change until SigaFiltroClick runs, which is what
// separates this button from CancelaFiltroClick.
void TEstoqueEntrega::LimparFiltroClick() {
    for (QLineEdit* e : {EdNumero, EdEmpresa, EdCliente, EdPrazoInicio, EdPrazoFim, EdMotorista, EdEntregaInicio,
                         EdEntregaFim, EdMontador, EdMontagemInicio, EdMontagemFim})
        e->clear();
    CkObservacao->setChecked(false);
}

// Lists again with no criteria. The movement received by Prepara is kept, so Incluir still creates
// deliveries for it.
void TEstoqueEntrega::CancelaFiltroClick() {
    LimparFiltroClick();
    SigaFiltroClick();
}

// Reloads everything below the current delivery: its items, then through abreOcorrencias the
// occurrences of the first item, and finally the memos.
void TEstoqueEntrega::abreDependentes() {
    DbgMontagem->setConsulta(nullptr);
    // With no delivery the key "0" is used, so the query still opens with its columns and the grid
    // does not go on showing the items of the delivery seen before.
    const QString recno = Vazia(*entrega_) ? QStringLiteral("0") : Tx(*entrega_, u"recno");
    AbreSql(*montagem_, Rede(),
            QStringLiteral("select * from etmontagem where id_entrega=") + Aspas(recno) + QStringLiteral(" order by recno desc"));
    DbgMontagem->setConsulta(montagem_.get());
    Colunas(DbgMontagem, {{"Recno", u"ítem"},
                          {"usuario", u"Usuário"},
                          {"montador", u"Montador [F3]"},
                          {"permontador", u"% com"},
                          {"telefonemontador", u"Telefone montador"},
                          {"DataMontagem", u"Montado"},
                          {"codigo", u"Código"},
                          {"descricao", u"Descrição"},
                          {"qtde", u"Qtde"},
                          {"rvenda", u"R$ venda"},
                          {"rdesc", u"R$ desc"},
                          {"rtotal", u"R$ total"}});
    for (const char* c : {"Recno", "usuario", "telefonemontador", "codigo", "descricao", "qtde", "rvenda", "rdesc", "rtotal"})
        DbgMontagem->setColunaSomenteLeitura(QLatin1String(c), true);
    for (const char* c : {"rvenda", "rdesc", "rtotal", "permontador"}) DbgMontagem->setCasasDecimais(QLatin1String(c), 2);
    CorTituloGrade(DbgMontagem, 0x008000, 0xFFFFFF, 0);
    abreOcorrencias();
    carregaMemos();
}

// Reloads both occurrence grids for the current assembly item. Either query may have been empty
// before; the memos are reloaded at the end because their text and enabled state depend on the new
// rows.
void TEstoqueEntrega::abreOcorrencias() {
    // As with the deliveries, "0" stands in when there is no item, so both queries open and lose
    // the rows of the former one.
    const QString recno = Vazia(*montagem_) ? QStringLiteral("0") : Tx(*montagem_, u"recno");
    DbgManutencao->setConsulta(nullptr);
    DbgFabrica->setConsulta(nullptr);
    AbreSql(*manutencao_, Rede(),
            QStringLiteral("select * from etmanutencao where id_montagem=") + Aspas(recno) +
                QStringLiteral(" order by prazosolucao desc"));
    AbreSql(*fabrica_, Rede(),
            QStringLiteral("select * from etfabrica where id_montagem=") + Aspas(recno) +
                QStringLiteral(" order by prazosolucao desc"));
    DbgManutencao->setConsulta(manutencao_.get());
    DbgFabrica->setConsulta(fabrica_.get());
    Colunas(DbgManutencao, {{"Recno", u"Ítem"},
                            {"usuario", u"Usuário"},
                            {"tipo", u"Tipo ocorrência"},
                            {"RegistroDataHora", u"Inclusão"},
                            {"Prazosolucao", u"Prazo solução"},
                            {"Solucionado", u"Solucionado"}});
    // Offers the accepted types as a list in the cell; the handler set in montaGrades still checks
    // what arrives in the field.
    DbgManutencao->setListaColuna(QStringLiteral("tipo"), TiposOcorrencia());
    Colunas(DbgFabrica, {{"usuario", u"Usuário"}, {"RegistroDataHora", u"Inclusão"}, {"Prazosolucao", u"Prazo solução"}});
    for (GradeDados* g : {DbgManutencao, DbgFabrica})
        for (const char* c : {"Recno", "usuario", "RegistroDataHora"}) g->setColunaSomenteLeitura(QLatin1String(c), true);
    CorTituloGrade(DbgManutencao, 0x0000FF, 0xFFFFFF, 0);
    CorTituloGrade(DbgFabrica, 0x400040, 0xFFFFFF, 0);
    carregaMemos();
}

// Brings each memo in line with the current row of its table. It replaces the text outright, so
// typing that has not been saved is lost if a reload happens meanwhile.
void TEstoqueEntrega::carregaMemos() {
    const QList<std::pair<QPlainTextEdit*, Consulta*>> pares{
        {MemoEntrega, entrega_.get()}, {MemoMontagem, montagem_.get()}, {MemoManutencao, manutencao_.get()},
        {MemoFabrica, fabrica_.get()}};
    for (auto [memo, q] : pares) {
        const QSignalBlocker b(memo);
        memo->setPlainText(Tx(*q, u"observacao"));
        // gravaMemo writes only a document marked as modified; clearing the mark here keeps a text
        // merely loaded from being saved back when the focus leaves.
        memo->document()->setModified(false);
        // A memo without a row is disabled, since there would be no record to receive its text.
        memo->setEnabled(!Vazia(*q));
    }
}

// Returns a reference, so it may be used only after montaGrades has created the queries. Values
// other than the three named cases fall back to the delivery.
Consulta& TEstoqueEntrega::consultaDe(Tabela t) {
    switch (t) {
    case Tabela::Montagem:
        return *montagem_;
    case Tabela::Manutencao:
        return *manutencao_;
    case Tabela::Fabrica:
        return *fabrica_;
    default:
        return *entrega_;
    }
}

// Must map the tables in the same way as consultaDe: the save and the focus that follows it take
// the query from one and the grid from the other.
GradeDados* TEstoqueEntrega::gradeDe(Tabela t) {
    switch (t) {
    case Tabela::Montagem:
        return DbgMontagem;
    case Tabela::Manutencao:
        return DbgManutencao;
    case Tabela::Fabrica:
        return DbgFabrica;
    default:
        return DbgEntrega;
    }
}

// Only changes the target of the buttons; unlike entraGrade, it does not schedule a save of the
// table being left.
void TEstoqueEntrega::defineAtual(Tabela t) { atual_ = t; }

// Moves the buttons to the grid that received the focus and, if the grid left behind has a pending
// row, queues its save. Entering the grid that is already current does nothing, which also absorbs
// the focus changes made while a save is running.
void TEstoqueEntrega::entraGrade(Tabela t) {
    if (t == atual_) return;
    const Tabela deixada = atual_;
    atual_ = t;
    // The row left pending in the grid the person left is saved once this
    // focus change is over: its refusal's message never opens inside it.
    // Refused, the person is back on that grid to correct the row, and the
    // focus the refusal gives is no leaving of it.
    if (!EmEdicao(consultaDe(deixada)) || gravacaoAgendada_) return;
    // Allows one queued save at a time. If the person goes from Entrega to Montagem and on to
    // Fabrica before the event loop runs, a single save is made, for Entrega, and Fabrica is read
    // from atual_ as the grid entered.
    gravacaoAgendada_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, deixada] {
            gravacaoAgendada_ = false;
            // Conditions are tested again because time has passed: the window may have been
            // hidden, or the row saved or cancelled by a button.
            if (!isVisible() || !EmEdicao(consultaDe(deixada))) return;
            const Tabela entrou = atual_;
            // BtGravarClick saves whatever atual_ names, so it is pointed back to the grid that
            // was left for the duration of the save.
            atual_ = deixada;
            // A message shown by the save can let the person close the window, and closing deletes
            // it. Without this check the lines below would touch a destroyed object.
            const QPointer<TEstoqueEntrega> viva(this);
            ExecutaSemAborto([this] { BtGravarClick(); });
            if (!viva) return;
            if (EmEdicao(consultaDe(deixada))) {
                gradeDe(deixada)->focaGrade();
                return;
            }
            // Saved: the grid with the focus is the current one (the save
            // may have moved it).
            atual_ = entrou;
            // Saving a delivery or an occurrence gives the focus to its own grid, and then that
            // grid becomes the current one. Saving an assembly item moves no focus, so the grid
            // the person entered remains current.
            for (const Tabela g : {Tabela::Entrega, Tabela::Montagem, Tabela::Manutencao, Tabela::Fabrica})
                if (gradeDe(g)->hasFocus()) atual_ = g;
        },
        Qt::QueuedConnection);
}

// Adds a row to the current table. Deliveries and occurrences are only opened for typing and reach
// the database through BtGravarClick, whereas an assembly item is inserted at once, as soon as its
// sale line is chosen.
void TEstoqueEntrega::BtIncluirClick() {
    const QString usuario = IdUsuarioLogado;
    switch (atual_) {
    case Tabela::Entrega: {
        // A delivery belongs to a movement: opened without one there is no
        // document to give it.
        if (numero_.trimmed().isEmpty() || empresa_.trimmed().isEmpty()) {
            Aviso(QStringLiteral(", nenhum movimento aberto: inclua a entrega a partir da venda !!!"), DbgEntrega);
            return;
        }
        Consulta& q = *entrega_;
        if (!q.ativo()) SigaFiltroClick();
        if (!q.ativo()) return;  // the failed read was shown by the executor
        // The key and the user are filled in right after the row is opened, because Empresa and
        // Numero are read-only in the grid; the cursor then goes to the first date to be typed.
        q.anexa();
        q.campo(u"Empresa").define(empresa_);
        q.campo(u"Numero").define(numero_);
        q.campo(u"id_usuario").define(usuario);
        DbgEntrega->setFocus();
        DbgEntrega->selecionaColuna(QStringLiteral("PrazoEntrega"));
        break;
    }
    case Tabela::Montagem: {
        if (Vazia(*entrega_)) {
            Aviso(QStringLiteral(", defina primeiro os dados da entrega !!!"), DbgEntrega);
            return;
        }
        // Offers only the lines of the sale that the current delivery belongs to and returns the
        // recno of the chosen one. An empty result means that nothing was picked, and nothing is
        // inserted.
        const QString linha = PesquisaF3(
            QStringLiteral("vendadet"), QStringLiteral("rede"), QStringLiteral("codigo"), QStringLiteral("descricao"),
            QStringLiteral("total"), QStringLiteral("Itens da venda"), 20, 60, 10, 500, Campo(), QStringLiteral("recno"),
            QStringLiteral(" where empresa=") + Aspas(Tx(*entrega_, u"empresa")) + QStringLiteral(" and numero=") +
                Aspas(Tx(*entrega_, u"numero")));
        if (linha.isEmpty()) {
            DbgMontagem->setFocus();
            return;
        }
        // Written directly in SQL, so no row is left pending in the grid; the list is reloaded to
        // show it.
        if (!ExecutaSql(QStringLiteral("insert into etmontagem (id_vendadet,id_usuario,id_entrega) values (") + Aspas(linha) +
                        u',' + Aspas(usuario) + u',' + Aspas(Tx(*entrega_, u"recno")) + u')')) {
            DbgMontagem->setFocus();
            return;  // shown by the executor
        }
        abreDependentes();
        DbgMontagem->setFocus();
        break;
    }
    case Tabela::Manutencao:
    case Tabela::Fabrica: {
        if (atual_ == Tabela::Manutencao && Vazia(*montagem_)) {
            Aviso(QStringLiteral(", defina primeiro os itens da montagem !!!"), DbgMontagem);
            return;
        }
        Consulta& q = consultaDe(atual_);
        q.anexa();
        q.campo(u"id_usuario").define(usuario);
        // Takes the key of the item current at this moment, which ties the occurrence to it before
        // the person starts typing.
        q.campo(u"id_montagem").define(Tx(*montagem_, u"recno"));
        DataServidor();
        // DataServidor is called first and the global DataHoraHoje is read after it; the
        // workstation's clock is used only when that value is not valid.
        q.campo(u"RegistroDataHora").defineDataHora(DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime());
        gradeDe(atual_)->setFocus();
        break;
    }
    }
}

// Saves the pending row of the current table and does nothing if there is none. On a refusal it
// returns early, leaving the row in edit and inicio_ intact, so the person can correct it and save
// again. entraGrade relies on that pending state to tell a refusal from a success.
void TEstoqueEntrega::BtGravarClick() {
    Consulta& q = consultaDe(atual_);
    if (!q.ativo() || q.estado() == EstadoConsulta::Navegacao) return;
    QString recno;
    switch (atual_) {
    case Tabela::Entrega:
        // An empty recno is the sign of refusal. Otherwise it identifies the saved row, which is
        // needed because the reload below loses the position.
        recno = GravaEntrega(q, IdUsuarioLogado, &inicio_, DbgEntrega);
        if (recno.isEmpty()) return;
        // The reload leaves the dependents of whatever row it landed on. After the saved delivery
        // is located they are opened again, so that the lower grids belong to it.
        SigaFiltroClick();
        entrega_->localiza(QStringLiteral("recno"), recno);
        abreDependentes();
        DbgEntrega->setFocus();
        break;
    case Tabela::Montagem:
        // Posts the row without a reload, so the position in the grid is kept.
        q.grava();
        break;
    case Tabela::Manutencao:
    case Tabela::Fabrica: {
        const QString tabela = atual_ == Tabela::Manutencao ? QStringLiteral("etmanutencao") : QStringLiteral("etfabrica");
        // The third argument tells the rule whether there is an assembly item for the occurrence
        // to belong to; the snapshot tells it what the edit started from.
        recno = GravaOcorrencia(q, tabela, !Vazia(*montagem_), &inicio_, gradeDe(atual_));
        if (recno.isEmpty()) return;
        abreOcorrencias();
        // The grid is ordered by deadline, so a saved row can change place; it is found again by
        // its recno.
        consultaDe(atual_).localiza(QStringLiteral("recno"), recno);
        gradeDe(atual_)->setFocus();
        break;
    }
    }
    // Reached only after a save that went through, so a later edit cannot be compared with an old
    // snapshot.
    inicio_.clear();
}

// Gives up the pending row and its snapshot together; if nothing is pending, only the snapshot is
// cleared.
void TEstoqueEntrega::BtCancelarClick() {
    Consulta& q = consultaDe(atual_);
    if (q.ativo() && q.estado() != EstadoConsulta::Navegacao) q.cancela();
    inicio_.clear();
}

// Works in three steps: the switch collects the refusal, the question and the SQL for the current
// table, then the refusal is shown or the confirmation asked, and only then is the row deleted.
// Deliveries and assembly items go through a rule that may refuse; the occurrences have none and
// leave recusa empty.
void TEstoqueEntrega::BtExcluirClick() {
    Consulta& q = consultaDe(atual_);
    if (Vazia(q)) return;
    const QString recno = Tx(q, u"recno");
    QString recusa, pergunta, sql;
    switch (atual_) {
    case Tabela::Entrega:
        recusa = RecusaExcluirEntrega(recno);
        pergunta = QStringLiteral(", deseja excluir a entrega [ ") + Tx(q, u"Empresa") + u' ' + Tx(q, u"Numero") +
                   QStringLiteral(" ] ?");
        sql = QStringLiteral("delete from etentrega where recno=") + recno;
        break;
    case Tabela::Montagem:
        recusa = RecusaExcluirMontagem(recno);
        pergunta = QStringLiteral(", deseja excluir o ítem de montagem [ ") + Tx(q, u"descricao") + QStringLiteral(" ] ?");
        sql = QStringLiteral("delete from etmontagem where recno=") + recno;
        break;
    case Tabela::Manutencao:
        pergunta = QStringLiteral(", deseja excluir o ítem da Assistência técnica [ ") + recno + QStringLiteral(" ] ?");
        sql = QStringLiteral("delete from Etmanutencao where recno=") + recno;
        break;
    case Tabela::Fabrica:
        pergunta = QStringLiteral(", deseja excluir o ítem da Fábrica [ ") + recno + QStringLiteral(" ] ?");
        sql = QStringLiteral("delete from etfabrica where recno=") + recno;
        break;
    }
    if (!recusa.isEmpty()) {
        Aviso(recusa, DbgMontagem);
        return;
    }
    // Anything other than "SIM" gives up, including a message closed without an answer.
    if (Mensagem(UsuarioLogado + pergunta, QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") return;
    if (!ExecutaSql(sql)) return;  // shown by the executor;
    // Reloads from the level that lost the row downwards. An occurrence has nothing below it, so
    // only the occurrence grids are read again.
    if (atual_ == Tabela::Entrega) SigaFiltroClick();
    else if (atual_ == Tabela::Montagem) abreDependentes();
    else abreOcorrencias();
}

// The first entry is selected each time, so Siga prints the assembly form unless the person picks
// the other one.
void TEstoqueEntrega::BtImprimirClick() {
    LbImprimir->setCurrentRow(0);
    PnImprimir->adjustSize();
    MostraPainel(PnImprimir, LbImprimir, width(), height(), true);
}

void TEstoqueEntrega::SigaImprimirClick() {
    // Kept disabled while the report is prepared, so that a second click cannot start another one.
    // A silent abort is absorbed below so that the button is enabled again in that case too.
    BtSigaImprimir->setEnabled(false);
    try {
        if (LbImprimir->currentItem() && LbImprimir->currentItem()->text() == u"Listagem de entrega") ListagemEntrega();
        else ImprimirNotaMontagem();
    } catch (const AbortoSilencioso&) {
    }
    BtSigaImprimir->setEnabled(true);
}

// Prints the deliveries currently listed, reading the same query that feeds the grid, so the
// report follows the filter in force.
void TEstoqueEntrega::ListagemEntrega() {
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Listagem de entrega");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = TituloListagemEntrega(descricaoFiltro_);
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(entrega_.get());
    DefineColunasListagem(*g, {{"Número", 80, "numero"},
                               {"Nome cliente", 200, "nomecliente"},
                               {"Prazo", 70, "prazoentrega"},
                               {"Observação", 300, "observacao"}});
    // The report moves through the grid's own query; the controls are disabled so that they do not
    // follow it row by row, and must be enabled again afterwards. The cursor then returns to the
    // first row, not to the one the person was on.
    entrega_->desabilitaControles();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
    entrega_->habilitaControles();
    entrega_->primeiro();
    LbImprimir->setFocus();
}

// Prints the note for the current delivery, with the fitter of the current assembly item. The
// panel is hidden first so that it does not cover the grid if the note is refused.
void TEstoqueEntrega::ImprimirNotaMontagem() {
    PnImprimir->hide();
    const QString dataMontagem = Tx(*entrega_, u"DataMontagem");
    NotaMontagem nota;
    // Puts the cursor on the empty date before the rule runs, so that if the note is refused the
    // person is already on the column to fill in.
    if (dataMontagem.trimmed().isEmpty()) DbgEntrega->selecionaColuna(QStringLiteral("DataMontagem"));
    if (!PreparaNotaMontagem(Tx(*entrega_, u"Empresa"), Tx(*entrega_, u"Numero"), Tx(*entrega_, u"nomecliente"),
                             dataMontagem, Tx(*montagem_, u"montador"), nota))
        return;
    auto* imp = new TImpMontagem(nota);
    {
        // The note's viewer is shown without waiting for it: the screen is
        // out of the way while it is up and maximised again once it has
        // left the screen.
        EntregaJanela entrega(this, Qt::WindowMaximized);
        VisualizarRelatorioFortes(imp, imp->relatorio, QStringLiteral("N"), false, QStringLiteral("V"), 1, QStringLiteral("N"),
                                  QString());
    }
    DbgEntrega->setFocus();
}

// The wait cursor is restored in both branches because each override needs its own restore; in the
// first it is done before the form is opened, so the survey does not start under the wait cursor.
void TEstoqueEntrega::BtPesquisaSatisfacaoClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showMinimized();
    if (!FormAbertoNome(QStringLiteral("FrmQxPesquisa"), 2, true)) {
        QApplication::restoreOverrideCursor();
        AbreEntrada(QStringLiteral("TFrmQxPesquisa"), PedidoEntrada{QStringLiteral("Show"), {}, true});
    } else {
        QApplication::restoreOverrideCursor();
    }
    showMaximized();
    DbgEntrega->setFocus();
}

// Saves a memo when the focus leaves it. It goes through BtGravarClick, so the text passes the
// same rules as a row typed in the grid, and any other pending column of that row is saved with
// it.
void TEstoqueEntrega::gravaMemo(QPlainTextEdit* memo) {
    if (!memo->document()->isModified()) return;
    const Tabela t = memo == MemoMontagem     ? Tabela::Montagem
                     : memo == MemoManutencao ? Tabela::Manutencao
                     : memo == MemoFabrica    ? Tabela::Fabrica
                                              : Tabela::Entrega;
    Consulta& q = consultaDe(t);
    if (Vazia(q)) return;
    atual_ = t;
    // The edit is opened before the text is set, so that the snapshot in inicio_ is taken from the
    // old values. A row already being edited or inserted keeps the state it has.
    if (q.estado() == EstadoConsulta::Navegacao) q.edita();
    q.campo(u"observacao").define(memo->toPlainText());
    // Cleared before the save, so that losing the focus again while a message is open does not
    // start a second save of the same text.
    memo->document()->setModified(false);
    BtGravarClick();
}

// Opens the look-up that fits the current column. A driver or fitter is chosen and saved at once,
// in the existing row; company and sale number can be looked up only while a delivery is being
// inserted.
void TEstoqueEntrega::pesquisaF3(GradeDados* grade) {
    const QString campo = grade->campoAtual();
    Consulta* q = grade->consulta();
    if (!q || !q->ativo()) return;
    const bool motorista = grade == DbgEntrega && campo == u"motorista";
    const bool montador = grade == DbgMontagem && campo == u"montador";
    if (motorista || montador) {
        // With no assembly item there is no row to receive a fitter, so F3 starts the inclusion of
        // an item instead.
        if (montador && Vazia(*montagem_)) {
            atual_ = Tabela::Montagem;
            BtIncluirClick();
            return;
        }
        if (Vazia(*q)) return;
        const QString id = PesquisaF3(
            QStringLiteral("vendedor"), QStringLiteral("rede"), QStringLiteral("apelido"), QStringLiteral("empresa"),
            QStringLiteral("tipo"), QStringLiteral("Tabela de funcionários"), 65, 20, 15, 500, Campo(),
            QStringLiteral("id_vendedor"),
            QStringLiteral(" where empresa<>") + Aspas(QString()) + QStringLiteral(" and id_vendedor>0 and tipo=") +
                Aspas(motorista ? QStringLiteral("motorista") : QStringLiteral("montador")));
        if (id.isEmpty()) return;
        // A text typed in the look-up and accepted may be no id at all: it is
        // refused, naming the column, before the record is touched.
        const Campo destino = q->campo(motorista ? u"id_motorista" : u"id_montador");
        if (!AceitaDigitado(destino, id, grade)) return;
        if (q->estado() == EstadoConsulta::Navegacao) q->edita();
        destino.define(id);
        // Set before the save because BtGravarClick works on atual_, which need not be the grid
        // where F3 was pressed.
        atual_ = motorista ? Tabela::Entrega : Tabela::Montagem;
        BtGravarClick();
        return;
    }
    if (grade == DbgEntrega && (campo == u"Empresa" || campo == u"Numero") && q->estado() == EstadoConsulta::Insercao) {
        if (campo == u"Empresa") {
            // The destination field is handed to the look-up, so the returned value is not used
            // here.
            PesquisaF3(QStringLiteral("empresa"), QStringLiteral("rede"), QStringLiteral("descricao"), QString(), QString(),
                       QStringLiteral("Tabela de empresas"), 85, 0, 0, 400, q->campo(u"Empresa"), QString(),
                       QStringLiteral(" where ativo<>") + Aspas(QStringLiteral("N")));
        } else {
            // The search for the sale is narrowed by company, so without one there is nothing to
            // narrow it by; the cursor is taken to that column.
            if (Tx(*q, u"Empresa").isEmpty()) {
                DbgEntrega->selecionaColuna(QStringLiteral("Empresa"));
                Aviso(QStringLiteral(", defina primeiro a empresa da venda !!!"), DbgEntrega);
                return;
            }
            PesquisaF3(QStringLiteral("venda"), QStringLiteral("rede"), QStringLiteral("empresa"), QStringLiteral("numero"),
                       QStringLiteral("cliente"), QString(), 15, 20, 65, 550, q->campo(u"Numero"), QStringLiteral("numero"),
                       QStringLiteral(" where empresa=") + Aspas(Tx(*q, u"Empresa")));
        }
    }
}

// Handles the events of the grids, memos, date edits and date labels in one place. Returning true
// stops the event, and what is not dealt with goes on to QWidget. A silent abort thrown by a save
// or a look-up is caught here, because an exception must not travel through Qt's event dispatch.
bool TEstoqueEntrega::eventFilter(QObject* objeto, QEvent* evento) {
    const QList<std::pair<QWidget*, Tabela>> grades{{DbgEntrega, Tabela::Entrega},
                                                    {DbgMontagem, Tabela::Montagem},
                                                    {DbgManutencao, Tabela::Manutencao},
                                                    {DbgFabrica, Tabela::Fabrica}};
    const QList<std::pair<QPlainTextEdit*, Tabela>> memos{{MemoEntrega, Tabela::Entrega},
                                                          {MemoMontagem, Tabela::Montagem},
                                                          {MemoManutencao, Tabela::Manutencao},
                                                          {MemoFabrica, Tabela::Fabrica}};
    try {
        if (evento->type() == QEvent::FocusIn) {
            for (auto [g, t] : grades)
                if (objeto == g && FocoDaPessoa(evento)) entraGrade(t);
            for (auto [m, t] : memos)
                if (objeto == m) {
                    // Makes the buttons act on the memo's own table while the person is typing in
                    // it.
                    atual_ = t;
                    m->setStyleSheet(QStringLiteral("background-color:rgb(255,255,128);"));
                }
            if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->inputMask().size())
                e->setStyleSheet(QStringLiteral("background-color:rgb(255,255,128);"));
        } else if (evento->type() == QEvent::FocusOut) {
            for (auto [m, t] : memos)
                if (objeto == m) {
                    m->setStyleSheet(QString());
                    gravaMemo(m);
                }
            if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->inputMask().size()) e->setStyleSheet(QString());
        } else if (evento->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(objeto)) {
            // The property is empty on other labels, which gives a null pointer here and lets the
            // event pass on.
            auto* edit = qobject_cast<QLineEdit*>(objeto->property("data").value<QObject*>());
            auto* rotulo = static_cast<QLabel*>(objeto);
            // Every date label opens the calendar, "Prazo fim" too.
            if (edit) {
                // The label's position is relative to the panel, so the panel's own is added to
                // place the calendar just right of the label. With the panel at x 100, y 50 and a
                // label at x 10, y 40, 80 wide, it opens at y 90 and x 190.
                AbreCalendario(edit, nullptr, PnFiltro->y() + rotulo->y(), PnFiltro->x() + rotulo->x() + rotulo->width());
                return true;
            }
        } else if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            for (auto [g, t] : grades) {
                if (objeto != g) continue;
                // In a grid, Esc closes the window directly; elsewhere keyPressEvent first hides
                // an open panel.
                if (k->key() == Qt::Key_Escape) {
                    close();
                    return true;
                }
                // The grids never add or delete a row by themselves.
                if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
                    return true;
                // The occurrence grids have no look-up column, so F3 goes on to them as an
                // ordinary key.
                if (k->key() == Qt::Key_F3 && (t == Tabela::Entrega || t == Tabela::Montagem)) {
                    pesquisaF3(static_cast<GradeDados*>(g));
                    return true;
                }
            }
        }
    } catch (const AbortoSilencioso&) {
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Esc undoes one layer at a time: the print panel, then the filter panel, and only with both
// hidden the window itself.
void TEstoqueEntrega::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        if (PnImprimir->isVisible()) PnImprimir->hide();
        else if (PnFiltro->isVisible()) PnFiltro->hide();
        else close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// Lets the screen be opened by name. Under "Ativar" the first argument is the company and the
// second the number; a missing one arrives as an empty string, and then the list opens without
// that criterion and Incluir refuses a new delivery.
void RegistraTelasEntrega() {
    RegistraFormulario(QStringLiteral("TEstoqueEntrega"), [] { return new TEstoqueEntrega; });
    RegistraEntrada(QStringLiteral("TEstoqueEntrega"), QStringLiteral("Ativar"), [](QWidget* f, const PedidoEntrada& pedido) {
        if (auto* tela = qobject_cast<TEstoqueEntrega*>(f)) tela->Ativar(pedido.argumentos.value(0), pedido.argumentos.value(1));
    });
}
