/*
 * Gathers the totals of `venda` and `os` per customer, together with the customer's medium
 * `ciente`, into a work table, and reads them back by medium. CriaTabelaMidia must have succeeded
 * on a connection before PontosMidia reads the same table there. SqlMidiasAgrupadas gives the text
 * for all media at once, PontosMidia the monthly points of one.
 */
#include "charts/GraficoMidia.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

// `elt` picks the name by the month's number, so '2024-03-15' becomes 'Marco 2024'. The argument
// goes into the statement unquoted and must be a column name. The contract chart uses the same
// expression.
QString ExpressaoMesAnalisado(const QString& colunaData) {
    return QStringLiteral("concat(elt(month(") + colunaData +
           QStringLiteral("),'Janeiro','Fevereiro','Marco','Abril','Maio','Junho','Julho','Agosto','Setembro',"
                          "'Outubro','Novembro','Dezembro'),' ',year(") +
           colunaData + QStringLiteral("))");
}

bool CriaTabelaMidia(Conexao& conexao, const QString& tabela, const QString& inicio, const QString& fim,
                     const EmpresasGrafico& empresas) {
    QString venda, os;
    for (int i = 0; i < empresas.itens.size(); ++i) {
        if (!empresas.marcados.value(i)) continue;
        // Both conditions grow in step, so testing `venda` alone tells whether either still needs
        // its opening parenthesis.
        const bool primeira = venda.isEmpty();
        venda += (primeira ? QStringLiteral(" and (venda.empresa =") : QStringLiteral(" or venda.empresa =")) +
                 Aspas(empresas.itens.at(i));
        os += (primeira ? QStringLiteral(" and (os.empresa =") : QStringLiteral(" or os.empresa =")) +
              Aspas(empresas.itens.at(i));
    }
    // With no company ticked both texts stay empty; a lone closing parenthesis would break the
    // statement.
    if (!venda.isEmpty()) {
        venda += u')';
        os += u')';
    }
    // One half of the union, with `t` as table name and column prefix. Both halves come from here
    // because a union matches columns by position. The inner join leaves out rows whose customer
    // is not found, and customers with an empty `ciente` are dropped as well.
    auto selecao = [&](const QString& t, const char* tipo, const QString& empresasCondicao) {
        return QStringLiteral("select ") + t + QStringLiteral(".recno,") + t + QStringLiteral(".empresa,") + t +
               QStringLiteral(".numero,") + t + QStringLiteral(".cliente,") + t + QStringLiteral(".data,") + t +
               QStringLiteral(".vendedor,sum(") + t + QStringLiteral(".total) as total,") + t +
               QStringLiteral(".tipo,cliente.ciente,") + ExpressaoMesAnalisado(t + QStringLiteral(".data")) +
               QStringLiteral(" as mesanalisado from ") + t + QStringLiteral(" inner join cliente on cliente.fantasia = ") +
               t + QStringLiteral(".cliente where ") + t + QStringLiteral(".tipo=") + QLatin1String(tipo) +
               QStringLiteral(" and (cliente.ciente <> '') and ") + t + QStringLiteral(".data >= ") + DataSql(inicio) +
               QStringLiteral(" and ") + t + QStringLiteral(".data <= ") + DataSql(fim) + empresasCondicao +
               QStringLiteral(" group by ") + t + QStringLiteral(".cliente");
    };
    // A plain `union` removes identical rows, but `tipo` is among the columns and is 1 in one half
    // and 0 in the other, so a customer present in both keeps two rows.
    return ExecutaSql(QStringLiteral("create table ") + tabela + u' ' + selecao(QStringLiteral("venda"), "1", venda) +
                          QStringLiteral(" union ") + selecao(QStringLiteral("os"), "0", os),
                      &conexao);
}

// `qtde` counts rows of the work table, which are already grouped by customer: three sales to one
// customer count once.
QString SqlMidiasAgrupadas(const QString& tabela) {
    return QStringLiteral("select sum(total) as total,data,ciente,cast(mesanalisado as char) as mesanalisado,cliente,"
                          "count(ciente) as qtde from ") +
           tabela + QStringLiteral(" group by ciente");
}

// Returns one point per month, labelled with the month text. The result is empty both when the
// query fails and when the medium has no rows, so the caller cannot tell the two apart.
QList<QPair<QString, double>> PontosMidia(Conexao& conexao, const QString& tabela, const QString& midia,
                                          const QString& foco) {
    QList<QPair<QString, double>> r;
    Consulta q(&conexao, QStringLiteral("GraficoMidia"));
    // The medium is quoted like any other text: a quote inside it stays text.
    if (!AbreSql(q, conexao,
                 QStringLiteral("select sum(total) as total,ciente,cast(mesanalisado as char) as mesanalisado,"
                                "substring(data,6,2) as mes,data,cliente,count(ciente) as qtde from ") +
                     tabela + QStringLiteral(" where ciente = ") + Aspas(midia) +
                     QStringLiteral(" group by mes order by mes")) ||
        !q.ativo())
        return r;
    // The value "valor" for `foco` selects the summed amount; any other text selects the count.
    // Points follow the two-digit month, not the alphabetical order of the names.
    for (q.primeiro(); !q.eof(); q.proximo())
        r << qMakePair(q.campo(QStringLiteral("mesanalisado")).comoTexto(),
                       q.campo(foco == u"valor" ? QStringLiteral("total") : QStringLiteral("qtde")).comoReal());
    return r;
}
