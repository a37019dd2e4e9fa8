#include "schema/EsquemaCombustivel.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoCombustivel.h"

#include <cstring>

namespace {

bool SeteCasas(const QString& tabela, const char* coluna) {
    return MudaTipoSeDifere(QStringLiteral("rede"), tabela, QLatin1String(coluna), QStringLiteral("DOUBLE(16,7)"));
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoCombustivel::Tabelas) {
        const bool local = std::strcmp(t.nome, "movtanque") == 0;
        auto d = DeclaracaoDoTexto(TextoCombustivel::Tabelas, TextoCombustivel::Indices, t.nome, local ? "local" : "rede");
        // the recount empties it through the per-machine connection, so each
        // workstation keeps its own
        if (local) d.chave = QStringLiteral("loc\\movtanque");
        v.push_back(std::move(d));
    }
    // The fuel lines are purchases; each takes the product of its tank, the
    // tank named within the line's company (two companies may name theirs
    // alike).  These are shared rows: they are fixed on the shared database.
    auto& movdet = DeclaracaoDaLista(v, "movdet");
    movdet.reparos << QStringLiteral("update {t} set tipo='2' where tipo='' or tipo is null")
                   << QStringLiteral("update {t} inner join tanque on {t}.tanque=tanque.nome and {t}.empresa=tanque.empresa "
                                     "set {t}.codigo=tanque.codigo");
    movdet.depois = [](const QString& t) {
        const bool ok = SeteCasas(t, "mva");
        return SeteCasas(t, "IcmsSubstituicao") && ok;
    };
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesCombustivel() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaCombustivel() {
    for (const auto& d : DeclaracoesCombustivel()) RegistraDeclaracao(d);
}
