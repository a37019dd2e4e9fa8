#pragma once
// Balances of the company's bank and cash accounts (recpag.ClienteConta).
// Money in is a received receivable (tipo 4), money out a paid payable
// (tipo 3) or commission (tipo 6); shares of an apportioned entry
// (TipoLancamento "DISTRIBUIDO") never count.  Both routines leave one row
// per account in the scratch table `saldo`, which the bank balance screen
// goes on to fill.

#include <QString>

// The archived entries (hstconta) per account.  `conta` empty: every
// account; `conciliado` "SIM": reconciled entries only.  Returns the sum of
// `saldo` over the scratch table.
double SaldoHistoricoConta(const QString& conta, const QString& conciliado);

// The balance at the end of the day before `data` ("dd/mm/yyyy"): the
// archived part plus the entries of recpag paid up to that day.
double SaldoAnteriorConta(const QString& conta, const QString& data, const QString& conciliado);
