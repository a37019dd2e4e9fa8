#pragma once
// Searching a customer or supplier by CPF or CNPJ.  The numbers are kept in
// more than one written form: "111.444.777-35" and "11.222.333/0001-81" as
// the registers and the typed edits write them, bare digits as other screens,
// imports and older versions left them.  A search compares the digits on
// both sides, so that whichever form was stored is found by whichever form
// is typed.

#include "platform/db/Citacao.h"

#include <QString>

// The digits of a typed number (punctuation, blanks and mask blanks dropped).
inline QString DigitosDocumento(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128) d += c;
    return d;
}

// Whether a typed text is a document number only: digits with the points,
// dash, slash and blanks of its written forms (the mask's "_" included).
inline bool TextoDeDocumento(const QString& texto) {
    bool digito = false;
    for (const QChar c : texto) {
        if (c.isDigit() && c.unicode() < 128) digito = true;
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ' && c != u'_') return false;
    }
    return digito;
}

// The digits of a column, for comparing; `coluna` is one of the program's
// own column names, never typed text.
inline QString ColunaDigitosDocumento(const QString& coluna) {
    return QStringLiteral("regexp_replace(") + coluna + QStringLiteral(",'[^0-9]','')");
}

// The column holds the number typed, in any written form; empty when the
// text has no digit.
inline QString CondicaoDocumentoIgual(const QString& coluna, const QString& texto) {
    const QString d = DigitosDocumento(texto);
    if (d.isEmpty()) return {};
    return ColunaDigitosDocumento(coluna) + u'=' + CitaTextoSql(d);
}

// The column's number begins with the digits typed; empty when the text has
// no digit.
inline QString CondicaoDocumentoInicio(const QString& coluna, const QString& texto) {
    const QString d = DigitosDocumento(texto);
    if (d.isEmpty()) return {};
    return ColunaDigitosDocumento(coluna) + QStringLiteral(" like ") + LikePrefixo(d);
}

// "coluna = valor" quoted, except for the CPF and CNPJ columns ("cpf",
// "cgc"), where a value with digits is the number in any written form.
inline QString CondicaoIgualOuDocumento(const QString& coluna, const QString& valor) {
    const bool documento = coluna.compare(QLatin1String("cpf"), Qt::CaseInsensitive) == 0 ||
                           coluna.compare(QLatin1String("cgc"), Qt::CaseInsensitive) == 0;
    if (documento && !DigitosDocumento(valor).isEmpty()) return CondicaoDocumentoIgual(coluna, valor);
    return coluna + u'=' + CitaTextoSql(valor);
}
