#pragma once
// Check digits and the checks of typed values with their messages.

#include <QString>

class QWidget;

// CPF check digits: true when the last two characters are the check digits of
// the digits before them.  "/", "-" and "." are skipped, any other character
// counts as the digit 0, and the number of digits is not checked: registers
// hold partial and foreign numbers that must still be accepted when their
// digits fit.
bool ValidaCpf(const QString& texto);
// CNPJ check digits, with the same walk and the same leniency.
bool ValidaCnpj(const QString& texto);

// A CNPJ as the tax authorities take it: 14 digits, with or without the
// points, bar, dash and spaces of its mask, the last two the check digits of
// the twelve before them.  Empty when it is one, else what is wrong, in
// words for a message that names the field.
QString ProblemaCnpj(const QString& texto);

// When the text is not a decimal number with a decimal comma (no thousands
// points), tells the user, puts the focus on the edit and ends the current
// action silently.
void ValidaValorPadrao(const QString& valor, const QString& rotulo, QWidget* edit);
// The same for a whole number.
void ValidaValorInteiro(const QString& valor, const QString& rotulo, QWidget* edit);

// True (after telling the user) when the text holds a single or double quote,
// "/", "\" or a back quote.
bool ValidaCaracteresEspeciais(const QString& texto);

// True (after telling the user about the last one found) when the text holds
// any of the forbidden characters; false and silent otherwise.
bool ValidaValorProibido(const QString& texto, const QString& proibidos);

// Every address is accepted.
bool ConfereEmail(const QString& rotulo, const QString& endereco, const QString& mostra = QString());
