#pragma once
// A dated and signed note put on top of a free-text column of one record
// ("[ 10/04/2024 09:30:00 - ANA ] text" and a line break before what was
// there), the earlier notes left untouched.  The text reaches the column
// exactly as typed.

#include <QString>

// False, with nothing written, for a text of blanks only or a table or
// column name that is not a plain identifier; otherwise the result of the
// final update (true also when no record has that number).
bool ComplementaMemo(const QString& tabela, const QString& coluna, const QString& recno, const QString& texto);
