#include "platform/ui/Apresentador.h"

#include "platform/ui/DisplayZelvar.h"

#include <QApplication>
#include <QTextStream>

namespace {

// Used only until the dialog registers itself (early start-up, tools).
class ApresentadorConsole final : public ApresentadorMensagem {
public:
    QString apresenta(const PedidoMensagem& p) override {
        QTextStream(stderr) << p.titulo << ": " << p.texto << '\n';
        return p.tempoResposta > 0 ? QStringLiteral("SIM") : QStringLiteral("NAO");
    }
};

ApresentadorMensagem* g_atual = nullptr;
ApresentadorMensagem* g_padrao = nullptr;

} // namespace

void DefineApresentador(ApresentadorMensagem* apresentador) { g_atual = apresentador; }

void DefineApresentadorPadrao(ApresentadorMensagem* apresentador) { g_padrao = apresentador; }

ApresentadorMensagem* Apresentador() {
    static ApresentadorConsole console;
    if (g_atual) return g_atual;
    // A program that did not install the dialog at start-up still shows its
    // messages in it once a widget application runs, unless nobody could see
    // the window (offscreen): a modal window there would wait forever.
    if (!g_padrao && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        InstalaDialogoMensagem();
    if (g_padrao) return g_padrao;
    return &console;
}

void AbortaSilenciosamente() { throw AbortoSilencioso(); }
