// The replication load: refused while the journal holds pending rows of a
// loaded table, mariadb-dump and mariadb run without a shell and their exit
// codes decide, the load marker moves only after success.

#include "support/AmbienteLogin.h"

#include "common/CargaServidor.h"
#include "schema/Replicacao.h"

#include <QFile>

namespace {

class CargaTeste : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        servidor = std::make_unique<BancoTemporario>(QStringLiteral("zl_srv"));
        ASSERT_TRUE(proceda->ZelvarLocal.conecta());
        GaranteTabelasReplicacao();
        const auto e = ServidorTeste();
        local->executa(QStringLiteral("insert into ipsincronia (IpServidor,login,senha,ipdatabase) values ('%1','%2','%3','%4')")
                           .arg(e.host == "localhost" ? "127.0.0.1" : e.host, e.usuario, e.senha, servidor->nome()));
        DefinePortaReplicacao(e.port);
        ReplicacaoAtiva = "1";
        UsuarioLogado = "ANA";
        proceda->EmpresaPadrao = "LOJA";
        servidor->executa("create table grupo (recno int auto_increment primary key, descricao varchar(30))");
        servidor->executa("insert into grupo (descricao) values ('FERRAGENS'),('TINTAS')");
        servidor->executa("create table estoque (recno int auto_increment primary key, empresa varchar(15), codigo varchar(20),"
                          " descricao varchar(60), saldo double, atualizadodatahora datetime)");
        servidor->executa("insert into estoque (empresa,codigo,descricao,saldo) values ('LOJA','P1','BARRA \\\\ 3/8',5),"
                          "('OUTRA','P9','X',1)");
        rede->executa("create table estoque (recno int auto_increment primary key, empresa varchar(15), codigo varchar(20),"
                      " descricao varchar(60), saldo double, atualizadodatahora datetime)");
    }
    void TearDown() override {
        ProgramaDumpMariaDb = "mariadb-dump";
        ProgramaClienteMariaDb = "mariadb";
        DefinePortaReplicacao(3306);
        servidor.reset();
        AmbienteLogin::TearDown();
    }
    std::unique_ptr<BancoTemporario> servidor;
};

TEST_F(CargaTeste, CargaCompleta_CopiaProdutosETabelasEMarcaAHora) {
    ASSERT_TRUE(CargaServidor(" grupo"));
    EXPECT_EQ(Rede("select descricao from grupo order by recno"), (QStringList{"FERRAGENS", "TINTAS"}));
    // The product with a backslash is copied as it is; the other company's is not.
    EXPECT_EQ(Rede("select concat(codigo,'|',descricao) from estoque"), QStringList{"P1|BARRA \\ 3/8"});
    EXPECT_TRUE(QFile::exists(ArquivoMarcaCarga()));
    EXPECT_TRUE(apresentador.algumContem("ANA carga concluída !!!"));

    // A second load updates changed columns only.
    servidor->executa("update estoque set saldo=7, atualizadodatahora=now() + interval 1 day where codigo='P1'");
    ASSERT_TRUE(CargaServidor(" grupo"));
    EXPECT_EQ(Valor("select saldo from estoque").toDouble(), 7);
    EXPECT_EQ(Valor("select count(*) from estoque").toInt(), 1);
}

TEST_F(CargaTeste, PendenciaNoDiario_DeQualquerTabelaCarregada_Impede) {
    local->executa("insert into sincronia (arquivo,funcao) values ('grademovimento','sql'),('grupo','sql')");
    const QString recno = local->consulta("select recno from sincronia where arquivo='grupo'").value(0);
    EXPECT_FALSE(CargaServidor(" grupo"));
    EXPECT_TRUE(apresentador.algumContem("registro de número [" + recno + "] "));
    EXPECT_EQ(Log("replicação impedida").size(), 1);
    EXPECT_TRUE(Rede("show tables like 'grupo'").isEmpty());
    EXPECT_EQ(Valor("select count(*) from estoque").toInt(), 0);
    EXPECT_FALSE(QFile::exists(ArquivoMarcaCarga()));
}

TEST_F(CargaTeste, FerramentaAusenteOuComErro_NaoConcluiNemMarca) {
    ProgramaDumpMariaDb = "/nao/existe/mariadb-dump";
    EXPECT_FALSE(CargaServidor(" grupo"));
    EXPECT_EQ(Log("replicação impedida").size(), 1);

    // The dump fails (a table the server lacks): its exit code is read.
    ProgramaDumpMariaDb = "mariadb-dump";
    EXPECT_FALSE(CargaServidor(" grupo naoexiste"));
    EXPECT_TRUE(Rede("show tables like 'grupo'").isEmpty());
    EXPECT_TRUE(apresentador.algumContem("a carga de dados do servidor não foi concluída"));
}

TEST_F(CargaTeste, ReplicacaoDesligada_NaoFazNada) {
    ReplicacaoAtiva = "0";
    EXPECT_FALSE(CargaServidor(" grupo"));
    EXPECT_EQ(Valor("select count(*) from estoque").toInt(), 0);
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
}

TEST(CargaLista, SoIdentificadores) {
    EXPECT_EQ(TabelasDaCarga(" grupo  subgrupo x;drop grupo"), (QStringList{"grupo", "subgrupo"}));
}

} // namespace
