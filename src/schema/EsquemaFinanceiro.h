#pragma once
// The finance tables of the shared database: the ledger of payables and
// receivables `recpag` with its archive `hstconta` and the record of deleted
// entries `recpageco`; the cash-register entries `caixa` and their archive
// `caixahst`; accounts `conta` and transfer destinations `docconta`; result
// centres `ccustop`, the chart of accounts `ccustos`, their allowed pairs
// `prisec` and the apportionment rules `rateio`; payment forms `formapag`;
// banks `banco`; collection batches `bordero` and history `hstcobra`; dollar
// rates `dolar`; health-plan types `convenio` and sales-discount agreements
// `descconvenio`.  Registry keys are the table names in lower case.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesFinanceiro();

// ccustos: descriptions longer than 30 characters are cut before the column
// is declared, then the table is declared, seeded and repaired.
[[nodiscard]] bool CriaCcustos();

void RegistraEsquemaFinanceiro();
