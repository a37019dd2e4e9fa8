/*
 * Saves an edited text into one column of one table, building the UPDATE from the caller's names
 * only after they match a plain identifier pattern and are found in the database's own catalogue.
 */
#include "crm/Visualizar.h"

#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <QRegularExpression>

// The pattern comes first, so a name with blanks, dots or quotes is turned down without a query. A
// lookup that fails counts as an unknown column.
bool ColunaConhecida(const QString& tabela, const QString& coluna) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!FormProceda || !nome.match(tabela).hasMatch() || !nome.match(coluna).hasMatch()) return false;
    Consulta q(&FormProceda->ZelvarRede);
    return AbreSql(q, FormProceda->ZelvarRede,
                   QStringLiteral("select count(*) from information_schema.columns where table_schema=database() and "
                                  "table_name=") +
                       CitaTextoSql(tabela.toLower()) + QStringLiteral(" and column_name=") + CitaTextoSql(coluna)) &&
           q.campo(0).comoInteiro() > 0;
}

QString SqlSalvaTexto(const QString& tabela, const QString& coluna, const QString& condicao, const QString& texto) {
    if (!ColunaConhecida(tabela, coluna)) return QString();
    // condicao is appended as received, so the caller must have quoted the values in it.
    return QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna + u'=' + CitaTextoSql(texto) +
           QStringLiteral(" where ") + condicao;
}

bool SalvaTextoVisualizado(const QString& tabela, const QString& coluna, const QString& condicao, const QString& texto) {
    const QString sql = SqlSalvaTexto(tabela, coluna, condicao, texto);
    // An empty statement is the sign of an unknown name: it is logged and nothing runs.
    if (sql.isEmpty()) {
        RegistraLog(QStringLiteral("Executa Sql Rede"),
                    QStringLiteral("coluna desconhecida: ") + tabela + u'.' + coluna);
        return false;
    }
    return ExecutaSql(sql, nullptr, false);
}
