#pragma once
// One e-mail through an SMTP server (libcurl): HTML with its plain-text
// alternative, inline pictures (Content-ID IMAGE1, IMAGE2 ...) and file
// attachments; no security, implicit TLS or STARTTLS (required when chosen,
// with or without a login).  A user name and a password together log in;
// when the server refuses the method libcurl picked (535) the login is tried
// once more with AUTH LOGIN.  The server's certificate is always verified,
// against the system's store plus the component's extra CA file.
//
// The conversation runs on a worker thread with a curl handle of its own;
// the caller waits in a local event loop that leaves user input aside (the
// program's timers keep running, each with its own guard), so a second send
// cannot start from the same window meanwhile.  Setting CancelarEnvio, from
// any thread, stops it.  The password goes to libcurl by itself, never in a
// URL, and is never kept, logged or put in the status text.
//
// What this layer writes nowhere: the `email` row, the "Email erro" log and
// the rejected-mail activity are the caller's, once the send has reported
// (common/Comunicacao.h: RegistraFalhaEmail).

#include <QString>
#include <QStringList>

#include <atomic>

// The sender component: one per send.
class TInternetEnviarEmail {
public:
    bool EnvioFalhou() const { return falhou_; }
    bool EnvioCompleto() const { return completo_; }
    // Characters of the protocol lines and message data sent.
    qint64 BytesEnviados() const { return bytes_; }
    // "Envio completado !"; on failure "Request=" + the request in progress +
    // " Erro=" + the server's reply or the transport's message; for a send
    // that could not start, the error's class + ": " + message.
    QString StatusMsg() const { return status_; }
    // libcurl's own text of a transport failure (the status tells it in
    // Portuguese); empty otherwise.
    QString DetalheFalha() const { return detalhe_; }
    // The status with that text, as the activity log keeps it.
    QString StatusRegistro() const;
    // The commands sent in the last send, verbs only (credentials never):
    // "EHLO", "STARTTLS", "AUTH PLAIN", "MAIL", "RCPT", "DATA", "QUIT".
    QStringList Comandos() const { return comandos_; }

    // A caller (a cancel button, a timer, another thread) stops the send.
    std::atomic<bool> CancelarEnvio{false};
    // A PEM file of CAs trusted besides the system's; empty: the system's only.
    QString ArquivoCa;
    // Longest wait for one reply of the server.
    int TempoRespostaSegundos = 15;

    // The names the first callers used.
    bool falhou() const { return EnvioFalhou(); }
    QString status() const { return StatusMsg(); }
    void cancela() { CancelarEnvio = true; }

private:
    friend struct ConversaSmtp;
    bool falhou_ = false;
    bool completo_ = false;
    qint64 bytes_ = 0;
    QString status_;
    QString detalhe_;
    QStringList comandos_;
};
using EnvioEmailSmtp = TInternetEnviarEmail;

// 0 none, 1 implicit TLS (smtps), 2 STARTTLS.
enum class SegurancaSmtp { Nenhuma = 0, TlsImplicito = 1, StartTls = 2 };

// The server's address as the sender uses it; a blank port is 25.
QString UrlSmtp(const QString& servidor, const QString& porta, int seguranca);
// The recipients of a "To" or "Cc" text (";" or "," between addresses).
QStringList DestinatariosSmtp(const QString& texto);

// Sends one e-mail; true when the server accepted it.  "From" is the
// account's address (`de`); the envelope sender and "Reply-To" are the
// user's signature address (either left out when it is no address: the
// envelope then uses `de`).  "To" and "Cc" are split on ";", and every one
// of them is a recipient; there are no blind copies.  An empty HTML text
// sends the plain text alone.  `tempoLimiteSegundos` bounds the whole
// conversation; the tags name the document in the caller's rejection record.
bool EnviarEmailSmtp(TInternetEnviarEmail& componente, const QStringList& anexos, const QStringList& imagens,
                     int tempoLimiteSegundos, int seguranca, const QString& senha, const QString& usuario,
                     const QString& assunto, const QString& copia, const QString& destino, const QString& responderPara,
                     const QString& de, const QString& remetenteEnvelope, const QString& porta,
                     const QString& servidor, const QString& etiqueta1, const QString& etiqueta2,
                     const QStringList& html, const QStringList& textoPlano);
