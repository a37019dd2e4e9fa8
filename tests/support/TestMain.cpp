// Test programs run with a QApplication (offscreen) so that screens can be
// driven, and with a scripted presenter so that no message blocks.
#include "common/telas/TelasBase.h"
#include "core/Mensagem.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/EstadoPrograma.h"
#include "platform/ui/AplicacaoZelvar.h"

#include <QApplication>
#include <QtGlobal>
#include <QLocale>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// gtest has chosen this shard's tests when the run starts; the test programs
// that tests start as children (a workstation killed mid-write, a second
// workstation) must run whole, not the same shard of themselves.
class EsqueceFatia : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The screen checks (test_shell) run on the shop laptop's 1366×768
    // display, not on the offscreen platform's own 800×800: windows scale and
    // size themselves from the screen.  No frames are drawn, so that the
    // check adds what a window manager's title bar takes.  The other programs
    // keep the platform's screen their tests were written against.
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const QByteArray programa = argc > 0 ? QByteArray(argv[0]) : QByteArray();
    // The screen explorer plays a person at the program: its events go
    // through the program's own application object, where a refusal ends
    // an action silently and any other exception is told.
    const bool explorador = programa.endsWith("test_explorer");
    const bool verificaTelas = programa.endsWith("test_shell") || explorador;
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM", verificaTelas ? QByteArray("offscreen:configfile=" ZELVAR_SOURCE_DIR "/tests/support/tela-laptop.json")
                                                 : QByteArray("offscreen"));
    std::unique_ptr<QApplication> aplicacao =
        explorador ? std::make_unique<AplicacaoZelvar>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    // Any system locale: the program's formats must not depend on it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    // The base's windows, as the program installs them at start-up; each test
    // still answers their messages through its scripted presenter.
    InstalaTelasBase();
    ApresentadorRoteirizado fallback;  // tests make their own; this one catches strays
    // No message while the shared connection is inside a transaction: the
    // user would hold the unit's locks open for as long as the box stays.
    MensagemDentroDaTransacao = [](const QString& texto) {
        ADD_FAILURE() << "mensagem dentro de uma transação: " << texto.toStdString();
    };
    // Each test starts from the program-wide state the one before started from,
    // whatever the order (--gtest_shuffle) and whatever the test left behind.
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuardaEstadoPrograma);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EsqueceFatia);
    return RUN_ALL_TESTS();
}
