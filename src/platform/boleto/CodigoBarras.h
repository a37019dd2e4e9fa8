#pragma once
// The bank payment slip's number by the banks' common rules: the 44-digit
// barcode, the 47-digit line typed at a counter or a banking app, the due
// date factor, and the barcode drawn as Interleaved 2 of 5.
//
//   barcode: bank(3) currency(1) check(1) factor(4) value(10) free field(25)
//   line:    bank+currency+free[0,5) check10 | free[5,15) check10 |
//            free[15,25) check10 | check | factor+value
//
// What the free field holds is each bank's own business (Bancos.h).

#include <QDate>
#include <QImage>
#include <QString>

// The weighted sum modulo 10 with weights 2, 1, 2, 1 … from the right (a
// product above 9 counts by its digits); the check digit (10 − rest) mod 10.
int Modulo10(const QString& digitos);
// The barcode's general check digit: modulo 11 with weights 2 to 9 from the
// right; results 0, 10 and 11 become 1.
int DigitoGeralCodigoBarras(const QString& digitos43);

// Days from 07/10/1997, 1000 to 9999; the count starts over at 1000 on
// 22/02/2025 (and every 9000 days after).  0 for an invalid date or one
// before 03/07/2000 (factor 1000 is the first a slip may carry).
int FatorVencimento(const QDate& vencimento);

// The 44 digits; empty when the bank is not three digits, the free field not
// 25, the value negative or above 10 digits of cents, or the factor invalid.
QString MontaCodigoBarras(const QString& banco, int fator, qint64 valorCentavos, const QString& campoLivre,
                          QChar moeda = QLatin1Char('9'));
// The 47 digits of the line for a valid barcode (empty otherwise), and the
// same with the usual grouping "00190.00009 01234.567890 12345.678901 2 10000000010000".
QString LinhaDigitavel(const QString& codigoBarras);
QString LinhaDigitavelFormatada(const QString& codigoBarras);
// The barcode back from a typed line (blanks and dots ignored); empty when
// any of its four check digits is wrong.
QString CodigoBarrasDaLinha(const QString& linha);

// The barcode drawn in Interleaved 2 of 5 (narrow bar `modulo` pixels, wide
// three times, `altura` pixels tall, quiet zones included); a null image for
// a code that is not 44 digits.
QImage DesenhaCodigoBarrasBoleto(const QString& codigoBarras, int modulo = 2, int altura = 100);
