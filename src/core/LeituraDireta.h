#pragma once
// Reads straight on the connection given: no repair, no reconnection, no
// log and no global state, so that a thread with a connection of its own
// may call them (the shared routines of Sql.h act on the program's state).

#include <QString>

class Conexao;

// The first column of the first row (empty when none); `ok` false when the
// query failed, so that a check never takes a failure for "no row".
QString PrimeiroValorDireto(Conexao& conexao, const QString& sql, bool* ok = nullptr);
// Whether the connection's database has the table.
bool TabelaNoBanco(Conexao& conexao, const QString& tabela);
