#pragma once
// One e-mail through an SMTP server (libcurl): HTML with its plain-text
// alternative, inline pictures (Content-ID IMAGE1, IMAGE2 ...) and file
// attachments; no security, implicit TLS or STARTTLS; a user name and a
// password together log in, otherwise nothing is sent for authentication.
// The server's certificate is always verified.  The call waits for the end
// while the caller's events go on (a cancel button may stop it); a time-out
// or a cancellation is a failure.  The password is used here and never
// kept, logged or put in the status text.

#include <QString>
#include <QStringList>

#include <atomic>

// The sender component: what the last sending told.
class EnvioEmailSmtp {
public:
    bool falhou() const { return falhou_; }
    // "Enviado" or, on failure, the error's class and message.
    QString status() const { return status_; }
    // Stops a sending in progress (from the caller's events).
    void cancela() { cancelado_ = true; }
    bool cancelado() const { return cancelado_; }

private:
    friend bool EnviarEmailSmtp(EnvioEmailSmtp&, const QStringList&, const QStringList&, int, int, const QString&,
                                const QString&, const QString&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, const QString&, const QString&, const QString&,
                                const QString&, const QStringList&, const QStringList&);
    bool falhou_ = false;
    QString status_;
    std::atomic<bool> cancelado_{false};
};

// 0 none, 1 implicit TLS (smtps), 2 STARTTLS.
enum class SegurancaSmtp { Nenhuma = 0, TlsImplicito = 1, StartTls = 2 };

// The server's address as the sender uses it; a blank port is 25.
QString UrlSmtp(const QString& servidor, const QString& porta, int seguranca);
// The recipients of a "To" or "Cc" text (";" or "," between addresses).
QStringList DestinatariosSmtp(const QString& texto);

// Sends one e-mail; true when the server accepted it.  The HTML lines make
// the body (plain text alone when there is no HTML).
bool EnviarEmailSmtp(EnvioEmailSmtp& remetente, const QStringList& anexos, const QStringList& imagens,
                     int tempoLimiteSegundos, int seguranca, const QString& senha, const QString& usuario,
                     const QString& assunto, const QString& copia, const QString& destino, const QString& responderPara,
                     const QString& enderecoRemetente, const QString& nomeRemetente, const QString& porta,
                     const QString& servidor, const QString& reserva1, const QString& reserva2, const QStringList& html,
                     const QStringList& textoPlano);
