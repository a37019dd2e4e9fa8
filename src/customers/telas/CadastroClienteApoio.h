#pragma once

// What the files of the customer register share: the text of a literal and
// the colour of a refusal.

#include "customers/telas/CadastroCliente.h"

#include <QString>

namespace cadastro_cliente {

inline QString S(const char* t) { return QString::fromUtf8(t); }

constexpr long long CorRecusa = 255;

}  // namespace cadastro_cliente
