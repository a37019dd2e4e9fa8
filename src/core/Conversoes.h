#pragma once
// Small routines that clean, convert and format texts and numbers the way the
// whole program expects: Brazilian number format ("," decimal, "." thousands)
// whatever the machine's locale, upper and lower case with the Portuguese
// accented letters, and the forms in which values go into composed SQL.
//
// Character rules are written on character codes; they work on Unicode code
// points, which coincide with Latin-1 below 256.  Positions count from 1.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// --- SQL text ---------------------------------------------------------------

// The text as an SQL string literal: "'" + escaped text + "'".
QString Aspas(const QString& texto);
// A number for SQL: "0" for zero, otherwise up to 15 significant digits with a
// decimal point, scientific ("1E15", "1.5E-7") below 0.00001 and from 10^15.
QString FloatSql(double valor);
// Kept for the callers that protected backslashes before quoting; the text is
// returned as it is, because Aspas now escapes backslashes itself.
QString DobraBarras(const QString& texto);
// Removes ' % ; " \ and ` (nothing else changes, no trim).
QString TiraCaracteresSql(const QString& texto);

// --- Case and cleaning --------------------------------------------------------

QString Maiusculo(const QString& texto);
QString Minusculo(const QString& texto);
// "PORTA DA LOJA" gives "Porta da Loja": words of four or more letters, the
// first and the last word capitalised.
QString PrimeiraMaiuscula(const QString& texto);
// Accents removed, then everything but blank, "@", ".", "-", "_", digits and
// the letters A-Z/a-z becomes a blank; trimmed.
QString SoCaracteresPermitidos(const QString& texto);
// Only the digits (a text holding "ISENTO" comes back whole); with a width
// above 0, blanks on the right up to it.
QString SoNumeros(const QString& texto, int largura = 0);
// Digits, "/" and "\" removed; trimmed.
QString TiraNumeros(const QString& texto);

// --- Searching and editing ------------------------------------------------------

// Removes every character up to code 32 at both ends.
QString Trim(const QString& texto);
// Removes the part until it no longer occurs; trimmed.
QString RemoveTexto(const QString& texto, const QString& parte);
// Every occurrence of the character replaced (an empty replacement removes it); trimmed.
QString RemoveCaractere(QChar caractere, const QString& substituto, const QString& texto);
// The first occurrence of `antigo` replaced by `novo`.
QString SubstituiTexto(const QString& antigo, const QString& novo, const QString& texto);
// Position (from 1) of the last occurrence; 0 when absent.
int UltimaPosicao(const QString& texto, QChar caractere);
// Index from 0 of the first element equal to the text (A-Z case ignored),
// searching up to the first empty element; -1 when absent.
int IndiceTexto(const QString& texto, const QStringList& lista);
// The text before the first blank; the whole text trimmed when it has none.
QString PrimeiraPalavra(const QString& texto);
QString RepeteTexto(const QString& texto, int vezes);
// The first of the four that is not blank, as given.
QString ValorPadrao(const QString& valor, const QString& padrao1 = QString(),
                    const QString& padrao2 = QString(), const QString& padrao3 = QString());

// --- Numbers --------------------------------------------------------------------

// Left-padded with "0" to the width, the sign counted in it (-5 at 4: "-005").
QString ZerosEsquerda(qint64 numero, int largura);
QString InteiroParaTexto(qint64 numero);
// Trims, drops the first "." (or else "/", or else "*"), reads a decimal
// 64-bit whole number; 0 when the text is not one.
qint64 TextoParaInteiro(const QString& texto);
// Drops every "." (thousands) and reads with "," as the decimal separator;
// 0 when the text is not a number.
double TextoParaFloat(const QString& texto);
double MaiorNumero(const QString& texto1, const QString& texto2);
double ValorNaoZero(double valor, double alternativa);
qint64 MaiorValor(qint64 valor1, qint64 valor2);
