// The global-variables form's services around files and the update site:
// whether a file exists on the site (against a web server of our own on
// loopback, never the Internet), the internet check the program installs at
// start-up, and the unpacking of zip archives.

#include "support/ServidorLoopback.h"
#include "support/ServidorFtpsTeste.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "platform/sys/Caminhos.h"
#include "shell/Inicio.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>

namespace {

// The busy banner, with the timers' state at the moment each text came.
class PaineisGravados final : public PaineisProceda {
public:
    // Both lists grow together here, so entry i of timersLigados belongs to entry i of avisos; a
    // test that clears only avisos loses that match. The flag is true when at least one of the two
    // timers runs, and false while no TVariaveis is installed.
    void mostraAviso(const QString& texto) override {
        avisos << texto;
        timersLigados << (Variaveis && (Variaveis->TimerOndrel.enabled() || Variaveis->TmRelogio.enabled()));
    }
    // Answers at once with a null string, so code that asks for a remark cannot block a test.
    QString pedeObservacao(const QString&, long long, int) override { return {}; }
    QStringList avisos;
    QList<bool> timersLigados;
};

// Gives each test a temporary program folder, where its atualizacao.ini is written, and a fresh
// pair of forms published through the globals Variaveis and FormProceda.
class SitioTeste : public ::testing::Test {
protected:
    // The manual timer clock is switched on before TVariaveis is created, and TearDown switches it
    // off only after the object is gone, so its timers never live on real time.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        pastaAnterior = PastaPrograma();
        DefinePastaPrograma(pasta.path());
        DriveSistema.clear();
        PastaSistema = pasta.path();
        // Loopback is never sent through a proxy of the environment.
        qputenv("NO_PROXY", "127.0.0.1,localhost");
        // curl looks at the lower-case name first, so a no_proxy already in the environment would
        // win over the upper-case one set above.
        qputenv("no_proxy", "127.0.0.1,localhost");
        // Kept because several tests shorten this limit, and it is a global that would carry over
        // into the next test.
        tempoAnterior = TempoLimiteProvedor;
        UsaRelogioManualTemporizadores(true);
        variaveis = std::make_unique<TVariaveis>();
        Variaveis = variaveis.get();
        proceda = std::make_unique<TFormProceda>();
        FormProceda = proceda.get();
        DefinePaineisProceda(&paineis);
    }
    // Undoes SetUp in reverse: each global pointer is cleared before its object is destroyed, so
    // nothing can reach a form that is going away. The hooks are emptied too, since
    // InstalaServicosPrograma leaves them set beyond the test that called it.
    void TearDown() override {
        DefinePaineisProceda(nullptr);
        FormProceda = nullptr;
        proceda.reset();
        Variaveis = nullptr;
        variaveis.reset();
        UsaRelogioManualTemporizadores(false);
        TempoLimiteProvedor = tempoAnterior;
        TestaInternetGancho = nullptr;
        ExisteArquivoInternetGancho = nullptr;
        AbreAjudaGancho = nullptr;
        DefinePastaPrograma(pastaAnterior);
    }

    // Rewrites the whole atualizacao.ini, so sections from an earlier call disappear. The file is
    // closed when f goes out of scope, which puts the text on disk before the caller asks anything
    // of the site.
    void Conta(const QString& host) const {
        QFile f(JuntaCaminho(pasta.path(), QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[servidor]\nhost=" + host.toUtf8() + "\nusuario=zelvar\nsenha=segredo-da-conta\n");
    }

    QTemporaryDir pasta;
    QString pastaAnterior;
    int tempoAnterior = 0;
    ApresentadorRoteirizado apresentador;
    PaineisGravados paineis;
    // These two own the forms; the globals only point at them, which is why TearDown resets both
    // sides.
    std::unique_ptr<TVariaveis> variaveis;
    std::unique_ptr<TFormProceda> proceda;
};

// Asks one site for a file it has and for one it lacks, then checks the answer, the banner and the
// message of each case.
TEST_F(SitioTeste, ExisteArquivoInternet_AnswersFromTheSiteAndTellsWhy) {
    ServidorLoopback site({"/public/curso/avi/licao7.avi"});
    Conta(QString::fromLatin1(site.endereco()));
    struct Caso {
        const char* caminho;
        bool existe;
        const char* mensagem;  // part of the message shown; empty: none
    };
    const Caso casos[] = {
        {"/public/curso/avi/licao7.avi", true, ""},
        {"/public/curso/avi/licao8.avi", false, "O arquivo não foi encontrado no servidor"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        // The presenter and the banner list accumulate, so both are emptied for the exact counts
        // below to concern this case alone.
        apresentador.limpa();
        paineis.avisos.clear();
        EXPECT_EQ(Variaveis->ExisteArquivoInternet(QString::fromLatin1(c.caminho), true), c.existe);
        // Section -1 is the part after the last slash: /public/curso/avi/licao7.avi gives
        // licao7.avi, the name the banner shows.
        const QString arquivo = QString::fromLatin1(c.caminho).section(u'/', -1);
        // Exactly two texts are expected, the notice and then an empty one that takes it away,
        // whether or not the file was found.
        EXPECT_EQ(paineis.avisos, (QStringList{QStringLiteral("Verificando existência ") + arquivo +
                                                   QStringLiteral(" na Internet, por favor aguarde !!!"),
                                               QString()}));
        // An empty expected message starts with the terminating zero, so this is false for the
        // found file and the other branch requires silence.
        if (*c.mensagem) {
            ASSERT_EQ(apresentador.pedidos().size(), 1);
            EXPECT_TRUE(apresentador.pedidos().first().texto.contains(QString::fromUtf8(c.mensagem)))
                << apresentador.pedidos().first().texto.toStdString();
            EXPECT_EQ(apresentador.pedidos().first().titulo, QStringLiteral("Atenção"));
        } else {
            EXPECT_TRUE(apresentador.pedidos().isEmpty());
        }
    }
    // Without the banner flag nothing is shown while it asks.
    paineis.avisos.clear();
    EXPECT_TRUE(Variaveis->ExisteArquivoInternet(QStringLiteral("/public/curso/avi/licao7.avi"), false));
    EXPECT_TRUE(paineis.avisos.isEmpty());
    // The account's password never travels over a plain web connection.
    for (const QByteArray& pedido : site.pedidos()) {
        // Header names are case-insensitive, hence the lower-casing. This check also covers a
        // password sent encoded in the header, which the plain-text search on the next line would
        // not see.
        EXPECT_FALSE(pedido.toLower().contains("authorization")) << pedido.constData();
        EXPECT_FALSE(pedido.contains("segredo-da-conta"));
    }
}

// Two ways for a site to fail, a closed port and a server that accepts but stays silent, must both
// end in false, one message and a bounded wait.
TEST_F(SitioTeste, ExisteArquivoInternet_SiteOutOfReachOrHangingAnswersFalseQuickly) {
    TempoLimiteProvedor = 1;
    // The path asked for is on this server's list, so a false answer can only come from its
    // silence and not from a missing file.
    ServidorLoopback mudo({"/x.avi"}, true);
    const QString fechado = QStringLiteral("http://127.0.0.1:%1").arg(PortaFechada());
    for (const QString& host : {fechado, QString::fromLatin1(mudo.endereco())}) {
        SCOPED_TRACE(host.toStdString());
        Conta(host);
        apresentador.limpa();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_FALSE(Variaveis->ExisteArquivoInternet(QStringLiteral("/x.avi"), true));
        // The limit of 1 set above leaves ample room under these five seconds, so a slow machine
        // does not fail the test but an ignored limit does.
        EXPECT_LT(relogio.elapsed(), 5000);
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        // The hanging site accepted the connection: its silence is a refusal
        // of the request, told with curl's text; a closed port is no site.
        if (host == fechado)
            EXPECT_EQ(apresentador.pedidos().first().texto,
                      QStringLiteral("Não foi possível conectar ao Provedor de Internet"));
        else
            EXPECT_FALSE(apresentador.pedidos().first().texto.isEmpty());
    }
}

// Conta is not called, so the program folder holds no atualizacao.ini and there is no host to ask.
TEST_F(SitioTeste, WithoutAnAccountNothingIsProbed) {
    ServidorLoopback site({"/x.avi"});
    // The false flag spares only the banner: the message about the provider is still expected on
    // the next line.
    EXPECT_FALSE(Variaveis->ExisteArquivoInternet(QStringLiteral("/x.avi"), false));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Não foi possível conectar ao Provedor de Internet")));
    // No probe to ask is not a dead line: the look-up that needs it goes on.
    EXPECT_TRUE(TestaConexaoInternet());
    // The server was listening with the requested file the whole time, so an empty request list
    // shows that the false answer came without any contact.
    EXPECT_TRUE(site.pedidos().isEmpty());
}

// The start-up installs the real routines behind the base's hooks.
TEST_F(SitioTeste, StartUpInstallsHelpAndTheUpdateSiteChecks) {
    // Emptied first, so that finding them filled afterwards proves InstalaServicosPrograma did it.
    TestaInternetGancho = nullptr;
    ExisteArquivoInternetGancho = nullptr;
    AbreAjudaGancho = nullptr;
    InstalaServicosPrograma();
    EXPECT_TRUE(AbreAjudaGancho);
    // This hook and the next must stop the test when empty, because what follows depends on them;
    // the help hook is only checked for presence.
    ASSERT_TRUE(TestaInternetGancho);
    ASSERT_TRUE(ExisteArquivoInternetGancho);

    TempoLimiteProvedor = 2;
    {
        ServidorLoopback site({"/public/x.zip"});
        Conta(QString::fromLatin1(site.endereco()));
        EXPECT_TRUE(InternetAtiva(true));
        EXPECT_TRUE(ExisteArquivoInternetGancho(QStringLiteral("/public/x.zip"), false));
        // The true answers alone could come from a check that asks nobody; a recorded request
        // shows the site was really reached.
        EXPECT_FALSE(site.pedidos().isEmpty());
    }
    Conta(QStringLiteral("http://127.0.0.1:%1").arg(PortaFechada()));
    EXPECT_FALSE(InternetAtiva(true));
}

// The internet check is a TCP connection to the configured probe, by
// default the update site's host on port 80; the option off spares it.
TEST_F(SitioTeste, InternetAtiva_ProbesTheConfiguredHostAndPortOnlyWhenAskedTo) {
    // Runs the real check against a listening port and a closed one. When neither the option nor
    // the force flag is set the answer is true without asking; otherwise it equals the state of
    // the port.
    InstalaServicosPrograma();
    TempoLimiteProvedor = 2;
    const bool opcaoAntes = ConfigModulo.testeinternetligada;
    ServidorLoopback escuta({});
    // Writes a probe of its own next to an update site whose name ends in .invalid, a domain
    // reserved never to resolve. A check that wrongly fell back to the site would therefore fail
    // the cases that expect an open port.
    auto sonda = [&](const QString& host, int porta) {
        QFile f(JuntaCaminho(pasta.path(), QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[servidor]\nhost=ftp.nao-usado.invalid\nusuario=zelvar\n[internet]\nhost=" + host.toUtf8() +
                "\nporta=" + QByteArray::number(porta) + "\n");
    };
    // For example, option off, force on and port closed gives false, while the same closed port
    // with force off gives true, because it is not tried.
    struct Caso {
        bool opcao, forca, aberta, esperado;
    } const casos[] = {
        {false, false, false, true},  // option off: no probe, the closed port is never asked
        {false, true, false, false},
        {false, true, true, true},
        {true, false, false, false},
        {true, false, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opcao << c.forca << c.aberta);
        ConfigModulo.testeinternetligada = c.opcao;
        // The listening server and the closed port differ only in the number written to the file,
        // so the port must really be read from there.
        sonda(QStringLiteral("127.0.0.1"), c.aberta ? escuta.porta() : PortaFechada());
        EXPECT_EQ(InternetAtiva(c.forca), c.esperado);
    }
    // Without a probe of its own the update site's host is asked, on its port.
    Conta(QString::fromLatin1(escuta.endereco()));
    // Conta has just replaced the file, dropping the [internet] section, which leaves only the
    // site's host to probe. TestaConexaoInternet is called directly here, without the force flag
    // of InternetAtiva.
    EXPECT_TRUE(TestaConexaoInternet());
    Conta(QStringLiteral("127.0.0.1:%1").arg(PortaFechada()));
    EXPECT_FALSE(TestaConexaoInternet());
    // Put back by hand, since TearDown does not restore this option.
    ConfigModulo.testeinternetligada = opcaoAntes;
}

// ---- unpacking -----------------------------------------------------------------------------------

// A zip of our own, member name → content.
void CriaZip(const QString& caminho, const QList<QPair<QByteArray, QByteArray>>& membros) {
    // Builds the archive in memory terms first: libzip writes it to disk only in zip_close, so a
    // failure before that leaves no finished zip. Any archive already at the path is discarded by
    // ZIP_TRUNCATE.
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    for (const auto& [nome, conteudo] : membros) {
        // A name ending in a slash becomes a folder entry, and its content is ignored, as with
        // "sub/" below.
        if (nome.endsWith('/')) {
            zip_dir_add(z, nome.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the buffer only when the archive is closed, after this loop has ended, so
        // each member needs a copy that lives on. The extra byte keeps the allocation from having
        // size zero for empty content.
        auto* copia = static_cast<char*>(malloc(size_t(conteudo.size()) + 1));
        memcpy(copia, conteudo.constData(), size_t(conteudo.size()));
        // The final 1 hands the copy to libzip, which releases it with free(); that is why it
        // comes from malloc and is not freed here.
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(conteudo.size()), 1);
        ASSERT_GE(zip_file_add(z, nome.constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The marker for a file that cannot be opened keeps a missing file distinct from one that exists
// but is empty.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Unpacks an archive that mixes good members with names that point outside the target, over a file
// that already exists.
TEST_F(SitioTeste, Descompactar_ReplacesFilesKeepsInsideTheFolderAndPausesTimers) {
    const QString origem = JuntaCaminho(pasta.path(), QStringLiteral("internet"));
    const QString destino = JuntaCaminho(pasta.path(), QStringLiteral("captura"));
    QDir().mkpath(origem);
    QDir().mkpath(destino);
    const QString fora = JuntaCaminho(pasta.path(), QStringLiteral("fora.txt"));
    const QString absoluto = JuntaCaminho(pasta.path(), QStringLiteral("absoluto.txt"));
    // Five members try to leave captura: by a parent folder, by a parent hidden behind a
    // subfolder, with a backslash, by an absolute path and by a drive letter. For instance,
    // a/../../fora.txt climbs from captura/a to captura and then to the program folder, where fora
    // would appear.
    CriaZip(JuntaCaminho(origem, QStringLiteral("recebido.zip")), {{"venda.txt", "novo"},
                                                                   {"sub/", ""},
                                                                   {"sub/det.txt", "linha"},
                                                                   {"../fora.txt", "escapou"},
                                                                   {"a/../../fora.txt", "escapou"},
                                                                   {"..\\fora.txt", "escapou"},
                                                                   {absoluto.toUtf8(), "escapou"},
                                                                   {"C:\\absoluto.txt", "escapou"}});
    QFile velho(JuntaCaminho(destino, QStringLiteral("venda.txt")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    // The old text has 28 characters and the new one 4, so a file written over without being
    // shortened would keep a visible tail.
    velho.write("conteudo antigo e mais longo");
    velho.close();

    Variaveis->TimerOndrel.setEnabled(true);
    Variaveis->TmRelogio.setEnabled(true);
    // Refused members do not turn the answer into false; the good ones are still unpacked.
    EXPECT_TRUE(Descompactar(origem, QStringLiteral("recebido.zip"), destino));

    EXPECT_EQ(Le(JuntaCaminho(destino, QStringLiteral("venda.txt"))), QByteArray("novo"));
    EXPECT_EQ(Le(JuntaCaminho(destino, QStringLiteral("sub/det.txt"))), QByteArray("linha"));
    EXPECT_FALSE(QFile::exists(fora));
    EXPECT_FALSE(QFile::exists(absoluto));
    // The exact listing also catches a refused name kept as a literal file, such as one containing
    // a backslash, and a stray folder "a".
    EXPECT_EQ(QDir(destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("sub"), QStringLiteral("venda.txt")}));
    EXPECT_EQ(paineis.avisos, (QStringList{QStringLiteral("Descomprimindo recebido.zip"), QString()}));
    // The default of true makes this fail if no banner text was recorded at all.
    EXPECT_EQ(paineis.timersLigados.value(0, true), false);  // paused while it worked
    EXPECT_TRUE(Variaveis->TimerOndrel.enabled());
    EXPECT_TRUE(Variaveis->TmRelogio.enabled());

    // A timer that was off stays off.
    Variaveis->TimerOndrel.setEnabled(false);
    // Unpacks again over the files of the first run, this time through the method of Variaveis,
    // which must restore each timer to its own earlier state rather than switch both on.
    EXPECT_TRUE(Variaveis->Descompactar(origem, QStringLiteral("recebido.zip"), destino));
    EXPECT_FALSE(Variaveis->TimerOndrel.enabled());
    EXPECT_TRUE(Variaveis->TmRelogio.enabled());
}

// Descompactar does not report a bad archive: it answers true where ExtraiZip gives -1 for the
// same file. A caller that must know whether anything was unpacked needs ExtraiZip's result.
TEST_F(SitioTeste, Descompactar_MissingOrBrokenArchiveStillAnswersTrue) {
    const QString destino = JuntaCaminho(pasta.path(), QStringLiteral("alvo"));
    QFile quebrado(JuntaCaminho(pasta.path(), QStringLiteral("quebrado.zip")));
    ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
    quebrado.write("isto não é um zip");
    quebrado.close();
    for (const char* nome : {"naoexiste.zip", "quebrado.zip"}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(Descompactar(pasta.path(), QString::fromLatin1(nome), destino));
        EXPECT_EQ(ExtraiZip(JuntaCaminho(pasta.path(), QString::fromLatin1(nome)), destino), -1);
    }
    // A folder that does not exist also lists as empty, so this holds whether or not the target
    // was created.
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
}

// The update site's wrappers over the explicit-FTPS client, trusting the
// CA file named in atualizacao.ini.
TEST_F(SitioTeste, UpdateSiteTransfersGoOverFtpsWithTheConfiguredTrust) {
    ServidorFtpsTeste ftp;
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    // The arquivoca line names the CA file the client trusts, so calling this again changes the
    // trust while the server stays the same.
    auto conta = [&](const QString& ca) {
        QFile f(JuntaCaminho(pasta.path(), QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[servidor]\nhost=" + ftp.host() + "\nusuario=" + ftp.usuario() + "\nsenha=" + ftp.senha() +
                 "\narquivoca=" + ca + "\n")
                    .toUtf8());
    };
    conta(ftp.caPem());
    // Both files really exist on the server, so the refusal of the .exe below cannot be explained
    // by a missing file.
    ftp.escreve(QStringLiteral("public/util/dados.zip"), QByteArray("zip"));
    ftp.escreve(QStringLiteral("public/util/ferramenta.exe"), QByteArray("MZ"));
    const QString local = JuntaCaminho(pasta.path(), QStringLiteral("baixados"));
    EXPECT_TRUE(BaixaArquivo(local, QStringLiteral("/public/util/dados.zip"), QStringLiteral("dados.zip"), QStringLiteral("S"),
                             QStringLiteral("N"), QStringLiteral("N")));
    EXPECT_EQ(Le(JuntaCaminho(local, QStringLiteral("dados.zip"))), QByteArray("zip"));
    // No program is ever fetched.
    EXPECT_FALSE(BaixaArquivo(local, QStringLiteral("/public/util/ferramenta.exe"), QStringLiteral("ferramenta.exe"),
                              QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N")));
    EXPECT_FALSE(QFile::exists(JuntaCaminho(local, QStringLiteral("ferramenta.exe"))));

    EXPECT_TRUE(EnviaArquivoInternet(local, QStringLiteral("/public/envio"), QStringLiteral("dados.zip")));
    EXPECT_EQ(ftp.le(QStringLiteral("public/envio/dados.zip")), QByteArray("zip"));
    EXPECT_TRUE(RemoveArquivoInternet(QString(), QStringLiteral("/public/envio"), QStringLiteral("dados.zip")));
    // Absence here confirms the removal and prepares the last check, where the same name must
    // still be absent after the refused upload.
    EXPECT_EQ(ftp.le(QStringLiteral("public/envio/dados.zip")), QByteArray("<ausente>"));

    // A trust file that does not vouch for the server: nothing moves, the
    // failure is told without the password.
    conta(ftp.outraCaPem());
    // Messages from the transfers above are dropped, so that the single one counted below belongs
    // to the failed upload.
    apresentador.limpa();
    EXPECT_FALSE(EnviaArquivoInternet(local, QStringLiteral("/public/envio"), QStringLiteral("dados.zip")));
    EXPECT_EQ(ftp.le(QStringLiteral("public/envio/dados.zip")), QByteArray("<ausente>"));
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_FALSE(apresentador.pedidos().first().texto.contains(ftp.senha()));
}

}  // namespace
