/*
 * Compares revenue with expenses in two ways, by month for one result centre or account, and by
 * day of the month for the ledger as a whole. The monthly chart reads its sums into vectors of
 * MesValor, sorts them, and enters the revenue rows in an AcumuladorGrafico first, because the
 * centre's amounts then look for their month among those rows. The daily chart needs no sorting
 * step: both of its readings add into rows keyed by the day. Each chart writes its table with
 * grava once the rows are complete.
 */
#include "charts/GraficosReceita.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

#include <algorithm>

namespace {

// One month's sum. Year and month stay numbers here so that they can be sorted, and become text
// only in ChaveMes.
struct MesValor {
    int mes = 0, ano = 0;
    Dinheiro total;
};

// The month sums of one statement, in the server's order.
void LeMeses(const QString& sql, std::vector<MesValor>& destino) {
    // Rows are appended and destino is not cleared, so several statements can be gathered in one
    // vector before it is sorted.
    LeAgrupado(sql, {}, [&](Consulta& q) {
        destino.push_back({int(q.campo(QStringLiteral("mes")).comoInteiro()),
                           int(q.campo(QStringLiteral("ano")).comoInteiro()), ValorCampo(q, "total")});
    });
}

// Appending statement after statement breaks the date order, which this restores. The year is
// compared first, so 12/2023 comes before 01/2024. Equal months keep the order of their
// statements.
void OrdenaPorAnoMes(std::vector<MesValor>& v) {
    std::stable_sort(v.begin(), v.end(), [](const MesValor& a, const MesValor& b) {
        return a.ano != b.ano ? a.ano < b.ano : a.mes < b.mes;
    });
}

// Gives "03/2024" for month 3. Revenue rows and centre amounts are matched by this text, so both
// must get it from here.
QString ChaveMes(const MesValor& m) { return ZerosEsquerda(m.mes, 2) + u'/' + QString::number(m.ano); }

// Ends in "from " so that the caller can add the table and the condition, and goes together with
// GrupoPagamento, which must group by the same two expressions that are selected here.
const QString PorPagamento = QStringLiteral(
    " select month(datapagamento) as mes,year(datapagamento) as ano,sum(valorreal) as total from ");
const QString GrupoPagamento = QStringLiteral(" group by month(datapagamento),year(datapagamento)");

}  // namespace

// A centre that is not empty takes precedence, and conta is used only without one. The choice sets
// the title, the extra condition on the amounts and the end of the subtitle.
ResultadoCentro CalculaCentroResultadoReceita(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& centro,
                                              const QString& conta, const QString& tabela,
                                              const ProgressoGrafico& progresso) {
    ResultadoCentro r;
    r.porCentro = !centro.isEmpty();
    r.titulo = r.porCentro ? QStringLiteral("Centro de Resultado x Receita Total")
                           : QStringLiteral("Plano de Conta x Receita Total");
    progresso.maximoEtapa(12);
    const bool vencimento = PeriodoPresente(p.inicioVencimento);
    const bool pagamento = PeriodoPresente(p.inicioPagamento);
    const bool emissao = PeriodoPresente(p.inicioEmissao);
    // The last present period decides the date column.
    const QString coluna = pagamento ? QStringLiteral("datapagamento")
                           : emissao ? QStringLiteral("datadocumento")
                                     : QStringLiteral("datavencimento");
    // The clause is placed directly after a table name and followed by " and ...", so it has to
    // bring its own "where" and a first condition. Only a chart by payment date is limited to the
    // paid types.
    const FiltroGrafico f = MontaFiltro(
        p, e,
        RegraFiltro{coluna == u"datapagamento" ? CondicaoTiposPagos() : CondicaoTodosTipos(), false, true, true});
    r.subtitulo = f.subtitulo;
    // By maturity the received revenue is still read by payment date: a blank
    // payment period compares with null and finds nothing.
    const QString condicaoPagamento = QStringLiteral("DataPagamento>=") + DataSql(p.inicioPagamento) +
                                      QStringLiteral(" and DataPagamento<=") + DataSql(p.fimPagamento) +
                                      CondicaoEmpresas(e);

    std::vector<MesValor> receitas;
    if (coluna == u"datavencimento") {
        // By maturity the revenue comes from three places: received amounts in the current ledger
        // by payment date, expected amounts (tipo=2) by maturity date, and received amounts in the
        // archive under the general filter but grouped by payment month.
        LeMeses(PorPagamento + QStringLiteral("recpag where ") + condicaoPagamento + QStringLiteral(" and (tipo=4)") +
                    GrupoPagamento,
                receitas);
        LeMeses(QStringLiteral(" select month(datavencimento) as mes,year(datavencimento) as ano,sum(valorprevisto) as "
                               "total from recpag ") +
                    f.clausula + QStringLiteral(" and (tipo=2) group by month(datavencimento),year(datavencimento)"),
                receitas);
        LeMeses(PorPagamento + QStringLiteral("hstconta ") + f.clausula + QStringLiteral(" and (tipo=4)") + GrupoPagamento,
                receitas);
    } else if (coluna == u"datapagamento") {
        for (const char* fonte : {"recpag ", "hstconta "})
            LeMeses(PorPagamento + QLatin1String(fonte) + f.clausula + QStringLiteral(" and (tipo=4)") + GrupoPagamento,
                    receitas);
    } else {
        // Leaves before grava, so this call writes nothing to the table; the caller gets the
        // titles only.
        return r;
    }
    progresso.passoEtapa();
    OrdenaPorAnoMes(receitas);
    // One row per revenue row: the same month met twice stays two rows.
    AcumuladorGrafico a;
    int contador = 1;
    for (const MesValor& m : receitas) {
        // The running number is the key, which makes every call create a new row. The column
        // "empresa" carries that number with two digits, not a company.
        LinhaGrafico& l = a.linha(QString::number(contador), [&](LinhaGrafico& n, int) {
            n.texto(QStringLiteral("mesano"), ChaveMes(m));
            n.texto(QStringLiteral("recno"), QString::number(contador));
            n.texto(QStringLiteral("empresa"), ZerosEsquerda(contador, 2));
        });
        l.define(QStringLiteral("ReceitaBruta"), m.total);
        ++contador;
    }

    // Works on a copy of the filter, since the centre or account must narrow the amounts only and
    // not the revenue already read.
    QString clausula = f.clausula;
    if (r.porCentro) {
        clausula += QStringLiteral(" and custoprincipal=") + Aspas(centro);
        r.subtitulo += QStringLiteral("(C.Resultado=") + centro + u')';
    } else {
        clausula += QStringLiteral(" and custosecundario=") + Aspas(conta);
        r.subtitulo += QStringLiteral("(P.Conta=") + conta + u')';
    }
    std::vector<MesValor> alvo;
    for (const char* fonte : {"recpag ", "hstconta "})
        LeMeses(PorPagamento + QLatin1String(fonte) + clausula + GrupoPagamento, alvo);
    OrdenaPorAnoMes(alvo);
    progresso.passoEtapa();
    contador = 1;
    for (const MesValor& m : alvo) {
        const QString chave = ChaveMes(m);
        auto& linhas = a.linhas();
        auto it = std::find_if(linhas.begin(), linhas.end(),
                               [&](const LinhaGrafico& l) { return l.texto(QStringLiteral("mesano")) == chave; });
        if (it != linhas.end()) {
            it->define(QStringLiteral("Despesas"), m.total);
            // A centre amount of 250 in a month with 1000 of revenue gives 25.
            const Dinheiro receita = it->valor(QStringLiteral("ReceitaBruta"));
            // A month without revenue has no share to show.
            it->texto(QStringLiteral("Percentual"),
                      receita == Dinheiro() ? QStringLiteral("0")
                                            : FloatSql(m.total.paraDouble() * 100.0 / receita.paraDouble()));
        } else {
            // The prefix keeps this key apart from the plain numbers of the revenue rows: "alvo1"
            // cannot meet the row "1". Such a month has an amount but no revenue row to compare
            // with.
            LinhaGrafico& n = a.linha(QStringLiteral("alvo") + QString::number(contador), {});
            n.texto(QStringLiteral("mesano"), chave);
            n.define(QStringLiteral("Despesas"), m.total);
            n.texto(QStringLiteral("recno"), QString::number(contador));
            n.texto(QStringLiteral("empresa"), ZerosEsquerda(contador, 2));
        }
        ++contador;
    }
    a.grava(tabela);
    if (!a.linhas().empty()) {
        double soma = 0;
        // The share is stored with a decimal point, while TextoParaFloat is given a comma here,
        // hence the replacement. The divisor counts all rows, including those without a share,
        // which pull the mean down.
        for (const LinhaGrafico& l : a.linhas()) soma += TextoParaFloat(l.texto(QStringLiteral("Percentual")).replace(u'.', u','));
        r.totais = QStringLiteral("( Média % ") + Dinheiro::deDouble(soma / double(a.linhas().size())).texto(2) +
                   QStringLiteral(") ");
    }
    progresso.fim();
    return r;
}

QString CalculaReceitaDiaria(const PeriodosGrafico& p, const ProgressoGrafico& progresso) {
    // A table that keeps earlier rows has been told, with the warning that
    // the chart may show them.
    static_cast<void>(LimpaTabelaTmp(QStringLiteral("grafico"), QStringLiteral("Tmp")));
    progresso.maximoEtapa(2);
    AcumuladorGrafico a;
    // Serves both readings: coluna is the date that is filtered and grouped, destino the field
    // that receives the sum. Entries whose tipolancamento is null drop out too, since "<>" is not
    // true for null.
    auto le = [&](const QString& coluna, const QString& inicio, const QString& fim, const QString& tipos,
                  const QString& destino) {
        LeAgrupado(QStringLiteral("select sum(valorreal) as total,day(") + coluna + QStringLiteral(") as dia from recpag where ") +
                       coluna + QStringLiteral(">=") + DataSql(inicio) + QStringLiteral(" and ") + coluna +
                       QStringLiteral("<=") + DataSql(fim) + QStringLiteral(" and ") + tipos +
                       QStringLiteral(" and tipolancamento<>") + Aspas(QStringLiteral("DISTRIBUIDOR")) +
                       QStringLiteral(" group by day(") + coluna + QStringLiteral(") order by dia"),
                   progresso, [&](Consulta& q) {
                       const QString dia = ZerosEsquerda(q.campo(QStringLiteral("dia")).comoInteiro(), 2);
                       // Whichever reading meets a day first creates its row with both amounts at
                       // zero, so the subtraction below has two values even on a day with expenses
                       // only.
                       LinhaGrafico& l = a.linha(dia, [&](LinhaGrafico& n, int) {
                           n.texto(QStringLiteral("mesano"), dia);
                           n.define(QStringLiteral("ReceitaBruta"), Dinheiro());
                           n.define(QStringLiteral("Despesas"), Dinheiro());
                       });
                       l.soma(destino, ValorCampo(q, "total"));
                       // Computed again after each addition, so the order of the two readings does
                       // not matter: expenses of 300 first give -300, and revenue of 500 then
                       // brings the day to 200.
                       l.define(QStringLiteral("ReceitaLiquida"),
                                l.valor(QStringLiteral("ReceitaBruta")) - l.valor(QStringLiteral("Despesas")));
                   });
        progresso.passoEtapa();
    };
    le(QStringLiteral("datavencimento"), p.inicioVencimento, p.fimVencimento, QStringLiteral("(tipo=3 or tipo=6)"),
       QStringLiteral("Despesas"));
    le(QStringLiteral("datapagamento"), p.inicioPagamento, p.fimPagamento, QStringLiteral("(tipo=4)"),
       QStringLiteral("ReceitaBruta"));
    a.grava(QStringLiteral("grafico"));
    progresso.fim();
    return p.fimVencimento + QStringLiteral(" >= Vencimento >= ") + p.inicioVencimento + QStringLiteral("  ") +
           p.fimPagamento + QStringLiteral(" >= Pagamento >= ") + p.inicioPagamento;
}
