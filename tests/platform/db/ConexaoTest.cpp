#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Roteiro.h"
#include "platform/db/Transacao.h"
#include "support/BancoTeste.h"
#include "support/BloqueioForcado.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QThread>
#include <memory>

namespace {

std::unique_ptr<Conexao> ConexaoTeste(const QString& banco, const QString& nome = QStringLiteral("ZelvarRede")) {
    const auto e = ServidorTeste();
    auto c = std::make_unique<Conexao>(nome);
    c->setHost(e.host);
    c->setPorta(e.port);
    c->setUsuario(e.usuario);
    c->setSenha(e.senha);
    c->setBanco(banco);
    c->setTempoLimiteConexao(5);
    return c;
}

// Ends the connection's session from the server side and waits (bounded) for
// the link to show it.
void Derruba(BancoTemporario& banco, Conexao& c, long long id) {
    banco.executa(QStringLiteral("kill connection ") + QString::number(id));
    for (int i = 0; i < 200 && c.linkVivo(); ++i) QThread::msleep(5);
}

// The server's id of the connection's session.
long long idDe(Conexao& c) {
    Consulta q(&c);
    q.setSql(QStringLiteral("select connection_id()"));
    return q.abre() ? q.campo(0).comoTexto().toLongLong() : -1;
}

} // namespace

TEST(Conexao, SessionIsUtf8mb4NonStrictWithoutAnsiQuotes) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    QStringList enviados;
    c->setObservador([&](const QString& sql) { enviados << sql; });
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    EXPECT_TRUE(c->conectado());
    EXPECT_EQ(c->lowerCaseTableNames() >= 0, true);
    ASSERT_TRUE(c->executa(QStringLiteral(
        "create table sessao as select @@sql_mode as modo, @@character_set_connection as cs,"
        " @@character_set_client as cli, @@character_set_results as res, @@innodb_strict_mode as estrito")));
    const QStringList linha = banco.consulta(QStringLiteral(
        "select concat_ws('|', modo, cs, cli, res, estrito) from sessao"));
    ASSERT_EQ(linha.size(), 1);
    const QStringList v = linha[0].split(QLatin1Char('|'));
    EXPECT_FALSE(v[0].contains(QLatin1String("STRICT"))) << v[0].toStdString();
    EXPECT_FALSE(v[0].contains(QLatin1String("ANSI_QUOTES"))) << v[0].toStdString();
    EXPECT_EQ(v[1], QStringLiteral("utf8mb4"));
    EXPECT_EQ(v[2], QStringLiteral("utf8mb4"));
    EXPECT_EQ(v[3], QStringLiteral("utf8mb4"));
    EXPECT_EQ(v[4], QStringLiteral("0"));
    // the observer saw the session set-up and the statement
    EXPECT_TRUE(enviados.filter(QStringLiteral("SET NAMES utf8mb4")).size() == 1);
    EXPECT_TRUE(enviados.last().startsWith(QLatin1String("create table sessao")));

    // the non-strict session takes a quoted empty text into numeric and date columns
    ASSERT_TRUE(c->executa(QStringLiteral("create table t (n int, d date, v double(16,4)) engine=InnoDB")));
    EXPECT_TRUE(c->executa(QStringLiteral("insert into t (n, d, v) values ('', '', '')")))
        << c->erro().mensagem.toStdString();
    EXPECT_EQ(c->linhasAfetadas(), 1u);
}

TEST(Conexao, CopiesSettingsAndReconnectsOnlyWhenConnected) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto rede = ConexaoTeste(banco.nome());
    Conexao copia(QStringLiteral("TmpRede"));
    copia.copiaParametrosDe(*rede);
    EXPECT_EQ(copia.nome(), QStringLiteral("TmpRede"));
    EXPECT_EQ(copia.banco(), banco.nome());
    EXPECT_EQ(copia.porta(), rede->porta());

    // not connected: reconnect does nothing
    EXPECT_TRUE(copia.reconecta());
    EXPECT_FALSE(copia.conectado());

    ASSERT_TRUE(copia.conecta());
    ASSERT_TRUE(copia.executa(QStringLiteral("create temporary table sessao_tmp (a int)")));
    ASSERT_TRUE(copia.reconecta());
    EXPECT_TRUE(copia.conectado());
    // a new session: the temporary table went with the old link
    EXPECT_FALSE(copia.executa(QStringLiteral("select * from sessao_tmp")));
    EXPECT_EQ(copia.erro().classe, ClasseErroBanco::TabelaAusente);
    copia.desconecta();
    EXPECT_FALSE(copia.conectado());
    EXPECT_FALSE(copia.executa(QStringLiteral("select 1")));
    EXPECT_TRUE(copia.erro().repetivel());
}

TEST(Conexao, InsertIdAndAffectedRows) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta());
    ASSERT_TRUE(c->executa(QStringLiteral("create table t (recno int auto_increment primary key, a int)")));
    ASSERT_TRUE(c->executa(QStringLiteral("insert into t (a) values (1),(2),(3)")));
    EXPECT_EQ(c->linhasAfetadas(), 3u);
    ASSERT_TRUE(c->executa(QStringLiteral("insert into t (a) values (4)")));
    EXPECT_EQ(c->ultimoIdInserido(), 4u);
    ASSERT_TRUE(c->executa(QStringLiteral("update t set a=a+1 where a>=3")));
    EXPECT_EQ(c->linhasAfetadas(), 2u);
}

// --- error classes ------------------------------------------------------------

struct CasoErro {
    const char* nome;
    const char* sql;
    ClasseErroBanco classe;
    const char* palavra;  // what the callers look for in the lower-cased text
};

TEST(ErroBanco, ServerErrorsAreClassifiedAndKeepTheirWords) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta());
    ASSERT_TRUE(c->executa(QStringLiteral("create table venda (recno int primary key, numero varchar(10))")));
    ASSERT_TRUE(c->executa(QStringLiteral("insert into venda values (1, 'A')")));
    const CasoErro casos[] = {
        {"missing table", "select * from naoexiste", ClasseErroBanco::TabelaAusente, "t exist"},
        {"unknown column", "select semcoluna from venda", ClasseErroBanco::ColunaDesconhecida, "unknown column"},
        {"duplicate key", "insert into venda values (1, 'B')", ClasseErroBanco::ChaveDuplicada, "duplicate"},
        {"syntax", "selec * form venda", ClasseErroBanco::Sintaxe, "sql syntax"},
        {"empty", "   ", ClasseErroBanco::ComandoVazio, "is empty"},
        {"other", "select * from venda where numero = (select 1 union select 2)", ClasseErroBanco::Outro, "subquery"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_FALSE(c->executa(QString::fromUtf8(caso.sql)));
        const ErroBanco& e = c->erro();
        EXPECT_EQ(e.classe, caso.classe) << NomeClasseErroBanco(e.classe) << ": " << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.toLower().contains(QLatin1String(caso.palavra))) << e.mensagem.toStdString();
        EXPECT_FALSE(e.repetivel());
        // the connection stays usable after a statement error
        EXPECT_TRUE(c->executa(QStringLiteral("select 1")));
    }
}

TEST(ErroBanco, CrashedTableNumbersAndTexts) {
    const struct { unsigned numero; const char* texto; } casos[] = {
        {145, "Table './zelvar/venda' is marked as crashed and should be repaired"},
        {1194, "Table 'venda' is marked as crashed and should be repaired"},
        {1195, "Table 'venda' is marked as crashed and last (automatic?) repair failed"},
        {126, "Index for table './zelvar/venda.MYI' is corrupt; try to repair it"},
        {1030, "Got error 127 \"Record file is crashed\" from storage engine MyISAM"},
    };
    for (const auto& c : casos) {
        const ErroBanco e = MontaErroBanco(c.numero, QString::fromUtf8(c.texto));
        EXPECT_EQ(e.classe, ClasseErroBanco::TabelaCorrompida) << c.numero;
        EXPECT_FALSE(e.repetivel());
    }
}

TEST(ErroBanco, UnreachableServerIsAConnectionErrorWithMySqlWords) {
    REQUER_SERVIDOR_TESTE();
    // a port nobody listens on: take a free one and let it go
    quint16 porta;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        porta = s.serverPort();
    }
    Conexao c(QStringLiteral("ZelvarRede"));
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPorta(porta);
    c.setTempoLimiteConexao(2);
    EXPECT_FALSE(c.conecta());
    EXPECT_FALSE(c.conectado());
    EXPECT_EQ(c.erro().classe, ClasseErroBanco::ConexaoPerdida) << c.erro().numero;
    EXPECT_TRUE(c.erro().repetivel());
    EXPECT_TRUE(c.erro().mensagem.toLower().contains(QLatin1String("can't connect to mysql")))
        << c.erro().mensagem.toStdString();
}

TEST(ErroBanco, KilledSessionIsAConnectionErrorAndReconnectRecovers) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta());
    ASSERT_TRUE(c->executa(QStringLiteral("create table quem (id bigint)")));
    ASSERT_TRUE(c->executa(QStringLiteral("insert into quem select connection_id()")));
    const QString id = banco.consulta(QStringLiteral("select id from quem")).value(0);
    ASSERT_FALSE(id.isEmpty());
    ExecutaNoServidorTeste(QStringLiteral("kill connection ") + id);

    EXPECT_FALSE(c->executa(QStringLiteral("select 1")));
    const ErroBanco e = c->erro();
    EXPECT_EQ(e.classe, ClasseErroBanco::ConexaoPerdida) << e.numero << " " << e.mensagem.toStdString();
    EXPECT_TRUE(e.repetivel());
    const QString baixo = e.mensagem.toLower();
    EXPECT_TRUE(baixo.contains(QLatin1String("server has gone away")) ||
                baixo.contains(QLatin1String("lost connection")) ||
                baixo.contains(QLatin1String("connection was killed")))
        << e.mensagem.toStdString();
    ASSERT_TRUE(c->reconecta()) << c->erro().mensagem.toStdString();
    EXPECT_TRUE(c->executa(QStringLiteral("select 1")));
}

// --- transactions ----------------------------------------------------------------

class TransacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        banco = std::make_unique<BancoTemporario>();
        c = ConexaoTeste(banco->nome());
        ASSERT_TRUE(c->conecta());
        ASSERT_TRUE(c->executa(QStringLiteral("create table mov (a int) engine=InnoDB")));
    }
    int linhas() { return banco->consulta(QStringLiteral("select count(*) from mov")).value(0).toInt(); }
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> c;
};

TEST_F(TransacaoTest, CommitKeepsAndScopeEndWithoutCommitRollsBack) {
    {
        Transacao t(*c);
        ASSERT_TRUE(t.iniciada());
        c->executa(QStringLiteral("insert into mov values (1)"));
        c->executa(QStringLiteral("insert into mov values (2)"));
        EXPECT_EQ(linhas(), 0);  // not visible to others before the commit
        EXPECT_TRUE(t.confirma());
    }
    EXPECT_EQ(linhas(), 2);
    {
        Transacao t(*c);
        c->executa(QStringLiteral("insert into mov values (3)"));
    }
    EXPECT_EQ(linhas(), 2);

    // an early return and an exception both undo
    auto gravaAteFalhar = [&]() -> bool {
        Transacao t(*c);
        if (!c->executa(QStringLiteral("insert into mov values (4)"))) return false;
        if (!c->executa(QStringLiteral("insert into naoexiste values (5)"))) return false;
        return t.confirma();
    };
    EXPECT_FALSE(gravaAteFalhar());
    EXPECT_EQ(linhas(), 2);
    // the error of the failing statement survives the rollback
    EXPECT_EQ(c->erro().classe, ClasseErroBanco::TabelaAusente);
    try {
        Transacao t(*c);
        c->executa(QStringLiteral("insert into mov values (6)"));
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(linhas(), 2);
}

TEST_F(TransacaoTest, InnerGuardJoinsTheOuterAndItsFailureUndoesAll) {
    {
        Transacao externa(*c);
        c->executa(QStringLiteral("insert into mov values (1)"));
        {
            Transacao interna(*c);
            EXPECT_FALSE(interna.externa());
            c->executa(QStringLiteral("insert into mov values (2)"));
            EXPECT_TRUE(interna.confirma());
        }
        EXPECT_EQ(linhas(), 0);  // the inner confirm did not commit
        EXPECT_TRUE(externa.confirma());
    }
    EXPECT_EQ(linhas(), 2);
    {
        Transacao externa(*c);
        c->executa(QStringLiteral("insert into mov values (3)"));
        { Transacao interna(*c); c->executa(QStringLiteral("insert into mov values (4)")); }
        EXPECT_FALSE(externa.confirma());
    }
    EXPECT_EQ(linhas(), 2);
    // and the connection is usable for a new transaction afterwards
    {
        Transacao t(*c);
        EXPECT_TRUE(t.externa());
        c->executa(QStringLiteral("insert into mov values (5)"));
        EXPECT_TRUE(t.confirma());
    }
    EXPECT_EQ(linhas(), 3);
}

// The server ends the link of a unit half-way (as a restart or a KILL does):
// whatever the unit does afterwards, nothing of it may be committed.
TEST_F(TransacaoTest, ALostLinkFailsTheWholeUnitAndTakesNoNewLinkUntilItEnds) {
    struct Caso {
        const char* nome;
        bool confirma;  // ends with confirma(), else with desfaz()
        bool interna;   // the loss happens under an inner guard
    };
    const Caso casos[] = {{"confirma", true, false}, {"desfaz", false, false}, {"guarda interna", true, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        c->executa(QStringLiteral("delete from mov"));
        QStringList enviados;
        c->setObservador([&](const QString& s) { enviados << s; });
        std::vector<bool> depois;
        {
            Transacao t(*c);
            ASSERT_TRUE(t.iniciada());
            c->depoisDaTransacao([&](bool confirmada) { depois.push_back(confirmada); });
            ASSERT_TRUE(c->executa(QStringLiteral("insert into mov values (1)")));
            Derruba(*banco, *c, idDe(*c));
            EXPECT_FALSE(c->linkVivo());
            std::unique_ptr<Transacao> interna;
            if (caso.interna) interna = std::make_unique<Transacao>(*c);
            EXPECT_FALSE(c->executa(QStringLiteral("insert into mov values (2)")));
            EXPECT_EQ(c->erro().classe, ClasseErroBanco::ConexaoPerdida);
            EXPECT_TRUE(c->transacaoPerdida());
            // nobody gets a fresh link (and autocommit) under the unit
            EXPECT_FALSE(c->conecta());
            EXPECT_FALSE(c->reconecta());
            EXPECT_FALSE(c->executa(QStringLiteral("insert into mov values (3)")));
            {
                Transacao outraInterna(*c);
                EXPECT_FALSE(outraInterna.iniciada());
            }
            if (interna) {
                EXPECT_FALSE(interna->confirma());
            }
            if (caso.confirma) {
                EXPECT_FALSE(t.confirma());
                EXPECT_EQ(c->erro().classe, ClasseErroBanco::ConexaoPerdida);
            } else {
                t.desfaz();
            }
        }
        c->setObservador(nullptr);
        EXPECT_TRUE(enviados.filter(QStringLiteral("SET NAMES")).isEmpty()) << enviados.join(u'\n').toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(depois, std::vector<bool>{false});
        // once the unit is over the connection may link again
        EXPECT_TRUE(c->conecta());
        EXPECT_TRUE(c->executa(QStringLiteral("select 1")));
        EXPECT_FALSE(c->transacaoPerdida());
    }
}

// A link the server dropped before a unit begins is replaced by the guard:
// nothing was open, nothing is lost.
TEST_F(TransacaoTest, ADeadLinkIsReplacedBeforeTheUnitBegins) {
    Derruba(*banco, *c, idDe(*c));
    EXPECT_TRUE(c->conectado());
    EXPECT_FALSE(c->linkVivo());
    {
        Transacao t(*c);
        ASSERT_TRUE(t.iniciada()) << c->erro().mensagem.toStdString();
        EXPECT_TRUE(c->executa(QStringLiteral("insert into mov values (1)")));
        EXPECT_TRUE(t.confirma());
    }
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(c->linkVivo());
}

// What waits for a unit runs once, when the outermost guard ends, with its
// outcome; outside a unit it runs at once.
TEST_F(TransacaoTest, WorkHeldForTheUnitFollowsTheOutermostOutcome) {
    std::vector<QString> feitos;
    auto registra = [&](const QString& nome) {
        c->depoisDaTransacao([&feitos, nome](bool ok) { feitos.push_back(nome + (ok ? u'+' : u'-')); });
    };
    registra(QStringLiteral("fora"));
    EXPECT_EQ(feitos, std::vector<QString>{QStringLiteral("fora+")});
    feitos.clear();
    {
        Transacao externa(*c);
        registra(QStringLiteral("a"));
        {
            Transacao interna(*c);
            registra(QStringLiteral("b"));
            EXPECT_TRUE(interna.confirma());
        }
        EXPECT_TRUE(feitos.empty());
        EXPECT_TRUE(externa.confirma());
    }
    EXPECT_EQ(feitos, (std::vector<QString>{QStringLiteral("a+"), QStringLiteral("b+")}));
    feitos.clear();
    {
        Transacao externa(*c);
        registra(QStringLiteral("c"));
        { Transacao interna(*c); }  // gives up: the whole unit goes
        EXPECT_FALSE(externa.confirma());
    }
    {
        Transacao t(*c);
        registra(QStringLiteral("d"));
    }
    EXPECT_EQ(feitos, (std::vector<QString>{QStringLiteral("c-"), QStringLiteral("d-")}));
}

// Two sessions that want each other's rows, for real: the unit under test
// either waits past its time on a row the other holds (1205), or is the
// deadlock's victim (1213: the other has written more, so the server gives
// up the lighter unit).  Either way nothing the unit sends afterwards may
// run: in a MyISAM table a statement that ran would stay, whatever the
// rollback.
TEST_F(TransacaoTest, ADeadlockOrALockWaitEndsTheUnitAndNothingAfterItRunsInIt) {
    struct Caso {
        const char* nome;
        unsigned numero;
    };
    const Caso casos[] = {{"espera vencida", 1205}, {"deadlock", 1213}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco->executa(QStringLiteral("drop table if exists linhas, fora, peso"));
        banco->executa(QStringLiteral("delete from mov"));
        banco->executa(QStringLiteral("create table linhas (id int primary key, v int) engine=InnoDB"));
        banco->executa(QStringLiteral("insert into linhas values (1,0),(2,0),(3,0)"));
        banco->executa(QStringLiteral("create table fora (a int) engine=MyISAM"));
        banco->executa(QStringLiteral("create table peso (a int) engine=InnoDB"));
        const auto fora = [&] { return banco->consulta(QStringLiteral("select count(*) from fora")).value(0).toInt(); };
        auto outra = ConexaoTeste(banco->nome(), QStringLiteral("Outra"));
        auto terceira = ConexaoTeste(banco->nome(), QStringLiteral("Terceira"));
        // The unit under test gives up after a second; the other session
        // waits long enough to be seen waiting on a busy machine.
        for (Conexao* x : {c.get(), outra.get(), terceira.get()}) {
            ASSERT_TRUE(x->conecta());
            ASSERT_TRUE(x->executa(QStringLiteral("set session innodb_lock_wait_timeout=") +
                                   (x == outra.get() ? QStringLiteral("30") : QStringLiteral("1"))));
        }
        ASSERT_TRUE(outra->executa(QStringLiteral("start transaction")));
        if (caso.numero == 1213)
            ASSERT_TRUE(outra->executa(QStringLiteral("insert into peso select seq from seq_1_to_50")));
        ASSERT_TRUE(outra->executa(QStringLiteral("update linhas set v=v+1 where id=2")));
        QThread* espera = nullptr;
        bool outraGravou = false;
        std::vector<bool> depois;
        {
            Transacao t(*c);
            ASSERT_TRUE(t.iniciada());
            c->depoisDaTransacao([&](bool confirmada) { depois.push_back(confirmada); });
            ASSERT_TRUE(c->executa(QStringLiteral("insert into mov values (1)")));
            ASSERT_TRUE(c->executa(QStringLiteral("update linhas set v=10 where id=3")));
            if (caso.numero == 1213) {
                ASSERT_TRUE(c->executa(QStringLiteral("update linhas set v=10 where id=1")));
                // The other session now waits for row 1, which this unit holds.
                espera = QThread::create([&] { outraGravou = outra->executa(QStringLiteral("update linhas set v=v+1 where id=1")); });
                espera->start();
                int esperando = 0;
                for (int i = 0; i < 500 && esperando == 0; ++i) {
                    QThread::msleep(10);
                    esperando = banco->consulta(QStringLiteral("select count(*) from information_schema.innodb_trx "
                                                               "where trx_state='LOCK WAIT'")).value(0).toInt();
                }
                ASSERT_EQ(esperando, 1);
            }
            EXPECT_FALSE(c->executa(QStringLiteral("update linhas set v=10 where id=2")));
            EXPECT_EQ(c->erro().numero, caso.numero) << c->erro().mensagem.toStdString();
            EXPECT_TRUE(c->unidadeCedeuBloqueio());
            // The unit let go of its rows at once: nobody waits on it while
            // its owner finds out.
            EXPECT_TRUE(terceira->executa(QStringLiteral("update linhas set v=20 where id=3")))
                << terceira->erro().mensagem.toStdString();
            // Whatever comes next is refused with the error that ended the unit.
            EXPECT_FALSE(c->executa(QStringLiteral("insert into fora values (1)")));
            EXPECT_EQ(c->erro().numero, caso.numero);
            EXPECT_FALSE(c->executa(ComandoSql{QStringLiteral("insert into fora values (?)"), {ParametroSql::numero(QStringLiteral("2"))}}));
            Consulta q(c.get());
            q.setSql(QStringLiteral("select count(*) from mov"));
            EXPECT_FALSE(q.abre());
            EXPECT_EQ(q.erro().numero, caso.numero);
            {
                Transacao interna(*c);
                EXPECT_FALSE(interna.iniciada());
            }
            EXPECT_FALSE(t.confirma());
            EXPECT_EQ(c->erro().numero, caso.numero);
        }
        if (espera) {
            espera->wait();
            delete espera;
            EXPECT_TRUE(outraGravou);
        }
        ASSERT_TRUE(outra->executa(QStringLiteral("rollback")));
        EXPECT_EQ(fora(), 0);
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(banco->consulta(QStringLiteral("select v from linhas where id=3")).value(0), QStringLiteral("20"));
        EXPECT_EQ(depois, std::vector<bool>{false});
        EXPECT_TRUE(c->ultimaUnidadeCedeuBloqueio());
        EXPECT_FALSE(c->unidadeCedeuBloqueio());
        // The connection goes on; a unit that stands clears the mark.
        {
            Transacao t(*c);
            EXPECT_TRUE(c->executa(QStringLiteral("insert into mov values (2)")));
            EXPECT_TRUE(t.confirma());
        }
        EXPECT_EQ(linhas(), 1);
        EXPECT_FALSE(c->ultimaUnidadeCedeuBloqueio());
    }
}

// The owner of a unit that a deadlock ended runs it whole once more; a
// second deadlock, any other failure, or a unit joined from inside another
// ends with the first answer.
TEST_F(TransacaoTest, AUnitThatADeadlockEndedIsRunOnceMore) {
    struct Caso {
        const char* nome;
        int deadlocks;     // inserts into mov the server refuses as deadlocks
        bool duplicada;    // the unit fails on a duplicate key instead
        bool dentro;       // called inside an open unit
        int execucoes;     // times the unit ran
        bool gravou;
    };
    const Caso casos[] = {
        {"sem bloqueio", 0, false, false, 1, true},
        {"um deadlock", 1, false, false, 2, true},
        {"dois deadlocks", 2, false, false, 2, false},
        {"outra falha", 0, true, false, 1, false},
        {"dentro de outra unidade", 1, false, true, 1, false},
    };
    ASSERT_TRUE(c->executa(QStringLiteral("create table chave (a int primary key) engine=InnoDB")));
    ASSERT_TRUE(c->executa(QStringLiteral("insert into chave values (1)")));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(c->executa(QStringLiteral("delete from mov")));
        BloqueioForcado bloqueio(banco->nome(), QStringLiteral("mov"), QStringLiteral("insert"), caso.deadlocks);
        int execucoes = 0;
        const auto unidade = [&] {
            ++execucoes;
            Transacao t(*c);
            if (!c->executa(QStringLiteral("insert into mov values (1)"))) return false;
            if (caso.duplicada && !c->executa(QStringLiteral("insert into chave values (1)"))) return false;
            return t.confirma();
        };
        bool ok = false;
        if (caso.dentro) {
            Transacao externa(*c);
            ok = RepeteSeCedeuBloqueio(*c, unidade);
            EXPECT_FALSE(externa.confirma());
        } else {
            ok = RepeteSeCedeuBloqueio(*c, unidade);
        }
        EXPECT_EQ(ok, caso.gravou);
        EXPECT_EQ(execucoes, caso.execucoes);
        EXPECT_EQ(linhas(), caso.gravou ? 1 : 0);
        if (caso.deadlocks >= caso.execucoes && caso.deadlocks > 0) {
            EXPECT_EQ(c->erro().numero, 1213u);
            EXPECT_TRUE(c->ultimaUnidadeCedeuBloqueio());
        }
    }
}

// --- scripts -----------------------------------------------------------------------

TEST(Roteiro, SplitsOnSemicolonsOutsideQuotesAndComments) {
    const struct { const char* texto; QStringList esperado; } casos[] = {
        {"select 1; select 2;", {"select 1", "select 2"}},
        {"insert into t values ('a;b'); select \"x;y\"", {"insert into t values ('a;b')", "select \"x;y\""}},
        {"insert into t values ('it\\'s; ok');select 2", {"insert into t values ('it\\'s; ok')", "select 2"}},
        {"insert into t values ('O''Brien; x')", {"insert into t values ('O''Brien; x')"}},
        {"select `a;b` from t", {"select `a;b` from t"}},
        {"-- a; comment\nselect 1; # other; one\nselect 2", {"select 1", "select 2"}},
        {"select /* a; b */ 1;;  ;", {"select   1"}},
        {"select 5--1; select 2", {"select 5--1", "select 2"}},
    };
    for (const auto& c : casos) {
        const QStringList obtido = DivideComandosSql(QString::fromUtf8(c.texto));
        EXPECT_EQ(obtido, c.esperado) << c.texto << " -> " << obtido.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST(Roteiro, StopsAtTheFirstFailureOrGoesOnAsAsked) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta());
    const QString roteiro = QStringLiteral(
        "create table r (a varchar(20));\n"
        "insert into r values ('x;1');\n"
        "insert into naoexiste values (1);\n"
        "insert into r values ('y');\n");
    ResultadoRoteiro r = ExecutaRoteiro(*c, roteiro);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.executados, 2);
    EXPECT_EQ(r.primeiraFalha, 2);
    EXPECT_EQ(r.erro.classe, ClasseErroBanco::TabelaAusente);
    EXPECT_EQ(banco.consulta(QStringLiteral("select a from r")), QStringList{QStringLiteral("x;1")});

    r = ExecutaRoteiro(*c, QStringLiteral("insert into naoexiste values (1); insert into r values ('z')"),
                       ModoRoteiro::ContinuaAposErro);
    EXPECT_EQ(r.falhas, 1);
    EXPECT_EQ(r.executados, 1);
    EXPECT_EQ(r.comandoFalho, QStringLiteral("insert into naoexiste values (1)"));
    EXPECT_EQ(banco.consulta(QStringLiteral("select count(*) from r")).value(0), QStringLiteral("2"));
}

// The named lock serialises two workstations: while one guard holds the name
// the other's wait runs out; once the holder's guard ends, the other gets it.
TEST(BloqueioNomeado, SecondSessionWaitsUntilTheHolderReleases) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto a = ConexaoTeste(banco.nome(), QStringLiteral("A"));
    auto b = ConexaoTeste(banco.nome(), QStringLiteral("B"));
    ASSERT_TRUE(a->conecta());
    ASSERT_TRUE(b->conecta());
    const QString nome = QStringLiteral("zelvar.teste.") + banco.nome();
    {
        BloqueioNomeado primeiro(*a, nome, 1);
        ASSERT_TRUE(primeiro.obtido());
        BloqueioNomeado segundo(*b, nome, 0);
        EXPECT_FALSE(segundo.obtido());
    }
    BloqueioNomeado depois(*b, nome, 1);
    EXPECT_TRUE(depois.obtido());
    // A name longer than the server's 64 characters still locks.
    BloqueioNomeado longo(*a, QString(100, QLatin1Char('x')), 1);
    EXPECT_TRUE(longo.obtido());
}

// Typed filter texts are matched literally by the server: their "%", "_",
// quote and backslash are data, and only the form's own wildcard widens.
// A routine that has read rows of a table asks whether anything the link
// sent since may have written them: any statement but a plain read that
// names the table as a whole word counts, whatever else it names.
TEST(Conexao, TheWritesNamingATableAreCountedFromTheWatchsStart) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    banco.executa(QStringLiteral(
        "create table linhas (recno int auto_increment primary key, id_linhas int, total double);"
        "create table linhas2 (recno int auto_increment primary key, id_linhas int);"
        "create table cab (recno int auto_increment primary key, total double)"));
    ASSERT_TRUE(c->executa(QStringLiteral("insert into linhas (total) values (1)")));
    Conexao::EscritasNaTabela vigia(*c, QStringLiteral("Linhas"));
    const struct {
        const char* sql;
        bool conta;
    } casos[] = {
        {"select * from linhas", false},
        {"  (select recno from linhas for update)", false},
        {"update linhas set total=2", true},
        {"UPDATE `LINHAS` SET total=3", true},
        {"insert into cab (total) select sum(total) from linhas", true},
        {"update cab set total=(select sum(total) from linhas)", true},
        {"/* lines */ delete from linhas where recno=0", true},
        {"update linhas2 set id_linhas=1", false},
        {"update cab set total=4", false},
    };
    unsigned long long esperadas = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sql);
        ASSERT_TRUE(c->executa(QString::fromLatin1(k.sql))) << c->erro().mensagem.toStdString();
        esperadas += k.conta;
        EXPECT_EQ(vigia.quantas(), esperadas);
    }
    // A failed statement may have written part of what it meant to.
    EXPECT_FALSE(c->executa(QStringLiteral("update linhas set naoha=1")));
    EXPECT_EQ(vigia.quantas(), esperadas + 1);
    vigia.recomeca();
    EXPECT_EQ(vigia.quantas(), 0u);
    {
        Conexao::EscritasNaTabela outra(*c, QStringLiteral("cab"));
        ASSERT_TRUE(c->executa(QStringLiteral("update cab set total=5")));
        EXPECT_EQ(outra.quantas(), 1u);
    }
    ASSERT_TRUE(c->executa(QStringLiteral("update cab set total=6")));  // the ended watch is gone from the link
    EXPECT_EQ(vigia.quantas(), 0u);
}

// The other workstations learn that customers (here) changed through a
// count every unit that wrote them raises once, just before its COMMIT; a
// statement outside a unit raises it right after itself.  What names the
// table only as a column or a source raises nothing, nor a write that
// changed no row.
TEST(Conexao, AWriteOfACountedTableRaisesTheCountOnceForItsUnit) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    banco.executa(QStringLiteral(
        "create table cliente (recno int auto_increment primary key, fantasia varchar(20), preco varchar(1)) engine=InnoDB;"
        "create table venda (recno int auto_increment primary key, cliente varchar(20)) engine=InnoDB;"
        "create table clientes2 (recno int auto_increment primary key) engine=InnoDB;"
        "create table mudancacadastro (recno int primary key, contador bigint) engine=InnoDB;"
        "insert into mudancacadastro values (1,0)"));
    c->defineContagemDeMudancas({QStringLiteral("Cliente"), QStringLiteral("estado")},
                                QStringLiteral("insert into mudancacadastro (recno,contador) values (1,1) "
                                               "on duplicate key update contador=contador+1"));
    const auto contagem = [&] { return banco.consulta(QStringLiteral("select contador from mudancacadastro")).value(0).toInt(); };
    const struct {
        const char* sql;
        int conta;
    } casos[] = {
        {"insert into cliente (fantasia) values ('A')", 1},
        {"INSERT IGNORE INTO `Cliente`(fantasia) values ('B')", 1},
        {"update cliente set preco='3' where fantasia='A'", 1},
        {"/* lido */ replace into cliente (recno,fantasia) values (9,'C')", 1},
        {"delete from cliente where fantasia='C'", 1},
        {"update cliente set preco='3' where fantasia='A'", 0},
        {"delete from cliente where fantasia='ninguem'", 0},
        {"update venda v join cliente c on c.fantasia='A' set c.preco='4'", 0},
        {"insert into venda (cliente) values ('A')", 0},
        {"update venda v join cliente c on c.fantasia=v.cliente set c.preco='4'", 1},
        {"select * from cliente", 0},
        {"insert into venda (cliente) select fantasia from cliente", 0},
        {"update venda set cliente='B' where cliente in (select fantasia from cliente)", 0},
        {"delete from venda where cliente='B'", 0},
        {"insert into clientes2 () values ()", 0},
    };
    int esperada = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sql);
        ASSERT_TRUE(c->executa(QString::fromLatin1(k.sql))) << c->erro().mensagem.toStdString();
        esperada += k.conta;
        EXPECT_EQ(contagem(), esperada);
    }
    // The caller still reads its own statement's outcome.
    ASSERT_TRUE(c->executa(QStringLiteral("insert into cliente (fantasia) values ('D')")));
    ++esperada;
    EXPECT_EQ(c->linhasAfetadas(), 1u);
    EXPECT_EQ(c->ultimoIdInserido(), banco.consulta(QStringLiteral("select recno from cliente where fantasia='D'")).value(0).toULongLong());

    // A unit raises it once, seen by others with the unit's rows and not before.
    QStringList enviados;
    c->setObservador([&](const QString& sql) { enviados << sql; });
    {
        Transacao t(*c);
        ASSERT_TRUE(c->executa(QStringLiteral("update cliente set preco='1'")));
        ASSERT_TRUE(c->executa(QStringLiteral("insert into cliente (fantasia) values ('E')")));
        ASSERT_TRUE(c->executa(QStringLiteral("insert into venda (cliente) values ('E')")));
        EXPECT_EQ(contagem(), esperada);
        ASSERT_TRUE(t.confirma());
    }
    c->setObservador(nullptr);
    EXPECT_EQ(contagem(), ++esperada);
    ASSERT_EQ(enviados.size(), 6) << enviados.join(u'\n').toStdString();
    EXPECT_TRUE(enviados[4].startsWith(QLatin1String("insert into mudancacadastro")));
    EXPECT_EQ(enviados[5], QStringLiteral("COMMIT"));
    // A unit undone raises nothing.
    {
        Transacao t(*c);
        ASSERT_TRUE(c->executa(QStringLiteral("delete from cliente")));
    }
    EXPECT_EQ(contagem(), esperada);
    EXPECT_EQ(banco.consulta(QStringLiteral("select count(*) from cliente")).value(0), QStringLiteral("4"));

    // A database without the count's table (not yet upgraded) keeps working.
    banco.executa(QStringLiteral("drop table mudancacadastro"));
    {
        Transacao t(*c);
        ASSERT_TRUE(c->executa(QStringLiteral("insert into cliente (fantasia) values ('F')")));
        EXPECT_TRUE(t.confirma()) << c->erro().mensagem.toStdString();
    }
    EXPECT_TRUE(c->executa(QStringLiteral("update cliente set preco='2'")));
    EXPECT_FALSE(c->erro().houve());
    EXPECT_EQ(banco.consulta(QStringLiteral("select count(*) from cliente where preco='2'")).value(0), QStringLiteral("5"));
}

TEST(Conexao, LikePatternsMatchTypedTextLiterally) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(c->executa(QStringLiteral("create table nomes (n varchar(40))")));
    const QStringList linhas{QStringLiteral("50%_x"), QStringLiteral("50ab x"), QStringLiteral("A 50%_x"),
                             QStringLiteral("D'Ávila \\ x"), QStringLiteral("D'Ávila x"), QStringLiteral("xD'Ávila \\")};
    for (const QString& n : linhas)
        ASSERT_TRUE(c->executa(QStringLiteral("insert into nomes values (") + CitaTextoSql(n) + QLatin1Char(')')));
    struct Caso {
        QString (*forma)(const QString&);
        QString texto;
        QStringList esperados;
    };
    const Caso casos[] = {
        {LikePrefixo, QStringLiteral("50%_"), {QStringLiteral("50%_x")}},
        {LikeContem, QStringLiteral("50%_"), {QStringLiteral("50%_x"), QStringLiteral("A 50%_x")}},
        {LikeSufixo, QStringLiteral("%_x"), {QStringLiteral("50%_x"), QStringLiteral("A 50%_x")}},
        {LikePrefixo, QStringLiteral("D'Ávila \\"), {QStringLiteral("D'Ávila \\ x")}},
        {LikeContem, QStringLiteral("D'Ávila \\"), {QStringLiteral("D'Ávila \\ x"), QStringLiteral("xD'Ávila \\")}},
        {LikeSufixo, QStringLiteral("\\"), {QStringLiteral("xD'Ávila \\")}},
    };
    for (const Caso& caso : casos) {
        Consulta q(c.get());
        q.setSql(QStringLiteral("select n from nomes where n like ") + caso.forma(caso.texto) + QStringLiteral(" order by n"));
        ASSERT_TRUE(q.abre()) << q.sql().toStdString();
        QStringList achados;
        for (q.primeiro(); !q.eof(); q.proximo()) achados << q.campo(0).comoTexto();
        QStringList esperados = caso.esperados;
        esperados.sort();
        achados.sort();
        EXPECT_EQ(achados, esperados) << caso.texto.toStdString();
    }
}

// --- statements sent prepared ------------------------------------------------------

namespace {

// A counter of the connection's own session ("Com_stmt_prepare" ...).
long long ContadorSessao(Conexao& c, const char* nome) {
    Consulta q(&c);
    q.setSql(QStringLiteral("show session status like '%1'").arg(QLatin1String(nome)));
    return q.abre() && !q.vazio() ? q.campo(1).comoTexto().toLongLong() : -1;
}

} // namespace

TEST(Conexao, APreparedStatementIsParsedOncePerLinkAndSeenAsItsText) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(c->executa(QStringLiteral("create table t (recno int auto_increment primary key, nome varchar(20), "
                                          "qtde decimal(12,3), nota varchar(20))")));
    QStringList enviados;
    c->setObservador([&](const QString& sql) { enviados << sql; });
    Conexao::EscritasNaTabela vigia(*c, QStringLiteral("t"));
    const unsigned long long escritas = c->escritas();
    const long long preparos = ContadorSessao(*c, "Com_stmt_prepare"), execucoes = ContadorSessao(*c, "Com_stmt_execute"),
                    insercoes = ContadorSessao(*c, "Com_insert");
    // A "?" inside quotes or a comment is text, not a mark.
    const QString modelo = QStringLiteral("insert into t (nome, qtde, nota) values (?, ?, concat('?', ?)) /* ? */");
    for (const char* nome : {"Feijão", "it's"}) {
        ASSERT_TRUE(c->executa(ComandoSql{modelo, {ParametroSql::texto(QString::fromUtf8(nome)), ParametroSql::numero(QStringLiteral("2.5")),
                                                   ParametroSql::nulo()}}))
            << c->erro().mensagem.toStdString();
        EXPECT_EQ(c->linhasAfetadas(), 1u);
    }
    EXPECT_EQ(c->ultimoIdInserido(), 2u);
    EXPECT_EQ(c->idGeradoPeloUltimo(), 2u);
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_prepare") - preparos, 1);
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_execute") - execucoes, 2);
    EXPECT_EQ(ContadorSessao(*c, "Com_insert") - insercoes, 2);  // the server counts an execution as its kind
    EXPECT_EQ(banco.consulta(QStringLiteral("select concat_ws('|', recno, nome, qtde, ifnull(nota, 'N')) from t order by recno")),
              (QStringList{QStringLiteral("1|Feijão|2.500|N"), QStringLiteral("2|it's|2.500|N")}));
    // Each run is seen by the observer, the write counters and the watch, as
    // the text the plain path would have sent.
    EXPECT_EQ(enviados.filter(QStringLiteral("insert into")),
              (QStringList{QStringLiteral("insert into t (nome, qtde, nota) values ('Feijão', 2.5, concat('?', NULL)) /* ? */"),
                           QStringLiteral("insert into t (nome, qtde, nota) values ('it\\'s', 2.5, concat('?', NULL)) /* ? */")}));
    EXPECT_EQ(c->escritas() - escritas, 2u);
    EXPECT_EQ(vigia.quantas(), 2u);

    // Decimal arithmetic as with the unquoted literal.
    ASSERT_TRUE(c->executa(ComandoSql{QStringLiteral("update t set qtde=qtde-? where recno=?"),
                                      {ParametroSql::numero(QStringLiteral("0.1")), ParametroSql::texto(QStringLiteral("1"))}}));
    EXPECT_EQ(c->linhasAfetadas(), 1u);
    EXPECT_EQ(banco.consulta(QStringLiteral("select qtde from t where recno=1")), QStringList{QStringLiteral("2.400")});

    // A value missing for a mark is refused before anything runs.
    EXPECT_FALSE(c->executa(ComandoSql{modelo, {ParametroSql::nulo()}}));
    EXPECT_EQ(banco.consulta(QStringLiteral("select count(*) from t")), QStringList{QStringLiteral("2")});
}

// The kept handles end with the link and with a structure statement sent
// through any connection of the process; the statement goes on running
// right on the new link and on the changed table.
TEST(Conexao, KeptPreparedStatementsEndWithTheLinkAndWithAStructureChange) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    auto outra = ConexaoTeste(banco.nome(), QStringLiteral("Tmp"));
    ASSERT_TRUE(c->conecta() && outra->conecta()) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(c->executa(QStringLiteral("create table t (recno int primary key, v varchar(10))")));
    int recno = 0;
    const auto insere = [&](Conexao& k) {
        ++recno;
        return k.executa(ComandoSql{QStringLiteral("insert into t values (?, ?)"),
                                    {ParametroSql::numero(QString::number(recno)), ParametroSql::texto(QStringLiteral("1.25"))}});
    };
    ASSERT_TRUE(insere(*c)) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(insere(*c));
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_prepare"), 1);

    // A new link prepares again (the old handle is unknown to its session).
    ASSERT_TRUE(c->reconecta());
    ASSERT_TRUE(insere(*c)) << c->erro().mensagem.toStdString();
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_prepare"), 1);
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_execute"), 1);

    // The column becomes a number with two places through the other link: the
    // same text is prepared again and its value goes in as the new column
    // takes it.
    ASSERT_TRUE(outra->executa(QStringLiteral("alter table t modify v decimal(10,1)")));
    ASSERT_TRUE(insere(*c)) << c->erro().mensagem.toStdString();
    EXPECT_EQ(ContadorSessao(*c, "Com_stmt_prepare"), 2);
    EXPECT_EQ(banco.consulta(QStringLiteral("select v from t where recno=4")), QStringList{QStringLiteral("1.3")});

    // A session killed from outside: the connection class, as on the text
    // path, and a reconnect runs the statement again.
    const long long id = idDe(*c);
    Derruba(banco, *c, id);
    EXPECT_FALSE(insere(*c));
    EXPECT_EQ(c->erro().classe, ClasseErroBanco::ConexaoPerdida) << c->erro().numero << " " << c->erro().mensagem.toStdString();
    EXPECT_TRUE(c->erro().repetivel());
    EXPECT_FALSE(c->linkVivo());
    ASSERT_TRUE(c->reconecta()) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(insere(*c)) << c->erro().mensagem.toStdString();
    EXPECT_EQ(banco.consulta(QStringLiteral("select count(*) from t")), QStringList{QStringLiteral("5")});
}

// What the server makes of a value must not depend on the path: each value
// written into each kind of column by the quoted literal and by the prepared
// statement gives the same row and the same error.
TEST(Conexao, APreparedValueIsStoredAsItsQuotedLiteral) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    auto c = ConexaoTeste(banco.nome());
    ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
    ASSERT_TRUE(c->executa(QStringLiteral(
        "create table k (caminho char(1), caso int, i int, n decimal(12,2), d double, dt date, dh datetime, "
        "tx varchar(20), b blob, primary key (caminho, caso))")));
    const ParametroSql valores[] = {
        ParametroSql::texto(QString()),
        ParametroSql::texto(QStringLiteral("1.50")),
        ParametroSql::texto(QStringLiteral("1.555")),
        ParametroSql::texto(QStringLiteral("-3")),
        ParametroSql::texto(QStringLiteral("2026-12-15")),
        ParametroSql::texto(QStringLiteral("2026-12-15 10:20:30")),
        ParametroSql::texto(QStringLiteral("abc")),
        ParametroSql::texto(QStringLiteral("ção\\'\"")),
        ParametroSql::numero(QStringLiteral("12.345")),
        ParametroSql::nulo(),
    };
    // Raw bytes go only into a blob, as a dataset sends them.
    const ParametroSql bytes = ParametroSql::binario(QByteArray("\0\x01\xff'", 4));
    for (int caso = 1; caso <= int(std::size(valores)) + 1; ++caso) {
        const bool blob = caso > int(std::size(valores));
        const ParametroSql& v = blob ? ParametroSql::nulo() : valores[caso - 1];
        SCOPED_TRACE((blob ? bytes : v).literal().toStdString());
        const ComandoSql comando{QStringLiteral("insert into k values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {ParametroSql::texto(QStringLiteral("P")), ParametroSql::numero(QString::number(caso)), v, v, v, v,
                                  v, v, blob ? bytes : v}};
        ComandoSql texto = comando;
        texto.valores[0] = ParametroSql::texto(QStringLiteral("T"));
        const bool viaTexto = c->executa(texto.texto());
        const ErroBanco erroTexto = c->erro();
        const bool preparado = c->executa(comando);
        EXPECT_EQ(preparado, viaTexto) << c->erro().mensagem.toStdString() << " / " << erroTexto.mensagem.toStdString();
        EXPECT_EQ(c->erro().classe, erroTexto.classe);
    }
    // A key repeated: the same class on both paths.
    const ComandoSql repetido{QStringLiteral("insert into k (caminho, caso) values ('P', ?)"),
                              {ParametroSql::numero(QStringLiteral("1"))}};
    EXPECT_FALSE(c->executa(repetido.texto()));
    EXPECT_EQ(c->erro().classe, ClasseErroBanco::ChaveDuplicada);
    EXPECT_FALSE(c->executa(repetido));
    EXPECT_EQ(c->erro().classe, ClasseErroBanco::ChaveDuplicada) << c->erro().mensagem.toStdString();
    EXPECT_TRUE(c->executa(QStringLiteral("select 1")));

    const QString colunas = QStringLiteral(
        "concat_ws('|', caso, ifnull(i,'N'), ifnull(n,'N'), ifnull(d,'N'), ifnull(dt,'N'), ifnull(dh,'N'), ifnull(tx,'N'), "
        "ifnull(hex(b),'N'))");
    const QStringList viaTexto = banco.consulta(QStringLiteral("select %1 from k where caminho='T' order by caso").arg(colunas));
    EXPECT_EQ(viaTexto.size(), int(std::size(valores)) + 1);
    EXPECT_EQ(banco.consulta(QStringLiteral("select %1 from k where caminho='P' order by caso").arg(colunas)), viaTexto);
}
