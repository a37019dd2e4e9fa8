#include "support/DireitosTeste.h"

#include "core/Direitos.h"
#include "core/LeituraConfig.h"
#include "platform/db/Transacao.h"

class ConfigAtivaTeste : public DireitosBancoTeste {
protected:
    void SetUp() override {
        DireitosBancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table cfblob (Recno int not null auto_increment primary key, id_cfblob int, nome varchar(80),"
            " status varchar(1)) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "insert into cfblob (id_cfblob,nome,status) values (1,'confirmaexclusao','T'),"
            " (2,'vendaalterar','F'), (3,'semstatus',null)"));
        banco().executa(QStringLiteral(
            "create table empresa (Recno int not null auto_increment primary key, descricao varchar(60),"
            " numeracaomultiempresa varchar(1), bloqueiavenda varchar(1)) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "insert into empresa (descricao,numeracaomultiempresa,bloqueiavenda) values"
            " ('LOJA CENTRO','T','F'), ('LOJA BAIRRO','F',null)"));
    }

    QStringList colunasEmpresa() {
        return banco().consulta(QStringLiteral(
            "select column_name from information_schema.columns where table_schema=database()"
            " and table_name='empresa' order by ordinal_position"));
    }
    QStringList detalhesLog() {
        const QStringList tabelas = banco().consulta(QStringLiteral(
            "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%'"));
        if (tabelas.isEmpty()) return {};
        return banco().consulta(QStringLiteral("select Detalhe from ") + tabelas.first() +
                                QStringLiteral(" where Operacao='Configativa' order by recno"));
    }
};

TEST_F(ConfigAtivaTeste, NetworkOptionIsOnOnlyWithStatusT) {
    struct Caso {
        const char* nome;
        bool esperado;
    } casos[] = {
        {"confirmaexclusao", true},
        {"vendaalterar", false},
        {"semstatus", false},       // null status
        {"naocadastrada", false},   // no row
        {"x' or '1'='1", false},    // a quote in the name stays inside the text
        {"confirmaexclusao' -- ", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ConfigAtiva(QString::fromUtf8(c.nome)), c.esperado) << c.nome;
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from cfblob")), QStringList{QStringLiteral("3")});
}

TEST_F(ConfigAtivaTeste, CompanySwitchReadsTheCompanysColumn) {
    struct Caso {
        const char* nome;
        const char* empresa;
        bool esperado;
    } casos[] = {
        {"numeracaomultiempresa", "LOJA CENTRO", true},
        {"NumeracaoMultiEmpresa", "LOJA CENTRO", true},  // column names ignore case
        {"numeracaomultiempresa", "LOJA BAIRRO", false},
        {"bloqueiavenda", "LOJA CENTRO", false},
        {"bloqueiavenda", "LOJA BAIRRO", false},          // null
        {"numeracaomultiempresa", "LOJA NOVA", false},    // no such company
        {"numeracaomultiempresa", "x' or descricao='LOJA CENTRO", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ConfigAtiva(QString::fromUtf8(c.nome), QString::fromUtf8(c.empresa)), c.esperado)
            << c.nome << " / " << c.empresa;
    EXPECT_TRUE(detalhesLog().isEmpty()) << "known columns are not logged";
}

// The name is put where a column goes: anything but a column `empresa` has is
// refused and logged, and the company table is left exactly as it was.
TEST_F(ConfigAtivaTeste, UnknownOrHostileColumnNamesAreRefusedAndLogged) {
    const QStringList antes = colunasEmpresa();
    const char* nomes[] = {
        "'T' as x",                                   // would read "T" for any company
        "(select 'T')",
        "numeracaomultiempresa from empresa union select 'T' -- ",
        "`numeracaomultiempresa`",
        "numeracaomultiempresa;drop table empresa",
        "naoexiste",                                  // a plain name that empresa lacks
        "",
    };
    for (const char* nome : nomes)
        EXPECT_FALSE(ConfigAtiva(QString::fromUtf8(nome), QStringLiteral("LOJA CENTRO"))) << nome;

    EXPECT_EQ(colunasEmpresa(), antes);
    EXPECT_TRUE(reestruturadas_.isEmpty()) << reestruturadas_.join(u',').toStdString();
    const QStringList log = detalhesLog();
    EXPECT_EQ(log.size(), int(std::size(nomes)));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("naoexiste")));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
}

// A line save asks about several settings of its company inside one unit: the
// row is read once there, the unit's own writes are seen, and outside a unit
// every question goes to the server (another workstation may have changed it).
TEST_F(ConfigAtivaTeste, InsideAUnitTheCompanyRowIsReadOnceAndFollowsTheUnitsOwnWrites) {
    Conexao& rede = proceda().ZelvarRede;
    int leituras = 0, colunas = 0;
    rede.setObservador([&](const QString& sql) {
        if (sql.contains(QLatin1String("from empresa"))) ++leituras;
        if (sql.contains(QLatin1String("INFORMATION_SCHEMA"), Qt::CaseInsensitive) &&
            sql.contains(QLatin1String("table_name='empresa'")))
            ++colunas;
    });
    {
        Transacao unidade(rede);
        EXPECT_TRUE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA CENTRO")));
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")));
        EXPECT_TRUE(ConfigAtiva(QStringLiteral("NumeracaoMultiEmpresa"), QStringLiteral("LOJA CENTRO")));
        EXPECT_EQ(leituras, 1);
        // The unit writes: what it reads next is what it wrote.
        ASSERT_TRUE(rede.executa(QStringLiteral("update empresa set bloqueiavenda='T' where descricao='LOJA CENTRO'")));
        EXPECT_TRUE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")));
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA BAIRRO")));  // null
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA NOVA")));  // no row
        EXPECT_EQ(leituras, 4);
        // An unknown option is still refused and logged.
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("naoexiste"), QStringLiteral("LOJA NOVA")));
        unidade.desfaz();
    }
    EXPECT_EQ(colunas, 0) << "the row itself tells which options exist";
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("naoexiste")));
    leituras = 0;
    EXPECT_FALSE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")));  // rolled back
    EXPECT_FALSE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")));
    EXPECT_EQ(leituras, 2);
    rede.setObservador({});
}

// One user action outside a unit reads its company's row once; its own writes
// are seen at once, and the next action asks the server again, so a change
// made meanwhile by another workstation is not missed.
TEST_F(ConfigAtivaTeste, OneActionReadsTheCompanyRowOnceAndTheNextReadsItAgain) {
    Conexao& rede = proceda().ZelvarRede;
    int leituras = 0;
    rede.setObservador([&](const QString& sql) {
        if (sql.contains(QLatin1String("from empresa"))) ++leituras;
    });
    const auto bloqueia = [] { return ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")); };
    {
        const MesmaLeituraConfig acao;
        EXPECT_TRUE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA CENTRO")));
        EXPECT_FALSE(bloqueia());
        EXPECT_EQ(leituras, 1);
        ASSERT_TRUE(rede.executa(QStringLiteral("update empresa set bloqueiavenda='T' where descricao='LOJA CENTRO'")));
        EXPECT_TRUE(bloqueia()) << "the action's own write is seen";
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA BAIRRO")));
        EXPECT_EQ(leituras, 3);
    }
    // Another workstation changes it between two actions.
    banco().executa(QStringLiteral("update empresa set bloqueiavenda='F' where descricao='LOJA CENTRO'"));
    {
        const MesmaLeituraConfig acao;
        EXPECT_FALSE(bloqueia());
    }
    banco().executa(QStringLiteral("update empresa set bloqueiavenda='T' where descricao='LOJA CENTRO'"));
    leituras = 0;
    EXPECT_TRUE(bloqueia());
    EXPECT_TRUE(bloqueia());
    EXPECT_EQ(leituras, 2) << "outside an action every question asks the server";
    rede.setObservador({});
}

// A posting that writes no setting reads its company's row once, across its
// own unit of work and the rows it writes; the next posting reads it again.
TEST_F(ConfigAtivaTeste, APostingReadsTheCompanyRowOnceAcrossItsUnit) {
    Conexao& rede = proceda().ZelvarRede;
    int leituras = 0;
    rede.setObservador([&](const QString& sql) {
        if (sql.contains(QLatin1String("from empresa"))) ++leituras;
    });
    const auto bloqueia = [] { return ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")); };
    {
        const MesmaLeituraConfig postagem(true);
        EXPECT_FALSE(bloqueia());
        Transacao t(rede);
        ASSERT_TRUE(rede.executa(QStringLiteral("insert into cfblob (id_cfblob,nome,status) values (9,'postagem','T')")));
        EXPECT_FALSE(bloqueia());
        EXPECT_TRUE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA CENTRO")));
        t.desfaz();
        EXPECT_FALSE(bloqueia());
        EXPECT_EQ(leituras, 1);
        // Another company's row is its own read.
        EXPECT_FALSE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA BAIRRO")));
        EXPECT_EQ(leituras, 2);
    }
    banco().executa(QStringLiteral("update empresa set bloqueiavenda='T' where descricao='LOJA CENTRO'"));
    {
        const MesmaLeituraConfig postagem(true);
        EXPECT_TRUE(bloqueia()) << "the next posting sees another workstation's change";
    }
    banco().executa(QStringLiteral("update empresa set bloqueiavenda='F' where descricao='LOJA CENTRO'"));
    rede.setObservador({});
}

// The company's optional columns are listed once per session; a new column,
// added by the program or behind its back, is seen at once.
TEST_F(ConfigAtivaTeste, TheColumnsAreListedOnceAndAStructureChangeIsSeen) {
    Conexao& rede = proceda().ZelvarRede;
    int colunas = 0;
    rede.setObservador([&](const QString& sql) {
        if (sql.contains(QLatin1String("INFORMATION_SCHEMA"), Qt::CaseInsensitive) &&
            sql.contains(QLatin1String("table_name='empresa'")))
            ++colunas;
    });
    EXPECT_TRUE(ConfigAtiva(QStringLiteral("numeracaomultiempresa"), QStringLiteral("LOJA CENTRO")));
    EXPECT_FALSE(ConfigAtiva(QStringLiteral("bloqueiavenda"), QStringLiteral("LOJA CENTRO")));
    EXPECT_FALSE(ExisteCampo(rede, QStringLiteral("empresa"), QStringLiteral("novaopcao")));
    EXPECT_TRUE(ExisteCampo(rede, QStringLiteral("EMPRESA"), QStringLiteral("Descricao ")));
    EXPECT_EQ(colunas, 1);
    // Through the program's own connection...
    ASSERT_TRUE(rede.executa(QStringLiteral("alter table empresa add novaopcao varchar(1) default 'T'")));
    EXPECT_TRUE(ConfigAtiva(QStringLiteral("novaopcao"), QStringLiteral("LOJA CENTRO")));
    // ...and through another one.
    banco().executa(QStringLiteral("alter table empresa add outraopcao varchar(1) default 'T'"));
    EXPECT_TRUE(ConfigAtiva(QStringLiteral("outraopcao"), QStringLiteral("LOJA BAIRRO")));
    EXPECT_EQ(colunas, 3);
    // A new link lists them again.
    rede.desconecta();
    EXPECT_TRUE(ExisteCampo(rede, QStringLiteral("empresa"), QStringLiteral("outraopcao")));
    EXPECT_EQ(colunas, 4);
    rede.setObservador({});
}
