#pragma once
// The register's writes that must stand or fall together.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class Conexao;

// (table, statement) pairs run in one transaction on the connection, each
// journalled when the unit commits.  On failure the log row (operation,
// the failing statement and the server's message, secrets masked) is
// written after the rollback, so that it survives it; `motivo` gets the
// reason to tell a person, in Portuguese (MotivoFalhaBanco): the server's
// text is the log's.  `progresso` (optional) hears (done, total) after each
// statement, for a gauge.
bool ExecutaUnidade(Conexao& conexao, const QString& operacao,
                    const std::vector<std::pair<QString, QString>>& comandos, QString* motivo,
                    const std::function<void(int, int)>& progresso = {});
