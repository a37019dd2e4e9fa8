#pragma once
// The restaurant module (dining tables `mesas`, the kitchen queue and its
// coded notes, pre-account printers, touch-screen pictures, partial payments,
// tablet requests) and the sales held outside the movement tables: sales in
// transit, the cash-desk reconciliation and the payment-terminal sales.  All
// in the shared database.

#include <functional>
#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesRestaurante();

// Marks the dining tables that hold the day's open restaurant sales (the
// business checks set it); run when `mesas` has just been filled.  False when
// a table's state could not be put back (told).
inline std::function<bool()> RecuperaMesasGancho;
