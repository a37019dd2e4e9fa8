#pragma once
// The transport documents CT-e (`danfecte`) and MDF-e (`danfemdfe`), the
// vehicles they use (`VeiculoFiscal`) and the tables of their repeated groups
// (trailers, drivers, units, seals, referenced documents, toll vouchers,
// states crossed, loading places, collection orders, insurance, cargo and the
// free observation fields).  All in the shared database.  A group row names
// its document by `id_tabela` and `tipo` ("CTe" or "MDFe"): the two kinds
// number their documents apart, so the id alone does not tell them apart.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesTransporte();
