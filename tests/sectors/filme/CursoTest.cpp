// The recorded lessons: the lesson a request names, its file, and the
// download of a missing lesson.

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "platform/sys/Caminhos.h"
#include "sectors/filme/Curso.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks the lesson texts and paths by what the functions return, and the download and server
// address through replaced network hooks. The hook lambdas record each request in a list, so a
// test can tell which steps were reached and with which arguments. The functions also read globals
// such as PastaSistema, which outlast a test and are therefore set at the start. The lambdas
// capture locals by reference, so the hooks must go back to null before those locals disappear.
TEST(Curso, TheRequestNamesTheLessonAndItsFile) {
    // The code is the trimmed text after the opening bracket, up to the closing one or to the end:
    // "[ GRINTERNET" still gives GRINTERNET. No bracket gives an empty code. The title loses the
    // menu's "&" but keeps the rest, even the trailing space of "Sem aula ".
    const struct {
        const char *pedido, *codigo, *titulo;
    } casos[] = {{"Fornecedor [ TAB01 ] (00:06:20)", "TAB01", "Fornecedor [ TAB01 ] (00:06:20)"},
                 {"&Número de Série [ EST01 ] (00:19:54)", "EST01", "Número de Série [ EST01 ] (00:19:54)"},
                 {"Sem aula ", "", "Sem aula "},
                 {"Aberto [ GRINTERNET", "GRINTERNET", "Aberto [ GRINTERNET"}};
    for (const auto& c : casos) {
        EXPECT_EQ(CodigoLicao(QString::fromUtf8(c.pedido)), QString::fromUtf8(c.codigo)) << c.pedido;
        EXPECT_EQ(TituloLicao(QString::fromUtf8(c.pedido)), QString::fromUtf8(c.titulo)) << c.pedido;
    }
    // The expected paths start directly at PastaSistema, so a drive left by another test would
    // break them.
    DriveSistema.clear();
    PastaSistema = QStringLiteral("/opt/zelvar");
    // The extension chooses the folder: avi lies in curso itself, wmv one level below in
    // curso/wmv. Separators are normalised so the comparison also holds where paths use
    // backslashes.
    EXPECT_EQ(QDir::fromNativeSeparators(ArquivoLicao(QStringLiteral("EST01"), QStringLiteral("avi"))),
              QStringLiteral("/opt/zelvar/curso/EST01.avi"));
    EXPECT_EQ(QDir::fromNativeSeparators(ArquivoLicao(QStringLiteral("btmenuvenda"), QStringLiteral("wmv"))),
              QStringLiteral("/opt/zelvar/curso/wmv/btmenuvenda.wmv"));
    EXPECT_EQ(QDir::fromNativeSeparators(
                  MensagemLicaoAusente(QStringLiteral("ANA"), QStringLiteral("EST01"), QStringLiteral("wmv"))),
              QStringLiteral("ANA Arquivo de video /opt/zelvar/curso/wmv/EST01.wmv não encontrado !!! Tecle (Enter)."));
    // The extension also chooses the wording: "video" for wmv, "Som" for avi.
    EXPECT_EQ(QDir::fromNativeSeparators(
                  MensagemLicaoAusente(QStringLiteral("ANA"), QStringLiteral("EST01"), QStringLiteral("avi"))),
              QStringLiteral("ANA Arquivo de Som /opt/zelvar/curso/EST01.avi não encontrado !!! Tecle (Enter)."));
    // Every lesson of the catalogue sits under a group.
    ASSERT_FALSE(CatalogoCurso().empty());
    EXPECT_EQ(CatalogoCurso().front().nivel, 0);
    int licoes = 0;
    // Adds one for each hint that yields a code; hints without a lesson add nothing. The lower
    // bound lets the catalogue grow without touching the test.
    for (const ItemCurso& i : CatalogoCurso()) licoes += !CodigoLicao(QString::fromUtf8(i.dica)).isEmpty();
    EXPECT_GT(licoes, 40);
}

// Walks BaixarCursoWmv through its gates in order: internet probe, lookup on the site, download
// already running, then the fetch itself. Each stage opens one more gate by changing a captured
// flag, and the length of pedidos shows how far the call went.
TEST(Curso, TheDownloadProbesTheInternetAndRunsOneAtATime) {
    ApresentadorRoteirizado apresentador;
    UsuarioLogado = QStringLiteral("ANA");
    PastaSistema = QStringLiteral("/opt/zelvar");
    ConfigModulo.testeinternetligada = false;  // the option would skip the probe
    int sondagens = 0;
    bool internet = false, noSite = true, baixando = false;
    QStringList pedidos;
    // The comma counts the probe and then returns the flag as it stands at the time of the call.
    TestaInternetGancho = [&] { return ++sondagens, internet; };
    ExisteArquivoInternetGancho = [&](const QString& remoto, bool) { return pedidos << remoto, noSite; };
    TransferirAbertoGancho = [&] { return baixando; };
    InternetReceberGancho = [&](const QString& pasta, const QString& remoto, const QString&, const QString& arquivo) {
        // Three arguments are joined into one string, so a single comparison covers folder, remote
        // path and file name.
        pedidos << QDir::fromNativeSeparators(pasta) + u'|' + remoto + u'|' + arquivo;
    };

    // The code is given in mixed case on purpose: the message must carry it in lower case. With
    // the probe failing, the site is not even asked.
    BaixarCursoWmv(QStringLiteral("BtMenuVenda"));
    EXPECT_EQ(sondagens, 1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA curso [btmenuvenda] áudio visual não disponível no seu HD local")));
    EXPECT_TRUE(pedidos.isEmpty());

    internet = true;
    noSite = false;
    // The recorded messages are compared as a whole list, so those of the previous stage have to
    // go first.
    apresentador.limpa();
    BaixarCursoWmv(QStringLiteral("EST09"));
    // Said plainly: no request for the lesson is made anywhere.
    EXPECT_EQ(apresentador.textos(),
              QStringList{"ANA o curso áudio-visual [est09] não está disponível no site da Zelvar !!!"});

    noSite = true;
    baixando = true;
    apresentador.limpa();
    pedidos.clear();
    BaixarCursoWmv(QStringLiteral("EST01"));
    EXPECT_EQ(apresentador.textos(), QStringList{"ANA existe um download em andamento aguarde conclusão !!!"});
    // Only the lookup is recorded: the site is asked before the running download is noticed, and
    // no fetch follows.
    EXPECT_EQ(pedidos, QStringList{"/public/curso/wmv/est01.wmv"});

    baixando = false;
    pedidos.clear();
    BaixarCursoWmv(QStringLiteral("EST01"));
    // The lookup comes first and the fetch second, with the local folder ending in a slash and the
    // file name in lower case.
    EXPECT_EQ(pedidos, (QStringList{"/public/curso/wmv/est01.wmv", "/opt/zelvar/curso/wmv/|/public/curso/wmv/est01.wmv|est01.wmv"}));

    TestaInternetGancho = nullptr;
    ExisteArquivoInternetGancho = nullptr;
    TransferirAbertoGancho = nullptr;
    InternetReceberGancho = nullptr;
}

// Runs DefineIpServidor once per case with a fake FTP transfer and a temporary folder standing as
// the program folder, so that both the configuration and the fetched copy stay inside it.
TEST(Curso, TheMakersServerAddressByMode) {
    ApresentadorRoteirizado apresentador;  // the failed fetch is told
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The program folder is shared by the whole process; it is kept here and put back at the end
    // for the tests that follow.
    const QString programaAntes = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    DriveSistema.clear();
    PastaSistema = pasta.path();
    {
        // The enclosing block destroys the QFile, which flushes and closes the ini before anything
        // reads it.
        QFile ini(QDir(pasta.path()).filePath(QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[servidor]\nhost=ftp.exemplo\nusuario=u\nsenha=s\n");
    }
    TFormProceda proceda;
    FormProceda = &proceda;
    const QString copia = QDir(pasta.path()).filePath(QStringLiteral("fixoipx.txt"));
    QByteArray publicado;
    QStringList pedidos;
    TransfereFtpGancho = [&](OperacaoFtp, const ContaFtp&, const QString& pastaRemota, const QString& arquivo,
                             const QString& local) {
        pedidos << pastaRemota + arquivo;
        ResultadoFtp r;
        // A null array means the file is not on the site, whereas an empty one would be a
        // published empty file. The failure returns without touching the local path, so an old
        // copy there would survive the transfer.
        if (publicado.isNull()) return r.erro = QStringLiteral("550"), r;
        QFile f(local);
        r.ok = f.open(QIODevice::WriteOnly) && f.write(publicado) == publicado.size();
        return r;
    };
    // Modes 3 and 1 give fixed addresses. Mode 2 takes the first line of the published file,
    // without its line end, and falls back to a fixed name when that line is blank or the fetch
    // fails.
    const struct {
        const char* modo;
        const char* publicado;  // nullptr: not on the site
        const char* ip;
    } casos[] = {{"3", nullptr, "192.168.0.250"},
                 {"1", nullptr, "servidor.zelvar.com.br"},
                 {"2", "10.1.2.3\r\nsegunda linha\n", "10.1.2.3"},
                 {"2", "  \n", "zelvar.com.br"},
                 {"2", nullptr, "zelvar.com.br"}};
    for (const auto& c : casos) {
        // A copy left by an earlier run is never read.
        QFile velha(copia);
        ASSERT_TRUE(velha.open(QIODevice::WriteOnly));
        // This address is in none of the expected results, so reading the old copy would show at
        // once.
        velha.write("172.16.0.9\n");
        velha.close();
        publicado = c.publicado ? QByteArray(c.publicado) : QByteArray();
        EXPECT_EQ(DefineIpServidor(QString::fromLatin1(c.modo)), QString::fromLatin1(c.ip)) << c.modo << c.publicado;
        EXPECT_EQ(proceda.IpRemoto, QString::fromLatin1(c.ip));
        // The copy must be gone after every case, including modes 1 and 3, which fetch nothing.
        EXPECT_FALSE(QFile::exists(copia)) << c.modo;
    }
    // Only the three mode 2 cases reach the transfer, the failed one included.
    EXPECT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos.value(0), QStringLiteral("/public/fixoipx.txt"));
    // Any other mode keeps the address chosen last.
    EXPECT_EQ(DefineIpServidor(QStringLiteral("9")), QStringLiteral("zelvar.com.br"));

    TransfereFtpGancho = nullptr;
    // The global points at a local object, so it must be cleared before this function returns.
    FormProceda = nullptr;
    DefinePastaPrograma(programaAntes);
}

}  // namespace
