/*
 * Runs a list of statements as one transaction and, where replication is on, journals each right
 * after it runs. The first failure stops the loop, and the cause is kept in local texts until the
 * transaction is closed.
 */
#include "registry/UnidadeSql.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"

bool ExecutaUnidade(Conexao& conexao, const QString& operacao, const std::vector<std::pair<QString, QString>>& comandos,
                    QString* motivo, const std::function<void(int, int)>& progresso) {
    QString falhou, mensagem, porque;
    {
        // Leaving this block without a successful confirma() is what undoes the statements.
        Transacao t(conexao);
        if (!t.iniciada()) {
            mensagem = conexao.erro().mensagem;
            porque = MotivoFalhaBanco(conexao.erro());
        } else {
            const int total = int(comandos.size());
            int feitos = 0;
            for (const auto& [tabela, sql] : comandos) {
                if (!conexao.executa(sql)) {
                    falhou = sql;
                    mensagem = conexao.erro().mensagem;
                    porque = MotivoFalhaBanco(conexao.erro());
                    break;
                }
                // Journalled inside the same transaction, so a journal failure also cancels the
                // statement.
                if (ReplicacaoAtiva == QLatin1String("1") &&
                    !RegistraSincronia(conexao, QStringLiteral("sql"), tabela, QString(), sql, QString())) {
                    falhou = sql;
                    mensagem = QStringLiteral("sincronia");
                    porque = MotivoFalhaSincronia();
                    break;
                }
                if (progresso) progresso(++feitos, total);
            }
            // `mensagem` doubles as the failure flag: the commit is tried only while it is empty.
            // An empty list simply commits and succeeds.
            if (mensagem.isEmpty() && !t.confirma()) {
                mensagem = conexao.erro().mensagem;
                porque = MotivoFalhaBanco(conexao.erro());
            }
        }
    }
    if (mensagem.isEmpty()) return true;
    RegistraLog(operacao, OcultaSenhas(falhou) + QStringLiteral("\r\n") + OcultaSenhasMensagem(mensagem, falhou));
    if (motivo) *motivo = porque;
    return false;
}
