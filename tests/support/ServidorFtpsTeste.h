#pragma once
// An explicit-FTPS server on 127.0.0.1 for the transfer tests: pyftpdlib's
// TLS handler (python3-pyftpdlib with python3-openssl) with the test CA's
// server certificate, TLS required on both channels, one account whose home
// is a temporary folder.  Absent packages: pronto() is false and the test
// skips.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

class ServidorFtpsTeste {
public:
    ServidorFtpsTeste();
    ~ServidorFtpsTeste();
    ServidorFtpsTeste(const ServidorFtpsTeste&) = delete;
    ServidorFtpsTeste& operator=(const ServidorFtpsTeste&) = delete;

    bool pronto() const { return porta_ > 0; }
    QString motivo() const { return motivo_; }
    int porta() const { return porta_; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }
    QString usuario() const { return QStringLiteral("zelvar"); }
    QString senha() const { return QStringLiteral("S3nh@Ftp#2024"); }
    QString caPem() const;        // trusts the server's certificate
    QString outraCaPem() const;   // trusts nothing of it
    // The server's home folder, and a file in it (folders made as needed).
    QString raiz() const { return raiz_.path(); }
    QString caminho(const QString& relativo) const;
    void escreve(const QString& relativo, const QByteArray& conteudo) const;
    QByteArray le(const QString& relativo) const;  // "<ausente>" when missing
    // The file once it holds `tamanho` bytes (bounded wait): the stand-in may
    // answer 226 a moment before the last received block reaches its disk.
    QByteArray leCom(const QString& relativo, qsizetype tamanho) const;

private:
    QTemporaryDir trabalho_, raiz_;
    std::unique_ptr<QProcess> processo_;
    int porta_ = 0;
    QString motivo_;
};
