/*
 * Plays one file in a dialog whose parts are tied together by the media player's signals. Length
 * and position reports drive the slider, while a slider change made by the user seeks in the
 * recording; movendo_ tells the two directions apart. Toca() starts the playback and waits in
 * exec() until the recording ends, an error is reported or the user closes the window.
 */
#include "sectors/filme/telas/ProfessorDisplay.h"

#include "core/Mensagem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

TProfessorDisplay::TProfessorDisplay(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ProfessorDisplay"));
    Panel1 = new QVideoWidget(this);
    Media = new QMediaPlayer(this);
    Media->setVideoOutput(Panel1);
    Progresso = new QSlider(Qt::Horizontal, this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setTickPosition(QSlider::TicksBelow);
    BtOuvir = new QPushButton(QStringLiteral("&Ouvir"), this);
    BtOuvir->setToolTip(QStringLiteral("Tocar Fita"));
    BtParar = new QPushButton(QStringLiteral("&Parar"), this);
    BtParar->setToolTip(QStringLiteral("Parar Fita"));
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(BtOuvir);
    baixo->addWidget(BtParar);
    baixo->addWidget(Progresso, 1);
    auto* tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(5, 5, 5, 5);
    tudo->addWidget(Panel1, 1);
    tudo->addLayout(baixo);

    connect(BtOuvir, &QPushButton::clicked, Media, &QMediaPlayer::play);
    connect(BtParar, &QPushButton::clicked, this, [this] {
        if (Media->playbackState() == QMediaPlayer::PlayingState) Media->pause();
        else Media->play();
    });
    // The slider counts in milliseconds, with a tick at each tenth: a recording of 600000 ms gets
    // one every 60000 ms, that is, each minute.
    connect(Media, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
        Progresso->setMaximum(int(d));
        Progresso->setTickInterval(int(d / 10));
    });
    connect(Media, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
        // setValue() emits valueChanged before it returns; without the flag each position report
        // would be taken for a seek and restart the playback.
        movendo_ = true;
        Progresso->setValue(int(p));
        movendo_ = false;
        // Until the length is known the duration is 0, and without the first test a report of
        // position 0 would close the window at once.
        if (Media->duration() > 0 && p >= Media->duration()) {
            Media->stop();
            accept();
        }
    });
    connect(Media, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) accept();
        if (s == QMediaPlayer::LoadedMedia) {
            // The window follows the recording's picture, plus the buttons.
            const QSize v = Media->videoSink() ? Media->videoSink()->videoSize() : QSize();
            // The 10 extra pixels are the left and right margins of 5. With no picture size to go
            // by, the window keeps the size it already has.
            if (v.isValid() && !v.isEmpty()) resize(v.width() + 10, v.height() + BtOuvir->sizeHint().height() + 36);
            if (const QScreen* tela = QGuiApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
        }
    });
    connect(Media, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& texto) {
        Mensagem(QStringLiteral("não foi possível tocar o curso [") + texto + QStringLiteral("] !!! Tecle (Enter)."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        reject();
    });
    // Reached with the flag down only when the change does not come from a position report.
    // Seeking also resumes a paused lesson, because play() follows in any case.
    connect(Progresso, &QSlider::valueChanged, this, [this](int v) {
        if (movendo_ || v == Media->position()) return;
        Media->stop();
        Media->setPosition(v);
        Media->play();
    });
    resize(640, 520);
}

TProfessorDisplay::~TProfessorDisplay() = default;

void TProfessorDisplay::Toca(const QString& arquivo) {
    Media->setSource(QUrl::fromLocalFile(arquivo));
    Media->setPosition(0);
    Media->play();
    exec();
    // Needed when the user closes the window halfway, since exec() then returns with the recording
    // still playing.
    Media->stop();
}
