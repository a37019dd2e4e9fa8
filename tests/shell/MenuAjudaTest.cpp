// The help menu that screens below the shell reach through their hook: the
// shell installs it at start-up, and its "Como funciona ?" opens the page of
// the control's help context in the help file the screen named.

#include "support/PastaTeste.h"

#include "core/Servicos.h"
#include "shell/Ajuda.h"
#include "shell/Inicio.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

TEST(MenuAjudaInstalado, TheShellsMenuOpensTheControlsContextInTheNamedFile) {
    ::PastaTeste pasta;
    pasta.escreve(QStringLiteral("help/help_zelvar_operacional/index.html"), QByteArray("<h1>Como usar</h1>"));
    pasta.escreve(QStringLiteral("help/help_zelvar_operacional/123.html"), QByteArray("<h1>Filtro</h1>"));
    QList<QUrl> abertas;
    const auto abridorAntes = AbridorAjuda();
    AbridorAjuda() = [&](const QUrl& u) {
        abertas << u;
        return true;
    };
    MenuAjudaGancho = nullptr;
    InstalaServicosPrograma();
    ASSERT_TRUE(bool(MenuAjudaGancho));

    QWidget janela;
    auto* botao = new QPushButton(QStringLiteral("Filtro"), &janela);
    botao->setObjectName(QStringLiteral("BtFiltro"));
    botao->setProperty("helpContext", 123);
    janela.show();
    // Picks the menu's first item, as the operator would.
    QStringList itens;
    QTimer::singleShot(0, [&itens] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) itens << a->text();
        menu->setActiveAction(menu->actions().value(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    MenuAjudaGancho(botao, QStringLiteral("help_zelvar_operacional"));
    AbridorAjuda() = abridorAntes;
    EXPECT_EQ(itens.value(0), QStringLiteral("Como funciona ?"));
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_TRUE(abertas[0].toLocalFile().endsWith(QStringLiteral("help/help_zelvar_operacional/123.html")))
        << abertas[0].toString().toStdString();
}
