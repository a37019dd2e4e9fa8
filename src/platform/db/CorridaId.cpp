#include "platform/db/CorridaId.h"

#include <QRandomGenerator>

#include <algorithm>
#include <thread>

bool PerdeuCorridaDeId(const ErroBanco& erro) {
    return erro.classe == ClasseErroBanco::ChaveDuplicada || erro.numero == 1213 || erro.numero == 1205;
}

bool GravaDisputandoId(const std::function<bool(ErroBanco&)>& tentativa,
                       const std::function<bool(const ErroBanco&)>& perdeu, const std::function<void()>& proximoId,
                       std::chrono::milliseconds prazo) {
    const auto limite = std::chrono::steady_clock::now() + prazo;
    for (int perdas = 0;; ++perdas) {
        ErroBanco erro;
        if (tentativa(erro)) return true;
        if (!perdeu(erro) || std::chrono::steady_clock::now() >= limite) return false;
        // The first loss retries at once: the winner has committed already.
        // After that the wait grows with the losses (up to 64 ms) so that the
        // others' inserts go by; drawn at random, so that two losers do not
        // wake together again.
        if (perdas > 0) {
            const int teto = 1 << std::min(perdas, 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, teto + 1)));
        }
        proximoId();
    }
}
