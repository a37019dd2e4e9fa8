// The window conventions every screen installs: right-click help at the
// control's name, and any key or mouse move restarts the idle film.

#include "common/telas/ConvencoesJanela.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ConvencoesJanelaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        Variaveis = &variaveis;
        UsaRelogioManualTemporizadores(true);
        variaveis.TempoFilme.setInterval(60000);
        AbreAjudaGancho = [this](const QString& topico, const QString&) { ajudas << topico; };
    }
    void TearDown() override {
        AbreAjudaGancho = nullptr;
        UsaRelogioManualTemporizadores(false);
        Variaveis = nullptr;
    }
    // True when the gesture restarted a film that had run 50 of its 60 seconds.
    bool reinicia(const std::function<void()>& gesto) {
        Temporizador& filme = variaveis.TempoFilme;
        filme.setEnabled(true);
        AvancaRelogioTemporizadores(50000);
        gesto();
        return filme.enabled() && filme.proximoDisparo() == AgoraTemporizadores() + 60000;
    }
    static void move(QWidget* alvo) {
        // Through the application, as the windowing system delivers it: a move
        // without a button reaches only widgets that track the mouse.
        QMouseEvent m(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &m);
    }

    TVariaveis variaveis;
    QStringList ajudas;
};

TEST_F(ConvencoesJanelaTeste, EveryControlOpensItsHelpAndRestartsTheIdleFilm) {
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

    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(tardio)}) {
        QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(w, &direito);
    }
    EXPECT_EQ(ajudas, (QStringList{QStringLiteral("EdNome"), QStringLiteral("EdTardio")}));

    const struct {
        const char* onde;
        QWidget* alvo;
    } lugares[] = {{"the window", &janela}, {"an edit", edit}, {"the grid's cells", grade->viewport()}, {"a late edit", tardio}};
    for (const auto& l : lugares) {
        SCOPED_TRACE(l.onde);
        EXPECT_TRUE(reinicia([&] { move(l.alvo); }));
        EXPECT_TRUE(reinicia([&] {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(l.alvo, &k);
        }));
    }
}

}  // namespace
