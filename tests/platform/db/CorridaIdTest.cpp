#include "platform/db/CorridaId.h"

#include <gtest/gtest.h>

namespace {

ErroBanco Erro(unsigned numero) { return MontaErroBanco(numero, QStringLiteral("erro %1").arg(numero)); }

// Each case: the errors of the failed inserts before the last one, whether
// the last one stores, and what the routine must do.
TEST(CorridaId, RepeteSoAsCorridasPerdidasAteGravarOuDesistir) {
    struct Caso {
        const char* nome;
        std::vector<unsigned> falhas;  // errors of the attempts that fail, in order
        bool ultimaGrava;              // the attempt after them stores
        std::chrono::milliseconds prazo;
        bool gravou;
        int tentativas;
        int idsNovos;
    };
    using std::chrono::milliseconds;
    const Caso casos[] = {
        {"grava de primeira", {}, true, milliseconds(1000), true, 1, 0},
        {"duplicada, deadlock e espera vencida tomam o próximo id", {1062, 1213, 1205}, true, milliseconds(5000), true, 4, 3},
        {"muitas perdas seguidas ainda gravam dentro do prazo", std::vector<unsigned>(20, 1062), true, milliseconds(60000), true, 21, 20},
        {"outro erro termina na hora", {1062, 1054}, true, milliseconds(5000), false, 2, 1},
        {"sem prazo não repete", {1062}, true, milliseconds(0), false, 1, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        int tentativas = 0, idsNovos = 0;
        const bool gravou = GravaDisputandoId(
            [&](ErroBanco& erro) {
                const size_t i = tentativas++;
                if (i < caso.falhas.size()) {
                    erro = Erro(caso.falhas[i]);
                    return false;
                }
                return caso.ultimaGrava;
            },
            PerdeuCorridaDeId, [&] { ++idsNovos; }, caso.prazo);
        EXPECT_EQ(gravou, caso.gravou);
        EXPECT_EQ(tentativas, caso.tentativas);
        EXPECT_EQ(idsNovos, caso.idsNovos);
    }
}

}  // namespace
