/*
 * Measures how far the strongest month of each pair of result centre and account rises above the
 * pair's monthly mean. Payments are read over the ZelvarRede connection, while the figures are
 * kept in the local work table variacaomedia. CalculaVariacaoMedia has to run first, because the
 * statement from LinhasVariacaoSql reads the table it fills. GraficoDaLinha then turns a row into
 * a title and a filter in the form SerieMensalSql expects, and CadeiaGraficos decides which report
 * a chart goes to.
 */
#include "charts/VariacaoMedia.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Stops with an exception when the form does not exist yet, instead of going on through a null
// pointer.
TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}

using Par = std::pair<QString, QString>;

// The pairs the mode covers.  The grouped modes take the partner column of
// whatever row the server returns for the group.
std::vector<Par> Pares(const QString& modo, const QString& centro) {
    // An unknown mode leaves the statement empty and gives no pairs. A query that fails gives none
    // either, so the caller cannot tell the two apart.
    QString sql;
    if (modo == MultiploUm)
        sql = QStringLiteral("select * from prisec where princiPal = ") + Aspas(centro);
    else if (modo == MultiploPrincipais)
        sql = QStringLiteral("select * from prisec group by principal");
    else if (modo == MultiploSecundarios)
        sql = QStringLiteral("select * from prisec group by secundario");
    std::vector<Par> pares;
    if (sql.isEmpty()) return pares;
    Consulta q(&Proceda().ZelvarRede, QStringLiteral("QueryPrisec"));
    if (!AbreSql(q, Proceda().ZelvarRede, sql) || !q.ativo()) return pares;
    for (q.primeiro(); !q.eof(); q.proximo())
        pares.emplace_back(q.campo(QStringLiteral("principal")).comoTexto(),
                           q.campo(QStringLiteral("secundario")).comoTexto());
    return pares;
}

// Ends in "and" on purpose: SerieMensalSql puts its own conditions straight after the filter.
QString FiltroPar(const Par& p) {
    return QStringLiteral("   custoprincipal =  ") + Aspas(p.first) + QStringLiteral(" and   custosecundario = ") +
           Aspas(p.second) + QStringLiteral(" and");
}

// Selects the pair's row in the work table, whose columns are named principal and secundario,
// unlike the custoprincipal and custosecundario of the ledger. If a pair occurs twice, an update
// reaches both rows.
QString OndePar(const Par& p) {
    return QStringLiteral(" where principal =") + Aspas(p.first) + QStringLiteral(" and secundario =") +
           Aspas(p.second);
}

// The month totals of a series, in the order the server gives them.
QList<double> Meses(const QString& sql) {
    // The list is empty both when nothing was paid and when the query fails. In either case the
    // pair counts 0 months and its row is deleted later.
    QList<double> meses;
    Consulta q(&Proceda().ZelvarRede, QStringLiteral("QuerySerieMensal"));
    if (!AbreSql(q, Proceda().ZelvarRede, sql) || !q.ativo()) return meses;
    for (q.primeiro(); !q.eof(); q.proximo()) meses << q.campo(QStringLiteral("valorreal")).comoReal();
    return meses;
}

// Marked nodiscard because each step builds on the one before, so a failure must reach the caller.
[[nodiscard]] bool Tmp(const QString& sql) { return ExecutaSqlTmpLocal(sql); }

// Shortest text of a stored figure, decimal comma: 200, 1,5.
QString TextoFigura(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

}  // namespace

// The filter is either empty or ends in "and". Both dates go into the statement unconverted and
// must already be in the stored order, year-month-day, for "between" to compare them properly.
QString SerieMensalSql(const QString& filtro, const QString& inicio, const QString& fim) {
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    QString caso = QStringLiteral("case substring(datapagamento,6,2)");
    // Adds one branch per month, such as '03' giving "Marco 2024". The number is padded to two
    // digits because it is compared with a two-character piece of the date.
    for (int m = 0; m < 12; ++m)
        caso += QStringLiteral(" when '%1' then concat('%2 ',substring(datapagamento,1,4))")
                    .arg(m + 1, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(nomes[m]));
    caso += QStringLiteral(" else datapagamento end as datapagamento");
    return QStringLiteral("select ") + caso +
           QStringLiteral(", substring(datapagamento,1,4) as ano, substring(datapagamento,6,2) as mes, recno,"
                          " sum(valorreal) as valorreal from recpag where ") +
           filtro +
           QStringLiteral(" tipo=3 and (tipolancamento='NORMAL' or tipolancamento='DISTRIBUIDO')"
                          " and datapagamento between ") +
           Aspas(inicio) + QStringLiteral(" and ") + Aspas(fim) + QStringLiteral(" group by mes order by mes");
}

// Works in passes over the same pairs: insert the rows, count the months, sum the payments, take
// the mean, find the peak. Each pass reads columns that an earlier one filled, so their order is
// fixed. False means that a statement on the work table failed, and the rows written so far stay
// there.
bool CalculaVariacaoMedia(const QString& modo, const QString& centro, const QString& inicio, const QString& fim,
                          const ProgressoGrafico& progresso) {
    if (!Tmp(QStringLiteral("create table if not exists variacaomedia(principal varchar(255), secundario varchar(255),"
                            " TotalMedia double(16,4),variacao double(16,4), TotaldeMes double(16,4),"
                            " valorreal double(16,4))")))
        return false;
    if (!Tmp(QStringLiteral("delete from variacaomedia"))) return false;
    const std::vector<Par> pares = Pares(modo, centro);
    // Four of the loops below advance the progress once per pair.
    progresso.maximoProgresso(int(pares.size()) * 4);

    for (const Par& p : pares) {
        if (!Tmp(QStringLiteral("insert into variacaomedia(principal,secundario)values(") + Aspas(p.first) + u',' +
                 Aspas(p.second) + u')'))
            return false;
        progresso.passoProgresso();
    }
    for (const Par& p : pares) {
        const int meses = int(Meses(SerieMensalSql(FiltroPar(p), inicio, fim)).size());
        if (!Tmp(QStringLiteral("update variacaomedia set totaldemes = ") + Aspas(QString::number(meses)) + OndePar(p)))
            return false;
        progresso.passoProgresso();
    }
    // Pairs without a paid month go before the division by totaldemes. They remain in the list,
    // but their later updates simply match no row.
    if (!Tmp(QStringLiteral("delete from variacaomedia where totaldemes<=0"))) return false;
    for (const Par& p : pares) {
        Consulta q(&Proceda().ZelvarRede, QStringLiteral("QuerySomaPar"));
        double soma = 0;
        if (AbreSql(q, Proceda().ZelvarRede,
                    QStringLiteral("select sum(valorreal) as valorreal from recpag where datapagamento between ") +
                        Aspas(inicio) + QStringLiteral("  and ") + Aspas(fim) +
                        QStringLiteral(" and custoprincipal = ") + Aspas(p.first) +
                        QStringLiteral(" and custosecundario = ") + Aspas(p.second)) &&
            q.ativo() && !q.eof())
            soma = q.campo(QStringLiteral("valorreal")).comoReal();
        if (!Tmp(QStringLiteral("update variacaomedia set valorreal = ") + Aspas(FloatSql(soma)) + OndePar(p)))
            return false;
        progresso.passoProgresso();
    }
    // "div" is a whole-number division: 1000 paid over 3 months gives a mean of 333, not 333.33.
    if (!Tmp(QStringLiteral("update variacaomedia set totalmedia = valorreal div totaldemes"))) return false;
    for (const Par& p : pares) {
        Consulta q(&Proceda().Tmp, QStringLiteral("QueryMedia"));
        double media = 0;
        if (AbreSql(q, Proceda().Tmp, QStringLiteral("select TotalMedia from variacaomedia") + OndePar(p)) &&
            q.ativo() && !q.eof())
            media = q.campo(QStringLiteral("TotalMedia")).comoReal();
        // A mean of 0 (less paid than months counted) has no peak to compare.
        double pico = 0;
        // Finds the highest month in multiples of the mean. With months of 200, 300 and 500 the
        // mean is 333 and the result about 1.5. A pair whose row was deleted keeps a mean of 0 and
        // skips the query.
        if (media != 0.0)
            for (double mes : Meses(SerieMensalSql(FiltroPar(p), inicio, fim))) pico = std::max(pico, mes / media);
        if (!Tmp(QStringLiteral("update variacaomedia set variacao = ") + Aspas(FloatSql(pico)) + OndePar(p)))
            return false;
        progresso.passoProgresso();
    }
    if (!Tmp(QStringLiteral("delete from variacaomedia where totaldemes<=0 or principal is null or principal=''")))
        return false;
    return true;
}

// The two grouped modes return one row per account or per centre, while the single-centre mode
// lists all accounts of that centre. All put the largest variation first, and an unknown mode
// gives an empty statement.
QString LinhasVariacaoSql(const QString& modo, const QString& centro) {
    if (modo == MultiploUm)
        return QStringLiteral("select * from variacaomedia where princiPal = ") + Aspas(centro) +
               QStringLiteral(" ORDER BY variacao desc");
    if (modo == MultiploSecundarios)
        return QStringLiteral("select * from variacaomedia group by secundario order by variacao desc");
    if (modo == MultiploPrincipais)
        return QStringLiteral("select * from variacaomedia group by principal order by variacao desc");
    return {};
}

QString TituloTerciarioMultiplo(const QString& modo, const QString& centro, const QString& inicio,
                                const QString& fim) {
    const QString periodo = inicio + QStringLiteral(" à ") + fim;
    if (modo == MultiploUm) return centro + u' ' + periodo;
    if (modo == MultiploSecundarios) return QStringLiteral("Todos os Planos de Contas ") + periodo;
    if (modo == MultiploPrincipais) return QStringLiteral("Todos os Centro de Resultados ") + periodo;
    return {};
}

// The filter follows what the row stands for: the pair in the single-centre mode, the account
// alone or the centre alone in the grouped ones. Any other mode is treated as the one by centre.
GraficoVariacao GraficoDaLinha(const QString& modo, const QString& centro, const QString& principal,
                               const QString& secundario, double totalMedia, double variacao) {
    GraficoVariacao g;
    QString nome = secundario;
    if (modo == MultiploUm)
        g.filtro = FiltroPar({centro, secundario});
    else if (modo == MultiploSecundarios)
        g.filtro = QStringLiteral("   custosecundario = ") + Aspas(secundario) + QStringLiteral(" and");
    else {
        g.filtro = QStringLiteral("   custoprincipal =  ") + Aspas(principal) + QStringLiteral(" and");
        nome = principal;
    }
    // The figures are shown with a decimal comma, for example [333] and [1,5].
    g.titulo = nome + QStringLiteral(" - Media Grafico : [") + TextoFigura(totalMedia) +
               QStringLiteral("] - Variação Grafico : [") + TextoFigura(variacao) + u']';
    return g;
}

// Returns the report for the next row, or -1 for a row without data, and tells through novo, which
// may be null, whether a report was just started.
int CadeiaGraficos::linha(bool comDados, bool* novo) {
    if (novo) *novo = false;
    int r = -1;
    if (comDados) {
        // ">=": a row without data at the fifth place must not stop the chain.
        if (desdeUltimo_ >= porRelatorio_) {
            ++relatorio_;
            desdeUltimo_ = 0;
            if (novo) *novo = true;
        }
        r = relatorio_;
    }
    // Rows without data take up a place too. With porRelatorio_ at 5 and the count at 5, such a
    // row raises it to 6 and opens nothing; the next row with data starts a new report and leaves
    // the count at 1.
    ++desdeUltimo_;
    return r;
}
