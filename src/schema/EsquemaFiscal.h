#pragma once
// The fiscal documents issued for movements (`danfe`, `danfecc`,
// `nfeconhecimento`, `danfeCFe`, `nfenfc`, `nfimp`), the fiscal-printer day
// records `sint60a`, the tax classification tables with their first rows
// (`tributo`, `tribpiscofins`, `ipi`, `Tribipi`, `natureza`, the PIS/COFINS
// code tables ...), `motivocancela` and the pharmacy records
// (`FarmaciaPopular`, `telsureceita`).  All in the shared database.
//
// `danfeCFe` is registered under "danfecfe" and joins the end of the main
// registry list: its screens open it as an existing table, and no other
// routine would create it.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesFiscal();
