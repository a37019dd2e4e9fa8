#pragma once
// A product's alternate references (`estoquereferencia`): further codes it
// is found by, each distinct from every product code, every supplier code and
// every other reference, in any company.
#include <QString>

// Why the reference may not be saved on the row `recno` (empty for a new
// row): the message after the nickname, or empty when it may.
QString RecusaReferencia(const QString& recno, const QString& referencia);
