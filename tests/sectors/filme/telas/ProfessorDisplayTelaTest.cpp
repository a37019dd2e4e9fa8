// The lesson player on a real recording: a short video made here with the
// GStreamer tools opens, gives its length to the track bar, sizes the window
// to its picture and closes the window when it ends.

#include "support/ApresentadorRoteirizado.h"
#include "support/ImprimeQString.h"

#include "sectors/filme/telas/ProfessorDisplay.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

TEST(TocadorLicao, ATinyRecordingOpensTellsItsLengthAndClosesAtItsEnd) {
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty()) GTEST_SKIP() << "gst-launch-1.0 is not installed (scripts/install-deps)";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("EST01.avi"));
    // Twenty frames of 320 x 240 at ten a second: two seconds of picture.
    QProcess gera;
    gera.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=20"),
                     QStringLiteral("!"), QStringLiteral("video/x-raw,width=320,height=240,framerate=10/1"),
                     QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"), QStringLiteral("avimux"),
                     QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + arquivo});
    ASSERT_TRUE(gera.waitForFinished(60000)) << gera.errorString().toStdString();
    ASSERT_EQ(gera.exitCode(), 0) << gera.readAllStandardError().toStdString();
    ASSERT_GT(QFile(arquivo).size(), 100);

    ApresentadorRoteirizado apresentador;
    TProfessorDisplay player;
    qint64 duracao = 0;
    QObject::connect(player.Media, &QMediaPlayer::durationChanged, [&](qint64 d) { duracao = d; });
    // Only a guard against a player that never ends: the test fails, it does not hang.
    bool esgotado = false;
    QTimer::singleShot(60000, &player, [&] {
        esgotado = true;
        player.reject();
    });
    player.Toca(arquivo);
    EXPECT_FALSE(esgotado);
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'|').toStdString();
    EXPECT_EQ(player.result(), QDialog::Accepted);
    EXPECT_GE(duracao, 1500);
    EXPECT_EQ(player.Progresso->maximum(), duracao);
    EXPECT_EQ(player.width(), 320 + 10);
    EXPECT_EQ(player.Media->playbackState(), QMediaPlayer::StoppedState);
}

}  // namespace
