/*
 * Drives the transfer of stock between two companies through the working table `transfere`, shown
 * in an editable grid. The capture panel fills that table for the chosen companies, groups,
 * subgroups and suppliers; the user then corrects the suggested quantity or marks lines in and
 * out, and the posting uses the companies shown in the two combos at the top. Grid, weight field
 * and buttons share the one query `Transfere`, whose before-save event refuses a bad quantity by
 * throwing. MostraTransfere has to run first: it fills the combos and, through abreLista, gives
 * the query its connection.
 */
#include "movement/telas/EstoqueTransferencia.h"
#include "common/telas/RotinasTela.h"

#include "common/telas/ListasTabela.h"
#include "common/telas/PaineisLista.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/ContagemEstoque.h"
#include "movement/RotinasMovimento.h"
#include "movement/TransferenciaEstoque.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Genericos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaGrades.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Colours as numbers with red in the lowest byte: 255 is 0x0000FF, pure red, and 65535 is
// 0x00FFFF, red plus green, which makes yellow.
constexpr long long Vermelho = 255;
constexpr long long Amarelo = 65535;

Conexao& rede() { return FormProceda->ZelvarRede; }

// Its hint repeats its caption.
QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai) { return BotaoLista(texto, nome, texto, pai); }

// The order here is the order of the grid's columns, counted from 0. MostraTransfere and
// SigaCapClick colour title 9, which is "transfere", so a column inserted before it shifts that
// number. "Saldo" and "Mínimo" appear twice on purpose: first for the origin, then for the
// destination.
const QList<QPair<QString, QString>>& Colunas() {
    static const QList<QPair<QString, QString>> c{
        {QStringLiteral("codigo"), QStringLiteral("Código")},
        {QStringLiteral("codigofornecedor"), QStringLiteral("Cód Fábrica")},
        {QStringLiteral("descricao"), QStringLiteral("Descrição")},
        {QStringLiteral("fornecedor"), QStringLiteral("Fornecedor")},
        {QStringLiteral("unidade"), QStringLiteral("Und")},
        {QStringLiteral("precocusto"), QStringLiteral("R$ Custo")},
        {QStringLiteral("saldoorigem"), QStringLiteral("Saldo")},
        {QStringLiteral("minimoorigem"), QStringLiteral("Mínimo")},
        {QStringLiteral("disponivelorigem"), QStringLiteral("Disponivel")},
        {QStringLiteral("transfere"), QStringLiteral("Transfere")},
        {QStringLiteral("saldodestino"), QStringLiteral("Saldo")},
        {QStringLiteral("minimodestino"), QStringLiteral("Mínimo")},
        {QStringLiteral("qtderelacionada"), QStringLiteral("Qtde relac")},
        {QStringLiteral("sugestao"), QStringLiteral("Sugestão")}};
    return c;
}

}  // namespace

TEstoqueTransferencia::TEstoqueTransferencia(QWidget* pai) : QDialog(pai), Transfere(nullptr, QStringLiteral("Transfere")) {
    setObjectName(QStringLiteral("EstoqueTransferencia"));
    setWindowTitle(QStringLiteral(" Transferência de Produtos entre Filiais"));
    // Closing the dialog deletes it, so it must be created with `new`, as the registration does,
    // and not be touched after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Origem"), this));
    CbOrigem = new QComboBox(this);
    CbOrigem->setObjectName(QStringLiteral("CbOrigem"));
    // The user can't pick the origin here; it is set from code, to the default company when the
    // screen opens and to the captured origin after a capture.
    CbOrigem->setEnabled(false);
    CbOrigem->setMinimumWidth(200);
    topo->addWidget(CbOrigem);
    topo->addWidget(new QLabel(QStringLiteral("Destino"), this));
    CbDestino = new QComboBox(this);
    CbDestino->setObjectName(QStringLiteral("CbDestino"));
    CbDestino->setMinimumWidth(200);
    topo->addWidget(CbDestino);
    topo->addWidget(new QLabel(QStringLiteral("Peso"), this));
    EdPeso = new QLineEdit(this);
    EdPeso->setObjectName(QStringLiteral("EdPeso"));
    EdPeso->setReadOnly(true);
    EdPeso->setMaximumWidth(120);
    topo->addWidget(EdPeso);
    topo->addStretch();
    raiz->addLayout(topo);

    DbgOrigem = new GradeDados(this);
    DbgOrigem->setObjectName(QStringLiteral("DbgOrigem"));
    raiz->addWidget(DbgOrigem, 1);

    PnEmpCap = new QGroupBox(QStringLiteral("Capturar"), this);
    PnEmpCap->setObjectName(QStringLiteral("PnEmpCap"));
    auto* cap = new QGridLayout(PnEmpCap);
    CbCapOrigem = new QComboBox(PnEmpCap);
    CbCapOrigem->setObjectName(QStringLiteral("CbCapOrigem"));
    CbCapDestino = new QComboBox(PnEmpCap);
    CbCapDestino->setObjectName(QStringLiteral("CbCapDestino"));
    cap->addWidget(new QLabel(QStringLiteral("Empresa Origem"), PnEmpCap), 0, 0);
    cap->addWidget(CbCapOrigem, 0, 1);
    cap->addWidget(new QLabel(QStringLiteral("Empresa Destino"), PnEmpCap), 0, 2);
    cap->addWidget(CbCapDestino, 0, 3);
    // Builds one checklist column of the panel: title, list and the two marking buttons. The list
    // pointer is taken by reference because the call assigns the member itself, and the buttons'
    // names derive from the list's, such as "CkGrupoTodos".
    const auto lista = [&](QListWidget*& l, const QString& nome, const QString& titulo, int coluna) {
        l = new QListWidget(PnEmpCap);
        l->setObjectName(nome);
        cap->addWidget(new QLabel(titulo, PnEmpCap), 1, coluna);
        cap->addWidget(l, 2, coluna);
        auto* botoes = new QHBoxLayout;
        auto* todos = Botao(QStringLiteral("Todos"), nome + QStringLiteral("Todos"), PnEmpCap);
        auto* nenhum = Botao(QStringLiteral("Nenhum"), nome + QStringLiteral("Nenhum"), PnEmpCap);
        botoes->addWidget(todos);
        botoes->addWidget(nenhum);
        cap->addLayout(botoes, 3, coluna);
        // The list is the connection's context object, so the captured pointer is not used once
        // the list is gone.
        connect(todos, &QPushButton::clicked, l, [l] { MarcaTodos(l, true); });
        connect(nenhum, &QPushButton::clicked, l, [l] { MarcaTodos(l, false); });
    };
    lista(CkGrupo, QStringLiteral("CkGrupo"), QStringLiteral("Grupo"), 0);
    lista(CkSubGrupo, QStringLiteral("CkSubGrupo"), QStringLiteral("Sub Grupo"), 1);
    lista(CkFornecedor, QStringLiteral("CkFornecedor"), QStringLiteral("Fornecedor"), 2);
    auto* capBotoes = new QVBoxLayout;
    auto* sigaCap = Botao(QStringLiteral("Siga"), QStringLiteral("SigaCap"), PnEmpCap);
    auto* saidaCap = Botao(QStringLiteral("Esc"), QStringLiteral("SaidaCap"), PnEmpCap);
    capBotoes->addStretch();
    capBotoes->addWidget(sigaCap);
    capBotoes->addWidget(saidaCap);
    cap->addLayout(capBotoes, 2, 3);
    PnEmpCap->hide();
    raiz->addWidget(PnEmpCap);
    LigaAcao(sigaCap, this, [this] { SigaCapClick(); });
    connect(saidaCap, &QPushButton::clicked, PnEmpCap, &QWidget::hide);

    Capturar = Botao(QStringLiteral("Capturar"), QStringLiteral("Capturar"), this);
    Siga = Botao(QStringLiteral("Siga"), QStringLiteral("Siga"), this);
    Excluir = Botao(QStringLiteral("Excluir"), QStringLiteral("Excluir"), this);
    Preview = Botao(QStringLiteral("Preview"), QStringLiteral("Preview"), this);
    Salvar = Botao(QStringLiteral("Salvar"), QStringLiteral("Salvar"), this);
    Esc = Botao(QStringLiteral("Esc"), QStringLiteral("Esc"), this);
    BarraBotoes(raiz, {Capturar, Siga, Excluir, Preview, Salvar}, {Esc});
    const auto liga = [this](QPushButton* b, void (TEstoqueTransferencia::*f)()) {
        LigaAcao(b, this, [this, f] { (this->*f)(); });
    };
    liga(Capturar, &TEstoqueTransferencia::CapturarTransfereClick);
    liga(Siga, &TEstoqueTransferencia::SigaTransfereClick);
    liga(Excluir, &TEstoqueTransferencia::ExcluirTransfereClick);
    liga(Preview, &TEstoqueTransferencia::PreviewTransfereClick);
    liga(Salvar, &TEstoqueTransferencia::SalvarTransfereClick);
    liga(Esc, &TEstoqueTransferencia::SaidaTransfereClick);

    DbgOrigem->setConsulta(&Transfere);
    QStringList campos;
    for (const auto& [campo, titulo] : Colunas()) {
        campos << campo;
    }
    DbgOrigem->setColunas(campos);
    for (const auto& [campo, titulo] : Colunas()) {
        DbgOrigem->setTitulo(campo, titulo);
        // Only the suggested quantity can be typed over. The other columns change through the
        // capture, the Space key or F3.
        DbgOrigem->setColunaSomenteLeitura(campo, campo != u"sugestao");
    }
    for (const char* c : {"precocusto", "saldoorigem", "minimoorigem", "disponivelorigem", "saldodestino", "minimodestino",
                          "qtderelacionada", "sugestao"})
        DbgOrigem->setCasasDecimais(QLatin1String(c), 2);
    // The user's name is joined in now, so the text keeps the name that was current when the
    // dialog was built.
    DbgOrigem->setMensagemCinza(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));
    DbgOrigem->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula c;
        // White marks the one editable column and grey the locked ones, matching the message set
        // above; the two must change together with the read-only rule.
        c.fundo = campo == u"sugestao" ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0);
        // The mark is read by the number of the line being painted, since that line is often not
        // the query's current one. Lines marked "N" show in red.
        c.texto = Transfere.textoNaLinha(linha, Transfere.indiceCampo(u"transfere")).trimmed() == u"N" ? QColor(Qt::red)
                                                                                                     : QColor(Qt::black);
        return c;
    });
    // F3 is handled by teclaGrade, while Space, Esc and Enter are caught earlier by eventFilter.
    DbgOrigem->setAoTecla([this](int tecla, Qt::KeyboardModifiers) { return teclaGrade(tecla); });
    DbgOrigem->installEventFilter(this);
    // A click on a title reopens the list sorted by that field and moves the title colour to it.
    // The field name goes straight into the "order by", so a column of the grid has to exist under
    // the same name in `transfere`.
    connect(DbgOrigem, &GradeDados::tituloClicado, this, [this](int coluna, const QString& campo) {
        ExecutaSemAborto([&] {
            abreLista(campo);
            CorTituloGrade(DbgOrigem, 5723991, 0xFFFFFF, coluna);
        });
    });
    // Checks the suggested quantity against the origin's balance on every save of the row,
    // including those made by Space and F3. The throw leaves grava before the row is stored, so
    // code placed after a grava call does not run for a refused quantity.
    Transfere.eventos().antesGravar = [this](Consulta& c) {
        if (!SugestaoTransferenciaValida(c.campo(u"sugestao").comoReal(), c.campo(u"saldoorigem").comoReal())) {
            DbgOrigem->focaGrade();
            throw AbortoSilencioso();
        }
    };
    // The weight is worked out again after each stored row, because a new quantity or mark may
    // change it.
    Transfere.eventos().depoisGravar = [this](Consulta&) { atualizaPeso(); };
    AjustaForm(this);
    // Narrow number columns, but never narrower than their titles in the
    // font the screen's scale gave them.
    for (int i = 0; i < Colunas().size(); ++i)
        DbgOrigem->setColumnWidth(i, std::max(Colunas()[i].first == u"descricao" ? 200 : 68,
                                              DbgOrigem->cabecalho()->larguraMinima(i)));
    resize(1100, 600);
}

// Covers the ways out that do not pass through SaidaTransfereClick, such as the window's own close
// button.
TEstoqueTransferencia::~TEstoqueTransferencia() { Transfere.fecha(); }

// Sets connection and table at each opening because the constructor creates the query without a
// connection. `ordem` is a column name placed after "order by". The related-quantity column and
// the F3 hint in the unit's title follow relacionadas_, so that flag must be settled before the
// call.
void TEstoqueTransferencia::abreLista(const QString& ordem) {
    Transfere.setConexao(&rede());
    Transfere.setTabela(QStringLiteral("transfere"));
    AbreSql(Transfere, rede(), QStringLiteral("select * from transfere order by ") + ordem);
    DbgOrigem->setColunaVisivel(QStringLiteral("qtderelacionada"), relacionadas_);
    DbgOrigem->setTitulo(QStringLiteral("unidade"), relacionadas_ ? QStringLiteral("Und [F3]") : QStringLiteral("Und"));
}

// Up to 15 significant digits with no padding zeros: 12.5 shows as "12.5".
void TEstoqueTransferencia::atualizaPeso() { EdPeso->setText(QString::number(PesoTransferencia(), 'g', 15)); }

// The count runs only when the answer is "SIM", and a result above zero brings the second warning.
// Neither a refusal nor an incomplete count stops the screen from opening. The missing column is
// declared before abreLista, which needs it in the table for the grid.
void TEstoqueTransferencia::MostraTransfere(bool modal) {
    if (Mensagem(UsuarioLogado +
                     QStringLiteral(", se você vai transferir produtos lembre antes de fazer a contagem para ter "
                                    "certeza do saldo do produto a ser transferido. Deseja fazer a contagem agora ?"),
                 QStringLiteral("Lembrete !!!"), QStringLiteral("?"), 0, Amarelo) == u"SIM" &&
        ContagemCurta(false, {}) > 0)
        Mensagem(UsuarioLogado + QStringLiteral(", a contagem não foi concluída por inteiro (veja o registro de "
                                                "atividades): confira o saldo antes de transferir !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, Amarelo);
    for (QComboBox* c : {CbOrigem, CbDestino, CbCapOrigem, CbCapDestino})
        PreencheCombo(c, rede(), QStringLiteral("empresa"), QStringLiteral("descricao"), QString(), QString(), false, true);
    PreencheCheckList(CkGrupo, rede(), QStringLiteral("grupo"), QStringLiteral("descricao"), QString(), true);
    PreencheCheckList(CkSubGrupo, rede(), QStringLiteral("subgrupo"), QStringLiteral("descricao"), QString(), true);
    PreencheCheckList(CkFornecedor, rede(), QStringLiteral("fornec"), QStringLiteral("fantasia"), QString(), false);
    // The declaration logs what failed; the transfer's own statements report
    // a column still missing.
    if (!ExisteCampo(rede(), QStringLiteral("transfere"), QStringLiteral("QtdeRelacionada")))
        static_cast<void>(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesGrades(), "transfere")));
    // With no related units registered, the quantity column stays hidden and F3 does nothing for
    // the whole life of this screen, as the table is looked at only here.
    relacionadas_ = !TabelaVazia(QStringLiteral("estoqueunidade"));
    CbOrigem->setCurrentText(FormProceda->EmpresaPadrao);
    CbCapOrigem->setCurrentText(FormProceda->EmpresaPadrao);
    abreLista();
    CorTituloGrade(DbgOrigem, 5723991, 0xFFFFFF, 9);
    if (modal) showMaximized();
    MostraDialogo(this, modal);
}

void TEstoqueTransferencia::CapturarTransfereClick() {
    PnEmpCap->show();
    CkGrupo->setFocus();
}

// Fills `transfere` from the panel's choices. The list is closed while the capture works, so both
// outcomes have to go through abreLista or the grid would stay without rows.
void TEstoqueTransferencia::SigaCapClick() {
    const QString origem = CbCapOrigem->currentText().trimmed(), destino = CbCapDestino->currentText().trimmed();
    Transfere.fecha();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The marked texts go in the order group, subgroup, supplier; swapping two lists would still
    // compile and filter by the wrong thing.
    const bool feito =
        CapturaTransferencia(origem, destino, {TextosMarcados(CkGrupo), TextosMarcados(CkSubGrupo), TextosMarcados(CkFornecedor)});
    QApplication::restoreOverrideCursor();
    // On failure the panel stays open for another try. The cursor goes to the origin when that is
    // blank and otherwise to the destination, even if the destination is filled in.
    if (!feito) {
        abreLista();
        (origem.isEmpty() ? CbCapOrigem : CbCapDestino)->setFocus();
        return;
    }
    atualizaPeso();
    PnEmpCap->hide();
    abreLista();
    CorTituloGrade(DbgOrigem, 5723991, 0xFFFFFF, 9);
    // The posting reads the combos at the top and not the panel's, so the captured pair is copied
    // there. Without this the list could be posted between other companies than those it was
    // captured for.
    CbOrigem->setCurrentText(origem);
    CbDestino->setCurrentText(destino);
}

void TEstoqueTransferencia::SigaTransfereClick() {
    // A quantity still being typed is stored first so that the posting sees it. If the before-save
    // check refuses it, the exception leaves here, before the button is disabled and before
    // anything is posted.
    if (Transfere.estado() == EstadoConsulta::Edicao) Transfere.grava();
    // A second click while the posting runs would post the list again.
    Siga->setEnabled(false);
    const ResultadoTransferenciaEstoque r = EfetivaTransferencia(CbOrigem->currentText().trimmed(), CbDestino->currentText().trimmed());
    Siga->setEnabled(true);
    // When nothing was recorded the focus goes to the destination. The list and the weight are
    // refreshed in either case.
    if (!r.gravado) CbDestino->setFocus();
    abreLista();
    atualizaPeso();
}

void TEstoqueTransferencia::ExcluirTransfereClick() {
    if (!Transfere.ativo() || Transfere.vazio()) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?"), 0, Amarelo) == u"SIM")
        ApagaRegistro(Transfere);
    atualizaPeso();
}

// Prints the list from a separate query of its own, so the grid's query is not the one the viewer
// walks through. An edit that can't be completed cancels the preview.
void TEstoqueTransferencia::PreviewTransfereClick() {
    if (Transfere.estado() == EstadoConsulta::Edicao && !TerminaPendente(Transfere)) return;
    // The viewer reads the rows again when it closes, long after this click
    // returned: they belong to the report's form.
    auto g = std::make_unique<TGenerico01>();
    Consulta& imp = g->dadosProprios(&rede(), QStringLiteral("TransfereImp"));
    // In this statement `minimoorigem` is not a minimum but the line's total, reusing the name for
    // the last column. Cost is cut to two decimals before multiplying, so the total agrees with
    // the printed price: cost 3.456 and quantity 2.5 give 3.45 * 2.5 = 8.625, cut to 8.62. The
    // descending order puts lines marked "S" ahead of those marked "N".
    if (!AbreSql(imp, rede(),
                 QStringLiteral("select recno,codigo,transfere,codigofornecedor,descricao,unidade,fornecedor,truncate(precocusto,2) "
                                "as precocusto,saldoorigem,disponivelorigem,minimodestino,saldodestino,sugestao,peso,"
                                "truncate(sugestao*truncate(precocusto,2),2) as minimoorigem from transfere order by transfere desc")))
        return;
    g->TituloPrincipal().texto = QStringLiteral("Ajuste de Estoque");
    g->TituloSecundario().texto = QStringLiteral("Origem: ") + CbOrigem->currentText() + QStringLiteral(" Destino: ") +
                                  CbDestino->currentText();
    g->setConsulta(&imp);
    const struct {
        QString rotulo;
        const char* campo;
        int largura;
    } colunas[] = {{QStringLiteral("Descrição do Produto"), "Descricao", 270},
                   {QStringLiteral("Código"), "Codigo", 60},
                   {QStringLiteral("Código Fab"), "CodigoFornecedor", 90},
                   {QStringLiteral("Saldo Atual"), "saldodestino", 70},
                   {QStringLiteral("Saldo Desejado"), "sugestao", 80},
                   {QStringLiteral("Valor ") + FormProceda->Moeda, "precocusto", 71},
                   {QStringLiteral("Total ") + FormProceda->Moeda, "minimoorigem", 80}};
    // The report's labels and fields are numbered from 1, the array from 0. Depending on
    // ColunaPreenchida, a column gets its field name through Hint or directly in its component, so
    // both branches must stay in step with the field names above.
    for (int i = 0; i < 7; ++i) {
        g->Lb(i + 1).texto = colunas[i].rotulo;
        g->Lb(i + 1).area.setWidth(colunas[i].largura);
        if (ColunaPreenchida(FormListagem::Generico01, i + 1)) g->Hint(i + 1) = QString::fromLatin1(colunas[i].campo);
        else g->Db(i + 1).campo = QString::fromLatin1(colunas[i].campo);
    }
    // The masks are keyed by field name, so these two names must match those in the column table.
    for (const char* c : {"precocusto", "minimoorigem"}) g->Origem.insert(QString::fromLatin1(c), QStringLiteral("#,##0.00"));
    g->alinhaColunas();
    // Placed after alinhaColunas because the sum copies the position and width of column 7, the
    // line totals it adds up.
    ComponenteRelatorio& soma = g->Soma(1);
    soma.campo = QStringLiteral("minimoorigem");
    soma.area.moveLeft(g->Lb(7).area.left());
    soma.area.setWidth(g->Lb(7).area.width());
    ComponenteRelatorio& rotulo = g->SomaLabel(1);
    rotulo.texto = QStringLiteral("Total...:");
    // The caption sits just left of the sum but never off the page: a sum at 40 with a caption 60
    // wide gives -20, raised to 0.
    rotulo.area.moveLeft(std::max(0.0, soma.area.left() - rotulo.area.width()));
    // Until here the early return frees the form by itself. After the release this function no
    // longer deletes it, because the viewer goes on using it.
    TGenerico01* form = g.release();
    VisualizarRelatorioFortes(form, form->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
    abreLista();
}

// Does nothing unless a row is being edited.
void TEstoqueTransferencia::SalvarTransfereClick() {
    if (Transfere.estado() == EstadoConsulta::Edicao) Transfere.grava();
}

// The pending edit is cancelled before the rows are closed, so leaving drops an unfinished
// quantity instead of running it through the before-save check. close() comes last because it also
// schedules the dialog's deletion.
void TEstoqueTransferencia::SaidaTransfereClick() {
    PnEmpCap->hide();
    if (Transfere.estado() == EstadoConsulta::Edicao) Transfere.cancela();
    Transfere.fecha();
    close();
}

// Returns false for keys it does not handle. F3 on the unit column counts as handled even when the
// list is empty or no unit was chosen.
bool TEstoqueTransferencia::teclaGrade(int tecla) {
    if (tecla != Qt::Key_F3 || !relacionadas_ || DbgOrigem->campoAtual() != u"unidade") return false;
    ExecutaSemAborto([this] {
        if (!Transfere.ativo() || Transfere.vazio()) return;
        // The related units hang on the stock record, so its recno is looked up by the origin
        // company and the line's code.
        const QString recno = ValorSql(QStringLiteral("select recno from estoque where empresa=") +
                                       Aspas(CbOrigem->currentText().trimmed()) + QStringLiteral(" and codigo=") +
                                       Aspas(Transfere.campo(u"codigo").comoTexto().trimmed()));
        AbrirUnidadeRelacionada(recno, QString(), QString(), CbOrigem->currentText().trimmed());
        // The choice comes back in a global, read right after the call. An empty unit means there
        // is nothing to apply, and the line stays unchanged.
        if (UnidadeRelacionadaEscolhida.unidade.isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(", este item não tem unidade relacionada!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, Vermelho);
            return;
        }
        // Unit and related quantity are written in one edit, so they are stored together or, if
        // the suggested quantity is refused, not at all.
        Transfere.edita();
        Transfere.campo(u"unidade").define(UnidadeRelacionadaEscolhida.unidade);
        Transfere.campo(u"qtderelacionada").defineReal(TextoParaFloat(UnidadeRelacionadaEscolhida.qtde));
        Transfere.grava();
    });
    return true;
}

// Esc pressed outside the grid. QDialog's own handling would reject the dialog without cancelling
// the edit or closing the rows first.
void TEstoqueTransferencia::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        ExecutaSemAborto([this] { SaidaTransfereClick(); });
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Sees the grid's keys before the grid does. Returning true swallows the key and false lets the
// grid have it. The shortcuts work only while browsing, so during an edit Space can be typed and
// Enter and Esc act on the edit.
bool TEstoqueTransferencia::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != DbgOrigem || evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Space marks the line in or out; Esc and Enter leave the screen.
    if (tecla == Qt::Key_Space && Transfere.ativo() && !Transfere.vazio() && Transfere.estado() == EstadoConsulta::Navegacao) {
        ExecutaSemAborto([this] {
            Transfere.edita();
            // "S" becomes "N", and anything else, a blank mark included, becomes "S".
            Transfere.campo(u"transfere").define(Transfere.campo(u"transfere").comoTexto().trimmed() == u"S" ? QStringLiteral("N")
                                                                                                         : QStringLiteral("S"));
            Transfere.grava();
        });
        return true;
    }
    if ((tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
        Transfere.estado() == EstadoConsulta::Navegacao) {
        ExecutaSemAborto([this] { SaidaTransfereClick(); });
        return true;
    }
    return false;
}

void RegistraEstoqueTransferencia() {
    const QString classe = QStringLiteral("TEstoqueTransferencia");
    RegistraFormulario(classe, [] { return new TEstoqueTransferencia; });
    // The cast gives null for a form of another class, and the entry then does nothing.
    RegistraEntrada(classe, QStringLiteral("MostraTransfere"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueTransferencia*>(f)) t->MostraTransfere(p.modal);
    });
}
