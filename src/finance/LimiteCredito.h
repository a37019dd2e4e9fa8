#pragma once
// The customer's credit limit, checked before a sale or order grows.
#include <QString>

// True when the customer may take `valor` more on credit: the default sale
// customer and customers not registered always may; otherwise the open
// receivables (those of payment forms that count against the limit) plus the
// value must stay within a positive limit, and a negative limit refuses.
// Sets FormProceda->PrecoCliente to the customer's price level.  A refusal
// is told.
bool VerificaLimiteCredito(const QString& cliente, double valor);

// Prints boletos for the receivables marked in the workstation's marks
// table.  Not available yet: says so and leaves `saida` empty.
void GerarBoletos(const QString& sqlFinanceiro, const QString& formulario, QString& saida);
