// A server that goes away and comes back: AbreSql keeps reconnecting until it
// answers, and only the user's "no" ends the program.

#include "support/SqlTeste.h"

#include "platform/db/Transacao.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A private MariaDB of this test on a temporary folder and free port.
class ServidorProprio {
public:
    ServidorProprio() {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta_ = livre.serverPort();
        livre.close();
    }
    ~ServidorProprio() { para(); }
    bool inicia() { return roda({QStringLiteral("start"), pasta_.path(), QString::number(porta_)}); }
    bool para() { return roda({QStringLiteral("stop"), pasta_.path()}); }
    unsigned porta() const { return porta_; }

private:
    static bool roda(const QStringList& argumentos) {
        QProcess p;
        p.start(QStringLiteral(ZELVAR_SOURCE_DIR "/scripts/mariadb-private"), argumentos);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir pasta_;
    unsigned porta_ = 0;
};

} // namespace

TEST_F(SqlTeste, AbreSql_ReconnectsToAServerThatStoppedAndCameBack) {
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        GTEST_SKIP() << "mariadbd is not installed";
    ServidorProprio servidor;
    ASSERT_TRUE(servidor.inicia());

    Conexao filial(QStringLiteral("ConexaoOndrel"));
    filial.setHost(QStringLiteral("127.0.0.1"));
    filial.setPorta(servidor.porta());
    filial.setUsuario(QStringLiteral("root"));
    filial.setTempoLimiteConexao(1);
    ASSERT_TRUE(filial.conecta()) << filial.erro().mensagem.toStdString();
    ASSERT_TRUE(filial.executa(QStringLiteral("create database filial")));
    ASSERT_TRUE(filial.executa(QStringLiteral("create table filial.venda (recno int primary key)")));
    ASSERT_TRUE(filial.executa(QStringLiteral("insert into filial.venda values (1),(2)")));

    // Pauses are short but real, so that the server has time to come back.
    EsperaGancho = [this](int ms) {
        esperas_.push_back(ms);
        QThread::msleep(20);
    };

    ASSERT_TRUE(servidor.para());
    std::atomic<bool> voltou{false};
    std::unique_ptr<QThread> religa(QThread::create([&] {
        QThread::msleep(1500);
        voltou = servidor.inicia();
    }));
    religa->start();

    QStringList enviados;
    filial.setObservador([&](const QString& s) { enviados << s; });
    Consulta q(&filial);
    const bool aberta = AbreSql(q, filial, QStringLiteral("select * from filial.venda"), true);
    religa->wait();
    filial.setObservador(nullptr);
    // Two links made: the reconnect that found the server back (no further
    // attempts after it), and the one before the next open.
    EXPECT_EQ(enviados.filter(QStringLiteral("SET NAMES")).size(), 2) << enviados.join(u'\n').toStdString();
    ASSERT_TRUE(voltou.load());
    EXPECT_TRUE(aberta);
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.totalRegistros(), 2);
    // every question came with its countdown and went on by itself
    for (const PedidoMensagem& p : apresentador_.pedidos()) {
        EXPECT_EQ(p.tipo, QStringLiteral("?"));
        EXPECT_EQ(p.tempoResposta, 5);
    }

    // Down again, and this time the user says no: the program ends.
    ASSERT_TRUE(servidor.para());
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("NAO"));
    try {
        AbreSql(q, filial, QStringLiteral("select * from filial.venda"), true);
        ADD_FAILURE() << "the process was not ended";
    } catch (const ProcessoEncerrado& fim) {
        EXPECT_EQ(fim.codigo, 0);
    }
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    EXPECT_EQ(apresentador_.pedidos().last().titulo, QStringLiteral("Reconecta importante !!!"))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.pedidos().last().texto.endsWith(QStringLiteral("Atenção !!! Devo continuar tentando ?")))
        << apresentador_.pedidos().last().texto.toStdString();
}

// After a successful reconnect no further attempts are made.
TEST_F(SqlTeste, ReconectaBanco_StopsAtTheFirstSuccess) {
    QStringList enviados;
    rede().setObservador([&](const QString& s) { enviados << s; });
    EXPECT_TRUE(ReconectaBanco(rede()));
    rede().setObservador(nullptr);
    EXPECT_EQ(enviados.filter(QStringLiteral("SET NAMES")).size(), 1) << enviados.join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

namespace {

bool TemMariadbd() {
    return !QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty();
}

void ApontaFilial(Conexao& c, unsigned porta) {
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPorta(porta);
    c.setUsuario(QStringLiteral("root"));
    c.setTempoLimiteConexao(1);
}

QStringList Linhas(Conexao& c, const QString& sql) {
    Consulta q(&c);
    q.setSql(sql);
    QStringList r;
    if (!q.abre()) return {QStringLiteral("erro: ") + q.erro().mensagem};
    for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(0).comoTexto();
    return r;
}

} // namespace

// A unit whose server restarts between two of its statements: the rest of the
// unit fails, nothing of it is committed, and no journal row is left for the
// peer, whichever way the unit ends and whichever routine meets the loss.
TEST_F(SqlTeste, Transacao_AcrossAServerRestartCommitsNothing) {
    if (!TemMariadbd()) GTEST_SKIP() << "mariadbd is not installed";
    ServidorProprio servidor;
    ASSERT_TRUE(servidor.inicia());
    criaSincronia();
    ReplicacaoAtiva = QStringLiteral("1");

    Conexao filial(QStringLiteral("ConexaoOndrel"));
    ApontaFilial(filial, servidor.porta());
    ASSERT_TRUE(filial.conecta()) << filial.erro().mensagem.toStdString();
    ASSERT_TRUE(filial.executa(QStringLiteral("create database filial")));
    ASSERT_TRUE(filial.executa(QStringLiteral("create table filial.venda (recno int primary key) engine=InnoDB")));

    struct Caso {
        const char* nome;
        bool abreSql;   // the statement after the restart is a read through AbreSql
        bool confirma;  // the unit ends with confirma(), else with desfaz()
    };
    const Caso casos[] = {{"ExecutaSql, confirma", false, true},
                          {"AbreSql, confirma", true, true},
                          {"ExecutaSql, desfaz", false, false}};
    int base = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        base += 10;
        QStringList enviados;
        {
            Transacao t(filial);
            ASSERT_TRUE(t.iniciada()) << filial.erro().mensagem.toStdString();
            ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into filial.venda values (%1)").arg(base), &filial, false));
            ASSERT_TRUE(servidor.para());
            ASSERT_TRUE(servidor.inicia());
            filial.setObservador([&](const QString& s) { enviados << s; });
            if (caso.abreSql) {
                Consulta q(&filial);
                EXPECT_FALSE(AbreSql(q, filial, QStringLiteral("select * from filial.venda"), true));
            } else {
                EXPECT_FALSE(ExecutaSql(QStringLiteral("insert into filial.venda values (%1)").arg(base + 1), &filial,
                                        false));
            }
            // and whatever comes after the loss
            EXPECT_FALSE(ExecutaSql(QStringLiteral("insert into filial.venda values (%1)").arg(base + 2), &filial, false));
            EXPECT_TRUE(ValorSql(QStringLiteral("select count(*) from filial.venda"), &filial).isEmpty());
            if (caso.confirma)
                EXPECT_FALSE(t.confirma());
            else
                t.desfaz();
        }
        filial.setObservador(nullptr);
        // no routine made a new link under the unit
        EXPECT_TRUE(enviados.filter(QStringLiteral("SET NAMES")).isEmpty()) << enviados.join(u'\n').toStdString();
        // the first statement after the unit links again by itself
        EXPECT_EQ(ValorSql(QStringLiteral("select count(*) from filial.venda"), &filial), QStringLiteral("0"));
        EXPECT_TRUE(banco().consulta(QStringLiteral("select conteudospesquisacomando from sincronia")).isEmpty());
        // the loss was logged, after the unit
        EXPECT_FALSE(operacoesLog().isEmpty());
        // nobody was asked to keep retrying under a unit
        EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    }
}

// A server restart between statements outside a unit: every executor finds
// the dropped link, links again and runs its statement exactly once.
TEST_F(SqlTeste, Executores_AfterAServerRestartLinkAgainAndRunTheStatementOnce) {
    if (!TemMariadbd()) GTEST_SKIP() << "mariadbd is not installed";
    ServidorProprio servidor;
    ASSERT_TRUE(servidor.inicia());
    Conexao a(QStringLiteral("FilialA")), b(QStringLiteral("FilialB")), c(QStringLiteral("FilialC"));
    for (Conexao* x : {&a, &b, &c}) {
        ApontaFilial(*x, servidor.porta());
        ASSERT_TRUE(x->conecta()) << x->erro().mensagem.toStdString();
    }
    ASSERT_TRUE(a.executa(QStringLiteral("create database filial")));
    ASSERT_TRUE(a.executa(QStringLiteral("create table filial.venda (recno int, origem varchar(10)) engine=InnoDB")));
    ASSERT_TRUE(a.executa(QStringLiteral("insert into filial.venda values (1,'antes')")));

    ASSERT_TRUE(servidor.para());
    ASSERT_TRUE(servidor.inicia());

    EXPECT_TRUE(ExecutaSql(QStringLiteral("insert into filial.venda values (2,'rede')"), &a, false));
    EXPECT_TRUE(ExecutaSqlSemReplicacao(QStringLiteral("insert into filial.venda values (3,'semrepl')"), &b, false));
    EXPECT_EQ(ValorSql(QStringLiteral("select count(*) from filial.venda"), &c), QStringLiteral("3"));
    EXPECT_EQ(Linhas(a, QStringLiteral("select concat(recno,origem) from filial.venda order by recno")),
              (QStringList{QStringLiteral("1antes"), QStringLiteral("2rede"), QStringLiteral("3semrepl")}));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

// Nothing answers: the loop pauses between attempts (through the hook), asks
// now and then, and gives up after its time with a message instead of asking
// for ever; the program stays up.
TEST_F(SqlTeste, ReconectaBanco_GivesUpAfterItsTimeLimit) {
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    const unsigned porta = livre.serverPort();
    livre.close();
    Conexao morta(QStringLiteral("ConexaoOndrel"));
    ApontaFilial(morta, porta);

    const int limiteAntes = LimiteReconexaoMs;
    LimiteReconexaoMs = 400;
    EsperaGancho = [this](int ms) {
        esperas_.push_back(ms);
        QThread::msleep(10);
    };
    QElapsedTimer relogio;
    relogio.start();
    const bool religou = ReconectaBanco(morta);
    Consulta q(&morta);
    const bool aberta = AbreSql(q, morta, QStringLiteral("select 1"), true);
    const qint64 gasto = relogio.elapsed();
    LimiteReconexaoMs = limiteAntes;

    EXPECT_FALSE(religou);
    EXPECT_FALSE(aberta);
    EXPECT_LT(gasto, 10000);
    ASSERT_FALSE(esperas_.empty());
    for (int ms : esperas_) EXPECT_TRUE(ms == PausaReconexaoMs || ms == 500) << ms;
    // a handful of questions, not thousands
    int perguntas = 0, desistencias = 0;
    for (const PedidoMensagem& p : apresentador_.pedidos()) {
        if (p.tipo == QStringLiteral("?")) ++perguntas;
        if (p.tipo == QStringLiteral("ERRO") && p.texto.contains(QLatin1String("Desisti de tentar"))) ++desistencias;
    }
    EXPECT_LT(perguntas, 20);
    EXPECT_EQ(desistencias, 1) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("reconecta desistiu")));
}
