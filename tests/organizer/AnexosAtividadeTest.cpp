// Activity attachments on a local FTPS server: distinct names, the received
// folder, archives that try to leave it, removal rights, and the password
// kept out of the log.

#include "core/Arquivos.h"
#include "crm/AmbienteCrm.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/Atividades.h"
#include "platform/sys/Caminhos.h"
#include "support/PastaTeste.h"
#include "support/ServidorFtpsTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Exercises sending, fetching and removing attachments end to end, checking three places after
// each step: the files on the server, the rows in the attachment table and the messages shown or
// logged. The fixture starts the server, writes the settings that let the transfers accept its
// certificate, and prepares two source files with different contents. Tests send through one
// helper that fixes the activity, and they share one account that a test may copy and alter. A
// failed send or fetch is recognised by its empty result.
class AnexosAtividade : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atendclianexo"});
        // Without a running server nothing here can be exercised, so the tests are skipped with
        // its reason instead of failing.
        if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
        // The transfers trust the test server's certificate.
        pastaPrograma_.escreve(QStringLiteral("atualizacao.ini"), ("[servidor]\narquivoca=" + ftp.caPem() + "\n").toUtf8());
        conta = {QStringLiteral("anexos"), ftp.host(), ftp.usuario(), ftp.senha()};
        // The two contents differ, so a fetched file shows which of the uploads it came from.
        pastaPrograma_.escreve(QStringLiteral("meus/orcamento.txt"), "primeiro");
        pastaPrograma_.escreve(QStringLiteral("meus/foto.txt"), "segundo");
    }
    // An empty selecionado stands for no row being selected; the result is the attachment's name,
    // without extension, or empty when the transfer fails.
    QString envia(const char* arquivo, const QString& selecionado = QString()) {
        return EnviaAnexo(TabelasAtividade::Abertas(), QStringLiteral("7"), QStringLiteral("AT-00000024/24"),
                          pastaPrograma_.caminho(QLatin1String(arquivo)), selecionado, conta);
    }
    PastaTeste pastaPrograma_;
    ServidorFtpsTeste ftp;
    ContaNuvem conta;
};

TEST_F(AnexosAtividade, FilesSentWithNoRowSelectedGetNamesOfTheirOwn) {
    const QString um = envia("meus/orcamento.txt");
    const QString dois = envia("meus/foto.txt");
    // The name is the activity number without "-" and "/", so AT-00000024/24 gives AT0000002424;
    // the second file gets "-2" instead of overwriting the first.
    EXPECT_EQ(um, QStringLiteral("AT0000002424"));
    EXPECT_EQ(dois, QStringLiteral("AT0000002424-2"));
    // The server helper answers "<ausente>" for a file that is not there, so being different from
    // it means the upload arrived.
    EXPECT_NE(ftp.le(QStringLiteral("anexos/AT0000002424.zip")), QByteArray("<ausente>"));
    EXPECT_NE(ftp.le(QStringLiteral("anexos/AT0000002424-2.zip")), QByteArray("<ausente>"));
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,id_atendimento,arquivotipo) from atendclianexo order by recno")),
              (QStringList{"ANA|7|AT0000002424", "ANA|7|AT0000002424-2"}));

    // Each one comes back as it was sent, into a folder without the "/".
    const QString pasta = TrazAnexo(dois, QStringLiteral("Mercado São João"), QStringLiteral("AT-00000024/24"),
                                    QStringLiteral("ANA"), conta);
    // Spaces become underscores and accents are dropped. The number loses its "/", which would
    // otherwise open a subfolder, but keeps its "-".
    EXPECT_EQ(pasta, pastaPrograma_.caminho(QStringLiteral("parlex/anexo/recebido/Mercado_Sao_Joao_AT-0000002424_ANA")));
    // The file inside the archive carries the attachment's name with the source's extension, so
    // foto.txt comes back as AT0000002424-2.txt.
    QFile f(JuntaCaminho(pasta, QStringLiteral("AT0000002424-2.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("segundo"));
}

TEST_F(AnexosAtividade, AnArchiveWithMembersOutsideTheFolderIsRefusedWhole) {
    const QString alvo = pastaPrograma_.caminho(QStringLiteral("parlex/anexo/x"));
    // Three ways out of the folder: a direct step up, an absolute path, and a path that enters a
    // subfolder first but reduces to "../x".
    for (const char* membro : {"../x", "/tmp/zelvar-anexo-x", "ok/../../x"}) {
        const QString zip = ftp.caminho(QStringLiteral("anexos/ATMAU.zip"));
        // Nothing has been uploaded in this test, so the server's folder may not exist yet.
        QDir().mkpath(QFileInfo(zip).path());
        QFile::remove(zip);
        // The harmless bom.txt is written before the bad member, so unpacking member by member
        // would leave it behind. With "-c", sys.argv[1] is the archive and sys.argv[2] the member
        // name.
        const int r = QProcess::execute(QStringLiteral("python3"),
                                        {QStringLiteral("-c"),
                                         QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                                                        "z.writestr('bom.txt','ok')\nz.writestr(sys.argv[2],'mau')\nz.close()"),
                                         zip, QLatin1String(membro)});
        ASSERT_EQ(r, 0);
        EXPECT_FALSE(ZipSeguro(zip)) << membro;
        // Cleared in each round, or the message from the previous member would satisfy the check
        // below.
        apresentador.limpa();
        EXPECT_TRUE(TrazAnexo(QStringLiteral("ATMAU"), QStringLiteral("Loja"), QStringLiteral("AT-1/24"), QStringLiteral("ANA"), conta)
                        .isEmpty())
            << membro;
        EXPECT_TRUE(apresentador.algumContem(QStringLiteral("traz caminhos fora da pasta da atividade")));
        EXPECT_FALSE(QFile::exists(alvo));
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zelvar-anexo-x")));
        // Refusal covers the whole archive: even the harmless member must not be unpacked.
        EXPECT_FALSE(QFile::exists(pastaPrograma_.caminho(QStringLiteral("parlex/anexo/recebido/Loja_AT-124_ANA/bom.txt"))));
    }
    // A name from the table that is no plain name is not fetched at all.
    EXPECT_TRUE(TrazAnexo(QStringLiteral("../ATMAU"), QStringLiteral("Loja"), QStringLiteral("AT-1/24"), QStringLiteral("ANA"), conta)
                    .isEmpty());
}

TEST_F(AnexosAtividade, OnlyTheSenderOrTheCreatorRemovesAndThePasswordStaysOutOfTheLog) {
    const struct {
        const char* usuario;
        // "ana" against the stored "ANA" shows that letter case does not matter; CAIO is neither
        // of the two people and is turned down.
        bool pode;
    } casos[] = {{"ana", true}, {"BETO", true}, {"CAIO", false}};
    for (const auto& c : casos)
        EXPECT_EQ(PodeRemoverAnexo(QLatin1String(c.usuario), QStringLiteral("ANA"), QStringLiteral("BETO")), c.pode) << c.usuario;

    const QString nome = envia("meus/orcamento.txt");
    ASSERT_FALSE(nome.isEmpty());
    // The fixture's table holds just the row sent above, so no filter is needed.
    const QString recno = Valor(QStringLiteral("select recno from atendclianexo"));
    ASSERT_TRUE(RemoveAnexo(QStringLiteral("atendclianexo"), recno, nome, conta));
    // Removal has to clear both sides, the file on the server and the row in the table.
    EXPECT_EQ(ftp.le(QStringLiteral("anexos/") + nome + QStringLiteral(".zip")), QByteArray("<ausente>"));
    EXPECT_EQ(Conta(QStringLiteral("atendclianexo")), 0);

    // A refused login: told and logged, the password in neither.
    ContaNuvem errada = conta;
    errada.senha = QStringLiteral("Err@d4-S3nha");
    apresentador.limpa();
    EXPECT_TRUE(EnviaAnexo(TabelasAtividade::Abertas(), QStringLiteral("7"), QStringLiteral("AT-00000024/24"),
                           pastaPrograma_.caminho(QStringLiteral("meus/foto.txt")), QString(), errada)
                    .isEmpty());
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("transferência não foi efetivada")));
    const QStringList log = Log(QStringLiteral("Transferência FTP"));
    // An empty log would let the loop below pass without checking a single line.
    EXPECT_FALSE(log.isEmpty());
    for (const QString& linha : log) {
        EXPECT_FALSE(linha.contains(errada.senha)) << linha.toStdString();
        // The correct password is looked for as well, since the failed attempt must not bring
        // either one into the log.
        EXPECT_FALSE(linha.contains(ftp.senha())) << linha.toStdString();
    }
    for (const QString& t : apresentador.textos()) EXPECT_FALSE(t.contains(errada.senha)) << t.toStdString();
}

}  // namespace
