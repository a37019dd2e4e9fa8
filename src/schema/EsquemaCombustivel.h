#pragma once
// The fuel station: tanks and pumps (each named per company), the fuel
// movements with their pump readings, the daily closings, calibrations, the
// tank balance by day (`movtanque`) and the fuel movement book.  All in the
// shared database but `movtanque`, a work table of the recount that lives in
// the workstation's local database (the shared one on a server or a
// stand-alone machine).

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesCombustivel();
