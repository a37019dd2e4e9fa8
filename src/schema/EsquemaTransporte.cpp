#include "schema/EsquemaTransporte.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoTransporte.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoTransporte::Tabelas, TextoTransporte::Indices);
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
