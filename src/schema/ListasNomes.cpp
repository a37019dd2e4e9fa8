/*
 * Takes the distinct values of one customer column and handles them one at a time, each inside its
 * own transaction: the customers are rewritten first, then the list is searched and filled. A name
 * that fails makes the result false but does not stop the names after it.
 */
#include "schema/ListasNomes.h"

#include "core/Conversoes.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

bool CompletaListaNomes(const QString& lista, const QString& colunaLista, const QString& colunaCliente,
                        const QString& textoProgresso) {
    bool tudoOk = true;  // every name written or already there
    Conexao& c = ConexaoZelvarRede();
    const auto nomes = LinhasSql(c, QStringLiteral("select distinct %1 from cliente where %1<>%2").arg(colunaCliente, CitaTextoSql(QString())));
    JanelaProgresso(QString(), QStringLiteral("andamento"), textoProgresso, 0, static_cast<int>(nomes.size()));
    for (const auto& linha : nomes) {
        const QString antigo = linha.value(0);
        const QString limpo = TiraCaracteresSql(Trim(antigo));
        {
            Transacao t(c);
            bool ok = t.iniciada();
            // A name that is already clean costs no update.
            if (ok && limpo != antigo)
                ok = ExecutaSqlSemReplicacao(QStringLiteral("update cliente set %1=%2 where %1=%3").arg(colunaCliente, CitaTextoSql(limpo), CitaTextoSql(antigo)),
                                             &c, false, true);
            // A value made only of removed characters, such as ";", is blanked in the customers
            // and never becomes a list entry.
            if (ok && !limpo.isEmpty()) {
                bool leu = false;
                // leu tells a refused look-up from an empty one; without it a failed read would
                // pass for an absent name and insert it twice. "Centro;" and "Centro" both end as
                // "Centro", and the second finds the first one's row.
                const auto tem = LinhasSql(c, QStringLiteral("select recno from %1 where %2=%3 limit 0,1").arg(lista, colunaLista, CitaTextoSql(limpo)), &leu);
                ok = leu;
                if (ok && tem.isEmpty())
                    ok = ExecutaSqlSemReplicacao(QStringLiteral("insert into %1 (%2) VALUES (%3)").arg(lista, colunaLista, CitaTextoSql(limpo)), &c, false, true);
            }
            if (ok && !t.confirma()) {
                RegistraLog(QStringLiteral("Listas"), c.erro().mensagem);
                ok = false;
            }
            tudoOk = ok && tudoOk;
        }
        JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
    }
    return tudoOk;
}
