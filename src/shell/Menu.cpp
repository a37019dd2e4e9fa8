/*
 * Builds the main window and runs the user's session in it: login screen, module list, and the
 * frame, panel or page of the chosen module. The first show runs the version check; if it passes,
 * the first activation, or a timer standing in for it, opens the login screen, and SessaoIniciada
 * then fills the list. Selecting a caption removes the previous content and creates the new frame
 * through CriaFrame, which asks the factories added with RegistraFrame first. Buttons and menu
 * entries run named actions added with RegistraAcaoMenu. The state in fechamento_ decides what a
 * close request does, so it has to be set before the window is closed.
 */
#include "shell/Menu.h"

#include "core/Direitos.h"
#include "core/Figuras.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Apresentador.h"
#include "schema/GenericoDb.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "shell/Ajuda.h"
#include "shell/FramesMenu.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/RegrasJanelas.h"
#include "shell/SenhaEntrada.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Starts at the width the constructor gives the list and is overwritten once, in FormShow. The
// layout code below reads MenuErp->width() instead.
int LarguraMenuErp = 140;
// Set by the constructor and cleared by the destructor, so it is null before the window exists and
// after it is gone.
tMenuPrincipal* MenuPrincipal = nullptr;

// Declared by the start-up sequence: the crash marker and the timers.
void ApagaMarcadorQueda();
void DesligaTemporizadoresInicio();

namespace {

// A static inside the function is built on the first call, so a factory registered while other
// files' globals are still being initialised finds the table ready.
QHash<QString, FabricaFrame>& Fabricas() {
    static QHash<QString, FabricaFrame> f;
    return f;
}

// Named actions, built on first use for the same reason as the factories. The names are matched
// exactly, case included.
QHash<QString, std::function<void()>>& Acoes() {
    static QHash<QString, std::function<void()>> a;
    return a;
}

// A name nobody registered, or one registered with an empty function, is ignored silently, so a
// button may refer to an action that is not there. The function is called in place inside the
// table: an action must not replace its own entry while it runs.
void Executa(const QString& acao) {
    const auto it = Acoes().constFind(acao);
    if (it != Acoes().constEnd() && it.value()) it.value()();
}

QString Apelido() { return UsuarioLogado; }

// The icons of the module list, by the list's icon index.
QIcon IconeModulo(int indice) {
    static const QHash<int, QString> icones = {
        {0, QStringLiteral("call-start")},           {1, QStringLiteral("go-home")},
        {2, QStringLiteral("mail-send")},            {3, QStringLiteral("package-x-generic")},
        {6, QStringLiteral("applications-utilities")}, {9, QStringLiteral("document-print-preview")},
        {10, QStringLiteral("dialog-information")},  {11, QStringLiteral("applications-internet")},
        {14, QStringLiteral("x-office-spreadsheet")}, {15, QStringLiteral("accessories-calculator")},
        {21, QStringLiteral("x-office-calendar")},   {22, QStringLiteral("application-certificate")},
        {24, QStringLiteral("mail-message-new")},
    };
    // Index 3 gives ":/figuras/icones/package-x-generic.png"; an index outside the table, such as
    // 7, falls back to folder.png.
    return QIcon(QStringLiteral(":/figuras/icones/") + icones.value(indice, QStringLiteral("folder")) + QStringLiteral(".png"));
}

// The room of a module in the list: its icon over its caption, the caption
// in as many lines as it wraps to ("Bens Patrimoniais" takes two), never cut.
QSize TamanhoItemModulo(const QListWidget* lista, const QString& legenda) {
    // A list 150 wide gives items 134 wide, and captions wrap within 110 of those.
    const int largura = lista->width() - 16;
    QFont fonte = lista->font();
    // The list's style sheet draws captions in bold; measuring the normal weight would give too
    // few lines and cut the text.
    fonte.setBold(true);
    const QFontMetrics m(fonte);
    // The item's padding and the view's focus frame take their part of the width.
    const QRect texto = m.boundingRect(QRect(0, 0, largura - 24, 1000), Qt::AlignHCenter | Qt::TextWordWrap, legenda);
    // Icon, wrapped text and 16 spare pixels, but at least 64. With the 32-pixel icon, text up to
    // 16 high stays at the minimum, and two lines totalling 34 give 32 + 34 + 16 = 82.
    return {largura, qMax(64, lista->iconSize().height() + texto.height() + 16)};
}

// Module caption → frame class and the help context the list takes.
struct AcaoModulo {
    // Compared with the item's text, so it has to equal the caption in ItensModulos exactly,
    // accents included.
    const char* legenda;
    const char* classe;  // empty: a panel or a page
    int contexto;        // 0: unchanged
};
// Captions without a row here are handled by name in MenuErpChange. A class added here also has to
// go into OrdemLiberacao, or DesabilitaForm will not find its frame and it stays under the next
// module. The negative contexts are the keys of the help page table in eventFilter.
const AcaoModulo AcoesModulo[] = {
    {"Estoque", "TFrameMenuEstoque", -5},
    {"Financeiro", "TFrameMenuTavimax", -4},
    {"Cobrança", "TFrameMenuCobranca", 0},
    {"Tele Marketing", "TFrameMenuTelemarketing", 0},
    {"Ventro", "TFrameMenuVentro", 0},
    {"Sped Pis Cofins", "TFrameMenuPisCofins", 0},
    {"Sped Fiscal", "TFrameMenuSpedFiscal", 0},
    {"Tabelas Gerais", "TFrameMenuTabelas", -6},
    {"Utilitários", "TFrameMenuUtil", -7},
    {"Relatório", "TFrameMenuRelato", -8},
};

// The order in which the module frames are looked for when the content is
// removed; only one exists at a time.
const char* const OrdemLiberacao[] = {
    "TFrameMenuSpedFiscal", "TFrameMenuVentro", "TFrameMenuPisCofins", "TFrameMenuRelato", "TFrameMenuTabelas",
    "TFrameMenuCobranca", "TFrameMenuTelemarketing", "TFrameMenuTavimax", "TFrameMenuUtil", "TFrameMenuEstoque",
};

// The background of the main window: a calm gradient with the product's name,
// drawn for the window's size.
QPixmap FundoPrincipal(QSize tamanho) {
    // A painter cannot draw on a pixmap without area, so an empty size is replaced by a usable
    // one.
    if (tamanho.isEmpty()) tamanho = QSize(1024, 768);
    QPixmap p(tamanho);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, tamanho.width(), tamanho.height());
    fundo.setColorAt(0, QColor(0xe9, 0xf0, 0xf8));
    fundo.setColorAt(1, QColor(0xb7, 0xcb, 0xe3));
    g.fillRect(p.rect(), fundo);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The letters follow the window's height: 768 / 14 gives 54 pixels, and from a height of 336
    // downwards the size stays at 24.
    f.setPixelSize(qMax(24, tamanho.height() / 14));
    g.setFont(f);
    g.setPen(QColor(255, 255, 255, 170));
    // The name sits in the bottom sixth of the picture, 30 pixels from the right edge. For a
    // height of 768 that band starts at 640 and is 128 high.
    g.drawText(QRect(0, tamanho.height() - tamanho.height() / 6, tamanho.width() - 30, tamanho.height() / 6),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Tobrix ERP"));
    return p;
}

// A placeholder frame for a module whose menu frame no subsystem registered:
// the module's name and a note, over the background.
class TFrameProvisorio : public TFrameTransparent {
public:
    TFrameProvisorio(const QString& classe, QWidget* pai) : TFrameTransparent(pai) {
        // The frame carries the class it stands in for as its object name, as CriaFrame does for
        // frames that arrive unnamed.
        setObjectName(classe);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(24, 24, 24, 24);
        auto* cartao = new QFrame(this);
        cartao->setObjectName(QStringLiteral("Cartao"));
        // The rule is tied to the object name so that the border and background stay on the card
        // and are not inherited by the label inside it.
        cartao->setStyleSheet(QStringLiteral(
            "#Cartao{background:rgba(255,255,255,215);border:1px solid #8aa4c8;border-radius:8px;}"));
        auto* c = new QVBoxLayout(cartao);
        titulo_ = new QLabel(cartao);
        titulo_->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;color:#1d3f74;"));
        c->addWidget(titulo_);
        c->addStretch();
        l->addWidget(cartao, 0, Qt::AlignTop | Qt::AlignLeft);
        cartao->setMinimumSize(420, 120);
        QString nome = classe;
        // The longer prefix has to go first: "TFrameMenuEstoque" becomes "Estoque", whereas
        // removing "TFrame" first would leave "MenuEstoque".
        nome.remove(QStringLiteral("TFrameMenu")).remove(QStringLiteral("TFrame"));
        titulo_->setText(nome);
    }

private:
    QLabel* titulo_;
};

} // namespace

// ---- transparent frame ------------------------------------------------------------------

TFrameTransparent::TFrameTransparent(QWidget* pai) : QFrame(pai) {
    // With no background of its own, the frame lets the main window's picture show through between
    // its controls.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    resize(320, 240);
}

// ---- registries --------------------------------------------------------------------------

void RegistraFrame(const QString& classe, FabricaFrame fabrica) { Fabricas().insert(classe, std::move(fabrica)); }

// Registering a name a second time replaces the earlier action, as RegistraFrame does with a
// factory; the last registration wins.
void RegistraAcaoMenu(const QString& nome, std::function<void()> acao) { Acoes().insert(nome, std::move(acao)); }

// Width of the module list for a screen width. 1024 has a value of its own and must be tested
// before the range up to 1280, which would otherwise take it. So 800 gives 122, 1024 gives 90,
// 1280 gives 130, 1360 gives 125 and 1366 gives 150.
int LarguraListaModulos(int larguraTela) {
    if (larguraTela == 1024) return 90;
    if (larguraTela < 1024) return 122;
    if (larguraTela <= 1280) return 130;
    if (larguraTela <= 1360) return 125;
    return 150;
}

// The order here is the order on screen. An empty right shows the module to every user. The
// caption doubles as the key by which MenuErpChange finds what to open, so changing one means
// changing it there or in AcoesModulo as well.
const QList<ItemModulo>& ItensModulos() {
    static const QList<ItemModulo> itens = {
        {QStringLiteral("Estoque"), QStringLiteral("zelvarerpvisivelestoque"), 3},
        {QStringLiteral("Parlex ®"), QStringLiteral("ParlexOrganizerver"), 21},
        {QStringLiteral("Financeiro"), QStringLiteral("zelvarerpvisivelfinanceiro"), 15},
        {QStringLiteral("Cobrança"), QStringLiteral("zelvarerpvisivelcobranca"), 2},
        {QStringLiteral("Bens Patrimoniais"), QStringLiteral("zelvarerpvisivelbens"), 1},
        {QStringLiteral("Tele Marketing"), QStringLiteral("zelvarerpvisiveltelemarketing"), 0},
        {QStringLiteral("Ventro"), QStringLiteral("zelvarerpvisivelventro"), 11},
        {QStringLiteral("Sped Pis Cofins"), QStringLiteral("zelvarerpvisivelpiscofins"), 22},
        {QStringLiteral("Sped Fiscal"), QStringLiteral("zelvarfiscalvisivelspedfiscal"), 22},
        {QStringLiteral("SMS"), QString(), 24},
        {QStringLiteral("Tabelas Gerais"), QString(), 14},
        {QStringLiteral("Utilitários"), QString(), 6},
        {QStringLiteral("Relatório"), QString(), 9},
        {QStringLiteral("Informações do Software"), QString(), 10},
    };
    return itens;
}

// Applies the same test as MontaMenu, without needing a window; the two have to stay in step for
// this list to match what the user sees.
QStringList ModulosVisiveis() {
    QStringList l;
    for (const ItemModulo& i : ItensModulos())
        if (i.direito.isEmpty() || TemDireito(i.direito)) l << i.legenda;
    return l;
}

// ---- main window ---------------------------------------------------------------------------

tMenuPrincipal::tMenuPrincipal(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("MenuPrincipal"));
    setProperty("Tag", 1);
    setMouseTracking(true);
    // Set before the child widgets are built, so code reached during construction can already find
    // the window.
    MenuPrincipal = this;
    // The screens opened from its menus stay above it.
    DefineJanelaPrincipal(this);

    ImagemFundo = new QLabel(this);
    ImagemFundo->setObjectName(QStringLiteral("ImagemFundo"));
    ImagemFundo->setScaledContents(true);
    // The label covers the window and receives the mouse in its place; eventFilter handles its
    // left clicks and movements.
    ImagemFundo->installEventFilter(this);
    // Moving over the background restores the hover pictures.
    ImagemFundo->setMouseTracking(true);

    ImagemZadudeze = new QLabel(this);
    ImagemZadudeze->setObjectName(QStringLiteral("ImagemZadudeze"));
    ImagemZadudeze->setAttribute(Qt::WA_TranslucentBackground);
    // Stays hidden through the first login; MontaMenu shows it once a user is in.
    ImagemZadudeze->setVisible(false);

    PnRevendaLogo = new QWidget(this);
    PnRevendaLogo->setObjectName(QStringLiteral("PnRevendaLogo"));
    PnRevendaLogo->setVisible(false);

    MenuErp = new QListWidget(this);
    MenuErp->setObjectName(QStringLiteral("MenuErp"));
    MenuErp->setViewMode(QListView::IconMode);
    MenuErp->setFlow(QListView::TopToBottom);
    // Together with the top-to-bottom flow this keeps the modules in a single column that scrolls,
    // instead of starting a second column.
    MenuErp->setWrapping(false);
    MenuErp->setMovement(QListView::Static);
    MenuErp->setIconSize(QSize(32, 32));
    MenuErp->setSpacing(2);
    MenuErp->setWordWrap(true);
    MenuErp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MenuErp->setFrameShape(QFrame::NoFrame);
    MenuErp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MenuErp->setStyleSheet(QStringLiteral(
        "#MenuErp{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #15315c,stop:1 #24497f);color:white;"
        "font-weight:bold;}"
        "#MenuErp::item{padding:4px;border-radius:4px;}"
        "#MenuErp::item:selected{background:#f0a020;color:#15315c;}"
        "#MenuErp::item:hover{background:rgba(255,255,255,40);}"));
    // Provisional width; MontaMenu replaces it with the one for the actual screen after the login.
    MenuErp->setFixedWidth(140);
    MenuErp->setVisible(false);
    // Holds the help context of the module on screen. 0 has no help page, so a right click opens
    // no menu until a module sets another value.
    MenuErp->setProperty("helpContext", 0);
    MenuErp->installEventFilter(this);
    // In an item view the viewport receives the mouse presses, so filtering the list alone would
    // miss right clicks on the modules.
    MenuErp->viewport()->installEventFilter(this);

    Pg = new QTabWidget(this);
    Pg->setObjectName(QStringLiteral("Pg"));
    Pg->setVisible(false);
    PgBens = new QWidget(Pg);
    PgBens->setObjectName(QStringLiteral("PgBens"));
    auto* lBens = new QVBoxLayout(PgBens);
    ImBens = new QLabel(PgBens);
    ImBens->setObjectName(QStringLiteral("ImBens"));
    ImBens->setScaledContents(true);
    ImBens->installEventFilter(this);
    BtMenuPatrimonio = new TImageGen(PgBens);
    BtMenuPatrimonio->setObjectName(QStringLiteral("BtMenuPatrimonio"));
    BtMenuPatrimonio->setText(QStringLiteral("&Patrimônio"));
    BtMenuPatrimonio->setToolTip(QStringLiteral("Cadastro de Bens"));
    // Disabled until MenuErpChange opens the page and checks the user's right to it.
    BtMenuPatrimonio->setEnabled(false);
    BtMenuPatrimonio->setFixedSize(64, 64);
    connect(BtMenuPatrimonio, &QAbstractButton::clicked, this, [] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Executa(QStringLiteral("TControleBens"));
        QApplication::restoreOverrideCursor();
    });
    lBens->addWidget(BtMenuPatrimonio, 0, Qt::AlignLeft);
    lBens->addWidget(ImBens, 1);
    Pg->addTab(PgBens, QStringLiteral("Bens Patrimoniais"));

    // Organizer panel: ten picture buttons.
    PnParlexOrganizer = new QWidget(this);
    PnParlexOrganizer->setObjectName(QStringLiteral("PnParlexOrganizer"));
    PnParlexOrganizer->setVisible(false);
    auto* lParlex = new QHBoxLayout(PnParlexOrganizer);
    struct BotaoParlex {
        const char* nome;
        const char* dica;
        const char* figura;
        const char* acao;
    };
    // The first field is both the object name and the key in BotoesParlex, and MostraPnParlex
    // looks the buttons up by it, so the spelling has to agree there, including the lower-case
    // start of "parlexAtividade". An empty action leaves the button unconnected by the loop;
    // ParlexGestaoAtividade is connected further down to open PmParlex.
    const BotaoParlex botoes[] = {
        {"ParlexGestaoAtividade", "Parlex Gestão de Atividades", "parlexorganizer48", ""},
        {"ParlexAta", "Ata de Reunião", "ata", ""},
        {"ParlexProcedimento", "Procedimento Operacional + Organograma Funcioanal", "procedimento", "TProcedimentoOperacional"},
        {"ParlexFuncionarioAtividade", "Atividades dos Setores da Empresa", "trabalhador", ""},
        {"parlexAtividade", "", "etapa", ""},
        {"ParlexRotina", "Rotinas de trabalho", "relogio", ""},
        {"ParlexFuncao", "Função do Funcionário", "profissao", "EditarFuncao"},
        {"ParlexCorrespondencia", "Controle de Correspondência", "envelope", "EditarCorreio"},
        {"ParlexSetor", "Setores da Empresa", "arvore", "EditarSetor"},
        {"ParlexDepartamento", "Departamentos da Empresa", "mestre", "EditarParlexOrganizerDepartamento"},
    };
    for (const BotaoParlex& b : botoes) {
        auto* bt = new TImageGen(PnParlexOrganizer);
        bt->setObjectName(QString::fromLatin1(b.nome));
        bt->setToolTip(QString::fromUtf8(b.dica));
        bt->setFixedSize(64, 64);
        bt->setProperty("figura", QString::fromLatin1(b.figura));
        bt->setPicture1(QPixmap::fromImage(FiguraDoPrograma(QString::fromLatin1(b.figura), QSize(64, 64))));
        lParlex->addWidget(bt);
        BotoesParlex.insert(bt->objectName(), bt);
        const QString acao = QString::fromLatin1(b.acao);
        // The name is captured by value because the loop's variable is gone by the time the button
        // is clicked.
        if (!acao.isEmpty()) connect(bt, &QAbstractButton::clicked, this, [acao] { Executa(acao); });
    }
    PmParlex = new QMenu(this);
    PmParlex->setObjectName(QStringLiteral("PmParlex"));
    // Shared answer of the menu entries that have no action to run yet.
    const auto emDesenvolvimento = [] {
        Mensagem(Apelido() + QStringLiteral(", essa função está em desenvolvimento !!!"), QStringLiteral("Atenção  !!!"),
                 QStringLiteral("OK"), 0, 16711680);
    };
    PmParlex->addAction(QStringLiteral("Acessar Parlex Organizer"), this, [] { Executa(QStringLiteral("TParlexOrganizerGestaoAtividade")); });
    PmParlex->addAction(QStringLiteral("Resumo das Atividades"), this, [] { Executa(QStringLiteral("GeraAvisosOrganizador")); });
    PmParlex->addAction(QStringLiteral("Gráficos"), this, [] { Executa(QStringLiteral("TParlexOrganizerGraficoSelecao")); });
    PmParlex->addAction(QStringLiteral("Incluir tarefa"), this, emDesenvolvimento);
    PmParlex->addAction(QStringLiteral("Incluir atendimento"), this, [] { Executa(QStringLiteral("TZelvarMegafone")); });
    PmParlex->addAction(QStringLiteral("Minhas responsabilidades na Empresa"), this, [] { Executa(QStringLiteral("TFrmQxAtividade")); });
    // The appointment agenda has no module of its own in this list; the
    // organizer is where a shop keeps its dates with customers.
    PmParlex->addAction(QStringLiteral("Agenda de Marcação"), this, [] { Executa(QStringLiteral("TTabelaAgenda")); });
    PmParlex->addAction(QStringLiteral("E-mail"), this, emDesenvolvimento);
    // Depends on the loop above having put this button into BotoesParlex. popup() returns at once,
    // so the click handler does not wait for a choice; each entry runs its own action.
    connect(BotoesParlex.value(QStringLiteral("ParlexGestaoAtividade")), &QAbstractButton::clicked, this,
            [this] { PmParlex->popup(QCursor::pos()); });

    // Software information panel: four buttons with hover pictures.
    PnInformacaoSoftware = new QWidget(this);
    PnInformacaoSoftware->setObjectName(QStringLiteral("PnInformacaoSoftware"));
    PnInformacaoSoftware->setVisible(false);
    auto* lInfo = new QHBoxLayout(PnInformacaoSoftware);
    const struct {
        // Address of the window's member, through which the loop stores the button it creates.
        TImageGen** botao;
        const char* nome;
        const char* dica;
        const char* figura;
    } infos[] = {
        {&BtMenuNovidade, "BtMenuNovidade", "Alterações no Sistema", "novo"},
        {&BtMenuBugs, "BtMenuBugs", "bugs resolvidos", "bugs"},
        {&BtCursoAudioVisual, "BtCursoAudioVisual", "Centro de Atualização de Versão", "internet"},
        {&BtMenuInfor, "BtMenuInfor", "Perfil de Funcionamento do Ventro", "info"},
    };
    for (const auto& i : infos) {
        auto* bt = new TImageGen(PnInformacaoSoftware);
        bt->setObjectName(QString::fromLatin1(i.nome));
        bt->setToolTip(QString::fromUtf8(i.dica));
        bt->setFixedSize(80, 80);
        // Tag tells which picture is showing: 0 the normal one, 1 the hover one. ResetaBotao and
        // BotaoMove rely on it.
        bt->setProperty("Tag", 0);
        bt->setMouseTracking(true);
        bt->installEventFilter(this);
        bt->setProperty("figura", QString::fromLatin1(i.figura));
        const QImage normal = FiguraDoPrograma(QString::fromLatin1(i.figura), QSize(80, 80));
        // Both images share their data until one is painted on; the painter then gives hover its
        // own copy and normal stays as it was.
        QImage hover = normal;
        {
            // The inner block ends the painter before hover is converted to a pixmap below, since
            // an image should not be read while it is still being painted.
            QPainter p(&hover);
            p.fillRect(hover.rect(), QColor(240, 160, 32, 70));
        }
        bt->setPicture1(QPixmap::fromImage(normal));
        // Both pictures are prepared once here, so moving the mouse only swaps them.
        botoesInfo_.append({bt, QPixmap::fromImage(normal), QPixmap::fromImage(hover)});
        *i.botao = bt;
        lInfo->addWidget(bt);
    }
    // The update centre is the registration form's video-lesson entry, only with the internet at hand.
    connect(BtCursoAudioVisual, &QAbstractButton::clicked, this, [] {
        if (InternetAtiva()) CriaEChama(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarCursoAudioVisual"));
    });

    TimerSubMenu = new QTimer(this);
    TimerSubMenu->setObjectName(QStringLiteral("TimerSubMenu"));
    TimerSubMenu->setInterval(5);
    connect(TimerSubMenu, &QTimer::timeout, this, [this] {
        // The timer repeats by default; stopping it first makes each start count once, even if the
        // login screen takes longer than the 5 ms interval to build. Starting it postpones the
        // login screen until the current event is over.
        TimerSubMenu->stop();
        EntradaSenha();
    });
    TimerSaidaSenha = new QTimer(this);
    TimerSaidaSenha->setObjectName(QStringLiteral("TimerSaidaSenha"));
    TimerSaidaSenha->setInterval(5);
    connect(TimerSaidaSenha, &QTimer::timeout, this, [this] {
        TimerSaidaSenha->stop();
        // The event loop returns to the start-up, which ends the session and
        // stops the local server on its way out.
        fechamento_ = Fechamento::Nenhum;
        QCoreApplication::exit(0);
    });

    // Without a GenericoDb object the check fails, and FormShow then closes the window. It is held
    // as a callable, so it can be replaced; FormShow takes an empty one as a passed check.
    VerificaVersao = [] {
        if (!GenericoDb) return false;
        return GenericoDb->AtualizaVersao(VersaoSistema, QStringLiteral("configversao"), QStringLiteral("VersaoZelvarErp"),
                                          QStringLiteral("configversao"), QStringLiteral("VersaoRedeZelvarErp"), 190);
    };

    // The background fills the whole window, so it has to lie beneath its siblings or it would
    // cover them.
    ImagemFundo->lower();
}

tMenuPrincipal::~tMenuPrincipal() {
    // Clears the global only if it still points here, so destroying an older window does not lose
    // a newer one.
    if (MenuPrincipal == this) MenuPrincipal = nullptr;
}

// Released frames leave their key behind with a null pointer, so empty entries are skipped.
// Returns null when no module frame is open.
QWidget* tMenuPrincipal::frameModulo() const {
    for (const auto& f : framesModulo_)
        if (f) return f;
    return nullptr;
}

void tMenuPrincipal::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown many times, for instance after being hidden, but the set-up belongs to
    // the first. The flag is cleared before FormShow so that a show event raised inside it cannot
    // start it again.
    if (primeiraExibicao_) {
        primeiraExibicao_ = false;
        FormShow();
    }
}

// One-time set-up in a fixed order: scale the contents, load the pictures, remove the splash,
// check the version, and only then prepare the login. A failed check returns before the login is
// armed.
void tMenuPrincipal::FormShow() {
    const QRect antes = geometry();
    AjustaForm(this);
    // The window covers the screen: the scaling of the set-up only reaches
    // its contents.
    if (geometry() != antes) setGeometry(antes);
    LarguraMenuErp = MenuErp->width();

    // A picture in the program's folder takes precedence; the built-in figure is used when the
    // file is absent or unreadable. The logo of the assets page below follows the same rule.
    QPixmap mascote(JuntaCaminho(PastaPrograma(), QStringLiteral("btn/zelvar/zadudeze.bmp")));
    if (mascote.isNull()) mascote = QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("zadudeze.bmp"), QSize(48, 48)));
    // A bitmap has no transparency: its white background is left out.
    mascote.setMask(mascote.createMaskFromColor(Qt::white));
    ImagemZadudeze->setPixmap(mascote);
    ImagemZadudeze->resize(mascote.size());
    QPixmap bens(JuntaCaminho(PastaPrograma(), QStringLiteral("bmp/logobens.bmp")));
    if (bens.isNull()) bens = QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("logobens"), QSize(64, 64)));
    BtMenuPatrimonio->setPicture1(bens);

    if (Marketing) {
        // The global is emptied before the splash is deleted, so nothing reached from hide() or
        // the destructor finds a dying window through it.
        TMarketing* splash = Marketing;
        Marketing = nullptr;
        splash->hide();
        delete splash;
    }

    bool versaoOk = false;
    try {
        // A check that aborts by throwing AbortoSilencioso counts as failed, just like one that
        // answers false.
        versaoOk = VerificaVersao ? VerificaVersao() : true;
    } catch (const AbortoSilencioso&) {
        versaoOk = false;
    }
    if (!versaoOk) {
        // Makes closeEvent accept the close and end the application, instead of returning to the
        // login screen.
        fechamento_ = Fechamento::DesativarSistema;
        primeiraAtivacao_ = false;  // no login screen on the way out
        ApagaMarcadorQueda();
        // This runs inside the first show event; the close is queued so that it happens after the
        // show has finished.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // A display without a window manager (a kiosk till, a bare X server)
    // never activates the window: the login screen must come all the same.
    activateWindow();
    QTimer::singleShot(1500, this, [this] {
        if (primeiraAtivacao_ && isVisible()) PrimeiraAtivacao();
    });
}

// The flag goes down before the login screen is built, so a further activation event, or the
// timer, cannot open it a second time.
void tMenuPrincipal::PrimeiraAtivacao() {
    primeiraAtivacao_ = false;
    EntradaSenha();
}

bool tMenuPrincipal::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && primeiraAtivacao_) {
        // The base class handles the activation first and its result is kept; the login screen is
        // built on a window already active. Later activations take the ordinary path below.
        const bool r = QWidget::event(e);
        PrimeiraAtivacao();
        return r;
    }
    return QWidget::event(e);
}

// Keeps every area in step with the window. The background is redrawn for the new size, not
// stretched, and the module frames start one pixel to the right of the list.
void tMenuPrincipal::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ImagemFundo->setGeometry(rect());
    ImagemFundo->setPixmap(FundoPrincipal(size()));
    MenuErp->setGeometry(0, 0, MenuErp->width(), height());
    const int esquerda = MenuErp->width() + 1;
    for (const auto& f : framesModulo_)
        if (f) f->setGeometry(esquerda, 0, width() - esquerda, height());
    // The login frame covers the whole window, including the list's column.
    if (frameLogin_) frameLogin_->setGeometry(rect());
    Pg->setGeometry(esquerda, 0, width() - esquerda, qMin(height(), 420));
    ColocaMascote();
    // The side sub-menu's buttons flow within the window's width.
    if (frameSubMenu_ && frameSubMenu_->metaObject()->indexOfMethod("MontaMenu()") >= 0)
        QMetaObject::invokeMethod(frameSubMenu_, "MontaMenu");
}

// Puts the window into its login state from wherever it is: the first start, TimerSubMenu, or a
// close request during a session. Module, login and side sub-menu frames are released first, so
// calling it while the login screen is already open simply builds a fresh one.
void tMenuPrincipal::EntradaSenha() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Ondrel") w->close();
    MenuErp->hide();
    DesabilitaForm();
    LiberaFrame(frameLogin_);
    LiberaFrame(frameSubMenu_);
    // CriaFrame falls back to its own frames when no factory delivers one, so the result can be
    // used without a null test.
    frameLogin_ = CriaFrame(QStringLiteral("TFrameSenhaEntrada"));
    frameLogin_->setGeometry(rect());
    frameLogin_->show();
    frameLogin_->raise();
    MenuErp->hide();
    Pg->hide();
    // From here on closeEvent refuses to close the window, at the login screen and during the
    // session that follows.
    fechamento_ = Fechamento::AbortarSaida;
    // A registered login frame may lack this slot, so it is looked up first. The lookup needs the
    // signature with parentheses, the call only the bare name.
    if (frameLogin_->metaObject()->indexOfMethod("EditarSenha()") >= 0)
        QMetaObject::invokeMethod(frameLogin_, "EditarSenha");
}

// Turns the login state into a running session. Releasing the login frame also empties
// frameLogin_, which is how closeEvent tells a session from the login screen.
void tMenuPrincipal::SessaoIniciada() {
    LiberaFrame(frameLogin_);
    MontaMenu(0);
    MontaSubMenu();
    // Started by another program on a movement to invoice or cancel: the
    // NFC-e screen opens on it once the user is in, after the sign-in's own
    // event is over.
    if (GenericoDb && NotaNaLinhaDeComando(GenericoDb->Parametros)) {
        // Copied into the lambda, so the deferred call does not depend on GenericoDb still being
        // there.
        const QStringList parametros = GenericoDb->Parametros;
        QTimer::singleShot(0, this, [parametros] {
            AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("LinhaDeComando"), parametros,
                        false);
        });
    }
}

bool NotaNaLinhaDeComando(const QStringList& parametros) {
    // The action is the fifteenth parameter. value() gives an empty string when the list is
    // shorter, so an ordinary start answers false, while " venda " is trimmed and raised to
    // "VENDA" and answers true.
    const QString acao = parametros.value(14).trimmed().toUpper();
    return acao == u"VENDA" || acao == u"CANCELA";
}

// Looks for a registered factory first, then falls back to the built-in login frame or to the
// placeholder, so it always returns a frame. The frame belongs to the window, but the caller has
// to place and show it.
QWidget* tMenuPrincipal::CriaFrame(const QString& classe) {
    QWidget* frame = nullptr;
    const auto it = Fabricas().constFind(classe);
    if (it != Fabricas().constEnd() && it.value()) frame = it.value()(this);
    if (!frame) {
        if (classe == u"TFrameSenhaEntrada") frame = new TFrameSenhaEntrada(this);
        else frame = new TFrameProvisorio(classe, this);
    }
    // For a factory that ignored the parent it was given. setParent() hides a widget, one more
    // reason why callers call show() afterwards.
    if (frame->parentWidget() != this) frame->setParent(this);
    if (frame->objectName().isEmpty()) frame->setObjectName(classe);
    return frame;
}

// Takes the caller's pointer by reference and leaves it null, so the member reads as "no frame" at
// once although the widget lives a little longer. An empty pointer is accepted and does nothing.
void tMenuPrincipal::LiberaFrame(QPointer<QWidget>& frame) {
    if (!frame) return;
    // Out of the window at once, freed once the current event is over (the
    // frame's own button may be what asked for this).
    QWidget* f = frame;
    // Emptied before hide(), so events raised by hiding the frame no longer find it in the member.
    frame = nullptr;
    f->hide();
    f->setParent(nullptr);
    f->deleteLater();
}

// Any earlier sub-menu is released first, so a new login does not leave two of them.
void tMenuPrincipal::MontaSubMenu() {
    LiberaFrame(frameSubMenu_);
    // The side sub-menu exists only when its subsystem registered it.
    if (!Fabricas().contains(QStringLiteral("TFrameSubMenu"))) return;
    frameSubMenu_ = CriaFrame(QStringLiteral("TFrameSubMenu"));
    frameSubMenu_->show();
    if (frameSubMenu_->metaObject()->indexOfMethod("MontaMenu()") >= 0)
        QMetaObject::invokeMethod(frameSubMenu_, "MontaMenu");
}

// Clears the content area before a new module or the login screen. It stops at the first live
// frame found; the key stays in framesModulo_ with a null pointer and is reused when that module
// opens again. Pg is not touched: callers hide it themselves.
void tMenuPrincipal::DesabilitaForm() {
    for (const char* classe : OrdemLiberacao) {
        auto it = framesModulo_.find(QLatin1String(classe));
        if (it != framesModulo_.end() && it.value()) {
            LiberaFrame(it.value());
            break;
        }
    }
    PnInformacaoSoftware->hide();
    PnParlexOrganizer->hide();
    PnInformacaoSoftware->setWindowTitle(QString());
    PnParlexOrganizer->setWindowTitle(QString());
}

void tMenuPrincipal::MontaMenu(int) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // clear() changes the current item, which would run MenuErpChange in the middle of the
    // rebuild. Disconnecting also keeps a second login from adding a second connection, which
    // would open each module twice.
    disconnect(MenuErp, &QListWidget::currentItemChanged, this, nullptr);
    MenuErp->clear();
    ImagemZadudeze->setVisible(true);
    for (const ItemModulo& i : ItensModulos()) {
        // Modules the user has no right to are left out entirely, not shown disabled.
        if (!i.direito.isEmpty() && !TemDireito(i.direito)) continue;
        auto* item = new QListWidgetItem(IconeModulo(i.icone), i.legenda, MenuErp);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(TamanhoItemModulo(MenuErp, i.legenda));
    }
    connect(MenuErp, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* atual, QListWidgetItem*) { MenuErpChange(atual); });
    // The signal is connected by now, so selecting the first row also opens its module. With no
    // visible module nothing is selected and nothing opens.
    if (MenuErp->count() > 0) MenuErp->setCurrentRow(0);
    QApplication::restoreOverrideCursor();
    // Used when the window has no screen to ask; it gives a list 90 wide.
    int largura = 1024;
    if (QScreen* tela = screen()) largura = tela->geometry().width();
    MenuErp->setFixedWidth(LarguraListaModulos(largura));
    // The captions wrap differently at the final width, so the heights are measured again. At 90
    // wide the text has only 50 pixels per line, and heights taken at 140 would cut it.
    for (int i = 0; i < MenuErp->count(); ++i)
        MenuErp->item(i)->setSizeHint(TamanhoItemModulo(MenuErp, MenuErp->item(i)->text()));
    MenuErp->setGeometry(0, 0, MenuErp->width(), height());
    MenuErp->show();
    MenuErp->raise();
    MenuErp->setFocus();
    // The module's frame was placed with the list's design width.
    const int esquerda = MenuErp->width() + 1;
    if (QWidget* f = frameModulo()) f->setGeometry(esquerda, 0, width() - esquerda, height());
    ColocaMascote();
}

void tMenuPrincipal::CriaFrameModulo(const QString& classe) {
    QWidget* frame = CriaFrame(classe);
    // Stored so that resizeEvent can move the frame and DesabilitaForm can release it.
    framesModulo_.insert(classe, frame);
    const int esquerda = MenuErp->width() + 1;
    frame->setGeometry(esquerda, 0, width() - esquerda, height());
    frame->show();
    frame->raise();
    // Called after the geometry is set, so a frame that arranges its buttons by its own width
    // finds the final one.
    if (frame->metaObject()->indexOfMethod("MontaMenu()") >= 0) QMetaObject::invokeMethod(frame, "MontaMenu");
}

// Opens what belongs to the selected caption: a module frame from AcoesModulo, one of the two
// panels, or the tab widget. The previous content is removed first, so a null item leaves the area
// without a module.
void tMenuPrincipal::MenuErpChange(QListWidgetItem* item) {
    DesabilitaForm();
    Pg->hide();
    if (!item) return;
    const QString legenda = item->text();
    const int esquerda = MenuErp->width() + 1;
    bool feito = false;
    for (const AcaoModulo& a : AcoesModulo) {
        if (legenda != QString::fromUtf8(a.legenda)) continue;
        // A context of 0 keeps the previous value: going from Financeiro (-4) to Cobrança (0)
        // leaves -4 in the property.
        if (a.contexto != 0) MenuErp->setProperty("helpContext", a.contexto);
        CriaFrameModulo(QString::fromLatin1(a.classe));
        feito = true;
        break;
    }
    if (!feito) {
        if (legenda == u"Parlex ®") {
            PnParlexOrganizer->adjustSize();
            PnParlexOrganizer->move(esquerda, 40);
            MostraPnParlex();
        } else if (legenda == u"Informações do Software") {
            PnInformacaoSoftware->adjustSize();
            PnInformacaoSoftware->setGeometry(esquerda, 40, PnInformacaoSoftware->width(), 96);
            PnInformacaoSoftware->show();
            PnInformacaoSoftware->raise();
        } else {
            // All tabs are hidden first and only the matching one is shown again; a caption
            // without a page, such as SMS, gets an empty tab widget.
            for (int i = 0; i < Pg->count(); ++i) Pg->setTabVisible(i, false);
            // The page ends above the sub-menu's buttons, which stay within reach.
            int altura = qMin(height(), 420);
            if (frameSubMenu_)
                for (const QWidget* b : frameSubMenu_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (b->isVisibleTo(this)) {
                        // Buttons whose top is at 120 or above do not count, because they would
                        // squeeze the page to almost nothing. One at 400 limits the page to 394,
                        // leaving a gap of 6.
                        const int topo = b->mapTo(this, QPoint(0, 0)).y();
                        if (topo > 120) altura = qMin(altura, topo - 6);
                    }
            Pg->setGeometry(esquerda, 0, width() - esquerda, altura);
            if (legenda == u"Bens Patrimoniais") {
                ImBens->setPixmap(FundoPrincipal(QSize(600, 300)));
                Pg->setTabVisible(Pg->indexOf(PgBens), true);
                // Checked on every opening, since another user may have signed in since the last
                // time.
                BtMenuPatrimonio->setEnabled(TemDireito(QStringLiteral("bensver")));
            }
            Pg->show();
            Pg->raise();
        }
    }
    // Runs after the new content has been raised, otherwise the mascot would end up underneath it.
    PosicionaZadudeze();
    ResetaBotao(nullptr);
}

void tMenuPrincipal::MostraPnParlex() {
    // Pairs each button with the right passed to ConfiguraBotao. The names are looked up in
    // BotoesParlex exactly as the constructor stored them; a misspelt one would pass a null
    // button. This is repeated at each showing because the user can change between logins.
    const struct {
        const char* nome;
        const char* direito;
    } direitos[] = {
        {"ParlexGestaoAtividade", "parlexorganizerver"},
        {"ParlexAta", "castellanyataver"},
        {"ParlexProcedimento", "castellanyprocedimentover"},
        {"ParlexFuncionarioAtividade", "vendedoratividadeacesso"},
        {"parlexAtividade", "parlexatividadever"},
        {"ParlexRotina", "false"},
        {"ParlexFuncao", "parlexorganizerfuncaover"},
        {"ParlexCorrespondencia", "castellanycorreiover"},
        {"ParlexSetor", "parlexorganizersetorver"},
        {"ParlexDepartamento", "parlexorganizerdepartamentover"},
    };
    for (const auto& d : direitos)
        ConfiguraBotao(BotoesParlex.value(QLatin1String(d.nome)), QLatin1String(d.direito));
    PnParlexOrganizer->show();
    PnParlexOrganizer->raise();
}

void tMenuPrincipal::ColocaMascote() {
    // The mascot keeps a corner of its own, beside the module list at the
    // bottom: put anywhere at random it landed on the module's tiles, a
    // different one on every page.
    const int margem = 12;
    // With a list 150 wide, a window 768 high and a mascot 48 high this gives (162, 708). qMax
    // keeps the top edge visible in a window lower than the picture.
    ImagemZadudeze->move(MenuErp->width() + margem, qMax(0, height() - ImagemZadudeze->height() - margem));
}

// Also has the side sub-menu arrange itself again, since the module on screen has just changed.
void tMenuPrincipal::PosicionaZadudeze() {
    ColocaMascote();
    ImagemZadudeze->raise();
    if (frameSubMenu_ && frameSubMenu_->metaObject()->indexOfMethod("MontaMenu()") >= 0)
        QMetaObject::invokeMethod(frameSubMenu_, "MontaMenu");
}

// Without a control every button goes back to its normal picture; with one, that button is spared
// and only others still showing the hover picture are changed.
void tMenuPrincipal::ResetaBotao(QWidget* controle) {
    for (BotaoInfo& b : botoesInfo_) {
        if ((controle && controle != b.botao && b.botao->property("Tag").toInt() == 1) || !controle) {
            b.botao->setProperty("Tag", 0);
            b.botao->setPicture1(b.normal);
        }
    }
}

// Called for any watched widget, not just the buttons. Over the background or the list no entry
// matches, so the call only removes the hover picture left behind.
void tMenuPrincipal::BotaoMove(QWidget* controle) {
    ResetaBotao(controle);
    for (BotaoInfo& b : botoesInfo_) {
        // Movement events arrive in quick succession; the Tag test sets the picture only when the
        // mouse first comes in.
        if (controle == b.botao && b.botao->property("Tag").toInt() == 0) {
            b.botao->setPicture1(b.hover);
            b.botao->setProperty("Tag", 1);
        }
    }
}

// Single filter for the background, the module list, the assets picture and the information
// buttons. Movements are only observed and go on to the widget; the presses handled here return
// true and stop.
bool tMenuPrincipal::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (auto* w = qobject_cast<QWidget*>(o)) BotaoMove(w);
    }
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if ((o == MenuErp || o == MenuErp->viewport()) && m->button() == Qt::RightButton) {
            // Help of the module on screen, by the list's help context.
            static const QHash<int, QString> paginas = {{-4, QStringLiteral("384")}, {-5, QStringLiteral("85")},
                                                        {-6, QStringLiteral("32")},  {-7, QStringLiteral("24")},
                                                        {-8, QStringLiteral("98")}};
            const int ctx = MenuErp->property("helpContext").toInt();
            // For a context without a page no menu opens, but the press is still consumed, so a
            // right click does not change the selected module.
            if (paginas.contains(ctx)) {
                QMenu menu;
                QAction* como = menu.addAction(QStringLiteral("Como funciona ?"));
                // exec() waits for the choice and returns null when the menu is dismissed, which
                // never equals the entry, so no help opens.
                if (menu.exec(QCursor::pos()) == como) AbreAjuda(paginas.value(ctx), QString());
            }
            return true;
        }
        if ((o == ImagemFundo || o == ImBens) && m->button() == Qt::LeftButton) {
            ImAdicionalClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void tMenuPrincipal::ImAdicionalClick() {
    QString resposta;
    // A stray click on the background is no request for a film: the question
    // waits for an answer instead of playing it when the countdown runs out.
    Mensagem(Apelido() + QStringLiteral(" deseja ver os filmes de zadudezes da Zelvar ?"), QStringLiteral("Responda-me"),
             QStringLiteral("?"), 0, 65535, 0, 0, nullptr, false, nullptr, nullptr, 0, &resposta);
    // Any other answer, or none, leaves the text different from "SIM" and nothing is played.
    if (resposta == u"SIM") Executa(QStringLiteral("Filme"));
}

void tMenuPrincipal::mousePressEvent(QMouseEvent* e) {
    // A right press on the background label arrives here too: eventFilter lets it through and the
    // label does not accept it. The help is looked up by the window's object name.
    if (e->button() == Qt::RightButton) AbreAjuda(objectName(), QString());
    QWidget::mousePressEvent(e);
}

// Receives only the keys the focused child did not take. The named action runs on each of them,
// before the key itself is examined.
void tMenuPrincipal::keyPressEvent(QKeyEvent* e) {
    Executa(QStringLiteral("ReiniciaFilme"));
    if (e->key() == Qt::Key_Escape) {
        // Consumed: a close asked from the keyboard would only be refused by
        // the close handler of the moment.
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Executa(QStringLiteral("TAutoria"));
        QApplication::restoreOverrideCursor();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        AbreAjuda(QStringLiteral("COMOUSAR"), QString());
        return;
    }
    QWidget::keyPressEvent(e);
}

// Takes system command numbers and ignores those not listed. 61536 does not close anything: it
// goes back to the login screen, and closeEvent uses it for that.
void tMenuPrincipal::WMSysCommand(int comando) {
    switch (comando) {
    case 61472:
        showMinimized();
        break;
    case 61728:
    case 61488:
        showMaximized();
        break;
    case 61536:
        EntradaSenha();
        break;
    default:
        break;
    }
}

// Each state settles the event explicitly, by accept() or ignore(). While a session or the login
// screen is up the window never closes from here; only DesativarSistema and Nenhum let it go.
void tMenuPrincipal::closeEvent(QCloseEvent* e) {
    switch (fechamento_) {
    case Fechamento::FormClose:
        EntradaSenha();
        e->ignore();
        return;
    case Fechamento::AbortarSaida:
        // The window system's close (title bar, Alt+F4) is the close command:
        // during a session it goes back to the login screen and the window
        // stays; on the login screen it is refused silently.
        if (!frameLogin_) WMSysCommand(61536);
        e->ignore();
        return;
    case Fechamento::DesativarSistema:
        // The start-up timers are stopped before the exit, so none of them fires while the
        // application is shutting down.
        DesligaTemporizadoresInicio();
        e->accept();
        QCoreApplication::exit(0);
        return;
    // Set by TimerSaidaSenha, which ends the event loop itself, so the close is only accepted
    // here.
    case Fechamento::Nenhum:
        e->accept();
        return;
    }
}
