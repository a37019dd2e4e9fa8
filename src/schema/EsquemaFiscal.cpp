#include "schema/EsquemaFiscal.h"

#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoFiscal.h"

namespace {

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoFiscal::Tabelas) {
        auto d = DeclaracaoDoTexto(TextoFiscal::Tabelas, TextoFiscal::Indices, t.nome, "rede");
        // Seeded only while empty: rows the users delete stay deleted until
        // the whole table is emptied.
        d.sementes = SementesDoTexto(TextoFiscal::Sementes, t.nome);
        v.push_back(std::move(d));
    }
    // Documents of versions that did not record the environment were all
    // issued in production.
    DeclaracaoDaLista(v, "danfe").reparos << QStringLiteral("update {t} set ambiente='Producao' where ambiente is null");
    // Day records written before the covered day was kept cover their own
    // reduction day.
    DeclaracaoDaLista(v, "sint60a").reparos << QStringLiteral(
        "update {t} set dataMovimento=Emissao where dataMovimento is null or dataMovimento='0000-00-00'");
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesFiscal() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaFiscal() {
    for (const auto& d : DeclaracoesFiscal()) RegistraDeclaracao(d);
}
