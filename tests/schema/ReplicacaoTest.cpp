/*
 * Runs the replication of local writes against two real MariaDB servers: the station's test
 * database and a private second one that stands for the peer. A write made through ExecutaSql
 * leaves a row in the local table sincronia, and each call of ciclo replays pending rows on the
 * peer and marks the ones it took in escreveuservidor. Whether a cycle replays at all depends on
 * ReplicacaoAlcancavel, which a probe or the test itself must set first. The tests compare both
 * ends, pending rows here and names there, through refused statements, a killed peer and a failed
 * local mark. Settings, reachability and the stage hook are globals, so the fixture resets them
 * around every test.
 */
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "support/AmbienteEstacao.h"

#include "core/Conversoes.h"
#include "core/RegistroLog.h"
#include "schema/Replicacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <csignal>

namespace {

// A second private MariaDB that plays the peer server of the branch.
class ServidorPar {
public:
    // Relies on the member initialisers: ok_ is already false and pasta_ already holds a folder
    // when the loop starts. After three failed tries ok_ stays false and SetUp reports it.
    ServidorPar() {
        // A free port can be taken by a test running beside this one before
        // the server binds it: try another one.
        for (int tentativa = 0; tentativa < 3 && !ok_; ++tentativa) {
            if (tentativa > 0) {
                // a failed attempt may have left its server on that folder
                QProcess::execute(script(), {QStringLiteral("stop"), pasta_->path()});
                // The assignment destroys the old QTemporaryDir, which deletes its folder, so the
                // stop has to come first.
                pasta_ = std::make_unique<QTemporaryDir>();
            }
            porta_ = PortaLivreForaDaFaixaEfemera();
            ok_ = inicia();
        }
    }
    // The stop runs in the destructor body because pasta_, destroyed right after it, removes the
    // folder the script needs.
    ~ServidorPar() {
        QProcess::execute(script(), {QStringLiteral("stop"), pasta_->path()});
    }
    bool ok() const { return ok_; }
    unsigned porta() const { return porta_; }
    // Also called after mata to bring the same server back: folder and port are unchanged, so
    // committed rows and the configured replication port stay valid.
    bool inicia() {
        QProcess p;
        p.start(script(), {QStringLiteral("start"), pasta_->path(), QString::number(porta_)});
        // A start that takes over two minutes counts as a failure, and the exit code is read only
        // once the script has finished.
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
        if (!ok) fprintf(stderr, "%s\n", p.readAllStandardError().constData());
        return ok;
    }
    // Dies at once, as a power cut would take it.
    void mata() {
        QFile f(pasta_->filePath(QStringLiteral("mysqld.pid")));
        if (!f.open(QIODevice::ReadOnly)) return;
        const pid_t pid = f.readAll().trimmed().toInt();
        // Unreadable text converts to 0, and kill with 0 or a negative number would signal whole
        // groups of processes, the test's own included.
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        // Signal 0 delivers nothing and just asks whether the process exists. The wait lasts up to
        // 100 x 50 ms = 5 s, so that a following inicia does not meet the dying server.
        for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) QThread::msleep(50);
    }
    // Returns the first column of every row, over a connection of its own so that an earlier mata
    // cannot leave it a dead one. Failures come back as one text element, never as an empty list:
    // a test that expects an empty list therefore also proves that the peer answered.
    QStringList consulta(const QString& sql) {
        Conexao c;
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPorta(porta_);
        c.setUsuario(QStringLiteral("root"));
        c.setBanco(QStringLiteral("zpar"));
        QStringList r;
        if (!c.conecta()) return {QStringLiteral("(sem conexão)")};
        Consulta q(&c);
        q.setSql(sql);
        if (!q.abre()) return {QStringLiteral("(erro) ") + q.erro().mensagem};
        for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(0).comoTextoSql();
        return r;
    }
    // Pass an empty banco for statements that must run while zpar does not exist, such as dropping
    // and creating it.
    bool executa(const QString& sql, const QString& banco = QStringLiteral("zpar")) {
        Conexao c;
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPorta(porta_);
        c.setUsuario(QStringLiteral("root"));
        c.setBanco(banco);
        return c.conecta() && c.executa(sql);
    }

private:
    static QString script() { return QStringLiteral(ZELVAR_SOURCE_DIR "/scripts/mariadb-private"); }
    std::unique_ptr<QTemporaryDir> pasta_ = std::make_unique<QTemporaryDir>();
    unsigned porta_ = 0;
    bool ok_ = false;
};

// Port 0 lets the system pick a free one. With the listener gone, a connection to that number is
// refused, which plays a peer that is down.
unsigned PortaFechada() {
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    return livre.serverPort();  // closed again when this returns
}

class Replicacao : public AmbienteEstacao {
protected:
    static void SetUpTestSuite() {
        // Without a test server par_ stays null, and the delete in TearDownTestSuite is then a
        // no-op.
        if (!ServidorTesteDisponivel()) return;
        par_ = new ServidorPar;
    }
    static void TearDownTestSuite() {
        delete par_;
        par_ = nullptr;
    }

    void SetUp() override {
        AmbienteEstacao::SetUp();
        REQUER_SERVIDOR_TESTE();
        ASSERT_TRUE(par_ && par_->ok()) << "peer server did not start";
        ASSERT_TRUE(ligaBanco());
        ASSERT_TRUE(par_->executa(QStringLiteral("drop database if exists zpar"), QString()));
        ASSERT_TRUE(par_->executa(QStringLiteral("create database zpar"), QString()));
        // Both sides get the same table. The peer numbers its own rows on arrival, so sorting by
        // recno there shows the order of the replay.
        const QString tabela = QStringLiteral(
            "create table cliente_teste (recno int not null auto_increment primary key, nome varchar(60)) "
            "engine=InnoDB");
        ASSERT_TRUE(par_->executa(tabela));
        banco().executa(tabela);
        DefinePortaReplicacao(par_->porta());
        ReiniciaCursorReplicacao();
        LinhasPorCicloReplicacao = 200;
        // Three states: 0 means not probed yet and reads as empty text, while the characters '0'
        // and '1' mean down and up. Hence the tests store '1' in quotes.
        ReplicacaoAlcancavel.store(0);
        NumeroMaquina = QStringLiteral("a0");
        UsuarioLogado = QStringLiteral("ANA");
        ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,sincronia,user");
        GaranteTabelasReplicacao();
    }
    void TearDown() override {
        // Cleared here too, since a hook may hold references to locals of a test that has ended.
        EtapaReplicacaoGancho = nullptr;
        DefinePortaReplicacao(3306);
        LinhasPorCicloReplicacao = 200;
        ReplicacaoAlcancavel.store(0);
        AmbienteEstacao::TearDown();
    }

    // Must run before insere when a test needs journal rows, as nothing is journalled without a
    // peer. The port is not part of this row; it comes from DefinePortaReplicacao.
    void definePar() {
        banco().executa(QStringLiteral("insert into ipsincronia (IpServidor,login,senha,ipdatabase) values "
                                       "('127.0.0.1','root','','zpar')"));
        ASSERT_TRUE(CarregaIpReplicacao());
    }
    // Goes through ExecutaSql, the path that journals. Statements sent with banco().executa leave
    // no journal row, so the tests use that for tables and hand-made rows.
    void insere(const QString& nome) {
        ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into cliente_teste (nome) values (") + Aspas(nome) + u')'));
    }
    QStringList nomesPar() { return par_->consulta(QStringLiteral("select nome from cliente_teste order by recno")); }
    int pendentes() {
        return consulta(QStringLiteral("select count(*) from sincronia where escreveuservidor is null")).value(0).toInt();
    }
    // Each cycle uses a new TReplicaX, so the position reached by one batch must live outside the
    // object. The work is done when this returns, and results can be checked at once.
    void ciclo() { TReplicaX().Execute(); }

    static ServidorPar* par_;
};

ServidorPar* Replicacao::par_ = nullptr;

} // namespace

TEST_F(Replicacao, WithoutAPeerNothingIsJournalledAndTheTimerStaysOff) {
    EXPECT_FALSE(CarregaIpReplicacao());
    EXPECT_EQ(ReplicacaoAtiva, QStringLiteral("0"));
    IniciaReplicacao(120);
    EXPECT_FALSE(TemporizadoresProceda().TempoReplicacao.enabled());
    insere(QStringLiteral("um"));
    EXPECT_EQ(consulta(QStringLiteral("select count(*) from sincronia")), QStringList{QStringLiteral("0")});
}

TEST_F(Replicacao, JournalTablesAreDeclaredWithTheirColumns) {
    EXPECT_EQ(consulta(QStringLiteral("select group_concat(lower(column_name) order by ordinal_position) from "
                                      "information_schema.columns where table_schema=database() and "
                                      "table_name='sincronia'")),
              QStringList{QStringLiteral("recno,registroorigem,arquivo,funcao,campopesquisa,conteudospesquisacomando,"
                                         "quandoorigem,quandodestino,retorno,microorigem,microexecutor,microcapturou,"
                                         "escreveuservidor")});
    EXPECT_EQ(consulta(QStringLiteral("select group_concat(lower(column_name) order by ordinal_position) from "
                                      "information_schema.columns where table_schema=database() and "
                                      "table_name='ipsincronia'")),
              QStringList{QStringLiteral("recno,ipservidor,login,senha,ipdatabase")});
    // The statistics view has a row for each column of an index, hence the distinct count.
    EXPECT_EQ(consulta(QStringLiteral("select count(distinct index_name) from information_schema.statistics where "
                                      "table_schema=database() and table_name='sincronia' and index_name<>'PRIMARY'")),
              QStringList{QStringLiteral("2")});
}

TEST_F(Replicacao, RowsAccumulateWhileThePeerIsDownAndReplayOldestFirstWhenItAnswers) {
    definePar();
    EXPECT_EQ(ReplicacaoAtiva, QStringLiteral("1"));
    IniciaReplicacao(10);
    EXPECT_TRUE(TemporizadoresProceda().TempoReplicacao.enabled());
    // The 10 asked for does not become 10000 ms: the expected interval is a full minute.
    EXPECT_EQ(TemporizadoresProceda().TempoReplicacao.interval(), 60000);

    // Before any probe nothing is replayed.
    insere(QStringLiteral("primeiro"));
    ciclo();
    EXPECT_EQ(pendentes(), 1);

    DefinePortaReplicacao(PortaFechada());
    EXPECT_FALSE(TestaIpReplicacao(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(ReplicacaoAlcancavelTexto(), QStringLiteral("0"));
    // Quotes, an apostrophe, a backslash and an accent must survive being quoted twice, once in
    // the insert and again as text inside the journal row.
    insere(QStringLiteral("diz \"olá\""));
    insere(QStringLiteral("O'Neil \\ barra"));
    ciclo();
    ciclo();
    EXPECT_EQ(pendentes(), 3);
    EXPECT_TRUE(nomesPar().isEmpty());

    DefinePortaReplicacao(par_->porta());
    EXPECT_TRUE(TestaIpReplicacao(QStringLiteral("127.0.0.1")));
    ciclo();
    EXPECT_EQ(pendentes(), 0);
    // In journal order, and the texts exactly as typed (double quotes kept).
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("primeiro"), QStringLiteral("diz \"olá\""),
                                       QStringLiteral("O'Neil \\ barra")}));
    // Replayed rows are kept, marked.
    EXPECT_EQ(consulta(QStringLiteral("select count(*) from sincronia where escreveuservidor is not null")),
              QStringList{QStringLiteral("3")});
    // With nothing pending, a further cycle must not send the marked rows again.
    ciclo();
    EXPECT_EQ(nomesPar().size(), 3);
}

TEST_F(Replicacao, ExclusionListPasswordsAndScratchTablesStayOutOfTheJournal) {
    definePar();
    banco().executa(QStringLiteral("create table caixa (recno int not null auto_increment primary key, v int)"));
    banco().executa(QStringLiteral("create table caixahst (recno int not null auto_increment primary key, v int)"));
    banco().executa(QStringLiteral("create table contaweb (recno int not null auto_increment primary key, "
                                   "senha varchar(80))"));
    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into caixa (v) values (1)")));
    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into caixahst (v) values (1)")));
    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into contaweb (senha) values (password('segredo'))")));
    // caixa is the beginning of the excluded name caixahst, so this also checks that the list is
    // matched by whole names.
    EXPECT_EQ(consulta(QStringLiteral("select arquivo from sincronia order by recno")), QStringList{QStringLiteral("caixa")});
    EXPECT_TRUE(consulta(QStringLiteral("select recno from sincronia where conteudospesquisacomando like '%segredo%'"))
                    .isEmpty());
}

TEST_F(Replicacao, ARowThePeerRefusesStaysPendingAndIsLoggedAtEveryTick) {
    definePar();
    insere(QStringLiteral("antes"));
    // Written straight into the journal between two good rows; the misspelt keyword makes the peer
    // reject it. The doubled quotes become 'x' in the stored statement.
    banco().executa(QStringLiteral("insert into sincronia (funcao,arquivo,conteudospesquisacomando,microorigem,quandoorigem) "
                                   "values ('sql','cliente_teste','insert into cliente_teste (nome) valuez (''x'')','a0',now())"));
    insere(QStringLiteral("depois"));
    ReplicacaoAlcancavel.store('1');
    ciclo();
    ciclo();
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("antes"), QStringLiteral("depois")}));
    EXPECT_EQ(pendentes(), 1);
    // One line for each of the two cycles: the refused row is tried again, while its neighbours
    // are not. A refusal also leaves the peer marked as reachable, unlike a lost connection.
    EXPECT_EQ(detalhesLog(QStringLiteral("Erro de Syntax: ")).size(), 2);
    EXPECT_EQ(ReplicacaoAlcancavelTexto(), QStringLiteral("1"));
}

TEST_F(Replicacao, EachTickReplaysABoundedBatchAndRefusedRowsDoNotBlockTheRest) {
    definePar();
    // Five rows in batches of two: the refused pair, then n1 and n2, then n3 alone.
    LinhasPorCicloReplicacao = 2;
    for (int i = 0; i < 2; ++i)
        banco().executa(QStringLiteral("insert into sincronia (funcao,arquivo,conteudospesquisacomando,quandoorigem) "
                                       "values ('sql','cliente_teste','insert into nada_aqui values (1)',now())"));
    for (int i = 1; i <= 3; ++i) insere(QStringLiteral("n%1").arg(i));
    ReplicacaoAlcancavel.store('1');
    ciclo();
    EXPECT_TRUE(nomesPar().isEmpty());  // the first batch: the two refused rows
    ciclo();
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("n1"), QStringLiteral("n2")}));
    ciclo();
    EXPECT_EQ(nomesPar().size(), 3);
    EXPECT_EQ(pendentes(), 2);
    // Two lines after three cycles: each refused row was tried once, so the last batch did not
    // return to the start after n3.
    EXPECT_EQ(detalhesLog(QStringLiteral("Erro não catalogado: ")).size(), 2);
}

TEST_F(Replicacao, APeerKilledInTheMiddleOfAReplayGetsEveryRowExactlyOnce) {
    definePar();
    for (int i = 1; i <= 4; ++i) insere(QStringLiteral("k%1").arg(i));
    ReplicacaoAlcancavel.store('1');
    EtapaReplicacaoGancho = [](const QString& etapa, qint64 recno) {
        // Strikes after the second statement ran but before its row was marked, the moment when
        // the outcome on the peer is in doubt.
        if (etapa == QLatin1String("executado") && recno == 2) par_->mata();
    };
    ciclo();
    EtapaReplicacaoGancho = nullptr;
    EXPECT_EQ(ReplicacaoAlcancavelTexto(), QStringLiteral("0"));
    // Just k1 was marked; k2, k3 and k4 wait. The single log line below shows that the cycle stops
    // at the lost connection instead of trying the remaining rows.
    EXPECT_EQ(pendentes(), 3);
    EXPECT_EQ(detalhesLog(QStringLiteral("Erro de Conexão ao servidor Remoto: ")).size(), 1);

    ASSERT_TRUE(par_->inicia());
    EXPECT_TRUE(TestaIpReplicacao(QStringLiteral("127.0.0.1")));
    ciclo();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"),
                                       QStringLiteral("k4")}));
}

TEST_F(Replicacao, ARowThePeerTookWhoseLocalMarkFailedIsNotRunTwice) {
    definePar();
    insere(QStringLiteral("m1"));
    insere(QStringLiteral("m2"));
    ReplicacaoAlcancavel.store('1');
    const QString nomeBanco = banco().nome();
    EtapaReplicacaoGancho = [&](const QString& etapa, qint64 recno) {
        // The peer has confirmed m1 at this stage. Moving the journal away makes the local mark
        // fail, for m1 and then for m2, which is still replayed because the batch goes on.
        if (etapa == QLatin1String("confirmado") && recno == 1)
            ExecutaNoServidorTeste(QStringLiteral("rename table sincronia to sincronia_fora"), nomeBanco);
    };
    ciclo();
    EtapaReplicacaoGancho = nullptr;
    banco().executa(QStringLiteral("rename table sincronia_fora to sincronia"));
    EXPECT_EQ(pendentes(), 2);
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));

    // Both rows are pending though the peer has them. This cycle must mark them without running
    // them again, or the names would appear twice.
    ciclo();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nomesPar(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

TEST_F(Replicacao, PingThreadSetsTheSharedReachability) {
    auto sonda = [](unsigned porta) {
        auto* ping = new TPingador(QStringLiteral("127.0.0.1"), porta);
        ping->start(QThread::LowPriority);
        ping->wait(5000);
        // No event loop runs here, so a pending deleteLater takes effect only when these events
        // are sent by hand. The wait comes first so that the thread has ended.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ReplicacaoAlcancavelTexto();
    };
    EXPECT_EQ(sonda(par_->porta()), QStringLiteral("1"));
    EXPECT_EQ(sonda(PortaFechada()), QStringLiteral("0"));
    EXPECT_EQ(sonda(par_->porta()), QStringLiteral("1"));
}

TEST_F(Replicacao, TimerTickProbesThenReplaysWithThePreviousResult) {
    definePar();
    IniciaReplicacao(60);
    insere(QStringLiteral("t1"));
    // First tick: no earlier probe, nothing replayed; its probe answers.
    AvancaRelogioTemporizadores(60000);
    EXPECT_EQ(pendentes(), 1);
    // The clock of the timers is simulated but the probe runs in real time, so this waits up to
    // 100 x 20 ms = 2 s for its answer.
    for (int i = 0; i < 100 && ReplicacaoAlcancavelTexto().isEmpty(); ++i) QThread::msleep(20);
    QThread::msleep(100);
    EXPECT_EQ(ReplicacaoAlcancavelTexto(), QStringLiteral("1"));
    AvancaRelogioTemporizadores(60000);
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(nomesPar(), QStringList{QStringLiteral("t1")});
    EXPECT_TRUE(TemporizadoresProceda().TempoReplicacao.enabled());
    // The second tick started another probe; give it time to end before the deferred deletions are
    // delivered.
    QThread::msleep(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
