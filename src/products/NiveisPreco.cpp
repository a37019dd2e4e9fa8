/*
 * Decides which price levels of a product a user sees and builds their captions. One table,
 * indexed by level number, ties each level to its column, right and option, and both the choice
 * and the price edit take their levels from it. For the choice, the prices are read first and the
 * result is then filtered by permission and value. The price edit needs no prices, as it returns
 * columns, captions and permissions alone.
 */
#include "products/NiveisPreco.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/EscolhePreco.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"
#include "schema/CarregaConfiguracao.h"

namespace {

// What each level of the choice asks before it is offered.
struct RegraNivel {
    const char* coluna;
    const char* direito;  // empty: none
    // Pointer to the option's member, so the current value in ConfigGlobal is read at each check.
    bool TConfigGlobal::*opcao;
};
// The index is the level number, so the order of rows must not change; row 0 only fills the slot
// and has no option to read.
const RegraNivel Regras[7] = {
    {"", "", nullptr},
    {"precovenda", "", &TConfigGlobal::VisivelPrecoVenda},
    {"precorevenda", "movimentoescolherprecorevenda", &TConfigGlobal::VisivelPrecoRevenda},
    {"precocusto", "movimentoescolherprecocusto", &TConfigGlobal::VisivelPrecoCusto},
    {"precopromocao", "movimentoescolherprecopromocao", &TConfigGlobal::VisivelPrecoPromocao},
    {"precopromocaorevenda", "movimentoescolherprecopromocaorevenda", &TConfigGlobal::VisivelPrecoPromocaoRevenda},
    {"precocompra", "movimentoescolherprecocompra", &TConfigGlobal::VisivelPrecoCompra},
};

// Expects a level from 1 to 6, since row 0's null member pointer must not be dereferenced. The
// option is tested first, so a level switched off never reaches the rights check.
bool Liberado(int nivel) {
    const RegraNivel& r = Regras[nivel];
    if (!(ConfigGlobal.*r.opcao)) return false;
    return *r.direito == 0 || TemDireito(QLatin1String(r.direito));
}

int Decimais() { return FormProceda ? int(TextoParaInteiro(FormProceda->Decimais)) : 2; }
QString Moeda() { return FormProceda ? FormProceda->Moeda : QStringLiteral("R$"); }

// The name of a level in the choice: the configured names of the four sale
// levels, the currency for cost and purchase.
QString NomeNivel(int nivel) {
    const std::array<QString, 4> nomes = NomesPreco();  // sale, promotional, resale, promotional resale
    switch (nivel) {
    case 1: return nomes[0];
    case 2: return nomes[2];
    case 4: return nomes[1];
    case 5: return nomes[3];
    default: return QString();
    }
}

}  // namespace

QString ColunaNivelPreco(int nivel) {
    return nivel >= 1 && nivel <= 6 ? QLatin1String(Regras[nivel].coluna) : QString();
}

// If the query fails or finds no row, `achado` stays false and the prices stay 0.
PrecosNiveis LePrecosNiveis(const QString& recno) {
    PrecosNiveis p;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede,
                 QStringLiteral("select precocompra,precovenda,precocusto,precorevenda,precopromocao,precopromocaorevenda "
                                "from estoque where recno=") +
                     Aspas(recno)) ||
        !q.ativo() || q.vazio())
        return p;
    p.achado = true;
    for (int n = 1; n <= 6; ++n) p.preco[size_t(n)] = q.campo(ColunaNivelPreco(n)).comoReal();
    return p;
}

// The customer's numbering differs from the level numbering: "2" gives level 4, and "3" gives
// level 2.
int NivelDoCliente(const QString& precoCliente) {
    switch (TextoParaInteiro(precoCliente.trimmed())) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 4: return 5;
    default: return 0;
    }
}

QList<NivelOferecido> NiveisOferecidos(const PrecosNiveis& precos) {
    QList<NivelOferecido> r;
    for (int n = 1; n <= 6; ++n) {
        const double preco = precos.preco[size_t(n)];
        // Level 1 stays even at price 0, while a resale price of 0 drops level 2. The captions
        // keep the level numbers, so a list may run 1, 3, 6.
        if (!Liberado(n) || (n != 1 && !(preco > 0))) continue;
        const QString valor = TextoPreco(preco, Decimais());
        QString legenda = QStringLiteral("   ") + QString::number(n) + QStringLiteral(" - ");
        if (n == 3) legenda += Moeda() + QStringLiteral(" Custo = ") + valor;
        else if (n == 6) legenda += Moeda() + QStringLiteral(" Compra = ") + valor;
        else legenda += NomeNivel(n) + QStringLiteral(" = ") + valor;
        r.append({n, legenda, preco});
    }
    return r;
}

QString PrecoEntregue(double preco) {
    // The factor is applied only here; captions show the stored price. With a price of 10 and a
    // factor of 1.25, the value formatted is 12.5.
    return FormataValorMascara(preco * ConfigGlobal.CotacaoDolarDia, QStringLiteral("0.####"));
}

std::array<NivelEditavel, 4> NiveisEditaveis() {
    // In the edit's order: sale, resale, promotional sale, promotional resale.
    const int niveis[4] = {1, 2, 4, 5};
    std::array<NivelEditavel, 4> r;
    for (int i = 0; i < 4; ++i) {
        const int n = niveis[i];
        // A level the user may not change keeps its place with `visivel` false, so positions in
        // the array are fixed.
        r[size_t(i)] = {ColunaNivelPreco(n), QStringLiteral("   ") + NomeNivel(n), Liberado(n)};
    }
    return r;
}
