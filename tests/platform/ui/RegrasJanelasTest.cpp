// Where windows appear, whichever screen opens them: inside the display,
// above their owner (and so taking their clicks), and never under a progress
// window.

#include "core/Mensagem.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/RegrasJanelas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The space the window takes, a title bar counted where the platform draws
// no frame (as a window manager would add it).
QRect Moldura(const QWidget* w) {
    const QRect f = w->frameGeometry();
    return f.size() != w->size() ? f : QRect(w->pos(), w->size() + QSize(0, 30));
}

// Runs `acao` once the event loop of whatever modal window is open turns.
void Depois(int ms, std::function<void()> acao) { QTimer::singleShot(ms, qApp, std::move(acao)); }

class RegrasJanelasTeste : public ::testing::Test {
protected:
    void SetUp() override { InstalaRegrasJanelas(); }
    void TearDown() override {
        DefineJanelaPrincipal(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace

// The label settings' test sheet: a window shown before it is made modal,
// from inside a modal window.  It opens above that window and takes the
// person's clicks, instead of ignoring them while the window behind holds
// the keyboard.
TEST_F(RegrasJanelasTeste, AWindowOpenedFromAModalWindowIsOwnedByItAndTakesItsClicks) {
    QDialog dono;
    dono.setWindowTitle(QStringLiteral("Configuração"));
    dono.resize(300, 200);
    int cliques = 0;
    QWindow* transitoria = nullptr;
    bool interna = false;
    Depois(0, [&] {
        auto* folha = new QDialog;  // no parent, as the registry makes forms
        folha->setWindowTitle(QStringLiteral("Teste"));
        auto* botao = new QPushButton(QStringLiteral("Imprimir"), folha);
        (new QVBoxLayout(folha))->addWidget(botao);
        QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });
        folha->showMaximized();
        Depois(50, [&, folha, botao] {
            interna = true;
            transitoria = folha->windowHandle() ? folha->windowHandle()->transientParent() : nullptr;
            // Through the window, as the window system delivers a click:
            // a window blocked by another modal one never gets it.
            QTest::mouseClick(folha->windowHandle(), Qt::LeftButton, {}, botao->mapTo(folha, botao->rect().center()));
            folha->accept();
        });
        MostraDialogo(folha, true);
        dono.accept();
    });
    // A hang fails below instead of blocking the run; the dialog is the
    // timer's context, so that a run that ends in time leaves no timer
    // behind to reach it once it is gone.
    QTimer::singleShot(5000, &dono, &QDialog::reject);
    dono.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(interna);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(transitoria, dono.windowHandle());
}

// A screen opened from the menus stays above the main window; a modal one
// without a parent opens above the window the person is in.
TEST_F(RegrasJanelasTeste, AParentlessWindowOpensAboveItsOwner) {
    QWidget principal;
    principal.resize(400, 300);
    DefineJanelaPrincipal(&principal);
    principal.show();
    principal.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(principal.windowHandle()->transientParent(), nullptr);

    QWidget tela;
    tela.resize(200, 100);
    tela.show();
    QApplication::processEvents();
    ASSERT_TRUE(tela.windowHandle());
    EXPECT_EQ(tela.windowHandle()->transientParent(), principal.windowHandle());

    QWindow* donoDaPergunta = nullptr;
    tela.activateWindow();
    QApplication::processEvents();
    Depois(20, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            donoDaPergunta = m->windowHandle()->transientParent();
            m->close();
        }
    });
    QDialog pergunta;
    pergunta.exec();
    EXPECT_TRUE(donoDaPergunta == tela.windowHandle() || donoDaPergunta == principal.windowHandle());
    EXPECT_NE(donoDaPergunta, nullptr);
}

// A window minimised while it hands over to the window it opens owns none:
// a window manager keeps the windows above a minimised one out of sight with
// it, and the modal window opened would hold the keyboard where nobody sees
// it.  The main window owns it instead.
TEST_F(RegrasJanelasTeste, AMinimisedWindowOwnsNoWindow) {
    QWidget principal;
    principal.resize(400, 300);
    DefineJanelaPrincipal(&principal);
    principal.show();
    QWidget tela;
    tela.resize(200, 100);
    tela.show();
    tela.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &tela);
    tela.setWindowState(tela.windowState() | Qt::WindowMinimized);
    QWindow* dono = nullptr;
    Depois(20, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            dono = m->windowHandle()->transientParent();
            m->close();
        }
    });
    QDialog entregue;
    entregue.exec();
    EXPECT_EQ(dono, principal.windowHandle());
}

// Two messages in a row from the window the person works in.  Between them
// no window is active (the window system gives the activation back only
// later): the second message still belongs to that window, not to the main
// one, and closing it gives that window back the keyboard, so that it does
// not fall behind the main menu.
TEST_F(RegrasJanelasTeste, MessagesInARowBelongToTheWindowThePersonWorksIn) {
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("Menu"));
    principal.resize(400, 300);
    DefineJanelaPrincipal(&principal);
    principal.show();
    QWidget tela;
    tela.setWindowTitle(QStringLiteral("Venda"));
    tela.resize(300, 200);
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &tela);

    ApresentadorDialogo dialogo;
    ApresentadorMensagem* antes = Apresentador();
    DefineApresentador(&dialogo);
    QList<QWidget*> donos;
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        auto* d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        donos << d->parentWidget();
        d->BtOkClick();
    });
    relogio.start();
    const struct {
        const char* quando;
        bool ativaDepois;  // the window system gives the activation back at once
    } casos[] = {{"activation back at once", true}, {"no window active in between", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quando);
        donos.clear();
        QApplication::setActiveWindow(&tela);
        Mensagem(QStringLiteral("Produto sem saldo"), QStringLiteral("Atenção"));
        if (!c.ativaDepois) QApplication::setActiveWindow(nullptr);
        Mensagem(QStringLiteral("Verifique a quantidade"), QStringLiteral("Atenção"));
        QApplication::processEvents();
        EXPECT_EQ(donos, (QList<QWidget*>{&tela, &tela}));
        EXPECT_EQ(QApplication::activeWindow(), &tela);
    }
    relogio.stop();
    DefineApresentador(antes);
}

// Windows placed or grown beyond the display open inside it; a modal window
// moved out of sight or grown beyond the display while it is open comes back.
TEST_F(RegrasJanelasTeste, AWindowOpensInsideTheDisplayAndAModalOneStaysThere) {
    const QRect area = Area();
    const struct {
        const char* nome;
        QRect geometria;
        bool modal;
    } casos[] = {
        {"acima da tela", QRect(100, -2000, 300, 200), true},
        {"à direita", QRect(area.right() + 500, 100, 300, 200), false},
        {"canto negativo", QRect(-300, -300, 300, 200), true},
        {"maior que a tela", QRect(0, 0, area.width() + 400, area.height() + 400), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget w;
        w.setGeometry(c.geometria);
        if (c.modal) w.setWindowModality(Qt::ApplicationModal);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(Moldura(&w))) << Moldura(&w).x() << "," << Moldura(&w).y() << " "
                                                << Moldura(&w).width() << "x" << Moldura(&w).height();
        if (c.modal) {
            // Moved out of sight, or grown (a panel that opens, a size the
            // screen gives itself after it showed) beyond the display.
            const std::pair<const char*, std::function<void()>> depois[] = {
                {"movida", [&] { w.move(20, -2000); }},
                {"do tamanho da tela", [&] { w.resize(area.size()); }},
                {"mais larga que a tela", [&] { w.setGeometry(200, 20, area.width() + 600, 300); }},
            };
            for (const auto& [como, faz] : depois) {
                faz();
                QApplication::processEvents();
                QApplication::processEvents();
                EXPECT_TRUE(area.contains(Moldura(&w))) << como << ": " << Moldura(&w).x() << "," << Moldura(&w).y() << " "
                                                        << Moldura(&w).width() << "x" << Moldura(&w).height();
            }
        }
        w.close();
    }
    const QRect dentro(10, 10, 200, 100);
    EXPECT_EQ(GeometriaDentroDaArea(dentro, QRect(0, 0, 800, 600)), dentro);
    EXPECT_EQ(GeometriaDentroDaArea(QRect(700, -50, 200, 100), QRect(0, 0, 800, 600)), QRect(600, 0, 200, 100));
    EXPECT_EQ(GeometriaDentroDaArea(QRect(5, 5, 900, 700), QRect(0, 0, 800, 600)), QRect(0, 0, 800, 600));
}

// A progress window drawn over a question steps aside while it is open and
// comes back after; over a window that leaves no room it hides, and comes
// back only if its work has not ended meanwhile.
TEST_F(RegrasJanelasTeste, AProgressWindowStepsAsideForAQuestionAndComesBack) {
    const QRect area = Area();
    QWidget progresso;
    MarcaJanelaProgresso(&progresso);
    progresso.resize(480, 90);
    progresso.move(area.center() - progresso.rect().center());
    progresso.show();
    QApplication::processEvents();
    const QPoint lugar = progresso.pos();

    // A question, through the program's own message dialog.
    bool viuPergunta = false, cobria = true, visivel = false;
    Depois(50, [&] {
        auto* d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget());
        if (!d) return;
        viuPergunta = true;
        visivel = progresso.isVisible();
        cobria = visivel && Moldura(&progresso).intersects(Moldura(d));
        d->BtSim->click();
    });
    ApresentadorDialogo dialogo;
    PedidoMensagem pedido;
    pedido.texto = QStringLiteral("ANA, não foi possível conectar a internet, deseja entrar em contingência?");
    pedido.titulo = QStringLiteral("Atenção");
    pedido.tipo = QStringLiteral("?");
    EXPECT_EQ(dialogo.apresenta(pedido), QStringLiteral("SIM"));
    ASSERT_TRUE(viuPergunta);
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(cobria);
    EXPECT_TRUE(progresso.isVisible());
    EXPECT_EQ(progresso.pos(), lugar);

    // A window as large as the display: no room beside it.
    for (const bool terminaAntes : {false, true}) {
        SCOPED_TRACE(terminaAntes ? "trabalho terminou" : "trabalho continua");
        progresso.show();
        bool escondida = false;
        QDialog grande;
        grande.setGeometry(area.adjusted(0, 0, 0, -30));
        Depois(50, [&] {
            escondida = !progresso.isVisible();
            if (terminaAntes) EscondeJanelaProgresso(&progresso);
            grande.accept();
        });
        grande.exec();
        EXPECT_TRUE(escondida);
        EXPECT_EQ(progresso.isVisible(), !terminaAntes);
    }
    EXPECT_EQ(LugarAfastado(QSize(100, 50), QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)), QRect());
    EXPECT_EQ(LugarAfastado(QSize(100, 50), QRect(300, 300, 200, 100), QRect(0, 0, 800, 600)),
              QRect(349, 250, 100, 50));
}
