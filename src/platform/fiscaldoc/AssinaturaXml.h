#pragma once
// The enveloped XML signature of the fiscal layouts: any element with an Id
// attribute (infNFe, infEvento, infInut, infCte, infMDFe) is signed, the
// Signature element goes in as the last child of that element's parent.  The
// layouts fix the algorithms: canonical XML 1.0 (2001), RSA-SHA1 and SHA-1
// digests, the certificate in KeyInfo/X509Data.

#include <QByteArray>
#include <QString>

class CertificadoA1;

struct ResultadoAssinatura {
    bool ok = false;
    QByteArray xml;       // the signed document
    QString digestValue;  // base64 of the digest of the signed element
    QString erro;
};

// Signs the element whose Id is `id` (the first element with an Id attribute
// when empty).
ResultadoAssinatura AssinaXml(const QByteArray& xml, const CertificadoA1& certificado,
                              const QString& id = QString());

// Verifies every reference and the signature value with the certificate the
// Signature carries.  The certificate's chain is not checked here: who signed
// is the caller's question, whether the content is intact is this one's.
// False with the reason in *erro.
bool VerificaAssinaturaXml(const QByteArray& xml, QString* erro = nullptr);

// The DigestValue of the document's first Signature; empty when unsigned.
QString DigestValueXml(const QByteArray& xml);
