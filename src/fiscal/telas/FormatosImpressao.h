#pragma once
// How the fiscal printouts (DANFE, DANFE NFC-e, DACTE, DAMDFE, events)
// write numbers and documents, whatever the system's locale.

#include <QString>

// An XML decimal ("-1234.5") the Brazilian way ("-1.234,5").
inline QString NumeroBrasileiro(const QString& xml) {
    const qsizetype ponto = xml.indexOf(u'.');
    QString inteiro = ponto < 0 ? xml : xml.left(ponto);
    const QString decimais = ponto < 0 ? QString() : xml.mid(ponto + 1);
    const bool negativo = inteiro.startsWith(u'-');
    if (negativo) inteiro.remove(0, 1);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + (decimais.isEmpty() ? QString() : u',' + decimais);
}

// A CNPJ's or CPF's digits with their punctuation; anything else as it is.
inline QString CnpjCpfFormatado(const QString& doc) {
    if (doc.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(doc.mid(0, 2), doc.mid(2, 3), doc.mid(5, 3), doc.mid(8, 4), doc.mid(12, 2));
    if (doc.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(doc.mid(0, 3), doc.mid(3, 3), doc.mid(6, 3), doc.mid(9, 2));
    return doc;
}
