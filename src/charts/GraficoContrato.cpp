/*
 * Builds a summarised work table of contracts per month and status, then supplies the select that
 * each chart model runs over it. CriaTabelaContrato comes first: it creates the table and fills
 * the EstadoContrato with the number of months found. SqlContrato only composes text and needs
 * that state to choose the form of the bar query. The two are tied by `recno`, which is handed out
 * in month and status order and serves later as the display order.
 */
#include "charts/GraficoContrato.h"

#include "charts/GraficoMidia.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

// Joins the ticked items into one condition, such as " and (c2.empresa ='A' or c2.empresa ='B')",
// or returns an empty text when none is ticked, which filters nothing. `value(i)` yields false
// beyond the end, so a shorter tick list is accepted. `visivel` is not consulted here.
QString Lista(const EmpresasGrafico& l, const QString& coluna) {
    QString r;
    for (int i = 0; i < l.itens.size(); ++i) {
        if (!l.marcados.value(i)) continue;
        r += (r.isEmpty() ? QStringLiteral(" and (") : QStringLiteral(" or ")) + coluna + QStringLiteral(" =") +
             Aspas(l.itens.at(i));
    }
    return r.isEmpty() ? r : r + u')';
}

}  // namespace

bool CriaTabelaContrato(Conexao& conexao, const QString& tabela, const QString& inicio, const QString& fim,
                        const EmpresasGrafico& status, const EmpresasGrafico& empresas, const QString& statusPadrao,
                        const QString& modelo, EstadoContrato* estado) {
    QString filtroStatus = Lista(status, QStringLiteral("clicont.status"));
    // The default status applies to the "Linear" model alone, and just when no status is ticked;
    // the other models then take every status.
    if (filtroStatus.isEmpty() && !statusPadrao.isEmpty() && modelo == u"Linear")
        filtroStatus = QStringLiteral(" and clicont.status =") + Aspas(statusPadrao);
    // `between` includes both end dates. The text is shared by the rows and the count, which keeps
    // their ranges equal.
    const QString entre = QStringLiteral(" between ") + Aspas(DataSqlSemAspas(inicio)) + QStringLiteral(" and ") +
                          Aspas(DataSqlSemAspas(fim));
    // The count looks at the contracts of the same month and status, under
    // the same filters.
    const QString contagem = QStringLiteral("(select count(*) from clicont c2 where c2.inicio") + entre +
                             QStringLiteral(" and substring(c2.inicio,6,2) = substring(clicont.inicio,6,2) and "
                                            "upper(c2.status) = upper(clicont.status) ") +
                             Lista(empresas, QStringLiteral("c2.empresa")) +
                             QString(filtroStatus).replace(QStringLiteral("clicont.status"), QStringLiteral("c2.status")) +
                             QStringLiteral(") as quantidade");
    // The month is cut from the date text, '2024-03-15' giving '03', so two-digit texts sort like
    // numbers. The `order by` matters beyond display: rows are numbered as they are inserted, and
    // SqlContrato relies on `recno` following month and status.
    const QString sql = QStringLiteral("create table ") + tabela +
                        QStringLiteral(" (recno int(11) auto_increment, primary key (recno)) select ") +
                        ExpressaoMesAnalisado(QStringLiteral("clicont.inicio")) +
                        QStringLiteral(" as mesanalisado,clicont.inicio,upper(clicont.status) as statusanalisar,"
                                       "sum(clicont.valor) as valor,substring(clicont.inicio,6,2) as mes,") +
                        contagem + QStringLiteral(" from clicont where clicont.inicio") + entre +
                        QStringLiteral(" and clicont.valor is not null") + filtroStatus +
                        Lista(empresas, QStringLiteral("clicont.empresa")) +
                        QStringLiteral(" group by mes,statusanalisar order by mes,statusanalisar");
    if (!ExecutaSql(sql, &conexao)) return false;
    *estado = EstadoContrato{};
    Consulta q(&conexao, QStringLiteral("zqexecucao"));
    // A failure from here on still returns true because the table exists; the state then keeps its
    // defaults, with `comparacao` set.
    if (AbreSql(q, conexao, QStringLiteral("select convert(mesanalisado,char) as mesanalisado,mes from ") + tabela +
                                QStringLiteral(" group by mes order by mes")) &&
        q.ativo()) {
        const int meses = q.totalRegistros();
        // Three months set `comparacao`, two set neither flag, and one sets `umMes`. An empty
        // table sets neither and leaves both month texts empty.
        estado->comparacao = meses > 2;
        estado->umMes = meses == 1;
        q.primeiro();
        if (!q.eof()) estado->primeiroMes = q.campo(QStringLiteral("mesanalisado")).comoTexto();
        q.proximo();
        if (!q.eof()) estado->segundoMes = q.campo(QStringLiteral("mesanalisado")).comoTexto();
    }
    return true;
}

QString SqlContrato(const QString& tabela, const QString& modelo, const EstadoContrato& estado) {
    // The statuses were put in upper case when the table was created, which is why they are
    // compared with upper-case texts here.
    if (modelo == u"Pizza")
        return QStringLiteral("select case when statusanalisar in (") + Aspas(QStringLiteral("ADESÃO")) + u',' +
               Aspas(QStringLiteral("ATIVO")) +
               QStringLiteral(") then 'ENTRADA' else 'SAIDA' end as receitas,sum(valor) as valor,"
                              "sum(quantidade) as quantidade from ") +
               tabela + QStringLiteral(" group by receitas order by receitas");
    if (modelo == u"Linear")
        return QStringLiteral("select convert(mesanalisado,char) as mesanalisado,inicio,valor,quantidade,statusanalisar from ") +
               tabela + QStringLiteral(" order by recno");
    // The lowest `recno` of a status marks its row in the earliest month, and the join fetches
    // that row whole.
    if (estado.comparacao)
        return QStringLiteral("select t.* from ") + tabela + QStringLiteral(" t join (select min(recno) as primeiro from ") +
               tabela + QStringLiteral(" group by statusanalisar) p on p.primeiro=t.recno order by t.recno");
    // First and last month are looked up inside the statement, so the caller passes no month. With
    // a single month both are the same, and `mes1` equals `mes2`.
    const QString primeiro = QStringLiteral("(select min(mes) from ") + tabela + u')';
    const QString ultimo = QStringLiteral("(select max(mes) from ") + tabela + u')';
    // Each `if` lets a row count in its own month and adds 0 elsewhere. A status with 100 in '03'
    // and 250 in '04' gives `mes1` 100, `mes2` 250 and `valor` 350.
    return QStringLiteral("select min(recno) as ordenacao,statusanalisar,sum(if(mes=") + primeiro +
           QStringLiteral(",valor,0)) as mes1,sum(if(mes=") + ultimo + QStringLiteral(",valor,0)) as mes2,sum(if(mes=") +
           primeiro + QStringLiteral(",quantidade,0)) as qtdemes1,sum(if(mes=") + ultimo +
           QStringLiteral(",quantidade,0)) as qtdemes2,sum(valor) as valor,sum(quantidade) as quantidade from ") +
           tabela + QStringLiteral(" group by statusanalisar order by ordenacao");
}
