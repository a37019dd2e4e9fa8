/*
 * Runs a Python FTPS server as a child process and gives the tests direct access to its home
 * folder on disk. The constructor checks the Python packages and the certificates, writes the
 * script, starts it and waits for the file in which the script reports its port. That port is the
 * sign of success: while it is 0 pronto() is false and motivo() tells why. The file helpers work
 * on the folder itself, without going through FTP.
 */
#include "support/ServidorFtpsTeste.h"

#include "support/CertificadosTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// The port is the one the system gave the listening socket, written to the
// "pronto" file once the server listens.
const char* const Script = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
raiz, cert, chave, usuario, senha, pronto = sys.argv[1:7]
autorizador = DummyAuthorizer()
autorizador.add_user(usuario, senha, raiz, perm='elradfmwMT')
class Dados(TLS_DTPHandler):
    # libcurl starts the data channel's TLS handshake as soon as it connects;
    # pyftpdlib 1.5.7 does not read a data socket before its command and
    # resets it.  Reading while the handshake is pending is its later fix.
    def readable(self):
        return self._ssl_accepting or super().readable()
    # pyftpdlib answers 226 before it closes the received file; the test
    # reads the file as soon as the client has its answer.
    def handle_close(self):
        if self.receive and self.file_obj is not None and not self.file_obj.closed:
            self.file_obj.flush()
        super().handle_close()
class Tratador(TLS_FTPHandler):
    pass
Tratador.dtp_handler = Dados
Tratador.certfile = cert
Tratador.keyfile = chave
Tratador.tls_control_required = True
Tratador.tls_data_required = True
Tratador.authorizer = autorizador
import logging
logging.basicConfig(level=logging.WARNING)
servidor = FTPServer(('127.0.0.1', 0), Tratador)
porta = servidor.socket.getsockname()[1]
with open(pronto + '.tmp', 'w') as f:
    f.write(str(porta))
import os
os.rename(pronto + '.tmp', pronto)
servidor.serve_forever()
)";

const QString Python = QStringLiteral("/usr/bin/python3");

}  // namespace

ServidorFtpsTeste::ServidorFtpsTeste() {
    // A non-zero result covers a failed import as well as an interpreter that could not be
    // started, for which execute() returns a negative value.
    if (QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib, OpenSSL")}) != 0) {
        motivo_ = QStringLiteral("python3-pyftpdlib or python3-openssl is not installed");
        return;
    }
    const CertificadosTeste& c = CertificadosTeste::padrao();
    if (!c.ok) {
        motivo_ = c.erro;
        return;
    }
    const QString script = trabalho_.filePath(QStringLiteral("ftps.py"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write(Script);
    f.close();
    const QString pronto = trabalho_.filePath(QStringLiteral("pronto"));
    processo_ = std::make_unique<QProcess>();
    processo_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The order after the script must match the unpacking of sys.argv[1:7]: home folder,
    // certificate, key, user, password, ready file.
    processo_->start(Python, {script, raiz_.path(), c.servidorPem, c.servidorChave, usuario(), senha(), pronto});
    // Waits at most 400 x 25 ms = 10 s. The script writes the port under a .tmp name and renames
    // it, so once this file exists its content is complete.
    for (int i = 0; i < 400 && !QFile::exists(pronto); ++i) QThread::msleep(25);
    QFile p(pronto);
    if (p.open(QIODevice::ReadOnly)) porta_ = p.readAll().trimmed().toInt();
    if (porta_ <= 0) motivo_ = QStringLiteral("the FTPS server did not start");
}

ServidorFtpsTeste::~ServidorFtpsTeste() {
    if (processo_) {
        // The script serves forever, so it is killed, then waited for up to 5 s before the
        // temporary folders are removed with the members. There is no process when the constructor
        // returned early.
        processo_->kill();
        processo_->waitForFinished(5000);
    }
}

QString ServidorFtpsTeste::caPem() const { return CertificadosTeste::padrao().caPem; }
QString ServidorFtpsTeste::outraCaPem() const { return CertificadosTeste::padrao().outraCaPem; }

QString ServidorFtpsTeste::caminho(const QString& relativo) const {
    // Leading slashes are dropped because QDir::filePath returns an absolute path unchanged:
    // "/notas/a.xml" has to become notas/a.xml inside the home folder.
    QString r = relativo;
    while (r.startsWith(u'/')) r.remove(0, 1);
    return QDir(raiz_.path()).filePath(r);
}

void ServidorFtpsTeste::escreve(const QString& relativo, const QByteArray& conteudo) const {
    const QString c = caminho(relativo);
    QDir().mkpath(QFileInfo(c).path());
    QFile f(c);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

QByteArray ServidorFtpsTeste::le(const QString& relativo) const {
    QFile f(caminho(relativo));
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QByteArray ServidorFtpsTeste::leCom(const QString& relativo, qsizetype tamanho) const {
    // Waits at most 250 x 20 ms = 5 s, with a new QFileInfo each turn because one object caches
    // the size. A missing file counts as size 0. When time runs out, le() returns whatever is
    // there, be it a part or the marker.
    for (int i = 0; i < 250 && QFileInfo(caminho(relativo)).size() < tamanho; ++i) QThread::msleep(20);
    return le(relativo);
}
