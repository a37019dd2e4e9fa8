/*
 * Rebuilds the TabelaVentp list in the local scratch database: the old rows go first, then people
 * are read from revenda and from vendedor and inserted one at a time, so a failed insert can leave
 * the list partly filled.
 */
#include "common/Revendas.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

bool CarregarRevendas(const QString& condicao) {
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaVentp)) return false;  // shown by the executor
    for (const char* sql : {"select id_revenda,nome from revenda where (demissao is null or demissao=0) and id_revenda>0",
                            "select id_vendedor,nome from vendedor where (demissao is null or demissao=0) and id_vendedor>0"}) {
        Consulta q(&FormProceda->ZelvarRede);
        // The condition lands after an existing where, so it must start with " and" and use only
        // columns that both revenda and vendedor have.
        if (!AbreSql(q, FormProceda->ZelvarRede, QLatin1String(sql) + condicao) || !q.ativo()) continue;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString nome = q.campo(1).comoTexto();
            if (nome.isEmpty()) continue;
            if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaVentp +
                                    QStringLiteral(" (id,nome) values (") + Aspas(q.campo(0).comoTexto()) + u',' +
                                    Aspas(PrimeiraMaiuscula(nome)) + u')'))
                return false;  // shown by the executor
        }
    }
    return true;
}
