/*
 * Works out product costs and stores them in the stock and kit tables. For the weighted average,
 * SQL blocks gather a product's entries and exits from live and history tables into a temporary
 * table; the rows are read back by date, averaged up to the last entry date, and the entry line
 * being saved is weighed in afterwards. For a purchase, a second path walks its lines inside one
 * transaction, sets average and last cost from the values read before, and passes the last cost on
 * to the kit rows.
 */
#include "movement/CustoMedio.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

using campos::N;
using campos::T;

namespace {

// The temporary table created through ExecutaSql is read back through this connection. Such a
// table exists only in the session that made it, so both must keep using the same one.
Conexao& rede() { return FormProceda->ZelvarRede; }

bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }


// Quantity in stock units of a line of alias `d`: a related quantity of 0 or
// empty counts as 1.
QString quantidadeBase(const char* d) {
    return QStringLiteral("cast(%1.qtde*greatest(coalesce(%1.qtderelacionada,0),1) as decimal(16,4))").arg(QLatin1String(d));
}

// The entries of one pair of line and header tables, one row per date.
QString blocoEntradas(const QString& linhas, const QString& cabecalhos, const QString& filtro, const QString& semRecno) {
    const QString Q = quantidadeBase("d");
    // A zero quantity becomes null here, so the divisions below give null instead of dividing by
    // zero; where a coalesce surrounds the quotient, it ends as 0.
    const QString nQ = QStringLiteral("nullif(") + Q + QStringLiteral(",0)");
    const QString V = QStringLiteral("coalesce(d.vlipi,0)/") + nQ;
    // The test for an empty type is needed because locate finds an empty string at position 1 and
    // would let it pass. The substitution tax counts net of ICMS: 12 against 7 adds 5 to the unit
    // cost, and nothing is added when either is not above 0. The multi-argument arg does not
    // search inserted text for further place markers.
    return QStringLiteral(
               "select 'E' tipomov, x.data, sum(x.T)/nullif(sum(x.Q),0)"
               " + (case when max(x.st)>0 and max(x.ic)>0 then max(x.st)-max(x.ic) else 0 end)"
               " + max(x.ipi)+max(x.pis)+max(x.cof)+max(x.frete)+max(x.imp)+max(x.acr)+max(x.acrt)"
               " - (max(x.des)+max(x.dest)) c1, sum(x.Q) q1 from ("
               "select d.data, %1 Q, cast(coalesce(d.total,0) as decimal(16,4)) T,"
               " cast(case when d.icms>0 then d.icms*d.total/%2/100 else 0 end as decimal(16,4)) ic,"
               " cast(case when d.icmssubstituicao>0 then d.icmssubstituicao*((d.precovenda+%3)*coalesce(d.mva,0)"
               "+d.precovenda+%3)/100 else 0 end as decimal(16,4)) st,"
               " cast(coalesce(%3,0) as decimal(16,4)) ipi,"
               " cast(coalesce(d.pisppis*d.total/%2/100,0) as decimal(16,4)) pis,"
               " cast(coalesce(d.cofpcofins*d.total/%2/100,0) as decimal(16,4)) cof,"
               " cast(coalesce(d.valorfrete,0) as decimal(16,4)) frete, cast(coalesce(d.vlacrescimo,0) as decimal(16,4)) acr,"
               " cast(coalesce(d.vldesconto,0) as decimal(16,4)) des, cast(coalesce(d.valorimportacao,0) as decimal(16,4)) imp,"
               " cast(coalesce(h.descontototal/%2,0) as decimal(16,4)) dest,"
               " cast(coalesce(h.acrescimototal/%2,0) as decimal(16,4)) acrt"
               " from %4 d join %5 h on h.empresa=d.empresa and h.numero=d.numero and h.maquina=d.maquina"
               " where %6 and d.tipo<>'' and locate(d.tipo,'2,4')>0%7) x group by x.data")
        .arg(Q, nQ, V, linhas, cabecalhos, filtro, semRecno);
}

// Exits carry a negative quantity and a cost of 0, so adding q1 over both kinds gives the stock
// balance while c1 comes from the entries alone. `tipos` is a comma list searched with locate,
// which relies on one-character codes.
QString blocoSaidas(const QString& linhas, const QString& cabecalhos, const QString& filtro, const char* tipos) {
    return QStringLiteral(
               "select 'S' tipomov, d.data, 0 c1, -sum(%1) q1 from %2 d join %3 h on h.empresa=d.empresa"
               " and h.numero=d.numero and h.maquina=d.maquina where %4 and d.tipo<>'' and locate(d.tipo,'%5')>0"
               " group by d.data")
        .arg(quantidadeBase("d"), linhas, cabecalhos, filtro, QLatin1String(tipos));
}

// Narrower than linhaGravando on purpose of use: a row still being inserted has no stored version
// that would have to be left out of the history.
bool linhaEmEdicao(const Consulta* linha) {
    return linha && linha->estado() == EstadoConsulta::Edicao;
}
bool linhaGravando(const Consulta* linha) {
    return linha && (linha->estado() == EstadoConsulta::Edicao || linha->estado() == EstadoConsulta::Insercao);
}
bool linhaDeEntrada(const Consulta* linha) {
    if (!linha) return false;
    const Campo t = linha->campoSeExiste(u"Tipo");
    return t.valido() && (t.comoTexto() == QLatin1String("2") || t.comoTexto() == QLatin1String("4"));
}

}  // namespace

// The history gives an average as of the last entry date, the line in hand is weighed against the
// whole balance, and the result is stored. `cabecalho` may be null, which leaves the header's
// charges at 0.
double RecalcularCustoMedio(const QString& empresa, const QString& codigo, Consulta* cabecalho, Consulta* linha,
                            bool excluindo) {
    QString semRecno;
    // The stored row still holds the old values. Left in, an edited line would count twice, once
    // as stored and once from its fields, and a deleted one would go on weighing.
    if (linha && (linhaEmEdicao(linha) || excluindo) && linhaDeEntrada(linha)) {
        const Campo r = linha->campoSeExiste(u"recno");
        if (r.valido() && !r.comoTexto().isEmpty()) semRecno = QStringLiteral(" and d.recno<>") + Aspas(r.comoTexto());
    }
    const QString filtro = QStringLiteral("d.codigo=") + Aspas(codigo) + QStringLiteral(" and d.empresa=") + Aspas(empresa);

    // A temporary table of the connection: it needs no drop before it and,
    // unlike a plain table, its creation does not end a transaction the
    // caller has open.
    const QString nome = QStringLiteral("tmp") + IdUsuarioLogado + u'c' +
                         ZerosEsquerda(QRandomGenerator::global()->bounded(9999999), 7);
    // Leaving out one of these table pairs would drop its movements from the balance. `semRecno`
    // goes to the entry blocks alone, because the line it removes is of type 2 or 4.
    const QString uniao = blocoEntradas(QStringLiteral("vendadet"), QStringLiteral("venda"), filtro, semRecno) +
                          QStringLiteral(" union all ") +
                          blocoEntradas(QStringLiteral("dethst"), QStringLiteral("movihst"), filtro, semRecno) +
                          QStringLiteral(" union all ") + blocoSaidas(QStringLiteral("vendadet"), QStringLiteral("venda"), filtro, "1,5") +
                          QStringLiteral(" union all ") + blocoSaidas(QStringLiteral("dethst"), QStringLiteral("movihst"), filtro, "1,5") +
                          QStringLiteral(" union all ") + blocoSaidas(QStringLiteral("osdet"), QStringLiteral("os"), filtro, "0") +
                          QStringLiteral(" union all ") + blocoSaidas(QStringLiteral("osdethst"), QStringLiteral("oshst"), filtro, "0");
    // The average in force, answered when this one cannot be worked out or kept.
    const auto vigente = [&] {
        // Reads when called, not when declared, so after a refused update it answers with what the
        // table still holds.
        return TextoParaFloat(ValorSql(QStringLiteral("select customedio from estoque where codigo=") + Aspas(codigo) +
                                       QStringLiteral(" and empresa=") + Aspas(empresa)));
    };
    // Without the history the average would come out zero and be stored over
    // the real one: the failure is logged by the executor and nothing changes.
    if (!ExecutaSql(QStringLiteral("create temporary table ") + nome +
                        QStringLiteral(" select u.tipomov, u.data, sum(u.c1) c1, sum(u.q1) q1, sum(u.c1)*sum(u.q1) total from (") +
                        uniao + QStringLiteral(") u group by u.data, u.tipomov order by u.data"),
                    nullptr, false))
        return vigente();

    // One row per date and kind: c1 is a unit cost, q1 a signed quantity, total their product. For
    // an S row both c1 and total are 0.
    struct Linha { QString tipo; QDate data; double c1, q1, total; };
    std::vector<Linha> historia;
    {
        Consulta t(&rede());
        if (abre(t, QStringLiteral("select tipomov,data,c1,q1,total from ") + nome + QStringLiteral(" order by data")))
            for (t.primeiro(); !t.eof(); t.proximo())
                historia.push_back({t.campo(u"tipomov").comoTexto(), t.campo(u"data").comoData(), N(t, u"c1"),
                                    N(t, u"q1"), N(t, u"total")});
    }

    // The average as of the last entry date.
    double media = 0;
    // Exits do not move this date. Without an entry it stays invalid and the history's average
    // stays 0.
    QDate ultimaEntrada;
    for (const Linha& l : historia)
        if (l.tipo == QLatin1String("E") && (!ultimaEntrada.isValid() || l.data > ultimaEntrada)) ultimaEntrada = l.data;
    if (ultimaEntrada.isValid()) {
        // Example: 10 units bought for 50.00 and 4 sold before the last entry date, then 6 bought
        // at 8.00. `anterior` is 6, the earlier average 50/10 = 5, `acumulado` 12, and the result
        // (6*5 + 6*8)/12 = 6.5. Earlier exits lower the balance but not the earlier average.
        double anterior = 0, c1 = 0, q1 = 0, acumulado = 0, totalEntradas = 0, qtdeEntradas = 0;
        for (const Linha& l : historia) {
            if (l.data < ultimaEntrada) {
                anterior += l.q1;
                if (l.tipo == QLatin1String("E")) totalEntradas += l.total, qtdeEntradas += l.q1;
            } else if (l.data == ultimaEntrada) {
                c1 += l.c1;
                q1 += l.q1;
            }
            if (l.data <= ultimaEntrada) acumulado += l.q1;
        }
        const double mediaAnterior = qtdeEntradas != 0 ? totalEntradas / qtdeEntradas : 0;
        // With no earlier average above 0, or a balance of 0 that cannot be a divisor, the cost of
        // the last entry date stands alone.
        media = mediaAnterior > 0 && acumulado != 0 ? Arredonda4((anterior * mediaAnterior + q1 * c1) / acumulado) : c1;
    }

    // With `excluindo` the line must stay out, so it is not added back here; an inserted or edited
    // entry is missing from `historia` and comes in from its fields.
    if (linha && !excluindo && linhaGravando(linha) && linhaDeEntrada(linha)) {
        // Unlike `acumulado`, this balance also counts exits dated after the last entry: it is the
        // stock the new quantity is weighed against.
        double A = 0;
        for (const Linha& l : historia) A += l.q1;
        // The related quantity is raised to at least 1, as in quantidadeBase, so QR is in the same
        // units as A: 2 boxes of 12 give 24.
        const double Q = N(*linha, u"qtde"), R = std::max(N(*linha, u"qtderelacionada"), 1.0), QR = Q * R;
        const double T = N(*linha, u"Total"), P = N(*linha, u"PrecoVenda"), ipi = N(*linha, u"IPI");
        const double mva = N(*linha, u"Mva"), icms = N(*linha, u"Icms"), st = N(*linha, u"IcmsSubstituicao");
        const double acrescimo = N(*linha, u"VlAcrescimo"), desconto = N(*linha, u"VlDesconto");
        double F = 0, AT = 0, IM = 0, DT = 0;
        if (cabecalho) {
            F = N(*cabecalho, u"Frete");
            AT = N(*cabecalho, u"AcrescimoTotal");
            IM = N(*cabecalho, u"importacao");
            DT = N(*cabecalho, u"DescontoTotal");
        }
        double pis = 0, cofins = 0;
        {
            // The inner join returns no row for a product whose unit is not in `unidade`; both
            // rates then stay 0.
            Consulta p(&rede());
            if (abre(p, QStringLiteral("select e.pis,e.cofins from estoque e join unidade u on u.descricao=e.unidade "
                                       "where e.codigo=") + Aspas(codigo) + QStringLiteral(" and e.empresa=") + Aspas(empresa)))
                pis = N(p, u"pis"), cofins = N(p, u"cofins");
        }
        double c = 0;
        if (Q > 0) {  // a line without quantity has no unit cost to add
            if (mva > 0) {
                double B = T / Q + P * ipi / 100;
                B = mva * B + B;
                const double S = icms > 0 ? st * B / 100 - (T / Q) * icms / 100 : B;
                const double encargos = (F + AT + IM - DT) / Q;
                c = S + (S >= 1 ? encargos / S : encargos) + T / Q + P * ipi / 100 + acrescimo + P * pis / 100 +
                    P * cofins / 100;
            } else {
                c = (QR > 0 ? P * (F + IM + AT - DT) / QR : 0) - desconto + P + acrescimo +
                    P * (pis + cofins + st + ipi) / 100;
            }
        }
        // Weighted by quantity: 10 in stock at 5.00 and 10 new at 7.00 give 120/20 = 6. The inner
        // test keeps a total quantity of 0 out of the divisor.
        const double numerador = A * media + c * QR;
        media = numerador == 0 ? 0 : (A + QR == 0 ? numerador : numerador / (A + QR));
    }

    const bool gravada = ExecutaSql(QStringLiteral("update estoque set customedio=") + Aspas(FloatSql(media)) +
                                    QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") +
                                    Aspas(empresa));
    // A temporary table ends with the connection's session anyway.
    (void)ExecutaSql(QStringLiteral("drop temporary table if exists ") + nome, nullptr, false);
    // Shown by the executor when refused; the average in force is still the stored one.
    return gravada ? media : vigente();
}

// True also covers having nothing to do: both options off, or a cost not above 0. A kit row costs
// its own quantity times the unit cost, so 3 units at 2.50 store 7.50.
bool AtualizarCustoKit(const QString& empresaBaixa, const QString& codigo, const QString& custo) {
    if (!ConfigGlobal.producaoalteracustoestoque && !ConfigGlobal.dedizedcustoautomatico) return true;
    const double valor = TextoParaFloat(custo);
    if (valor <= 0) return true;
    if (!empresaBaixa.isEmpty())
        return ExecutaSql(QStringLiteral("update kitprima set precocusto=qtde*") + FloatSql(valor) +
                          QStringLiteral(" where empresabaixa=") + Aspas(empresaBaixa) + QStringLiteral(" and  codigo=") +
                          Aspas(codigo));
    return ExecutaSql(QStringLiteral("update kitprima set precocusto=qtde*") + Aspas(FloatSql(valor)) +
                          QStringLiteral(" where codigo=") + Aspas(codigo),
                      nullptr, false);
}

// The lines and header are read before the transaction opens, so the early returns have nothing to
// undo. They give true: option off, no lines, or a header that is missing or not of type 2.
bool AtualizarCustoCompra(const QString& empresa, const QString& numero, const QString& maquina, const QString& recno,
                          QString* erroUnidade) {
    if (!ConfigGlobal.CustoMudaValor) return true;
    const QString colunas = QStringLiteral(
        "select recno,tipo,data,numero,maquina,qtde,precovenda,mva,unidade,codigo,empresa,icmssubstituicao,"
        "reducaoicmssubstituicao,vldesconto,qtderelacionada,vlacrescimo,ipi,total,icms from vendadet");
    Consulta linhas(&rede());
    linhas.setTabela(QStringLiteral("vendadet"));
    const bool haLinhas =
        recno.isEmpty()
            ? abre(linhas, colunas + QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                               Aspas(numero) + QStringLiteral(" and maquina=") + Aspas(maquina))
            : abre(linhas, colunas + QStringLiteral(" where recno=") + Aspas(recno));
    if (!haLinhas) return true;
    // A single line is found by `recno` alone, so its own machine, not the argument, leads to its
    // header.
    const QString estacao = recno.isEmpty() ? maquina : linhas.campo(u"maquina").comoTexto();
    Consulta cabecalho(&rede());
    QString sql = QStringLiteral("select tipo,numero,maquina,empresa,data,emissao,AcrescimoTotal,DescontoTotal,importacao,Frete "
                                 "from venda where numero=") + Aspas(linhas.campo(u"numero").comoTexto()) +
                  QStringLiteral(" and empresa=") + Aspas(linhas.campo(u"empresa").comoTexto());
    if (!estacao.isEmpty()) sql += QStringLiteral(" and maquina=") + Aspas(estacao);
    if (!abre(cabecalho, sql) || cabecalho.campo(u"tipo").comoTexto() != QLatin1String("2")) return true;

    // Every line's update stands or falls with the others: a purchase whose
    // costs were half brought in would average the rest twice next time.
    // A statement that fails inside the unit is told after the rollback.
    VigiaFalhasSql vigia;
    Transacao t(rede());
    bool falhou = false;
    // A failure only raises the flag: the remaining statements for the same product still go out,
    // the loop stops before the next line, and the rollback undoes them together.
    const auto executa = [&](const QString& s) { if (!ExecutaSql(s, nullptr, false)) falhou = true; };
    for (linhas.primeiro(); !linhas.eof() && !falhou; linhas.proximo()) {
        // Read anew for each line, so a product bought on two lines starts its second pass from
        // the costs the first one wrote.
        Consulta p(&rede());
        if (!abre(p, QStringLiteral("select recno,CustoMedio,PrecoCusto,PrecoCustoAntigo,Atualizado,PrecoCompra,Saldo,pis,cofins "
                                    "from Estoque where Codigo=") + Aspas(linhas.campo(u"codigo").comoTexto()) +
                         QStringLiteral(" and Empresa=") + Aspas(linhas.campo(u"empresa").comoTexto()) +
                         QStringLiteral(" and tipoproduto<>'Serviço'")))
            continue;
        const QString id = Aspas(p.campo(u"recno").comoTexto());
        const double c = CustoUnitarioCompra(cabecalho, linhas, nullptr, N(linhas, u"mva"),
                                             N(linhas, u"qtde") * std::max(N(linhas, u"qtderelacionada"), 1.0),
                                             p.campo(u"pis").comoTexto(), p.campo(u"cofins").comoTexto());
        const double saldo = N(p, u"Saldo"), custo = N(p, u"PrecoCusto"), medio = N(p, u"CustoMedio");
        const double QR = N(linhas, u"qtde") * std::max(N(linhas, u"qtderelacionada"), 1.0);
        // Differences below half of the fourth decimal count as no change; comparing doubles
        // exactly would see false ones.
        const auto igual = [](double a, double b) { return std::fabs(a - b) < 0.00005; };
        // Stays empty when the cost is unchanged and an average exists, and the average is then
        // left alone. A zero average or no previous cost takes the new cost outright, as does a
        // line at the product's purchase price dated on its last update. Otherwise the two are
        // halved: 6 and 8 give 7.
        std::optional<double> novo;
        // The balance is taken as already including this purchase, so saldo - QR is the stock
        // before it: balance 30, bought 10, old cost 5, new cost 8 give (5*20 + 10*8)/30 = 6.
        if (ConfigGlobal.metodocalculocustomedio && saldo > 0) novo = (custo * (saldo - QR) + QR * c) / saldo;
        else if (igual(custo, c) || medio == 0) { if (medio == 0) novo = c; }
        else if (custo <= 0) novo = c;
        else if (igual(N(linhas, u"precovenda"), N(p, u"PrecoCompra")) &&
                 linhas.campo(u"data").comoData() == p.campo(u"Atualizado").comoData())
            novo = c;
        else novo = (medio + c) / 2;
        if (novo) executa(QStringLiteral("update estoque set CustoMedio=") + FloatSql(*novo) + QStringLiteral(" where recno=") + id);
        const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
        // The old cost is kept at most once a day: `Atualizado` then holds today, so a second
        // purchase that day does not replace it. An unchanged cost leaves an old cost already
        // filled in.
        if (!(N(p, u"PrecoCustoAntigo") != 0 && igual(custo, c)) && p.campo(u"Atualizado").comoData() != hoje)
            executa(QStringLiteral("update estoque set PrecoCustoAntigo=") + FloatSql(custo) + QStringLiteral(",Atualizado=") +
                    DataSql(DataParaTexto(hoje)) + QStringLiteral(" where recno=") + id);
        executa(QStringLiteral("update estoque set PrecoCusto=") + FloatSql(c) + QStringLiteral(" where recno=") + id);
        // The kit function takes the cost as text, so the decimal point becomes a comma before it
        // is parsed. Its failure undoes the product's costs as well.
        if (!AtualizarCustoKit(linhas.campo(u"empresa").comoTexto(), linhas.campo(u"codigo").comoTexto(), FloatSql(c).replace(u'.', u',')))
            falhou = true;
    }
    if (falhou) {
        t.desfaz();
        const QString erro = vigia.falhas() ? QStringLiteral(": ") + vigia.erro() : QString();
        // Written when the unit ends, whichever way it ends.
        RegistraLog(QStringLiteral("Custo de Compra"), QStringLiteral("Custos da compra ") + numero +
                                                           QStringLiteral(" não atualizados") + erro);
        // Inside the caller's unit (the purchase being written) the unit is
        // doomed now, and its owner tells the user once it has rolled back.
        if (!t.externa()) {
            if (erroUnidade) *erroUnidade = QStringLiteral("os custos da compra não foram atualizados") + erro;
            return false;
        }
        Mensagem(UsuarioLogado + QStringLiteral(", os custos da compra ") + numero +
                     QStringLiteral(" não foram atualizados, nada foi alterado") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    // When the commit itself is refused, the reason comes from the connection's error and not from
    // `vigia`, which is consulted for failed statements.
    if (t.confirma()) return true;
    RegistraLog(QStringLiteral("Custo de Compra"), QStringLiteral("Custos da compra ") + numero +
                                                       QStringLiteral(" não atualizados: ") + rede().erro().mensagem);
    if (erroUnidade) *erroUnidade = rede().erro().mensagem;
    return false;
}
