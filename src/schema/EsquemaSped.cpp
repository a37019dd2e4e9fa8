/*
 * Turns the text description of the tax register tables into declarations, built on the first call
 * and kept for later ones. Two tables go to the local database and the rest to the shared one;
 * registration then hands each declaration to the registry.
 */
#include "schema/EsquemaSped.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoSped.h"

#include <cstring>

namespace {

bool Local(const char* nome) {
    return std::strcmp(nome, "registroe250") == 0 || std::strcmp(nome, "registroe116") == 0;
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoSped::Tabelas) {
        auto d = DeclaracaoDoTexto(TextoSped::Tabelas, TextoSped::Indices, t.nome, Local(t.nome) ? "local" : "rede");
        // Shared tables use their exact name as key.
        if (!Local(t.nome)) d.chave = QString::fromUtf8(t.nome);
        // the registry list writes this one with a capital
        if (d.chave == u"sped1200_1210") d.chave = QStringLiteral("Sped1200_1210");
        v.push_back(std::move(d));
    }
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesSped() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaSped() {
    for (const auto& d : DeclaracoesSped()) RegistraDeclaracao(d);
}
