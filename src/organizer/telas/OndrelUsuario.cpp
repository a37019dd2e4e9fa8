#include "organizer/telas/OndrelUsuario.h"

#include "common/Sessao.h"
#include "common/telas/Avisos.h"
#include "core/Conversoes.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/Presenca.h"
#include "organizer/telas/OndrelDialogo.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// ---- the bar's fixed pictures ----------------------------------------------------------------

// A head and shoulders on a round backdrop: the default portraits and the
// two entries that have no role.
QIcon Retrato(const QColor& fundo, const QColor& roupa, qreal opacidade = 1.0) {
    QImage i(32, 32, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacidade);
    p.setPen(Qt::NoPen);
    p.setBrush(fundo);
    p.drawEllipse(QRectF(0.5, 0.5, 31, 31));
    p.setClipRegion(QRegion(0, 0, 32, 32, QRegion::Ellipse));
    p.setBrush(roupa);
    p.drawEllipse(QRectF(5, 20, 22, 20));
    p.setBrush(QColor(0xF1, 0xC2, 0x9A));
    p.drawEllipse(QRectF(10, 5, 12, 13));
    return QIcon(QPixmap::fromImage(i));
}

// A closed envelope: the user has written to the logged user.
QIcon Envelope() {
    QImage i(32, 32, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x4B, 0x00), 1.5));
    p.setBrush(QColor(0xFF, 0xB3, 0x1A));
    p.drawRect(QRectF(2.5, 7.5, 27, 18));
    p.drawPolyline(QPolygonF{QPointF(2.5, 7.5), QPointF(16, 18), QPointF(29.5, 7.5)});
    return QIcon(QPixmap::fromImage(i));
}

// Entries 0 to 5 of the list, in the order every workstation builds it.
QVector<QIcon> ImagensFixas() {
    static const QVector<QIcon> fixas{
        Retrato(QColor(0xD0, 0xD0, 0xD0), QColor(0x70, 0x70, 0x70)),        // Im0
        Retrato(QColor(0xBF, 0xDB, 0xF7), QColor(0x1F, 0x5F, 0xB0)),        // Im1: "M"
        Retrato(QColor(0xE0, 0xE0, 0xE0), QColor(0x9A, 0x9A, 0x9A), 0.45),  // Im2: not present
        Envelope(),                                                         // Im3: unread message
        Retrato(QColor(0xC8, 0xEB, 0xC8), QColor(0x2E, 0x8B, 0x57)),        // IM4
        Retrato(QColor(0xF3, 0xD0, 0xE6), QColor(0x9B, 0x3C, 0x8C)),        // IM5: everyone else
    };
    return fixas;
}

// The bar's picture list: the six fixed entries, then one portrait per user
// at the index its IdFoto22 holds.
QVector<QIcon> ImagensBarra(const std::vector<RetratoUsuario>& retratos) {
    QVector<QIcon> imagens = ImagensFixas();
    for (const RetratoUsuario& r : retratos) {
        QPixmap foto;
        const bool propria = !r.foto.isEmpty() && foto.loadFromData(r.foto) && foto.size() == QSize(32, 32);
        while (imagens.size() < r.indice) imagens << imagens.at(TOndrelUsuario::ImPadrao);
        imagens << (propria ? QIcon(foto) : imagens.at(r.masculino ? TOndrelUsuario::ImMasculino : TOndrelUsuario::ImPadrao));
    }
    return imagens;
}

// ---- pictures of the program folder ----------------------------------------------------------

// A shortcut shows the program's picture when it is installed; until then
// the face NovoBotaoTexto drew says where it leads.
void CarregaAtalho(TImageGen* atalho, const QString& arquivo) {
    const QPixmap figura(CaminhoPrograma(arquivo));
    if (figura.isNull()) return;
    const QPixmap ajustada = figura.scaled(atalho->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    atalho->setPicture1(ajustada);
    atalho->setPicture2(ajustada);
}


// Sounds: a missing file or no audio device plays nothing.
void TocaSomMultimidia(const QString& arquivo) {
    if (!QFileInfo::exists(arquivo)) return;
    static QSoundEffect* efeito = nullptr;
    if (!efeito) efeito = new QSoundEffect(qApp);
    efeito->setSource(QUrl::fromLocalFile(arquivo));
    efeito->play();
}

constexpr QSize TamanhoAtalho(60, 40);

}  // namespace

TOndrelUsuario::TOndrelUsuario(QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OndrelUsuario"));
    setWindowTitle(QStringLiteral("Ondrel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    FotoEu = new QLabel(this);
    FotoEu->setObjectName(QStringLiteral("FotoEu"));
    FotoEu->setFixedSize(96, 96);
    FotoEu->setScaledContents(true);
    FotoEu->installEventFilter(this);
    l->addWidget(FotoEu, 0, Qt::AlignHCenter);

    auto* meio = new QHBoxLayout;
    meio->setSpacing(2);
    PnNome = new QLabel(this);
    PnNome->setObjectName(QStringLiteral("PnNome"));
    PnNome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PnNome->setFixedWidth(18);
    PnNome->setAutoFillBackground(true);
    QFont letras = PnNome->font();
    letras.setBold(true);
    PnNome->setFont(letras);
    meio->addWidget(PnNome);
    Tree = new QListWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setIconSize(QSize(32, 32));
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(Tree, &QListWidget::itemDoubleClicked, this, &TOndrelUsuario::TreeDblClick);
    meio->addWidget(Tree, 1);
    l->addLayout(meio, 1);

    const auto faixa = [&](TImageGen*& a, const char* nomeA, const char* faceA, TImageGen*& b, const char* nomeB,
                           const char* faceB) {
        auto* f = new FaixaDegradee(this);
        f->setFixedHeight(TamanhoAtalho.height() + 4);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(2, 2, 2, 2);
        h->setSpacing(2);
        a = NovoBotaoTexto(f, QString::fromLatin1(nomeA), QString::fromUtf8(faceA), QString(), TamanhoAtalho);
        b = NovoBotaoTexto(f, QString::fromLatin1(nomeB), QString::fromUtf8(faceB), QString(), TamanhoAtalho);
        h->addWidget(a);
        h->addWidget(b);
        h->addStretch();
        l->addWidget(f);
    };
    faixa(ImParlex, "ImParlex", "Parlex", ImMegafone, "ImMegafone", "Novo atend.");
    faixa(ImAtividade, "ImAtividade", "Minhas ativ.", ImGrafico, "ImGrafico", "Resumo");
    ImParlex->setToolTip(QStringLiteral("Comunicação Interna"));
    ImMegafone->setToolTip(QStringLiteral("Criar Atedimento Rápido"));
    ImAtividade->setToolTip(QStringLiteral("Abrir atendimento de registro de trabalho"));
    ImGrafico->setToolTip(QStringLiteral("Resuma das atividades"));
    connect(ImParlex, &QAbstractButton::clicked, this, &TOndrelUsuario::ImParlexClick);
    connect(ImMegafone, &QAbstractButton::clicked, this, &TOndrelUsuario::ImMegafoneClick);
    connect(ImAtividade, &QAbstractButton::clicked, this, &TOndrelUsuario::ImAtividadeClick);
    connect(ImGrafico, &QAbstractButton::clicked, this, &TOndrelUsuario::ImGraficoClick);

    TempoMensagem = new QTimer(this);
    TempoMensagem->setObjectName(QStringLiteral("TempoMensagem"));
    TempoMensagem->setInterval(30000);
    connect(TempoMensagem, &QTimer::timeout, this, &TOndrelUsuario::TempoMensagemTimer);
    Imagens = ImagensFixas();
    // The bar is as wide as its user panel.  It is laid out for any screen
    // size, so the set-up's scaling is left out: scaled, the shortcuts would
    // cut their faces.
    setFixedWidth(2 * TamanhoAtalho.width() + 10);
}

TOndrelUsuario::~TOndrelUsuario() = default;

void TOndrelUsuario::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!evento->spontaneous()) FormShow();
}

void TOndrelUsuario::FormShow() {
    CarregaAtalho(ImGrafico, QStringLiteral("\\bmp\\grafico.bmp"));
    CarregaAtalho(ImParlex, QStringLiteral("\\bmp\\parlex.bmp"));
    CarregaAtalho(ImAtividade, QStringLiteral("\\bmp\\ventro.bmp"));
    CarregaAtalho(ImMegafone, QStringLiteral("\\bmp\\megafone.bmp"));

    const QString nome = UsuarioLogado.isEmpty() ? QStringLiteral("Free") : PrimeiraMaiuscula(UsuarioLogado);
    PoeNomeVertical(PnNome, nome);
    ImAtividade->setToolTip(QStringLiteral("Atividades de ") + nome);

    QPixmap foto = FotoVendedor(UsuarioLogado);
    if (foto.isNull()) foto = FiguraAssistente();
    FotoEu->setPixmap(foto);
    FotoEu->setToolTip(QStringLiteral("Dimensões Largura=") + QString::number(foto.width()) + QStringLiteral(" Altura=") +
                       QString::number(foto.height()));

    // Our main window keeps its menu in a column on the left, so the bar runs
    // from the top of the desktop's free area down to 60 pixels above the
    // bottom of the screen.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect livre = tela->availableGeometry();
        const int fundo = qMin(tela->geometry().bottom() - 60, livre.bottom());
        setGeometry(livre.right() - width() + 1, livre.top(), width(), qMax(fundo - livre.top() + 1, minimumSizeHint().height()));
    }
    MontaX();
}

void TOndrelUsuario::TempoMensagemTimer() {
    if (!isMinimized()) MontaX();
}

void TOndrelUsuario::MontaX() {
    // Timer handlers also run inside modal loops; the pass never nests and
    // never writes on a connection inside someone's transaction.
    if (montando_ || !FormProceda || FormProceda->ZelvarRede.profundidadeTransacao() > 0) return;
    montando_ = true;
    TempoMensagem->stop();
    Conexao& rede = FormProceda->ZelvarRede;
    Tree->clear();
    Imagens = ImagensBarra(MontaRetratos(rede));
    const PassoPresenca p = MontaPresenca(rede, UsuarioLogado, DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime());
    const auto poeImagem = [this](QListWidgetItem* item, int indice) {
        item->setData(PapelImagem, indice);
        item->setIcon(Imagens.value(indice, Imagens.at(ImPadrao)));
    };
    for (const UsuarioPresente& u : p.usuarios) poeImagem(new QListWidgetItem(u.nome, Tree), u.presente ? u.idFoto : ImAusente);
    if (!p.remetente.isEmpty()) {
        int indice = -1;
        for (int i = 0; i < Tree->count(); ++i)
            if (Tree->item(i)->text() == p.remetente) {
                poeImagem(Tree->item(i), ImNaoLida);
                if (indice < 0) indice = i;
            }
        if (TOndrelDialogo* aberta = ConversaAberta(p.remetente)) {
            aberta->showNormal();
            aberta->raise();
        } else if (!isMinimized()) {
            MostraAlertaOndrel(QStringLiteral("Mensagem"), QStringLiteral("de"), p.remetente, qMax(indice, 0), 0xFF8000,
                               0xFFFFFF);
        }
    }
    TempoMensagem->start();
    montando_ = false;
}

void TOndrelUsuario::TreeDblClick() {
    if (QListWidgetItem* item = Tree->currentItem()) AbreConversaOndrel(item->text());
}

void TOndrelUsuario::ImParlexClick() { AbreOrganizadorUsuario(); }

void TOndrelUsuario::ImMegafoneClick() {
    AbreEntrada(QStringLiteral("TZelvarMegafone"), PedidoEntrada{QStringLiteral("Show"), {}, true});
}

void TOndrelUsuario::ImAtividadeClick() {
    AbreEntrada(QStringLiteral("TFrmQxAtividade"), PedidoEntrada{QStringLiteral("Show"), {}, true});
}

void TOndrelUsuario::ImGraficoClick() {
    AbreEntrada(QStringLiteral("TParlexOrganizerGestaoResumoPessoal"), PedidoEntrada{QStringLiteral("Show"), {}, false});
}

void TOndrelUsuario::closeEvent(QCloseEvent* evento) {
    // The user's close (system menu, Alt+F4) is refused without a word; the
    // program's own (logout) closes the chat windows and hides the bar.
    if (evento->spontaneous()) {
        evento->ignore();
        return;
    }
    TempoMensagem->stop();
    for (int i = 0; i < Tree->count(); ++i)
        while (TOndrelDialogo* d = ConversaAberta(Tree->item(i)->text())) d->close();
    // The assistant no longer runs for this user: its button says so.
    OndrelAtivo = false;
    QWidget::closeEvent(evento);
}

void TOndrelUsuario::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(Qt::WindowNoState);
    // Back from minimised, the passes go on.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !TempoMensagem->isActive()) TempoMensagem->start();
}

bool TOndrelUsuario::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == FotoEu && evento->type() == QEvent::MouseButtonPress) {
        MontaX();
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

QPixmap FotoVendedor(const QString& apelido) {
    QPixmap foto;
    if (!FormProceda || apelido.isEmpty()) return foto;
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select foto,recno from vendedor where apelido=") + Aspas(apelido),
                true) &&
        q.ativo() && !q.vazio())
        foto.loadFromData(q.campo(0).comoBytes());
    return foto;
}

void PoeNomeVertical(QLabel* painel, const QString& nome) {
    painel->setText(nome.split(QString(), Qt::SkipEmptyParts).join(u'\n'));
    QPalette cores = painel->palette();
    cores.setColor(QPalette::Window, CorDeInteiro(Variaveis ? Variaveis->CorSolida : 5723991));
    cores.setColor(QPalette::WindowText, CorDeInteiro(Variaveis ? Variaveis->CorSolidaFonte : 16777215));
    painel->setPalette(cores);
}

void AbreOrganizadorUsuario() {
    const QString classe = QStringLiteral("TParlexOrganizerGestaoAtividade");
    if (QWidget* aberto = InstanciaFormulario(classe); aberto && FormAberto(aberto, 2, true)) return;
    QWidget* f = CriaFormulario(classe);
    // The organizer opens on the activities still open in which the user takes part.
    f->setProperty("FtAcompanhamento", UsuarioLogado);
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("MostraTela"), {QStringLiteral("0")}});
}

void RegistraTelasOndrel() {
    RegistraFormulario(QStringLiteral("TOndrelUsuario"), [] { return new TOndrelUsuario; }, QStringLiteral("OndrelUsuario"));
    RegistraFormulario(QStringLiteral("TOndrelDialogo"), [] { return new TOndrelDialogo; }, QStringLiteral("OndrelDialogo"));
    AbreAssistenteGancho = [] {
        QWidget* barra = InstanciaFormulario(QStringLiteral("TOndrelUsuario"));
        if (!barra) {
            barra = CriaFormulario(QStringLiteral("TOndrelUsuario"));
            // Logout only hides the bar: it lives until the program ends.
            barra->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        AssistenteIniciado = true;
        // Read by the utilities' button, the report previews and the
        // assistant's timers: the assistant runs for this user from here on.
        OndrelAtivo = true;
        barra->show();
        if (auto* b = qobject_cast<TOndrelUsuario*>(barra)) b->ImGraficoClick();
    };
    AbreConversaAlertaGancho = [](const QString& usuario) { AbreConversaOndrel(usuario); };
    TocaSomGancho = TocaSomMultimidia;
}

void FaixaDegradee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage* fundo = Variaveis ? (azul_ ? &Variaveis->DegradeeAzul : &Variaveis->DegradeePadrao) : nullptr;
    if (fundo && !fundo->isNull()) p.drawImage(rect(), *fundo);
    else p.fillRect(rect(), CorDeInteiro(Variaveis ? Variaveis->CorSolida : 5723991));
}
