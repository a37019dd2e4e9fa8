#pragma once
// Addresses and small reference lists: states with their ICMS rates
// (`estado`), cities, districts, postal codes, street types, countries,
// holidays, the identity-document lists of the pharmacy edition and the
// lists of personal records (professions, religions, education, languages,
// courses).  All in the shared database.  The city and district lists are
// completed from the names the customers use, cleaned of characters that
// break composed SQL.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesEnderecos();
