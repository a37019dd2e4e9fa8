#include "schema/EsquemaFiscal.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/TextoFiscal.h"

namespace {

// The interstate sale codes, each beside the internal code it is the twin
// of: a sale to a customer of another state takes the 6.xxx code, which the
// authority wants there (a 5.xxx code with such a destination is refused).
struct CfopInterestadual {
    const char* interno;
    const char* codigo;
    const char* descricao;
};
const CfopInterestadual CfopsInterestaduais[] = {
    {"5.102", "6.102", "VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA DE TERCEIROS"},
    {"5.120", "6.120", "VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA NAO INDUSTRIAL"},
};

// A code compared without its dot: "6102" and "6.102" are one CFOP.
QString SemPonto(const char* codigo) { return QString::fromLatin1(codigo).remove(u'.'); }

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    for (const auto& t : TextoFiscal::Tabelas) {
        auto d = DeclaracaoDoTexto(TextoFiscal::Tabelas, TextoFiscal::Indices, t.nome, "rede");
        // Seeded only while empty: rows the users delete stay deleted until
        // the whole table is emptied.
        d.sementes = SementesDoTexto(TextoFiscal::Sementes, t.nome);
        v.push_back(std::move(d));
    }
    {
        // A new table has the interstate codes with the internal ones; a
        // table that has rows gets each beside its internal code when it
        // lacks it, the shop's own rows untouched.
        DeclaracaoTabela& natureza = DeclaracaoDaLista(v, "natureza");
        for (const CfopInterestadual& c : CfopsInterestaduais) {
            natureza.sementes << QStringLiteral("insert into {t} (Codigo, Descricao) values (%1, %2)")
                                     .arg(CitaTextoSql(QString::fromLatin1(c.codigo)), CitaTextoSql(QString::fromUtf8(c.descricao)));
            natureza.reparos << QStringLiteral("insert into {t} (Codigo, Descricao) select %1, %2 from dual where exists "
                                               "(select 1 from {t} where replace(codigo,'.','')=%3) and not exists "
                                               "(select 1 from {t} where replace(codigo,'.','')=%4)")
                                    .arg(CitaTextoSql(QString::fromLatin1(c.codigo)), CitaTextoSql(QString::fromUtf8(c.descricao)),
                                         CitaTextoSql(SemPonto(c.interno)), CitaTextoSql(SemPonto(c.codigo)));
        }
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
