#pragma once
// E-mail, the SMS queue and the organizer's activities, as every screen
// reaches them:
//  - EnviaEmail: an HTML e-mail through the configured (or given) account,
//    recorded in `email` when the sender accepted it;
//  - ValidaEmail: an address field checked before a register is saved;
//    several addresses are separated by ";" and each is checked alone;
//  - EnfileiraTorpedo: an SMS message queued in `torpedo`;
//  - IncluiAtividadeParlex: an organizer activity with its steps, all in one
//    transaction.
// The organizer window at a document's activity: AbreAtividadeParlex
// (common/telas/AcessoRegistro.h).

#include <QString>
#include <QStringList>
#include <functional>

// What the SMTP sender gets.  The password travels only here: it is never
// logged nor journalled.
struct MensagemEmail {
    QString servidor;
    int porta = 25;
    int seguranca = 0;  // 0 plain, 1 implicit TLS, 2 STARTTLS
    QString usuario, senha, remetente, nomeRemetente, responderPara;
    QString destino, copia, assunto;
    QString referencia1, referencia2;  // labels of the rejection activity
    QStringList anexos, imagens;       // the pictures go inline as IMAGE1, IMAGE2 ...
    QString textoPlano, html;
    int tempoLimiteSegundos = 60;
};
// The SMTP sender, plugged in by the e-mail subsystem: true when the server
// accepted the message; on failure `erro` says why.
inline std::function<bool(const MensagemEmail& mensagem, QString& erro)> EnviarEmailSmtpGancho;

// The security mode of a configuration text ("Não usar", "Implicit (TLS
// Connection)", "Explicit (STARTTLS)").
int ModoSegurancaEmail(const QString& protocolo);
// The HTML body with the inline pictures (or the e-mail template file of
// the program folder when there are none).
QString CorpoEmail(const QString& titulo, int quantidadeImagens);

// True when sent (and recorded).  An empty account uses the configuration's;
// an incomplete account, or no sender in this installation: a message and
// nothing sent or written.
bool EnviaEmail(const QStringList& imagens, const QString& titulo, const QString& destino, const QString& copia,
                const QString& assunto, const QString& conta, const QString& senha, const QString& servidor,
                const QString& porta, const QString& protocoloSsl, const QString& referencia1,
                const QString& referencia2, const QStringList& anexos);

bool ValidaEmail(const QString& texto);

bool EnfileiraTorpedo(const QString& nomeArqDoc, const QString& campoArqDoc, const QString& idArqDoc,
                      const QString& nomeDestino, const QString& nomeArqDestino, const QString& idDestino,
                      const QString& campoArqDestino, const QString& origem, const QString& assunto,
                      const QString& telefone, const QString& mensagem, const QString& dataInicio,
                      const QString& horaInicio, const QString& dataFim, const QString& horaFim);

// The activity's rows (type when new, activity, its "R", "S" and "A" steps)
// stand or fall together; a failure is told and logged.  True when written.
bool IncluiAtividadeParlex(const QString& numero, const QString& nomeAtividade, const QString& prioridade,
                           const QString& sistema, const QString& versao, const QString& cliente,
                           const QString& contato, const QString& problema, const QString& objeto,
                           const QString& prazo, const QString& atendente, const QString& responsavel,
                           const QString& total, const QString& empresa);
