#include "finance/AtalhosContas.h"

namespace AtalhosContas {

namespace {

struct Linha {
    Painel painel;
    int tecla;
    const char* botao;
    bool exigeHabilitado;
};

// The distribution and filter panels take some letters for their own
// buttons while they are shown.
const Linha Tabela[] = {
    {Painel::Distribuir, Qt::Key_E, "BtExcluirDistribuir", true},
    {Painel::Distribuir, Qt::Key_L, "BtCancelarDistribuir", false},
    {Painel::Filtro, Qt::Key_C, "BtCancelarFiltro", false},
    {Painel::Filtro, Qt::Key_F, "BtFiltroSiga", false},
    {Painel::Filtro, Qt::Key_L, "BtLimparCampo", true},
    {Painel::Filtro, Qt::Key_P, "BtImprime", true},
    {Painel::Filtro, Qt::Key_W, "BtPreview", true},
    {Painel::Nenhum, Qt::Key_B, "BtBoleto", true},
    {Painel::Nenhum, Qt::Key_C, "BtConciliado", true},
    {Painel::Nenhum, Qt::Key_E, "BtExcluir", true},
    {Painel::Nenhum, Qt::Key_F, "BtFiltro", true},
    {Painel::Nenhum, Qt::Key_H, "BtCheque", true},
    {Painel::Nenhum, Qt::Key_K, "BtParlex", true},
    {Painel::Nenhum, Qt::Key_L, "BtCancelar", true},
    {Painel::Nenhum, Qt::Key_M, "BtComissao", true},
    {Painel::Nenhum, Qt::Key_N, "BtClonar", true},
    {Painel::Nenhum, Qt::Key_P, "BtImprimir", true},
    {Painel::Nenhum, Qt::Key_R, "BtRealizado", true},
    {Painel::Nenhum, Qt::Key_S, "BtGravar", true},
    {Painel::Nenhum, Qt::Key_U, "BtDistribuir", true},
    {Painel::Nenhum, Qt::Key_V, "BtVinculado", true},
    {Painel::Nenhum, Qt::Key_X, "BtBaixaMultipla", true},
    {Painel::Nenhum, Qt::Key_Z, "BtRefresh", true},
};

}  // namespace

Atalho BotaoDoAtalho(int tecla, Qt::KeyboardModifiers modificadores, Painel painel) {
    // The whole set of modifiers counts: Alt alone (the keypad flag aside).
    if ((modificadores & ~Qt::KeypadModifier) != Qt::AltModifier) return {};
    // A shown panel answers for its own letters only; the other letters
    // do nothing while it is up.
    for (const Linha& l : Tabela)
        if (l.painel == painel && l.tecla == tecla) return {QString::fromLatin1(l.botao), l.exigeHabilitado};
    return {};
}

}  // namespace AtalhosContas
