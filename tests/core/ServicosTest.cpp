/*
 * Exercises the services around a working session: version text, country profile, vendor site,
 * module index, welcome message, logout, shutdown and the lesson download. These services take
 * their input from global variables and from files in the station's directory, so each test sets
 * both up, calls the service and then looks at the files, globals, recorded messages or database
 * rows. Function hooks replace the backup, the download and the player, and the clock of the
 * timers is moved by hand. Most tests share a fixture that builds on AmbienteEstacao.
 */
#include "support/AmbienteEstacao.h"

#include "core/Numeros.h"
#include "platform/sys/ArquivoTexto.h"

namespace {

// The currency names are process-wide and the country test overwrites them, so they are saved and
// put back around each test. The base is set up first and torn down last, which keeps its
// environment available during both steps.
class Servicos : public AmbienteEstacao {
protected:
    void SetUp() override {
        AmbienteEstacao::SetUp();
        guardaSingular_ = MoedaSingular;
        guardaPlural_ = MoedaPlural;
    }
    void TearDown() override {
        MoedaSingular = guardaSingular_;
        MoedaPlural = guardaPlural_;
        AmbienteEstacao::TearDown();
    }
    QString guardaSingular_, guardaPlural_;
};

} // namespace

TEST(Versao, FileVersionBecomesTheProgramsVersionText) {
    const struct {
        const char* arquivo;
        const char* texto;
    } casos[] = {
        {"4.90.12.5", "4.90.012-5"},
        {"4.90.0.77", "4.90.000-77"},
        {"4.91.123.4567", "4.91.123-4567"},
        {"4.90.7.0", "4.90.007-0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataVersao(QString::fromLatin1(c.arquivo)), QString::fromLatin1(c.texto)) << c.arquivo;
    // Compares with the version text given at build time, so the check holds after the version
    // number changes.
    EXPECT_EQ(PegaVersao(), FormataVersao(QStringLiteral(ZELVAR_VERSION_TEXT)));
}

TEST_F(Servicos, CountryProfileSetsCurrencySymbolAndNames) {
    // Each row is the one line of Perfil.ini with the results expected from it. Blanks inside the
    // parentheses are trimmed, and a line without the "Pais=" key counts like a missing file and
    // gives Brazil.
    const struct {
        const char* linha;  // nullptr: no file
        const char* pais;
        const char* simbolo;
        const char* plural;
    } casos[] = {
        {"Pais=(ANGOLA)", "ANGOLA", "Kz", "KWANZAS"},
        {"Pais=(JAPÃO)", "JAPÃO", "¥", "YENS"},
        {"Pais=( BRASIL )", "BRASIL", "R$", "REAIS"},
        {nullptr, "BRASIL", "R$", "REAIS"},
        {"Country=ANGOLA", "BRASIL", "R$", "REAIS"},
        // A country outside the table keeps the currency as it was.
        {"Pais=(CHILE)", "CHILE", "R$", "REAIS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha ? c.linha : "(no file)");
        // Every row starts from the Brazilian values. A row that leaves the currency alone, such
        // as CHILE, can be judged only from a known start, not from what the row before left
        // behind.
        FormProceda->GlobalPais = QStringLiteral("BRASIL");
        FormProceda->Moeda = QStringLiteral("R$");
        MoedaSingular = QStringLiteral("REAL");
        MoedaPlural = QStringLiteral("REAIS");
        // Removes the previous row's profile; otherwise the row without a file would read that
        // one.
        QFile::remove(arquivo(QStringLiteral("Perfil.ini")));
        if (c.linha) escreve(QStringLiteral("Perfil.ini"), QByteArray(c.linha) + "\n");
        CarregaPerfilPais();
        EXPECT_EQ(FormProceda->GlobalPais, QString::fromUtf8(c.pais));
        EXPECT_EQ(FormProceda->Moeda, QString::fromUtf8(c.simbolo));
        // An amount of 2 takes the plural, which shows that the new currency name reaches the
        // written-out amount and not just the global variable.
        EXPECT_TRUE(ValorPorExtenso(2.0).endsWith(QString::fromUtf8(c.plural))) << ValorPorExtenso(2.0).toStdString();
    }
    // The missing file was written with Brazil.
    QFile::remove(arquivo(QStringLiteral("Perfil.ini")));
    CarregaPerfilPais();
    EXPECT_EQ(LePrimeiraLinha(arquivo(QStringLiteral("Perfil.ini"))), QStringLiteral("Pais=(BRASIL)"));
    GravaPerfilPais(QStringLiteral("ANGOLA"));
    // A single line in the result proves that saving replaces the old country instead of adding a
    // line.
    EXPECT_EQ(LeLinhas(arquivo(QStringLiteral("Perfil.ini"))), QStringList{QStringLiteral("Pais=(ANGOLA)")});
}

TEST_F(Servicos, SiteFileGivesTheVendorsAddress) {
    // Without a site file the address falls back to the form's own SiteZelvar. The file is read
    // during this call, so each change below needs another one.
    CarregaPerfilPais();
    EXPECT_EQ(EnderecoSite, FormProceda->SiteZelvar);
    // The first line counts, without the blanks around it; further lines are ignored.
    escreve(QStringLiteral("sitezelvar.ini"), "  www.exemplo.com.br  \nsegunda\n");
    CarregaPerfilPais();
    EXPECT_EQ(EnderecoSite, QStringLiteral("www.exemplo.com.br"));
    // An empty first line is treated like a missing file and must bring the fallback back, not
    // keep the address read before.
    escreve(QStringLiteral("sitezelvar.ini"), "\n");
    CarregaPerfilPais();
    EXPECT_EQ(EnderecoSite, FormProceda->SiteZelvar);
}

TEST_F(Servicos, ModuleIndexAmongTheInstalledModules) {
    // Case does not matter, and "ZELVAR CAIXA2/" shares the index of "ZELVAR CAIXA". An unknown
    // name gives 24, not a negative number, so callers cannot test for -1.
    EXPECT_EQ(IndiceModulo(QStringLiteral("zelvar erp")), 0);
    EXPECT_EQ(IndiceModulo(QStringLiteral("ZELVAR CAIXA")), 1);
    EXPECT_EQ(IndiceModulo(QStringLiteral("ZELVAR CAIXA2/")), 1);
    EXPECT_EQ(IndiceModulo(QStringLiteral("NENHUM")), 24);
}

TEST_F(Servicos, FirstAccessWelcomeNamesTheModule) {
    // "dedized" is shown under another name, "Morneta", while other names appear as given. A
    // second argument other than "Primeiro" shows nothing, so three calls leave two messages.
    MensagemSistema(QStringLiteral("dedized"), QStringLiteral("Primeiro"));
    MensagemSistema(QStringLiteral("Modulo"), QStringLiteral("Primeiro"));
    MensagemSistema(QStringLiteral("Modulo"), QStringLiteral("Outro"));
    ASSERT_EQ(apresentador_.pedidos().size(), 2);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.startsWith(QStringLiteral("  Bem Vindo ao Morneta da Zelvar")));
    EXPECT_TRUE(apresentador_.pedidos()[1].texto.startsWith(QStringLiteral("  Bem Vindo ao Modulo da Zelvar")));
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção !!!"));
    EXPECT_EQ(apresentador_.pedidos()[0].corTexto, 65535);
}

TEST_F(Servicos, LogoutDeletesTheMarkersBacksUpAndLeavesThePresenceList) {
    REQUER_SERVIDOR_TESTE();
    ASSERT_TRUE(ligaBanco());
    banco().executa(QStringLiteral("create table usuario (Recno int not null auto_increment primary key, "
                                   "Usuario varchar(40), DataAtividade datetime) engine=InnoDB"));
    // The two modules CAIXA and FISCAL share their markers, so leaving either deletes both files.
    // The automatic backup runs in mode 3 and comes before the external one in mode 1, which needs
    // the answer "SIM"; both together give {3, 1}. An auxiliary module neither backs up nor asks,
    // even with both switched on.
    struct Caso {
        const char* modulo;
        bool backupAutomatico;
        bool auxiliar;
        const char* resposta;            // answer to the external-backup question
        QStringList apagados, mantidos;  // markers
        QList<int> modos;                // backups made, in order
        bool pergunta;
    } casos[] = {
        {"ZELVAR CAIXA", false, false, "NAO", {"zelvarcaixa.txt", "zelvarfiscal.txt"}, {"zelvarerp.txt"}, {}, true},
        {"ZELVAR FISCAL", true, false, "SIM", {"zelvarcaixa.txt", "zelvarfiscal.txt"}, {"zelvarerp.txt"}, {3, 1}, true},
        {"ZELVAR ERP", true, false, "NAO", {"zelvarerp.txt"}, {"zelvarcaixa.txt", "zelvarfiscal.txt"}, {3}, true},
        {"ZELVAR SPED", true, true, "SIM", {"zelvarsped.txt"}, {"zelvarcaixa.txt"}, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modulo);
        // All four markers are created again in each round, since the one before deleted some of
        // them.
        for (const char* m : {"zelvarcaixa.txt", "zelvarfiscal.txt", "zelvarerp.txt", "zelvarsped.txt"})
            escreve(QString::fromLatin1(m), "x");
        banco().executa(QStringLiteral("delete from usuario"));
        // The apostrophe in the user name, doubled here for SQL, checks that logging out finds
        // this user's row despite the quote.
        banco().executa(QStringLiteral("insert into usuario (Usuario,DataAtividade) values "
                                       "('D''ÁVILA',now()),('OUTRO',now())"));
        NomeModulo = QString::fromLatin1(c.modulo);
        UsuarioLogado = QStringLiteral("D'ÁVILA");
        ModuloAuxiliar = c.auxiliar;
        FormProceda->ListaConfigLocal = c.backupAutomatico ? QStringList{QStringLiteral("backupautomatico")} : QStringList{};
        TipoBackup = QStringLiteral("zip");
        QList<int> modos;
        QStringList tipos;
        // Replaces the real backup and notes the mode and type of each call in order. The lists
        // are captured by reference and belong to this round, so the hook is assigned anew each
        // time.
        BackupGenericoGancho = [&](const QString& tipo, int modo, const QString&, const QString& pasta) {
            modos << modo;
            tipos << tipo;
            EXPECT_EQ(pasta, PastaSistema);
            return true;
        };
        // Clears the requests of the previous round before the answer is queued. The answer must
        // be ready beforehand because the question is asked inside EncerraSessao.
        apresentador_.limpa();
        apresentador_.responde(QString::fromLatin1(c.resposta));
        Variaveis->TmRelogio.setEnabled(true);

        EncerraSessao();

        for (const QString& f : c.apagados) EXPECT_FALSE(existe(f)) << f.toStdString();
        for (const QString& f : c.mantidos) EXPECT_TRUE(existe(f)) << f.toStdString();
        EXPECT_EQ(modos, c.modos);
        for (const QString& t : tipos) EXPECT_EQ(t, QStringLiteral("zip"));
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("Gostaria de fazer backup para fora do computador Agora ?")),
                  c.pergunta);
        EXPECT_FALSE(Variaveis->TmRelogio.enabled());
        // Selects the rows whose activity time is null. Getting just this user back proves that
        // the row was cleared and that OUTRO kept its time.
        EXPECT_EQ(consulta(QStringLiteral("select concat(Usuario,'=',ifnull(DataAtividade,'null')) from usuario "
                                          "where DataAtividade is null")),
                  QStringList{QStringLiteral("D'ÁVILA=null")});
    }
}

TEST_F(Servicos, EndOfTheSystemStopsTheTimersAndRemovesTheMarker) {
    // The marker's name is the module name in lower case without blanks: "Zelvar Erp" gives
    // zelvarerp.txt.
    NomeModulo = QStringLiteral("Zelvar Erp");
    escreve(QStringLiteral("zelvarerp.txt"), "x");
    Variaveis->TmRelogio.setEnabled(true);
    TemporizadoresProceda().TempoReplicacao.setEnabled(true);
    // Ending the process surfaces here as an exception, which lets the test go on and check what
    // was done before the end.
    EXPECT_THROW(EncerraSistema(), ProcessoEncerrado);
    EXPECT_FALSE(existe(QStringLiteral("zelvarerp.txt")));
    EXPECT_FALSE(Variaveis->TmRelogio.enabled());
    EXPECT_FALSE(TemporizadoresProceda().TempoReplicacao.enabled());
}

TEST_F(Servicos, LessonMenuDeletesABrokenFileAndWaitsForTheDownload) {
    QStringList baixadas, tocadas;
    BaixarCursoWmvGancho = [&](const QString& l) { baixadas << l; };
    MostraProfessorGancho = [&](const QString&, const QString& tipo, const QString& l, const QString&) {
        tocadas << tipo + u':' + l;
    };
    // A file of 80 bytes is taken as broken, while the one of 500 bytes further down is accepted
    // as a lesson.
    escreve(QStringLiteral("curso/wmv/Estoque.wmv"), QByteArray(80, 'x'));
    // The broken file is deleted, the download requested and TmDownload started; nothing is played
    // yet.
    Variaveis->Cursoaudiovisual1Click(QStringLiteral("Estoque"));
    EXPECT_FALSE(existe(QStringLiteral("curso/wmv/Estoque.wmv")));
    EXPECT_EQ(baixadas, QStringList{QStringLiteral("Estoque")});
    EXPECT_TRUE(Variaveis->TmDownload.enabled());

    // Still transferring: the wait goes on.
    bool transferindo = true;
    // Captures the flag by reference, so changing the variable later changes what the timer is
    // told.
    TransferirAbertoGancho = [&] { return transferindo; };
    // Moves the timers' clock forward by 2000 without really waiting.
    AvancaRelogioTemporizadores(2000);
    EXPECT_TRUE(Variaveis->TmDownload.enabled());
    EXPECT_TRUE(tocadas.isEmpty());
    // Done: the lesson plays and the wait ends.
    transferindo = false;
    // The complete file has to be in place before the next tick, which finds the transfer finished
    // and plays the lesson.
    escreve(QStringLiteral("curso/wmv/Estoque.wmv"), QByteArray(500, 'x'));
    AvancaRelogioTemporizadores(2000);
    EXPECT_FALSE(Variaveis->TmDownload.enabled());
    EXPECT_EQ(tocadas, QStringList{QStringLiteral("wmv:Estoque")});

    // The hooks are global and refer to local variables of this test, so they must be cleared
    // before those go out of scope.
    BaixarCursoWmvGancho = nullptr;
    MostraProfessorGancho = nullptr;
    TransferirAbertoGancho = nullptr;
}
