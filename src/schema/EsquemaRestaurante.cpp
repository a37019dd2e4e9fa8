#include "schema/EsquemaRestaurante.h"

#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoRestaurante.h"

namespace {

// The kitchen notes a new restaurant starts with.  Codes 15, 16 and 18 are
// alike and 17 is missing: shops print these codes on their order pads.
const struct {
    const char* codigo;
    const char* descricao;
} NotasCozinha[] = {
    {"1", "VIAGEM"},       {"2", "C/ACUCAR"},         {"3", "S/ACUCAR"},         {"4", "C/GELO"},
    {"5", "S/GELO"},       {"6", "C/GELO E LIMAO"},   {"7", "S/GELO E S/ACUCAR"}, {"8", "S/SAL"},
    {"9", "S/CEBOLA"},     {"10", "S/COENTRO"},       {"11", "S/TOMATE/CEBOLA"}, {"12", "S/TOMATE"},
    {"13", "POUCO AZEITE"}, {"14", "POUCO SAL"},      {"15", "BEM PASSADO"},     {"16", "BEM PASSADO"},
    {"18", "BEM PASSADO"}, {"19", "AO PONTO"},        {"20", "NA CHAPA"},        {"41", "MAIS MOLHO"},
    {"50", "AGUARDAR ENTRADA"}, {"56", "NA REFEICAO"},
};

constexpr int MesasIniciais = 100;

// A new restaurant gets the tables "001" to "100", free, without company,
// charging service and non-smoking; then the day's open sales mark theirs.
bool PreencheMesas(const QString& tabela) {
    bool ok = true;
    if (!TabelaSemLinhas(ConexaoZelvarRede(), tabela)) return ok;
    QStringList linhas;
    for (int n = 1; n <= MesasIniciais; ++n)
        linhas << QStringLiteral("('%1',%2,'L','','S','N')").arg(n, 3, 10, QLatin1Char('0')).arg(n);
    ok &= ExecutaRedeSemJournal(
        QStringLiteral("insert into %1 (mesa,MesaNumero,situacao,empresa,CobrarServicos,fumante) VALUES ").arg(tabela) +
        linhas.join(u','));
    if (RecuperaMesasGancho) ok &= RecuperaMesasGancho();
    return ok;
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoRestaurante::Tabelas, TextoRestaurante::Indices);

    auto& mesas = DeclaracaoDaLista(v, "mesas");
    // The number follows the name of a numbered table ("012" is 12); the
    // counter row "BLC" and other names have none.
    mesas.reparos << QStringLiteral("update {t} set mesanumero=mesa where mesa>0")
                  << QStringLiteral("update {t} set mesanumero=0 where mesanumero is null");
    mesas.depois = PreencheMesas;

    auto& obscoz = DeclaracaoDaLista(v, "obscoz");
    for (const auto& n : NotasCozinha)
        obscoz.sementes << QStringLiteral("insert into {t} (codigo,descricao) VALUES (%1,%2)")
                               .arg(CitaTextoSql(QLatin1String(n.codigo)), CitaTextoSql(QLatin1String(n.descricao)));
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesRestaurante() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaRestaurante() {
    for (const auto& d : DeclaracoesRestaurante()) RegistraDeclaracao(d);
}
