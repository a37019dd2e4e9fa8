#pragma once
// The registers of the digital tax files that movements do not produce and
// users keep by hand: `spedF100` ... `sped1`, `spedE520_E530` and
// `sped1200_1210` in the shared database (a register and its child register
// share a table, told apart by `registro`), and `registroe250` and
// `registroe116` in the machine's local database.
//
// Registry keys keep the letter case of the registry list ("spedF100",
// "Sped1200_1210"): the main list matches names exactly.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesSped();
