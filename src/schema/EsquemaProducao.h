#pragma once
// Production: the order (`producao`), its items (`Produtos`), their raw
// materials (`matprima`) and process steps (`processo`), the archives of
// each (`prodhst`, `prodthst`, `matphst`, `prochst`), and the templates
// orders are built from (`kitprima`, `kitprocesso`), the activities,
// complexity surcharges and print-job kinds.  All in the shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesProducao();
