#pragma once
// The people and companies the group deals with, in the shared database:
// customers `cliente` with their contact persons `contat` and loyalty
// bonuses `Clientefidelidade`, customer types `tipocli`, referrers `indica`,
// auxiliary counterpart names `cliapoio`; suppliers `fornec` with their
// contacts `forneccontato` and evaluations `fornecavaliacao`; resellers
// `revenda` with their contacts `revendacontato` and prospects
// `revendapot`; carriers `transpor`; and `visiemp`, the companies each user
// may see.  Registry keys are the table names in lower case.

#include <QString>
#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesClientes();

// cliente: declared, seeded and repaired; when rows are still left without
// their time stamp (the server's time had not been read), the server's time
// is read and the declaration runs once more, and no more than once.
[[nodiscard]] bool CriaCliente();
// tipocli: a new table takes the nine default types; an existing one gains
// every type the customers use that it lacks.
[[nodiscard]] bool CriaTipoCli();

// Mobile numbers of `coluna` written with ( ) blank - / \ or . are rewritten
// as their digits, row by row (by recno), through the journalled executor.
[[nodiscard]] bool ReduzCelularesADigitos(const QString& tabela, const QString& coluna);

void RegistraEsquemaClientes();
