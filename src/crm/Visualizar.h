#pragma once
// The SQL save of the enlarged text viewer (TVisualizar): one UPDATE of one
// column, the table and column checked against the database's own names
// first (they come from callers, and a name is never quoted), the text
// escaped so that it reaches the column exactly as typed.

#include <QString>

// True when `tabela` has the column `coluna` in the shared database.
bool ColunaConhecida(const QString& tabela, const QString& coluna);
// The statement, or empty when the names are not known.
QString SqlSalvaTexto(const QString& tabela, const QString& coluna, const QString& condicao, const QString& texto);
// Runs it on the shared connection, failures logged (not shown); true when written.
bool SalvaTextoVisualizado(const QString& tabela, const QString& coluna, const QString& condicao, const QString& texto);
