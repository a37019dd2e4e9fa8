// Executing statements: failures logged by connection, the replication
// journal, and the drop-table guard.

#include "support/SqlTeste.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "platform/db/Transacao.h"

#include <functional>

#include <gtest/gtest-spi.h>

namespace {

// A message shown while the shared connection is inside a unit (the unit
// is undone).
void MostraMensagemNaUnidade() {
    // Opens the unit through the global form, since a free function has no fixture to ask for the
    // connection. The message has to come between this line and desfaz() to count as shown inside
    // a unit.
    Transacao t(FormProceda->ZelvarRede);
    Mensagem(QStringLiteral("dentro"), QStringLiteral("Atenção"));
    t.desfaz();
}

}  // namespace

// Gives the statements tables that differ in how the journal treats them: venda and caixa are
// replicated, caixahst is on the exclusion list and tmp12g0000001 is scratch by its name.
// Replication is switched on for each test, and diario() reads back what was journalled.
class ExecutaSqlTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base SetUp may have skipped or failed, and that does not leave this function by
        // itself; the tables are created only after it went through.
        if (IsSkipped() || HasFatalFailure()) return;
        criaSincronia();
        banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, cliente varchar(60))"));
        banco().executa(QStringLiteral("create table caixa (recno int auto_increment primary key, historico varchar(60))"));
        banco().executa(QStringLiteral("create table caixahst (recno int auto_increment primary key, historico varchar(60))"));
        banco().executa(QStringLiteral("create table tmp12g0000001 (recno int auto_increment primary key, x int)"));
        ReplicacaoAtiva = QStringLiteral("1");
        // The names here matter to later cases: "user" is listed, yet a delete from caixa with the
        // value 'user' must still be journalled.
        ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,movihst,sincronia,user");
    }
    // Returns one string per journal row, in the order of writing, as
    // funcao|arquivo|microorigem|statement, so a test can compare a whole row at once. In MySQL
    // concat gives NULL if any of its arguments is NULL, so all four columns must be filled for a
    // row to be readable here.
    QStringList diario() {
        return banco().consulta(QStringLiteral("select concat(funcao,'|',arquivo,'|',microorigem,'|',"
                                               "conteudospesquisacomando) from sincronia order by recno"));
    }
};

TEST_F(ExecutaSqlTeste, JournalsWhatThePeerMustReplayAndNothingElse) {
    struct Caso {
        QString sql;
        bool sucesso;
        QString tabelaDiario;  // empty: not journalled
    };
    const Caso casos[] = {
        {QStringLiteral("insert into venda (cliente) values ('JOSÉ \"ZÉ\" SILVA')"), true, QStringLiteral("venda")},
        {QStringLiteral("update venda set cliente='B' where recno=1"), true, QStringLiteral("venda")},
        // excluded by whole names only: caixa is not caixahst
        {QStringLiteral("insert into caixa (historico) values ('abertura')"), true, QStringLiteral("caixa")},
        {QStringLiteral("insert into caixahst (historico) values ('abertura')"), true, QString()},
        // scratch and temporary work stays on this machine
        {QStringLiteral("insert into tmp12g0000001 (x) values (1)"), true, QString()},
        {QStringLiteral("create temporary table apoio (x int)"), true, QString()},
        {QStringLiteral("CREATE TEMPORARY TABLE apoio2 (x int)"), true, QString()},
        // a missing table counts as done but there is nothing to replay
        {QStringLiteral("delete from vendaantiga where recno=1"), true, QString()},
        // failures are never journalled
        {QStringLiteral("insert into venda (naoexiste) values (1)"), false, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        // The journal is not emptied between cases, so the rows already there are counted first
        // and only those after them are judged.
        const int antes = int(diario().size());
        EXPECT_EQ(ExecutaSql(caso.sql, nullptr, false), caso.sucesso);
        const QStringList novas = diario().mid(antes);
        if (caso.tabelaDiario.isEmpty()) {
            EXPECT_TRUE(novas.isEmpty()) << novas.join(u'\n').toStdString();
        } else {
            // the statement goes as it was sent: no quote replacement
            ASSERT_EQ(novas.size(), 1);
            EXPECT_EQ(novas[0], QStringLiteral("sql|") + caso.tabelaDiario + QStringLiteral("|a0|") + caso.sql);
        }
    }
    // The update in the table above succeeded, so this entry shows that the activity log also
    // records an update that did not fail.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa update")));
}

TEST_F(ExecutaSqlTeste, NothingIsJournalledWhenReplicationIsOff) {
    // Changing the setting after SetUp is enough, because it takes effect on the next statement.
    // The insert itself must still succeed.
    ReplicacaoAtiva = QStringLiteral("0");
    EXPECT_TRUE(ExecutaSql(QStringLiteral("insert into venda (cliente) values ('A')")));
    EXPECT_TRUE(diario().isEmpty());
}

TEST_F(ExecutaSqlTeste, PasswordsNeverReachTheJournalOrTheLog) {
    // Kept out on purpose: nothing failed.
    EXPECT_TRUE(RegistraSincronia(QStringLiteral("sql"), QStringLiteral("user"), QString(),
                                  QStringLiteral("SET PASSWORD FOR 'caixa1'@'%' = PASSWORD('segredo')"), QString()));
    // The second argument is empty this time, so nothing but the statement's text can show that it
    // carries a password.
    EXPECT_TRUE(RegistraSincronia(QStringLiteral("sql"), QString(), QString(),
                                  QStringLiteral("alter user 'caixa1'@'%' identified by 'segredo'"), QString()));
    EXPECT_TRUE(diario().isEmpty());
    // a failing one is logged with its values masked
    EXPECT_FALSE(ExecutaSql(QStringLiteral("alter user 'zq_ninguem_existe'@'%' identified by 'segredo'"), nullptr, false));
    // The failure just provoked is the newest entry. It has to keep enough of the statement to be
    // recognised, here "identified by", while the value itself is gone.
    const QString detalhe = detalhesLog().last();
    EXPECT_TRUE(detalhe.contains(QLatin1String("identified by"))) << detalhe.toStdString();
    EXPECT_FALSE(detalhe.contains(QLatin1String("segredo"))) << detalhe.toStdString();
}

// The operation of a failure names the executor and the connection.
TEST_F(ExecutaSqlTeste, FailuresAreLoggedUnderTheirConnectionsOperation) {
    // A connection that is neither the shared one nor the tmp one; failures on it are expected
    // under the names ending in Temporary.
    Conexao outra(QStringLiteral("ZComparador"));
    ApontaServidorTeste(outra, banco().nome());
    struct Caso {
        // The executors take different parameters, so each is wrapped to accept the statement
        // alone and the loop can treat them alike.
        std::function<bool(const QString&)> executa;
        QString operacao;
    };
    const Caso casos[] = {
        {[](const QString& s) { return ExecutaSql(s, nullptr, false); }, QStringLiteral("Executa Sql Rede")},
        {[&](const QString& s) { return ExecutaSql(s, &tmp(), false); }, QStringLiteral("Executa Sql Tmp")},
        {[&](const QString& s) { return ExecutaSql(s, &outra, false); }, QStringLiteral("Executa Sql Temporary")},
        {[](const QString& s) { return ExecutaSqlSemReplicacao(s, nullptr, false, true); }, QStringLiteral("Sql sem repl Rede")},
        {[&](const QString& s) { return ExecutaSqlSemReplicacao(s, &tmp(), false, true); }, QStringLiteral("Sql sem repl  Tmp")},
        {[&](const QString& s) { return ExecutaSqlSemReplicacao(s, &outra, false, true); }, QStringLiteral("Sql sem repl Temporary")},
        {[](const QString& s) { return ExecutaSqlLocal(s, false, true); }, QStringLiteral("Executa Sql Local")},
        {[](const QString& s) { return ExecutaSqlTmpLocal(s, false, true); }, QStringLiteral("Executa Sql Tmp Local")},
        {[](const QString& s) { return ExecutaSqlCaptura(s); }, QStringLiteral("Executa Sql Captura")},
    };
    // MySQL joins adjacent quoted strings, but the bare 1 after them is a syntax error. Parsing
    // comes before the table is looked up, so the statement fails in the same way on a connection
    // that has no table venda.
    const QString sql = QStringLiteral("insert into venda (cliente) values ('A' 'B' 1)");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.operacao.toStdString());
        const int antes = int(operacoesLog().size());
        EXPECT_FALSE(caso.executa(sql));
        const QStringList novas = operacoesLog().mid(antes);
        // One failure must leave exactly one entry; a second would mean that two layers logged the
        // same error.
        ASSERT_EQ(novas.size(), 1);
        // The log holds the operation in lower case, so the expected name is brought to that form
        // first: "Executa Sql Rede" is compared as "executa sql rede".
        EXPECT_EQ(novas[0], PrimeiraMaiuscula(caso.operacao.trimmed()).toLower());
        const QString detalhe = detalhesLog().last();
        EXPECT_TRUE(detalhe.contains(QLatin1String("insert into venda (cliente) values (A B 1)")))
            << detalhe.toStdString();  // the log drops quotes
        EXPECT_TRUE(detalhe.contains(QLatin1String("SQL syntax"))) << detalhe.toStdString();
    }
    // Nothing may have reached the screen or the journal so far. ExecutaSqlCaptura is called
    // without a switch for messages and has to be silent as well.
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    EXPECT_TRUE(diario().isEmpty());

    // shown with a 10-second countdown when asked
    EXPECT_FALSE(ExecutaSql(sql, nullptr, true));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(apresentador_.pedidos()[0].tempoResposta, 10);
}

TEST_F(ExecutaSqlTeste, DropTableGetsIfExistsOnlyWhenWrittenInLowerCase) {
    QStringList enviados;
    // Both spellings succeed, so the return value cannot tell them apart; the observer collects
    // the text that is really sent.
    rede().setObservador([&](const QString& s) { enviados << s; });
    EXPECT_TRUE(ExecutaSql(QStringLiteral("drop table venda")));
    // The list is searched for a whole string, so the double blank before the table name is part
    // of what is expected. For the same reason the upper-case check below would miss a statement
    // that had been rewritten.
    EXPECT_TRUE(enviados.contains(QStringLiteral("drop table if exists  venda"))) << enviados.join(u'\n').toStdString();
    EXPECT_TRUE(ExecutaSql(QStringLiteral("drop table venda")));  // already gone: still fine
    EXPECT_TRUE(ExecutaSql(QStringLiteral("DROP TABLE caixa")));
    EXPECT_TRUE(enviados.contains(QStringLiteral("DROP TABLE caixa")));
    // The observer holds a reference to enviados, so it is removed before that list goes out of
    // scope.
    rede().setObservador(nullptr);
    EXPECT_FALSE(existeTabela(QStringLiteral("venda")));
}

TEST_F(ExecutaSqlTeste, RefreshesTheGivenDatasetAndLocatesTheRow) {
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from venda order by recno")));
    // An empty dataset at this point proves that the three rows counted below come from the
    // refresh and not from the first opening.
    EXPECT_TRUE(q.vazio());
    // The last three arguments are the dataset to refresh, the column to search and the value to
    // find. Searching 'bruno' must stop on 'BRUNO', so the match ignores case, and it must leave
    // the first row, 'ana'.
    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into venda (cliente) values ('ana'),('BRUNO'),('carla')"), nullptr,
                           false, false, false, &q, QStringLiteral("cliente"), QStringLiteral("bruno")));
    EXPECT_EQ(q.totalRegistros(), 3);
    EXPECT_EQ(q.campo(u"cliente").comoTexto(), QStringLiteral("BRUNO"));
}

// The peer replays only what this server kept: rows of a unit wait for the
// outermost commit and go with a rollback, however the unit ends.
TEST_F(ExecutaSqlTeste, JournalRowsOfAUnitFollowItsOutcome) {
    struct Caso {
        const char* nome;
        std::function<bool()> unidade;  // the unit's confirma() result
        int linhasDiario;
    };
    const auto insere = [](const char* cliente) {
        return ExecutaSql(QStringLiteral("insert into venda (cliente) values ('%1')").arg(QLatin1String(cliente)), nullptr,
                          false);
    };
    const Caso casos[] = {
        {"committed",
         [&] {
             // The guard undoes its unit when it is destroyed without confirma(). Here it is
             // confirmed, so A and B appear in the table and in the journal together.
             Transacao t(rede());
             insere("A");
             insere("B");
             // nothing for the peer while the unit is open
             EXPECT_TRUE(diario().isEmpty());
             return t.confirma();
         },
         2},
        {"failing last step",
         [&] {
             Transacao t(rede());
             insere("C");
             // The early return destroys t unconfirmed, which takes back C although its own insert
             // had succeeded.
             if (!ExecutaSql(QStringLiteral("insert into venda (naoexiste) values (1)"), nullptr, false)) return false;
             return t.confirma();
         },
         0},
        {"inner guard gave up",
         [&] {
             Transacao t(rede());
             insere("D");
             {
                 // This guard goes out of scope without confirma(), and that spoils the whole
                 // unit: the outer confirma() must return false, and D is lost along with E.
                 Transacao interna(rede());
                 insere("E");
             }
             return t.confirma();
         },
         0},
        {"inner confirmed, outer rolled back",
         [&] {
             Transacao t(rede());
             {
                 // Confirming an inner guard succeeds but makes nothing permanent. F still depends
                 // on the outer unit, and desfaz() removes it from both the table and the journal.
                 Transacao interna(rede());
                 insere("F");
                 EXPECT_TRUE(interna.confirma());
             }
             EXPECT_TRUE(diario().isEmpty());
             t.desfaz();
             return false;
         },
         0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both tables are emptied before each case, so the counts below are totals for that case
        // and not differences.
        banco().executa(QStringLiteral("delete from sincronia"));
        banco().executa(QStringLiteral("delete from venda"));
        const bool confirmada = caso.unidade();
        // The only case that expects journal rows is also the only one that commits, so the row
        // count doubles as the expected result of confirma().
        EXPECT_EQ(confirmada, caso.linhasDiario > 0);
        const QStringList linhas = diario();
        EXPECT_EQ(linhas.size(), caso.linhasDiario) << linhas.join(u'\n').toStdString();
        // what the journal holds is exactly what the table holds
        EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from venda")).value(0).toInt(), caso.linhasDiario);
    }
    // the failure of the failing step was logged after the rollback, so it stayed
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa sql rede")));
}

// A value says nothing about where a statement goes: customers whose names hold
// the words the journal used to look for are replicated like any other.
TEST_F(ExecutaSqlTeste, JournalSelectsByTheParsedTargetNeverByValues) {
    banco().executa(QStringLiteral("create table cliente (recno int auto_increment primary key, fantasia varchar(60))"));
    const QString nomes[] = {QStringLiteral("Casa tmp Ltda"), QStringLiteral("Password Store ME"),
                             QStringLiteral("Temporary Staff SA"), QStringLiteral("Identified Brands"),
                             QStringLiteral("Loja from tmp9 into x")};
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        // Built in one variable because the journal row must repeat it to the letter, quotes
        // included, after the prefix sql|cliente|a0|.
        const QString sql = QStringLiteral("insert into cliente (fantasia) values (") + Aspas(nome) + u')';
        const int antes = int(diario().size());
        EXPECT_TRUE(ExecutaSql(sql, nullptr, false));
        const QStringList novas = diario().mid(antes);
        ASSERT_EQ(novas.size(), 1);
        EXPECT_EQ(novas[0], QStringLiteral("sql|cliente|a0|") + sql);
    }

    struct Caso {
        const char* sql;
        bool diario;
        // The table is reported even when the answer is no, as with tmp7g0000123. It is empty for
        // statements without a target table, and that alone does not decide: the grant is kept out
        // while "set global" is journalled.
        const char* tabela;
    };
    const Caso casos[] = {
        {"insert into cliente (fantasia) select fantasia from tmp12g0000001", true, "cliente"},
        {"INSERT IGNORE INTO `Cliente` (fantasia) values ('x')", true, "cliente"},
        {"update cliente set fantasia='veio from tmp5 e temporary' where recno=1", true, "cliente"},
        {"update venda inner join cliente on venda.cliente=cliente.fantasia set venda.cliente='x'", true, "venda"},
        {"delete from caixa where historico='user'", true, "caixa"},
        {"/* lote */ replace into zq.venda (cliente) values ('a')", true, "venda"},
        {"drop table if exists tmp7g0000123", false, "tmp7g0000123"},
        {"create temporary table saldoreserva select 1", false, "saldoreserva"},
        {"create table if not exists zqtmp.grademovimento1 select * from grademovimento limit 0,0", false,
         "grademovimento1"},
        {"alter table venda add obs varchar(10)", true, "venda"},
        {"create index ix on venda (cliente)", true, "venda"},
        {"grant select on *.* to 'caixa1'@'%' identified by 'x'", false, ""},
        {"set password for 'caixa1'@'%' = password('x')", false, ""},
        {"set global max_allowed_packet=1048576", true, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        QString tabela;
        // The statements are only handed over as text here, not run, so they may name tables that
        // do not exist. The name comes back bare and in lower case: `Cliente` gives cliente and
        // zq.venda gives venda. A leading comment is passed over, and an update with a join
        // reports its first table.
        EXPECT_EQ(DestinoDoDiario(QString::fromUtf8(caso.sql), tabela), caso.diario);
        EXPECT_EQ(tabela, QString::fromUtf8(caso.tabela));
    }
}

// The mailbox and network passwords of a seller: the peer gets the statement
// that changes them, the activity log and the user never see them.
TEST_F(ExecutaSqlTeste, SecretColumnsNeverReachTheLogOrTheMessages) {
    // The unique key on emailsenha is there to make an insert fail with a duplicate error, whose
    // server message quotes the password.
    banco().executa(QStringLiteral("create table vendedor (recno int auto_increment primary key, nome varchar(40), "
                                   "emailsenha varchar(40), senharede varchar(40), unique key (emailsenha))"));
    banco().executa(QStringLiteral("insert into vendedor (nome,emailsenha) values ('ANA','Caix4#Postal')"));
    // Each of these values stands whole in at least one failing statement below, so each has had a
    // chance to leak before the search.
    const QString segredos[] = {QStringLiteral("Caix4#Postal"), QStringLiteral("R3de!Loja"), QStringLiteral("Outr0$"),
                               QStringLiteral("(A+B)*C")};

    // applied: journalled as it is, for the peer
    const QString altera = QStringLiteral("update vendedor set emailsenha='Outr0$', senharede='R3de!Loja' where recno=1");
    // This also prepares the duplicates below: ANA's emailsenha changes from Caix4#Postal to
    // Outr0$, so inserting BIA with Outr0$ breaks the unique key.
    EXPECT_TRUE(ExecutaSql(altera, nullptr, false));
    ASSERT_EQ(diario().size(), 1);
    EXPECT_EQ(diario()[0], QStringLiteral("sql|vendedor|a0|") + altera);

    // failing, each in its own way: the server's message may quote the value
    const QString falhas[] = {
        QStringLiteral("update vendedor set senharede='R3de!Loja', naoexiste=1 where recno=1"),
        QStringLiteral("update vendedor set Algoritimo='(A+B)*C', naoexiste=1 where recno=1"),  // remote-password formula
        QStringLiteral("update vendedor set nome='ANA' emailsenha='Caix4#Postal'"),            // syntax
        QStringLiteral("insert into vendedor (nome,emailsenha) values ('BIA','Outr0$')"),      // duplicate
        QStringLiteral("insert into vendedor set nome='BIA', emailsenha='Outr0$'"),            // duplicate
        QStringLiteral("update vendedor set emailsenha=concat('Caix4#','Postal') where x=1"),  // unknown column
    };
    for (const QString& sql : falhas) {
        SCOPED_TRACE(sql.toStdString());
        // Messages are asked for in both calls, because the screen is searched for the values as
        // well as the log.
        EXPECT_FALSE(ExecutaSql(sql, nullptr, true));
        EXPECT_FALSE(ExecutaSqlSemReplicacao(sql, nullptr, true, true));
    }
    Consulta q(&rede());
    // The column x does not exist, so both ways of opening a query fail with a secret in the where
    // clause; reading has to mask it just as writing does.
    EXPECT_FALSE(AbreSql(q, rede(), QStringLiteral("select * from vendedor where senharede='R3de!Loja' and x=1"), true));
    EXPECT_FALSE(AbreConsulta(q, rede(), QStringLiteral("select * from vendedor where senharede='R3de!Loja' and x=1")));

    const QString log = detalhesLog().join(u'\n');
    // Without at least one entry the searches below would pass on nothing; the same goes for the
    // messages two lines on.
    ASSERT_FALSE(log.isEmpty());
    QStringList mostrados = apresentador_.textos();
    ASSERT_FALSE(mostrados.isEmpty());
    for (const QString& segredo : segredos) {
        EXPECT_FALSE(log.contains(segredo)) << log.toStdString();
        for (const QString& texto : mostrados) EXPECT_FALSE(texto.contains(segredo)) << texto.toStdString();
    }
    // still telling which statement and which column failed
    EXPECT_TRUE(log.contains(QLatin1String("update vendedor set senharede=***"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("Duplicate entry"))) << log.toStdString();
    // and nothing of the failures went to the journal
    EXPECT_EQ(diario().size(), 1);
}

// A message shown while the shared connection is inside a unit is reported
// (a test fails through the hook); before and after the unit it is not.
TEST_F(ExecutaSqlTeste, MessageInsideASharedConnectionUnitIsReported) {
    QStringList denunciadas;
    // The test program's own hook would fail this test, so it is swapped for one that collects the
    // texts, and the earlier hook is put back before the results are compared.
    const auto anterior = MensagemDentroDaTransacao;
    MensagemDentroDaTransacao = [&](const QString& texto) { denunciadas << texto; };
    Mensagem(QStringLiteral("antes"), QStringLiteral("Atenção"));
    {
        Transacao t(proceda().ZelvarRede);
        ASSERT_TRUE(t.iniciada());
        {
            // The message comes two levels deep and must still be reported once, not once for each
            // open level.
            Transacao interna(proceda().ZelvarRede);
            Mensagem(QStringLiteral("dentro"), QStringLiteral("Atenção"));
            EXPECT_TRUE(interna.confirma());
        }
        EXPECT_TRUE(t.confirma());
    }
    Mensagem(QStringLiteral("depois"), QStringLiteral("Atenção"));
    MensagemDentroDaTransacao = anterior;
    EXPECT_EQ(denunciadas, QStringList{QStringLiteral("dentro")});
    // All three messages are presented: the hook reports the one inside the unit but does not hold
    // it back.
    EXPECT_EQ(apresentador_.textos(), (QStringList{QStringLiteral("antes"), QStringLiteral("dentro"), QStringLiteral("depois")}));
}

// The test programs' own hook: such a message fails the test that shows it.
TEST_F(ExecutaSqlTeste, MessageInsideAUnitFailsTheTest) {
    // The macro passes only if the call raises exactly one non-fatal failure containing this text,
    // so a hook that stayed silent would fail here.
    EXPECT_NONFATAL_FAILURE(MostraMensagemNaUnidade(), "mensagem dentro de uma transação: dentro");
    // The helper's desfaz() must bring the depth back to 0; otherwise the shared connection would
    // still be inside a unit.
    EXPECT_EQ(proceda().ZelvarRede.profundidadeTransacao(), 0);
}
