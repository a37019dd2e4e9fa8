// The replication load: refused while the journal holds pending rows of a
// loaded table, mariadb-dump and mariadb run without a shell and their exit
// codes decide, the load marker moves only after success.

#include "support/AmbienteLogin.h"

#include "common/CargaServidor.h"
#include "schema/Replicacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// The dump holds the users' password codes and its option file the peer's
// password: both live in the program's private folder, only while the load
// runs.  A spy in front of mariadb-dump records where they were and how open.
TEST_F(CargaTeste, DumpEArquivoDeOpcoes_SoNaPastaPrivadaEDuranteACarga) {
    const QString espiao = pasta.filePath(QStringLiteral("espiao-dump"));
    const QString registro = pasta.filePath(QStringLiteral("espiao.txt"));
    {
        QFile f(espiao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "opcoes=${1#--defaults-file=}\n"
                               "for a in \"$@\"; do case \"$a\" in --result-file=*) dump=${a#--result-file=};; esac; done\n"
                               "{ dirname \"$opcoes\"; stat -c %a \"$opcoes\"; dirname \"$dump\"; "
                               "stat -c %a \"$(dirname \"$dump\")\"; } > '%1'\n"
                               "exec '%2' \"$@\"\n")
                    .arg(registro, QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")))
                    .toUtf8());
    }
    QFile::setPermissions(espiao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProgramaDumpMariaDb = espiao;
    // What an earlier version left readable by all.
    QDir().mkpath(pasta.filePath(QStringLiteral("internet")));
    QFile velho(pasta.filePath(QStringLiteral("internet/cargadados.sql")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.close();

    ASSERT_TRUE(CargaServidor(" grupo"));
    EXPECT_EQ(Rede("select descricao from grupo order by recno"), (QStringList{"FERRAGENS", "TINTAS"}));
    QFile r(registro);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QStringList visto = QString::fromUtf8(r.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString privada = QDir(pasta.filePath(QStringLiteral("cargaservidor"))).absolutePath();
    EXPECT_EQ(visto, (QStringList{privada, QStringLiteral("600"), privada, QStringLiteral("700")}));
    // Nothing left behind, here or in the old place.
    EXPECT_EQ(QDir(privada).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QFileInfo(pasta.filePath(QStringLiteral("internet/cargadados.sql"))).size(), 0);

    // A load killed halfway: its files go at the next start.
    for (const char* nome : {"cargadados.sql", "zelvar-cli-abc123.cnf"}) {
        QFile f(privada + u'/' + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("password=segredo\n");
    }
    LimpaRestosCargaServidor();
    EXPECT_EQ(QDir(privada).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("internet/cargadados.sql"))));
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
