// Opening queries: what AbreSql does with each kind of refusal.

#include "support/SqlTeste.h"

#include <QDir>
#include <QFile>

namespace {

// Statements a connection sends, for "was it retried?" questions.
struct Espiao {
    explicit Espiao(Conexao& c) : c_(c) {
        c_.setObservador([this](const QString& sql) { enviados << sql; });
    }
    ~Espiao() { c_.setObservador(nullptr); }
    // Statements that begin with the text (log rows quoting it do not count).
    int quantos(const QString& inicio) const {
        int n = 0;
        for (const QString& s : enviados) n += s.startsWith(inicio) ? 1 : 0;
        return n;
    }
    Conexao& c_;
    QStringList enviados;
};

} // namespace

TEST_F(SqlTeste, AbreSql_EmptyTextIsLoggedAndLeavesTheQueryClosed) {
    Consulta q(&rede());
    EXPECT_TRUE(AbreSql(q, rede(), QString()));
    EXPECT_FALSE(q.ativo());
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("sql erro")});
}

// A missing table: shared ones are only logged, per-machine and scratch ones
// are rebuilt by the registry under their prefixed name and reopened.
TEST_F(SqlTeste, AbreSql_MissingTableIsRebuiltOnlyForLocalAndScratchConnections) {
    struct Caso {
        const char* papel;
        Conexao* conexao;
        QString nomeRegistro;  // empty: the registry is not asked
    };
    const Caso casos[] = {
        {"rede", &rede(), QString()},
        {"local", &local(), QStringLiteral("loc\\cfbalcao")},
        {"tmp", &tmp(), QStringLiteral("tmp\\tmpvendas")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.papel);
        const QString tabela = caso.nomeRegistro.isEmpty() ? QStringLiteral("produtoausente")
                                                           : caso.nomeRegistro.section(u'\\', 1);
        QStringList pedidos;
        ReestruturaTabelaGancho = [&](const QString& nome) {
            pedidos << nome;
            banco().executa(QStringLiteral("create table ") + nome.section(u'\\', 1) +
                            QStringLiteral(" (recno int auto_increment primary key, nome varchar(20))"));
            banco().executa(QStringLiteral("insert into ") + nome.section(u'\\', 1) + QStringLiteral(" (nome) values ('x')"));
            return true;
        };
        const int antes = int(operacoesLog().size());
        Consulta q(caso.conexao);
        EXPECT_TRUE(AbreSql(q, *caso.conexao, QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno>0")));
        const QStringList novas = operacoesLog().mid(antes);
        if (caso.nomeRegistro.isEmpty()) {
            EXPECT_TRUE(pedidos.isEmpty());
            EXPECT_FALSE(q.ativo());
            EXPECT_EQ(novas, QStringList{QStringLiteral("arquivo ausente")});
        } else {
            EXPECT_EQ(pedidos, QStringList{caso.nomeRegistro});
            ASSERT_TRUE(q.ativo());
            EXPECT_EQ(q.totalRegistros(), 1);
            EXPECT_TRUE(novas.isEmpty()) << novas.join(u',').toStdString();
        }
    }
}

TEST_F(SqlTeste, AbreSql_MissingColumnAsksTheRegistryAndReopens) {
    banco().executa(QStringLiteral("create table estoque (recno int auto_increment primary key, descricao varchar(20))"));
    banco().executa(QStringLiteral("insert into estoque (descricao) values ('parafuso')"));
    QStringList pedidos;
    ReestruturaTabelaGancho = [&](const QString& nome) {
        pedidos << nome;
        banco().executa(QStringLiteral("alter table estoque add ncm varchar(10)"));
        return true;
    };
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select descricao, ncm from estoque")));
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("estoque")});
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.campo(u"descricao").comoTexto(), QStringLiteral("parafuso"));
    // the user saw the server's complaint, with a 5-second countdown
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(apresentador_.pedidos()[0].tempoResposta, 5);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QLatin1String("ncm")));

    // a registry that cannot add the column: logged, false
    pedidos.clear();
    ReestruturaTabelaGancho = [&](const QString& nome) { pedidos << nome; return false; };
    EXPECT_FALSE(AbreSql(q, rede(), QStringLiteral("select descricao, cor from estoque")));
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("estoque")});
    EXPECT_EQ(operacoesLog().last(), QStringLiteral("sql erro"));
}

// Statements that are wrong in themselves are logged and reported once:
// never retried, never a reconnect, no pause.
TEST_F(SqlTeste, AbreSql_WrongStatementIsLoggedAndNeverRetried) {
    banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, numero int)"));
    const QString casos[] = {
        QStringLiteral("selec * from venda"),
        QStringLiteral("select * from venda where numero = = 1"),
        QStringLiteral("select * from venda where numero in (select 1,2)"),
    };
    for (const QString& sql : casos) {
        SCOPED_TRACE(sql.toStdString());
        const int antes = int(operacoesLog().size());
        Espiao espiao(rede());
        Consulta q(&rede());
        EXPECT_FALSE(AbreSql(q, rede(), sql, true));
        EXPECT_EQ(espiao.quantos(sql), 1);
        EXPECT_EQ(espiao.quantos(QStringLiteral("SET NAMES")), 0) << "reconnected";
        EXPECT_TRUE(esperas_.empty());
        const QStringList novas = operacoesLog().mid(antes);
        EXPECT_EQ(novas, QStringList{QStringLiteral("sql erro")});
        EXPECT_TRUE(detalhesLog().last().contains(sql)) << detalhesLog().last().toStdString();
    }
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

// A MyISAM table marked as crashed on disk is repaired and read.
TEST_F(SqlTeste, AbreSql_CrashedMyIsamTableIsRepairedAndOpened) {
    banco().executa(QStringLiteral("create table caixa (recno int auto_increment primary key, historico varchar(30))"
                                   " engine=MyISAM"));
    banco().executa(QStringLiteral("insert into caixa (historico) values ('abertura'),('sangria'),('fechamento')"));
    banco().executa(QStringLiteral("flush tables caixa"));
    const QString pasta = QDir(banco().consulta(QStringLiteral("select @@datadir")).value(0)).filePath(banco().nome());
    const QString indice = QDir(pasta).filePath(QStringLiteral("caixa.MYI"));
    QFile arquivo(indice);
    if (!arquivo.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "the server's data folder is not reachable from here: " << indice.toStdString();
    // State header: the "changed" byte with "crashed" and "crashed on repair"
    // set, so that the server's own automatic recovery refuses the table.
    ASSERT_TRUE(arquivo.seek(26));
    char estado = 0;
    ASSERT_EQ(arquivo.read(&estado, 1), 1);
    estado = char(estado | 0x06);
    ASSERT_TRUE(arquivo.seek(26));
    ASSERT_EQ(arquivo.write(&estado, 1), 1);
    arquivo.close();
    // The server may leave a backup of the data file next to it; it is this
    // test's own database, dropped at the end, which a stray file would stop.
    struct LimpaBackups {
        QString pasta;
        ~LimpaBackups() {
            for (const QString& bak : QDir(pasta).entryList({QStringLiteral("*.BAK")}, QDir::Files))
                QFile::remove(QDir(pasta).filePath(bak));
        }
    } limpa{pasta};

    Espiao espiao(rede());
    Consulta q(&rede());
    EXPECT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from caixa order by recno")));
    EXPECT_EQ(espiao.quantos(QStringLiteral("repair Table caixa")), 1);
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.totalRegistros(), 3);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("tentando reparar")));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());

}

TEST_F(SqlTeste, AbreSql_LostConnectionWithoutRetryFlagFailsAtOnce) {
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select 1")));
    // kill our own session from the server side
    const QString id = ValorSql(QStringLiteral("select connection_id()"));
    banco().executa(QStringLiteral("kill ") + id);
    EXPECT_FALSE(AbreSql(q, rede(), QStringLiteral("select 2"), false));
    EXPECT_TRUE(esperas_.empty());
    // with the flag, the link is made again and the query answers
    EXPECT_TRUE(AbreSql(q, rede(), QStringLiteral("select 3 as n"), true));
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.campo(u"n").comoInteiro(), 3);
}

TEST_F(SqlTeste, AbreConsultaAndAbreSqlRepetindo_ReportWithoutRetryingWrongStatements) {
    Consulta q(&rede());
    // silent: no message, no log row
    EXPECT_FALSE(AbreConsulta(q, rede(), QStringLiteral("select * from naoexiste"), false));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
    EXPECT_TRUE(operacoesLog().isEmpty());
    // shown and logged
    EXPECT_FALSE(AbreConsulta(q, rede(), QStringLiteral("select * from naoexiste"), true));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Arquivo Incorreto !!!"));
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.endsWith(QLatin1String(", por favor Verifique.")));
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("system open 3")});

    // a scratch table gives up at the first failure
    apresentador_.limpa();
    EXPECT_FALSE(AbreSqlRepetindo(q, rede(), QStringLiteral("select * from tmp12g0000001"), true));
    EXPECT_TRUE(esperas_.empty());
    // a syntax error is shown once, with no pauses
    EXPECT_FALSE(AbreSqlRepetindo(q, rede(), QStringLiteral("selec * from venda"), true));
    EXPECT_TRUE(esperas_.empty());
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    // a table that appears between passes is read
    apresentador_.limpa();
    ReestruturaTabelaGancho = [&](const QString& nome) {
        banco().executa(QStringLiteral("create table ") + nome + QStringLiteral(" (recno int primary key)"));
        return true;
    };
    EXPECT_TRUE(AbreSqlRepetindo(q, rede(), QStringLiteral("select * from tribpiscofins"), true));
    EXPECT_TRUE(q.ativo());
    EXPECT_FALSE(esperas_.empty());
    for (int ms : esperas_) EXPECT_EQ(ms, 2000);
}
