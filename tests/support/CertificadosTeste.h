#pragma once
// Certificates made at test time with the openssl tool, once per test
// program: a CA, a server certificate for localhost/127.0.0.1 signed by it,
// the issuer's client certificates (A1, "razão social:CNPJ" in the common
// name) packed as PKCS#12 with the legacy 3DES/RC2 ciphers or with AES, and a
// second CA that trusts nothing of the above.

#include <QString>

struct CertificadosTeste {
    QString pasta;
    QString caPem, caChave;             // the stand-in's CA
    QString servidorPem, servidorChave;  // signed by caPem
    QString outraCaPem;                  // a CA that signed none of these
    QString senha = QStringLiteral("zelvar123");
    QString pfxLegado;                   // 3DES/RC2, CN "EMPRESA TESTE LTDA:12345678000195"
    QString pfxAes;                      // AES-256, same holder
    bool ok = false;
    QString erro;

    // The process's set, made on first use.
    static const CertificadosTeste& padrao();

    // Another client certificate signed by the CA: valid for `dias` days from
    // now, packed with the legacy ciphers or AES.  Empty path on failure.
    QString geraCliente(const QString& nome, const QString& comumNome, int dias, bool legado) const;
};
