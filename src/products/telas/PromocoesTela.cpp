/*
 * Runs the promotions window: a header grid of promotions above a grid with the items of the
 * current one, plus a filter panel and a row of buttons. Headers and items are both rows of the
 * table "promocoes", tied together by company and promotion name, so moving to another header row
 * reopens the item query with that row's key. AlvoItens, kept up to date by the focus events of
 * the two grids, tells the shared include and delete buttons which grid they act on. Typed product
 * codes are looked up and fill in the description and price. A changed header row is saved when
 * the focus leaves its grid.
 */
#include "products/telas/PromocoesTela.h"

#include "common/PesquisaF3.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "products/Promocoes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// True while the row is being edited or inserted. The handlers below test it before they save or
// cancel, and before they call edita.
bool Pendente(const Consulta& c) {
    return c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao;
}

// An untouched mask leaves only the slashes as text, which does not parse, so an empty box gives
// an invalid QDate. An incomplete or impossible date such as 31/02/2024 gives the same result.
QDate DataDigitada(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Builds the widgets and connects them, but opens no query: the data arrives in Mostra. Both grids
// must exist before preparaGrades, which binds them to their queries.
TPromocoesTela::TPromocoesTela(QWidget* pai)
    : QDialog(pai), ArqPromo(nullptr, QStringLiteral("ArqPromo")), ArqPromoDet(nullptr, QStringLiteral("ArqPromoDet")) {
    setObjectName(QStringLiteral("PromocoesTela"));
    setWindowTitle(QStringLiteral("Promoções"));
    // The window frees itself on closing, so it has to be created with new and must not be used
    // after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    DbgPromo = new GradeDados(this);
    DbgPromo->setObjectName(QStringLiteral("DbgPromo"));
    DbgPromoDet = new GradeDados(this);
    DbgPromoDet->setObjectName(QStringLiteral("DbgPromoDet"));
    raiz->addWidget(DbgPromo, 3);
    raiz->addWidget(DbgPromoDet, 2);

    PnFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    auto* ff = new QFormLayout(PnFiltro);
    const auto edit = [this](const char* nome, bool data) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(QLatin1String(nome));
        if (data) e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    };
    FiltroNome = edit("FiltroNome", false);
    FiltroInicioDe = edit("FiltroInicioDe", true);
    FiltroInicioAte = edit("FiltroInicioAte", true);
    FiltroFimDe = edit("FiltroFimDe", true);
    FiltroFimAte = edit("FiltroFimAte", true);
    ff->addRow(QStringLiteral("Nome Promoção"), FiltroNome);
    auto* inicio = new QHBoxLayout;
    inicio->addWidget(new QLabel(QStringLiteral("Inicio"), PnFiltro));
    inicio->addWidget(FiltroInicioDe);
    inicio->addWidget(new QLabel(QStringLiteral("Final"), PnFiltro));
    inicio->addWidget(FiltroInicioAte);
    ff->addRow(QStringLiteral(" Período campo Inicio Promoção  "), inicio);
    auto* fim = new QHBoxLayout;
    fim->addWidget(new QLabel(QStringLiteral("Inicio"), PnFiltro));
    fim->addWidget(FiltroFimDe);
    fim->addWidget(new QLabel(QStringLiteral("final"), PnFiltro));
    fim->addWidget(FiltroFimAte);
    ff->addRow(QStringLiteral(" Período campo Fim Promoção  "), fim);
    auto* bf = new QHBoxLayout;
    auto* siga = new QPushButton(QStringLiteral("Siga"), PnFiltro);
    siga->setObjectName(QStringLiteral("FiltroSiga"));
    siga->setToolTip(QStringLiteral("Realizar o fitro"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), PnFiltro);
    sair->setObjectName(QStringLiteral("FiltroSair"));
    auto* anular = new QPushButton(QStringLiteral("Anular"), PnFiltro);
    anular->setObjectName(QStringLiteral("FiltroAnular"));
    bf->addStretch();
    for (QPushButton* b : {siga, sair, anular}) bf->addWidget(b);
    ff->addRow(bf);
    PnFiltro->hide();
    raiz->addWidget(PnFiltro);
    // The handlers can end in an AbortoSilencioso, and an exception must not travel through Qt's
    // event loop; that is why the clicks go through ExecutaSemAborto.
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroSigaClick(); }); });
    connect(anular, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroAnularClick(); }); });
    // Only hides the panel: the typed criteria and the list on display stay as they are.
    connect(sair, &QPushButton::clicked, PnFiltro, &QWidget::hide);

    auto* botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    BtIncluir = botao(QStringLiteral("Incluir"), "BtIncluir");
    BtGravar = botao(QStringLiteral("Gravar"), "BtGravar");
    BtExcluir = botao(QStringLiteral("Excluir"), "BtExcluir");
    BtCancelar = botao(QStringLiteral("Cancelar"), "BtCancelar");
    FiltroOff = botao(QStringLiteral("Filtro Ativo"), "FiltroOff");
    botoes->addStretch();
    BtSaida = botao(QStringLiteral("Saída"), "BtSaida");
    raiz->addLayout(botoes);
    // The member pointer is captured by value because the connected lambda outlives this
    // constructor.
    const auto liga = [this](QPushButton* b, void (TPromocoesTela::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ExecutaSemAborto([this, f] { (this->*f)(); }); });
    };
    liga(BtIncluir, &TPromocoesTela::BtIncluirClick);
    liga(BtGravar, &TPromocoesTela::BtGravarClick);
    liga(BtExcluir, &TPromocoesTela::BtExcluirClick);
    liga(BtCancelar, &TPromocoesTela::BtCancelarClick);
    liga(FiltroOff, &TPromocoesTela::FiltroOffClick);
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);

    preparaGrades();
    AjustaForm(this);
    resize(1100, 620);
}

// The items close before the header, since their handlers read the current header row.
TPromocoesTela::~TPromocoesTela() {
    ArqPromoDet.fecha();
    ArqPromo.fecha();
}

// Empty when the header query is closed or has no row; callers take that as "no promotion
// selected".
QString TPromocoesTela::empresa() const {
    return ArqPromo.ativo() && !ArqPromo.vazio() ? ArqPromo.campo(u"empresa").comoTexto().trimmed() : QString();
}

// Follows the same rule as empresa(); the two values together are the key by which the items are
// found.
QString TPromocoesTela::nome() const {
    return ArqPromo.ativo() && !ArqPromo.vazio() ? ArqPromo.campo(u"nomepromocao").comoTexto().trimmed() : QString();
}

// Sets up the columns, keys and colours of the grids and the events that keep header and items
// together. Called once, from the constructor, before any query is open.
void TPromocoesTela::preparaGrades() {
    DbgPromo->setConsulta(&ArqPromo);
    DbgPromo->setColunas({QStringLiteral("empresa"), QStringLiteral("datacriacao"), QStringLiteral("operador"),
                          QStringLiteral("nomepromocao"), QStringLiteral("datainicio"), QStringLiteral("horainicio"),
                          QStringLiteral("datafim"), QStringLiteral("horafim"), QStringLiteral("operadoralteracao"),
                          QStringLiteral("dataalteracao")});
    const std::pair<const char*, const char*> titulos[] = {
        {"empresa", "Empresa [F3]"},       {"datacriacao", "Criação"},   {"operador", "Operador"},
        {"nomepromocao", "Título da Promoção"}, {"datainicio", "Início Promo"}, {"horainicio", "Hora"},
        {"datafim", "Fim Promo"},          {"horafim", "Hora fim"},      {"operadoralteracao", "Operador Alteração"},
        {"dataalteracao", "Alterado"}};
    // The titles carry accents and are read as UTF-8; the field names are plain ASCII, so Latin-1
    // is enough for them.
    for (const auto& [campo, titulo] : titulos) DbgPromo->setTitulo(QLatin1String(campo), QString::fromUtf8(titulo));
    for (const char* c : {"datacriacao", "operador", "operadoralteracao", "dataalteracao"})
        DbgPromo->setColunaSomenteLeitura(QLatin1String(c), true);
    DbgPromoDet->setConsulta(&ArqPromoDet);
    DbgPromoDet->setColunas({QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("precovenda")});
    DbgPromoDet->setTitulo(QStringLiteral("codigo"), QStringLiteral("Código [F3]"));
    DbgPromoDet->setTitulo(QStringLiteral("descricao"), QStringLiteral("Descrição"));
    DbgPromoDet->setTitulo(QStringLiteral("precovenda"), QStringLiteral("R$ Valor"));
    DbgPromoDet->setColunaSomenteLeitura(QStringLiteral("descricao"), true);
    DbgPromoDet->setCasasDecimais(QStringLiteral("precovenda"), 2);
    // Width indexes count from zero in the order given to setColunas: 1 is descricao here, and 3
    // on the next line is nomepromocao. Reordering the columns means changing these numbers too.
    DbgPromoDet->setColumnWidth(1, 360);
    DbgPromo->setColumnWidth(3, 220);
    for (GradeDados* g : {DbgPromo, DbgPromoDet}) {
        // The first match wins: grey for a read-only column, then yellow for the current cell,
        // then a light blue on odd rows. Row 0 keeps the default background and row 1 is tinted; a
        // read-only cell stays grey even when it is the current one.
        g->setCorCelula([g](int linha, const QString& campo) {
            GradeDados::CoresCelula c;
            if (g->colunaCinza(g->colunaDoCampo(campo))) c.fundo = QColor(0xC8, 0xC8, 0xC8);
            else if (g->currentIndex().row() == linha && g->campoAtual() == campo) c.fundo = Qt::yellow;
            else if (linha % 2 == 1) c.fundo = QColor(0xDF, 0xEE, 0xFF);
            c.texto = Qt::black;
            return c;
        });
        g->installEventFilter(this);
    }
    // Insert and Down are reported as handled with nothing done, so rows are added through
    // BtIncluirClick. F3 opens the company search only on the company column.
    DbgPromo->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Insert || tecla == Qt::Key_Down) return true;
        if (tecla == Qt::Key_F3 && DbgPromo->campoAtual() == u"empresa") {
            ExecutaSemAborto([this] { EmpresaF3(); });
            return true;
        }
        return false;
    });
    DbgPromoDet->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Insert || tecla == Qt::Key_Down) return true;
        if (tecla == Qt::Key_F3 && DbgPromoDet->campoAtual() == u"codigo") {
            ExecutaSemAborto([this] { ProdutoF3(); });
            return true;
        }
        return false;
    });
    // Enter on the last column passes on to the items. The header goes back to its first column
    // beforehand, so a later return starts there.
    DbgPromo->setAoEnter([this] {
        if (DbgPromo->campoAtual() != u"dataalteracao") return false;
        DbgPromo->selecionaColuna(QStringLiteral("empresa"));
        DbgPromoDet->focaGrade();
        return true;
    });
    // Enter on the price, the last column, starts the next item, so items can be typed one after
    // another. AlvoItens is set by hand because BtIncluirClick chooses its branch by it.
    DbgPromoDet->setAoEnter([this] {
        if (DbgPromoDet->campoAtual() != u"precovenda") return false;
        ExecutaSemAborto([this] {
            DbgPromoDet->selecionaColuna(QStringLiteral("codigo"));
            AlvoItens = true;
            BtIncluirClick();
        });
        return true;
    });

    LigaGravacaoCabecalhoPromocao(ArqPromo);
    LigaGravacaoItemPromocao(ArqPromoDet, ArqPromo);
    // Each move to another header row reloads the items for that row's key.
    ArqPromo.eventos().depoisRolar = [this](Consulta&) { abreItens(); };
    // Who changed the promotion is written before the edit begins: a mark
    // that fails (shown by the executor) leaves the row as it was.
    const auto marca = [this](Consulta&) {
        // With no company in the header there is no promotion to mark, and the edit goes ahead.
        // The item grid uses this handler too, so changing an item marks its promotion.
        if (!empresa().isEmpty() && !MarcaAlteracaoPromocao(empresa(), nome())) AbortaSilenciosamente();
    };
    ArqPromo.eventos().antesEditar = marca;
    ArqPromoDet.eventos().antesEditar = marca;
    // A new item takes its key, dates and operator from the header row. Without the same empresa
    // and nomepromocao, abreItens would not find it again.
    ArqPromoDet.eventos().novoRegistro = [this](Consulta& c) {
        for (const char16_t* campo : {u"empresa", u"datainicio", u"datafim", u"operador", u"datacriacao", u"nomepromocao"})
            c.campo(campo).defineValor(ArqPromo.campo(campo).valor());
    };
    // Runs when a product code is entered as text. A blank text changes nothing, and an unknown
    // product aborts before any field is touched. Otherwise the code found replaces what was
    // typed, and the description and price are filled in with it.
    ArqPromoDet.setAoDefinirTexto(QStringLiteral("codigo"), [this](Campo, const QString& texto) {
        if (texto.trimmed().isEmpty()) return;
        const ProdutoPromocao p = ProdutoDaPromocao(texto, empresa());
        if (!p.achado) throw AbortoSilencioso();
        // Written with define rather than defineTexto, so that this text handler is not entered
        // again.
        ArqPromoDet.campo(u"codigo").define(p.codigo);
        ArqPromoDet.campo(u"descricao").define(p.descricao);
        ArqPromoDet.campo(u"precovenda").defineReal(p.precoVenda);
    });
}

// Opens the items of the current header row. It must run after every reopening of the header,
// because the key is read from there; with no header row the query runs with an empty company and
// name.
void TPromocoesTela::abreItens() {
    ArqPromoDet.setTabela(QStringLiteral("promocoes"));
    AbreSql(ArqPromoDet, rede(), SqlItensPromocao(empresa(), nome()));
}

// The header opens before the items, which need its key. MostraDialogo comes last: a modal window
// may already have been freed when it returns, so no member may be touched after it.
void TPromocoesTela::Mostra(bool modal) {
    ArqPromo.setTabela(QStringLiteral("promocoes"));
    AbreSql(ArqPromo, rede(), SqlCabecalhosPromocao());
    abreItens();
    CorTituloGrade(DbgPromo, 5723991, 0xFFFFFF, 0);
    CorTituloGrade(DbgPromoDet, 5723991, 0xFFFFFF, 0);
    DbgPromo->focaGrade();
    MostraDialogo(this, modal);
}

// Changes the company of a promotion that has no items yet. Each item row holds its own copy of
// the company, so changing only the header would separate the two; in that case a pending header
// edit is dropped and the user is told.
void TPromocoesTela::EmpresaF3() {
    if (PromocaoTemItens(empresa(), nome())) {
        if (Pendente(ArqPromo)) ArqPromo.cancela();
        Mensagem(QStringLiteral("Não é possivel mudar a empresa quando tem itens associados a promoção!"), QStringLiteral("Erro"));
        return;
    }
    const QString escolhida = PesquisaF3(TabelaTempEmpresaV, QStringLiteral("tmp"), QStringLiteral("Descricao"), QString(),
                                         QString(), QStringLiteral("Empresas do Grupo"), 100, 0, 0, 400);
    if (escolhida.isEmpty()) return;
    // edita comes before the new value, so the antesEditar handler still marks the promotion under
    // its old company.
    if (!Pendente(ArqPromo)) ArqPromo.edita();
    ArqPromo.campo(u"empresa").define(escolhida);
    DbgPromo->selecionaColuna(QStringLiteral("datacriacao"));
}

// Picks a product from the list window for the item being edited or inserted; on a row that is not
// pending it does nothing.
void TPromocoesTela::ProdutoF3() {
    if (!Pendente(ArqPromoDet)) return;
    // Cleared first, so that closing the list without a choice reads as empty and not as the
    // product of an earlier search.
    FormProceda->Produto.clear();
    const QString classe = QStringLiteral("TListaProdutosCaixa");
    // The arguments follow the parameters of TListaProdutosCaixa::Mostrar: company, module, extra
    // filter and capture. The final true asks for a modal window, so the choice is there to be
    // read once this call returns.
    AbreEntrada(classe,
                PedidoEntrada{QStringLiteral("Mostrar"),
                              {ArqPromoDet.campo(u"empresa").comoTexto().trimmed(), NomeModulo,
                               QStringLiteral("tipoproduto<>'Patrimônio' and tipoproduto<>'Consumo'"), QString()},
                              true});
    const QString codigo = FormProceda->Produto.trimmed();
    // Set as text, so the handler in preparaGrades looks the product up and fills in the
    // description and price, just as for a typed code.
    if (!codigo.isEmpty()) ArqPromoDet.campo(u"codigo").defineTexto(codigo);
}

// Adds a header or an item, depending on AlvoItens. A new header asks for its company at once, and
// giving up that search cancels the row just added. The user then continues at the promotion name,
// with the operator and creation time already filled in.
void TPromocoesTela::BtIncluirClick() {
    if (!AlvoItens) {
        if (!ArqPromo.ativo()) return;
        ArqPromo.anexa();
        DbgPromo->selecionaColuna(QStringLiteral("empresa"));
        const QString escolhida = PesquisaF3(TabelaTempEmpresaV, QStringLiteral("tmp"), QStringLiteral("Descricao"), QString(),
                                             QString(), QStringLiteral("Empresas do Grupo"), 100, 0, 0, 400);
        if (escolhida.isEmpty()) {
            ArqPromo.cancela();
            return;
        }
        ArqPromo.campo(u"empresa").define(escolhida);
        ArqPromo.campo(u"operador").define(UsuarioLogado);
        ArqPromo.campo(u"datacriacao").define(DataHoraServidor(&rede(), QStringLiteral("datahora")));
        DbgPromo->selecionaColuna(QStringLiteral("nomepromocao"));
        return;
    }
    if (empresa().isEmpty() || !ArqPromoDet.ativo()) return;
    // A pending header is saved before the item is added, because the new item copies its fields
    // from that header.
    if (Pendente(ArqPromo)) ArqPromo.grava();
    ArqPromoDet.anexa();
    DbgPromoDet->selecionaColuna(QStringLiteral("codigo"));
    DbgPromoDet->focaGrade();
}

// The header goes first, as the saving of an item is wired to the header row.
void TPromocoesTela::BtGravarClick() {
    if (Pendente(ArqPromo)) ArqPromo.grava();
    if (Pendente(ArqPromoDet)) ArqPromoDet.grava();
}

// The reverse of the saving order: the item is dropped before the header it belongs to.
void TPromocoesTela::BtCancelarClick() {
    if (Pendente(ArqPromoDet)) ArqPromoDet.cancela();
    if (Pendente(ArqPromo)) ArqPromo.cancela();
}

// Deletes the current item or the whole promotion, depending on AlvoItens, after a question that
// names it. Any answer other than SIM leaves everything as it was.
void TPromocoesTela::BtExcluirClick() {
    Consulta& alvo = AlvoItens ? ArqPromoDet : ArqPromo;
    if (!alvo.ativo() || alvo.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existem dados para excluir !!!"), QStringLiteral("Atenção"));
        return;
    }
    const QString oQue = AlvoItens ? alvo.campo(u"descricao").comoTexto().trimmed() : nome();
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir ") + oQue + QStringLiteral(" ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    // Deleting an item needs no reopening here. When a header has been deleted, another row or
    // none is current, so the items are opened again.
    if (AlvoItens) ApagaRegistro(ArqPromoDet);
    else if (ExcluiCabecalhoPromocao(ArqPromo)) abreItens();
}

void TPromocoesTela::FiltroOffClick() {
    PnFiltro->show();
    DbgPromo->focaGrade();
}

// The dates go in the order start from, start until, end from, end until; swapping two of them
// would filter on the wrong period. The items are reopened because the first promotion found may
// be a different one.
void TPromocoesTela::FiltroSigaClick() {
    AbreSql(ArqPromo, rede(),
            SqlFiltroPromocao({FiltroNome->text(), DataDigitada(FiltroInicioDe), DataDigitada(FiltroInicioAte),
                               DataDigitada(FiltroFimDe), DataDigitada(FiltroFimAte)}));
    abreItens();
    DbgPromo->focaGrade();
    PnFiltro->hide();
}

// Lists with an empty filter. The boxes keep what was typed, so the next Siga applies it again.
void TPromocoesTela::FiltroAnularClick() {
    AbreSql(ArqPromo, rede(), SqlFiltroPromocao({}));
    abreItens();
    PnFiltro->hide();
}

// Also true when a child of the grid, such as its cell editor, has the focus. With no focused
// widget in the application it is false.
bool TPromocoesTela::focoNoCabecalho() const {
    const QWidget* foco = QApplication::focusWidget();
    return foco && (foco == DbgPromo || DbgPromo->isAncestorOf(foco));
}

// Watches the focus of both grids without consuming their events.
bool TPromocoesTela::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        // Set only when a grid gains the focus, so clicking a button keeps the last grid used as
        // its target.
        if (objeto == DbgPromo) AlvoItens = false;
        else if (objeto == DbgPromoDet) AlvoItens = true;
    } else if (evento->type() == QEvent::FocusOut && objeto == DbgPromo && Pendente(ArqPromo)) {
        // Leaving the header grid saves its pending row, once that focus
        // change is over.  The grid's own cell editor taking the focus, or a
        // window opened over it, is no leaving.  Nor is the click on "Saída"
        // that closed the window meanwhile: nothing is saved or refused on a
        // window that has gone, and a window freed while its refusal was
        // shown is not touched again.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !focoNoCabecalho())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Checked again because this runs later from the event queue: by then the row
                    // may have been saved or cancelled, or the focus may be back in the grid.
                    if (!isVisible() || !Pendente(ArqPromo) || focoNoCabecalho()) return;
                    const QPointer<TPromocoesTela> viva(this);
                    ExecutaSemAborto([this] { ArqPromo.grava(); });
                    // Refused, the row is corrected where it stands.
                    if (viva && Pendente(ArqPromo)) DbgPromo->focaGrade();
                },
                Qt::QueuedConnection);
    }
    return QDialog::eventFilter(objeto, evento);
}

// Makes the window available by class name, with "Show" as its entry. The object is created
// without a parent and frees itself on closing; a widget of another class passed to the entry is
// ignored.
void RegistraTelaPromocoes() {
    const QString classe = QStringLiteral("TPromocoesTela");
    RegistraFormulario(classe, [] { return new TPromocoesTela; });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TPromocoesTela*>(f)) t->Mostra(p.modal);
    });
}
