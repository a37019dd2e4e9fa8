// The main window: module list by rights, one module frame at a time, the
// login frame at the first activation and after a close, the failed version
// check, the splash.

#include "support/PastaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/ui/ImageGen.h"
#include "shell/Inicio.h"
#include "shell/Menu.h"
#include "shell/Splash.h"
#include "shell/TelasAreas.h"
#include "sectors/agenda/telas/TabelaAgenda.h"
#include "organizer/telas/Compatibilidade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Each test gets a main window of its own, built but not yet shown. The usual order is Direitos,
// Inicia, SessaoIniciada, because the rights have to be in place before the session that reads
// them starts.
class JanelaPrincipal : public ::testing::Test {
protected:
    // FormProceda points at this test's own state before the window is built. The version check is
    // replaced by one that passes, so only a test that swaps it again takes the failure path.
    void SetUp() override {
        FormProceda = &proceda;
        UsuarioLogado = QStringLiteral("ANA");
        menu = new tMenuPrincipal();
        menu->VerificaVersao = [] { return true; };
        menu->resize(1280, 800);
    }
    // The window and its pending deletions go first, while FormProceda still points at live state.
    // The global is cleared afterwards because proceda ends with the fixture and would leave it
    // dangling.
    void TearDown() override {
        delete menu;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FormProceda = nullptr;
        UsuarioLogado.clear();
    }
    // Stores the rights lower-cased and sorted, replacing any earlier list, so a test may write
    // them in any case and order: "ParlexOrganizerver" is kept as "parlexorganizerver".
    void Direitos(QStringList chaves) {
        for (QString& c : chaves) c = c.toLower();
        chaves.sort();
        proceda.ListaDireitos = chaves;
    }
    // processEvents can leave objects handed to deleteLater alive. This delivers the pending
    // deletions at once, so a QPointer check afterwards tells whether the object was really
    // released.
    void Libera() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QStringList Itens() const {
        QStringList l;
        for (int i = 0; i < menu->MenuErp->count(); ++i) l << menu->MenuErp->item(i)->text();
        return l;
    }
    // Counts direct children by object name. A released frame that is still a child of the window
    // counts too, which is how two frames at once would show up.
    int FramesModulo() const {
        int n = 0;
        for (QWidget* w : menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QStringLiteral("TFrameMenu"))) ++n;
        return n;
    }
    // Activation is requested explicitly and its events are processed here, so the
    // first-activation work has been done by the time this returns.
    void Inicia() {
        menu->show();
        QApplication::setActiveWindow(menu);
        QCoreApplication::processEvents();
    }

    PastaTeste pasta;
    ApresentadorRoteirizado apresentador;
    TFormProceda proceda;
    // Owned by the fixture: created in SetUp and deleted in TearDown, never by a test.
    tMenuPrincipal* menu = nullptr;
};

} // namespace

TEST_F(JanelaPrincipal, FirstActivationPutsUpTheLoginFrameAndFreesTheSplash) {
    Marketing = new TMarketing();
    // The global pointer and the object are checked apart: Marketing may be null while the window
    // still lives, and only the QPointer shows that it was destroyed.
    QPointer<TMarketing> splash = Marketing;
    Marketing->show();
    Inicia();
    EXPECT_EQ(Marketing, nullptr);
    EXPECT_TRUE(splash.isNull());
    ASSERT_NE(menu->frameLogin(), nullptr);
    EXPECT_EQ(menu->frameLogin()->objectName(), QStringLiteral("TFrameSenhaEntrada"));
    EXPECT_FALSE(menu->MenuErp->isVisible());
    EXPECT_EQ(menu->fechamento(), tMenuPrincipal::Fechamento::AbortarSaida);
    EXPECT_TRUE(UsuarioLogado.isEmpty());  // the login screen ended the session
}

TEST_F(JanelaPrincipal, UserWithoutModuleRightsSeesOnlyTheFixedItemsAndSmsShowsAnEmptyPage) {
    // A right that opens no module, so the list holds the five fixed items and nothing before
    // them.
    Direitos({QStringLiteral("vendaver")});
    Inicia();
    menu->SessaoIniciada();
    EXPECT_EQ(Itens(), (QStringList{QStringLiteral("SMS"), QStringLiteral("Tabelas Gerais"), QStringLiteral("Utilitários"),
                                    QStringLiteral("Relatório"), QStringLiteral("Informações do Software")}));
    EXPECT_EQ(menu->MenuErp->currentItem()->text(), QStringLiteral("SMS"));
    EXPECT_TRUE(menu->Pg->isVisible());
    // The page control itself is visible while each of its tabs is hidden, which is what makes the
    // page empty.
    for (int i = 0; i < menu->Pg->count(); ++i) EXPECT_FALSE(menu->Pg->isTabVisible(i));
    EXPECT_EQ(menu->frameModulo(), nullptr);
    EXPECT_TRUE(menu->MenuErp->isVisible());
    EXPECT_EQ(menu->frameLogin(), nullptr);
}

TEST_F(JanelaPrincipal, StockComesFirstWithItsRightAndChangingModuleFreesOneFrameBeforeTheNext) {
    Direitos({QStringLiteral("zelvarerpvisivelestoque"), QStringLiteral("zelvarerpvisivelfinanceiro"),
              QStringLiteral("ParlexOrganizerver")});
    Inicia();
    menu->SessaoIniciada();
    ASSERT_EQ(Itens().value(0), QStringLiteral("Estoque"));
    // The order is the window's own. The rights were given as stock, finance, Parlex and are
    // stored with Parlex first, yet the list reads stock, Parlex, finance.
    EXPECT_EQ(Itens().mid(0, 3), (QStringList{QStringLiteral("Estoque"), QStringLiteral("Parlex ®"), QStringLiteral("Financeiro")}));
    QPointer<QWidget> estoque = menu->frameModulo();
    ASSERT_FALSE(estoque.isNull());
    EXPECT_EQ(estoque->objectName(), QStringLiteral("TFrameMenuEstoque"));
    EXPECT_TRUE(estoque->isVisible());
    // The frame starts one pixel past the list: a list 130 pixels wide puts it at x = 131.
    EXPECT_EQ(estoque->x(), menu->MenuErp->width() + 1);
    EXPECT_EQ(menu->MenuErp->property("helpContext").toInt(), -5);

    menu->MenuErp->setCurrentRow(2);  // Financeiro
    // Counted before Libera on purpose: an old frame still attached to the window would make this
    // 2.
    EXPECT_EQ(FramesModulo(), 1);
    ASSERT_NE(menu->frameModulo(), nullptr);
    EXPECT_EQ(menu->frameModulo()->objectName(), QStringLiteral("TFrameMenuTavimax"));
    Libera();
    EXPECT_TRUE(estoque.isNull());
    // The help context follows the module, from -5 for stock to -4 for finance.
    EXPECT_EQ(menu->MenuErp->property("helpContext").toInt(), -4);

    menu->MenuErp->setCurrentRow(1);  // Parlex: a panel, no frame
    EXPECT_EQ(FramesModulo(), 0);
    EXPECT_TRUE(menu->PnParlexOrganizer->isVisible());
    // Its buttons are marked by rights: "Rotinas" never allowed.
    EXPECT_FALSE(menu->BotoesParlex.value(QStringLiteral("ParlexRotina"))->isEnabled());
}

TEST_F(JanelaPrincipal, ClosingTheWindowDuringASessionReturnsToTheLoginScreenAndEscDoesNothing) {
    Direitos({QStringLiteral("zelvarerpvisivelestoque")});
    Inicia();
    menu->SessaoIniciada();
    ASSERT_NE(menu->frameModulo(), nullptr);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &esc);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_NE(menu->frameModulo(), nullptr);  // still the session

    // The title bar's close button: the window system's close.
    menu->windowHandle()->close();  // the title bar's close
    QCoreApplication::processEvents();
    // The close request was turned into a return to the login: the window stays up, the module
    // frame is gone and the login frame is back.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->frameModulo(), nullptr);
    ASSERT_NE(menu->frameLogin(), nullptr);
    EXPECT_FALSE(menu->MenuErp->isVisible());

    // The side sub-menu's "Trocar de Usuário" does the same through the timer.
    menu->SessaoIniciada();
    QPointer<QWidget> login = menu->frameLogin();
    menu->TimerSubMenu->start();
    // Waits for the timer to bring the login frame, in slices of at most 10 ms. The limit of two
    // seconds turns a timer that does nothing into a failed check instead of a hang.
    QElapsedTimer relogio;
    relogio.start();
    while (!menu->frameLogin() && relogio.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(menu->frameLogin(), nullptr);
    EXPECT_FALSE(menu->TimerSubMenu->isActive());
}

TEST_F(JanelaPrincipal, FailedVersionCheckStopsTimersDeletesTheMarkerAndShowsNoLogin) {
    int desligou = 0;
    // The hook is shared by the whole program and holds a reference to a local counter, so it has
    // to be cleared before this test returns.
    Ganchos().desligaTemporizadores = [&] { ++desligou; };
    pasta.escreve(QFileInfo(ArquivoMarcadorQueda()).fileName(), QByteArray());
    // Without this check the later one could pass simply because the marker had never been
    // written.
    ASSERT_TRUE(QFileInfo::exists(ArquivoMarcadorQueda()));
    // Has to be replaced before Inicia, since the check runs as the window starts up.
    menu->VerificaVersao = [] { return false; };
    Inicia();
    // Several rounds, so that work queued by one round gets its turn in a later one.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    Ganchos().desligaTemporizadores = nullptr;
    EXPECT_EQ(menu->fechamento(), tMenuPrincipal::Fechamento::DesativarSistema);
    EXPECT_FALSE(QFileInfo::exists(ArquivoMarcadorQueda()));
    EXPECT_EQ(desligou, 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->frameLogin(), nullptr);
}

TEST_F(JanelaPrincipal, HoverPictureOfTheInformationButtons) {
    Inicia();
    menu->SessaoIniciada();
    menu->MenuErp->setCurrentRow(menu->MenuErp->count() - 1);  // Informações do Software
    ASSERT_TRUE(menu->PnInformacaoSoftware->isVisible());
    // Taken as an image because pixmaps have no comparison by content.
    const QImage normal = menu->BtMenuBugs->Picture1().toImage();
    QMouseEvent sobre(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu->BtMenuBugs, &sobre);
    EXPECT_NE(menu->BtMenuBugs->Picture1().toImage(), normal);
    // No leave event is sent to the button: the mouse moving over the background is what restores
    // the normal picture.
    QMouseEvent fundo(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu->ImagemFundo, &fundo);
    EXPECT_EQ(menu->BtMenuBugs->Picture1().toImage(), normal);
}

TEST_F(JanelaPrincipal, TheOrganizerMenuOpensOneCustomerAgendaAndBringsItBack) {
    RegistraTelasDasAreas();
    Direitos({QStringLiteral("ParlexOrganizerver")});
    Inicia();
    menu->SessaoIniciada();
    QAction* agenda = nullptr;
    for (QAction* a : menu->PmParlex->actions())
        if (a->text() == QStringLiteral("Agenda de Marcação")) agenda = a;
    ASSERT_NE(agenda, nullptr);
    // Without a database the agenda opens empty, reading no settings.
    FormProceda = nullptr;
    // Lists only visible agendas. A minimised window still counts as visible in Qt, so the agenda
    // stays in the list after showMinimized.
    const auto agendas = [] {
        QList<TTabelaAgenda*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<TTabelaAgenda*>(w); a && a->isVisible()) l << a;
        return l;
    };
    agenda->trigger();
    ASSERT_EQ(agendas().size(), 1);
    TTabelaAgenda* aberta = agendas().first();
    EXPECT_EQ(aberta->LbMarcaPaciente->text(), QStringLiteral("Digite o Cliente + (Enter)"));
    EXPECT_EQ(aberta->LbProfissional->text(), QStringLiteral("Nome"));
    aberta->showMinimized();
    agenda->trigger();
    // The same pointer and nothing else: the second trigger restored the open window and created
    // no other.
    EXPECT_EQ(agendas(), QList<TTabelaAgenda*>{aberta});
    EXPECT_FALSE(aberta->isMinimized());
    aberta->close();
    Libera();
    // Put back before TearDown, so the main window is destroyed with its state in place, as in the
    // other tests.
    FormProceda = &proceda;
}

TEST_F(JanelaPrincipal, TheOrganizerMenusChartsItemOpensTheCompatibilityWindowModally) {
    RegistraTelasDasAreas();
    Direitos({QStringLiteral("ParlexOrganizerver")});
    Inicia();
    menu->SessaoIniciada();
    QAction* graficos = nullptr;
    for (QAction* a : menu->PmParlex->actions())
        if (a->text() == QStringLiteral("Gráficos")) graficos = a;
    ASSERT_NE(graficos, nullptr);
    // The window is modal: it is looked at and closed from inside its own loop.
    QString titulo;
    bool modal = false;
    // Queued before the trigger, which does not return until the modal window closes; the shot
    // then fires inside that window's loop. If no window is found, titulo stays empty and modal
    // false, and the checks below fail.
    QTimer::singleShot(0, menu, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TParlexOrganizerGraficoSelecao*>(t); w && w->isVisible()) {
                titulo = w->windowTitle();
                modal = w->isModal();
                w->close();
            }
    });
    graficos->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Compatibilidade"));
    EXPECT_TRUE(modal);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TParlexOrganizerGraficoSelecao*>(w)) w->close();
    Libera();
}

TEST(ListaModulos, WidthByScreenWidth) {
    struct Caso { int tela, largura; };
    // The widths do not grow steadily with the screen. 1024 is a case of its own with 90, between
    // 122 below it and 130 from 1025; 1280 still gives 130, 1281 drops to 125, and 1366 gives 150.
    const Caso casos[] = {{1024, 90}, {1000, 122}, {800, 122}, {1025, 130}, {1280, 130}, {1281, 125}, {1360, 125}, {1366, 150}, {1920, 150}};
    for (const auto& c : casos) EXPECT_EQ(LarguraListaModulos(c.tela), c.largura) << c.tela;
}

TEST(Splash, VersionTextAndItsHelpers) {
    struct Caso { const char* arquivo; const char* versao; };
    const Caso casos[] = {{"4.90.0.77", "4.90.000-77"}, {"4.90.12.5", "4.90.012-5"}, {"", "000-0"}, {"4.90.", "4.90.000-0"}};
    for (const auto& c : casos) EXPECT_EQ(TMarketing::VersaoDoArquivo(QLatin1String(c.arquivo)), QLatin1String(c.versao)) << c.arquivo;
    EXPECT_EQ(TMarketing::PegaVersao(), QStringLiteral("4.90.000-77"));
    EXPECT_EQ(TMarketing::StrZero(7, 3), QStringLiteral("007"));
    // The sign takes one of the places, so -5 in three places is "-05"; a number longer than the
    // width, such as 1234, is not cut.
    EXPECT_EQ(TMarketing::StrZero(-5, 3), QStringLiteral("-05"));
    EXPECT_EQ(TMarketing::StrZero(1234, 3), QStringLiteral("1234"));
    // A single dot or slash between digits is dropped, giving 1234 and 123. Two dots, or letters,
    // give 0.
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("1.234")), 1234);
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("12/3")), 123);
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("1.2.3")), 0);
    EXPECT_EQ(TMarketing::StringParaInteiro(QStringLiteral("abc")), 0);
    EXPECT_EQ(TMarketing::Replicate(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(TMarketing::Replicate(QStringLiteral("ab"), -1), QString());
}

TEST(Splash, ClosingTheSplashDoesNotEndTheProgram) {
    tMenuPrincipal menu;
    menu.VerificaVersao = [] { return true; };
    TMarketing splash;
    splash.show();
    menu.show();
    // With this set, Qt ends the program when the last visible window closes. The main window is
    // shown before the splash is closed, so the splash is not the last.
    QApplication::setQuitOnLastWindowClosed(true);
    bool saiu = false;
    // Tied to an object of this test, so that a later test that quits does
    // not write into this one's finished frame.
    QObject contexto;
    // contexto is declared after saiu and so destroyed before it, which cuts the connection while
    // the flag still exists.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &contexto, [&] { saiu = true; });
    splash.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(saiu);
    EXPECT_TRUE(menu.isVisible());
}

TEST(GuardaPasta, ProductNameInAnyCaseAnywhereInThePathIsRefused) {
    struct Caso { const char* pasta; bool recusa; };
    // The name must appear unbroken: "TobrixErp" and a folder "tobrix" in mid-path are refused,
    // while "tob-rix" and "Erp" alone pass.
    const Caso casos[] = {{"/opt/TobrixErp", true}, {"/home/loja/tobrix/erp", true}, {"/opt/TOBRIX", true},
                          {"/opt/Erp", false}, {"/opt/zelvar", false}, {"/opt/tob-rix", false}};
    for (const auto& c : casos) EXPECT_EQ(PastaProibida(QLatin1String(c.pasta)), c.recusa) << c.pasta;
}

// A click on the empty background asks about the films; nobody answering is
// no yes: the question waits instead of counting down to the film.
TEST_F(JanelaPrincipal, BackgroundClickAsksAboutTheFilmWithoutACountdown) {
    int filmes = 0;
    // The action is registered under its name beyond this test and refers to a local counter,
    // hence the empty function registered at the end.
    RegistraAcaoMenu(QStringLiteral("Filme"), [&filmes] { ++filmes; });
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(menu->ImagemFundo, &clique);
    // The question is recorded even though no answer was scripted, and the film count stays at 0.
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_TRUE(apresentador.pedidos().first().texto.endsWith(QStringLiteral(" deseja ver os filmes de zadudezes da Zelvar ?")));
    EXPECT_EQ(apresentador.pedidos().first().tempoResposta, 0);
    EXPECT_EQ(filmes, 0);
    // The answer is scripted before the second click, so the question that click raises finds it
    // and the film action runs once.
    apresentador.responde(QStringLiteral("SIM"));
    QCoreApplication::sendEvent(menu->ImagemFundo, &clique);
    EXPECT_EQ(filmes, 1);
    RegistraAcaoMenu(QStringLiteral("Filme"), {});
}
