#include "organizer/telas/OndrelUsuario.h"

#include "common/Sessao.h"
#include "common/telas/Avisos.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/Presenca.h"
#include "organizer/telas/OndrelDialogo.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QIcon IconePresente() { return QApplication::style()->standardIcon(QStyle::SP_DialogYesButton); }
QIcon IconeAusente() { return QApplication::style()->standardIcon(QStyle::SP_DialogNoButton); }
QIcon IconeMensagem() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation); }

// The bar's picture list: six fixed entries, then one portrait per user at the
// index its IdFoto22 holds.  No default portraits ship, so a user without a
// 32 x 32 portrait of its own shows the presence icon.
QVector<QIcon> ImagensBarra(const std::vector<RetratoUsuario>& retratos) {
    QVector<QIcon> imagens{IconePresente(), IconePresente(), IconeAusente(), IconeMensagem(), IconePresente(), IconePresente()};
    for (const RetratoUsuario& r : retratos) {
        QPixmap foto;
        const bool propria = !r.foto.isEmpty() && foto.loadFromData(r.foto) && foto.size() == QSize(32, 32);
        while (imagens.size() < r.indice) imagens << IconePresente();
        imagens << (propria ? QIcon(foto) : imagens.at(r.masculino ? 1 : 5));
    }
    return imagens;
}

// Sounds: a missing file or no audio device plays nothing.
void TocaSomMultimidia(const QString& arquivo) {
    if (!QFileInfo::exists(arquivo)) return;
    static QSoundEffect* efeito = nullptr;
    if (!efeito) efeito = new QSoundEffect(qApp);
    efeito->setSource(QUrl::fromLocalFile(arquivo));
    efeito->play();
}

}  // namespace

TOndrelUsuario::TOndrelUsuario(QWidget* pai) : QWidget(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OndrelUsuario"));
    setWindowTitle(QStringLiteral("Ondrel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    FotoEu = new QLabel(this);
    FotoEu->setObjectName(QStringLiteral("FotoEu"));
    FotoEu->setFixedSize(96, 96);
    FotoEu->setScaledContents(true);
    FotoEu->installEventFilter(this);
    l->addWidget(FotoEu);
    PnNome = new QLabel(this);
    PnNome->setObjectName(QStringLiteral("PnNome"));
    PnNome->setAlignment(Qt::AlignCenter);
    l->addWidget(PnNome);
    Tree = new QListWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setIconSize(QSize(24, 24));
    connect(Tree, &QListWidget::itemDoubleClicked, this, &TOndrelUsuario::TreeDblClick);
    l->addWidget(Tree, 1);
    TempoMensagem = new QTimer(this);
    TempoMensagem->setObjectName(QStringLiteral("TempoMensagem"));
    TempoMensagem->setInterval(30000);
    connect(TempoMensagem, &QTimer::timeout, this, &TOndrelUsuario::TempoMensagemTimer);
    setFixedWidth(130);
}

TOndrelUsuario::~TOndrelUsuario() = default;

void TOndrelUsuario::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    const QString nome = UsuarioLogado.isEmpty() ? QStringLiteral("Free") : PrimeiraMaiuscula(UsuarioLogado);
    PnNome->setText(nome.split(QString(), Qt::SkipEmptyParts).join(u'\n'));
    // The user's own photo, or the assistant's picture.
    QPixmap foto;
    if (FormProceda && !UsuarioLogado.isEmpty()) {
        Consulta q(&FormProceda->ZelvarRede);
        q.setSql(QStringLiteral("select foto from vendedor where apelido=") + Aspas(UsuarioLogado));
        if (q.abre() && !q.vazio()) foto.loadFromData(q.campo(0).comoBytes());
    }
    if (foto.isNull()) foto = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(96, 96);
    FotoEu->setPixmap(foto);
    FotoEu->setToolTip(QStringLiteral("Dimensões Largura=") + QString::number(foto.width()) + QStringLiteral(" Altura=") +
                       QString::number(foto.height()));
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->availableGeometry();
        setGeometry(r.right() - width(), r.top() + 60, width(), r.height() - 120);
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
    const QVector<QIcon> imagens = ImagensBarra(MontaRetratos(rede));
    const PassoPresenca p = MontaPresenca(rede, UsuarioLogado, DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime());
    Tree->clear();
    for (const UsuarioPresente& u : p.usuarios) {
        auto* item = new QListWidgetItem(u.presente ? imagens.value(u.idFoto, IconePresente()) : IconeAusente(), u.nome, Tree);
        item->setData(Qt::UserRole, u.presente);
    }
    if (!p.remetente.isEmpty()) {
        int indice = -1;
        for (int i = 0; i < Tree->count(); ++i)
            if (Tree->item(i)->text() == p.remetente) {
                Tree->item(i)->setIcon(IconeMensagem());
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

void TOndrelUsuario::Fecha() {
    TempoMensagem->stop();
    for (int i = 0; i < Tree->count(); ++i)
        while (TOndrelDialogo* d = ConversaAberta(Tree->item(i)->text())) d->close();
    fechando_ = true;
    hide();
    fechando_ = false;
}

void TOndrelUsuario::closeEvent(QCloseEvent* evento) {
    // The user cannot close the bar; logout does, through Fecha.
    if (!fechando_) evento->ignore();
}

bool TOndrelUsuario::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == FotoEu && evento->type() == QEvent::MouseButtonPress) {
        MontaX();
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

void RegistraTelasOndrel() {
    RegistraFormulario(QStringLiteral("TOndrelUsuario"), [] { return new TOndrelUsuario; }, QStringLiteral("OndrelUsuario"));
    RegistraFormulario(QStringLiteral("TOndrelDialogo"), [] { return new TOndrelDialogo; }, QStringLiteral("OndrelDialogo"));
    AbreAssistenteGancho = [] {
        QWidget* barra = InstanciaFormulario(QStringLiteral("TOndrelUsuario"));
        if (!barra) barra = CriaFormulario(QStringLiteral("TOndrelUsuario"));
        barra->show();
        AssistenteIniciado = true;
    };
    AbreConversaAlertaGancho = [](const QString& usuario) { AbreConversaOndrel(usuario); };
    TocaSomGancho = TocaSomMultimidia;
}
