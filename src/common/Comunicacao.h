#pragma once
// E-mail, the SMS queue and the organizer's activities, as every screen
// reaches them:
//  - EnviaEmail: an HTML e-mail through the configured (or given) account
//    and the SMTP component (platform/net/EmailSmtp.h), recorded in `email`
//    when the server accepted it, a failure logged and kept as a rejected-
//    mail activity;
//  - ValidaEmail: an address field checked before a register is saved;
//    several addresses are separated by ";" and each is checked alone;
//  - EnfileiraTorpedo: an SMS message queued in `torpedo`;
//  - IncluiAtividadeParlex: an organizer activity with its steps, all in one
//    transaction.
// The organizer window at a document's activity: AbreAtividadeParlex
// (common/telas/AcessoRegistro.h).

#include <QString>
#include <QStringList>

// The security mode of a configuration text ("Não usar", "Implicit (TLS
// Connection)", "Explicit (STARTTLS)").
int ModoSegurancaEmail(const QString& protocolo);
// The HTML body with the inline pictures (or the e-mail template file of
// the program folder when there are none).
QString CorpoEmail(const QString& titulo, int quantidadeImagens);

// The PEM file of certificate authorities the network clients trust besides
// the system's: "ArquivoCA" of the fiscal settings file's general section
// (empty when none is set).
QString ArquivoCaRede();

// True when sent (and recorded).  An empty account uses the configuration's;
// an incomplete account: a message and nothing sent or written.  The reply
// address and envelope sender are the user's signature (AssinaturaEmail).
// The server's certificate is verified against the system's store and
// ArquivoCaRede().  When the mail did not leave (the server refused it or
// could not be reached) `falhaEnvio` gets the sender's status, so that a
// window can tell it; a mail that left but was not recorded leaves it empty.
[[nodiscard]] bool EnviaEmail(const QStringList& imagens, const QString& titulo, const QString& destino,
                              const QString& copia, const QString& assunto, const QString& conta, const QString& senha,
                              const QString& servidor, const QString& porta, const QString& protocoloSsl,
                              const QString& referencia1, const QString& referencia2, const QStringList& anexos,
                              QString* falhaEnvio = nullptr);

// What a failed send leaves behind, on the caller's thread once the sender
// has reported: the log "Email erro" with the status, and an organizer
// activity "EMAIL REJEITADO" for the destination text, unless one is there
// already (one per destination, however often it fails).  False when the
// activity could not be recorded (its failure is shown or logged).
[[nodiscard]] bool RegistraFalhaEmail(const QString& destino, const QString& etiqueta1, const QString& etiqueta2,
                                      const QString& status);

bool ValidaEmail(const QString& texto);

[[nodiscard]] bool EnfileiraTorpedo(const QString& nomeArqDoc, const QString& campoArqDoc, const QString& idArqDoc,
                                    const QString& nomeDestino, const QString& nomeArqDestino, const QString& idDestino,
                                    const QString& campoArqDestino, const QString& origem, const QString& assunto,
                                    const QString& telefone, const QString& mensagem, const QString& dataInicio,
                                    const QString& horaInicio, const QString& dataFim, const QString& horaFim);

// The activity's rows (type when new, activity, its "R", "S" and "A" steps)
// stand or fall together; a failure is told and logged.  True when written.
[[nodiscard]] bool IncluiAtividadeParlex(const QString& numero, const QString& nomeAtividade, const QString& prioridade,
                                         const QString& sistema, const QString& versao, const QString& cliente,
                                         const QString& contato, const QString& problema, const QString& objeto,
                                         const QString& prazo, const QString& atendente, const QString& responsavel,
                                         const QString& total, const QString& empresa);
