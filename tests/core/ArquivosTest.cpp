// Files, programs and transfers: sizes and text files, the zip, the PDF pages,
// and the refusals of the fetch from the update server.

#include "support/PastaTeste.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Proceda.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>

// A missing file answers 50 and not 0, so a test for 0 finds only files that exist and are empty.
// The number 50 by itself does not prove that a file is there.
TEST(Arquivos, SizeOfAMissingFileIs50AndOfAnEmptyFile0) {
    PastaTeste p;
    p.escreve(QStringLiteral("vazio.txt"), QByteArray());
    p.escreve(QStringLiteral("tres.txt"), QByteArray("abc"));
    EXPECT_EQ(TamanhoArquivo(p.caminho(QStringLiteral("nada.txt"))), 50);
    EXPECT_EQ(TamanhoArquivo(p.caminho(QStringLiteral("vazio.txt"))), 0);
    // The path mixes the folder with a Windows separator, which must be understood on this
    // platform too; "abc" then gives 3.
    EXPECT_EQ(TamanhoArquivo(QStringLiteral("\\tres.txt").prepend(p.caminho())), 3);
}

TEST(Arquivos, TextFilesAreWrittenWithCrLfAndReadByMode) {
    PastaTeste p;
    TFormProceda proceda;
    // LeArquivoTexto and GravaMemoApoio exchange lines through FormProceda->MemoApoio, so the
    // global has to point at a live object before they are called.
    FormProceda = &proceda;
    GravaArquivoTexto(p.caminho(QStringLiteral("um.txt")), QStringLiteral("olá"));
    // The text is stored as UTF-8, with á as the bytes c3 a1, and gets one CRLF that the caller
    // did not supply.
    EXPECT_EQ(p.le(QStringLiteral("um.txt")), QByteArray("ol\xc3\xa1\r\n"));

    p.escreve(QStringLiteral("tres.txt"), QByteArray("primeira\r\nsegunda\r\nterceira\r\n"));
    QString texto;
    // Mode "N" leaves the last line in texto and the whole file, line by line, in MemoApoio. Mode
    // "S" below gives the first line instead.
    LeArquivoTexto(p.caminho(QStringLiteral("tres.txt")), QStringLiteral("N"), texto);
    EXPECT_EQ(texto, QStringLiteral("terceira"));
    EXPECT_EQ(proceda.MemoApoio, (QStringList{QStringLiteral("primeira"), QStringLiteral("segunda"), QStringLiteral("terceira")}));
    LeArquivoTexto(p.caminho(QStringLiteral("tres.txt")), QStringLiteral("S"), texto);
    EXPECT_EQ(texto, QStringLiteral("primeira"));
    // A value from before, so that the empty result shows that a missing file clears the text and
    // does not merely leave it untouched.
    texto = QStringLiteral("antes");
    LeArquivoTexto(p.caminho(QStringLiteral("falta.txt")), QStringLiteral("N"), texto);
    EXPECT_TRUE(texto.isEmpty());

    // GravaMemoApoio receives only a path; what it writes comes from MemoApoio, with a CRLF after
    // each line including the last.
    proceda.MemoApoio = {QStringLiteral("a"), QStringLiteral("b")};
    GravaMemoApoio(p.caminho(QStringLiteral("memo.txt")));
    EXPECT_EQ(p.le(QStringLiteral("memo.txt")), QByteArray("a\r\nb\r\n"));

    QDir().mkpath(p.caminho(QStringLiteral("destino")));
    // One call leaves two marker files: "marca" without extension, and marca.db in the folder
    // given. Each holds a single empty line.
    CriaArquivoDb(QStringLiteral("marca"), p.caminho(QStringLiteral("destino")));
    EXPECT_EQ(p.le(QStringLiteral("marca")), QByteArray("\r\n"));
    EXPECT_EQ(p.le(QStringLiteral("destino/marca.db")), QByteArray("\r\n"));
    // proceda is a local object, so the global must not keep pointing at it after the test.
    FormProceda = nullptr;
}

TEST(Arquivos, CopyReplacesTheDestinationAndTellsAFailure) {
    PastaTeste p;
    ApresentadorRoteirizado apresentador;
    p.escreve(QStringLiteral("a.txt"), QByteArray("novo"));
    // An existing destination is the case that matters, since QFile::copy alone refuses to
    // overwrite one.
    p.escreve(QStringLiteral("b.txt"), QByteArray("velho"));
    EXPECT_TRUE(CopiaArquivo(p.caminho(QStringLiteral("a.txt")), p.caminho(QStringLiteral("b.txt"))));
    EXPECT_EQ(p.le(QStringLiteral("b.txt")), QByteArray("novo"));
    // The source is missing while the destination is there. The copy must fail without having
    // removed b.txt first, which is why its content is checked again.
    EXPECT_FALSE(CopiaArquivo(p.caminho(QStringLiteral("falta.txt")), p.caminho(QStringLiteral("b.txt"))));
    EXPECT_EQ(p.le(QStringLiteral("b.txt")), QByteArray("novo"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Não foi possível fazer a cópia do arquivo (")));
}

TEST(Arquivos, ZipGetsTheFileOnceUnderItsName) {
    PastaTeste p;
    p.escreve(QStringLiteral("dados.txt"), QByteArray("conteudo"));
    const QString zip = p.caminho(QStringLiteral("copia.zip"));
    ASSERT_TRUE(CompactaArquivo(p.caminho(QStringLiteral("dados.txt")), zip));
    ASSERT_TRUE(CompactaArquivo(p.caminho(QStringLiteral("dados.txt")), zip));  // replaced, not doubled
    QProcess unzip;
    // The -Z1 option prints bare entry names, one per line. A doubled entry would show as two
    // lines and a stored folder as part of the name.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    // The listing depends on an external program, so a machine without it skips this last check
    // and does not fail.
    if (!unzip.waitForFinished() || unzip.exitCode() != 0) GTEST_SKIP() << "no unzip";
    EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).trimmed(), QStringLiteral("dados.txt"));
}

TEST(Arquivos, PdfOfTwoPagesGivesTwoNumberedJpegs) {
    PastaTeste p;
    const QString pdf = p.caminho(QStringLiteral("rel.pdf"));
    {
        // The inner block ends the painter and then the writer, which completes the PDF on disk.
        // PdfParaJpg would otherwise open an unfinished file.
        QPdfWriter escritor(pdf);
        QPainter pintor(&escritor);
        pintor.drawText(200, 200, QStringLiteral("página 1"));
        escritor.newPage();
        pintor.drawText(200, 200, QStringLiteral("página 2"));
    }
    QDir().mkpath(p.caminho(QStringLiteral("tablet")));
    // The page number goes in front of the file name and not of the folder: tablet/relimg.jpg
    // becomes tablet/p001relimg.jpg for page 1 and tablet/p002relimg.jpg for page 2.
    PdfParaJpg(pdf, p.caminho(QStringLiteral("tablet/relimg.jpg")), QStringLiteral("50x50"));
    EXPECT_TRUE(QFileInfo(p.caminho(QStringLiteral("tablet/p001relimg.jpg"))).size() > 0);
    EXPECT_TRUE(QFileInfo(p.caminho(QStringLiteral("tablet/p002relimg.jpg"))).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(p.caminho(QStringLiteral("tablet/p003relimg.jpg"))));
    // An input that cannot be read is reported by an exception, so callers must be ready to catch
    // it.
    EXPECT_THROW(PdfParaJpg(p.caminho(QStringLiteral("nao-existe.pdf")), p.caminho(QStringLiteral("x.jpg")), QStringLiteral("50")),
                 std::runtime_error);
}

TEST(Arquivos, FetchRefusesProgramsLibrariesAndAnUnconfiguredServer) {
    PastaTeste p;
    ApresentadorRoteirizado apresentador;
    p.escreve(QStringLiteral("existe.txt"), QByteArray("x"));
    // A file that is there: true at once, nothing asked.
    EXPECT_TRUE(BaixaArquivo(p.caminho(), QStringLiteral("/public/x/existe.txt"), QStringLiteral("existe.txt"),
                             QString(), QStringLiteral("S"), QStringLiteral("S")));
    // No account configured: nothing is fetched, nothing asked.
    EXPECT_FALSE(BaixaArquivo(p.caminho(), QStringLiteral("/public/x/manual.pdf"), QStringLiteral("manual.pdf"),
                              QString(), QStringLiteral("S"), QStringLiteral("S")));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());

    // With an account: executable code is refused before anything else.
    p.escreve(QStringLiteral("atualizacao.ini"), QByteArray("[servidor]\nhost=127.0.0.1\nporta=1\nusuario=conta\nsenha=x\n"));
    // Without a valid account every fetch below would be refused for that reason alone, and the
    // loop would prove nothing about file types.
    ASSERT_TRUE(ContaServidorAtualizacao().valida());
    // The names cover more than a plain ending: libx.so.1 carries a version after its extension
    // and SETUP.EXE is in capitals, so comparing the last suffix as written would not be enough.
    const char* proibidos[] = {"pdf_jpg.dll", "zelvarpicture.exe", "zelvarpicture.zip", "libx.so.1", "instala.sh", "SETUP.EXE"};
    for (const char* nome : proibidos) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(ArquivoPodeSerBaixado(QLatin1String(nome)));
        // BaixaArquivo must apply the rule itself; callers are not expected to ask
        // ArquivoPodeSerBaixado beforehand.
        EXPECT_FALSE(BaixaArquivo(p.caminho(), QStringLiteral("/public/util/") + QLatin1String(nome), QLatin1String(nome),
                                  QString(), QStringLiteral("S"), QStringLiteral("S")));
    }
    // The refusals are silent: the user is not asked about a file that would never be fetched.
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    EXPECT_TRUE(ArquivoPodeSerBaixado(QStringLiteral("help_zelvar_operacional.chm")));

    // Asked first, answered "NAO": false, nothing fetched.
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(BaixaArquivo(p.caminho(), QStringLiteral("/public/versao490/relatorio.fr3"), QStringLiteral("relatorio.fr3"),
                              QString(), QStringLiteral("S"), QStringLiteral("S")));
    // Nothing had been asked up to here, so the single request is the question for this file.
    // ASSERT protects the index used in the next lines.
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos()[0].titulo, QStringLiteral("Falta de Arquivo"));
    EXPECT_TRUE(apresentador.pedidos()[0].texto.contains(QStringLiteral("não encontrei o arquivo [ relatorio.fr3 ]")));
    EXPECT_FALSE(QFileInfo::exists(p.caminho(QStringLiteral("relatorio.fr3"))));

    // A failed transfer is not reported as a file that arrived.
    EXPECT_FALSE(BaixaArquivo(p.caminho(), QStringLiteral("/public/versao490/relatorio.fr3"), QStringLiteral("relatorio.fr3"),
                              QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S")));
    // Neither a partial nor an empty file may stay under the final name, because BaixaArquivo
    // takes a file that exists as already fetched and would return true next time.
    EXPECT_FALSE(QFileInfo::exists(p.caminho(QStringLiteral("relatorio.fr3"))));
}

TEST(Arquivos, CloudTransferTellsEveryMissingSettingAndTransfersNothing) {
    PastaTeste p;
    ApresentadorRoteirizado apresentador;
    // The user's name opens each message, so it is set to a known value.
    UsuarioLogado = QStringLiteral("ANA");
    // The login is given while address and password are empty. Both gaps are reported in one call,
    // address first, so the user need not retry to learn of the second.
    EXPECT_FALSE(EnviaArquivoNuvem(p.caminho(), QStringLiteral("/backup"), QStringLiteral("x.zip"), QString(),
                                   QStringLiteral("login"), QString()));
    ASSERT_EQ(apresentador.pedidos().size(), 2);
    EXPECT_EQ(apresentador.pedidos()[0].texto,
              QStringLiteral("ANA, defina primeiro na configuração de FTP na aba nuvens qual o endereço na web para armazenar os arquivos !!!"));
    EXPECT_EQ(apresentador.pedidos()[1].texto,
              QStringLiteral("ANA, defina primeiro na configuração de FTP na aba nuvens qual a senha na web para armazenar os arquivos !!!"));
    // UsuarioLogado is global and would otherwise reach the tests that run after this one.
    UsuarioLogado.clear();
}

TEST(Arquivos, WorkingFolderUnderTheProgramFolderIsLowerCaseAndTheProgramFolderKeepsItsCase) {
    // The capitals in this folder's name stand for a program folder whose spelling must not
    // change.
    PastaTeste p(QStringLiteral("ZvShell-Caixa-XXXXXX"));
    CriaPastaSistema(p.caminho(QStringLiteral("Schemas")));
    // Same folder again, now with Windows separators and one level deeper. Only the part below the
    // program folder is lower-cased, giving schemas/ve310.
    CriaPastaSistema(QStringLiteral("\\Schemas\\ve310").prepend(p.caminho()));
    EXPECT_TRUE(QFileInfo(p.caminho(QStringLiteral("schemas/ve310"))).isDir());
    // Relies on a file system that tells capitals from small letters; elsewhere "Schemas" would
    // find the lower-case folder.
    EXPECT_FALSE(QFileInfo(p.caminho(QStringLiteral("Schemas"))).isDir());
}

TEST(Arquivos, RunningProgramIsFoundByItsFileName) {
    // The test program is the one process certain to be running. Its name in capitals and its full
    // path must both be recognised, so case and folder do not count.
    const QString eu = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(ProcessoAtivo(eu.toUpper()));
    EXPECT_TRUE(ProcessoAtivo(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(ProcessoAtivo(QStringLiteral("programa-que-nao-existe.exe")));
}
