/*
 * Puts a dated, signed note in front of the text a column already holds, with the joining done by
 * the database so that the old content is not sent back from here.
 */
#include "organizer/ComplementoMemo.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

bool ComplementaMemo(const QString& tabela, const QString& coluna, const QString& recno, const QString& texto) {
    if (texto.trimmed().isEmpty() || !FormProceda) return false;
    // Table and column names enter the statement bare, where quoting as a value cannot protect
    // them, so they must be plain identifiers; recno is quoted as a value.
    if (!IdentificadorSqlValido(tabela) || !IdentificadorSqlValido(coluna)) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString onde = QStringLiteral(" where recno=") + CitaTextoSql(recno);
    {
        // A read that fails or finds no record skips this step and goes on to the final update.
        Consulta q(&rede);
        AbreSql(q, rede, QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela + onde);
        // concat() with a null gives null: the column is made empty first.
        if (q.ativo() && !q.vazio() && q.campo(0).comoTextoSql().isEmpty() &&
            !ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna + u'=' + Aspas(QString()) + onde))
            return false;  // shown by the executor
    }
    const QString agora = DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual;
    const QString nota = QStringLiteral("[ ") + agora + QStringLiteral(" - ") + UsuarioLogado + QStringLiteral(" ] ") + texto +
                         QStringLiteral("\r\n");
    return ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna + QStringLiteral("=concat(") +
                      CitaTextoSql(nota) + u',' + coluna + u')' + onde);
}
