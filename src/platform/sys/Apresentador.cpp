/*
 * Holds the process-wide message presenter and control service as plain pointers that are not
 * owned, so an installed object must stay alive while it is set. The presenter set by
 * DefineApresentador() wins over the default one, and the console one answers when both are null.
 */
#include "platform/sys/Apresentador.h"

#include <QTextStream>

namespace {

// Used until the screen layer installs its dialog (early start-up, tools,
// tests without a presenter of their own).
class ApresentadorConsole final : public ApresentadorMensagem {
public:
    QString apresenta(const PedidoMensagem& p) override {
        QTextStream(stderr) << p.titulo << ": " << p.texto << '\n';
        // Nobody can answer here: a request with a time limit gets at once the "SIM" its timer
        // would give, and one that would wait gets "NAO".
        return p.tempoResposta > 0 ? QStringLiteral("SIM") : QStringLiteral("NAO");
    }
};

ServicoControles* g_controles = nullptr;
ApresentadorMensagem* g_atual = nullptr;
ApresentadorMensagem* g_padrao = nullptr;

}  // namespace

void DefineApresentador(ApresentadorMensagem* apresentador) { g_atual = apresentador; }

void DefineApresentadorPadrao(ApresentadorMensagem* apresentador) { g_padrao = apresentador; }

ApresentadorMensagem* Apresentador() {
    static ApresentadorConsole console;
    if (g_atual) return g_atual;
    if (g_padrao) return g_padrao;
    return &console;
}

void DefineServicoControles(ServicoControles* servico) { g_controles = servico; }

ServicoControles& Controles() {
    static ServicoControles nenhum;
    return g_controles ? *g_controles : nenhum;
}

void AbortaSilenciosamente() { throw AbortoSilencioso(); }
