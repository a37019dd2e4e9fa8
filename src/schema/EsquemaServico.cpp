#include "schema/EsquemaServico.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoServico.h"

#include <cstring>

namespace {

// The support server's tables.  That server is not one of this program's
// databases, so they are kept in the catalogue under keys that no registry
// list holds: nothing creates them here, but their layout is declared.
const char* const TabelasSuporte[] = {"requisicao", "atendimento"};

bool DoSuporte(const char* nome) {
    for (const char* t : TabelasSuporte)
        if (std::strcmp(t, nome) == 0) return true;
    return false;
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoServico::Tabelas) {
        auto d = DeclaracaoDoTexto(TextoServico::Tabelas, TextoServico::Indices, t.nome, "rede");
        if (DoSuporte(t.nome)) d.chave = QStringLiteral("net\\") + d.chave;
        v.push_back(std::move(d));
    }
    // The contract charts count customers from their first contract; one
    // that was never recorded is the current contract's start.
    DeclaracaoDaLista(v, "clicont").reparos << QStringLiteral(
        "update {t} set DataPrimeiroContrato=inicio where DataPrimeiroContrato is null");
    // The folder is looked up by its database name; the table has no column
    // `Pasta`, and an index on it would fail on every declaration.
    for (auto& i : DeclaracaoDaLista(v, "dskpasta").indices)
        if (i.colunas.compare(QLatin1String("Pasta"), Qt::CaseInsensitive) == 0) i.colunas = QStringLiteral("MySqlPasta");
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesServico() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaServico() {
    for (const auto& d : DeclaracoesServico()) RegistraDeclaracao(d);
}
