#pragma once
// The product master `estoque` and the tables around it: the reference lists
// (`unidade`, `grupo`, `subgrupo`, `grusub`, `extra1` … `extra3`, `margem`),
// further selling units, barcodes and price tables of a product
// (`estoqueunidade`, `estoquereferencia`, `estoquepreco`), the supplier code
// cross-reference `CodOrigFornec`, supplier quotations `cotacao`, promotions
// `promocoes` and prices by hour `precohora`.  All live in the shared
// database; registry keys are the table names in lower case.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesProdutos();

void RegistraEsquemaProdutos();
