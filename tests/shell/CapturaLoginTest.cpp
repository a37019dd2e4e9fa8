// The picture of the login screen for the documentation: runs only when
// ZELVAR_CAPTURA_LOGIN names the file to write (under a real X server,
// xvfb-run).

#include "support/AmbienteLogin.h"

#include "core/RotinasTexto.h"
#include "shell/Inicio.h"
#include "shell/SenhaEntrada.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

using CapturaLogin = AmbienteLogin;

// Fills vendedor with three made-up users, opens the main menu maximized, types into its login
// frame and saves a picture of the whole window. Nothing is submitted, so the login itself is not
// tested.
TEST_F(CapturaLogin, TelaDeEntrada) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA_LOGIN");
    if (destino.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA_LOGIN not set";
    // The table must exist before the delete and the inserts below.
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("vendedor")));
    rede->executa("delete from vendedor");
    for (const char* nome : {"ANA", "BETO", "CARLA"})
        rede->executa(QStringLiteral("insert into vendedor (apelido,nome,tipousuario,direitosenha) values ('%1','%1','VENDEDOR','%2')")
                          .arg(QString::fromLatin1(nome), CodificaSenha(QStringLiteral("1"), 20)));
    VersaoSistema = QStringLiteral("4.90.000-77");
    NomeModulo = QStringLiteral("TOBRIX ERP");
    ModuloAtivo().FamiliaNome = QStringLiteral("Erp");
    tMenuPrincipal menu;
    // The version check is replaced by one that agrees, so it cannot hold up the window.
    menu.VerificaVersao = [] { return true; };
    menu.setWindowTitle(QStringLiteral(" Tobrix ERP - Castellany Resource Planning 4.90.000-77"));
    menu.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    menu.showMaximized();
    QApplication::setActiveWindow(&menu);
    QElapsedTimer t;
    // Events are processed for 800 ms to let the window settle and the login frame appear before
    // it is looked up.
    t.start();
    while (t.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* login = qobject_cast<TFrameSenhaEntrada*>(menu.frameLogin());
    ASSERT_NE(login, nullptr);
    login->ApelidoAcesso->setEditText(QStringLiteral("ANA"));
    // This need not match the stored password, because no login is attempted.
    login->SenhaAcesso->setText(QStringLiteral("1234"));
    t.restart();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // An unwritable path fails the test here.
    EXPECT_TRUE(menu.grab().save(destino));
}

} // namespace
