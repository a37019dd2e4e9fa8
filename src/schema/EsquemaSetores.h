#pragma once
// The smaller sector modules and the lists that serve them: fixed assets and
// equipment, customers' vehicles, the time clock, the law office, the
// optician's measurements, deliveries and installation, fiscal printer
// interventions, personnel selection, and the kinds of service, marital
// statuses and advertising media.  All in the shared database.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesSetores();
