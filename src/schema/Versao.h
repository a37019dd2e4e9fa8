#pragma once
// Version texts "4.90.000-77": the normalised form pads the build to three
// digits ("4.90.000-077"; no build gives "-000"); the version number is the
// digits of the normalised text (490000077), the main number the digits
// before the "-" (490000).  A text that is not a version (letters in the
// build, anything but digits and dots before the "-") normalises to empty and
// numbers to 0, so that a damaged stored version never stops the program.

#include <QString>

// Normalised text (TGenericoDb::VersaoNumerica); empty for an empty or malformed text (a malformed one is
// logged as "Versão inválida").
QString NormalizaVersao(const QString& versao);
// Of a text already normalised (or any text: its digits); 0 when none.
qint64 NumeroVersao(const QString& normalizada);
// Digits before the "-", at most `limite` characters of them (0: all).
qint64 NumeroPrincipalVersao(const QString& normalizada, int limite = 0);
