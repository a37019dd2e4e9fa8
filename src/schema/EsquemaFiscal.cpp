#include "schema/EsquemaFiscal.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/TextoFiscal.h"

namespace {

// The Simples Nacional's situations (CSOSN), stored as the CSTs are: the
// goods' origin digit followed by the code, for the origins the CST rows
// carry.  Without them a Simples Nacional shop could not sell its first item.
QString InsercaoCsosn() {
    static const std::pair<const char*, const char*> origens[] = {
        {"0", "Nacional"}, {"1", "Importação Direta"}, {"2", "Imp. Adq. Interno"}};
    static const std::pair<const char*, const char*> situacoes[] = {
        {"101", "Simples Nacional com permissão de crédito"},
        {"102", "Simples Nacional sem permissão de crédito"},
        {"103", "Simples Nacional isenção por faixa de receita"},
        {"201", "Simples Nacional com crédito e Icms por Subst."},
        {"202", "Simples Nacional sem crédito e Icms por Subst."},
        {"203", "Simples Nacional isenção e Icms por Substituição"},
        {"300", "Simples Nacional imune"},
        {"400", "Simples Nacional não tributada"},
        {"500", "Simples Nacional Icms cobrado antes por Subst."},
        {"900", "Simples Nacional outros"}};
    QStringList linhas;
    for (const auto& [origem, nomeOrigem] : origens)
        for (const auto& [csosn, descricao] : situacoes)
            linhas << QStringLiteral("(%1,%2)").arg(
                CitaTextoSql(QLatin1String(origem) + QLatin1String(csosn)),
                CitaTextoSql(QString::fromUtf8(nomeOrigem) + QStringLiteral(" - ") + QString::fromUtf8(descricao)));
    return QStringLiteral("insert into {t} (Codigo,Descricao) VALUES ") + linhas.join(u',');
}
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
        auto& tributo = DeclaracaoDaLista(v, "tributo");
        tributo.sementes << InsercaoCsosn();
        // A table seeded before the CSOSN rows were gets them once: while it
        // holds no code of four characters.
        tributo.depois = [](const QString& tabela) {
            bool leu = false;
            const auto csosn = LinhasSql(ConexaoZelvarRede(),
                                         QStringLiteral("select recno from %1 where char_length(trim(codigo))=4 limit 1").arg(tabela), &leu);
            if (!leu) return false;
            if (!csosn.isEmpty()) return true;
            return ExecutaRedeSemJournal(InsercaoCsosn().replace(QStringLiteral("{t}"), tabela));
        };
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
