// A customer's cloud document and clone: the local archive that is unpacked
// without a transfer, the settings checked in their order, a failed upload
// that leaves both local files and no password in the log, and the clone
// that stays single until it is renamed.

#include "support/SqlTeste.h"
#include "support/ServidorFtpsTeste.h"

#include "core/Arquivos.h"
#include "platform/sys/Caminhos.h"
#include "core/Globais.h"
#include "customers/ArquivosCliente.h"
#include "customers/FiltroClientes.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Tests a customer's cloud document, the cloning of a customer row and the storing of a picture.
// The fixture points the global folders at a temporary directory and resets the global
// configuration, so each test starts without stored settings. Documents go from a chosen PDF to
// arq<number>.pdf and arq<number>.zip in the local cloud folder, and from there to the server;
// fetching runs the other way. The database tests create the cliente table from its declaration
// and empty it before inserting their own row.
class ArquivosCliente : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The folders are program-wide globals, so their values are kept before being overwritten
        // and put back in TearDown.
        driveAntes_ = DriveSistema;
        pastaAntes_ = PastaSistema;
        DriveSistema.clear();
        PastaSistema = pasta_.path();
        ConfigGlobal = TConfigGlobal{};
    }
    void TearDown() override {
        DriveSistema = driveAntes_;
        PastaSistema = pastaAntes_;
        ConfigGlobal = TConfigGlobal{};
        SqlTeste::TearDown();
    }
    // Writes a small file into the temporary folder and returns its full path. The QFile closes
    // when the function returns, so the content is flushed before the caller opens or copies it.
    QString pdf(const char* nome, const QByteArray& conteudo = "%PDF-1.4 teste") {
        const QString caminho = QDir(pasta_.path()).filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // Removed with its contents when the fixture is destroyed; gtest builds a new fixture for each
    // test, so documents do not carry over.
    QTemporaryDir pasta_;
    QString driveAntes_, pastaAntes_;
};

TEST_F(ArquivosCliente, OnlyTheLocalArchiveIsUnpackedWithoutATransfer) {
    const QString local = PastaNuvemClientes();
    EXPECT_TRUE(local.endsWith(QStringLiteral("nuvem/clipdf/")));
    // With neither a PDF nor an archive for customer 57, the answer is an empty path and not an
    // error.
    EXPECT_TRUE(DocumentoLocalCliente(QStringLiteral("57")).isEmpty());
    // QFile::copy does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(local);
    QFile::copy(pdf("contrato.pdf"), local + QStringLiteral("arq57.pdf"));
    ASSERT_TRUE(CompactaArquivo(local + QStringLiteral("arq57.pdf"), local + QStringLiteral("arq57.zip")));
    // The plain PDF must go; otherwise it could be returned directly and the unpacking would not
    // be exercised.
    QFile::remove(local + QStringLiteral("arq57.pdf"));
    // No cloud settings at all: whatever comes back came from the archive.
    EXPECT_EQ(DocumentoLocalCliente(QStringLiteral("57")), local + QStringLiteral("arq57.pdf"));
    QFile f(local + QStringLiteral("arq57.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 teste"));
    // Finding the document locally is silent: no message reaches the user.
    EXPECT_TRUE(apresentador_.textos().isEmpty());
}

TEST_F(ArquivosCliente, SettingsAreCheckedInTheirOrder) {
    // The fields are address, folder, login and password. Login and password both start empty, yet
    // the message names the login, so the login is checked before the password.
    ContaNuvemCliente c{QStringLiteral("ftp.exemplo"), QStringLiteral("docs"), QString(), QString()};
    EXPECT_EQ(FaltaContaNuvemCliente(c),
              QStringLiteral(", defina primeiro na configuração de FTP do cliente qual o login na web para armazenar os arquivos !!!"));
    c.login = QStringLiteral("loja");
    EXPECT_TRUE(FaltaContaNuvemCliente(c).endsWith(QStringLiteral("qual a senha na web para armazenar os arquivos !!!")));
    // Address and password are now both missing and the address is the one reported, so it also
    // comes before the password.
    c.endereco.clear();
    EXPECT_TRUE(FaltaContaNuvemCliente(c).endsWith(QStringLiteral("qual o endereço na web para armazenar os arquivos !!!")));
    c.endereco = QStringLiteral("ftp.exemplo");
    c.senha = QStringLiteral("s");
    // An empty text means that nothing is missing, so callers can test the result with isEmpty.
    EXPECT_TRUE(FaltaContaNuvemCliente(c).isEmpty());
}

TEST_F(ArquivosCliente, FailedUploadKeepsBothLocalFilesAndNoPasswordInTheLog) {
    // A closed port on this machine: the transfer fails at once.
    const ContaNuvemCliente c{QStringLiteral("127.0.0.1:1"), QStringLiteral("docs"), QStringLiteral("loja"),
                              QStringLiteral("Segredo#123")};
    // The chosen file's own name is dropped: escolhido.pdf is stored as arq57.pdf and packed as
    // arq57.zip. Both are in place although the transfer failed, so the document is not lost with
    // the connection.
    EXPECT_FALSE(EnviaDocumentoCliente(pdf("escolhido.pdf"), QStringLiteral("57"), c));
    EXPECT_TRUE(QFile::exists(PastaNuvemClientes() + QStringLiteral("arq57.pdf")));
    EXPECT_TRUE(QFile::exists(PastaNuvemClientes() + QStringLiteral("arq57.zip")));
    // Log and screen messages are separate outputs, so the password is looked for in both.
    for (const QString& d : detalhesLog()) EXPECT_FALSE(d.contains(QStringLiteral("Segredo#123"))) << d.toStdString();
    for (const QString& t : apresentador_.textos()) EXPECT_FALSE(t.contains(QStringLiteral("Segredo#123")));
    // An empty login transfers nothing and says so.
    apresentador_.limpa();
    // Same address, folder and password as above with the login blanked, so the missing login is
    // the reason for the refusal.
    EXPECT_FALSE(TrazDocumentoCliente(QStringLiteral("57"), {c.endereco, c.pasta, QString(), c.senha}));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("qual o login na web")));
}

// The document travels to the cloud space and back over explicit FTPS, the
// server's certificate trusted through the program's CA file.
TEST_F(ArquivosCliente, DocumentGoesToTheCloudAndComesBackOverFtps) {
    ServidorFtpsTeste ftp;
    // The skip comes before the program folder is changed, so there is nothing to put back on that
    // path.
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    // The program folder is global too, but the fixture does not cover it, so this test keeps the
    // old value and restores it at its end.
    const QString programaAntes = PastaPrograma();
    DefinePastaPrograma(pasta_.path());
    {
        // The inner block closes the file at its end, so the settings are on disk before the first
        // transfer needs the CA certificate.
        QFile ini(QDir(pasta_.path()).filePath(QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
    }
    const ContaNuvemCliente c{ftp.host(), QStringLiteral("docs"), ftp.usuario(), ftp.senha()};
    EXPECT_TRUE(EnviaDocumentoCliente(pdf("contrato.pdf", "%PDF-1.4 contrato do cliente"), QStringLiteral("57"), c));
    // The server helper's <ausente> marks a file that is not there, so any other content shows
    // that the archive arrived.
    EXPECT_NE(ftp.le(QStringLiteral("docs/arq57.zip")), QByteArray("<ausente>"));
    EXPECT_TRUE(QFile::exists(PastaNuvemClientes() + QStringLiteral("arq57.pdf")));
    EXPECT_TRUE(QFile::exists(PastaNuvemClientes() + QStringLiteral("arq57.zip")));

    // Both local copies are removed so that the content read below must have come from the server.
    QFile::remove(PastaNuvemClientes() + QStringLiteral("arq57.pdf"));
    QFile::remove(PastaNuvemClientes() + QStringLiteral("arq57.zip"));
    EXPECT_TRUE(TrazDocumentoCliente(QStringLiteral("57"), c));
    QFile f(PastaNuvemClientes() + QStringLiteral("arq57.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 contrato do cliente"));

    // A document the space does not hold: false, told without the password.
    EXPECT_FALSE(TrazDocumentoCliente(QStringLiteral("58"), c));
    // A failed download leaves no archive behind that a later local lookup could try to unpack.
    EXPECT_FALSE(QFile::exists(PastaNuvemClientes() + QStringLiteral("arq58.zip")));
    for (const QString& d : detalhesLog()) EXPECT_FALSE(d.contains(ftp.senha())) << d.toStdString();
    for (const QString& t : apresentador_.textos()) EXPECT_FALSE(t.contains(ftp.senha()));
    DefinePastaPrograma(programaAntes);
}

TEST_F(ArquivosCliente, CloneCopiesTheCustomerOnceUntilRenamed) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
    banco().executa(QStringLiteral("delete from cliente"));
    banco().executa(QStringLiteral("insert into cliente (id_cliente,fantasia,nome,empresa,ativo,cpf,codigo,limitecredito,clientedesde,"
                                   "cidade) values (7,'JOSE','JOSE DA SILVA','MATRIZ','S','111.444.777-35','0000000042',150,"
                                   "'2001-02-03','CURITIBA')"));
    // This query stays on the original row and is the source for all three clone calls below.
    Consulta q(&proceda().ZelvarRede);
    q.setSql(QStringLiteral("select * from cliente where fantasia='JOSE'"));
    ASSERT_TRUE(q.abre());
    QString erro;
    ASSERT_EQ(ClonaCliente(proceda().ZelvarRede, q, &erro), ResultadoClone::Clonado) << erro.toStdString();
    // concat_ws leaves out null values. The original has all seven columns filled, so a column
    // lost in the clone shortens its text and the comparison fails.
    const QString colunas = QStringLiteral("concat_ws('|',nome,empresa,ativo,cpf,codigo,limitecredito,cidade)");
    EXPECT_EQ(um(QStringLiteral("select ") + colunas + QStringLiteral(" from cliente where fantasia=") + u'\'' + NomeClonePendente + u'\''),
              um(QStringLiteral("select ") + colunas + QStringLiteral(" from cliente where fantasia='JOSE'")));
    // Two columns are not copied: clientedesde becomes today instead of 2001-02-03, and id_cliente
    // moves from 7 to 8.
    EXPECT_EQ(um(QStringLiteral("select concat(clientedesde,'|',id_cliente) from cliente where fantasia='") + NomeClonePendente + u'\''),
              QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("|8"));
    // A second clone waits for the first one's new name.
    EXPECT_EQ(ClonaCliente(proceda().ZelvarRede, q), ResultadoClone::Pendente);
    // The refused call added no row: just the original and the first clone exist.
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("2"));
    // Renaming frees the pending name, which is what held back the second clone.
    banco().executa(QStringLiteral("update cliente set fantasia='JOSE 2' where fantasia='") + NomeClonePendente + u'\'');
    EXPECT_EQ(ClonaCliente(proceda().ZelvarRede, q), ResultadoClone::Clonado);
}

TEST_F(ArquivosCliente, BitmapPictureIsStoredAsJpegAndCleared) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
    banco().executa(QStringLiteral("delete from cliente"));
    banco().executa(QStringLiteral("insert into cliente (id_cliente,fantasia) values (1,'JOSE')"));
    // Read back instead of assumed to be 1, since deleting rows does not restart an automatic
    // counter.
    const qint64 recno = um(QStringLiteral("select recno from cliente")).toLongLong();
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    const QString bmp = QDir(pasta_.path()).filePath(QStringLiteral("foto.bmp"));
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    ASSERT_TRUE(GravaImagemCliente(proceda().ZelvarRede, recno, QStringLiteral("foto"), bmp));
    // FFD8FF are the opening bytes of a JPEG. A bitmap copied unchanged would start with 424D.
    EXPECT_EQ(um(QStringLiteral("select hex(left(foto,3)) from cliente")), QStringLiteral("FFD8FF"));
    // The column is chosen by name, so writing foto must leave assinatura null.
    EXPECT_EQ(um(QStringLiteral("select assinatura is null from cliente")), QStringLiteral("1"));
    // Not a picture: refused, the stored one stays.
    EXPECT_FALSE(GravaImagemCliente(proceda().ZelvarRede, recno, QStringLiteral("foto"), pdf("nada.pdf")));
    EXPECT_EQ(um(QStringLiteral("select hex(left(foto,3)) from cliente")), QStringLiteral("FFD8FF"));
    // An empty path is the request to clear the picture: the column becomes null and the call
    // still reports success.
    ASSERT_TRUE(GravaImagemCliente(proceda().ZelvarRede, recno, QStringLiteral("foto"), QString()));
    EXPECT_EQ(um(QStringLiteral("select foto is null from cliente")), QStringLiteral("1"));
}

}  // namespace
