/*
 * Runs a query on the caller's connection and reduces it to its first value, on which the table
 * check is built.
 */
#include "core/LeituraDireta.h"

#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

QString PrimeiroValorDireto(Conexao& conexao, const QString& sql, bool* ok) {
    Consulta q(&conexao);
    q.setSql(sql);
    const bool aberto = q.abre();
    if (ok) *ok = aberto;
    // `ok` is already set here, so an empty answer with `ok` true means no row or a blank value.
    if (!aberto || q.vazio() || q.quantidadeCampos() == 0) return {};
    return q.campo(0).comoTexto();
}

bool TabelaNoBanco(Conexao& conexao, const QString& tabela) {
    return !PrimeiroValorDireto(conexao, QStringLiteral("select table_name from information_schema.tables where "
                                                        "table_schema=database() and table_name=") + CitaTextoSql(tabela))
                .isEmpty();
}
