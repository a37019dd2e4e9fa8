// A user's rights rows: a node switched, every row recreated, a profile
// copied as one unit.

#include "support/SqlTeste.h"

#include "registry/DireitosUsuario.h"
#include "schema/Catalogos.h"

namespace {

class Direitos : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table vendedor (recno int auto_increment primary key, id_vendedor int, apelido varchar(40))"));
        banco().executa(QStringLiteral(
            "create table vensenblob (Recno int auto_increment primary key, id_cfblob int, id_vendedor int,"
            " principal varchar(100), secundario varchar(170), terciario varchar(100), quaternario varchar(200),"
            " mobile varchar(80), nome varchar(60), status char(1), testado char(1), data date) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into vendedor (id_vendedor,apelido) values (1,'FONTE'),(2,'ALVO'),(3,'VAZIO')"));
    }
    Conexao& rede() { return proceda().ZelvarRede; }
    QStringList linhas(int id) {
        return banco().consulta(QStringLiteral("select concat(nome,'=',status) from vensenblob where id_vendedor=%1 "
                                               "order by recno").arg(id));
    }
};

TEST_F(Direitos, DoubleClickSwitchesExactlyTheNodesRow) {
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (2,'a','F'),(2,'b','F'),(2,'c','F')"));
    banco().executa(QStringLiteral("update vensenblob set id_cfblob=recno"));
    EXPECT_TRUE(MarcaDireitoNo(rede(), QStringLiteral("[002] Excluir"), true));
    EXPECT_EQ(linhas(2), (QStringList{QStringLiteral("a=F"), QStringLiteral("b=T"), QStringLiteral("c=F")}));
    EXPECT_TRUE(MarcaDireitoNo(rede(), QStringLiteral("[002] Excluir"), false));
    EXPECT_EQ(linhas(2), (QStringList{QStringLiteral("a=F"), QStringLiteral("b=F"), QStringLiteral("c=F")}));
    for (const char* grupo : {"Estoque", "Cadastro de Produtos", "[x] nada", ""})
        EXPECT_FALSE(MarcaDireitoNo(rede(), QString::fromLatin1(grupo), true)) << grupo;
    EXPECT_EQ(linhas(2).count(QStringLiteral("b=F")), 1);
}

TEST_F(Direitos, CopyGivesExactlyTheSourceRowsOrLeavesTheTargetAsItWas) {
    for (int i = 0; i < 300; ++i)
        banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,principal,nome,status) values (1,'G',%1,%2)")
                            .arg(Aspas(QStringLiteral("k%1").arg(i)), Aspas(i % 3 ? QStringLiteral("T") : QStringLiteral("F"))));
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (2,'velho','T')"));
    const QStringList fonte = linhas(1);

    EXPECT_EQ(CopiaPerfilDireitos(rede(), QStringLiteral("NINGUEM"), QStringLiteral("2")),
              ResultadoCopiaDireitos::OrigemDesconhecida);
    EXPECT_EQ(linhas(2), QStringList{QStringLiteral("velho=T")});

    banco().executa(QStringLiteral("create trigger falha before insert on vensenblob for each row "
                                   "begin if new.nome='k150' and new.id_vendedor=2 then "
                                   "signal sqlstate '45000' set message_text='disco cheio'; end if; end"));
    QString erro;
    EXPECT_EQ(CopiaPerfilDireitos(rede(), QStringLiteral("FONTE"), QStringLiteral("2"), &erro), ResultadoCopiaDireitos::Falhou);
    // The reason in Portuguese; the server's words are the activity log's.
    EXPECT_TRUE(erro.contains(QStringLiteral("o banco de dados recusou a gravação"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("disco cheio")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("disco cheio")));
    EXPECT_EQ(linhas(2), QStringList{QStringLiteral("velho=T")});

    banco().executa(QStringLiteral("drop trigger falha"));
    EXPECT_EQ(CopiaPerfilDireitos(rede(), QStringLiteral("FONTE"), QStringLiteral("2")), ResultadoCopiaDireitos::Copiado);
    EXPECT_EQ(linhas(2), fonte);
    EXPECT_EQ(um(QStringLiteral("select count(*) from vensenblob where id_cfblob is null or id_cfblob<>recno")),
              QStringLiteral("0"));
    EXPECT_EQ(linhas(1), fonte);
}

TEST_F(Direitos, CreateWithoutAnyRightGivesOneFRowPerCatalogueLine) {
    CarregaCatalogos(proceda());
    ASSERT_GT(proceda().SenhaBase.size(), 100);
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (3,'velho','T')"));
    ASSERT_TRUE(RecriaDireitos(QStringLiteral("VAZIO"), QStringLiteral("3"), QStringLiteral("F")));
    const QStringList l = linhas(3);
    EXPECT_FALSE(l.contains(QStringLiteral("velho=T")));
    EXPECT_GT(l.size(), 100);
    EXPECT_EQ(um(QStringLiteral("select count(*) from vensenblob where id_vendedor=3 and status<>'F'")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(distinct nome) from vensenblob where id_vendedor=3")), QString::number(l.size()));
}

}  // namespace
