#pragma once
// What a window that installed InstalaConvencoesJanela promises, tried on
// one of its controls: a right click opens the help at the control's name,
// and a key or a mouse movement makes the idle film wait its whole interval
// again.  The film's timer runs on the manual clock here, so nothing waits.

#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

struct ConvencoesVistas {
    QStringList ajudas;        // topics the right click opened
    bool teclaReinicia = false;
    bool mouseReinicia = false;
};

inline ConvencoesVistas ConfereConvencoesJanela([[maybe_unused]] QWidget* janela, QWidget* controle) {
    ConvencoesVistas visto;
    std::unique_ptr<TVariaveis> propria;
    if (!Variaveis) {
        propria = std::make_unique<TVariaveis>();
        Variaveis = propria.get();
    }
    Temporizador& filme = Variaveis->TempoFilme;
    const int intervaloAntes = filme.interval();
    const bool ativoAntes = filme.enabled();
    const bool manualAntes = RelogioManualTemporizadores();
    const auto ajudaAntes = AbreAjudaGancho;
    UsaRelogioManualTemporizadores(true);
    filme.setInterval(60000);
    AbreAjudaGancho = [&visto](const QString& topico, const QString&) { visto.ajudas << topico; };

    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(controle, &direito);
    const auto reinicia = [&](const std::function<void()>& gesto) {
        filme.setEnabled(true);
        AvancaRelogioTemporizadores(50000);
        gesto();
        return filme.enabled() && filme.proximoDisparo() == AgoraTemporizadores() + 60000;
    };
    visto.teclaReinicia = reinicia([&] {
        // A key that types nothing, so that no control acts on it.
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(controle, &k);
    });
    visto.mouseReinicia = reinicia([&] {
        // Over the control itself: a move the window's background gets proves
        // nothing for the controls (a grid's cells kept theirs once).
        QMouseEvent m(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(controle, &m);
    });

    AbreAjudaGancho = ajudaAntes;
    filme.setEnabled(false);
    UsaRelogioManualTemporizadores(manualAntes);
    filme.setInterval(intervaloAntes);
    filme.setEnabled(ativoAntes);
    if (propria) Variaveis = nullptr;
    return visto;
}
