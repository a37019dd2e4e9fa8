#pragma once
// The steps of the full stock recount that are not sums of movement lines:
// the data repair before it (line types and dates, product flags, register
// rows, document counters), the orphan-line and serial-number check, and the
// fuel tanks after it.  Each runs on a connection of its own with the shared
// connection's parameters; a failed statement is logged and counted, never
// stops the step.
#include "movement/ContagemEstoque.h"

// Line types and dates from their headers, blank serials removed, product
// flags filled, batch balances zeroed, register rows for every value in use
// (job functions with a quote included), the network-wide counters in
// `contador` and each company's in `empresa` taken from the highest stored
// number, the organizer's tidying.  Returns the number of failed statements.
int AjustarDados(const AvisoContagem& aviso);

// Movement lines whose header is gone are logged ("Fragmento") and deleted;
// empty product flags get their defaults; `serie` is rebuilt from the serial
// numbers bought less those sold.
struct VerificacaoContagem {
    int perdidos = 0;  // fragments found and deleted
    int falhas = 0;
};
VerificacaoContagem ContagemEstoqueAntiga(const AvisoContagem& aviso);

// When pump movements exist: every tank's occupation from them, added to the
// balance of the product each tank holds (a tank with a blank code changes
// nothing).  Returns the number of failed statements.
int ContagemFuvela(const QString& tabela, const AvisoContagem& aviso);
