#pragma once
// The pick list of resellers and sellers that the sales screen, the customer
// register and the visit agenda offer in their seller boxes.
#include <QString>

// Fills the workstation's look-up table of resellers and sellers (active
// ones, title-case names) of the scratch database; `condicao` is appended to
// both reads (" and ...").  False when the table could not be filled
// (shown by the executor).
[[nodiscard]] bool CarregarRevendas(const QString& condicao);
