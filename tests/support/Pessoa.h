#pragma once
// What a person does at the screen, delivered as a display delivers it: a
// key goes to the open pop-up or the control with the focus, a click first
// gives the focus by the policy of the control under the pointer (Qt does
// that only for the platform's own events), and the events the gesture
// started run before the next one, as the event loop would run them.
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace Pessoa {

// Runs what the last gesture left queued.
void Espera();
void Aperta(int tecla, const QString& texto = QString(), Qt::KeyboardModifiers modificadores = Qt::NoModifier);
void Enter();
// Each character as its own key.
void Digita(const QString& texto);
void Clica(QWidget* alvo, QPoint ponto);
// A double click: a click, then the second press a display turns into one.
void ClicaDuasVezes(QWidget* alvo, QPoint ponto);
// A click given to the window as the display gives it: Qt moves the focus by
// the policy of the control under the pointer and hands it the press; the
// release comes a moment later, so that a modal window the press opened (a
// question asked on the focus leaving a box) takes it, and the window below,
// blocked, never sees it.
void ClicaPelaJanela(QWidget* alvo, QPoint ponto);

}  // namespace Pessoa
