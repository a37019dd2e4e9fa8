/*
 * Runs the collection desk: it filters receivables into a list, shows the contact data and lower
 * pages of the current row, records occurrences, and turns marked debts into instalments or
 * printed notices. The queries live in dados_ and the screen copies its fields into plain
 * structures, calls dados_ or a helper, then redraws from the result. Moving in the list calls
 * AtualizaContato, except while atualizando_ is set, when the code refreshes once at the end.
 * ativa_ follows the focus and tells the toolbar which query to save, cancel, delete or refresh.
 * Payment starts with marks in the list, then BtPagamentoClick, PagamentoSigaClick and
 * EfetivarParcelamentoClick in that order.
 */
#include "finance/telas/Cobranca.h"

#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calculadora.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/ConfigModulo.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "finance/CobrancaImpressao.h"
#include "finance/telas/CobrancaImpressos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Teal is the heading colour of the grids. The orange and the aqua are row colours of the
// receivables list: a delay of 31 to 59 days, and a marked receivable.
const QColor Teal(0, 128, 128);
const QColor Laranja(255, 168, 125);
const QColor Aqua(0, 255, 255);
// Colours as the form settings store them (blue, green, red from the top byte down).
constexpr long long CorFocada = 0x0080FFFF, CorJanela = 0x00FFFFFF;
const QColor AzulClaro(223, 239, 255);

// The lower pages: odd records on light blue, except where the column is
// read-only (silver, as the attendances are throughout); the current cell
// yellow with black text.
void CoresPagina(GradeDados* grade, const QStringList& somenteLeitura = {}, bool tudoPrata = false) {
    // The colour function is kept by the grid and runs long after this call has returned, so the
    // column list and the flag are captured by value. With tudoPrata the list is not looked at.
    grade->setCorCelula([somenteLeitura, tudoPrata](int linha, const QString& campo) {
        GradeDados::CoresCelula c;
        if (tudoPrata) {
            c.fundo = QColor(192, 192, 192);
            c.texto = Qt::black;
        } else if (linha % 2 == 0 && !somenteLeitura.contains(campo, Qt::CaseInsensitive)) {
            c.fundo = AzulClaro;
        }
        return c;
    });
    QPalette p = grade->palette();
    p.setColor(QPalette::Highlight, Qt::yellow);
    p.setColor(QPalette::HighlightedText, Qt::black);
    grade->setPalette(p);
}

// The object name matters beyond the layout, since names are how controls are looked up later.
// largura is an upper limit and not a fixed width; 0 leaves the field free to grow.
QLineEdit* Edit(QWidget* pai, const QString& nome, int largura = 0) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (largura) e->setMaximumWidth(largura);
    return e;
}

// Accepts a null field and gives empty text for it, so FiltroSigaClick can collect its criteria
// without checking the pointers one by one.
QString Texto(const QLineEdit* e) { return e ? e->text() : QString(); }

// Reads an amount as typed, by way of a double, into Dinheiro. Unlike Texto it uses the pointer
// without a check, so the field must already have been built.
Dinheiro ValorEdit(const QLineEdit* e) { return Dinheiro::deDouble(TextoParaFloat(e->text())); }

// Refuses with the user's nickname first and focuses the control.
void Recusa(const QString& texto, QWidget* foco, const QString& tipo = QStringLiteral("ERRO")) {
    // PagamentoSigaClick, ImprimirClick and BtParcelamentoClick put no return after a refusal and
    // so depend on the ERRO type to end the click. Others, such as BtPagamentoClick, return by
    // themselves. Changing the default type here therefore changes whether the first group goes on
    // with incomplete data.
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), tipo, 0, 255, 0, 0, foco);
}

}  // namespace

TCobranca::TCobranca(QWidget* pai) : QWidget(pai), dados_(std::make_unique<TCobrancaArquivos>()) {
    setObjectName(QStringLiteral("Cobranca"));
    // The window frees itself when closed, so a pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Arquivo de Cobrança"));
    torpedo_ = std::make_unique<Consulta>(&FormProceda->ZelvarRede, QStringLiteral("Torpedo"));
    atendcli_ = std::make_unique<Consulta>(&FormProceda->ZelvarRede, QStringLiteral("Atendcli"));
    parcela_ = std::make_unique<Consulta>(&FormProceda->Tmp, QStringLiteral("Parcela"));
    parcela_->setTabela(QStringLiteral("parcela"));
    // Rows of the instalment table come only from "Siga".
    parcela_->eventos().novoRegistro = [](Consulta& q) {
        // The new row is cancelled before the abort, so the table is not left in insertion when
        // the grid tries to append a line past the last one.
        q.cancela();
        AbortaSilenciosamente();
    };
    // The order of these calls counts. montaTela links memos and grids to the queries created
    // above, so they must exist already. vigiaFoco and ligaMenuAjuda look through the child
    // controls, so they can find them after montaTela and not before.
    montaTela();
    vigiaFoco();
    InstalaConvencoesJanela(this);
    ligaMenuAjuda();
    // The desk opens with the list in focus.
    ativaConsulta(&dados_->RecPag, QStringLiteral("false"));
    // The presence bar makes room for the desk while it is open.
    FormAbertoNome(QStringLiteral("OndrelUsuario"), 1, false);
    AjustaForm(this);
    DataRetorno->setText(DataAtual);
    // The desk opens whatever became of the archiving (logged, and repeated at
    // the next opening) and of the marks (told).
    ExecutaSemAborto([&] { static_cast<void>(dados_->Translacao()); });
    // Together with the return date set above, this is the starting filter: today and five days.
    // LimpaCamposClick does not empty these two fields, so they stay until the operator changes
    // them or a search writes the days back.
    DiasFilter->setText(QStringLiteral("5"));
    static_cast<void>(dados_->LimpaMarcas());
    carregaConfiguracao();
    preencheEmpresas();
    // Connected last, so that nothing done while opening can call it. Searches and reorderings
    // move the current row many times; with atualizando_ set those moves are ignored and the
    // caller refreshes the contact panel once.
    dados_->RecPag.eventos().depoisRolar = [this](Consulta&) {
        if (!atualizando_) AtualizaContato();
    };
}

// The scroll callback holds this object, while RecPag goes away with dados_ after this body has
// run. Unhooking it first keeps a late scroll from reaching controls of a window being destroyed.
// The presence bar then gets back the space taken in the constructor.
TCobranca::~TCobranca() {
    dados_->RecPag.eventos().depoisRolar = nullptr;
    FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, true);
}

// ---- layout ---------------------------------------------------------------------------------------

void TCobranca::montaTela() {
    // From top to bottom: toolbar, age totals, the list, then the contact box beside the lower
    // pages. The filter, payment and print panels are children of the window but stay out of the
    // layout, so they can float over it.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);

    auto* barra = new QHBoxLayout;
    // slot is a pointer to a method of this class. Each button made here runs it inside
    // ExecutaSemAborto, so a refusal that aborts the action ends at the click. A new toolbar
    // action should be added through this helper to get the same treatment.
    const auto botao = [&](const QString& nome, const QString& texto, const QString& dica, auto slot) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        // ligaMenuAjuda later collects controls by this property and eventFilter tests it again. A
        // button without it gets no help menu on the right mouse button.
        b->setProperty("menuAjuda", true);
        connect(b, &QPushButton::clicked, this, [this, slot] { ExecutaSemAborto([&] { (this->*slot)(); }); });
        barra->addWidget(b);
        return b;
    };
    // Incluir, Salvar and Excluir are enabled or disabled by ativaConsulta according to the grid
    // in focus. The constructor starts with the list active, so the desk opens with these three
    // disabled.
    BtIncluir = botao(QStringLiteral("BtIncluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir Novo ( Insert )"),
                      &TCobranca::IncluirClick);
    BtGravar = botao(QStringLiteral("BtGravar"), QStringLiteral("Salvar"), QStringLiteral("Salvar Registro ( Alt + S )"),
                     &TCobranca::GravarClick);
    BtCancelar = botao(QStringLiteral("BtCancelar"), QStringLiteral("Cancelar"),
                       QStringLiteral("desfazer última alteração antes de gravar ( Alt + L )"), &TCobranca::CancelarClick);
    BtExcluir = botao(QStringLiteral("BtExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir Registro ( Alt + E )"),
                      &TCobranca::ExcluirClick);
    BtRefresh = botao(QStringLiteral("BtRefresh"), QStringLiteral("Atualizar"), QStringLiteral("Atualizar dados ( Alt + R )"),
                      &TCobranca::RefreshClick);
    botao(QStringLiteral("BtPagamento"), QStringLiteral("Pagamento"), QStringLiteral("Pagamento / Parcelamento da Dívida"),
          &TCobranca::BtPagamentoClick);
    botao(QStringLiteral("BtEditarFinanceiro"), QStringLiteral("Financeiro"), QStringLiteral("Editar o financeiro a receber"),
          &TCobranca::BtEditarFinanceiroClick);
    botao(QStringLiteral("BtParlex"), QStringLiteral("Parlex"), QStringLiteral("Acesso a Ocorrências do Parlex"),
          &TCobranca::BtParlexClick);
    BtFiltro = botao(QStringLiteral("BtFiltro"), QStringLiteral("Filtro"), QStringLiteral("Filtrar débitos"),
                     &TCobranca::FiltroOffClick);
    botao(QStringLiteral("BtImprimir"), QStringLiteral("Preview"), QStringLiteral("Preview de Impressão ( Alt + P )"),
          &TCobranca::EscolheImpressao);
    BtCalculadora = new QPushButton(QStringLiteral("Calculadora"), this);
    BtCalculadora->setObjectName(QStringLiteral("BtCalculadora"));
    BtCalculadora->setToolTip(QStringLiteral("Calculadora"));
    BtCalculadora->setProperty("menuAjuda", true);
    // Beside the desk, not in front of it: the operator keeps working while counting.
    connect(BtCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    barra->addWidget(BtCalculadora);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    saida->setObjectName(QStringLiteral("BtSaida"));
    saida->setToolTip(QStringLiteral("Saída ( Esc )"));
    saida->setProperty("menuAjuda", true);
    connect(saida, &QPushButton::clicked, this, [this] {
        // A half-typed note of the list is dropped, not saved on the way out.
        if (dados_->RecPag.ativo() && dados_->RecPag.estado() != EstadoConsulta::Navegacao) dados_->RecPag.cancela();
        close();
    });
    barra->addStretch();
    barra->addWidget(saida);
    raiz->addLayout(barra);

    auto* faixas = new QHBoxLayout;
    // The loop goes over the addresses of the members, so it both creates the labels and stores
    // them. Their order in the braces is their order on the screen, from the newest debts to the
    // oldest.
    for (QLabel** l : {&Ate30, &Maior30, &Maior60, &Maior90}) {
        *l = new QLabel(this);
        (*l)->setFrameShape(QFrame::Panel);
        (*l)->setFrameShadow(QFrame::Sunken);
        faixas->addWidget(*l);
    }
    Ate30->setObjectName(QStringLiteral("Ate30"));
    Maior30->setObjectName(QStringLiteral("Maior30"));
    Maior60->setObjectName(QStringLiteral("Maior60"));
    Maior90->setObjectName(QStringLiteral("Maior90"));
    raiz->addLayout(faixas);

    DbgCobranca = new GradeDados(this);
    DbgCobranca->setObjectName(QStringLiteral("DbgCobranca"));
    raiz->addWidget(DbgCobranca, 3);

    auto* baixo = new QHBoxLayout;
    auto* contato = new QGroupBox(this);
    auto* g = new QGridLayout(contato);
    const auto linha = [&](int l, const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, contato), l, 0);
        g->addWidget(w, l, 1);
    };
    Telefones = Edit(contato, QStringLiteral("Telefones"));
    EdCelular = Edit(contato, QStringLiteral("EdCelular"));
    EdCelularCob = Edit(contato, QStringLiteral("EdCelularCob"));
    NomeVendedor = Edit(contato, QStringLiteral("NomeVendedor"));
    TelefoneVendedor = Edit(contato, QStringLiteral("TelefoneVendedor"));
    // These five fields are filled by AtualizaContato from the current row. They can be read and
    // copied here, but a correction belongs in the customer's register, opened by the C button
    // below.
    for (QLineEdit* e : {Telefones, EdCelular, EdCelularCob, NomeVendedor, TelefoneVendedor}) e->setReadOnly(true);
    // The phone captions send an SMS to their number.
    const auto rotuloSms = [&](int l, const QString& nome, const QString& rotulo, QLineEdit* numero) {
        auto* b = new QPushButton(rotulo, contato);
        b->setObjectName(nome);
        b->setFlat(true);
        b->setToolTip(QStringLiteral("Enviar Torpedo"));
        // The number is read at the moment of the click and not when the button is built, so the
        // message goes to the customer of the row that is current by then.
        connect(b, &QPushButton::clicked, this, [this, numero] { ExecutaSemAborto([&] { TorpedoClick(numero->text()); }); });
        g->addWidget(b, l, 0);
        g->addWidget(l == 0 ? Telefones : numero, l, 1);
    };
    rotuloSms(0, QStringLiteral("LbTelefones"), QStringLiteral("Outros telefones"), EdCelular);
    rotuloSms(1, QStringLiteral("LbCelular"), QStringLiteral("Celular"), EdCelular);
    rotuloSms(2, QStringLiteral("LbCelularCob"), QStringLiteral("Celular Cobrança"), EdCelularCob);
    linha(3, QStringLiteral(" Vendedor"), NomeVendedor);
    linha(4, QString(), TelefoneVendedor);
    ObsCliente = new QPlainTextEdit(contato);
    ObsCliente->setObjectName(QStringLiteral("ObsCliente"));
    ObsCliente->setReadOnly(true);
    auto* historico = new MemoDados(contato);
    // This memo is left editable, so typing in it puts RecPag in edit. That is why FiltroOffClick
    // and MarcaClick save a pending edit before going on, and why the exit button cancels one.
    historico->liga(&dados_->RecPag, QStringLiteral("historico"));
    DbHistorico = historico;
    DbHistorico->setObjectName(QStringLiteral("DbHistorico"));
    auto* memo = new MemoDados(contato);
    memo->liga(&dados_->Ocorreu, QStringLiteral("observacao"));
    MemoOcorrencia = memo;
    MemoOcorrencia->setObjectName(QStringLiteral("MemoOcorrencia"));
    linha(5, QStringLiteral(" Obs. Cliente"), ObsCliente);
    {
        // Beside the receivable's notes: the enlarged viewer and the customer's register.
        auto* finan = new QWidget(contato);
        auto* h = new QHBoxLayout(finan);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(DbHistorico, 1);
        auto* lado = new QVBoxLayout;
        auto* ampliar = new QPushButton(QStringLiteral("+"), finan);
        ampliar->setObjectName(QStringLiteral("BtServicoMaximizar"));
        ampliar->setToolTip(QStringLiteral("Visualizar ampliado"));
        ampliar->setMaximumWidth(28);
        connect(ampliar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { BtServicoMaximizarClick(); }); });
        auto* cadastro = new QPushButton(QStringLiteral("C"), finan);
        cadastro->setObjectName(QStringLiteral("BitBtn1"));
        cadastro->setToolTip(QStringLiteral("Cadastro do Cliente"));
        cadastro->setMaximumWidth(28);
        connect(cadastro, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { CadastroClienteClick(); }); });
        lado->addWidget(ampliar);
        lado->addWidget(cadastro);
        lado->addStretch();
        h->addLayout(lado);
        linha(6, QStringLiteral("Obs. Finan."), finan);
    }
    linha(7, QStringLiteral(" Obs. Cobrança"), MemoOcorrencia);
    contato->setMaximumWidth(420);
    baixo->addWidget(contato);

    PgSubCob = new QTabWidget(this);
    PgSubCob->setObjectName(QStringLiteral("PgSubCob"));
    DbgOcorrencia = new GradeDados(PgSubCob);
    DbgOcorrencia->setObjectName(QStringLiteral("DbgOcorrencia"));
    DbgOcorrenciaHst = new GradeDados(PgSubCob);
    DbgOcorrenciaHst->setObjectName(QStringLiteral("DbgOcorrenciaHst"));
    DbgTorpedo = new GradeDados(PgSubCob);
    DbgTorpedo->setObjectName(QStringLiteral("DbgTorpedo"));
    DbgAtendimento = new GradeDados(PgSubCob);
    DbgAtendimento->setObjectName(QStringLiteral("DbgAtendimento"));
    // Each page: its grid and, beside it, the long text of the current row.
    const auto pagina = [&](GradeDados* grade, Consulta* q, const QString& campo, const QString& nomeMemo, QWidget* lado = nullptr) {
        // The grid was created under the tab widget and is moved into the new page here. The memo
        // is tied to the same query as the grid, so it shows the long text of the grid's current
        // row without further code.
        auto* p = new QWidget(PgSubCob);
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        grade->setParent(p);
        h->addWidget(grade, 3);
        auto* memo = new MemoDados(p);
        memo->setObjectName(nomeMemo);
        memo->liga(q, campo);
        memo->setReadOnly(true);
        h->addWidget(memo, 1);
        if (lado) h->addWidget(lado);
        // Both the page and its memo are returned. The Histórico and Torpedo pages use just the
        // first; Atendimento also keeps the memo as DbResumo, to which ImResumoClick returns the
        // focus.
        return std::make_pair(p, static_cast<QPlainTextEdit*>(memo));
    };
    // The order of the tabs is a contract with abrePaginaAtual, which chooses the query by index:
    // 0 occurrences, 1 history, 2 messages, 3 attendances. The first page is added without a memo
    // of its own because MemoOcorrencia in the contact box shows that text.
    PgSubCob->addTab(DbgOcorrencia, QStringLiteral("Ocorrência"));
    PgSubCob->addTab(pagina(DbgOcorrenciaHst, &dados_->OcorreuHst, QStringLiteral("observacao"), QStringLiteral("MemoHistorico")).first,
                     QStringLiteral("Histórico"));
    PgSubCob->addTab(pagina(DbgTorpedo, torpedo_.get(), QStringLiteral("mensagem"), QStringLiteral("MemoTorpedo")).first,
                     QStringLiteral("Torpedo"));
    auto* resumo = new QPushButton(QStringLiteral("Resumo"), PgSubCob);
    resumo->setObjectName(QStringLiteral("ImResumo"));
    resumo->setToolTip(QStringLiteral("Visualizar ampliado"));
    resumo->setMaximumWidth(60);
    connect(resumo, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { ImResumoClick(); }); });
    const auto atendimento = pagina(DbgAtendimento, atendcli_.get(), QStringLiteral("resumoproblema"), QStringLiteral("DbResumo"), resumo);
    DbResumo = atendimento.second;
    PgSubCob->addTab(atendimento.first, QStringLiteral("Atendimento"));
    // Connected after the tabs are in place. Adding the first tab to an empty tab widget already
    // changes the current index, which would call abrePaginaAtual in the middle of the
    // construction.
    connect(PgSubCob, &QTabWidget::currentChanged, this, [this] { ExecutaSemAborto([&] { abrePaginaAtual(); }); });
    baixo->addWidget(PgSubCob, 1);
    raiz->addLayout(baixo, 2);

    // The frame is created before its content, because montaFiltro takes it as parent; the same
    // holds for the other two panels. The background is filled because the panel lies over the
    // list, which would otherwise show through.
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    (new QVBoxLayout(PnFiltro))->addWidget(montaFiltro());
    PnFiltro->hide();
    PnPagamento = new QFrame(this);
    PnPagamento->setObjectName(QStringLiteral("PnPagamento"));
    PnPagamento->setFrameShape(QFrame::Box);
    PnPagamento->setAutoFillBackground(true);
    (new QVBoxLayout(PnPagamento))->addWidget(montaPagamento());
    PnPagamento->hide();
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    (new QVBoxLayout(PnImprimir))->addWidget(montaImpressao());
    PnImprimir->hide();

    // Comes last because it configures grids built in different places, among them
    // DbgParcelamento, which montaPagamento creates.
    configuraGrades();
}

QWidget* TCobranca::montaFiltro() {
    auto* w = new QWidget(PnFiltro);
    auto* g = new QGridLayout(w);
    int l = 0, c = 0;
    // e is a reference to the member pointer, so the call creates the field and stores it in the
    // member at once. l and c carry the next free place from one call to the next.
    const auto campo = [&](const QString& rotulo, QLineEdit*& e, const QString& nome, int largura = 0) {
        e = Edit(w, nome, largura);
        g->addWidget(new QLabel(rotulo, w), l, c);
        g->addWidget(e, l, c + 1);
        if (++l > 9) l = 0, c += 2;
    };
    campo(QStringLiteral("Cliente"), ClienteFilter, QStringLiteral("ClienteFilter"));
    campo(QStringLiteral("Registro"), RegistroFilter, QStringLiteral("RegistroFilter"), 90);
    campo(QStringLiteral("Cheque / Cartão / Banco"), ChequeFilter, QStringLiteral("ChequeFilter"));
    campo(QStringLiteral("Centro de Resultado"), CustoPrincipalFilter, QStringLiteral("CustoPrincipalFilter"));
    campo(QStringLiteral("Plano de Contas"), CustoSecundarioFilter, QStringLiteral("CustoSecundarioFilter"));
    campo(QStringLiteral("Histórico"), HistoricoFilter, QStringLiteral("HistoricoFilter"));
    campo(QStringLiteral("Forma Pagamento"), FormaPagFilter, QStringLiteral("FormaPagFilter"));
    campo(QStringLiteral("Documento"), DocumentoFilter, QStringLiteral("DocumentoFilter"));
    campo(QStringLiteral("Vendedor"), VendedorFilter, QStringLiteral("VendedorFilter"));
    campo(QStringLiteral("Dias de atraso"), DiasFilter, QStringLiteral("DiasFilter"), 60);
    campo(QStringLiteral("Vencimento de"), InicioPrevisto, QStringLiteral("InicioPrevisto"), 100);
    campo(QStringLiteral("até"), FimPrevisto, QStringLiteral("FimPrevisto"), 100);
    campo(QStringLiteral("Pagamento de"), InicioRealizado, QStringLiteral("InicioRealizado"), 100);
    campo(QStringLiteral("até"), FimRealizado, QStringLiteral("FimRealizado"), 100);
    campo(QStringLiteral("Emissão de"), InicioEmissao, QStringLiteral("InicioEmissao"), 100);
    campo(QStringLiteral("até"), FimEmissao, QStringLiteral("FimEmissao"), 100);
    campo(QStringLiteral("Maior que R$"), MenorValor, QStringLiteral("MenorValor"), 100);
    campo(QStringLiteral("Menor que R$"), MaiorValor, QStringLiteral("MaiorValor"), 100);
    campo(QStringLiteral("Data do Retorno"), DataRetorno, QStringLiteral("DataRetorno"), 100);
    campo(QStringLiteral("Data Contato"), DataContato, QStringLiteral("DataContato"), 100);
    for (QLineEdit* e : {InicioPrevisto, FimPrevisto, InicioRealizado, FimRealizado, InicioEmissao, FimEmissao, DataRetorno,
                         DataContato})
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    auto* lado = new QVBoxLayout;
    auto* rotuloEmpresa = new QPushButton(QStringLiteral("Empresa"), w);
    rotuloEmpresa->setObjectName(QStringLiteral("LbEmpresa"));
    rotuloEmpresa->setFlat(true);
    CbEmpresa = new QListWidget(w);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    connect(rotuloEmpresa, &QPushButton::clicked, this, [this] {
        // Every company at once, alternating.
        const bool marca = CbEmpresa->count() && CbEmpresa->item(0)->checkState() != Qt::Checked;
        // The first company decides for the whole list. If the first is unchecked and the second
        // checked, one click checks both and the next unchecks both. With an empty list the loop
        // does nothing.
        for (int i = 0; i < CbEmpresa->count(); ++i) CbEmpresa->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    });
    CkPerdido = new QCheckBox(QStringLiteral("Fundos Perdidos"), w);
    CkVencido = new QCheckBox(QStringLiteral("Lançamentos Vecidos"), w);
    // Starts checked, but the filter may decide otherwise: FiltroSigaClick writes back into this
    // box the value it holds after the search.
    CkVencido->setChecked(true);
    CkNaoCobrado = new QCheckBox(QStringLiteral("Não Cobrado"), w);
    lado->addWidget(rotuloEmpresa);
    lado->addWidget(CbEmpresa);
    lado->addWidget(CkPerdido);
    lado->addWidget(CkVencido);
    lado->addWidget(CkNaoCobrado);
    g->addLayout(lado, 0, 4, 10, 1);
    auto* botoes = new QHBoxLayout;
    auto* filtrar = new QPushButton(QStringLiteral("&Filtrar"), w);
    filtrar->setObjectName(QStringLiteral("FiltroSiga"));
    filtrar->setToolTip(QStringLiteral("Filtrar Agora"));
    // The argument true says that the operator asked for the search. It sets FiltroAtivo, without
    // which ImprimirClick refuses to print letters.
    connect(filtrar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { FiltroSigaClick(true); }); });
    auto* limpar = new QPushButton(QStringLiteral("Limpar Campos"), w);
    connect(limpar, &QPushButton::clicked, this, &TCobranca::LimpaCamposClick);
    auto* esc = new QPushButton(QStringLiteral("Esc"), w);
    connect(esc, &QPushButton::clicked, this, &TCobranca::FechaPaineis);
    auto* previa = new QPushButton(QStringLiteral("Previe&w"), w);
    previa->setObjectName(QStringLiteral("BtPreview"));
    previa->setToolTip(QStringLiteral("Visualiza Impressão"));
    // Previewing or printing from this panel first applies the filter on screen, because
    // ImprimirClick finds the panel visible. What gets printed is the entry current in
    // CbTipoListagem, which is Listagem Sintética until another is chosen.
    connect(previa, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { ImprimirClick(false); }); });
    auto* imprime = new QPushButton(QStringLiteral("&Print"), w);
    imprime->setObjectName(QStringLiteral("BtPrint"));
    imprime->setToolTip(QStringLiteral("Enviar para Impressora"));
    connect(imprime, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { ImprimirClick(true); }); });
    botoes->addWidget(previa);
    botoes->addWidget(imprime);
    botoes->addStretch();
    botoes->addWidget(limpar);
    botoes->addWidget(filtrar);
    botoes->addWidget(esc);
    g->addLayout(botoes, 10, 0, 1, 5);
    return w;
}

QWidget* TCobranca::montaPagamento() {
    auto* w = new QWidget(PnPagamento);
    auto* v = new QVBoxLayout(w);
    auto* titulo = new QLabel(QStringLiteral("Pagamento de Dívida"), w);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    int l = 0, c = 0;
    const auto campo = [&](const QString& rotulo, QLineEdit*& e, const QString& nome, bool leitura = false) {
        e = Edit(w, nome);
        e->setReadOnly(leitura);
        g->addWidget(new QLabel(rotulo, w), l, c);
        g->addWidget(e, l, c + 1);
        // Six fields go down before the next pair of columns. Cliente to R$ Desconto take columns
        // 0 and 1, and Valor Entrada starts column 2.
        if (++l > 5) l = 0, c += 2;
    };
    campo(QStringLiteral("Cliente"), PgCliente, QStringLiteral("PgCliente"), true);
    campo(QStringLiteral("Empresa"), PgEmpresa, QStringLiteral("PgEmpresa"), true);
    campo(QStringLiteral("R$ Original"), PgValorDivida, QStringLiteral("PgValorDivida"), true);
    campo(QStringLiteral("R$ Corrigido"), PgValorCorrigido, QStringLiteral("PgValorCorrigido"), true);
    campo(QStringLiteral("Encargos %"), PgEncargos, QStringLiteral("PgEncargos"));
    campo(QStringLiteral("R$ Desconto"), PgDesconto, QStringLiteral("PgDesconto"));
    campo(QStringLiteral("Valor Entrada"), PgValorEntrada, QStringLiteral("PgValorEntrada"));
    campo(QStringLiteral("Data da Entrada"), DataEntrada, QStringLiteral("DataEntrada"));
    campo(QStringLiteral("Qtde Parcelas"), PagamentoParcelas, QStringLiteral("PagamentoParcelas"));
    campo(QStringLiteral("Tx de Juros Dia"), PagamentoJuros, QStringLiteral("PagamentoJuros"));
    campo(QStringLiteral("Data da primeira parcela"), PrimeiraParcela, QStringLiteral("PrimeiraParcela"));
    // editingFinished comes from the operator leaving the field or pressing Enter, not from
    // setText. BtPagamentoClick therefore works out the corrected value itself when it fills the
    // panel.
    connect(PgEncargos, &QLineEdit::editingFinished, this, &TCobranca::CorSaida);
    connect(PgDesconto, &QLineEdit::editingFinished, this, &TCobranca::CorSaida);
    const auto escolha = [&](const QString& rotulo, QComboBox*& cb, const QString& nome) {
        cb = new QComboBox(w);
        cb->setObjectName(nome);
        g->addWidget(new QLabel(rotulo, w), l, c);
        g->addWidget(cb, l, c + 1);
        if (++l > 5) l = 0, c += 2;
    };
    escolha(QStringLiteral("Custo Principal"), EdPrincipal, QStringLiteral("EdPrincipal"));
    escolha(QStringLiteral("Custo Secundario"), EdSecundario, QStringLiteral("EdSecundario"));
    escolha(QStringLiteral("Forma de Pagamento"), EdFormaPagamento, QStringLiteral("EdFormaPagamento"));
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("Origem da Dívida"), w));
    MemoOrigemDebito = new QPlainTextEdit(w);
    MemoOrigemDebito->setObjectName(QStringLiteral("MemoOrigemDebito"));
    MemoOrigemDebito->setMaximumHeight(60);
    v->addWidget(MemoOrigemDebito);
    v->addWidget(new QLabel(QStringLiteral(" Parcelamento da Dívida "), w));
    DbgParcelamento = new GradeDados(w);
    DbgParcelamento->setObjectName(QStringLiteral("DbgParcelamento"));
    v->addWidget(DbgParcelamento);
    auto* botoes = new QHBoxLayout;
    TotalParcelamento = new QLabel(QStringLiteral("Total Geral:"), w);
    TotalParcelamento->setObjectName(QStringLiteral("TotalParcelamento"));
    botoes->addWidget(TotalParcelamento);
    botoes->addStretch();
    const auto botao = [&](const QString& texto, const QString& nome, auto slot) {
        auto* b = new QPushButton(texto, w);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, [this, slot] { ExecutaSemAborto([&] { (this->*slot)(); }); });
        botoes->addWidget(b);
    };
    botao(QStringLiteral("Siga"), QStringLiteral("PagamentoSiga"), &TCobranca::PagamentoSigaClick);
    botao(QStringLiteral("Efetivar Parcelamento"), QStringLiteral("EfetivarParcelamento"),
          &TCobranca::EfetivarParcelamentoClick);
    botao(QStringLiteral("Imprimir"), QStringLiteral("BtParcelamento"), &TCobranca::BtParcelamentoClick);
    botao(QStringLiteral("Recibo"), QStringLiteral("BtRecibo"), &TCobranca::BtReciboClick);
    // Esc goes through FechaPaineis, which also closes the instalment query. Reopening the panel
    // shows an empty grid until Siga is used again.
    botao(QStringLiteral("Esc"), QStringLiteral("PagamentoEsc"), &TCobranca::FechaPaineis);
    // The helper above returns nothing, so the two hints are set by looking the buttons up by
    // name. The names must match those given a few lines earlier, since the result is used without
    // a check.
    w->findChild<QPushButton*>(QStringLiteral("BtParcelamento"))->setToolTip(QStringLiteral("Imprimir Parcelamento"));
    w->findChild<QPushButton*>(QStringLiteral("BtRecibo"))->setToolTip(QStringLiteral("Cheque / Baixa"));
    v->addLayout(botoes);
    return w;
}

QWidget* TCobranca::montaImpressao() {
    auto* w = new QWidget(PnImprimir);
    auto* v = new QVBoxLayout(w);
    auto* titulo = new QLabel(QStringLiteral("Preview"), w);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(titulo);
    CbTipoListagem = new QListWidget(w);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    // ImprimirClick compares these texts letter by letter and reads the number of the letter from
    // between the parentheses, so a change of wording must be made in both places. Recibo has to
    // stay last: BtReciboClick selects it as the last line.
    CbTipoListagem->addItems({QStringLiteral("Listagem Sintética"), QStringLiteral("Listagem Analítica"),
                              QStringLiteral("Aviso de Debito"), QStringLiteral("Carta de Cobrança tipo ( 1 )"),
                              QStringLiteral("Carta de Cobrança tipo ( 2 )"), QStringLiteral("Carta de Cobrança tipo ( 3 )"),
                              QStringLiteral("Carta de Cobrança tipo ( 4 )"), QStringLiteral("Carta de Cobrança tipo ( 5 )"),
                              QStringLiteral("Recibo")});
    CbTipoListagem->setCurrentRow(0);
    // Room for ten lines of the first item's height, one more than the nine entries, so the list
    // is shown without scrolling.
    CbTipoListagem->setMinimumHeight(CbTipoListagem->sizeHintForRow(0) * 10);
    v->addWidget(CbTipoListagem);
    v->addWidget(new QLabel(QStringLiteral("Remetente"), w));
    EdRemetente = Edit(w, QStringLiteral("EdRemetente"));
    v->addWidget(EdRemetente);
    auto* botoes = new QHBoxLayout;
    auto* enter = new QPushButton(QStringLiteral("Enter"), w);
    enter->setObjectName(QStringLiteral("BtEnter"));
    enter->setToolTip(QStringLiteral("Executar"));
    connect(enter, &QPushButton::clicked, this, [this] { ExecutaSemAborto([&] { ImprimirClick(false); }); });
    connect(CbTipoListagem, &QListWidget::itemActivated, this, [this] { ExecutaSemAborto([&] { ImprimirClick(false); }); });
    auto* esc = new QPushButton(QStringLiteral("Esc"), w);
    esc->setObjectName(QStringLiteral("BtImprimirEsc"));
    esc->setToolTip(QStringLiteral("Saída"));
    // Hides this panel alone. Unlike FechaPaineis it leaves the instalment query open and the
    // selected column of the list unchanged.
    connect(esc, &QPushButton::clicked, this, [this] {
        PnImprimir->hide();
        DbgCobranca->setFocus();
    });
    botoes->addStretch();
    botoes->addWidget(enter);
    botoes->addWidget(esc);
    v->addLayout(botoes);
    return w;
}

// One panel is shown at a time. The others are hidden but keep their contents, so the fields of
// the payment panel can still be read while the print panel is in front.
void TCobranca::mostraPainel(QFrame* painel) {
    for (QFrame* p : {PnFiltro, PnPagamento, PnImprimir})
        if (p != painel) p->hide();
    // The size is settled first because the centring uses it. If a panel is wider than the desk,
    // say 1000 on 800, half the difference is -100 and qMax places it at 0, which keeps its top
    // left corner within reach.
    painel->adjustSize();
    painel->move(qMax(0, (width() - painel->width()) / 2), qMax(0, (height() - painel->height()) / 2));
    painel->show();
    painel->raise();
}

void TCobranca::configuraGrades() {
    DbgCobranca->setConsulta(&dados_->RecPag);
    // The positions are used elsewhere: ajustaColunas gives widths by index, EditarCobranca
    // highlights column 1 (nomecliente) and DbgCobrancaTitleClick highlights column 5
    // (DATAVENCIMENTO). Adding or moving a column means changing those places too.
    DbgCobranca->setColunas({QStringLiteral("empresa"), QStringLiteral("nomecliente"), QStringLiteral("documento"),
                             QStringLiteral("numerodocumento"), QStringLiteral("DATADOCUMENTO"), QStringLiteral("DATAVENCIMENTO"),
                             QStringLiteral("VALORPREVISTO"), QStringLiteral("diasatraso"), QStringLiteral("corrigido")});
    const std::pair<const char*, const char*> titulos[] = {
        {"empresa", "Empresa"},          {"nomecliente", "Cliente"},       {"documento", "Documento"},
        {"numerodocumento", "Che/Ban/Cartão"}, {"DATADOCUMENTO", "Emissão"}, {"DATAVENCIMENTO", "Vencimento"},
        {"VALORPREVISTO", "R$ Previsto"}, {"diasatraso", "Dias"},          {"corrigido", "Corrigido"}};
    for (const auto& [campo, titulo] : titulos) DbgCobranca->setTitulo(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    DbgCobranca->setSomenteLeitura(true);
    DbgCobranca->setCasasDecimais(QStringLiteral("VALORPREVISTO"), 2);
    DbgCobranca->setCasasDecimais(QStringLiteral("corrigido"), 2);
    DbgCobranca->cabecalho()->defineCores(Teal, Qt::white);
    DbgCobranca->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        const Consulta& q = dados_->RecPag;
        const int col = q.indiceCampo(u"DataVencimento");
        // Without the due date column there is no delay to work out, so the cell is returned
        // without a colour.
        if (col < 0) return c;
        const qint64 x = DiasAtrasoCobranca(q.valorNaLinha(linha, col).toDate(), dados_->hoje());
        // x is the delay in days. Up to 30 the row stays plain, 31 to 59 is orange, 60 to 90 red
        // and from 91 black; 60 itself is already red. The mark is tested last, so that a marked
        // receivable shows aqua whatever its age.
        if (x > 30 && x < 60) c.fundo = Laranja, c.texto = Qt::black;
        if (x >= 60 && x <= 90) c.fundo = Qt::red, c.texto = Qt::white;
        if (x > 90) c.fundo = Qt::black, c.texto = Qt::white;
        if (!dados_->ClienteSelecionado.isEmpty() &&
            dados_->Marcado(q.valorNaLinha(linha, q.indiceCampo(u"recno")).toString()))
            c.fundo = Aqua, c.texto = Qt::black;
        return c;
    });
    connect(DbgCobranca, &QTableView::doubleClicked, this, [this] { ExecutaSemAborto([&] { MarcaClick(); }); });
    connect(DbgCobranca, &GradeDados::tituloClicado, this,
            [this](int coluna, const QString& campo) { ExecutaSemAborto([&] { DbgCobrancaTitleClick(coluna, campo); }); });

    DbgOcorrencia->setConsulta(&dados_->Ocorreu);
    DbgOcorrencia->setColunas({QStringLiteral("DATAHORACONTATO"), QStringLiteral("contato"), QStringLiteral("DATAHORARETORNAR"),
                               QStringLiteral("nomeocorrencia"), QStringLiteral("nomeoperador"), QStringLiteral("documento")});
    const std::pair<const char*, const char*> tOc[] = {{"DATAHORACONTATO", "Data Hora"},
                                                       {"contato", "Contato"},
                                                       {"DATAHORARETORNAR", "Data Hora Retornar"},
                                                       {"nomeocorrencia", "Ocorrência [ F3 ]"},
                                                       {"nomeoperador", "Operador"},
                                                       {"documento", "Documento"}};
    for (const auto& [campo, titulo] : tOc) DbgOcorrencia->setTitulo(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    // The contact and the time to return are left for typing. The type of occurrence is read-only
    // because it must come from the register of types, through the F3 handler below.
    for (const char* c : {"DATAHORACONTATO", "nomeoperador", "documento", "nomeocorrencia"})
        DbgOcorrencia->setColunaSomenteLeitura(QString::fromUtf8(c), true);
    DbgOcorrencia->setMensagemCinza(QStringLiteral(" use F3 pra escolher a ocorrência !!!"));
    CoresPagina(DbgOcorrencia, {QStringLiteral("DATAHORACONTATO"), QStringLiteral("nomeoperador"), QStringLiteral("documento"),
                                QStringLiteral("nomeocorrencia")});
    DbgOcorrencia->cabecalho()->defineCores(Teal, Qt::white);
    // The return value tells the grid whether the key has been dealt with. F3 acts just in the
    // occurrence column; in the others it falls through to false.
    DbgOcorrencia->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_F3 && DbgOcorrencia->campoAtual().compare(u"nomeocorrencia", Qt::CaseInsensitive) == 0) {
            ExecutaSemAborto([&] { EscolheOcorrencia(); });
            return true;
        }
        // Insert is taken here so that a new row goes through IncluirClick and NovaOcorrencia. It
        // is reported as handled even when the button is disabled, so the key cannot get round the
        // right shown by the button.
        if (tecla == Qt::Key_Insert) {
            if (BtIncluir->isEnabled()) ExecutaSemAborto([&] { IncluirClick(); });
            return true;
        }
        return false;
    });
    // Enter walks the row; past its last column the contact is written down
    // and the next one starts from the first column.
    DbgOcorrencia->setAoEnter([this] {
        if (DbgOcorrencia->campoAtual().compare(u"documento", Qt::CaseInsensitive) != 0) return false;
        ExecutaSemAborto([&] { GravarClick(); });
        // The cursor goes back to the first column whether or not the save succeeded. After a
        // refusal the same row is still in edit, so the operator walks through it again.
        DbgOcorrencia->selecionaColuna(QStringLiteral("DATAHORACONTATO"));
        return true;
    });
    DbgOcorrenciaHst->setConsulta(&dados_->OcorreuHst);
    DbgOcorrenciaHst->setColunas({QStringLiteral("nomeocorrencia"), QStringLiteral("datahoracontato"), QStringLiteral("contato"),
                                  QStringLiteral("nomeoperador"), QStringLiteral("empresa"), QStringLiteral("recno")});
    DbgOcorrenciaHst->setTitulo(QStringLiteral("nomeocorrencia"), QStringLiteral("Ocorrência"));
    DbgOcorrenciaHst->setTitulo(QStringLiteral("datahoracontato"), QStringLiteral("Hora contato"));
    DbgOcorrenciaHst->setSomenteLeitura(true);
    DbgOcorrenciaHst->cabecalho()->defineCores(Teal, Qt::white);
    CoresPagina(DbgOcorrenciaHst);
    DbgTorpedo->setConsulta(torpedo_.get());
    DbgTorpedo->setSomenteLeitura(true);
    DbgTorpedo->cabecalho()->defineCores(Teal, Qt::white);
    CoresPagina(DbgTorpedo);
    DbgAtendimento->setConsulta(atendcli_.get());
    DbgAtendimento->setSomenteLeitura(true);
    // Attendances are consulted and not edited here, so the last argument paints the whole page
    // silver.
    CoresPagina(DbgAtendimento, {}, true);
    DbgAtendimento->cabecalho()->defineCores(QColor(0, 84, 168), Qt::white);

    DbgParcelamento->setConsulta(parcela_.get());
    DbgParcelamento->setColunas({QStringLiteral("documento"), QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"),
                                 QStringLiteral("VALORSEMENCARGOS"), QStringLiteral("cheque"), QStringLiteral("banco")});
    DbgParcelamento->setTitulo(QStringLiteral("documento"), QStringLiteral("Documento"));
    DbgParcelamento->setTitulo(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"));
    DbgParcelamento->setTitulo(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    DbgParcelamento->setTitulo(QStringLiteral("VALORSEMENCARGOS"), QStringLiteral("S/ Encargo"));
    DbgParcelamento->setTitulo(QStringLiteral("cheque"), QStringLiteral("Cheq/Boleto"));
    DbgParcelamento->setTitulo(QStringLiteral("banco"), QStringLiteral("Conta [F3]"));
    // Except for the document, the instalments can be adjusted by hand after Siga has written
    // them. EfetivarParcelamentoClick saves a row still in edit before it commits.
    DbgParcelamento->setColunaSomenteLeitura(QStringLiteral("documento"), true);
    DbgParcelamento->setCasasDecimais(QStringLiteral("VALOR"), 2);
    DbgParcelamento->setCasasDecimais(QStringLiteral("VALORSEMENCARGOS"), 2);
}

void TCobranca::carregaConfiguracao() {
    Consulta c(&FormProceda->ZelvarRede);
    c.setSql(QStringLiteral("select * from configventro limit 0,1"));
    // With no configuration row the letterhead texts and the charge rate keep the values they had.
    // A column absent from the table is read as empty text and does not stop the loading.
    if (!c.abre() || c.vazio()) return;
    const auto v = [&](const char* nome) {
        const Campo f = c.campoSeExiste(QString::fromLatin1(nome));
        return f.valido() ? f.comoTextoSql() : QString();
    };
    CobCidadeEstado = v("CobCidadeEstado");
    CobEndereco = v("CobEndereco");
    CobCep = v("CobCep");
    CobTelefone = v("CobTelefone");
    CobEmail = v("CobEmail");
    CobMensagemCarta = v("CobMensagemCarta");
    CobEncargos = v("CobEncargos").toDouble();
}

void TCobranca::preencheEmpresas() {
    CbEmpresa->clear();
    for (const QString& e : ValoresSql(QStringLiteral("select descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp)) {
        // Giving the list as parent inserts the item and makes the list its owner. Companies start
        // checked, so the first search covers the whole table.
        auto* item = new QListWidgetItem(e, CbEmpresa);
        item->setCheckState(Qt::Checked);
    }
}

// ---- the list --------------------------------------------------------------------------------------

void TCobranca::EditarCobranca(const QString& registro) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The fields are cleared before the record number goes in, so that a customer, a period or an
    // amount left from an earlier search does not hide the receivable being asked for.
    LimpaCamposClick();
    dados_->Ordem = QStringLiteral("recpag.Cliente");
    // Column 1 is nomecliente, which matches the order by customer set just above. The highlight
    // is set by hand because no heading was clicked.
    DbgCobranca->cabecalho()->defineDestaque(1, Qt::darkGreen, Qt::white);
    if (!isVisible()) ExibeFormulario(this, false, 2);
    RegistroFilter->setText(registro);
    // false keeps FiltroAtivo as it was, since this search comes from another screen and not from
    // the operator. An abort is held here so that the wait cursor is still taken away below.
    ExecutaSemAborto([&] { FiltroSigaClick(false); });
    DbgCobranca->setFocus();
    QApplication::restoreOverrideCursor();
}

void TCobranca::FiltroOffClick() {
    // A note being edited is saved first, because the search that follows reopens the list and the
    // current row changes.
    if (dados_->RecPag.estado() == EstadoConsulta::Edicao) dados_->RecPag.grava();
    mostraPainel(PnFiltro);
    DataRetorno->setFocus();
}

void TCobranca::LimpaCamposClick() {
    // The fields named here are cleared. Return and contact dates, days of delay, document, the
    // two cost filters, the issue dates, the companies and the check boxes keep their contents and
    // still narrow the next search.
    for (QLineEdit* e : {ClienteFilter, ChequeFilter, VendedorFilter, InicioPrevisto, FormaPagFilter, RegistroFilter, FimPrevisto,
                         InicioRealizado, FimRealizado, HistoricoFilter, MenorValor, MaiorValor})
        e->clear();
    ClienteFilter->setFocus();
}

void TCobranca::FiltroSigaClick(bool peloOperador) {
    // One structure takes the criteria from the screen to dados_, as the texts typed. After the
    // search come the totals, the window title, the contact panel of the new current row and the
    // closing of the panels, in that order because each uses the list just opened.
    FiltroCobranca f;
    f.cliente = Texto(ClienteFilter);
    f.registro = Texto(RegistroFilter);
    f.cheque = Texto(ChequeFilter);
    f.custoPrincipal = Texto(CustoPrincipalFilter);
    f.custoSecundario = Texto(CustoSecundarioFilter);
    f.inicioPrevisto = Texto(InicioPrevisto);
    f.fimPrevisto = Texto(FimPrevisto);
    f.inicioRealizado = Texto(InicioRealizado);
    f.fimRealizado = Texto(FimRealizado);
    f.historico = Texto(HistoricoFilter);
    f.formaPagamento = Texto(FormaPagFilter);
    f.documento = Texto(DocumentoFilter);
    f.menorValor = Texto(MenorValor);
    f.maiorValor = Texto(MaiorValor);
    f.inicioEmissao = Texto(InicioEmissao);
    f.fimEmissao = Texto(FimEmissao);
    f.dias = Texto(DiasFilter);
    f.dataRetorno = Texto(DataRetorno);
    f.dataContato = Texto(DataContato);
    f.vendedor = Texto(VendedorFilter);
    // Tells two cases apart that both give an empty list of names: no company was offered at all,
    // or the operator unchecked them all.
    f.listaEmpresas = CbEmpresa->count() > 0;
    for (int i = 0; i < CbEmpresa->count(); ++i)
        if (CbEmpresa->item(i)->checkState() == Qt::Checked) f.empresas << CbEmpresa->item(i)->text();
    f.perdido = CkPerdido->isChecked();
    f.vencido = CkVencido->isChecked();
    f.naoCobrado = CkNaoCobrado->isChecked();
    {
        // The destructor of the small structure clears the flag on the way out of the block, also
        // when the search leaves by an exception. Otherwise the contact panel would stop following
        // the list for good.
        atualizando_ = true;
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{atualizando_};
        dados_->Filtra(f);
    }
    // The structure is read back after the search because Filtra can change these two criteria.
    // The screen then shows what was really applied.
    CkVencido->setChecked(f.vencido);
    DiasFilter->setText(f.dias);
    if (peloOperador) {
        FiltroAtivo = true;
        BtFiltro->setToolTip(QStringLiteral("Filtro ativo"));
    }
    const TotaisCobranca t = dados_->Totais();
    mostraTotais(t);
    setWindowTitle(TCobrancaArquivos::Titulo(t));
    AtualizaContato();
    FechaPaineis();
}

void TCobranca::mostraTotais(const TotaisCobranca& t) {
    Ate30->setText(QStringLiteral(" Até 30 = ") + TextoValorCobranca(t.ate30));
    Maior30->setText(QStringLiteral(" Maior 30 = ") + TextoValorCobranca(t.maior30));
    Maior60->setText(QStringLiteral(" Maior 60 = ") + TextoValorCobranca(t.maior60));
    Maior90->setText(QStringLiteral(" Maior 90 = ") + TextoValorCobranca(t.maior90));
    ajustaColunas();
}

void TCobranca::ajustaColunas() {
    // Without rows the widths are left alone. The check also covers the resize events that arrive
    // while no list is open.
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    const int largura = DbgCobranca->viewport()->width();
    // Percentages of the visible width, in the order of setColunas. On 1000 pixels Cliente gets
    // 250 and Dias 40; the nine add up to 96, which leaves a small margin. The occurrence grid has
    // six columns and sets five, so documento keeps its own width.
    const int pct[] = {7, 25, 12, 10, 10, 12, 10, 4, 6};
    for (int i = 0; i < 9; ++i) DbgCobranca->setColumnWidth(i, largura * pct[i] / 100);
    const int larguraOc = DbgOcorrencia->viewport()->width();
    const int pctOc[] = {12, 15, 12, 40, 15};
    for (int i = 0; i < 5; ++i) DbgOcorrencia->setColumnWidth(i, larguraOc * pctOc[i] / 100);
}

void TCobranca::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    ajustaColunas();
}

void TCobranca::DbgCobrancaTitleClick(int coluna, const QString& campo) {
    QString ordem;
    int destaque = coluna;
    // The two columns follow from the due date, so the list is ordered by that date and its
    // heading, column 5, is highlighted in place of the one clicked.
    if (campo.compare(u"diasatraso", Qt::CaseInsensitive) == 0 || campo.compare(u"corrigido", Qt::CaseInsensitive) == 0) {
        ordem = QStringLiteral("recpag.datavencimento");
        destaque = 5;
    } else if (campo.compare(u"nomecliente", Qt::CaseInsensitive) == 0) {
        ordem = QStringLiteral("recpag.cliente");
    } else {
        // Other headings order by the field of the same name: a click on documento gives
        // recpag.documento. A new column that is not a field of recpag needs a case of its own
        // above.
        ordem = QStringLiteral("recpag.") + campo;
    }
    DbgCobranca->cabecalho()->defineDestaque(destaque, Qt::darkGreen, Qt::white);
    // Reordering moves the current row, so the scroll callback is muted and the contact panel is
    // refreshed once afterwards.
    atualizando_ = true;
    dados_->Reordena(ordem);
    atualizando_ = false;
    AtualizaContato();
}

// ---- contacts, pages and marks -------------------------------------------------------------------------

void TCobranca::AtualizaContato() {
    // Brings the parts that depend on the current row into step with it. It runs after a scroll,
    // search, reordering or refresh, and also after the customer's register has been open. Just
    // the visible page is queried; the others are opened when their tab is chosen.
    const ContatoCobranca c = dados_->Contato();
    Telefones->setText(c.telefones);
    EdCelular->setText(c.celular);
    EdCelularCob->setText(c.celularCobranca);
    NomeVendedor->setText(c.vendedor);
    TelefoneVendedor->setText(c.telefoneVendedor);
    ObsCliente->setPlainText(c.observacao);
    abrePaginaAtual();
    ajustaColunas();
}

void TCobranca::abrePaginaAtual() {
    // With no current receivable there is no key to search by, so the pages keep what they showed.
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    switch (PgSubCob->currentIndex()) {
    case 0: dados_->AbreOcorrencias(); break;
    case 1: dados_->AbreHistorico(); break;
    case 2:
        // Messages are tied to the receivable, by its recno, and the newest comes first.
        AbreSql(*torpedo_, FormProceda->ZelvarRede,
                QStringLiteral("select recno,telefone,assunto,usuario,mensagem,enviado from torpedo where id_arqdoc=") +
                    Aspas(dados_->RecPag.campo(u"recno").comoTextoSql()) + QStringLiteral(" order by recno desc"),
                true);
        break;
    case 3:
        // Attendances are tied to the customer and not to the receivable, and just those still
        // open (fim is null) are listed. Two receivables of one customer therefore show the same
        // page.
        AbreSql(*atendcli_, FormProceda->ZelvarRede,
                QStringLiteral("select * from atendcli  where cliente=") + Aspas(dados_->RecPag.campo(u"cliente").comoTextoSql()) +
                    QStringLiteral(" and  fim is null order by inicio desc"),
                true);
        break;
    default: break;
    }
}

void TCobranca::MarcaClick() {
    // A pending note is saved before the mark is changed, so it is not lost or mixed with the
    // marking.
    if (dados_->RecPag.estado() == EstadoConsulta::Edicao) dados_->RecPag.grava();
    // A refusal is told; a mark not written was shown by its executor.
    static_cast<void>(dados_->MarcaAtual());
    // Marks are looked up by the colour function while painting and are not data of the grid, so a
    // repaint has to be asked for.
    DbgCobranca->viewport()->update();
}

void TCobranca::IncluirClick() {
    // The occurrence page comes first, so that its query is open and the new row appears where the
    // operator looks. Giving the grid the focus makes Ocorreu the active query and enables the
    // toolbar buttons before the insertion.
    PgSubCob->setCurrentIndex(0);
    DbgOcorrencia->setFocus();
    dados_->NovaOcorrencia();
    DbgOcorrencia->selecionaColuna(QStringLiteral("DATAHORACONTATO"));
}

void TCobranca::GravarClick() {
    // A row that is merely being looked at is put in edit, so Salvar follows the same path for an
    // old row as for a new one. An empty table is left alone because there is no row to edit.
    if (dados_->Ocorreu.ativo() && dados_->Ocorreu.estado() == EstadoConsulta::Navegacao && !dados_->Ocorreu.vazio())
        dados_->Ocorreu.edita();
    // Refused or failed, it told why; the row stays in edit.
    static_cast<void>(dados_->GravaOcorrencia());
}

void TCobranca::ExcluirClick() {
    if (!ativa_) return;
    Consulta& q = *ativa_;
    if (!q.ativo() || q.vazio()) return;
    // The question is asked when the network option confirmaexclusao is on, and an answer other
    // than SIM keeps the record. With the option off the record is deleted at once.
    if (OpcaoRedeAtiva(QStringLiteral("confirmaexclusao")) &&
        Mensagem(UsuarioLogado + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    ApagaRegistro(q);
}

void TCobranca::CancelarClick() {
    // Cancels a pending insertion or edit of the query in focus. In plain navigation there is
    // nothing to undo.
    if (ativa_ && ativa_->ativo() && ativa_->estado() != EstadoConsulta::Navegacao) ativa_->cancela();
}

void TCobranca::RefreshClick() {
    if (!ativa_ || !ativa_->ativo()) return;
    // The other queries are simply read again. The list needs more care, because reading it again
    // moves the current row and the contact panel depends on that row.
    if (ativa_ != &dados_->RecPag) {
        ativa_->atualiza();
        return;
    }
    // The list again under the last filter; the panel and pages follow its row.
    {
        atualizando_ = true;
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{atualizando_};
        ativa_->atualiza();
    }
    AtualizaContato();
}

void TCobranca::vigiaFoco() {
    for (QWidget* w : std::initializer_list<QWidget*>{DbgCobranca, DbgOcorrencia, DbgOcorrenciaHst, DbgTorpedo, DbgAtendimento})
        w->installEventFilter(this);
    // Covers the text fields that exist at this moment; one created later would get neither the
    // focus colour nor the change of active query. The instalment grid is not watched, so entering
    // it leaves ativa_ as it was.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->installEventFilter(this);
}

// Marks the captions first and then installs the filter on the children that carry the property,
// which includes the toolbar buttons marked by montaTela.
void TCobranca::ligaMenuAjuda() {
    // The captions: the labels, and the flat buttons that read as labels
    // (phones, companies, the attendance summary).  The age totals are panels.
    for (QLabel* l : findChildren<QLabel*>())
        if (l != Ate30 && l != Maior30 && l != Maior60 && l != Maior90) l->setProperty("menuAjuda", true);
    // These names repeat the object names given in montaTela and montaFiltro. If one is changed
    // there, the lookup finds nothing here and that control loses its help menu without notice.
    for (const char* nome : {"LbTelefones", "LbCelular", "LbCelularCob", "LbEmpresa", "ImResumo"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(nome))) w->setProperty("menuAjuda", true);
    // Installed after the window conventions, so that this filter sees the
    // right button first and the topic of the control's name stays shut.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("menuAjuda").toBool()) w->installEventFilter(this);
}

// direito has three cases: "true" enables Incluir, Salvar and Excluir, another text disables them,
// and an empty one changes the query but leaves the buttons as they were.
void TCobranca::ativaConsulta(Consulta* q, const QString& direito) {
    ativa_ = q;
    if (direito.isEmpty()) return;
    // Inserting, saving and deleting belong to the occurrences; elsewhere the
    // buttons show as a right the user does not have, as forbidden buttons do.
    const bool livre = direito == u"true";
    for (QPushButton* b : {BtIncluir, BtGravar, BtExcluir}) {
        // The mark is taken off the hint before it is put on again. The focus comes and goes many
        // times, and without this the suffix would be added again at each visit.
        const QString dica = DicaSemMarca(b->toolTip());
        b->setToolTip(livre ? dica : dica + SufixoSemDireito);
        b->setEnabled(livre);
    }
}

bool TCobranca::eventFilter(QObject* objeto, QEvent* evento) {
    // Captions and toolbar buttons answer the right button's press with the
    // help menu; the press then goes on as usual (the idle film counts it).
    if (objeto->property("menuAjuda").toBool()) {
        // The menu was already opened by the button press, so the context menu event that follows
        // is swallowed and no second menu or help topic appears.
        if (evento->type() == QEvent::ContextMenu) return true;
        if (evento->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton &&
            MenuAjudaGancho)
            MenuAjudaGancho(static_cast<QWidget*>(objeto), QStringLiteral("help_zelvar_operacional"));
        return QWidget::eventFilter(objeto, evento);
    }
    // The control being typed in stands out (light yellow) from the rest.
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)
        CorEntradaSaida(evento->type() == QEvent::FocusIn ? QStringLiteral("1") : QStringLiteral("0"), static_cast<QWidget*>(objeto),
                        CorFocada, CorJanela, CorFocada, CorJanela);
    // Tab leaves the list from its last column instead of wrapping to the next row.
    if (objeto == DbgCobranca && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Tab &&
        DbgCobranca->campoAtual().compare(u"corrigido", Qt::CaseInsensitive) == 0) {
        // The focus moves on by hand and true keeps the grid from handling Tab as well. In the
        // other columns the key goes to the grid and walks along the row.
        focusNextChild();
        return true;
    }
    // The focus chooses the toolbar's target. The occurrence, history and message grids all lead
    // to Ocorreu, so Incluir, Salvar and Excluir keep working on occurrences while one of the two
    // other pages is read. The attendance grid and the list lead to their own queries with the
    // buttons disabled.
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == DbgOcorrencia || objeto == DbgOcorrenciaHst || objeto == DbgTorpedo)
            ativaConsulta(&dados_->Ocorreu, QStringLiteral("true"));
        else if (objeto == DbgAtendimento)
            ativaConsulta(atendcli_.get(), QStringLiteral("false"));
        else if (objeto == DbgCobranca)
            ativaConsulta(&dados_->RecPag, QStringLiteral("false"));
        else if (qobject_cast<QLineEdit*>(objeto) || qobject_cast<QPlainTextEdit*>(objeto))
            ativaConsulta(&dados_->RecPag, QString());
    }
    return QWidget::eventFilter(objeto, evento);
}

void TCobranca::EscolheOcorrencia() {
    if (!dados_->Ocorreu.ativo()) return;
    // The type can be set just on a row in edit or insertion. A row being browsed is put in edit
    // first; with an empty table there is nothing to classify and the search does not open.
    if (dados_->Ocorreu.estado() == EstadoConsulta::Navegacao) {
        if (dados_->Ocorreu.vazio()) return;
        dados_->Ocorreu.edita();
    }
    QString recno;
    // The search returns the recno of the chosen type through its last argument.
    // DefineTipoOcorrencia then puts it in the row, which is saved at once without waiting for
    // Salvar.
    PesquisaF3(QStringLiteral("TabOco"), QStringLiteral("ZelvarRede"), QStringLiteral("Ocorrencia"), QString(), QString(),
               QStringLiteral("Tipos de Ocorrências"), 300, 0, 0, 400, Campo(), QStringLiteral("recno"), QString(), nullptr,
               QString(), true, QString(), QString(), &recno);
    dados_->DefineTipoOcorrencia(recno);
    // Refused or failed, it told why; the row stays in edit.
    static_cast<void>(dados_->GravaOcorrencia());
}

// ---- payment panel ---------------------------------------------------------------------------------------

void TCobranca::BtPagamentoClick() {
    PgEncargos->setText(TextoValorCobranca(Dinheiro::deDouble(CobEncargos)));
    EdPrincipal->clear();
    EdSecundario->clear();
    EdFormaPagamento->clear();
    PrimeiraParcela->setText(DataParaTexto(dados_->hoje()));
    // A payment needs marked receivables and the customer they belong to, both set by double click
    // in the list. Without them the panel is not opened.
    if (dados_->Marcas().isEmpty() || dados_->ClienteSelecionado.isEmpty()) {
        Recusa(QStringLiteral(", é necessário dar duplo click nos ") + QStringLiteral("registros que serão pagos pelo clientes !!!"),
               DbgCobranca);
        return;
    }
    Consulta& cli = dados_->Cliente;
    AbreSql(cli, FormProceda->ZelvarRede,
            QStringLiteral("select * from cliente where Fantasia=") + Aspas(dados_->ClienteSelecionado), true);
    if (!cli.ativo() || cli.vazio()) {
        Recusa(QStringLiteral(", cliente não cadastrado verifique !!!"), DbgCobranca);
        return;
    }
    const double juros = cli.campo(u"JUROS").comoReal(), multa = cli.campo(u"MULTA").comoReal();
    // Written in the Brazilian form with four decimals, so 0.0333 appears as 0,0333. The operator
    // can change it, and PagamentoSigaClick reads it back from the text.
    PagamentoJuros->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(juros, 'f', 4));
    PgCliente->setText(cli.campo(u"fantasia").comoTextoSql());
    nomeCliente_ = cli.campoSeExiste(u"nome").valido() ? cli.campo(u"nome").comoTextoSql() : QString();
    PgEmpresa->setText(dados_->RecPag.campo(u"empresa").comoTextoSql());
    const DividaCobranca d = CalculaDivida(*dados_, multa, juros);
    d_ = d.original;
    // k_ keeps the corrected debt before charges and discount. CorSaida starts from it at each
    // change, so trying 10% and then 5% gives the result of 5% alone and not one percentage on top
    // of the other.
    k_ = d.corrigida;
    PgValorDivida->setText(TextoValorCobranca(d_));
    PgValorCorrigido->setText(TextoValorCobranca(CorrigidoComEncargos(k_, CobEncargos, Dinheiro())));
    EdPrincipal->addItems(ValoresSql(QStringLiteral("select descricao from ccustop where tipox=") + Aspas(QStringLiteral("R")) +
                                     QStringLiteral(" or tipox=") + Aspas(QStringLiteral("A")) +
                                     QStringLiteral(" order by descricao")));
    EdSecundario->addItems(ValoresSql(QStringLiteral("select descricao from ccustos where tipox=") + Aspas(QStringLiteral("R")) +
                                      QStringLiteral(" or tipox=") + Aspas(QStringLiteral("A")) +
                                      QStringLiteral(" order by descricao")));
    EdFormaPagamento->addItems(ValoresSql(QStringLiteral("select descricao from formapag order by descricao")));
    // Filling an empty combo box selects its first item. Going back to -1 leaves the text empty,
    // so the operator has to choose and an account is not taken by accident.
    for (QComboBox* cb : {EdPrincipal, EdSecundario, EdFormaPagamento}) cb->setCurrentIndex(-1);
    mostraPainel(PnPagamento);
    PgValorEntrada->setFocus();
}

void TCobranca::CorSaida() {
    // Runs when the charges or the discount are left. It rewrites the corrected value, which
    // PagamentoSigaClick then divides, but instalments already in the grid stay as they are until
    // Siga is used again.
    const double encargos = TextoParaFloat(PgEncargos->text());
    PgValorCorrigido->setText(TextoValorCobranca(CorrigidoComEncargos(k_, encargos, ValorEdit(PgDesconto))));
}

void TCobranca::PagamentoSigaClick() {
    if (DataEmBranco(PrimeiraParcela->text()) || PrimeiraParcela->text().trimmed().isEmpty())
        Recusa(QStringLiteral(", é necessário Colocar a data da Primeira Parcela !!!"), PrimeiraParcela);
    ValidaData(PrimeiraParcela->text(), QStringLiteral("a data da Primeira Parcela"), PrimeiraParcela);
    PedidoParcelamento p;
    // A quantity that reads as zero or less is refused on the next line, since the debt cannot be
    // divided by it.
    p.parcelas = int(TextoParaInteiro(PagamentoParcelas->text()));
    if (p.parcelas <= 0) Recusa(QStringLiteral(", é necessário Colocar a Quantidade de Parcelas a Dividir !!!"), PagamentoParcelas);
    p.corrigido = ValorEdit(PgValorCorrigido);
    p.divida = ValorEdit(PgValorDivida);
    p.desconto = ValorEdit(PgDesconto);
    p.entrada = ValorEdit(PgValorEntrada);
    p.juros = TextoParaFloat(PagamentoJuros->text());
    p.primeira = TextoParaData(PrimeiraParcela->text());
    p.hoje = dados_->hoje();
    // The date of the down payment is checked and passed on when there is a down payment. With a
    // blank or zero amount the date field may stay empty.
    if (p.entrada > Dinheiro()) {
        ValidaData(DataEntrada->text(), QStringLiteral("a data da Entrada"), DataEntrada);
        p.dataEntrada = TextoParaData(DataEntrada->text());
    }
    // The instalments are worked out in memory, written to the temporary table and then read back
    // into the grid. The order by recno is meant to keep them in the sequence in which they were
    // written.
    const auto parcelas = CalculaParcelas(p);
    // Not written (shown by the executor): the grid keeps what it showed.
    if (!GravaParcelas(parcelas)) return;
    AbreSql(*parcela_, FormProceda->Tmp, QStringLiteral("select * from parcela order by recno"), true);
    // The total comes from the calculated instalments and not from the grid, so values edited by
    // hand afterwards do not change this label.
    Dinheiro total;
    for (const auto& x : parcelas) total += x.valor;
    TotalParcelamento->setText(QStringLiteral("Total Geral: ") + TextoValorCobranca(total));
}

void TCobranca::EfetivarParcelamentoClick() {
    // An instalment still being edited in the grid is saved first, so the values committed are the
    // ones on the screen.
    if (parcela_->ativo() && parcela_->estado() != EstadoConsulta::Navegacao) parcela_->grava();
    EfetivacaoParcelamento e;
    e.empresa = PgEmpresa->text();
    e.cliente = PgCliente->text();
    e.nomeCliente = nomeCliente_;
    e.principal = EdPrincipal->currentText();
    e.secundario = EdSecundario->currentText();
    e.formaPagamento = EdFormaPagamento->currentText();
    e.origem = MemoOrigemDebito->toPlainText();
    e.divida = ValorEdit(PgValorDivida);
    e.negociado = ValorEdit(PgValorCorrigido);
    CampoParcelamento campo = CampoParcelamento::Nenhum;
    // The check returns the text of the first problem and, through campo, where it is. It is also
    // told whether there are instalments at all, so committing before Siga can be refused. An
    // empty text means that the agreement can go on.
    const QString problema = ProblemaEfetivacao(e, parcela_->ativo() && !parcela_->vazio(), &campo);
    if (!problema.isEmpty()) {
        // Leads the focus to the field to be filled. A problem with no field of its own falls to
        // the number of instalments, from which the calculation starts. The casts give the
        // different control types the common type that the expression needs.
        QWidget* foco = campo == CampoParcelamento::Principal        ? static_cast<QWidget*>(EdPrincipal)
                        : campo == CampoParcelamento::Secundario     ? EdSecundario
                        : campo == CampoParcelamento::FormaPagamento ? EdFormaPagamento
                        : campo == CampoParcelamento::Origem         ? static_cast<QWidget*>(MemoOrigemDebito)
                                                                     : PagamentoParcelas;
        Recusa(problema, foco);
        return;
    }
    // An empty result means that nothing was committed. The panel stays open with its data, and
    // the agreement is not printed.
    if (EfetivaParcelamento(*dados_, e).isEmpty()) return;
    // The debtor signs the agreement of what was just committed.
    ExecutaSemAborto([&] { BtParcelamentoClick(); });
    // The debt is already committed here, so an abort while printing the agreement is held above
    // and does not keep the panel open or the list out of date.
    FechaPaineis();
    atualizando_ = true;
    // Asks for the order already in force, as a way to bring the list up to date after the commit.
    // The scroll callback is muted meanwhile and the contact panel follows below.
    dados_->Reordena(dados_->Ordem);
    atualizando_ = false;
    AtualizaContato();
    DbgCobranca->viewport()->update();
}

void TCobranca::FechaPaineis() {
    // Closing the query empties the instalment grid, so a calculation that was not committed has
    // to be made again. FiltroSigaClick ends here too, which means that a search also drops it.
    parcela_->fecha();
    PnPagamento->hide();
    PnFiltro->hide();
    PnImprimir->hide();
    DbgCobranca->selecionaColuna(QStringLiteral("empresa"));
}

// ---- other modules' windows ----------------------------------------------------------------------

void TCobranca::TorpedoClick(const QString& telefone) {
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    // Customer and receivable are read before the other window opens, so the message carries the
    // row on which the caption was clicked.
    const QString cliente = dados_->RecPag.campo(u"cliente").comoTextoSql();
    const QString recno = dados_->RecPag.campo(u"recno").comoTextoSql();
    const QString id = ValorSql(QStringLiteral("select id_cliente from cliente where fantasia=") + Aspas(cliente));
    setWindowState(Qt::WindowMinimized);
    // The arguments go by position, so their order must be kept. They tie the message to the
    // receivable (recpag, recno) and to the customer (id_cliente, cliente), which lets the Torpedo
    // page find it later.
    AbreEntrada(QStringLiteral("TGeralTorpedo"), QStringLiteral("Executar"),
                {QStringLiteral("recpag"), QStringLiteral("recno"), QStringLiteral("Cobrando cliente"), telefone,
                 QStringLiteral("Cobrança"), QStringLiteral("id_cliente"), id, QStringLiteral("cliente"), cliente, recno});
    setWindowState(Qt::WindowMaximized);
    // The page of SMS shows what was just queued.
    abrePaginaAtual();
}

void TCobranca::BtParlexClick() {
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    // The reference joins the document and the record number: document 123 with recno 45 gives
    // Cob=123[45].
    AbreAtividadeParlex(QStringLiteral("Cob=") + dados_->RecPag.campo(u"documento").comoTextoSql() + u'[' +
                            dados_->RecPag.campo(u"recno").comoTextoSql() + u']',
                        dados_->RecPag.campo(u"cliente").comoTextoSql());
    DbgCobranca->setFocus();
}

void TCobranca::BtEditarFinanceiroClick() {
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    AbreRegistro(QStringLiteral("Financeiro"), dados_->RecPag.campo(u"recno").comoTextoSql());
}

void TCobranca::BtServicoMaximizarClick() {
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    // The viewer receives the text itself and not the field, so the note is read there and edited
    // in the memo, which gets the focus back.
    AbreEntrada(QStringLiteral("TVisualizar"), QStringLiteral("MostrarTexto"),
                {dados_->RecPag.campo(u"historico").comoTextoSql(), QStringLiteral("Observações do financeiro")});
    DbHistorico->setFocus();
}

void TCobranca::ImResumoClick() {
    if (!atendcli_->ativo() || atendcli_->vazio()) return;
    const Campo resumo = atendcli_->campoSeExiste(u"resumoproblema");
    AbreEntrada(QStringLiteral("TVisualizar"), QStringLiteral("MostrarTexto"),
                {resumo.valido() ? resumo.comoTextoSql() : QString(), QStringLiteral("Resumo do atendimento")});
    DbResumo->setFocus();
}

void TCobranca::CadastroClienteClick() {
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    // The desk is minimised to leave the screen to the customer's register and maximised again
    // afterwards, even if it had another size before.
    setWindowState(Qt::WindowMinimized);
    AbreEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                {dados_->RecPag.campo(u"cliente").comoTextoSql(), dados_->RecPag.campo(u"empresa").comoTextoSql()});
    setWindowState(Qt::WindowMaximized);
    // The customer may have changed phones or notes.
    AtualizaContato();
}

// ---- printing ----------------------------------------------------------------------------------------

void TCobranca::EscolheImpressao() {
    // An occurrence not saved (told) is finished before anything is printed.
    if (dados_->Ocorreu.ativo() && dados_->Ocorreu.estado() != EstadoConsulta::Navegacao && !dados_->GravaOcorrencia())
        return;
    // Showing this panel hides the filter panel. A print started from here therefore uses the list
    // as it stands, while one started from the filter panel searches again first.
    mostraPainel(PnImprimir);
    CbTipoListagem->setFocus();
}

void TCobranca::ImprimirClick(bool naImpressora) {
    // With no line selected the text is empty, no case below matches and nothing is printed.
    const QString entrada = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    const bool carta = entrada.contains(QStringLiteral("Carta"));
    if (carta && EdRemetente->text().trimmed().isEmpty())
        Recusa(QStringLiteral(", para emissão de Carta é necessário definir qual o nome do Remetente !!!"), EdRemetente);
    // Letters go to the customers of the list, so they are refused until the operator has filtered
    // it. A search made through EditarCobranca does not count.
    if (carta && !FiltroAtivo)
        Recusa(QStringLiteral(", para emissão de carta é necessário filtrar os dados a serem impressos na carta !!!"),
               CbTipoListagem);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back when the method ends in whatever way, including an abort during the
    // search or the printing.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    PnImprimir->hide();
    if (PnFiltro->isVisible()) FiltroSigaClick(true);
    const QString modo = naImpressora ? QStringLiteral("P") : QStringLiteral("V");
    const auto fortes = [&](FormRelatorio* form, Relatorio& r) {
        VisualizarRelatorioFortes(form, r, QStringLiteral("N"), true, modo, 1, QStringLiteral("N"), QString());
    };
    if (entrada == u"Listagem Sintética") {
        // The form is handed to the viewer through fortes and is not freed here. The reports
        // printed by ImprimirQuickReport are held by a local pointer instead and freed at the end
        // of their case.
        TGenerico01* g = MontaListagemSinteticaCobranca(*dados_);
        fortes(g, g->relatorio);
    } else if (entrada == u"Listagem Analítica") {
        std::unique_ptr<TImpGenerico04> g(MontaListagemAnaliticaCobranca(*dados_));
        // The report runs through the list, and without the flag each row would reload the contact
        // panel and its page. The flag is cleared before primeiro, so that the return to the first
        // row does refresh them.
        atualizando_ = true;
        ImprimirQuickReport(this, g->relatorio, modo);
        atualizando_ = false;
        dados_->RecPag.primeiro();
    } else if (entrada == u"Aviso de Debito") {
        // False when the template could not be run, which the printing told.
        static_cast<void>(ImprimeAvisoDebito(*dados_, naImpressora ? QStringLiteral("P") : QString(), DbgCobranca));
    } else if (carta) {
        // Takes what lies between the parentheses: from "Carta de Cobrança tipo ( 3 )" come " 3
        // )", then " 3 " and finally 3. A text without a number there would give 0.
        const int n = entrada.section(u'(', 1).section(u')', 0, 0).trimmed().toInt();
        RemetenteCobranca r{EdRemetente->text(), CobCidadeEstado, CobEndereco, CobCep, CobTelefone, CobEmail, CobMensagemCarta};
        auto f = MontaCartaCobranca(*dados_, n, r);
        ImprimirQuickReport(this, f->relatorio, modo);
        f.reset();
        dados_->RecPag.primeiro();
    } else if (entrada == u"Recibo") {
        // The receipt uses the customer of the current row, so that record is opened first. The
        // marks play no part in this choice.
        if (dados_->RecPag.ativo() && !dados_->RecPag.vazio())
            AbreSql(dados_->Cliente, FormProceda->ZelvarRede,
                    QStringLiteral("select * from cliente where Fantasia=") + Aspas(dados_->RecPag.campo(u"cliente").comoTextoSql()),
                    true);
        auto f = MontaReciboCobranca(*dados_);
        // The report reference is taken before release, because f is empty afterwards. From then
        // on the viewer has the form, and the reference stays valid as long as the form exists.
        Relatorio& r = f->relatorioNota();
        fortes(f.release(), r);
    }
    PnImprimir->hide();
    DbgCobranca->setFocus();
}

void TCobranca::BtParcelamentoClick() {
    // The origin of the debt is part of the text the debtor signs, so the agreement is not built
    // without it. EfetivarParcelamentoClick calls this after committing, and the Imprimir button
    // can call it before.
    if (MemoOrigemDebito->toPlainText().trimmed().isEmpty())
        Recusa(QStringLiteral(", é necessário Preencher a Origem da Dívida !!!"), MemoOrigemDebito);
    AcordoCobranca a;
    a.empresa = PgEmpresa->text();
    a.cliente = PgCliente->text();
    a.origem = MemoOrigemDebito->toPlainText();
    a.parcelas = int(TextoParaInteiro(PagamentoParcelas->text()));
    // The amount goes as the text on the screen, already formatted, so the paper shows the same
    // figure the operator sees. The agreement opens as a preview.
    a.corrigido = PgValorCorrigido->text();
    a.cidadeEstado = CobCidadeEstado;
    a.hoje = dados_->hoje();
    auto f = MontaFormularioParcelamento(a);
    ImprimirQuickReport(this, f->relatorio, QStringLiteral("V"));
}

void TCobranca::BtReciboClick() {
    // With no current row the name is empty and the lookup decides, so that case ends in the same
    // message as a customer who is not registered.
    const QString cliente = dados_->RecPag.ativo() && !dados_->RecPag.vazio() ? dados_->RecPag.campo(u"cliente").comoTextoSql() : QString();
    if (!LeClienteCobranca(cliente).encontrado) {
        Mensagem(UsuarioLogado + QStringLiteral(", Cliente não Cadastrado, use F3 para Pesquisar Clientes. ") +
                     QStringLiteral("É necessário que o Cliente Esteja Cadastrado para emissão do Recibo."),
                 QStringLiteral("Erro"), QStringLiteral("OK"));
        DbgCobranca->selecionaColuna(QStringLiteral("nomecliente"));
        DbgCobranca->setFocus();
        return;
    }
    EscolheImpressao();
    // Recibo is the last entry of the list, so it is selected by position. Nothing is printed yet:
    // the operator confirms with Enter in the print panel.
    CbTipoListagem->setCurrentRow(CbTipoListagem->count() - 1);
}

void TCobranca::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // Esc goes back one step at a time: an open panel is closed first, and the next Esc closes
        // the desk. While a note of the list is in edit the key does nothing, so the text is not
        // lost by accident.
        if (PnFiltro->isVisible() || PnPagamento->isVisible() || PnImprimir->isVisible())
            FechaPaineis();
        else if (dados_->RecPag.estado() == EstadoConsulta::Navegacao)
            close();
        return;
    }
    // Serves the rest of the window; in the occurrence grid the grid's own handler takes the key
    // first. Both ask the button whether inserting is allowed at the moment.
    if (evento->key() == Qt::Key_Insert) {
        if (BtIncluir->isEnabled()) ExecutaSemAborto([&] { IncluirClick(); });
        return;
    }
    if (evento->key() == Qt::Key_P && (evento->modifiers() & Qt::AltModifier)) {
        ExecutaSemAborto([&] { EscolheImpressao(); });
        return;
    }
    QWidget::keyPressEvent(evento);
}

// Other modules open the desk by name, without including its class. The entry EditarCobranca takes
// the record number as its first argument; without one the text is empty and the search runs with
// no record number.
void RegistraTelaCobranca() {
    RegistraFormulario(QStringLiteral("TCobranca"), [] { return new TCobranca; });
    RegistraEntrada(QStringLiteral("TCobranca"), QStringLiteral("EditarCobranca"), [](QWidget* f, const PedidoEntrada& p) {
        auto* tela = qobject_cast<TCobranca*>(f);
        if (!tela) return;
        ExecutaSemAborto([&] { tela->EditarCobranca(p.argumentos.value(0)); });
    });
}
