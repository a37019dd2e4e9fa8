#pragma once
// Numbers written with the display masks of the forms and report designs
// ("#,##0.00", ",0.00", "0.###", "000"), always in the Brazilian form
// whatever the system locale.  Kept down here so that the core routines and
// the report engine format alike from one place.

#include <QString>

// The value written with a format-float mask in the program's separators
// (decimal ",", thousands "."): "0" is a digit always shown, "#" one shown
// when it is not a trailing zero, "," anywhere in the integer part asks for
// thousands points; the part before ";" is the pattern of every value.  An
// empty mask gives the general form with up to 15 significant digits ("2,5",
// "0").  A value that rounds to zero is never written with a minus sign.
QString FormataValorMascara(double valor, const QString& mascara);
