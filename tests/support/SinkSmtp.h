#pragma once
// An SMTP server on loopback for the e-mail tests (python3-aiosmtpd): plain,
// STARTTLS or implicit TLS with the test CA's server certificate, logins that
// are all accepted, accepted only with AUTH LOGIN, or all refused (535).  It
// records every command it received (with " tls" once the session is
// encrypted) and keeps every message it accepted with its envelope
// (X-MailFrom, X-RcptTo).  ok() is false without aiosmtpd: skip the test.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

class SinkSmtp {
public:
    enum class Tls { Nenhum, StartTls, Implicito };
    enum class Login { Aceita, SoLogin, Recusa };

    SinkSmtp(Tls tls = Tls::Nenhum, Login login = Login::Aceita);
    ~SinkSmtp();
    SinkSmtp(const SinkSmtp&) = delete;
    SinkSmtp& operator=(const SinkSmtp&) = delete;

    bool ok() const { return ok_; }
    int porta() const { return porta_; }
    // The commands in the order received: "EHLO", "STARTTLS", "EHLO tls",
    // "AUTH PLAIN tls" ...
    QStringList comandos() const;
    // The messages accepted, whole (headers and body).
    QList<QByteArray> mensagens() const;

private:
    std::unique_ptr<QTemporaryDir> pasta_;
    std::unique_ptr<QProcess> processo_;
    int porta_ = 0;
    bool ok_ = false;
};
