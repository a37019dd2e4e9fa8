/*
 * One window that either plays films while the workstation is idle or shows a picture;
 * inatividade_ decides which. As an idle film it draws a file and a place, starts another film
 * when one ends, and closes at a key press or mouse move, logging the period from inicio_ to the
 * close. DisplayFoto turns that behaviour off and sizes the window to the picture, which must
 * already be in ImFoto. RegistraTelasFilme makes the two uses reachable, one as a named entry and
 * the other through a hook.
 */
#include "sectors/filme/telas/MktFilme.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "sectors/filme/Filme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
int Sorteia(int n) {
    // bounded() needs a limit above zero.
    if (n <= 0) return 0;
    return TMktFilme::Sorteio ? TMktFilme::Sorteio(n) : int(QRandomGenerator::global()->bounded(n));
}
QSize Tela(const QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1366, 768);
}
}  // namespace

TMktFilme::TMktFilme(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MktFilme"));
    setWindowTitle(QStringLiteral("Filme Exibido na Inatividade"));
    setWindowFlags(windowFlags() | Qt::Window);
    // Without tracking, moves arrive only while a button is held, and the idle film would not
    // notice the mouse.
    setMouseTracking(true);
    PnFilme = new QWidget(this);
    PnFilme->setMouseTracking(true);
    (new QVBoxLayout(PnFilme))->setContentsMargins(0, 0, 0, 0);
    PnFilme->hide();
    PnFoto = new QScrollArea(this);
    ImFoto = new QLabel;
    PnFoto->setWidget(ImFoto);
    PnFoto->hide();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PnFilme);
    l->addWidget(PnFoto);
    resize(320, 240);
    PnFilme->installEventFilter(this);
    installEventFilter(this);
    inicio_ = agora();
}

// The player and its display are made with the first film: a workstation
// without films (or without the video plug-ins) never starts the media stack.
void TMktFilme::criaPlayer() {
    if (Media) return;
    PnZadudeze = new QVideoWidget(PnFilme);
    PnZadudeze->setMouseTracking(true);
    PnZadudeze->installEventFilter(this);
    PnFilme->layout()->addWidget(PnZadudeze);
    Media = new QMediaPlayer(this);
    Media->setVideoOutput(PnZadudeze);
    // Film after film, each at a new place, until the user comes back.
    connect(Media, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && inatividade_ && !fechando_) ExibirFilmeInatividade();
    });
    connect(Media, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& texto) {
        if (!inatividade_ || fechando_) return;
        Mensagem(QStringLiteral("não foi possível tocar o video por motivo de não instalação do Driver de som e video corretamente, "
                                "fale com seu Técnico de T.I. e informe a mensagem [") +
                     texto + QStringLiteral("] !!! Tecle (Enter)."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 10);
        close();
    });
}

TMktFilme::~TMktFilme() = default;

QDateTime TMktFilme::agora() const {
    const QString t = FormProceda ? DataHoraServidor(&FormProceda->ZelvarRede, QStringLiteral("datahora")) : QString();
    const QDateTime d = TextoParaDataHora(t);
    // A server time that does not parse, or falls in 1900 or earlier, gives way to AgoraDatas().
    return d.isValid() && d.date().year() > 1900 ? d : AgoraDatas();
}

void TMktFilme::ExibirFilmeInatividade() {
    const QSize tela = Tela(this);
    const int x = Sorteia(std::max(1, tela.width() - PnFilme->width()));
    const int y = Sorteia(std::max(1, tela.height() - PnFilme->height() - 40));
    filme_ = SorteiaFilme(PastaSistema, Sorteia);
    if (!filme_.isEmpty()) {
        criaPlayer();
        Media->setSource(QUrl::fromLocalFile(filme_));
        PnFilme->show();
        Media->play();
    }
    // The draw shifts the window to the right of centre: 320 wide on a 1366 wide screen with x at
    // 400, it lands at 523 + 200 = 723.
    move((tela.width() - width()) / 2 + x / 2, y);
    show();
}

void TMktFilme::DisplayFoto(const QString& legenda) {
    // From here on, keys and mouse moves no longer close the window, and closing it logs nothing.
    inatividade_ = false;
    PnFilme->hide();
    setWindowTitle(legenda);
    ImFoto->adjustSize();
    const QSize foto = ImFoto->pixmap().isNull() ? ImFoto->size() : ImFoto->pixmap().size();
    ImFoto->resize(foto);
    PnFoto->show();
    resize(TamanhoJanelaFoto(foto, Tela(this)));
    const QSize tela = Tela(this);
    // width() and height() must already hold the new size, so the resize has to come first.
    move((tela.width() - width()) / 2, (tela.height() - height()) / 2);
    show();
}

void TMktFilme::keyPressEvent(QKeyEvent* e) {
    if (inatividade_) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TMktFilme::eventFilter(QObject* o, QEvent* e) {
    // Sees the moves over the window, the film panel and the video display, since this filter is
    // installed on all three.
    if (inatividade_ && e->type() == QEvent::MouseMove) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TMktFilme::closeEvent(QCloseEvent* e) {
    if (inatividade_ && !fechando_) {
        // Set before stop() so that a status change on the way out starts no new film, and a
        // second close event writes no second log entry.
        fechando_ = true;
        if (Media) Media->stop();
        RegistraLog(QStringLiteral("Inatividade"), DetalheInatividade(inicio_, agora()));
    }
    QWidget::closeEvent(e);
}

void RegistraTelasFilme() {
    const QString classe = QStringLiteral("TMktFilme");
    RegistraFormulario(classe, [] {
        auto* f = new TMktFilme;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("DisplayFoto"), [](QWidget* form, const PedidoEntrada& p) {
        auto* f = qobject_cast<TMktFilme*>(form);
        if (!f) return;
        // The caller's picture comes as a file name, the caption after it.
        if (!p.argumentos.isEmpty()) f->ImFoto->setPixmap(QPixmap(p.argumentos.value(0)));
        // The picture has to be in ImFoto by now, because DisplayFoto measures it; a missing
        // caption gives an empty title.
        f->DisplayFoto(p.argumentos.value(1));
    });
    // classe is captured by copy, since the hook outlives this function.
    ExibirFilmeInatividadeGancho = [classe] {
        auto* f = qobject_cast<TMktFilme*>(CriaFormulario(classe));
        if (f) f->ExibirFilmeInatividade();
    };
}
