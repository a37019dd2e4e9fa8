#pragma once
// Reading back a stored NF-e / NFC-e (the NFe element alone or the processed
// nfeProc with its protocol) and the protocol of an authority's answer.  Read
// from the parsed document, never at fixed distances in the text: a note
// without a recipient or with its elements in another order reads right.

#include "platform/fiscaldoc/DocumentoNfe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct ProtocoloNfe {  // infProt
    int cStat = 0;
    QString xMotivo, nProt, digVal, chNFe;
    QDateTime dhRecbto;
};

struct NotaLida {
    bool valida = false;   // an NFe element was found
    QString chave;         // the 44 digits of infNFe's Id (without "NFe")
    int cNF = 0;
    qint64 nNF = 0;
    int mod = 0;
    int serie = 0;
    int tpNF = -1;         // 0 entry, 1 exit; -1 absent
    int tpEmis = 1;
    int tpAmb = 0;
    QString digestValue;   // of the signature
    QString destCNPJ, destCPF;
    std::optional<ProtocoloNfe> protocolo;  // protNFe of an nfeProc
};

NotaLida LeNotaXml(const QByteArray& xml);

// The first protNFe/infProt of a text (an authority's answer, a stored note).
std::optional<ProtocoloNfe> LeProtocoloNfe(const QByteArray& xml);

// The document with its values, enough for the DANFEs: identification,
// issuer, recipient, items (product and values), totals, transport volumes,
// payments, additional information and the NFC-e's QR code.
std::optional<nfe::Documento> LeDocumentoNfe(const QByteArray& xml);

// The processed note: nfeProc around the NFe element and the protocol.  A
// text that already is an nfeProc gets its protocol replaced.
QByteArray MontaNfeProc(const QByteArray& xml, const QByteArray& protNFe);

// The note with the protocol number and the digest value of its protNFe
// (added as an nfeProc when it had none) replaced; an empty value leaves
// that element as it was.
QByteArray SubstituiProtocoloNfe(const QByteArray& xml, const QString& chave, const QString& nProt,
                                 const QString& digVal);
