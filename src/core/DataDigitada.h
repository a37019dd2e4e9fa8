#pragma once
// A date typed into a dataset field.  Every date edit of the program follows
// one rule: a blank date (the mask's "  /  /    ") clears the field; a date
// that cannot be read is told and clears the field too, so the field never
// keeps the date it had before the typing.  The readers differ between
// screens (some refuse 31/02, some bring it back to 28/02), the rule does not.

#include <QDate>
#include <QString>

class Campo;

// Reads a typed date; false when the text is no date.  True with an invalid
// date: the text stands for no date ("00/00/0000" on some screens).
using LeitorData = bool (*)(const QString& texto, QDate& data);

// The program's usual reader: dd/mm/yyyy, dd/mm/yy, a day past the month's
// end brought back to its last day (TextoParaData).  A text it cannot make
// a date of is refused, never taken as the year 1.
bool LeDataPosicional(const QString& texto, QDate& data);
// Only a real day of the calendar as typed: 31/02 is refused.
bool LeDataExata(const QString& texto, QDate& data);

inline const QString AvisoDataInvalida = QStringLiteral("Data Invalida !!!");

// Defines the field from the typed text by the rule above.  False when the
// text was refused (after the message), so a caller can stop there.
bool DefineDataDigitada(const Campo& campo, const QString& texto, const QString& aviso = AvisoDataInvalida,
                        LeitorData le = LeDataPosicional);
inline const QString AvisoDataHoraInvalida = QStringLiteral("Data Hora Invalida !!!");

// The same for a date and time.
bool DefineDataHoraDigitada(const Campo& campo, const QString& texto, const QString& aviso = AvisoDataHoraInvalida);
