#pragma once
// The arithmetic evaluator behind TEditExp and the price formulas.
//
// Error codes: 0 none; 1 a character outside the accepted set; 2 a factor
// cannot start here, or text is left over; 3 an opening bracket without its
// closing one; 4 a malformed number; 5 letters that begin no known name;
// 6 factorial of a negative or non-whole value; 7 overflow; 8 argument out of
// the domain; 9 division by zero.

#include <QString>

// The mask formatter the expression edit and its callers write values with.
#include "platform/sys/MascaraNumerica.h"

// The evaluator.  `codigo` receives the error code and `posicao` the 1-based
// position where evaluation stopped (one less for codes 4 and 6 to 9; 0
// without error).  The value is 0 whenever the code is not 0.
double AvaliaExpressao(const QString& expressao, int* codigo = nullptr, int* posicao = nullptr);
