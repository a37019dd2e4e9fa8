// The FTP client against a local explicit-FTPS server: replacing uploads,
// downloads sized by SIZE into a side file, folders, failures told by status,
// the cancel, the certificate check and a protocol log without the password.

#include "support/ServidorFtpsTeste.h"

#include "platform/net/ClienteFtp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ClienteFtpTeste : public ::testing::Test {
protected:
    void SetUp() override {
        if (!servidor.pronto()) GTEST_SKIP() << servidor.motivo().toStdString();
    }
    ContaFtp conta() const {
        return ContaFtp{servidor.host(), 21, servidor.usuario(), servidor.senha(), servidor.caPem(), 10};
    }
    QString local(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    QByteArray leLocal(const QString& nome) const {
        QFile f(local(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    void escreveLocal(const QString& nome, const QByteArray& conteudo) const {
        QFile f(local(nome));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
    }

    ServidorFtpsTeste servidor;
    QTemporaryDir pasta;
};

TEST_F(ClienteFtpTeste, UploadReplacesTheRemoteFileAndMakesMissingFolders) {
    servidor.escreve(QStringLiteral("public/envio/dados.zip"), QByteArray("conteudo antigo e bem mais longo"));
    escreveLocal(QStringLiteral("dados.zip"), QByteArray("novo"));
    ClienteFtp c(conta());
    ResultadoFtp r = c.Envia(local(QStringLiteral("dados.zip")), QStringLiteral("/public/envio/"), QStringLiteral("dados.zip"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.tamanho, 4);
    EXPECT_EQ(servidor.le(QStringLiteral("public/envio/dados.zip")), QByteArray("novo"));

    r = c.Envia(local(QStringLiteral("dados.zip")), QStringLiteral("nova pasta/sub"), QStringLiteral("Loja Cen.zip"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(servidor.le(QStringLiteral("nova pasta/sub/Loja Cen.zip")), QByteArray("novo"));

    // A missing local file is a failure of its own, with nothing sent.
    r = c.Envia(local(QStringLiteral("falta.zip")), QStringLiteral("/"), QStringLiteral("falta.zip"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(servidor.le(QStringLiteral("falta.zip")), QByteArray("<ausente>"));
}

TEST_F(ClienteFtpTeste, DownloadTakesItsSizeFromSizeNotFromAListingOfAnotherFile) {
    const QByteArray dados(70000, 'd');
    servidor.escreve(QStringLiteral("public/util/dados.zip"), dados);
    // Listed after it, holding its name, much larger: a listing reader would take its size.
    servidor.escreve(QStringLiteral("public/util/velhodados.zip"), QByteArray(300000, 'v'));
    ClienteFtp c(conta());
    qint64 totalVisto = 0, ultimoBytes = 0;
    c.progresso = [&](const ProgressoFtp& p) {
        if (p.total > 0) totalVisto = p.total;
        ultimoBytes = p.bytes;
    };
    EXPECT_EQ(c.Tamanho(QStringLiteral("/public/util/"), QStringLiteral("dados.zip")).tamanho, 70000);
    const ResultadoFtp r = c.Recebe(QStringLiteral("/public/util/"), QStringLiteral("dados.zip"), local(QStringLiteral("dados.zip")));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.tamanho, 70000);
    EXPECT_EQ(totalVisto, 70000);
    EXPECT_EQ(ultimoBytes, 70000);
    EXPECT_EQ(leLocal(QStringLiteral("dados.zip")), dados);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("dados.zip")});
}

TEST_F(ClienteFtpTeste, FoldersRelativeAndRoot) {
    servidor.escreve(QStringLiteral("pasta/a.txt"), QByteArray("na pasta"));
    servidor.escreve(QStringLiteral("b.txt"), QByteArray("na raiz"));
    ClienteFtp c(conta());
    struct Caso {
        const char* pasta;
        const char* arquivo;
        const char* conteudo;
    } const casos[] = {{"pasta", "a.txt", "na pasta"}, {"/", "b.txt", "na raiz"}, {"", "b.txt", "na raiz"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pasta);
        QFile::remove(local(QStringLiteral("x.txt")));
        const ResultadoFtp r = c.Recebe(QString::fromLatin1(k.pasta), QString::fromLatin1(k.arquivo), local(QStringLiteral("x.txt")));
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(leLocal(QStringLiteral("x.txt")), QByteArray(k.conteudo));
    }
}

TEST_F(ClienteFtpTeste, FailuresAreToldByStatusAndLeaveNoFile) {
    servidor.escreve(QStringLiteral("public/a.txt"), QByteArray("a"));
    ContaFtp errada = conta();
    errada.senha = QStringLiteral("errada");
    ResultadoFtp r = ClienteFtp(errada).Recebe(QStringLiteral("/public/"), QStringLiteral("a.txt"), local(QStringLiteral("a.txt")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.semConexao);
    EXPECT_EQ(r.resposta, 530);

    ClienteFtp c(conta());
    r = c.Recebe(QStringLiteral("/public/"), QStringLiteral("falta.txt"), local(QStringLiteral("falta.txt")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.naoEncontrado);
    EXPECT_FALSE(r.semConexao);
    EXPECT_EQ(r.resposta, 550);
    r = c.Tamanho(QStringLiteral("/public/"), QStringLiteral("falta.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.naoEncontrado);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());

    // A server on no port at all.
    ContaFtp fechada = conta();
    fechada.host = QStringLiteral("127.0.0.1:1");
    r = ClienteFtp(fechada).Tamanho(QStringLiteral("/"), QStringLiteral("a.txt"));
    EXPECT_TRUE(r.semConexao);
}

TEST_F(ClienteFtpTeste, DeleteRemovesTheFileAndTellsAMissingOne) {
    servidor.escreve(QStringLiteral("public/x/velho.zip"), QByteArray("v"));
    ClienteFtp c(conta());
    ResultadoFtp r = c.Remove(QStringLiteral("/public/x/"), QStringLiteral("velho.zip"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(servidor.le(QStringLiteral("public/x/velho.zip")), QByteArray("<ausente>"));
    r = c.Remove(QStringLiteral("/public/x/"), QStringLiteral("velho.zip"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.naoEncontrado);
}

TEST_F(ClienteFtpTeste, CancelledTransferLeavesNothingUnderTheFinalName) {
    servidor.escreve(QStringLiteral("grande.bin"), QByteArray(16 * 1024 * 1024, 'g'));
    escreveLocal(QStringLiteral("grande.bin"), QByteArray("versão anterior"));
    std::atomic<bool> parar{false};
    ClienteFtp c(conta());
    c.cancelar = &parar;
    c.progresso = [&](const ProgressoFtp& p) {
        if (p.bytes > 0) parar = true;
    };
    ResultadoFtp r = c.Recebe(QStringLiteral("/"), QStringLiteral("grande.bin"), local(QStringLiteral("novo.bin")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelado);
    // No partial file, no side file; a file of another name stays untouched.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("grande.bin")});

    // An upload stopped midway says so too.
    c.progresso = nullptr;
    parar = false;
    r = c.Envia(local(QStringLiteral("grande.bin")), QStringLiteral("/"), QStringLiteral("pequeno.bin"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    parar = true;
    r = c.Envia(local(QStringLiteral("grande.bin")), QStringLiteral("/"), QStringLiteral("outro.bin"));
    EXPECT_TRUE(r.cancelado);
}

TEST_F(ClienteFtpTeste, AnUntrustedServerCertificateIsRefused) {
    servidor.escreve(QStringLiteral("a.txt"), QByteArray("a"));
    ContaFtp conta2 = conta();
    conta2.arquivoCa = servidor.outraCaPem();
    QStringList linhas;
    ClienteFtp c(conta2);
    c.registro = [&](const QString& l) { linhas << l; };
    const ResultadoFtp r = c.Recebe(QStringLiteral("/"), QStringLiteral("a.txt"), local(QStringLiteral("a.txt")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.semConexao);
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("a.txt"))));
    // The password never left: the TLS check failed before the login.
    EXPECT_FALSE(linhas.join(u'\n').contains(QStringLiteral("PASS")));
}

TEST_F(ClienteFtpTeste, TheProtocolLogNeverHoldsThePassword) {
    servidor.escreve(QStringLiteral("a.txt"), QByteArray("a"));
    QStringList linhas;
    ClienteFtp c(conta());
    c.registro = [&](const QString& l) { linhas << l; };
    ASSERT_TRUE(c.Recebe(QStringLiteral("/"), QStringLiteral("a.txt"), local(QStringLiteral("a.txt"))).ok) << linhas.join(u'\n').toStdString();
    ContaFtp errada = conta();
    errada.senha = QStringLiteral("outra-S3nh@-errada");
    ClienteFtp e(errada);
    e.registro = c.registro;
    const ResultadoFtp r = e.Recebe(QStringLiteral("/"), QStringLiteral("a.txt"), local(QStringLiteral("b.txt")));
    const QString tudo = linhas.join(u'\n') + r.erro;
    EXPECT_TRUE(tudo.contains(QStringLiteral("> PASS ****"))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("> USER zelvar")));
    EXPECT_FALSE(tudo.contains(servidor.senha()));
    EXPECT_FALSE(tudo.contains(QStringLiteral("outra-S3nh@-errada")));
    EXPECT_EQ(MascaraLinhaFtp(QStringLiteral("erro com segredo dentro"), QStringLiteral("segredo")),
              QStringLiteral("erro com **** dentro"));
}

TEST(UrlFtp, HostPortFolderAndNamesAreEscaped) {
    struct Caso {
        const char* host;
        int porta;
        const char* pasta;
        const char* arquivo;
        const char* url;
    } const casos[] = {
        {"ftp.exemplo", 21, "/public/util/", "dados.zip", "ftp://ftp.exemplo/public/util/dados.zip"},
        {"ftp://ftp.exemplo/", 2121, "pasta", "a.txt", "ftp://ftp.exemplo:2121/pasta/a.txt"},
        {"ftps://ftp.exemplo:990", 21, "\\x\\", "Loja Cen.zip", "ftp://ftp.exemplo:990/x/Loja%20Cen.zip"},
        {"127.0.0.1:2100", 21, "/", "a#b.txt", "ftp://127.0.0.1:2100/a%23b.txt"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(UrlFtp(QString::fromLatin1(k.host), k.porta, QString::fromLatin1(k.pasta), QString::fromLatin1(k.arquivo)),
                  QString::fromLatin1(k.url));
}

}  // namespace
