#pragma once
// Who shows a message to the user.  The program shows a modal Qt dialog; the
// tests install a scripted presenter that records the texts and hands back
// queued answers.  Mensagem builds the request, the presenter only presents it.

#include <QString>
#include <exception>

struct PedidoMensagem {
    QString texto;
    QString titulo;
    QString tipo;            // "OK", "ERRO", "?", "ERRO1"
    int tempoResposta = 0;   // seconds before "SIM" answers by itself; 0 waits
    int topo = 0;            // top position, 0 = centred
    int largura = 0;         // 0 = the dialog's own width
    long long corTexto = 0;  // 0x00BBGGRR, 0 = black
    int codigoEspecial =
        0;  // 5000: "Sim" first in tab order; -1: focus on "Sim"; 1234: not on top; other >0: at least 600 wide
};

class ApresentadorMensagem {
public:
    virtual ~ApresentadorMensagem() = default;
    // Shows the request and returns "SIM" or "NAO".
    virtual QString apresenta(const PedidoMensagem& pedido) = 0;
};

// nullptr puts back the program's own dialog.
void DefineApresentador(ApresentadorMensagem* apresentador);
ApresentadorMensagem* Apresentador();
// The program's dialog registers itself here when the ui layer starts.
void DefineApresentadorPadrao(ApresentadorMensagem* apresentador);

// What the widget-free routines need done to a control they were handed (the
// control to focus after a message, the window to bring to the front).  They
// only ever hold such a control as an opaque pointer; the screen layer
// installs the real operations at start-up.  Without it, nothing is done.
class QObject;
class QWidget;
class ServicoControles {
public:
    virtual ~ServicoControles() = default;
    // The control as an object, so that a caller can hold a guarded pointer
    // to it while a message is open (a timer may close its form meanwhile).
    virtual QObject* objeto(QWidget* controle) { return nullptr; }
    virtual void focaControle(QWidget* controle) {}
    virtual void trazFrente(QWidget* janela) {}
    // A busy cursor left on by an interrupted action must not stay over a message.
    virtual void restauraCursor() {}
};
// nullptr puts back the one that does nothing.
void DefineServicoControles(ServicoControles* servico);
ServicoControles& Controles();

// The silent abort: unwinds the current user action to the event loop
// without a message of its own.
class AbortoSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return "aborto silencioso"; }
};
[[noreturn]] void AbortaSilenciosamente();
// Runs a user action (a button, a key): a refusal that has told the user
// why ends the action here, quietly.
template <class F>
void ExecutaSemAborto(F&& acao) {
    try {
        acao();
    } catch (const AbortoSilencioso&) {
    }
}
// Runs a key's handler, which answers whether it took the key.  A refusal
// that ended it took the key too: the person has had the key's answer, and
// the key passed on would run its command again (the window's own handler,
// the grid's) or type its letter into the box.
template <class F>
bool TeclaTomada(F&& tratador) {
    try {
        return tratador();
    } catch (const AbortoSilencioso&) {
        return true;
    }
}
