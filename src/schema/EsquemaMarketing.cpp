#include "schema/EsquemaMarketing.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoMarketing.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoMarketing::Tabelas, TextoMarketing::Indices);
    // Prospect numbers are taken by several workstations at once (the text
    // import numbers a whole file): the index refuses a number given twice,
    // and the writer asks again.
    DeclaracaoDaLista(v, "clipot").indices.push_back(IndiceUnicoDe("idclienteunico", "id_cliente"));
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesMarketing() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaMarketing() {
    for (const auto& d : DeclaracoesMarketing()) RegistraDeclaracao(d);
}
