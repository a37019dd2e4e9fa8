#pragma once
// Long work reports its steps through JanelaProgresso; the screens show them
// in the shared progress window.  Without screens (tools, tests of the rules)
// the steps go nowhere.

#include <QString>
#include <functional>

// action "criar" or "andamento": opens the window when it is not open, then
// with maximo > 1 restarts the small bar with that maximum, takes a non-empty
// title (" " + title) and text, advances the main bar when maximo is 1 and
// the small bar when passo is 1.  "remontar": the main bar's maximum becomes
// maximo.  "fechar": closes the window.  Actions are compared in lower case;
// any other does nothing, and so do "remontar" and "fechar" without a window.
void JanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo);

// The window that shows the steps, installed by the screens at start-up.
inline std::function<void(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo)>
    JanelaProgressoGancho;

// Long start-up work also lists its steps, one line each, in the notice
// window; installed by the screens like the progress window.
inline std::function<void(const QString& linha, long long corFundo, long long corTexto)> LinhaAvisoGancho;
void AcrescentaLinhaAviso(const QString& linha, long long corFundo, long long corTexto);
