#pragma once
// XSD validation of any fiscal document against any schema set.  A schema is
// compiled once per process (compiling the NF-e set costs tens of
// milliseconds, a validation a fraction of one) and kept for every later
// validation, from any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ResultadoValidacao {
    bool valido = false;
    QStringList erros;  // "linha N: message", in the validator's order
};

// The compiled schema of that file (the main .xsd of a set; its includes and
// imports are read beside it).  False with the parser's messages when it does
// not compile.
bool CarregaSchema(const QString& arquivoXsd, QStringList* erros = nullptr);

// Validates the XML text against the schema file, compiling it on first use.
// A schema that does not compile (a file missing from its package, a broken
// one) is not valid: each message then reads "o schema <arquivoXsd> não
// compila: <message>".
ResultadoValidacao ValidaXml(const QByteArray& xml, const QString& arquivoXsd);
