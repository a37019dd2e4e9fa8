#pragma once
// The movement documents: the headers `venda` (every kind but service orders
// and quotations) with their lines `vendadet`, the service orders and
// quotations `os` with their lines `osdet`, and the archives of the four,
// `movihst`, `dethst`, `oshst` and `osdethst`.  All live in the shared
// database.  An archive holds exactly the columns of its live table (in its
// own order): documents are archived and brought back by an insert-select
// that names the target's columns.

#include <QString>
#include <vector>

struct DeclaracaoTabela;

// Every declaration of this file, as registered (for tests and callers that
// need the column lists).
const std::vector<DeclaracaoTabela>& DeclaracoesMovimento();

// Old databases held tax rates such as `mva` with four decimals.  Changing the
// column rebuilds the whole table, so the alteration is sent only while the
// column exists with another type than double(16,7).  Shared database.
[[nodiscard]] bool AjustaDuploSeteCasas(const QString& tabela, const QString& coluna);

// The upgrade runs these directly when `os` lacks `id_fornecedor`.
void CriaVenda();
void CriaMoviHst();
void CriaOs();
void CriaOsHst();

void RegistraEsquemaMovimento();
