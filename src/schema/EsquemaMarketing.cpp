#include "schema/EsquemaMarketing.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoMarketing.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoMarketing::Tabelas, TextoMarketing::Indices);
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
