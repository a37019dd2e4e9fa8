#include "support/CertificadosTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

bool Openssl(const QString& pasta, const QStringList& argumentos, QString* erro) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro)
            *erro = QStringLiteral("openssl %1: %2").arg(argumentos.join(u' '),
                                                         QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool Escreve(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

}  // namespace

const CertificadosTeste& CertificadosTeste::padrao() {
    static const CertificadosTeste c = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zvcert-XXXXXX"));
        CertificadosTeste r;
        r.pasta = dir.path();
        auto arq = [&](const char* nome) { return dir.filePath(QString::fromLatin1(nome)); };
        r.caPem = arq("ca.pem");
        r.caChave = arq("ca.key");
        r.servidorPem = arq("servidor.pem");
        r.servidorChave = arq("servidor.key");
        r.outraCaPem = arq("outra-ca.pem");
        const QString p = r.pasta;
        Escreve(arq("servidor.ext"), "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        r.ok = Openssl(p, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                           "-days", "30", "-subj", "/CN=AC Teste Zelvar"}, &r.erro) &&
               Openssl(p, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "outra-ca.key", "-out",
                           "outra-ca.pem", "-days", "30", "-subj", "/CN=AC Desconhecida"}, &r.erro) &&
               Openssl(p, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "servidor.key", "-out",
                           "servidor.csr", "-subj", "/CN=localhost"}, &r.erro) &&
               Openssl(p, {"x509", "-req", "-in", "servidor.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                           "-CAcreateserial", "-out", "servidor.pem", "-days", "30", "-extfile", "servidor.ext"},
                       &r.erro);
        if (r.ok) {
            const QString cn = QStringLiteral("EMPRESA TESTE LTDA:12345678000195");
            r.pfxLegado = r.geraCliente(QStringLiteral("legado"), cn, 365, true);
            r.pfxAes = r.geraCliente(QStringLiteral("aes"), cn, 365, false);
            r.ok = !r.pfxLegado.isEmpty() && !r.pfxAes.isEmpty();
        }
        return r;
    }();
    return c;
}

QString CertificadosTeste::geraCliente(const QString& nome, const QString& comumNome, int dias, bool legado) const {
    QString erroLocal;
    const QString chave = nome + QStringLiteral(".key"), csr = nome + QStringLiteral(".csr"),
                  pem = nome + QStringLiteral(".pem"), pfx = nome + QStringLiteral(".pfx");
    QStringList exporta{"pkcs12", "-export", "-in", pem, "-inkey", chave, "-out", pfx, "-passout",
                        QStringLiteral("pass:") + senha};
    if (legado) exporta << QStringLiteral("-legacy");
    else exporta << QStringList{"-keypbe", "AES-256-CBC", "-certpbe", "AES-256-CBC"};
    const bool ok =
        Openssl(pasta, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", csr, "-subj",
                        QStringLiteral("/CN=") + comumNome}, &erroLocal) &&
        Openssl(pasta, {"x509", "-req", "-in", csr, "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                        pem, "-days", QString::number(dias)}, &erroLocal) &&
        Openssl(pasta, exporta, &erroLocal);
    return ok ? QDir(pasta).filePath(pfx) : QString();
}
