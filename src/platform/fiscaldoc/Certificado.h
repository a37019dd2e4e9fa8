#pragma once
// The issuer's A1 certificate: a PKCS#12 (.pfx) file with the private key
// and the certificate.  Files exported by older tools are encrypted with
// 3DES/RC2, which OpenSSL 3 keeps in its legacy provider; the load runs in a
// library context of its own with that provider, so the rest of the program
// stays on the default algorithms.  Key and certificate are then held in
// memory as PEM blobs for the signature and the HTTPS client: they are never
// written to a file.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Whether the CNPJ of a certificate and an issuer's share their root (the
// first 8 digits), as the authorities require of a document's signature;
// true when either is no CNPJ of 14 digits (nothing to compare).  The
// issuer's may carry its punctuation.
bool RaizCnpjConfere(const QString& cnpjCertificado, const QString& emitente);

// The holder's CNPJ (or CPF) of a certificate given as the base64 of its
// DER bytes, as a signature's X509Certificate carries it; empty when it is
// no certificate or names none.
QString CnpjDoCertificadoX509(const QByteArray& base64);

class CertificadoA1 {
public:
    CertificadoA1() = default;
    CertificadoA1(const CertificadoA1&) = default;
    CertificadoA1& operator=(const CertificadoA1&) = default;
    ~CertificadoA1();

    // Loads the file; false with erro() when the file is missing, the
    // password is wrong or the content is not a certificate with its key.
    bool carregaArquivo(const QString& caminho, const QString& senha);
    bool carregaPkcs12(const QByteArray& pfx, const QString& senha);

    bool carregado() const { return !chavePem_.isEmpty(); }
    const QString& erro() const { return erro_; }

    QString titular() const { return titular_; }   // the subject, RFC 2253
    QString nomeComum() const { return nomeComum_; }  // CN
    QString cnpj() const { return cnpj_; }          // 14 digits, or the CPF's 11; empty when absent
    // Whether the authority takes this certificate's signature for a
    // document of the CNPJ `emitente`: a CNPJ of the same root (its first 8
    // digits, so that a branch signs with its head office's).  A certificate
    // without a CNPJ, or an issuer without 14 digits, is not compared.
    bool assinaPelo(const QString& emitente) const { return RaizCnpjConfere(cnpj_, emitente); }
    QDateTime validoAte() const { return validoAte_; }  // UTC
    QString numeroSerie() const { return numeroSerie_; }  // hexadecimal

    // PEM texts for xmlsec and libcurl.
    const QByteArray& certificadoPem() const { return certificadoPem_; }
    const QByteArray& chavePem() const { return chavePem_; }
    // The certificate's DER bytes in base64 (the X509Certificate of a signature).
    QByteArray certificadoBase64() const;
    // The holder's RSA signature (SHA-1, PKCS#1 v1.5) of the bytes, in
    // Base64: what the CT-e's QR code of the contingency forms without the
    // authority carries.  Empty when no key is loaded or OpenSSL refuses.
    QByteArray assinaSha1Base64(const QByteArray& dados) const;

private:
    void limpa();
    QByteArray certificadoPem_, chavePem_;
    QString erro_, titular_, nomeComum_, cnpj_, numeroSerie_;
    QDateTime validoAte_;
};
