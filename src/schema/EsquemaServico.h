#pragma once
// The back office of a software supplier: its customers' support contracts
// (`clicont`) and their implementation, the releases, manuals, utilities and
// training it publishes, its module catalogue, the hosting accounts and cloud
// folders it rents out; the support server's request tables; and two tables
// of general use (`migratxt`, `emailpergunta`).  All in the shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesServico();
