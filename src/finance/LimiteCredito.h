#pragma once
// The customer's credit limit, checked before a sale or order grows.
#include <QString>

// True when the customer may take `valor` more on credit: any customer but
// the default one of sales, and customers not registered, always may; for the
// default customer the open
// receivables (those of payment forms that count against the limit) plus the
// value must stay within a positive limit, and a negative limit refuses.
// Sets FormProceda->PrecoCliente to the customer's price level.  A refusal
// is told.
bool VerificaLimiteCredito(const QString& cliente, double valor);

// Whether the customer's purchases are held against a limit at all (the
// default customer of sales only).  When not, VerificaLimiteCredito passes
// whatever the value: callers skip summing the document for it.
bool LimiteCreditoSeAplica(const QString& cliente);

// The ledgers' boleto button lives with the boletos.
#include "finance/Boletos.h"
