/*
 * Splits a header amount over a movement's lines in whole cents, using each line's total as its
 * weight. One function reads the lines and their totals from the database; the other is pure
 * arithmetic on them, so the list read by the first can be passed straight to the second. The
 * parts match the list by position, so the caller must keep its order until they are used.
 */
#include "movement/RateioCabecalho.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

#include <algorithm>
#include <numeric>

QList<Dinheiro> RateiaPeloValor(Dinheiro total, const QList<LinhaRateio>& linhas) {
    QList<Dinheiro> partes(linhas.size());
    if (linhas.isEmpty()) return partes;
    // Units are ten-thousandths, so 12.34 is 123400 and becomes 1234 cents; the sign is set aside
    // and put back at the end.
    const qint64 centavosComSinal = total.arredondado(2).unidades() / 100;
    const qint64 centavos = centavosComSinal < 0 ? -centavosComSinal : centavosComSinal;
    if (centavos == 0) return partes;
    // The weights in ten-thousandths; with no positive one, every line weighs one.
    QList<__int128> pesos(linhas.size());
    __int128 soma = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        pesos[i] = std::max<qint64>(0, linhas[i].valor.unidades());
        soma += pesos[i];
    }
    if (soma == 0) {
        std::fill(pesos.begin(), pesos.end(), 1);
        soma = linhas.size();
    }
    QList<qint64> dados(linhas.size());
    QList<__int128> restos(linhas.size());
    qint64 dado = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // 128 bits, because cents times a weight in ten-thousandths can pass the 64-bit range.
        const __int128 produto = __int128(centavos) * pesos[i];
        dados[i] = qint64(produto / soma);
        restos[i] = produto % soma;
        dado += dados[i];
    }
    // The cents the cuts left, to the largest remainders; the lowest recno wins a tie.
    QList<qsizetype> ordem(linhas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        if (restos[a] != restos[b]) return restos[a] > restos[b];
        return TextoParaInteiro(linhas[a].recno) < TextoParaInteiro(linhas[b].recno);
    });
    // With 100 cents over three equal lines each gets 33, and the one cent over goes to the lowest
    // recno. There are always fewer cents over than lines.
    for (qint64 sobra = centavos - dado, k = 0; sobra > 0; --sobra, ++k) ++dados[ordem[k % ordem.size()]];
    for (qsizetype i = 0; i < linhas.size(); ++i)
        partes[i] = Dinheiro::deUnidades((centavosComSinal < 0 ? -dados[i] : dados[i]) * 100);
    return partes;
}

std::optional<QList<LinhaRateio>> LinhasDoRateio(const QString& tabelaLinhas, const QString& empresa,
                                                 const QString& numero, Conexao* conexao) {
    Conexao& c = conexao ? *conexao : FormProceda->ZelvarRede;
    Consulta q(&c);
    // An empty list means no lines; only a failed read gives nullopt.
    if (!AbreSql(q, c, QStringLiteral("select recno,total from ") + tabelaLinhas + QStringLiteral(" where empresa=") +
                           Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero) +
                           QStringLiteral(" and (tipo is null or tipo<>'R')")) &&
        LeituraFalhou(q))
        return std::nullopt;
    QList<LinhaRateio> linhas;
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo())
            linhas.append({campos::T(q, u"recno"), Dinheiro::deDouble(campos::N(q, u"total"))});
    return linhas;
}
