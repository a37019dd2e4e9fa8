#include "core/Progresso.h"

#include <limits>

void JanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo) {
    if (JanelaProgressoGancho) JanelaProgressoGancho(titulo, acao, texto, passo, maximo);
}

namespace {
// Works run on the user-interface thread only, like the window they show.
int Profundidade = 0;
int NumeroTrabalho = 0;
}  // namespace

TrabalhoComProgresso::TrabalhoComProgresso() {
    if (Profundidade++ == 0) NumeroTrabalho = NumeroTrabalho == std::numeric_limits<int>::max() ? 1 : NumeroTrabalho + 1;
}

TrabalhoComProgresso::~TrabalhoComProgresso() {
    if (--Profundidade > 0) return;
    // A destructor throws nothing: the window only informs.
    try {
        JanelaProgresso(QString(), QStringLiteral("fimtrabalho"), QString(), NumeroTrabalho, 0);
    } catch (...) {
    }
}

int TrabalhoProgressoAtual() { return Profundidade > 0 ? NumeroTrabalho : 0; }

void AcrescentaLinhaAviso(const QString& linha, long long corFundo, long long corTexto) {
    if (LinhaAvisoGancho) LinhaAvisoGancho(linha, corFundo, corTexto);
}
