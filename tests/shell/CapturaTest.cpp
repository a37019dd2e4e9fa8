// The picture of the main window for the documentation: runs only when
// ZELVAR_CAPTURA names the file to write (under a real X server, xvfb-run).

#include "support/PastaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Figuras.h"
#include "shell/Menu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// Opens the main menu with a made-up set of rights, starts a session as ANA and saves a picture of
// the window. The globals it sets are put back at the end.
TEST(Captura, MainWindowWithTheModuleList) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA");
    if (destino.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA not set";
    PastaTeste pasta;
    TFrmIcones::Executa();
    TFormProceda proceda;
    // The global points to a local object, so it must be cleared before this function returns.
    FormProceda = &proceda;
    QStringList direitos{QStringLiteral("zelvarerpvisivelestoque"), QStringLiteral("zelvarerpvisivelfinanceiro"),
                         QStringLiteral("zelvarerpvisivelcobranca"), QStringLiteral("parlexorganizerver"),
                         QStringLiteral("zelvarerpvisivelbens"), QStringLiteral("zelvarerpvisiveltelemarketing")};
    direitos.sort();
    proceda.ListaDireitos = direitos;
    {
        // The inner block destroys the menu while proceda and the global pointer are still valid.
        tMenuPrincipal menu;
        menu.VerificaVersao = [] { return true; };
        menu.setWindowTitle(QStringLiteral(" Tobrix ERP - Castellany Resource Planning 4.90.000-77"));
        menu.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        menu.showMaximized();
        QApplication::setActiveWindow(&menu);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The user is set before the session starts, so the name is already there when the menu
        // reacts.
        UsuarioLogado = QStringLiteral("ANA");
        menu.SessaoIniciada();
        // A second wait lets the window repaint with the session open before it is grabbed.
        t.restart();
        while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QPixmap imagem = menu.grab();
        EXPECT_TRUE(imagem.save(destino));
    }
    UsuarioLogado.clear();
    FormProceda = nullptr;
}
