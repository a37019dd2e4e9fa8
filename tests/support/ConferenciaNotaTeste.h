#pragma once
// A note checked outside the program, with the tools of the layouts'
// publishers: xmllint against the official NF-e schema and xmlsec1 on its
// enveloped signature.  Each answers empty when the note passes, else the
// tool's complaint.  XmllintEsquema checks any document (a CT-e, an MDF-e)
// against the schema file given.

#include <QByteArray>
#include <QString>

// The NFe element of a text (a note, a processed note, a batch).
QByteArray ElementoNfe(const QByteArray& xml);
QString XmllintNfe(const QByteArray& xml);
QString Xmlsec1Nfe(const QByteArray& xml);
QString XmllintEsquema(const QByteArray& xml, const QString& xsd);
