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
// maximo.  "fechar": closes the window.  "fimtrabalho" (sent by
// TrabalhoComProgresso): closes the window when it opened during the work
// numbered passo.  Actions are compared in lower case; any other does
// nothing, and so do "remontar" and "fechar" without a window.
//
// A progress window never outlives what it shows: opened during a work
// (TrabalhoComProgresso) it closes when that work ends, and it closes with
// the window the person worked in when it opened, however that window is
// left (closed, hidden, destroyed).
void JanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo);

// A piece of work that may show progress, for as long as the object lives:
// when the outermost one ends, however it ends (its end, a refusal, an
// exception), the window opened during it closes.  Works nest; a window
// opened before the work began is not its to close.
class TrabalhoComProgresso {
public:
    TrabalhoComProgresso();
    ~TrabalhoComProgresso();
    TrabalhoComProgresso(const TrabalhoComProgresso&) = delete;
    TrabalhoComProgresso& operator=(const TrabalhoComProgresso&) = delete;
};
// The number of the outermost work alive; 0 when none is.
int TrabalhoProgressoAtual();

// The window that shows the steps, installed by the screens at start-up.
inline std::function<void(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo)>
    JanelaProgressoGancho;

// Long start-up work also lists its steps, one line each, in the notice
// window; installed by the screens like the progress window.
inline std::function<void(const QString& linha, long long corFundo, long long corTexto)> LinhaAvisoGancho;
void AcrescentaLinhaAviso(const QString& linha, long long corFundo, long long corTexto);
