/*
 * Runs an aiosmtpd server as a child process and reads what it received from files in a temporary
 * folder. The constructor turns the TLS and login choices into words for the script, starts it and
 * waits for its ready file, which decides ok(). From then on the two sides share only that folder:
 * the script appends to comandos and delivers into the caixa mailbox, and comandos() and
 * mensagens() read both afresh on each call.
 */
#include "support/SinkSmtp.h"

#include "support/CertificadosTeste.h"
#include "support/ServidorLoopback.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Each listed smtp_ handler is wrapped to log its command before the original runs, so refused
// commands appear too. For AUTH only the mechanism is added, which leaves the credentials out of
// the log. The log is line buffered, so a command can be read while the server still runs and is
// not lost when it is killed.
const char* const Script = R"(import functools, os, ssl, sys, time, warnings
warnings.simplefilter('ignore')
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult
porta, pasta, tls, login, cert, chave = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
registro = open(os.path.join(pasta, 'comandos'), 'a', buffering=1)
def embrulha(nome):
    original = getattr(SMTP, 'smtp_' + nome)
    @functools.wraps(original)
    async def f(self, arg):
        cifrado = False
        try:
            cifrado = self._tls_protocol is not None or self.transport.get_extra_info('ssl_object') is not None
        except Exception:
            pass
        palavra = nome
        if nome == 'AUTH' and arg:
            palavra += ' ' + arg.split()[0].upper()
        registro.write(palavra + (' tls' if cifrado else '') + '\n')
        return await original(self, arg)
    return f
class Registrador(SMTP):
    pass
for nome in ['HELO', 'EHLO', 'STARTTLS', 'AUTH', 'MAIL', 'RCPT', 'DATA', 'QUIT']:
    setattr(Registrador, 'smtp_' + nome, embrulha(nome))
def autentica(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=(login == 'aceita' or (login == 'sologin' and mechanism == 'LOGIN')), handled=False)
contexto = None
if tls != 'nenhum':
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS)
    contexto.load_cert_chain(cert, chave)
class Controlador(Controller):
    def factory(self):
        return Registrador(self.handler, **self.SMTP_kwargs)
argumentos = dict(authenticator=autentica, auth_require_tls=False)
if tls == 'starttls':
    argumentos['tls_context'] = contexto
c = Controlador(Mailbox(os.path.join(pasta, 'caixa')), hostname='127.0.0.1', port=porta,
                ssl_context=contexto if tls == 'implicito' else None, **argumentos)
c.start()
open(os.path.join(pasta, 'pronto'), 'w').close()
while True:
    time.sleep(1)
)";

// A file that cannot be opened reads as empty, so comandos() gives an empty list when nothing was
// logged.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

SinkSmtp::SinkSmtp(Tls tls, Login login) : pasta_(std::make_unique<QTemporaryDir>()) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
        return;
    const CertificadosTeste& cert = CertificadosTeste::padrao();
    const QString script = pasta_->filePath(QStringLiteral("sink.py"));
    {
        // The block closes the file, and so flushes it, before Python reads the script.
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(Script);
    }
    // Chosen here because the script takes its port as an argument. It is set before the server is
    // known to run, so porta() means something only when ok() is true.
    porta_ = PortaFechada();
    processo_ = std::make_unique<QProcess>();
    processo_->setStandardErrorFile(pasta_->filePath(QStringLiteral("erros")));
    // These words must match the script's comparisons: "starttls" passes the certificate context
    // as tls_context, "implicito" as ssl_context, and "nenhum" creates none.
    const QString modoTls = tls == Tls::Nenhum ? QStringLiteral("nenhum")
                            : tls == Tls::StartTls ? QStringLiteral("starttls")
                                                   : QStringLiteral("implicito");
    // The script tests only for "aceita" and "sologin", the latter with the LOGIN mechanism;
    // "recusa" matches neither, so every login fails.
    const QString modoLogin = login == Login::Aceita ? QStringLiteral("aceita")
                              : login == Login::SoLogin ? QStringLiteral("sologin")
                                                        : QStringLiteral("recusa");
    processo_->start(QStringLiteral("/usr/bin/python3"), {script, QString::number(porta_), pasta_->path(), modoTls,
                                                          modoLogin, cert.servidorPem, cert.servidorChave});
    const QString pronto = pasta_->filePath(QStringLiteral("pronto"));
    // Waits at most 300 x 50 ms = 15 s. The script creates the file after its controller has
    // started, so its presence means the server is up.
    for (int i = 0; i < 300 && !QFile::exists(pronto) && processo_->state() != QProcess::NotRunning; ++i)
        QThread::msleep(50);
    ok_ = QFile::exists(pronto);
}

SinkSmtp::~SinkSmtp() {
    if (processo_) {
        // The script sleeps in an endless loop, so it is killed and then waited for, before the
        // folder it writes to is removed with the members.
        processo_->kill();
        processo_->waitForFinished(5000);
    }
}

QStringList SinkSmtp::comandos() const {
    QStringList r;
    // The newline after the last command leaves an empty piece when split, which is skipped: three
    // logged lines give four pieces and three entries.
    for (const QByteArray& l : Le(pasta_->filePath(QStringLiteral("comandos"))).split('\n'))
        if (!l.trimmed().isEmpty()) r << QString::fromLatin1(l.trimmed());
    return r;
}

QList<QByteArray> SinkSmtp::mensagens() const {
    QList<QByteArray> r;
    // In a Maildir a message is written elsewhere and moved into new when complete, so no
    // half-written one is read here. QDir::Time puts the newest first; Reversed turns that into
    // order of arrival.
    QDir d(pasta_->filePath(QStringLiteral("caixa/new")));
    for (const QString& nome : d.entryList(QDir::Files, QDir::Time | QDir::Reversed)) r << Le(d.filePath(nome));
    return r;
}
