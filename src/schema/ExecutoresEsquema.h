#pragma once
// Small statement and look-up helpers of the schema routines: run a statement
// on the connection of a database kind and log its failure; read rows as
// texts.  The schema routines go through these only, so that the journalled
// and local executors are one change away.

#include <QList>
#include <QString>
#include <QStringList>

class Conexao;

// Every row, each column as its display text; ok false when the query failed.
QList<QStringList> LinhasSql(Conexao& conexao, const QString& sql, bool* ok = nullptr);
// First column of the first row; empty when none or on failure.
QString ValorSqlEm(Conexao& conexao, const QString& sql);
// Runs a statement; a failure is logged under the operation and false returned.
[[nodiscard]] bool ExecutaEm(Conexao& conexao, const QString& sql, const QString& operacaoLog);
// On ZelvarLocal / Tmp / ZelvarRede, never journalled.
[[nodiscard]] bool ExecutaLocalEsquema(const QString& sql);
[[nodiscard]] bool ExecutaTmpEsquema(const QString& sql);
[[nodiscard]] bool ExecutaRedeSemJournal(const QString& sql);
// On ZelvarRede through the journal of a replicating machine.
[[nodiscard]] bool ExecutaRedeJournal(const QString& sql);
// On ZelvarRede, never journalled; a failure is logged and, with `mostra`,
// shown (the repairs whose failure the user must see).
[[nodiscard]] bool ExecutaRedeSemJournalMostra(const QString& sql, bool mostra);

// Removes the rows of a shared table that meet `condicao` (an SQL condition
// without "where").  Each row is first written with every value to the
// activity log (operation `operacaoLog`, detail `motivo` + the values), and
// only a row written there is deleted, by its recno with the condition
// repeated, so that a row that no longer meets it stays.  False when the
// rows could not be read (nothing is deleted then) or a row not deleted.
[[nodiscard]] bool ExcluiLinhasRegistradas(const QString& tabela, const QString& condicao, const QString& operacaoLog,
                                           const QString& motivo);

// Changes a column to the type ("DOUBLE(16,7)") on the database of a kind
// ("rede", "local", "tmp"), never journalled.  Changing a column rebuilds the
// table, so the change is sent only while the column exists and holds
// another type: a current database gets no DDL.  False when the column's
// type could not be read or changed (logged).
[[nodiscard]] bool MudaTipoSeDifere(const QString& tipoBanco, const QString& tabela, const QString& coluna,
                                    const QString& tipo);
