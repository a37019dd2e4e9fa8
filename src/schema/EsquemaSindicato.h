#pragma once
// Union management: the workers of the union's base with their employments,
// dependants and committee seats, the construction sites, the monthly dues
// and the registers of the union office.  All in the shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesSindicato();
