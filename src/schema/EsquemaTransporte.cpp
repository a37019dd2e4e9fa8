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
    // The value of the service the CT-e charges (vTPrest): without it every
    // CT-e went out charging 0,00, which the layout allows only to a
    // complement.
    for (const ColunaDeclarada& c : Colunas(QStringLiteral("valorprestacao double(14,2)")))
        DeclaracaoDaLista(v, "danfecte").colunas.push_back(c);
    DeclaracaoDaLista(v, "danfemdfe").indices.push_back(IndiceUnicoDe("idmdfeunico", "id_mdfe"));
    // The same holds for the child rows that carry an id of their own, taken
    // as the highest + 1 when the registration form stores them: a referenced
    // document's id keys its transport units, a unit's id its cargo units and
    // seals, a vehicle's id the documents that use it.
    DeclaracaoDaLista(v, "notareferencia").indices.push_back(IndiceUnicoDe("idreferenciaunico", "id_referencia"));
    DeclaracaoDaLista(v, "unidadetransportecarga")
        .indices.push_back(IndiceUnicoDe("idundtransporteunico", "id_undtransporte"));
    DeclaracaoDaLista(v, "veiculofiscal").indices.push_back(IndiceUnicoDe("idveiculounico", "id_veiculo"));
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
