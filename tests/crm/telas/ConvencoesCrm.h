#pragma once
// The input conventions every marketing window keeps: a right click on a
// control opens the help at that control's name, and a key or a mouse move
// over the window makes the idle film wait its whole time again.

#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

// `controle` gets the right click and the key, `sobMouse` the move.
inline void ConfereConvencoesJanela(QWidget* controle, QWidget* sobMouse) {
    QStringList topicos;
    AbreAjudaGancho = [&topicos](const QString& topico, const QString&) { topicos << topico; };
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2));
    QApplication::sendEvent(controle, &direito);
    AbreAjudaGancho = nullptr;
    EXPECT_EQ(topicos, QStringList{controle->objectName()});

    UsaRelogioManualTemporizadores(true);
    Temporizador& filme = Variaveis->TempoFilme;
    filme.setInterval(60000);
    filme.setEnabled(true);
    AvancaRelogioTemporizadores(30000);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(controle, &tecla);
    EXPECT_EQ(filme.proximoDisparo(), AgoraTemporizadores() + 60000) << "a key restarts the wait";
    AvancaRelogioTemporizadores(10000);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sobMouse, &move);
    EXPECT_EQ(filme.proximoDisparo(), AgoraTemporizadores() + 60000) << "so does the mouse";
    filme.setEnabled(false);
    UsaRelogioManualTemporizadores(false);
}
