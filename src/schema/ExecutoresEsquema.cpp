/*
 * Runs the SQL of the schema routines and hands the outcome back as a bool or as rows of text. The
 * helpers that take a Conexao connect it themselves; the others work through FormProceda, and the
 * plain wrappers return false while it is null. ExcluiLinhasRegistradas and MudaTipoSeDifere build
 * on those wrappers, so their changes to the shared database stay out of the journal.
 */
#include "schema/ExecutoresEsquema.h"

#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/MotorTabelas.h"

QList<QStringList> LinhasSql(Conexao& conexao, const QString& sql, bool* ok) {
    QList<QStringList> linhas;
    const bool conectado = conexao.conecta();
    Consulta q(&conexao);
    q.setSql(sql);
    // Without a connection the query is not opened; either failure reaches the caller as ok false
    // with an empty list.
    const bool aberto = conectado && q.abre();
    if (ok) *ok = aberto;
    if (!aberto) return linhas;
    const int n = q.quantidadeCampos();
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QStringList l;
        for (int i = 0; i < n; ++i) l << q.campo(i).comoTexto();
        linhas << l;
    }
    return linhas;
}

QString ValorSqlEm(Conexao& conexao, const QString& sql) {
    const auto l = LinhasSql(conexao, sql);
    return l.isEmpty() ? QString() : l.first().value(0);
}

bool ExecutaEm(Conexao& conexao, const QString& sql, const QString& operacaoLog) {
    if (conexao.conecta() && conexao.executa(sql)) return true;
    RegistraLog(operacaoLog, sql + QLatin1Char('\n') + conexao.erro().mensagem);
    return false;
}

// Failures are logged by the executors, not shown: the schema work goes on.
bool ExecutaLocalEsquema(const QString& sql) { return FormProceda && ExecutaSqlLocal(sql, false, true); }

bool ExecutaTmpEsquema(const QString& sql) { return FormProceda && ExecutaSqlTmpLocal(sql, false, true); }

bool ExecutaRedeSemJournal(const QString& sql) {
    return FormProceda && ExecutaSqlSemReplicacao(sql, &FormProceda->ZelvarRede, false, true);
}

bool ExecutaRedeJournal(const QString& sql) { return FormProceda && ExecutaSql(sql, &FormProceda->ZelvarRede, false); }

bool ExecutaRedeSemJournalMostra(const QString& sql, bool mostra) {
    return FormProceda && ExecutaSqlSemReplicacao(sql, &FormProceda->ZelvarRede, mostra, true);
}

bool ExcluiLinhasRegistradas(const QString& tabela, const QString& condicao, const QString& operacaoLog,
                             const QString& motivo) {
    if (!FormProceda) return false;
    Conexao& c = FormProceda->ZelvarRede;
    const QString sql = QStringLiteral("select * from ") + tabela + QStringLiteral(" where ") + condicao;
    if (!c.conecta()) return false;
    Consulta q(&c);
    q.setSql(sql);
    if (!q.abre()) {
        RegistraLog(QStringLiteral("Executa Sql Rede"), sql + QLatin1Char('\n') + q.erro().mensagem);
        return false;
    }
    const int iRecno = q.indiceCampo(u"recno");
    // Rows are deleted by recno, so a table without that column is refused before any row is
    // touched.
    if (iRecno < 0) return false;
    bool ok = true;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QStringList valores;
        for (int i = 0; i < q.quantidadeCampos(); ++i) {
            const Campo f = q.campo(i);
            valores << f.nome() + QLatin1Char('=') + (f.isNull() ? QStringLiteral("null") : f.comoTextoSql());
        }
        const QString recno = q.campo(iRecno).comoTextoSql();
        RegistraLog(operacaoLog, motivo + valores.join(QStringLiteral("; ")));
        // The parentheses tie recno to the whole condition: given a=1 or b=2 without them, the
        // "and" would bind to b=2 alone, and rows with a=1 not yet logged would go too. The call
        // stands before "&& ok" so that one failed delete does not stop the later ones.
        ok = ExecutaRedeSemJournal(QStringLiteral("delete from ") + tabela + QStringLiteral(" where (") + condicao +
                                   QStringLiteral(") and recno=") + CitaTextoSql(recno)) &&
             ok;
    }
    return ok;
}

bool MudaTipoSeDifere(const QString& tipoBanco, const QString& tabela, const QString& coluna, const QString& tipo) {
    Conexao* c = FormProceda ? ConexaoDoTipo(tipoBanco) : nullptr;
    // True here means that no statement was sent: no connection for the kind, no such column, or
    // the type already matches. The comparison uses lower case, DOUBLE(16,7) as double(16,7).
    if (!c || !ExisteColuna(*c, tabela, coluna) || CampoDoTipo(*c, tabela, coluna, tipo.toLower())) return true;
    // CHANGE takes the old and the new name; repeating %2 keeps the column's name.
    const QString sql = QStringLiteral("alter table %1 CHANGE %2 %2 %3").arg(tabela, coluna, tipo);
    if (tipoBanco.compare(QLatin1String("tmp"), Qt::CaseInsensitive) == 0) return ExecutaTmpEsquema(sql);
    if (tipoBanco.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0) return ExecutaLocalEsquema(sql);
    return ExecutaRedeSemJournal(sql);
}
