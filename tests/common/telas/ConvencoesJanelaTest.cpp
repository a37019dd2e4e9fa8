// The window conventions every screen installs: right-click help at the
// control's name, and any key or mouse move restarts the idle film.

#include "common/telas/ConvencoesJanela.h"
#include "support/ConvencoesTeste.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ConvencoesJanelaTeste, EveryControlOpensItsHelpAndRestartsTheIdleFilm) {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* edit = new QLineEdit(&janela);
    edit->setObjectName(QStringLiteral("EdNome"));
    auto* grade = new QTableWidget(3, 2, &janela);
    grade->setObjectName(QStringLiteral("GradeItens"));
    layout->addWidget(edit);
    layout->addWidget(grade);
    InstalaConvencoesJanela(&janela);
    // A control made after the window was set up is watched as well.
    auto* tardio = new QLineEdit(&janela);
    tardio->setObjectName(QStringLiteral("EdTardio"));
    layout->addWidget(tardio);
    janela.resize(300, 200);
    janela.show();

    const struct {
        QWidget* controle;
        const char* topico;
    } casos[] = {{edit, "EdNome"}, {grade->viewport(), "GradeItens"}, {tardio, "EdTardio"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.topico);
        const ConvencoesVistas visto = ConfereConvencoesJanela(&janela, c.controle);
        EXPECT_EQ(visto.ajudas, QStringList{QString::fromLatin1(c.topico)});
        EXPECT_TRUE(visto.teclaReinicia);
        EXPECT_TRUE(visto.mouseReinicia);
    }
}
