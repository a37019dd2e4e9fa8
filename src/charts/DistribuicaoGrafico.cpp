/*
 * Turns the grouped sums of the ledgers into labelled amounts and writes them as rows of the
 * chart's work table, which must exist beforehand. Both levels take the same path: build the
 * filter, let Agrupa add up the amounts per label in memory, total them, and hand the list to
 * GravaLinhas. The first level merges the small labels and stores shares; the second narrows the
 * filter to one centre and stores amounts alone. Each run reuses the temporary table `totgrafico`
 * of the shared connection, so two runs must not overlap there.
 */
#include "charts/DistribuicaoGrafico.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

#include <algorithm>

namespace {

// Label of the merged slice. It is written to the work table as an ordinary label and is the text
// SliceDetalhavel later compares with, so both uses must share this constant.
const QString Aglutinados = QStringLiteral("Aglutinados");

// The filter of both levels: kinds first, the periods, the companies, and
// only paid rows with a payment period.  Without a period the subtitle names
// the kind and the grouping.
FiltroGrafico Filtro(bool saidas, const QString& grupo, const PeriodosGrafico& p, const EmpresasGrafico& e) {
    FiltroGrafico f = MontaFiltro(p, e, RegraFiltro{CondicaoDistribuicao(saidas), true, false, true});
    if (!f.vencimento && !f.emissao && !f.pagamento)
        f.subtitulo = (saidas ? QStringLiteral("(Saídas)") : QStringLiteral("(Entradas)")) + grupo + f.subtitulo;
    return f;
}

// The share of an amount in the total, in percent; a total of 0 shares nothing.
double Parte(Dinheiro valor, Dinheiro total) {
    // Without this test an empty result would divide by zero. Otherwise 30 out of a total of 120
    // gives 25.0.
    if (total == Dinheiro()) return 0.0;
    return valor.paraDouble() * 100.0 / total.paraDouble();
}

// Rows are keyed by label, and `define` replaces rather than adds, so the caller must pass labels
// that are already summed and distinct. Agrupa ensures that for the ledger labels.
void GravaLinhas(const QString& tabela, const QString& rotulo, const QString& valor,
                 const std::vector<std::pair<QString, Dinheiro>>& linhas, Dinheiro total, bool percentuais) {
    AcumuladorGrafico a;
    for (const auto& [texto, quanto] : linhas) {
        // `texto` is a structured binding, which C++17 lambdas cannot capture directly; the
        // init-capture makes a reference to it under the same name.
        LinhaGrafico& l = a.linha(texto, [&, &texto = texto](LinhaGrafico& n, int seq) {
            n.texto(QStringLiteral("recno"), QString::number(seq));
            n.texto(rotulo, texto);
        });
        l.define(valor, quanto);
        if (percentuais) {
            const double parte = Parte(quanto, total);
            // The complement lets an ascending sort show the largest share first: shares of 50, 30
            // and 20 are stored as 50, 70 and 80.
            l.texto(QStringLiteral("percentual"), FloatSql(100.0 - parte));
            l.texto(QStringLiteral("percentual1"), FloatSql(parte));
        }
    }
    // A row refused was shown by its executor; the chart shows the others.
    static_cast<void>(a.grava(tabela));
}

// Label and amount of the grouped rows, summed per label in the order met.
std::vector<std::pair<QString, Dinheiro>> Agrupa(const QString& selecao, const FiltroGrafico& f,
                                                 const QString& coluna,
                                                 const std::function<Dinheiro(Consulta&)>& valor,
                                                 const ProgressoGrafico& progresso) {
    // The list outlives the loop over the ledgers, so a label found in both ends up as one entry
    // with both amounts. `totgrafico` is dropped before each ledger because the create statement
    // would fail while the previous one's table still exists.
    std::vector<std::pair<QString, Dinheiro>> linhas;
    for (const QString& fonte : FontesLedger()) {
        DescartaAgregacao(false);
        progresso.passoEtapa();
        // The centre selection also reads `tipo`, so it groups by it too. A centre can therefore
        // return several rows per ledger, one per kind, and the choice between amount paid and
        // amount due is made for each of these rows before they are added.
        ExecutaRede(selecao + fonte + u' ' + f.clausula + QStringLiteral(" group by ") +
                    (coluna == u"custoprincipal" ? QStringLiteral("custoprincipal,tipo") : coluna));
        progresso.passoEtapa();
        LeAgrupado(QStringLiteral("select * from totgrafico"), progresso, [&](Consulta& q) {
            const QString rotulo = q.campo(coluna).comoTexto();
            // Labels that differ in case alone count as one, and the spelling met first is kept:
            // 'Vendas' from one ledger and 'VENDAS' from the other give a single 'Vendas'.
            auto it = std::find_if(linhas.begin(), linhas.end(),
                                   [&](const auto& l) { return l.first.compare(rotulo, Qt::CaseInsensitive) == 0; });
            if (it == linhas.end()) {
                linhas.emplace_back(rotulo, Dinheiro());
                it = linhas.end() - 1;
            }
            it->second += valor(q);
        });
    }
    DescartaAgregacao(false);
    return linhas;
}

QString Total(Dinheiro total, int casas) {
    return QStringLiteral("(Total ") + FormProceda->Moeda + u' ' + total.texto(casas) + u')';
}

}  // namespace

// The alternatives stand in parentheses because further conditions are joined with `and`, which
// binds tighter than `or`; without them the later conditions would restrict just the last kind.
QString CondicaoDistribuicao(bool saidas) {
    return (saidas ? QStringLiteral("(tipo=1 or tipo=3 or tipo=5 or tipo=6) and ")
                   : QStringLiteral("(tipo=2 or tipo=4) and ")) +
           QStringLiteral("TipoLancamento<>") + Aspas(QStringLiteral("DISTRIBUIDOR"));
}

// The comparison is exact, including case, so the label must be passed as it was written to the
// work table.
bool SliceDetalhavel(bool porCentro, const QString& rotulo) { return porCentro && rotulo != Aglutinados; }

ResultadoDistribuicao CalculaDistribuicao(const EntradaDistribuicao& e, const QString& tabela,
                                          const ProgressoGrafico& progresso) {
    ResultadoDistribuicao r;
    const QString grupo = e.porCentro ? QStringLiteral("(Centro de Resultado)") : QStringLiteral("(Plano de Contas)");
    r.titulo = (e.saidas ? QStringLiteral("Distribuíção de Saídas") : QStringLiteral("Distribuíção de Entradas")) +
               (e.porCentro ? QStringLiteral(" (Centro de Resultado)") : QStringLiteral(" (Plano de Contas)"));
    r.colunaRotulo = e.porCentro ? QStringLiteral("CustoPrincipal") : QStringLiteral("CustoSecundario");
    r.colunaValor = e.saidas ? QStringLiteral("Saida") : QStringLiteral("Entrada");
    progresso.maximoEtapa(7);
    const FiltroGrafico f = Filtro(e.saidas, grupo, e.periodos, e.empresas);
    r.subtitulo = f.subtitulo;
    const bool pagamento = f.pagamento;
    std::vector<std::pair<QString, Dinheiro>> linhas;
    if (e.porCentro) {
        linhas = Agrupa(QStringLiteral("create temporary table totgrafico select tipo,custoprincipal,Sum(valorprevisto) "
                                       "as valorprevisto,Sum(valorreal) as valorreal from "),
                        f, QStringLiteral("custoprincipal"),
                        [pagamento](Consulta& q) {
                            const Dinheiro real = ValorCampo(q, "valorreal");
                            // For centres the amount paid counts when the filter has a payment
                            // period and the sum is above zero; in other cases the amount due is
                            // taken. A row with 100 due and 90 paid adds 90 with a payment period
                            // and 100 without.
                            return pagamento && real > Dinheiro() ? real : ValorCampo(q, "valorprevisto");
                        },
                        progresso);
    } else {
        linhas = Agrupa(QStringLiteral("create temporary table totgrafico select custosecundario,Sum(valorprevisto) as "
                                       "valorprevisto,Sum(valorreal) as valorreal from "),
                        f, QStringLiteral("custosecundario"),
                        [](Consulta& q) {
                            const Dinheiro real = ValorCampo(q, "valorreal");
                            // Accounts use the amount paid whenever its sum is above zero,
                            // whatever periods are set. The test looks at the group's sum, not at
                            // single entries: 150 due with 40 paid adds 40.
                            return real > Dinheiro() ? real : ValorCampo(q, "valorprevisto");
                        },
                        progresso);
    }
    // The total is taken before the merge, so shares refer to the whole amount and the merged
    // slice gets its share on the same basis.
    for (const auto& l : linhas) r.total += l.second;

    // The largest shares keep a slice each; the others are merged, and the
    // merged slice comes last in the table.
    qint64 pedacos = TextoParaInteiro(e.qtdePedacos);
    // Zero and negative counts fall back to the limit of 1000, so at least one slice is always
    // allowed.
    if (pedacos <= 0) pedacos = 1000;
    std::vector<size_t> ordem(linhas.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    // Positions are sorted instead of the rows, which leaves `linhas` in the order the labels were
    // met. The stable sort keeps that order among equal amounts, so ties at the limit are decided
    // the same way for the same input.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t b) { return linhas[a].second > linhas[b].second; });
    std::vector<bool> fica(linhas.size(), false);
    Dinheiro resto;
    for (size_t i = 0; i < ordem.size(); ++i) {
        // With amounts 50, 10, 30, 10 and two slices, the sorted positions are 0, 2, 1, 3: the
        // rows at 0 and 2 stay, and the two tens make a rest of 20.
        if (qint64(i) < pedacos) fica[ordem[i]] = true;
        else resto += linhas[ordem[i]].second;
    }
    std::vector<std::pair<QString, Dinheiro>> gravadas;
    // Walks the original order, not the sorted one, so `recno` follows the order the labels were
    // met. The example above writes 50, 30 and then the merged 20.
    for (size_t i = 0; i < linhas.size(); ++i)
        if (fica[i]) gravadas.push_back(linhas[i]);
    // When everything fits within the limit the rest is zero and no merged slice is added.
    if (resto > Dinheiro()) gravadas.emplace_back(Aglutinados, resto);
    GravaLinhas(tabela, r.colunaRotulo, r.colunaValor, gravadas, r.total, true);
    // The configured number of decimals is kept within 0 to 4 before it formats the total.
    r.totais = Total(r.total, qBound(0, int(TextoParaInteiro(FormProceda->Decimais)), 4));
    progresso.fim();
    return r;
}

ResultadoDistribuicao CalculaSegundoNivel(bool saidas, const QString& centro, const PeriodosGrafico& periodos,
                                          const EmpresasGrafico& empresas, const QString& tabela,
                                          const ProgressoGrafico& progresso) {
    ResultadoDistribuicao r;
    QString rotulo = centro;
    // Quotes, the backslash and the other characters listed are taken out before the label goes
    // into the title and the condition below.
    for (QChar c : {u'\'', u'%', u';', u'"', u'\\', u'`'}) rotulo.remove(c);
    rotulo = PrimeiraMaiuscula(rotulo);
    r.titulo = (saidas ? QStringLiteral("(Saídas)") : QStringLiteral("(Entradas)")) +
               QStringLiteral("Extratificação de ") + rotulo;
    r.colunaRotulo = QStringLiteral("CustoSecundario");
    r.colunaValor = QStringLiteral("Saida");
    progresso.maximoEtapa(7);
    FiltroGrafico f = MontaFiltro(periodos, empresas, RegraFiltro{CondicaoDistribuicao(saidas), true, false, true});
    // The centre's rows only: the server compares without regard to case, so
    // the title-cased label still finds ADMINISTRATIVO.
    const QString centroCondicao = QStringLiteral(" and custoprincipal=") + Aspas(rotulo);
    // Agrupa reads `clausula` alone, so it has to be rebuilt after `filtro` is extended; otherwise
    // the split would cover every centre. The appended text begins with `and` and relies on the
    // kind condition already standing in the filter.
    f.filtro += centroCondicao;
    f.clausula = QStringLiteral(" where ") + f.filtro;
    r.subtitulo = f.subtitulo;
    const auto linhas = Agrupa(QStringLiteral("create temporary table totgrafico select custosecundario,"
                                              "Sum(valorprevisto) as valorprevisto,Sum(valorreal) as valorreal from "),
                               f, QStringLiteral("custosecundario"),
                               [](Consulta& q) {
                                   const Dinheiro real = ValorCampo(q, "valorreal");
                                   return real > Dinheiro() ? real : ValorCampo(q, "valorprevisto");
                               },
                               progresso);
    for (const auto& l : linhas) r.total += l.second;
    // No shares are asked for here, so `percentual` and `percentual1` are not set in these rows.
    GravaLinhas(tabela, r.colunaRotulo, r.colunaValor, linhas, r.total, false);
    r.totais = Total(r.total, 2);
    progresso.fim();
    return r;
}
