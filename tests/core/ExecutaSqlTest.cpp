// Executing statements: failures logged by connection, the replication
// journal, and the drop-table guard.

#include "support/SqlTeste.h"

#include "core/RegistroLog.h"

class ExecutaSqlTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        criaSincronia();
        banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, cliente varchar(60))"));
        banco().executa(QStringLiteral("create table caixa (recno int auto_increment primary key, historico varchar(60))"));
        banco().executa(QStringLiteral("create table caixahst (recno int auto_increment primary key, historico varchar(60))"));
        banco().executa(QStringLiteral("create table tmp12g0000001 (recno int auto_increment primary key, x int)"));
        ReplicacaoAtiva = QStringLiteral("1");
        ListaExclusaoSincronia = QStringLiteral("empresa,ipsincronia,caixahst,movihst,sincronia,user");
    }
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
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa update")));
}

TEST_F(ExecutaSqlTeste, NothingIsJournalledWhenReplicationIsOff) {
    ReplicacaoAtiva = QStringLiteral("0");
    EXPECT_TRUE(ExecutaSql(QStringLiteral("insert into venda (cliente) values ('A')")));
    EXPECT_TRUE(diario().isEmpty());
}

TEST_F(ExecutaSqlTeste, PasswordsNeverReachTheJournalOrTheLog) {
    RegistraSincronia(QStringLiteral("sql"), QStringLiteral("user"), QString(),
                      QStringLiteral("SET PASSWORD FOR 'caixa1'@'%' = PASSWORD('segredo')"), QString());
    RegistraSincronia(QStringLiteral("sql"), QString(), QString(),
                      QStringLiteral("alter user 'caixa1'@'%' identified by 'segredo'"), QString());
    EXPECT_TRUE(diario().isEmpty());
    // a failing one is logged with its values masked
    EXPECT_FALSE(ExecutaSql(QStringLiteral("alter user 'zq_ninguem_existe'@'%' identified by 'segredo'"), nullptr, false));
    const QString detalhe = detalhesLog().last();
    EXPECT_TRUE(detalhe.contains(QLatin1String("identified by"))) << detalhe.toStdString();
    EXPECT_FALSE(detalhe.contains(QLatin1String("segredo"))) << detalhe.toStdString();
}

// The operation of a failure names the executor and the connection.
TEST_F(ExecutaSqlTeste, FailuresAreLoggedUnderTheirConnectionsOperation) {
    Conexao outra(QStringLiteral("ZComparador"));
    ApontaServidorTeste(outra, banco().nome());
    struct Caso {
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
    const QString sql = QStringLiteral("insert into venda (cliente) values ('A' 'B' 1)");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.operacao.toStdString());
        const int antes = int(operacoesLog().size());
        EXPECT_FALSE(caso.executa(sql));
        const QStringList novas = operacoesLog().mid(antes);
        ASSERT_EQ(novas.size(), 1);
        EXPECT_EQ(novas[0], PrimeiraMaiuscula(caso.operacao.trimmed()).toLower());
        const QString detalhe = detalhesLog().last();
        EXPECT_TRUE(detalhe.contains(QLatin1String("insert into venda (cliente) values (A B 1)")))
            << detalhe.toStdString();  // the log drops quotes
        EXPECT_TRUE(detalhe.contains(QLatin1String("SQL syntax"))) << detalhe.toStdString();
    }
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
    rede().setObservador([&](const QString& s) { enviados << s; });
    EXPECT_TRUE(ExecutaSql(QStringLiteral("drop table venda")));
    EXPECT_TRUE(enviados.contains(QStringLiteral("drop table if exists  venda"))) << enviados.join(u'\n').toStdString();
    EXPECT_TRUE(ExecutaSql(QStringLiteral("drop table venda")));  // already gone: still fine
    EXPECT_TRUE(ExecutaSql(QStringLiteral("DROP TABLE caixa")));
    EXPECT_TRUE(enviados.contains(QStringLiteral("DROP TABLE caixa")));
    rede().setObservador(nullptr);
    EXPECT_FALSE(existeTabela(QStringLiteral("venda")));
}

TEST_F(ExecutaSqlTeste, RefreshesTheGivenDatasetAndLocatesTheRow) {
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from venda order by recno")));
    EXPECT_TRUE(q.vazio());
    ExecutaSql(QStringLiteral("insert into venda (cliente) values ('ana'),('BRUNO'),('carla')"), nullptr, false, false,
               false, &q, QStringLiteral("cliente"), QStringLiteral("bruno"));
    EXPECT_EQ(q.totalRegistros(), 3);
    EXPECT_EQ(q.campo(u"cliente").comoTexto(), QStringLiteral("BRUNO"));
}
