#pragma once
// The deposit commitment ("Compromisso de Deposito"): what one customer
// owes, each entry brought up to date with the fine and the interest for
// lateness, gathered into a scratch table for its printout.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <functional>

// The updated value of an entry: paid or not overdue, its value; overdue
// by d days, value + value × fine % + value × interest % a day × d,
// rounded to four places.
Dinheiro ValorCorrigidoDeposito(const Dinheiro& valor, const QDate& vencimento, bool pago, const QDate& hoje,
                                double multaPercentual, double jurosDiaPercentual);

// Gathers the entries of the caller's list (`sqlLista`, its condition taken
// between "where" and "order") or, when the workstation has marks, the
// marked ones into a fresh scratch table and hands it to the printout.
// Origin "financeiro" accepts one customer only: with two or more it says
// so and the marks stay.  The marks are emptied once read.  The table's
// name when something was gathered (empty otherwise).
QString CompromissoDeposito(const QString& sqlLista, const QString& origem);

// Prints the gathered table (the screens' library sets it: the report
// engine lives there).
inline std::function<void(const QString& tabela)> ImprimeCompromissoDepositoGancho;
