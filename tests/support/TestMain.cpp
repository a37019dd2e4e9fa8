// Test programs run with a QApplication (offscreen) so that screens can be
// driven, and with a scripted presenter so that no message blocks.
#include "common/telas/TelasBase.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/EstadoPrograma.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Any system locale: the program's formats must not depend on it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    // The base's windows, as the program installs them at start-up; each test
    // still answers their messages through its scripted presenter.
    InstalaTelasBase();
    ApresentadorRoteirizado fallback;  // tests make their own; this one catches strays
    // Each test starts from the program-wide state the one before started from,
    // whatever the order (--gtest_shuffle) and whatever the test left behind.
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuardaEstadoPrograma);
    return RUN_ALL_TESTS();
}
