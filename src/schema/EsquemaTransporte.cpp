#include "schema/EsquemaTransporte.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoTransporte.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoTransporte::Tabelas, TextoTransporte::Indices);
    // The document id keys every child row: two workstations posting a new
    // document at once must not both store the same one (the slower one is
    // refused here and takes the next id).
    DeclaracaoDaLista(v, "danfecte").indices.push_back(IndiceUnicoDe("idcteunico", "id_cte"));
    DeclaracaoDaLista(v, "danfemdfe").indices.push_back(IndiceUnicoDe("idmdfeunico", "id_mdfe"));
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesTransporte() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaTransporte() {
    for (const auto& d : DeclaracoesTransporte()) RegistraDeclaracao(d);
}
