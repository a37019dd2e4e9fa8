// A window handed over to what a call opens: which windows it waits for
// before it comes back, and how it comes back.

#include "platform/ui/EntregaJanela.h"
#include "platform/ui/RegrasJanelas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

void Roda() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QWidget* NovaJanela(QWidget* pai = nullptr) {
    auto* w = new QWidget(pai, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(300, 200);
    return w;
}

class EntregaJanelaTeste : public ::testing::Test {
protected:
    void SetUp() override { InstalaRegrasJanelas(); }
    void TearDown() override { Roda(); }
};

}  // namespace

// What the hand-over waits for: a window shown without waiting for it, not
// a modal one already closed, not one that popped up inside a modal window
// the call opened (that window's business), not the window's own dialog (a
// window manager keeps it out of sight with a minimised window: the window
// is back at once, under it, and the dialog keeps the keyboard).
TEST_F(EntregaJanelaTeste, TheWindowWaitsOnlyForTheWindowsTheCallLeftOnTheScreen) {
    struct Caso {
        const char* nome;
        // Opens what the call opens; the window it leaves on the screen, if any.
        std::function<QWidget*(QWidget* tela)> abre;
        bool espera;
        bool comTeclado;  // back at once with the keyboard
    } casos[] = {
        {"janela sem espera", [](QWidget*) {
             QWidget* w = NovaJanela();
             w->show();
             return w;
         }, true, false},
        {"diálogo modal já fechado", [](QWidget*) -> QWidget* {
             QDialog d;
             QTimer::singleShot(10, &d, &QDialog::accept);
             d.exec();
             return nullptr;
         }, false, true},
        {"janela que surgiu dentro de um modal", [](QWidget*) {
             QPointer<QWidget> surgida;
             QDialog d;
             QTimer::singleShot(10, &d, [&] {
                 surgida = NovaJanela();
                 surgida->show();
                 d.accept();
             });
             d.exec();
             return surgida.data();
         }, false, true},
        {"diálogo da própria janela", [](QWidget* tela) {
             auto* d = new QDialog(tela);
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
             return d;
         }, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget tela;
        tela.showMaximized();
        tela.activateWindow();
        Roda();
        QPointer<QWidget> deixada;
        {
            EntregaJanela entrega(&tela);
            EXPECT_TRUE(tela.isMinimized());
            deixada = c.abre(&tela);
        }
        Roda();
        EXPECT_EQ(tela.isMinimized(), c.espera);
        if (deixada) {
            if (!c.espera) EXPECT_EQ(QApplication::activeWindow() == &tela, c.comTeclado);
            deixada->close();
            Roda();
        }
        EXPECT_FALSE(tela.isMinimized());
        EXPECT_TRUE(tela.windowState() & Qt::WindowMaximized);
        // (Its own dialog closed, the keyboard is the window system's to give back.)
        if (c.espera || c.comTeclado) EXPECT_EQ(QApplication::activeWindow(), &tela);
    }
}

// Handed over to a window that never shows (refused before it did) and is
// freed, the window comes back; closed while handed over, it stays closed.
TEST_F(EntregaJanelaTeste, AnOtherWindowFreedUnshownBringsTheWindowBackAndAClosedWindowStaysClosed) {
    QWidget tela;
    tela.showMaximized();
    Roda();
    QWidget* nunca = NovaJanela();
    EntregaJanelaAte(&tela, nunca);
    EXPECT_TRUE(tela.isMinimized());
    nunca->deleteLater();
    Roda();
    EXPECT_FALSE(tela.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &tela);

    QWidget* outra = NovaJanela();
    EntregaJanelaAte(&tela, outra);
    outra->show();
    Roda();
    tela.close();
    outra->close();
    Roda();
    EXPECT_FALSE(tela.isVisible());
}
