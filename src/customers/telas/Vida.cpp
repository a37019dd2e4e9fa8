/*
 * Runs the customer desk, the window where a person searches a customer, sees the open account and
 * hands the customer back to the calling screen. VidaMostrar prepares and shows the window, and
 * its answer travels through destino_, which closeEvent fills from resultado_. Keys reach the desk
 * through eventFilter, which sends most of them to NomePesquisaClienteKeyPress. Choosing takes two
 * steps: the first Enter shows the account (AnalisaCredito), the next one runs the gate in
 * SigaClienteClick. Whether DbgDebitos is visible is the state that tells the two steps apart, so
 * hiding or showing that grid changes what Enter does.
 */
#include "customers/telas/Vida.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "common/Sessao.h"
#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "common/telas/Teclado.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/NoTopo.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The user's name opens the messages of the desk, which is why their texts go on with a comma.
QString Ap() { return UsuarioLogado; }

// The working date comes from DataAtual, or from the server while that is blank. A text that does
// not parse as a date falls back to the workstation's clock, so the callers can count days on the
// result without testing it.
QDate Hoje() {
    const QString data = DataAtual.trimmed().isEmpty() ? DataServidor() : DataAtual;
    const QDate d = TextoParaData(data);
    return d.isValid() ? d : QDate::currentDate();
}

// An option is on when its name is in the network configuration list, whatever the case of its
// letters. Without FormProceda each option counts as off.
bool OpcaoRede(const QString& chave) {
    return FormProceda && FormProceda->ListaConfigRede.contains(chave, Qt::CaseInsensitive);
}

// The colours are kept with red in the lowest byte, the reverse of the usual RGB order. 0x0097FFFF
// gives red 255, green 255 and blue 151, a light yellow.
QColor Cor(long long bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Without Variaveis the desk falls back to dark grey (5723991 is 0x575757) under white text, so
// that the labels can still be read.
long long CorModulo() { return Variaveis ? Variaveis->CorSolida : 5723991; }
long long CorModuloFonte() { return Variaveis ? Variaveis->CorSolidaFonte : 16777215; }

// A closed query, an empty one and a missing column all give an empty text. The callers can
// therefore ask for a column that the current statement did not select, but they cannot tell these
// cases from a blank value.
QString Campo_(const Consulta& q, const char* nome) {
    if (!q.ativo() || q.vazio()) return QString();
    const Campo c = q.campoSeExiste(QString::fromLatin1(nome));
    return c.valido() ? c.comoTexto() : QString();
}

QString TaxaTexto(double v) { return FormataValorMascara(v, QStringLiteral("#,##0.00")); }

// Any key or mouse movement on the desk counts as activity: the idle film
// waits again.  A film switched off stays off.
void ReiniciaFilme() {
    if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
}

// A picture that follows a blob field of the current row.
QLabel* NovaImagem(const char* nome, int largura, int altura, QWidget* pai, Consulta& q, const QString& campo) {
    // The picture is bound to the query itself, so it changes with the current row and needs no
    // call when the person moves in the grid. The parent widget owns it.
    auto* l = new ImagemDados(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFixedSize(largura, altura);
    l->setFrameShape(QFrame::StyledPanel);
    l->liga(&q, campo);
    return l;
}

}  // namespace

// ---- creation --------------------------------------------------------------------------------------

TVidaCliente::TVidaCliente(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("VidaCliente"));
    // The window deletes itself after closing. Code that goes on after something that may close
    // the desk has to hold a QPointer to it and test that first.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(989, 557);
    Cliente.setNome(QStringLiteral("Cliente"));
    RecPag.setNome(QStringLiteral("RecPag"));
    // The five queries share the network connection, set before any of them is opened.
    if (FormProceda) {
        for (Consulta* q : {&Cliente, &RecPag, &Pago, &Contat, &PetAnimal}) q->setConexao(&FormProceda->ZelvarRede);
    }
    // situacao does not exist in the table: it is worked out for each row from the type, the due
    // date and today's date. The grid lists it as a column and takes the row's colours from it, so
    // the field has to be declared before the grid is built over RecPag.
    RecPag.adicionaCampoCalculado(QStringLiteral("situacao"), TipoCampo::Texto, 15);
    RecPag.setCalculaCampos([](Consulta& q) {
        q.define(u"situacao", Vida::SituacaoRecebivel(q.campo(u"tipo").comoTexto(), q.campo(u"datavencimento").comoData(),
                                                     Hoje()));
    });
    // The widgets come first, because the rest of the constructor writes to them: the grid title,
    // and the labels that aplicaRotulos changes, two of which are only created by montaRodape
    // inside montaTela.
    montaTela();
    montaPainelBaixa();
    montaPainelDistribuir();
    montaPaginasOutras();

    Marcas.limpa();
    FocoCpf = TemConfigLocal(QStringLiteral("vidaclientefocarcpf"));
    // What the previous desk left in the shared fields is wiped before this one can answer, so a
    // stale name cannot pass for a new choice.
    if (FormProceda) {
        FormProceda->VidaAnimal.clear();
        FormProceda->VidaCliente.clear();
        // A caller must not read a release left over from another desk.
        FormProceda->ClienteLiberado.clear();
    }
    IdClienteEscolhido.clear();
    IdClipotEscolhido.clear();
    // The settlement and the projection sign their entries with user and machine. User ANA on
    // machine 7 signs as ANA(7); without a machine number the name stands alone.
    OperadorBaixa = NumeroMaquina.isEmpty() ? Ap() : Ap() + u'(' + NumeroMaquina + u')';
    Baixa.OperadorBaixa = OperadorBaixa;
    Baixa.ManterDataDocumento = OpcaoRede(QStringLiteral("vidaclientebaixamanterdatadocumento"));
    setWindowTitle(Vida::TituloDesk(FormProceda ? FormProceda->ExibirTipoCliente : QString()));
    DbgDebitos->setTitulo(QStringLiteral("valorprevisto"),
                          (FormProceda ? FormProceda->Moeda : QStringLiteral("R$")) + QStringLiteral(" Débito"));
    // Read once, when the desk is created; SigaClienteClick and AcessoCompletoClick consult it
    // before offering to register an unknown name.
    PodeCadastrar = TemDireito(QStringLiteral("AeiIncluirCliente"));
    // The names of the fields depend on the country, on the configuration and on the active
    // system. They are decided once here; aplicaRotulos puts them on the labels and FormResize on
    // the grid's titles.
    Rotulos = Vida::RotulosDaDesk({FormProceda ? FormProceda->GlobalPais : QString(), ConfigGlobal.AngolaNif,
                                   ConfigModulo.paisvidatitular, Variaveis ? Variaveis->SistemaAtivo : QString()});
    aplicaRotulos();
}

// Besides changing captions, this hides the CPF and CNPJ boxes together with their labels when the
// configuration has no use for them, and binds the activity box again, as the column behind it may
// differ as well.
void TVidaCliente::aplicaRotulos() {
    LbFantasia->setText(Rotulos.fantasia);
    LbRazaoSocial->setText(Rotulos.razaoSocial);
    LbIdentidade->setText(Rotulos.identidade);
    for (QWidget* w : std::initializer_list<QWidget*>{LbCPF, CpfCliente, LbCnpj, CnpjCliente})
        w->setVisible(Rotulos.cpfCnpj);
    LbAtividade->setText(Rotulos.rotuloAtividade);
    DbAtividade->liga(&Cliente, Rotulos.campoAtividade);
}

TVidaCliente::~TVidaCliente() = default;

// Builds the window from top to bottom: search bar, customer grid with photo, pages, footer,
// balance panel. The order matters in two places: montaBotoesOutros needs the row of icons, and
// the list of mouse surfaces at the end needs the labels already made.
void TVidaCliente::montaTela() {
    auto* raiz = new QVBoxLayout(this);

    // The search bar.
    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("PnTopo"));
    auto* gt = new QGridLayout(topo);
    // The pointer is taken by reference, so the helper fills the member itself; labels and boxes
    // with the same column number stand one above the other.
    const auto rotulo = [&](QLabel*& l, const char* nome, const QString& texto, int col) {
        l = new QLabel(texto, topo);
        l->setObjectName(QString::fromLatin1(nome));
        l->setStyleSheet(QStringLiteral("background:%1;color:%2;padding:2px")
                             .arg(Cor(CorModulo()).name(), Cor(CorModuloFonte()).name()));
        gt->addWidget(l, 0, col);
    };
    // The event filter is what gives a box its search: without it, typing would not narrow the
    // list and Enter would do nothing.
    const auto edit = [&](QLineEdit*& e, const char* nome, int col) {
        e = new QLineEdit(topo);
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(this);
        gt->addWidget(e, 1, col);
    };
    rotulo(LbFantasia, "LbFantasia", QStringLiteral("Nome Fantasia"), 0);
    rotulo(LbRazaoSocial, "LbRazaoSocial", QStringLiteral("Razão Social"), 1);
    rotulo(LbDoc, "LbDoc", QStringLiteral("Documento"), 2);
    rotulo(LbCodigo, "LbCodigo", QStringLiteral("Código"), 3);
    rotulo(LbIdentidade, "LbIdentidade", QStringLiteral("Identidade"), 4);
    rotulo(LbCPF, "LbCPF", QStringLiteral("CPF"), 5);
    rotulo(LbCnpj, "LbCnpj", QStringLiteral("CNPJ"), 6);
    edit(NomePesquisaCliente, "NomePesquisaCliente", 0);
    edit(RazaoSocialCliente, "RazaoSocialCliente", 1);
    edit(DocumentoFinanceiro, "DocumentoFinanceiro", 2);
    edit(CodigoCliente, "CodigoCliente", 3);
    edit(IdentidadeCliente, "IdentidadeCliente", 4);
    edit(CpfCliente, "CpfCliente", 5);
    edit(CnpjCliente, "CnpjCliente", 6);
    gt->setColumnStretch(0, 3);
    gt->setColumnStretch(1, 3);
    ImSiga = new QPushButton(QStringLiteral("Siga"), topo);
    ImSiga->setObjectName(QStringLiteral("ImSiga"));
    SaidaCliente = new QPushButton(QStringLiteral("Saída"), topo);
    SaidaCliente->setObjectName(QStringLiteral("SaidaCliente"));
    SaidaCliente->installEventFilter(this);
    gt->addWidget(ImSiga, 1, 7);
    gt->addWidget(SaidaCliente, 1, 8);
    // The button takes the same road as Enter on the customer grid. ImSigaClick may open messages
    // and even close the desk, so nothing is done after it here.
    connect(ImSiga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { ImSigaClick(); }); });
    connect(SaidaCliente, &QPushButton::clicked, this, [this] { SaidaClienteClick(); });
    // The desk is the customer picker of every screen: it says how a customer
    // goes back, since the buttons for the customer's bills do not take it.
    LbComoEscolher = new QLabel(QStringLiteral("Enter ou duplo clique sobre o nome: mostra a conta do cliente. "
                                               "Enter de novo, duplo clique ou Siga: leva o cliente. "
                                               "Esc ou Saída: sai sem cliente."),
                                topo);
    LbComoEscolher->setObjectName(QStringLiteral("LbComoEscolher"));
    LbComoEscolher->setWordWrap(true);
    gt->addWidget(LbComoEscolher, 2, 0, 1, 9);
    raiz->addWidget(topo);

    // The customers.
    DbgCliente = new GradeDados(this);
    DbgCliente->setObjectName(QStringLiteral("DbgCliente"));
    DbgCliente->setSomenteLeitura(true);
    DbgCliente->setConsulta(&Cliente);
    DbgCliente->installEventFilter(this);
    // The second, fourth and further even rows get the light yellow background, as linha counts
    // from zero. A closed query keeps the plain colours.
    DbgCliente->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        if (Cliente.ativo() && linha % 2 == 1) c.fundo = Cor(0x0097FFFF);
        return c;
    });
    connect(DbgCliente, &QAbstractItemView::doubleClicked, this, [this] { DbgClienteDblClick(); });
    auto* painel10 = new QWidget(this);
    painel10->setObjectName(QStringLiteral("Panel10"));
    auto* l10 = new QHBoxLayout(painel10);
    l10->setContentsMargins(0, 0, 0, 0);
    l10->addWidget(DbgCliente, 1);
    ImFoto = NovaImagem("ImFoto", 120, 120, painel10, Cliente, QStringLiteral("foto"));
    l10->addWidget(ImFoto, 0, Qt::AlignTop);
    raiz->addWidget(painel10, 2);

    // The pages.
    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));
    PgDebitos = new QWidget;
    PgDebitos->setObjectName(QStringLiteral("PgDebitos"));
    auto* ld = new QVBoxLayout(PgDebitos);
    auto* icones = new QHBoxLayout;
    ImSelecionar = new QPushButton(QStringLiteral("Seleciona"), PgDebitos);
    ImSelecionar->setObjectName(QStringLiteral("ImSelecionar"));
    ImSelecionar->setToolTip(QStringLiteral("Seleciona ou Deseleciona todos os registros para Baixa (Alt + S)"));
    ImRecusado = new QPushButton(QStringLiteral("Recusado"), PgDebitos);
    ImRecusado->setObjectName(QStringLiteral("ImRecusado"));
    ImRecusado->setToolTip(QStringLiteral("Cliente recusado (Alt + U)"));
    // It starts disabled, as no account is shown yet; pintaFiguras enables it when the figures go
    // over the credit limit.
    ImRecusado->setEnabled(false);
    ImAcessoCompleto = new QPushButton(QStringLiteral("Cadastro"), PgDebitos);
    ImAcessoCompleto->setObjectName(QStringLiteral("ImAcessoCompleto"));
    ImAcessoCompleto->setToolTip(QStringLiteral("Acesso a arquivo de clientes (Alt + A)"));
    ImBaixa = new QPushButton(QStringLiteral("Baixar"), PgDebitos);
    ImBaixa->setObjectName(QStringLiteral("ImBaixa"));
    ImBaixa->setToolTip(QStringLiteral("Baixa Individual ou Múltipla (Alt + X)"));
    LbSelecionado = new QLabel(QStringLiteral("R$ selecionado"), PgDebitos);
    LbSelecionado->setObjectName(QStringLiteral("LbSelecionado"));
    LbSelecionado->setStyleSheet(QStringLiteral("background:%1;color:%2;padding:2px")
                                     .arg(Cor(CorModulo()).name(), Cor(CorModuloFonte()).name()));
    EdSelecionado = new QLabel(QStringLiteral("0,00 "), PgDebitos);
    EdSelecionado->setObjectName(QStringLiteral("EdSelecionado"));
    EdSelecionado->setMinimumWidth(90);
    EdSelecionado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdSelecionado->setFrameShape(QFrame::StyledPanel);
    CkProjetar = new QCheckBox(QStringLiteral("Projetar multa"), PgDebitos);
    CkProjetar->setObjectName(QStringLiteral("CkProjetar"));
    // The check box is filtered too, so that Esc, Tab and the Alt keys work there as they do in
    // the grids.
    CkProjetar->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{ImSelecionar, ImRecusado, ImAcessoCompleto, ImBaixa, LbSelecionado,
                                                      EdSelecionado, CkProjetar})
        icones->addWidget(w);
    montaBotoesOutros(icones);
    icones->addStretch();
    ld->addLayout(icones);
    connect(ImSelecionar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SelecionarClick(); }); });
    connect(ImRecusado, &QPushButton::clicked, this, [this] { RejeitadoClick(); });
    connect(ImAcessoCompleto, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { AcessoCompletoClick(); }); });
    connect(ImBaixa, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BaixaClick(); }); });
    connect(CkProjetar, &QCheckBox::clicked, this, [this] { ExecutaSemAborto([this] { CkProjetarClick(); }); });
    DbgDebitos = new GradeDados(PgDebitos);
    DbgDebitos->setObjectName(QStringLiteral("DbgDebitos"));
    DbgDebitos->setToolTip(QStringLiteral("(Enter) sobre o débito para dar Baixa"));
    DbgDebitos->setSomenteLeitura(true);
    DbgDebitos->setConsulta(&RecPag);
    DbgDebitos->setColunas({QStringLiteral("documento"), QStringLiteral("datadocumento"), QStringLiteral("formapagamento"),
                            QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"), QStringLiteral("situacao")});
    DbgDebitos->setTitulo(QStringLiteral("documento"), QStringLiteral("Documento"));
    DbgDebitos->setTitulo(QStringLiteral("datadocumento"), QStringLiteral("Emissão"));
    DbgDebitos->setTitulo(QStringLiteral("formapagamento"), QStringLiteral("Forma Pagamento"));
    DbgDebitos->setTitulo(QStringLiteral("datavencimento"), QStringLiteral("Vencimento"));
    DbgDebitos->setTitulo(QStringLiteral("situacao"), QStringLiteral("Situação"));
    DbgDebitos->setCasasDecimais(QStringLiteral("valorprevisto"), 2);
    DbgDebitos->installEventFilter(this);
    // The situation gives the row its colours, and a mark then paints over them, so a marked
    // overdue bill looks marked. The values are read by row number and not from the current
    // record, because painting must not move the query. With the query closed or one of the two
    // columns missing, the default colours stay.
    DbgDebitos->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        if (!RecPag.ativo()) return c;
        const int iRecno = RecPag.indiceCampo(u"recno");
        const int iSit = RecPag.indiceCampo(u"situacao");
        if (iRecno < 0 || iSit < 0) return c;
        const Vida::CoresSituacao s = Vida::CoresDaSituacao(RecPag.textoNaLinha(linha, iSit));
        c.fundo = Cor(s.fundo);
        c.texto = Cor(s.texto);
        if (Marcas.marcada(RecPag.textoNaLinha(linha, iRecno))) {
            c.fundo = Cor(Vida::CorMarcada);
            c.texto = Qt::black;
        }
        return c;
    });
    // A double click marks or unmarks the bill under it, the same as Space; it does not settle it.
    connect(DbgDebitos, &QAbstractItemView::doubleClicked, this, [this] { DbgDebitosDblClick(); });
    ld->addWidget(DbgDebitos);
    // The first three pages must stay at positions 0, 1 and 2: PageChange and teclaAlt refer to
    // them by number.
    Page->addTab(PgDebitos, QStringLiteral("&1 Pagamentos em Aberto ( Barra de Espaço Seleciona )"));

    PgPago = new QWidget;
    PgPago->setObjectName(QStringLiteral("PgPago"));
    DbgPago = new GradeDados(PgPago);
    DbgPago->setObjectName(QStringLiteral("DbgPago"));
    DbgPago->setSomenteLeitura(true);
    DbgPago->setConsulta(&Pago);
    DbgPago->installEventFilter(this);
    (new QVBoxLayout(PgPago))->addWidget(DbgPago);
    Page->addTab(PgPago, QStringLiteral("&2 - 50 últimos Pagamentos"));

    PgContatos = new QWidget;
    PgContatos->setObjectName(QStringLiteral("PgContatos"));
    DbgContato = new GradeDados(PgContatos);
    DbgContato->setObjectName(QStringLiteral("DbgContato"));
    DbgContato->setSomenteLeitura(true);
    DbgContato->setConsulta(&Contat);
    DbgContato->installEventFilter(this);
    (new QVBoxLayout(PgContatos))->addWidget(DbgContato);
    Page->addTab(PgContatos, QStringLiteral("&3 Contatos"));
    montaPaginasCliente();
    // Connected only after these pages exist. Adding the first tab to an empty QTabWidget makes it
    // current and emits currentChanged, which would run PageChange in the middle of the
    // construction.
    connect(Page, &QTabWidget::currentChanged, this, [this] { ExecutaSemAborto([this] { PageChange(); }); });
    raiz->addWidget(Page, 3);
    montaRodape(raiz);

    // The balance panel.
    PnSaldo = new QFrame(this);
    PnSaldo->setObjectName(QStringLiteral("PnSaldo"));
    PnSaldo->setFrameShape(QFrame::StyledPanel);
    auto* gs = new QGridLayout(PnSaldo);
    // Figures are labels and not boxes, because they are results; pintaFiguras writes them and
    // AnalisaCredito sets three of them back to zero before a new calculation.
    const auto painel = [&](QLabel*& l, const char* nome, const QString& titulo, int col) {
        gs->addWidget(new QLabel(titulo, PnSaldo), 0, col);
        l = new QLabel(QStringLiteral("0,00 "), PnSaldo);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::StyledPanel);
        gs->addWidget(l, 1, col);
    };
    painel(LbLimite, "DBEdit1", QStringLiteral(" Limite de Crédito:"), 0);
    painel(SaldoDisponivel, "SaldoDisponivel", QStringLiteral(" Saldo Crédito:"), 1);
    painel(Saldo, "Saldo", QStringLiteral(" Saldo Devedor:"), 2);
    painel(SaldoCorrigidoLb, "SaldoCorrigidoLb", QStringLiteral(" Total Corrigido:"), 3);
    // The rates are boxes because the person may change them. Making the box the label's buddy
    // ties the letter after & to it: Alt+M goes to the fine and Alt+J to the interest. The event
    // filter watches the exit, where a change has to be authorised.
    const auto taxa = [&](QLineEdit*& e, const char* nome, const QString& titulo, int col) {
        auto* rotuloTaxa = new QLabel(titulo, PnSaldo);
        gs->addWidget(rotuloTaxa, 0, col);
        e = new QLineEdit(QStringLiteral("0,00"), PnSaldo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        rotuloTaxa->setBuddy(e);
        e->installEventFilter(this);
        gs->addWidget(e, 1, col);
    };
    taxa(EdMulta, "EdMulta", QStringLiteral(" % &Multa:"), 4);
    taxa(EdJuros, "EdJuros", QStringLiteral(" % &Juros:"), 5);
    gs->setColumnStretch(6, 1);
    raiz->addWidget(PnSaldo);
    // Tab leads from the name straight to the list it has just filtered, past the other search
    // boxes.
    setTabOrder(NomePesquisaCliente, DbgCliente);

    // Moving the mouse over the labels and panels keeps the idle film away.
    QList<QWidget*> superficies{topo, PnRodape, PnSaldo};
    // The labels are collected once, so those created after this point are not among them. Mouse
    // tracking is needed because a widget otherwise reports movement only while a button is held.
    for (QLabel* l : findChildren<QLabel*>()) superficies << l;
    for (QWidget* w : superficies) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// ---- opening ----------------------------------------------------------------------------------------

ResultadoVida TVidaCliente::VidaMostrar(const QString& cliente, const QString& empresa, const QString& reservado1,
                                        const QString& reservado2, const QString& tipo, const QString& modulo) {
    // The desk frees itself when it closes: its answer is copied out first.
    ResultadoVida saida;
    // destino_ points at a local variable of this call, and closeEvent writes the answer into it.
    // The pointer must not outlive the call, hence the reset below when the desk is still there.
    destino_ = &saida;
    QPointer<TVidaCliente> guarda(this);
    Prepara(cliente, empresa, reservado1, reservado2, tipo, modulo);
    // Prepara may already have ended the desk, for it can run the search and the gate. A closed
    // desk may still exist for a while, since its deletion waits for the event loop, so both the
    // pointer and fechado_ are tested before showing it.
    if (guarda && !fechado_) ExibeFormulario(this, true, 2);
    if (guarda) destino_ = nullptr;
    return saida;
}

// Sets up the desk for one call: the table to search, the texts kept for the caller, the first
// list of customers and, when the name given matches, that customer's account. It runs before the
// window is on screen, so the visibility tests in it ask about the parent page and not about the
// screen.
void TVidaCliente::Prepara(const QString& cliente, const QString& empresa, const QString& reservado1,
                           const QString& reservado2, const QString& tipo, const QString& modulo) {
    // Type P works on the prospects in clipot; any other type, the empty one included, works on
    // cliente. The choice in TabelaCliente later decides which register is opened and whether
    // there are bills to look for.
    if (tipo == u"P") {
        setWindowTitle(QStringLiteral("Cliente Potencial"));
        TabelaCliente = QStringLiteral("clipot");
    } else {
        setWindowTitle(QStringLiteral("Cliente"));
        TabelaCliente = QStringLiteral("cliente");
    }
    ClientePassado = cliente;
    Modulo = modulo.toLower();
    Empresa = empresa;
    Reservado1 = reservado1;
    Reservado2 = reservado2;
    DbgDebitos->setVisible(TemDireito(QStringLiteral("vidaverfinanceiro")));
    // isVisibleTo asks whether the grid would appear together with its page. isVisible would
    // answer false here, as the window itself is not shown yet.
    DbgPago->setVisible(DbgDebitos->isVisibleTo(PgDebitos));
    NomePesquisaCliente->setText(cliente);

    // With a name, the exact one is tried first, and only if that finds nothing is the text looked
    // for anywhere inside the names. Without a name, five rows are enough to fill the grid.
    if (!cliente.isEmpty()) {
        AbreSql(Cliente, FormProceda->ZelvarRede,
                Vida::SqlClientes(TabelaCliente, QStringLiteral("Fantasia=") + Aspas(cliente)));
        if (!Cliente.ativo() || Cliente.vazio())
            AbreSql(Cliente, FormProceda->ZelvarRede,
                    Vida::SqlClientes(TabelaCliente, QStringLiteral("Fantasia like ") + Aspas(u'%' + cliente + u'%')));
    } else {
        AbreSql(Cliente, FormProceda->ZelvarRede,
                QStringLiteral("select ") + Vida::ColunasCliente() + QStringLiteral(" from ") + TabelaCliente +
                    QStringLiteral(" limit 0,5"));
    }
    // Holds also when both are empty, which is the plain opening without a customer: the balance
    // goes away and the tab asks for Enter on a name.
    if (cliente == reservado1) escondeDebitos(QStringLiteral("&1 - ( Enter sobre no Nome do Cliente para Ver Débitos )"));

    ModoTelefone = OpcaoRede(QStringLiteral("vidaclientebuscatelefone"));
    // In telephone mode the CPF and CNPJ boxes search the two telephone columns instead. Their
    // captions are replaced here, after the configured ones, and the focus goes to the first of
    // them whatever vidaclientefocarcpf says.
    if (ModoTelefone) {
        LbCPF->setText(QStringLiteral("Fone Residen"));
        LbCnpj->setText(QStringLiteral("Fone Comercial"));
        FocoCpf = true;
    }
    // A configured title wins over the two captions set at the top.
    if (!Rotulos.titulo.isEmpty()) setWindowTitle(Rotulos.titulo);
    FormResize();

    // Only the row now current is compared, ignoring case. If the inner search brought ANA MARIA
    // for MARIA, the names differ and no account is opened: the person has to choose.
    if (!cliente.isEmpty() && Cliente.ativo() && !Cliente.vazio() &&
        Maiusculo(Cliente.campo(u"fantasia").comoTexto()) == Maiusculo(cliente)) {
        // The caller named the customer: its account is shown at once.
        enterVidaMostrar_ = true;
        // The list is read again by the beginning of the name, so the similar names can be seen
        // around the one asked for. For ANA it may hold ANA and ANA MARIA, and the loop then stops
        // on ANA.
        ExecutaSemAborto([this] {
            AbreSql(Cliente, FormProceda->ZelvarRede,
                    Vida::SqlClientes(TabelaCliente, Vida::ComecaCom(QStringLiteral("Fantasia"),
                                                                     NomePesquisaCliente->text().trimmed())));
            FormResize();
            if (Cliente.ativo() && !Cliente.vazio()) {
                // On the row of that very name, whichever order the rows came in.
                for (Cliente.primeiro(); !Cliente.eof(); Cliente.proximo())
                    if (Maiusculo(Cliente.campo(u"fantasia").comoTexto()) == Maiusculo(ClientePassado)) break;
                // When no row has that name any more, the first one is used, so that the query is
                // not left past its end.
                if (Cliente.eof()) Cliente.primeiro();
                // This return leaves only the inner function; the flag is still cleared after it.
                if (perfilRecusado()) return;
                // While enterVidaMostrar_ is set, the event filter does not take this focus for a
                // new visit to the list, which would clear the marks.
                DbgCliente->setFocus();
                ClientePassado = Cliente.campo(u"fantasia").comoTexto();
                DbgDebitos->show();
                // The busy banner lets events through; the desk may be gone after it.
                QPointer<TVidaCliente> eu(this);
                AnalisaCredito(Origem::RecPag);
                if (eu) PageChange();
            } else {
                // An empty result goes through the same handling as an unknown name that was
                // typed, with the offer to register it.
                SigaClienteClick();
            }
        });
        enterVidaMostrar_ = false;
    } else {
        // No account is shown, so the grid of bills is hidden and the first Enter on a row will
        // show one.
        if (Cliente.ativo() && !Cliente.vazio()) DbgCliente->setFocus();
        DbgDebitos->hide();
    }
}

// Hiding the grid does more than clear the screen: it puts the desk back at the first step, so the
// next Enter shows an account instead of handing the customer over. The old figures disappear with
// it, as they may belong to someone else.
void TVidaCliente::escondeDebitos(const QString& titulo) {
    PnSaldo->hide();
    DbgDebitos->hide();
    Page->setTabText(0, titulo);
}

// Despite the name, it is also called after searches, to give the grid its columns, titles and
// widths again. It leaves the columns alone when the list has not changed.
void TVidaCliente::FormResize() {
    // A query that is closed has no columns to show; a statement that brings no rows gives the
    // grid its structure.
    if (!Cliente.ativo()) AbreSql(Cliente, FormProceda->ZelvarRede, QStringLiteral("select * from cliente limit 0,0"));
    QStringList colunas{QStringLiteral("fantasia"), QStringLiteral("nome")};
    QList<int> larguras;
    // The widths are percentages in the order of the columns: eight with the two telephones, six
    // without. A column added to one list needs its width in the same place in the other.
    if (ModoTelefone) {
        colunas << QStringLiteral("foneresidencial") << QStringLiteral("fonecomercial");
        larguras = {25, 14, 10, 10, 8, 10, 10, 7};
    } else {
        larguras = {30, 14, 13, 14, 16, 10};
    }
    colunas << QStringLiteral("identidade") << QStringLiteral("cpf") << QStringLiteral("cgc") << QStringLiteral("codigo");
    if (DbgCliente->colunas() != colunas) {
        DbgCliente->setColunas(colunas);
        DbgCliente->setTitulo(QStringLiteral("fantasia"), QStringLiteral("Nome Fantasia"));
        DbgCliente->setTitulo(QStringLiteral("nome"), QStringLiteral("Razão social"));
        DbgCliente->setTitulo(QStringLiteral("foneresidencial"), QStringLiteral("Fone Residencial"));
        DbgCliente->setTitulo(QStringLiteral("fonecomercial"), QStringLiteral("Fone Comercial"));
        DbgCliente->setTitulo(QStringLiteral("identidade"), QStringLiteral("Identidade"));
        DbgCliente->setTitulo(QStringLiteral("cpf"), QStringLiteral("CPF"));
        DbgCliente->setTitulo(QStringLiteral("cgc"), QStringLiteral("CGC"));
        DbgCliente->setTitulo(QStringLiteral("codigo"), QStringLiteral("Código"));
        // The configured titles go last, over the standard ones, and columns that the
        // configuration does not want are hidden, not removed, so the positions used for the
        // widths hold.
        for (auto it = Rotulos.titulosGrade.cbegin(); it != Rotulos.titulosGrade.cend(); ++it)
            DbgCliente->setTitulo(it.key(), it.value());
        for (const QString& c : Rotulos.colunasOcultas) DbgCliente->setColunaVisivel(c, false);
    }
    CorTituloGrade(DbgCliente, CorModulo(), CorModuloFonte(), -1);
    // The width is taken as 400 at the least, since the grid may not be laid out yet. With 1000
    // pixels a share of 30 gives 300, and no column becomes narrower than its title needs.
    const int largura = std::max(DbgCliente->viewport()->width(), 400);
    for (int i = 0; i < larguras.size() && i < colunas.size(); ++i)
        DbgCliente->setColumnWidth(i, std::max(largura * larguras[i] / 100, DbgCliente->cabecalho()->larguraMinima(i)));
}

void TVidaCliente::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

// True means that at least one customer was found. The query is replaced either way, so after a
// failed search the former list is gone.
bool TVidaCliente::abreClientes(const QString& sql) {
    const bool ok = AbreSql(Cliente, FormProceda->ZelvarRede, sql);
    FormResize();
    return ok && Cliente.ativo() && !Cliente.vazio();
}

// Tells whether the current customer is outside the type this configuration works with, and shows
// the message itself, so callers just stop. With no type configured, or with no current row,
// nothing is refused. The comparison is exact, capital letters included.
bool TVidaCliente::perfilRecusado() {
    const QString tipo = FormProceda->ExibirTipoCliente;
    if (tipo.isEmpty() || !Cliente.ativo() || Cliente.vazio() || Cliente.campo(u"tipocli").comoTexto() == tipo)
        return false;
    Mensagem(Ap() + QStringLiteral(", [") + LbFantasia->text() + QStringLiteral("] fora do perfil da configuração !!!"),
             QStringLiteral("Atenção"));
    return true;
}

// Where the search starts depends on FocoCpf, which the configuration or the telephone mode turns
// on.
void TVidaCliente::focaPesquisa() {
    if (FocoCpf) CpfCliente->setFocus();
    else NomePesquisaCliente->setFocus();
}

// ---- search -------------------------------------------------------------------------------------------

bool TVidaCliente::NomePesquisaClienteKeyPress(QWidget* campo, int tecla, const QString& texto) {
    // Handles a key from the search boxes or from the customer grid. True means the key was used
    // up; false lets the control receive it as well. The Siga button, the double click and Enter
    // on the pages call it with DbgCliente and Return, so a change to that branch changes those
    // too.
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Esc leaves without a customer, so the choice and the shared names are emptied before the
    // desk closes.
    if (tecla == Qt::Key_Escape) {
        IdClienteEscolhido.clear();
        IdClipotEscolhido.clear();
        FormProceda->VidaAnimal.clear();
        FormProceda->VidaCliente.clear();
        SaidaClienteClick();
        return true;
    }
    // A number left in the CPF box would no longer match what is being searched elsewhere, so it
    // is cleared, except when that box is the usual starting point.
    if (!enter && campo != CpfCliente && !FocoCpf) CpfCliente->clear();
    Conexao& rede = FormProceda->ZelvarRede;
    // In telephone mode these are telephone columns; the messages and the Order by use the same
    // names, so they follow the mode.
    const QString cpf = Vida::ColunaCpf(ModoTelefone), cnpj = Vida::ColunaCnpj(ModoTelefone);
    const auto naoAchou = [&](const QString& msg, QWidget* foco) {
        Mensagem(Ap() + msg, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, foco);
    };

    if (enter) {
        bool seguir = false;  // the text of the name field decides, and the gate runs
        if (campo == DbgCliente) {
            // Marks belong to the bills of the account shown, so Enter on a customer drops them
            // and brings the selected sum back to zero.
            Marcas.limpa();
            EdSelecionado->setText(SomaMarca());
            const QString fantasia = Campo_(Cliente, "fantasia");
            if (!fantasia.isEmpty()) ClientePassado = fantasia;
            // The account is already on screen, so this is the second Enter: the name of the row
            // goes into the box, because SigaClienteClick works from the box and not from the
            // grid. With the account hidden, the code goes on to the common end below, which leads
            // to the first step.
            if (DbgDebitos->isVisibleTo(PgDebitos)) {
                NomePesquisaCliente->setText(fantasia);
                SigaClienteClick();
                return true;
            }
            if (!fantasia.isEmpty()) NomePesquisaCliente->setText(fantasia);
            seguir = true;
        } else if (campo == CpfCliente) {
            const QString t = CpfCliente->text().trimmed();
            // A text that does not qualify for a search does nothing, yet the key counts as used.
            if (!Vida::BuscaCpfNoEnter(t)) return true;
            // The CPF may bring up to ten customers, so the focus goes to the list for the person
            // to choose; the account is not opened by itself.
            if (abreClientes(Vida::SqlClientes(TabelaCliente, Vida::CondicaoDocumentoDesk(ModoTelefone, false, t, false) +
                                                                  QStringLiteral(" limit 0,10"))))
                DbgCliente->setFocus();
            else
                naoAchou(QStringLiteral(", ") + cpf + QStringLiteral(" não encontrado."), CpfCliente);
            return true;
        } else if (campo == CnpjCliente) {
            const QString t = CnpjCliente->text().trimmed();
            if (!Vida::BuscaCnpjNoEnter(t)) return true;
            // The notice is up only during the query and is taken off with an empty text before
            // any message is shown.
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando ") + cnpj + QStringLiteral(", Aguarde..."));
            const bool achou =
                abreClientes(Vida::SqlClientes(TabelaCliente, Vida::CondicaoDocumentoDesk(ModoTelefone, true, CnpjCliente->text(), true)));
            FormProceda->MostrarAvisoProcesso(QString());
            if (!achou) naoAchou(QStringLiteral(", ") + cnpj + QStringLiteral(" não encontrado."), CnpjCliente);
            NomePesquisaCliente->setText(Cliente.campo(u"fantasia").comoTexto());
            SigaClienteClick();
            return true;
        } else if (campo == NomePesquisaCliente && DbgDebitos->isVisibleTo(PgDebitos) && Cliente.ativo() &&
                   !Cliente.vazio() &&
                   Maiusculo(NomePesquisaCliente->text().trimmed()) == Maiusculo(Campo_(Cliente, "fantasia"))) {
            // The account shown is the one of the name: Enter again where the
            // person is takes that customer, as it would on its row.
            SigaClienteClick();
            return true;
        } else if (campo == NomePesquisaCliente && !NomePesquisaCliente->text().trimmed().isEmpty()) {
            // Several names may begin with the text, so the list takes the focus. With none,
            // SigaClienteClick looks for the exact name and, when that fails too, offers to
            // register it.
            if (abreClientes(Vida::SqlClientes(TabelaCliente, Vida::ComecaCom(QStringLiteral("Fantasia"),
                                                                              NomePesquisaCliente->text().trimmed())))) {
                if (!perfilRecusado()) DbgCliente->setFocus();
            } else {
                SigaClienteClick();
            }
            return true;
        } else if (campo == RazaoSocialCliente && !RazaoSocialCliente->text().isEmpty()) {
            if (abreClientes(Vida::SqlClientes(TabelaCliente, Vida::ComecaCom(QStringLiteral("nome"),
                                                                              RazaoSocialCliente->text().trimmed()) +
                                                                  QStringLiteral(" limit 0,10"))))
                DbgCliente->setFocus();
            else
                naoAchou(QStringLiteral(", ") + RazaoSocialCliente->text() + QStringLiteral(" não encontrado."),
                         RazaoSocialCliente);
            return true;
        } else if (campo == IdentidadeCliente && !IdentidadeCliente->text().isEmpty()) {
            // The identity is compared whole, unlike the search while typing, which takes its
            // beginning. A hit goes straight on to the customer without a stop at the list.
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando ") + LbIdentidade->text() +
                                              QStringLiteral(", Aguarde..."));
            const bool achou = abreClientes(
                Vida::SqlClientes(TabelaCliente, QStringLiteral("identidade=") + Aspas(IdentidadeCliente->text())));
            FormProceda->MostrarAvisoProcesso(QString());
            if (!achou) {
                Mensagem(Ap() + QStringLiteral(", ") + LbIdentidade->text() + QStringLiteral(" não encontrada."),
                         QStringLiteral("Atenção"));
                IdentidadeCliente->setFocus();
                return true;
            }
            NomePesquisaCliente->setText(Cliente.campo(u"fantasia").comoTexto());
            SigaClienteClick();
            return true;
        } else if (campo == CodigoCliente) {
            // The typed code is first brought to the form that Vida::CodigoPesquisa gives it, and
            // the message quotes that form, so it may differ from what is in the box.
            const QString codigo = Vida::CodigoPesquisa(CodigoCliente->text());
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando Código, Aguarde..."));
            const bool achou =
                abreClientes(Vida::SqlClientes(TabelaCliente, QStringLiteral("codigo=") + Aspas(codigo)));
            FormProceda->MostrarAvisoProcesso(QString());
            if (achou) DbgCliente->setFocus();
            else naoAchou(QStringLiteral(", Código [") + codigo + QStringLiteral("] não encontrado."), CodigoCliente);
            return true;
        } else if (campo == DocumentoFinanceiro && !DocumentoFinanceiro->text().isEmpty()) {
            // The customers are found through their bills: those of type 2 whose number begins
            // with the text. The columns carry the table's name because the join has two tables,
            // and distinct keeps a customer with several such bills from being listed several
            // times.
            QStringList campos;
            for (const QString& c : Vida::ColunasCliente().split(u',')) campos << QStringLiteral("cliente.") + c;
            if (abreClientes(QStringLiteral("select distinct ") + campos.join(u',') +
                             QStringLiteral(" from cliente inner join recpag on cliente.fantasia=recpag.cliente where "
                                            "recpag.tipo='2' and recpag.documento like ") +
                             Aspas(DocumentoFinanceiro->text() + u'%')))
                DbgCliente->setFocus();
            return true;
        } else {
            seguir = true;
        }
        // SigaClienteClick looks for the whole name. Text that only begins the name of the current
        // row is therefore completed first: with the row ANA MARIA, typing ANA and Enter takes ANA
        // MARIA. Text that does not fit the row is left as typed and treated as a name of its own.
        if (seguir) {
            const QString linha = Campo_(Cliente, "fantasia");
            // An empty name is the beginning of any: Enter on it takes the
            // grid's current row.
            if (NomePesquisaCliente->text().trimmed().isEmpty() || Vida::NomeComecaLinha(NomePesquisaCliente->text(), linha))
                NomePesquisaCliente->setText(linha);
            SigaClienteClick();
        }
        return true;
    }

    // Typing: a prefix search on every character.
    if (texto.isEmpty() || tecla == Qt::Key_Backspace || !texto.at(0).isPrint()) return false;
    // From here on only the text boxes matter; a printable key typed on the grid is passed on to
    // the grid.
    QLineEdit* edit = qobject_cast<QLineEdit*>(campo);
    if (!edit) return false;
    // The filter sees the key before the box does, so the new character is not in its text yet.
    // With AN in the box and A pressed, the search is for ANA. It is added at the end, wherever
    // the caret is.
    const QString t = edit->text() + texto;
    QString condicao;
    if (edit == NomePesquisaCliente) {
        // The box already holds the full name of the current row, so one more character starts no
        // new search.
        if (Maiusculo(Campo_(Cliente, "fantasia")) == Maiusculo(edit->text()) && !edit->text().isEmpty()) return false;
        condicao = Vida::ComecaCom(QStringLiteral("fantasia"), t) + QStringLiteral(" Order by fantasia limit 0,20");
    } else if (edit == RazaoSocialCliente) {
        condicao = Vida::ComecaCom(QStringLiteral("Nome"), t) + QStringLiteral(" Order by Nome limit 0,20");
    } else if (edit == IdentidadeCliente) {
        condicao = Vida::ComecaCom(QStringLiteral("identidade"), t) + QStringLiteral(" Order by identidade limit 0,10");
    } else if (edit == CpfCliente) {
        condicao = Vida::CondicaoDocumentoDesk(ModoTelefone, false, t, false) + QStringLiteral(" Order by ") + cpf +
                   QStringLiteral(" limit 0,10");
    } else if (edit == CnpjCliente) {
        condicao = Vida::CondicaoDocumentoDesk(ModoTelefone, true, t, false) + QStringLiteral(" Order by ") + cnpj +
                   QStringLiteral(" limit 0,10");
    } else {
        return false;
    }
    // The list follows the typing, and an empty result is no error here: no message is shown and
    // the focus stays in the box.
    AbreSql(Cliente, rede, Vida::SqlClientes(TabelaCliente, condicao), false);
    FormResize();
    // False lets the box receive the character that was just searched for; with true it would not
    // appear.
    return false;
}

// Acts on the current row of the grid, so it shows the account the first time and hands the
// customer over the second.
void TVidaCliente::ImSigaClick() { NomePesquisaClienteKeyPress(DbgCliente, Qt::Key_Return, QString()); }

void TVidaCliente::DbgClienteDblClick() {
    // The name is copied at once, while the row that was clicked is still the current one; the
    // rest waits for the event to end.
    NomePesquisaCliente->setText(Campo_(Cliente, "fantasia"));
    // A double click on a customer does what Enter on it does (the account,
    // then the gate), once the view's event is over: the gate may ask and tell.
    QPointer<TVidaCliente> eu(this);
    QTimer::singleShot(0, this, [eu] {
        // Between the click and this call the desk may have been deleted, hidden or closed, and
        // each of the three is tested.
        if (eu && eu->isVisible() && !eu->fechado_) ExecutaSemAborto([&eu] { eu->ImSigaClick(); });
    });
}

// ---- the gate ---------------------------------------------------------------------------------------

Vida::ClienteGate TVidaCliente::clienteAtual() const {
    // Copies the current row into plain values, so the gate can open windows and run other queries
    // without depending on where Cliente stands. Columns that are missing come out empty, and the
    // limit comes out as zero when there is no row.
    Vida::ClienteGate c;
    c.fantasia = Campo_(Cliente, "fantasia");
    c.tipocli = Campo_(Cliente, "tipocli");
    c.atividade = Campo_(Cliente, "atividade");
    c.codigo = Campo_(Cliente, "codigo");
    c.idCliente = Campo_(Cliente, "id_cliente");
    c.apelido = Campo_(Cliente, "apelido");
    c.foneComercial = Campo_(Cliente, "fonecomercial");
    c.formaPagamento = Campo_(Cliente, "formapagamento");
    c.vendedor = Campo_(Cliente, "vendedor");
    c.preco = Campo_(Cliente, "preco");
    c.vencimento = Campo_(Cliente, "vencimento");
    c.limite = Cliente.ativo() && !Cliente.vazio() ? Dinheiro::deDouble(Cliente.campo(u"limitecredito").comoReal())
                                                   : Dinheiro();
    c.diasBloqueio = TextoParaInteiro(Campo_(Cliente, "diasbloqueio"));
    // The photo is copied only when the open statement brought that column.
    if (Cliente.ativo() && !Cliente.vazio() && Cliente.temCampo(u"foto")) c.foto = Cliente.campo(u"foto").comoBytes();
    return c;
}

// Decides what happens to the name in the search box. A blank name or one outside the profile
// stops here; an unknown one may be registered; a known one has its account shown first and, if it
// is already shown, goes through the gate, which may hand it over and close the desk. Callers must
// expect the desk to be closed on return.
void TVidaCliente::SigaClienteClick() {
    if (perfilRecusado()) {
        NomePesquisaCliente->setFocus();
        return;
    }
    TFormProceda& f = *FormProceda;
    const QString nome = NomePesquisaCliente->text().trimmed();
    if (nome.isEmpty()) {
        f.ClienteLiberado = QStringLiteral("F");
        Mensagem(Ap() + QStringLiteral(", o [") + LbFantasia->text() + QStringLiteral("] não pode ficar em Branco."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, NomePesquisaCliente);
        return;
    }
    // The customer is read again by the exact name and with all the columns, because the gate, the
    // rates and the footer need fields beyond the short list used in searching. The grid is left
    // with that customer.
    AbreSql(Cliente, f.ZelvarRede, QStringLiteral("select * from ") + TabelaCliente +
                                       QStringLiteral(" where Fantasia=") + Aspas(nome));
    FormResize();
    if (!Cliente.ativo() || Cliente.vazio()) {
        // An unknown name: registered here when the user may and wants to.
        f.ClienteLiberado = QStringLiteral("F");
        // A user without the right to register is only told; the focus goes back to the name for
        // another try.
        if (!PodeCadastrar) {
            Mensagem(Ap() + QStringLiteral(", [") + LbFantasia->text() + QStringLiteral("] [") + nome +
                         QStringLiteral("] não Encontrado !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
            Vida::EsvaziaNomeDesconhecido();
            NomePesquisaCliente->setFocus();
            return;
        }
        const QString resposta = Mensagem(Ap() + QStringLiteral(", [") + LbFantasia->text() + QStringLiteral("] [") +
                                              nome + QStringLiteral("] não Encontrado. Deseja Cadastra-lo ?"),
                                          QStringLiteral("Responda-me"), QStringLiteral("?"));
        // Any answer but SIM counts as no. The desk stays open with the text still in the box.
        if (resposta != u"SIM") {
            Vida::EsvaziaNomeDesconhecido();
            return;
        }
        // The register depends on the table being searched: prospects have their own window.
        if (TabelaCliente == u"clipot") abreProspecto(nome);
        else abreCadastro(nome, QString());
        // The register may have been left without saving, so the name is looked up again. Only a
        // row that is really there is handed over.
        AbreSql(Cliente, f.ZelvarRede, QStringLiteral("select * from ") + TabelaCliente +
                                           QStringLiteral(" where Fantasia=") + Aspas(nome));
        if (!Cliente.ativo() || Cliente.vazio()) {
            NomePesquisaCliente->setFocus();
            return;
        }
        // The new customer goes back directly, without the credit steps of the gate.
        entregaNovo();
        return;
    }
    // The spelling in the table replaces what was typed, since the bills are searched by this
    // name.
    ClientePassado = Cliente.campo(u"fantasia").comoTexto();
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        // First Enter: the account is shown; the second one goes on.
        DbgDebitos->show();
        QPointer<TVidaCliente> eu(this);
        AnalisaCredito(Origem::RecPag);
        // The banner inside AnalisaCredito processes events, so the desk may have been deleted
        // meanwhile; the page is refreshed only if it still exists.
        if (eu) PageChange();
        return;
    }

    // All that the gate has to judge is gathered in one object, so its rules do not touch the
    // widgets. It holds the customer, the overdue bills, the figures last calculated and the
    // limits of the configuration.
    Vida::EntradaGate e;
    e.cliente = clienteAtual();
    e.prospecto = TabelaCliente == u"clipot";
    e.modulo = Modulo;
    e.rotuloFantasia = LbFantasia->text();
    e.nomeDigitado = NomePesquisaCliente->text();
    // An animal goes along only when its page is the one in front; otherwise the choice is of the
    // customer alone.
    if (Page->currentWidget() == PgAnimal) e.animal = Campo_(PetAnimal, "nome");
    e.pendencia = Vida::PendenciaCliente(e.cliente.fantasia, ConfigGlobal.DiasAtrasoBloqueio, e.cliente.diasBloqueio,
                                         Hoje());
    e.figuras = Figuras;
    // The limit comes from the row just read, in case it changed after the figures were
    // calculated.
    e.figuras.limite = e.cliente.limite;
    e.diasAtrasoBloqueio = ConfigGlobal.DiasAtrasoBloqueio;
    e.atividadeBloqueio = ConfigGlobal.AtividadeBloqueio;
    e.senhaCredito = OpcaoRede(QStringLiteral("vidasenhacredito"));
    e.campoSenhaLiberacao = f.CampoSenhaLiberacao;
    Vida::InterfaceGate ui = Vida::InterfacePadrao();
    ui.durantePedido = [this](bool abrindo) {
        // The desk, kept above the other windows, steps down while the
        // release window is open, staying where it is: moved out of sight it
        // would be a modal window nobody can reach.
        DefineNoTopo(this, !abrindo);
    };
    // The decision and its effects are apart: DecideGate gives the outcome, and AplicaResultado
    // then passes it on, for refusals as well as for approvals.
    const Vida::ResultadoGate r = Vida::DecideGate(e, ui);
    Vida::AplicaResultado(r);
    switch (r.fim) {
    case Vida::FimGate::Entregue:
        // resultado_ must be set before close, because closeEvent copies it to the caller. A
        // customer may be handed over without being released, which is why chosen and released are
        // separate answers.
        resultado_ = ResultadoVida{true, r.liberado(), e.cliente.fantasia, Figuras.aberto, Figuras.corrigido};
        close();
        return;
    case Vida::FimGate::AtividadeBloqueada:
        DbgCliente->setFocus();
        return;
    default:
        return;
    }
}

// An empty setting blocks nothing; otherwise an activity equal to the blocked one is refused. A
// refusal has effects of its own: the message, ClienteLiberado set to F and the focus on the list.
bool TVidaCliente::AtividadeLiberada() {
    const QString bloqueio = ConfigGlobal.AtividadeBloqueio;
    if (bloqueio.isEmpty() || bloqueio != Campo_(Cliente, "atividade")) return true;
    Mensagem(Ap() + QStringLiteral(", este cliente está com Atividade Bloqueada na Configuração, não será possível "
                                   "efetivar Transação !!!"),
             QStringLiteral("Atenção..."), QStringLiteral("ERRO"), 0, 255);
    FormProceda->ClienteLiberado = QStringLiteral("F");
    DbgCliente->setFocus();
    return false;
}

// Hands over a customer registered a moment ago. A new customer has no account to judge, so the
// blocked activity is the one rule applied, and prospects are spared even that.
void TVidaCliente::entregaNovo() {
    if (TabelaCliente != u"clipot" && !AtividadeLiberada()) return;
    Vida::EntradaGate e;
    e.cliente = clienteAtual();
    e.prospecto = TabelaCliente == u"clipot";
    e.figuras.limite = e.cliente.limite;
    // The outcome is written by hand as a released delivery, in the same form the gate produces,
    // so that AplicaResultado serves both ways.
    Vida::ResultadoGate r;
    r.fim = Vida::FimGate::Entregue;
    r.clienteLiberado = QStringLiteral("T");
    r.entrega = Vida::EntregaDe(e);
    // The name, the picture and the credit values of the delivery are replaced after EntregaDe, so
    // these lines have to follow it.
    r.entrega.VidaCliente = NomePesquisaCliente->text().trimmed();
    r.entrega.ImagemCliente.clear();
    r.entrega.LimiteCreditoEscolhido = LimiteCreditoEscolhido;
    r.entrega.SaldoCreditoRestante = SaldoCreditoRestante;
    Vida::AplicaResultado(r);
    // Chosen and released, with both debts at zero.
    resultado_ = ResultadoVida{true, true, r.entrega.VidaCliente, Dinheiro(), Dinheiro()};
    close();
}

// Opens the customer register on a name, or on the whole list with mode M and no name. The CPF
// typed on the desk goes along. The order of the arguments is the one EditarCliente expects.
void TVidaCliente::abreCadastro(const QString& nome, const QString& modo) {
    const QString classe = QStringLiteral("TCadastroCliente");
    // A register already open is closed first, so the new one starts on the name given here.
    if (QWidget* aberto = InstanciaFormulario(classe)) aberto->close();
    // The desk stays above other windows, so it is minimised to leave the register in view, and
    // comes back maximised afterwards.
    showMinimized();
    AbreEntrada(classe,
                PedidoEntrada{QStringLiteral("EditarCliente"), {nome, Empresa, CpfCliente->text(), modo}, true});
    showMaximized();
}

void TVidaCliente::abreProspecto(const QString& nome) {
    const QString classe = QStringLiteral("TClientePotencial");
    if (QWidget* aberto = InstanciaFormulario(classe)) aberto->close();
    // The prospect's register holds the keyboard without holding up this
    // call: the desk stays minimised until it has left the screen.
    EntregaJanela entrega(this, Qt::WindowMaximized);
    QWidget* f = CriaFormulario(classe);
    // These two buttons are disabled when the prospect register has them; a missing button is
    // simply passed over.
    for (const char* botao : {"BtStandBy", "BtAgendaVisita"})
        if (QWidget* b = f->findChild<QWidget*>(QString::fromLatin1(botao))) b->setEnabled(false);
    // Here the mode comes first and the name second, unlike the customer register, where the name
    // is first and the mode last.
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("EditarCliente"), {QStringLiteral("Modal"), nome}, true});
}

// Puts the fine and the interest of the customer in their boxes. A positive rate is used as it is,
// zero takes the rate of the configuration, and a negative one means no charge: a fine of 2 shows
// 2,00 and one of -1 shows 0,00.
void TVidaCliente::defineTaxas(bool manterDigitadas) {
    // Rates that were typed and authorised must survive the new calculation, so nothing is
    // changed.
    if (manterDigitadas) return;
    const double multa = Cliente.ativo() && !Cliente.vazio() ? Cliente.campo(u"multa").comoReal() : 0.0;
    const double juros = Cliente.ativo() && !Cliente.vazio() ? Cliente.campo(u"juros").comoReal() : 0.0;
    // With a zero fine, the configured one goes in only if the box is at zero too; a value already
    // there is kept. The interest below has no such condition.
    if (multa > 0) EdMulta->setText(TaxaTexto(multa));
    else if (multa == 0.0 && TextoParaFloat(EdMulta->text()) == 0.0)
        EdMulta->setText(FormataValorMascara(ConfigGlobal.MultaAtraso, QString()));
    else if (multa < 0) EdMulta->setText(QStringLiteral("0,00"));
    if (juros > 0) EdJuros->setText(TaxaTexto(juros));
    else if (juros == 0.0) EdJuros->setText(FormataValorMascara(ConfigGlobal.JurosMora, QString()));
    else EdJuros->setText(QStringLiteral("0,00"));
    // These texts are what the exit of each box compares with, so a rate set by the program is not
    // taken for a change made by the person.
    multaEntrada_ = EdMulta->text();
    jurosEntrada_ = EdJuros->text();
}

// Loads the open bills of ClientePassado and calculates the balance. The origin chooses how much
// is done: Nenhuma leaves the list of bills as it is and renews only the figures, and EdMulta
// keeps the rates in the boxes. The banner processes events, so the caller has to check afterwards
// that the desk still exists.
void TVidaCliente::AnalisaCredito(Origem origem) {
    const QString documento = DocumentoFinanceiro->text();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The old figures go first, so those of the former customer are not on screen while the new
    // ones are calculated.
    for (QLabel* l : {SaldoDisponivel, Saldo, SaldoCorrigidoLb}) l->setText(QStringLiteral("0,00 "));
    defineTaxas(origem == Origem::EdMulta);
    const bool escolhido = !ClientePassado.trimmed().isEmpty();
    if (origem != Origem::Nenhuma) {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando Pagamentos em Aberto..."));
        // Prospects have no bills, but the grid still needs its columns, so a statement made to
        // bring nothing is opened for them. For customers, the text in the document box goes along
        // with the name.
        if (TabelaCliente == u"clipot") AbreSql(RecPag, FormProceda->ZelvarRede, Vida::SqlRecebiveisVazio());
        else AbreSql(RecPag, FormProceda->ZelvarRede, Vida::SqlRecebiveis(ClientePassado, documento));
        if (escolhido) CorTituloGrade(DbgDebitos, CorModulo(), CorModuloFonte(), 0);
        const int largura = std::max(DbgDebitos->viewport()->width(), 600);
        // Shares of the width in the order of the six columns. At the minimum of 600 pixels a
        // share of 12 gives 72, unless the title needs more.
        const int pesos[] = {20, 12, 20, 15, 15, 15};
        for (int i = 0; i < 6; ++i)
            DbgDebitos->setColumnWidth(i, std::max(largura * pesos[i] / 100, DbgDebitos->cabecalho()->larguraMinima(i)));
    } else {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando Saldo..."));
    }
    // Without a name there is nobody to calculate for, and the balance panel stays as it was.
    if (escolhido) {
        const Dinheiro limite = Cliente.ativo() && !Cliente.vazio()
                                    ? Dinheiro::deDouble(Cliente.campo(u"limitecredito").comoReal())
                                    : Dinheiro();
        Figuras = Vida::CalculaFiguras(ClientePassado, limite);
        // The tab itself says whether anything is owed, so this can be seen from the other pages.
        Page->setTabText(0, Figuras.aberto != Dinheiro()
                                ? QStringLiteral("&1 - Pagamentos em Aberto ( Barra de Espaço Seleciona )")
                                : QStringLiteral("&1 - Nenhuma Pendência ( Barra de Espaço Seleciona )"));
        PnSaldo->show();
        pintaFiguras();
    }
    FormProceda->MostrarAvisoProcesso(QString());
    // Override cursors pile up in Qt, so each one set must be restored once; a way out added
    // before this line would leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();
}

// Shows Figuras without calculating anything. Both balances turn red with white text when the
// limit is exceeded and green with black text otherwise, and the refusal button is available only
// in the first case.
void TVidaCliente::pintaFiguras() {
    LbLimite->setText(Vida::TextoPainel(Figuras.limite));
    SaldoCorrigidoLb->setText(Vida::TextoPainel(Figuras.corrigido));
    SaldoDisponivel->setText(Vida::TextoPainel(Figuras.disponivel()));
    // A negative open amount is shown as zero, while the available credit is shown as calculated.
    Saldo->setText(Figuras.aberto > Dinheiro() ? Vida::TextoPainel(Figuras.aberto) : QStringLiteral("0,00 "));
    const bool vermelho = Figuras.excedido();
    ImRecusado->setEnabled(vermelho);
    const QString estilo = vermelho ? QStringLiteral("background:#FF0000;color:#FFFFFF")
                                    : QStringLiteral("background:#00FF00;color:#000000");
    Saldo->setStyleSheet(estilo);
    SaldoDisponivel->setStyleSheet(estilo);
}

// Ends the desk with the customer refused: the argument true is what sets this apart from leaving
// by Saída. resultado_ is not filled in here.
void TVidaCliente::RejeitadoClick() {
    Vida::EsvaziaSaida(true);
    close();
}

// Esc and the button both end here, and the caller is told that no customer was chosen. The shared
// output is emptied before closing.
void TVidaCliente::SaidaClienteClick() {
    Vida::EsvaziaSaida(false);
    close();
}

// Opens the register from the desk: prospects in their own window, a name that exists on its
// record, an unknown one on a new record if the person agrees, and the whole list in the remaining
// cases. It does not hand the customer over.
void TVidaCliente::AcessoCompletoClick() {
    if (TabelaCliente == u"clipot") {
        abreProspecto(NomePesquisaCliente->text());
        return;
    }
    const QString nome = NomePesquisaCliente->text();
    if (nome.trimmed().isEmpty()) {
        abreCadastro(QString(), QStringLiteral("M"));
        return;
    }
    const Existencia existe =
        ExisteLinha(QStringLiteral("select recno from ") + TabelaCliente + QStringLiteral(" where Fantasia=") + Aspas(nome));
    // Any answer other than Sim is handled like an unknown name, so the person is asked before a
    // new record is started.
    if (existe == Existencia::Sim) {
        abreCadastro(nome, QString());
    } else if (PodeCadastrar &&
               Mensagem(Ap() + QStringLiteral(", [") + LbFantasia->text() + QStringLiteral("] [") + nome +
                            QStringLiteral("] não encontrado. Deseja cadastra-lo ?"),
                        QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
        abreCadastro(nome, QString());
    } else {
        abreCadastro(QString(), QStringLiteral("M"));
    }
    // The record may have been changed or created in the register, so the list is read again for
    // that name. There is no wildcard in the text, so similar names are left out.
    focaPesquisa();
    abreClientes(Vida::SqlClientes(TabelaCliente, QStringLiteral(" fantasia like ") + Aspas(nome) +
                                                      QStringLiteral(" Order by Fantasia limit 0,30")));
}

// ---- open receivables ----------------------------------------------------------------------------

QString TVidaCliente::SomaMarca() const { return Vida::TextoSoma(Marcas.soma()); }

void TVidaCliente::DbgDebitosDblClick() {
    // Refreshing the list can bring this call in again before it ends; the flag turns the second
    // one away, which would undo the mark just made.
    if (marcando_) return;
    marcando_ = true;
    if (RecPag.ativo() && !RecPag.vazio()) {
        // The number of the record is kept before the refresh, because the refresh may move the
        // query to another row; localiza then goes back to it.
        const QString recno = RecPag.campo(u"recno").comoTexto();
        // The answer says whether it is marked now, which the grid shows; a
        // statement refused was shown by its executor.
        static_cast<void>(Marcas.alterna(recno));
        RecPag.atualiza();
        CorTituloGrade(DbgDebitos, CorModulo(), CorModuloFonte(), 0);
        RecPag.localiza(QStringLiteral("recno"), recno);
        DbgDebitos->viewport()->update();
    }
    EdSelecionado->setText(SomaMarca());
    marcando_ = false;
}

// One button does both things: with no mark it marks all the bills listed, and with at least one
// it clears them all. With 3 of 10 marked, the first click leaves none and the second marks the
// 10.
void TVidaCliente::SelecionarClick() {
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o [") + LbFantasia->text() +
                     QStringLiteral("] pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    // Disabled until the end, so a second click cannot arrive in the middle of the marking.
    ImSelecionar->setEnabled(false);
    if (Marcas.vazia()) {
        // The numbers are gathered by row, without moving the query, and handed over in one call.
        QStringList recnos;
        const int i = RecPag.indiceCampo(u"recno");
        if (RecPag.ativo() && i >= 0)
            for (int l = 0; l < RecPag.totalRegistros(); ++l) recnos << RecPag.textoNaLinha(l, i);
        // An entry left unmarked was shown, and the list shows it unmarked.
        static_cast<void>(Marcas.marcaTodas(recnos));
    } else {
        Marcas.limpa();
    }
    EdSelecionado->setText(SomaMarca());
    DbgDebitos->viewport()->update();
    ImSelecionar->setEnabled(true);
    DbgDebitos->setFocus();
}

// Runs when the focus leaves the fine. A change needs a supervisor's release; once given, the
// figures are calculated with the new rate, and if it is denied the former one returns. The
// comparison is between numbers, so typing 2,0 over 2,00 asks for nothing.
void TVidaCliente::EdMultaExit() {
    const double antes = TextoParaFloat(multaEntrada_), agora = TextoParaFloat(EdMulta->text());
    if (antes == agora) return;
    const QString fantasia = Campo_(Cliente, "fantasia");
    if (LiberacaoSupervisor(QStringLiteral("Liberação de Multa"), QStringLiteral("LiberaJuros"),
                            Vida::MotivoTaxa(true, antes, agora, fantasia), QString(), 0.0, CorModulo(), false)) {
        AnalisaCredito(Origem::EdMulta);
        // AnalisaCredito leaves the reference value alone when the rates are kept, so it is
        // renewed here. Otherwise the next exit would ask for the same release again.
        multaEntrada_ = EdMulta->text();
        EdMulta->setFocus();
        return;
    }
    EdMulta->setText(TaxaTexto(antes));
    DbgDebitos->setFocus();
}

// Follows the same steps as the fine and asks for the same right, LiberaJuros, but a denial is
// also told in a message.
void TVidaCliente::EdJurosExit() {
    const double antes = TextoParaFloat(jurosEntrada_), agora = TextoParaFloat(EdJuros->text());
    if (antes == agora) return;
    const QString fantasia = Campo_(Cliente, "fantasia");
    if (LiberacaoSupervisor(QStringLiteral("Liberação de Juros"), QStringLiteral("LiberaJuros"),
                            Vida::MotivoTaxa(false, antes, agora, fantasia), QString(), 0.0, CorModulo(), false)) {
        // The origin EdMulta is passed here too: it is the one that keeps both typed rates. Any
        // other would put back the rates of the customer or of the configuration.
        AnalisaCredito(Origem::EdMulta);
        jurosEntrada_ = EdJuros->text();
        EdJuros->setFocus();
        return;
    }
    Mensagem(Ap() + QStringLiteral(", Juros não foi alterado !!!"), QStringLiteral("Atenção..."), QStringLiteral("ERRO"),
             0, 255);
    EdJuros->setText(TaxaTexto(antes));
    DbgDebitos->setFocus();
}

// Adds the fine and interest to the expected value of the listed bills, in the database itself and
// not only on screen. It acts when the box is ticked; clearing the tick does not undo a
// projection. Both the agreement and the refusal go to the log.
void TVidaCliente::CkProjetarClick() {
    if (!CkProjetar->isChecked()) return;
    const QString fantasia = Campo_(Cliente, "fantasia");
    const double multa = TextoParaFloat(EdMulta->text()), juros = TextoParaFloat(EdJuros->text());
    // With a zero rate in EdMulta nothing is projected: the tick is removed, and the message leads
    // back to that box.
    if (multa == 0.0) {
        CkProjetar->setChecked(false);
        Mensagem(Ap() + QStringLiteral(", Para projetar multa é necessário colocar o Juros !!! Operação Abortada !!! "),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255, 0, 0, EdMulta);
        return;
    }
    if (Mensagem(Ap() + QStringLiteral(", deseja que projete a multa direto no Financeiro ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
        RegistraLog(QStringLiteral("Projeção de Multa"),
                    QStringLiteral("Não projetou Multa no Financeiro para o Cliente = ") + fantasia);
        return;
    }
    RegistraLog(QStringLiteral("Projeção de Multa"), QStringLiteral("Projetado Multa no Financeiro para o Cliente = ") +
                                                         fantasia);
    if (!RecPag.ativo() || RecPag.vazio()) return;
    // The rates are turned into decimals before the loop, so each bill is calculated with the same
    // figures and without the inexactness of doubles.
    const Decimal10 f = Decimal10::deDouble(multa), j = Decimal10::deDouble(juros);
    // The number of decimals comes from the configuration as text and is held between 0 and 4,
    // whatever is written there.
    const int casas = std::clamp(int(TextoParaInteiro(FormProceda->Decimais)), 0, 4);
    const QDate hoje = Hoje();
    Conexao& rede = FormProceda->ZelvarRede;
    bool falhou = false;
    QString falha;
    {
        // Every listed item or none: a half-projected account would be charged twice on the next run.
        // A failed statement is told after the rollback, not with the unit's locks held.
        // The person reads the reason; the server's text is the log's.
        VigiaFalhasSql vigia;
        Transacao t(rede);
        // If the transaction did not start, the loop and the commit below are skipped, as both
        // test falhou.
        if (!t.iniciada()) {
            falhou = true;
            falha = MotivoFalhaRegistrada(QStringLiteral("Projeção de Multa"), rede.erro());
        }
        // The columns are found once, outside the loop, and the rows are read by number, so the
        // query does not move while the table is being updated.
        const int iRecno = RecPag.indiceCampo(u"recno"), iValor = RecPag.indiceCampo(u"valorprevisto"),
                  iVenc = RecPag.indiceCampo(u"datavencimento");
        for (int l = 0; !falhou && l < RecPag.totalRegistros(); ++l) {
            const QString recno = RecPag.textoNaLinha(l, iRecno);
            const Dinheiro valor = Dinheiro::deDouble(RecPag.valorNaLinha(l, iValor).toDouble());
            const QDate venc = RecPag.valorNaLinha(l, iVenc).toDate();
            // Days overdue: a bill due on the 10th has 5 on the 15th. One that is due today or
            // later, or has no valid date, counts 0.
            const qint64 dias = venc.isValid() && venc < hoje ? venc.daysTo(hoje) : 0;
            const Dinheiro novo = Vida::ValorProjetado(valor, f, j, dias, casas);
            // The mark goes with the entry, so that neither this desk reopened
            // nor another workstation charges an item twice; the server
            // skips an item already marked, whatever this list still shows.
            if (!ExecutaSql(QStringLiteral("update recpag set valorprevisto=") + novo.textoSql() +
                                QStringLiteral(",operador=") + Aspas(OperadorBaixa) +
                                QStringLiteral(",datahoraatualizado=now(),MultaProjetada=now() where recno=") +
                                Aspas(recno) + QStringLiteral(" and MultaProjetada is null"),
                            &rede)) {
                falhou = true;
                falha = MotivoFalhaBanco(rede.erro());
                // The first failure undoes the bills already updated and ends the loop, so the
                // message that nothing was changed holds true.
                t.desfaz();
                break;
            }
        }
        // The commit can fail as well, and it is reported like a failed update.
        if (!falhou && !t.confirma()) {
            falhou = true;
            falha = MotivoFalhaRegistrada(QStringLiteral("Projeção de Multa"), rede.erro());
        }
    }
    if (falhou) {
        Mensagem(Ap() + QStringLiteral(", a multa não foi projetada e nada foi alterado: ") + falha + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    // The grid still holds the old values, so it is read again, and the query goes to the first
    // bill.
    RecPag.atualiza();
    RecPag.primeiro();
}

// ---- pages ---------------------------------------------------------------------------------------------

void TVidaCliente::PageChange() {
    // Loads what the current page shows, at the moment it is opened, for the customer on the
    // current row. Pages not yet visited cost no query, and returning to one reads it again.
    // Besides the tab change, this is called after the account is shown.
    const QString fantasia = Campo_(Cliente, "fantasia");
    Conexao& rede = FormProceda->ZelvarRede;
    switch (Page->currentIndex()) {
    case 0:
        // With the account hidden there is nothing to bring up to date on the first page.
        if (!DbgDebitos->isVisibleTo(PgDebitos)) break;
        // When the trade name and the full name are the same, the customer is taken for a person:
        // the contacts become dependants, and their position becomes the kinship. The data are the
        // same; only the titles change.
        if (!fantasia.isEmpty() && fantasia == Campo_(Cliente, "nome")) {
            Page->setTabText(2, QStringLiteral("&3 - Dependentes"));
            DbgContato->setTitulo(QStringLiteral("cargo"), QStringLiteral("Parentesco"));
        } else {
            Page->setTabText(2, QStringLiteral("&3 - Contatos"));
            DbgContato->setTitulo(QStringLiteral("cargo"), QStringLiteral("Cargo"));
        }
        // The name box follows the account shown. Enter pressed there then takes this customer
        // instead of starting another search.
        if (!fantasia.isEmpty()) NomePesquisaCliente->setText(fantasia);
        break;
    case 1:
        // Bills of type 4 with a paid value above zero, the latest payment first, and no more than
        // fifty.
        AbreSql(Pago, rede,
                QStringLiteral("select documento,datadocumento,formapagamento,datavencimento,valorprevisto,datapagamento,"
                               "valorreal from recpag where cliente=") +
                    Aspas(fantasia) + QStringLiteral(" and Tipo='4' and valorreal>0 order by datapagamento desc limit 0,50"));
        CorTituloGrade(DbgPago, CorModulo(), CorModuloFonte(), 5);
        break;
    case 2:
        AbreSql(Contat, rede, QStringLiteral("select * from contat where fantasia=") + Aspas(fantasia) +
                                  QStringLiteral(" order by contato"));
        CorTituloGrade(DbgContato, CorModulo(), CorModuloFonte(), 0);
        break;
    default:
        // The further pages are recognised by their widget and not by their number, so tabs can be
        // added or hidden among them without touching this code.
        if (Page->currentWidget() == PgAnimal) carregaAnimais();
        else if (Page->currentWidget() == PgCreditos) carregaCreditos();
        else if (Page->currentWidget() == PgFidelidade) PgFidelidadeTotalChange();
        break;
    }
}

// The pets are tied to the customer by id_cliente, while the bills and contacts go by the name.
// The current row must therefore bring that column; without it the search is for an empty id.
void TVidaCliente::carregaAnimais() {
    AbreSql(PetAnimal, FormProceda->ZelvarRede, QStringLiteral("select * from petanimal where id_cliente=") +
                                                    Aspas(Campo_(Cliente, "id_cliente")) + QStringLiteral(" order by nome"));
    CorTituloGrade(DbgPetAnimal, 0x00000080, 0x00FFFFFF, 0);
}

// Builds the page with the commercial address and signature and the page of animals. The address
// boxes are bound to Cliente and can be edited; what is typed is saved by AssKeyPress on Enter in
// the last one, EdCep.
void TVidaCliente::montaPaginasCliente() {
    PgAssinatura = new QWidget;
    PgAssinatura->setObjectName(QStringLiteral("PgAssinatura"));
    auto* ga = new QGridLayout(PgAssinatura);
    // The boxes are created in the order they are filled in, which is also their initial focus
    // order, and AssKeyPress moves along it.
    const auto endereco = [&](EditDados*& e, const char* nome, const char* campo, const QString& titulo, int linha) {
        ga->addWidget(new QLabel(titulo, PgAssinatura), linha, 0);
        e = new EditDados(PgAssinatura);
        e->setObjectName(QString::fromLatin1(nome));
        e->liga(&Cliente, QString::fromLatin1(campo));
        e->installEventFilter(this);
        ga->addWidget(e, linha, 1);
    };
    endereco(DbEnderecoComercial, "DbEnderecoComercial", "enderecocomercial", QStringLiteral("Endereço Comercial"), 0);
    endereco(DBEdit33, "DBEdit33", "complementocomercial", QStringLiteral("Complemento"), 1);
    endereco(DBEdit30, "DBEdit30", "bairrocomercial", QStringLiteral("Bairro"), 2);
    endereco(DBEdit31, "DBEdit31", "cidadecomercial", QStringLiteral("Cidade"), 3);
    endereco(EdCep, "EdCep", "cepcomercial", QStringLiteral("CEP"), 4);
    ImAss = NovaImagem("ImAss", 320, 120, PgAssinatura, Cliente, QStringLiteral("assinatura"));
    ga->addWidget(ImAss, 0, 2, 5, 1, Qt::AlignTop);
    ga->setRowStretch(5, 1);
    ga->setColumnStretch(1, 1);
    Page->addTab(PgAssinatura, QStringLiteral("&4 Assinatura"));

    PgAnimal = new QWidget;
    PgAnimal->setObjectName(QStringLiteral("PgAnimal"));
    DbgPetAnimal = new GradeDados(PgAnimal);
    DbgPetAnimal->setObjectName(QStringLiteral("DbgPetAnimal"));
    DbgPetAnimal->setSomenteLeitura(true);
    DbgPetAnimal->setConsulta(&PetAnimal);
    DbgPetAnimal->setColunas({QStringLiteral("nome"), QStringLiteral("nascimento"), QStringLiteral("sexo"),
                              QStringLiteral("raca"), QStringLiteral("falecimento"), QStringLiteral("pelagem"),
                              QStringLiteral("especie")});
    DbgPetAnimal->installEventFilter(this);
    auto* la = new QHBoxLayout(PgAnimal);
    la->addWidget(DbgPetAnimal, 1);
    ImAnimal = NovaImagem("ImAnimal", 160, 160, PgAnimal, PetAnimal, QStringLiteral("foto"));
    la->addWidget(ImAnimal, 0, Qt::AlignTop);
    // The page is created in all modules and merely hidden in the others, so the code that
    // compares the current page with PgAnimal needs no test for null.
    const int aba = Page->addTab(PgAnimal, QStringLiteral("&7 Animal"));
    // The pets belong to the veterinary module only.
    Page->setTabVisible(aba, NomeModulo == u"VARODEVERO");
}

// Builds the read-only footer: the customer's notes on the left, ten boxes in the middle and the
// notes of the current bill on the right. The boxes are bound to the queries, so they follow the
// rows by themselves.
void TVidaCliente::montaRodape(QBoxLayout* raiz) {
    PnRodape = new QFrame(this);
    PnRodape->setObjectName(QStringLiteral("PnRodape"));
    auto* g = new QGridLayout(PnRodape);
    g->setContentsMargins(0, 0, 0, 0);
    Historico = new MemoDados(PnRodape);
    Historico->setObjectName(QStringLiteral("Historico"));
    Historico->liga(&Cliente, QStringLiteral("historico"));
    Historico->setReadOnly(true);
    Historico->setMaximumHeight(60);
    g->addWidget(Historico, 0, 0, 3, 1);
    struct Item {
        const char* campo;
        QString titulo;
    };
    // The two extra fields take their captions from the configuration, with a plain name while
    // none is given.
    const QString extra1 = ConfigGlobal.ClienteExtra1.isEmpty() ? QStringLiteral("Extra1") : ConfigGlobal.ClienteExtra1;
    const QString extra2 = ConfigGlobal.ClienteExtra2.isEmpty() ? QStringLiteral("Extra2") : ConfigGlobal.ClienteExtra2;
    const Item itens[] = {{"formapagamento", QStringLiteral(" Forma Pagamento:")},
                          {"vencimento", QStringLiteral(" Vencimento:")},
                          {"extra1", u' ' + extra1 + u':'},
                          {"extra2", u' ' + extra2 + u':'},
                          {"endereco", QStringLiteral(" Endereço:")},
                          {"bairro", QStringLiteral(" Bairro:")},
                          {"referencia", QStringLiteral(" Referência:")},
                          {"diasjuros", QStringLiteral(" Carência Juros:")},
                          {"tipocli", QStringLiteral(" Tipo do Cliente:")},
                          {"atividade", QStringLiteral(" Atividade:")}};
    int i = 0;
    for (const Item& it : itens) {
        auto* e = new EditDados(PnRodape);
        e->setObjectName(QString::fromLatin1(it.campo));
        e->liga(&Cliente, QString::fromLatin1(it.campo));
        e->setReadOnly(true);
        // These boxes only show values, so they are kept out of the focus and Tab does not stop at
        // them.
        e->setFocusPolicy(Qt::NoFocus);
        auto* rotulo = new QLabel(it.titulo, PnRodape);
        // The activity is the one box whose caption and column may change later, so its label and
        // box are kept in members for aplicaRotulos, under names of their own.
        if (qstrcmp(it.campo, "atividade") == 0) {
            rotulo->setObjectName(QStringLiteral("LbAtividade"));
            e->setObjectName(QStringLiteral("DbAtividade"));
            LbAtividade = rotulo;
            DbAtividade = e;
        }
        // Five boxes to a band, with the label above the box. The eighth has i = 7, so its label
        // is in row 2, its box in row 3, and both are in column 3.
        g->addWidget(rotulo, (i / 5) * 2 + 0, 1 + i % 5);
        g->addWidget(e, (i / 5) * 2 + 1, 1 + i % 5);
        ++i;
    }
    DBMemo1 = new MemoDados(PnRodape);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Bound to RecPag and not to Cliente: it changes as the person moves through the bills.
    DBMemo1->liga(&RecPag, QStringLiteral("historico"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(60);
    g->addWidget(DBMemo1, 0, 6, 3, 1);
    raiz->addWidget(PnRodape);
}

// Keys of the address boxes: Esc leaves the desk, Enter confirms the box and goes to the next, and
// on EdCep Enter saves the address. Other keys are left to the box.
bool TVidaCliente::AssKeyPress(QWidget* campo, int tecla) {
    if (tecla == Qt::Key_Escape) {
        SaidaClienteClick();
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    // The edit commits what was typed first.
    repassando_ = true;
    // The Enter is sent to the box again so that it takes in its own text. As this event passes
    // through the same filter, repassando_ has to be set around it; without the flag the filter
    // would call this method again without end.
    QKeyEvent copia(QEvent::KeyPress, tecla, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(campo, &copia);
    repassando_ = false;
    if (campo != EdCep) {
        campo->nextInFocusChain()->setFocus();
        return true;
    }
    // The commercial address is the only part of the customer written here.
    if (Cliente.estado() != EstadoConsulta::Navegacao && !Cliente.grava()) return true;
    // Reached when the save went well or there was nothing to save. After a failed save the person
    // stays on the address page with the text typed.
    Page->setCurrentIndex(0);
    Mensagem(Ap() + QStringLiteral(", Gravado informação em Cliente !!!"), QStringLiteral("Atenção..."),
             QStringLiteral("ERRO"), 0, 0, 0, 0, DbgCliente);
    return true;
}

// ---- keys and focus -----------------------------------------------------------------------------------

bool TVidaCliente::teclaAlt(int tecla) {
    // Alt commands of the desk. The letters that stand for buttons work on the first page only and
    // only while the button is enabled, so a key cannot do what the mouse could not. Every Alt
    // combination counts as used, even one with no command, so it does not reach the box as text.
    const bool pagina1 = Page->currentIndex() == 0;
    switch (tecla) {
    case Qt::Key_J:
        // While the balance panel is hidden the rates cannot be reached, and the key does nothing.
        if (EdJuros->isVisible()) EdJuros->setFocus();
        return true;
    case Qt::Key_M:
        if (EdMulta->isVisible()) EdMulta->setFocus();
        return true;
    case Qt::Key_1:
        Page->setCurrentIndex(0);
        DbgDebitos->setFocus();
        return true;
    case Qt::Key_2:
        if (!pagina1) {
            Page->setCurrentIndex(1);
            DbgPago->setFocus();
        }
        return true;
    case Qt::Key_3:
        if (!pagina1) {
            Page->setCurrentIndex(2);
            DbgContato->setFocus();
        }
        return true;
    case Qt::Key_S:
        if (pagina1 && ImSelecionar->isEnabled()) ExecutaSemAborto([this] { SelecionarClick(); });
        return true;
    case Qt::Key_U:
        if (pagina1 && ImRecusado->isEnabled()) RejeitadoClick();
        return true;
    case Qt::Key_A:
        if (pagina1 && ImAcessoCompleto->isEnabled()) ExecutaSemAborto([this] { AcessoCompletoClick(); });
        return true;
    case Qt::Key_X:
        if (pagina1 && ImBaixa->isEnabled()) ExecutaSemAborto([this] { BaixaClick(); });
        return true;
    case Qt::Key_E:
        if (pagina1 && ImCarne->isEnabled()) ExecutaSemAborto([this] { BtCarneClick(); });
        return true;
    case Qt::Key_T:
        if (pagina1 && ImExtrato->isEnabled()) ExecutaSemAborto([this] { BtExtratoClick(); });
        return true;
    case Qt::Key_B:
        if (pagina1 && ImBoleto->isEnabled()) ExecutaSemAborto([this] { BtBoletoClick(); });
        return true;
    case Qt::Key_R:
        if (pagina1 && ImRelatorio->isEnabled()) ExecutaSemAborto([this] { RelatoClick(); });
        return true;
    default:
        return true;
    }
}

// Receives the events of the controls that installed it and decides where each goes. The order of
// the tests matters: the payment lines and the settlement panel come first and return early, then
// colours and focus, then the on-screen keyboard, then the keys. True stops the event; false lets
// the control have it.
bool TVidaCliente::eventFilter(QObject* alvo, QEvent* evento) {
    QWidget* w = qobject_cast<QWidget*>(alvo);
    const bool pesquisa = w == NomePesquisaCliente || w == RazaoSocialCliente || w == DocumentoFinanceiro ||
                          w == CodigoCliente || w == IdentidadeCliente || w == CpfCliente || w == CnpjCliente;
    const bool endereco = w == DbEnderecoComercial || w == DBEdit33 || w == EdCep || w == DBEdit31 || w == DBEdit30;
    // The controls that change colour with the focus; the buttons, check box and labels stay as
    // they are.
    const bool colorido = pesquisa || endereco || w == DbgCliente || w == DbgDebitos || w == DbgPago ||
                          w == DbgContato || w == DbgPetAnimal || w == EdMulta || w == EdJuros;
    if (evento->type() == QEvent::MouseMove || evento->type() == QEvent::KeyPress) ReiniciaFilme();
    // The test of w itself is needed: for an object that is not a widget w is null, and it would
    // equal a DbgPagarTmp that is still null.
    if (w && w == DbgPagarTmp && evento->type() == QEvent::KeyPress) {
        // Every key of the payment lines: a paid value above the expected one is cut back first.
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        return TeclaTomada([&] { return PagarTmpKeyPress(tecla); });
    }
    if (w && w->parentWidget() && (w->parentWidget() == PnBaixa || w->parentWidget() == static_cast<QWidget*>(GrDiferenca))) {
        // The settlement panel's boxes: its own keys and exit rules; its date
        // labels open the calendar, the form box its pick list.
        if (evento->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(w)) {
            // The label clicked tells which date to fill; the other labels of the panel give null
            // and open nothing.
            QLineEdit* data = w == LbBaixaVencimento ? EdDataVencimento
                              : w == LbBaixaPagamento ? EdDataPagamento
                              : w->objectName() == u"LbData" ? EdDataPagamentoDiferenca
                                                              : nullptr;
            // A read-only date keeps its value, so the calendar is not offered. It opens at the
            // top right corner of the label, in screen coordinates.
            if (data && !data->isReadOnly()) {
                const QPoint p = w->mapToGlobal(QPoint(w->width(), 0));
                ExecutaSemAborto([&] { AbreCalendario(data, nullptr, p.y(), p.x()); });
            }
            return false;
        }
        // The list opens by itself on reaching the payment form, but only with the panel on
        // screen, so focus given while it is hidden opens nothing.
        if (evento->type() == QEvent::FocusIn && w == EdForma && PnBaixa->isVisible()) {
            const QPoint p = EdForma->mapToGlobal(QPoint(0, EdForma->height()));
            PesquisaCombo(QStringLiteral("formapag"), QStringLiteral("rede"), QStringLiteral("descricao"), QString(),
                          EdForma->width(), p.x(), p.y(), 200, EdForma, false, Campo(), EdQtde);
        }
        if (evento->type() == QEvent::FocusOut) ExecutaSemAborto([&] { saidaBaixaExit(w); });
        if (evento->type() == QEvent::KeyPress) {
            return TeclaTomada([&] { return BaixaKeyPress(w, static_cast<QKeyEvent*>(evento)->key()); });
        }
        // Events of the settlement panel end here, so the general rules below, such as the Alt
        // keys, do not apply to its boxes.
        return false;
    }
    // The right button on Saída asks for help, and the event stops there.
    if (w == SaidaCliente && evento->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
        Socorro();
        return true;
    }
    if (colorido && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
        CorEntradaSaida(evento->type() == QEvent::FocusIn ? QStringLiteral("1") : QStringLiteral("0"), w, 0x0080FFFF,
                        0x00C0C0C0, 0x0080FFFF, 0x00FFFFFF);
    if (evento->type() == QEvent::FocusIn) {
        // The focus given back with the window (after the busy banner or a
        // message) is no entry: the account just shown stays, and the next
        // Enter there takes the customer instead of showing it once more.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        const bool entrada = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
        // Going back to a search box starts a new choice, so the account is put away and the next
        // Enter will show one again. The document box is spared, because its text only narrows the
        // bills of the account in view.
        if (entrada && pesquisa && w != DocumentoFinanceiro)
            escondeDebitos(QStringLiteral("&1 - ( Enter sobre o Nome do Cliente para Ver Débitos )"));
        // On entering the customer list the marks are dropped, since another customer may be
        // chosen there. During the opening by name the focus is given by the program, and the flag
        // prevents this.
        if (entrada && w == DbgCliente && !enterVidaMostrar_) {
            Marcas.limpa();
            EdSelecionado->setText(SomaMarca());
        }
        // Keeps the rate as it was on entry, which the exit compares with and goes back to if the
        // change is denied.
        if (w == EdMulta) multaEntrada_ = EdMulta->text();
        if (w == EdJuros) jurosEntrada_ = EdJuros->text();
        return false;
    }
    if (evento->type() == QEvent::FocusOut) {
        // Leaving by any means, Tab, mouse or Enter, passes here, so a changed rate cannot escape
        // the release.
        if (w == EdMulta) ExecutaSemAborto([this] { EdMultaExit(); });
        if (w == EdJuros) ExecutaSemAborto([this] { EdJurosExit(); });
        return false;
    }
    if (evento->type() == QEvent::MouseButtonPress && pesquisa && w != CpfCliente && w != CnpjCliente) {
        // Touch-screen workstations type the search on the on-screen keyboard.
        if (AbreTeclado(w, w->y(), w->x() - 50, QString(), QStringLiteral("N"), QStringLiteral("A")))
            ExecutaSemAborto([&] { NomePesquisaClienteKeyPress(w, Qt::Key_Return, QString()); });
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->modifiers() & Qt::AltModifier) return teclaAlt(k->key());
    // Ctrl+Delete is swallowed before it reaches the control.
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    if (w == DbgCliente) {
        // Up on the first row leaves the grid for the search; on the others it moves as usual.
        if (k->key() == Qt::Key_Up && Cliente.numeroRegistro() <= 1) {
            focaPesquisa();
            return true;
        }
        if (k->key() == Qt::Key_Tab) {
            DbgDebitos->setFocus();
            return true;
        }
    }
    if (pesquisa || w == DbgCliente) {
        // Down goes from any search box to the list it has filtered.
        if (pesquisa && k->key() == Qt::Key_Down) {
            DbgCliente->setFocus();
            return true;
        }
        return TeclaTomada([&] { return NomePesquisaClienteKeyPress(w, k->key(), k->text()); });
    }
    if (w == DbgDebitos || w == DbgPago || w == DbgContato || w == CkProjetar) {
        // The check box is excluded before the cast, as it is not a grid. On the first row, or
        // with no row at all, Up goes back to the customers.
        if (k->key() == Qt::Key_Up && w != CkProjetar && static_cast<GradeDados*>(w)->currentIndex().row() <= 0) {
            DbgCliente->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Tab) {
            DbgCliente->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            SaidaClienteClick();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && w != CkProjetar) {
            // The account shown is the customer's the caller waits for:
            // Enter on its pages hands that customer over, as the second
            // Enter on its row does, instead of leaving the person with no
            // key that gives it back.
            return TeclaTomada([&] { return NomePesquisaClienteKeyPress(DbgCliente, Qt::Key_Return, QString()); });
        }
        // Space marks the bill only when pressed on the bills; on the other pages and on the check
        // box it just asks for the focus on the bills.
        if (k->key() == Qt::Key_Space) {
            if (w == DbgDebitos) DbgDebitosDblClick();
            DbgDebitos->setFocus();
            return true;
        }
    }
    // While AssKeyPress is passing an Enter on, these boxes are left alone and the key reaches
    // them.
    if (!repassando_ && (w == DbEnderecoComercial || w == DBEdit33 || w == EdCep || w == DBEdit31 || w == DBEdit30)) {
        return TeclaTomada([&] { return AssKeyPress(w, k->key()); });
    }
    if ((w == EdMulta || w == EdJuros) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Moving the focus is enough: the exit of the box then asks for the release and calculates
        // again.
        DbgDebitos->setFocus();
        return true;
    }
    return false;
}

void TVidaCliente::Socorro() {
    // The help topic is the button's own name.
    if (AbreAjudaGancho) AbreAjudaGancho(SaidaCliente->objectName(), QString());
}

void TVidaCliente::closeEvent(QCloseEvent* e) {
    // Set first, so that code still running above this call sees the desk as closed even though
    // the object has not been deleted yet.
    fechado_ = true;
    // Delivers the answer to VidaMostrar while its variable still exists. The pointer is null when
    // no such call is waiting.
    if (destino_) *destino_ = resultado_;
    // The marks are released and the queries closed now, without waiting for the deletion of the
    // window, which comes later.
    Marcas.limpa();
    Cliente.fecha();
    RecPag.fecha();
    Pago.fecha();
    Contat.fecha();
    PetAnimal.fecha();
    QWidget::closeEvent(e);
}

// ---- registration ------------------------------------------------------------------------------------

void RegistraTelasVida() {
    // Lets other screens create the desk by its name, without including its header; they start it
    // through the entry registered below.
    RegistraFormulario(QStringLiteral("TVidaCliente"), [] { return new TVidaCliente; });
    RegistraEntrada(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TVidaCliente*>(f);
                        if (!tela) return;
                        // The arguments go by position, and value() gives an empty text for a
                        // missing one, so a caller may send just the first ones.
                        const QStringList& a = pedido.argumentos;
                        ResultadoVida r;
                        // A silent abort leaves r as it was created, and the caller still receives
                        // an answer below. The desk may no longer exist at this point, so tela is
                        // not used after the call.
                        try {
                            r = tela->VidaMostrar(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4),
                                                  a.value(5));
                        } catch (const AbortoSilencioso&) {
                        }
                        // The answer is built only for a caller that asked for one. Names and
                        // flags go as they are, and the two amounts become doubles.
                        if (pedido.resposta) {
                            QVariantMap m;
                            m[QStringLiteral("escolhido")] = r.escolhido;
                            m[QStringLiteral("liberado")] = r.liberado;
                            m[QStringLiteral("cliente")] = r.cliente;
                            m[QStringLiteral("aberto")] = r.aberto.paraDouble();
                            m[QStringLiteral("corrigido")] = r.corrigido.paraDouble();
                            *pedido.resposta = m;
                        }
                    });
}
