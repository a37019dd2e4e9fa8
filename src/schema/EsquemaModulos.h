#pragma once
// The single-row settings tables of the module groups, in the shared
// database: `configtavimax` (finance and collection), `configventro`
// (communication, mail, FTP, statements), `configdedized` (restaurant),
// `configfuvela` (fuel station), `configproducao` (production),
// `configoficina` (workshop), `configtablet` (tablet ordering), `configpet`
// (pet clinic), `configsindicato` (union), `configparvim` (law office) and
// `configsped` (tax files).  Registry keys are the table names.
//
// Five of them (`configventro`, `configdedized`, `configoficina`,
// `configtavimax`, `configproducao`) take their first values from the single
// row of the old `configgr` when they are first filled; `configproducao`,
// last of the five in the registry's order, then empties `configgr`.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesModulos();

void RegistraEsquemaModulos();
