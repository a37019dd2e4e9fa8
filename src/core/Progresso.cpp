#include "core/Progresso.h"

void JanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo) {
    if (JanelaProgressoGancho) JanelaProgressoGancho(titulo, acao, texto, passo, maximo);
}

void AcrescentaLinhaAviso(const QString& linha, long long corFundo, long long corTexto) {
    if (LinhaAvisoGancho) LinhaAvisoGancho(linha, corFundo, corTexto);
}
