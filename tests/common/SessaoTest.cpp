// Scheduled reservation discards and the visible companies of a sign-in.

#include "support/AmbienteLogin.h"

#include "common/Sessao.h"
#include "core/Empresas.h"
#include "schema/CarregaConfiguracao.h"

namespace {

class SessaoTeste : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"venda", "vendadet", "estoque", "contador", "empresa", "visiemp"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        rede->executa("create table icatividade (recno int auto_increment primary key, NomeAtividade varchar(60),"
                      " responsavel varchar(40), UltimoAtividade int, visivel char(1), programada char(1))");
        ConfigGlobal.DiasReservaCancelar = 5;
    }
    void TearDown() override {
        ConfigGlobal.DiasReservaCancelar = 0;
        AmbienteLogin::TearDown();
    }
    void Reserva(const QString& numero, const QString& fim, const QString& produto, double qtde) {
        rede->executa(QStringLiteral("insert into venda (numero,empresa,tipo,pedidofim,data) values ('%1','LOJA','H','%2','2020-01-01')")
                          .arg(numero, fim));
        rede->executa(QStringLiteral("insert into vendadet (numero,empresa,tipo,codigo,qtde) values ('%1','LOJA','H','%2',%3)")
                          .arg(numero, produto)
                          .arg(qtde));
    }
};

TEST_F(SessaoTeste, ReservasVencidas_VoltamAoEstoqueComNumerosNovos) {
    rede->executa("insert into estoque (empresa,codigo,saldo,reservado) values ('LOJA','P1',10,5),('LOJA','P2',1,0)");
    Reserva("H-1", "2020-02-01", "P1", 3);
    Reserva("H-2", "2020-02-02", "P2", 2);
    Reserva("H-3", "2999-01-01", "P2", 4);  // not over yet
    ExecutaTarefasProgramadas(false);

    const QStringList novos = Rede("select numero from venda where tipo='J' order by recno");
    ASSERT_EQ(novos.size(), 2);
    EXPECT_NE(novos[0], novos[1]);
    EXPECT_EQ(Rede("select numero from venda where tipo='H'"), QStringList{"H-3"});
    EXPECT_EQ(Rede("select concat(numero,'|',tipo) from vendadet order by recno"),
              (QStringList{novos[0] + "|J", novos[1] + "|J", "H-3|H"}));
    EXPECT_EQ(Valor("select saldo from estoque where codigo='P1'").toDouble(), 13);
    EXPECT_EQ(Valor("select saldo from estoque where codigo='P2'").toDouble(), 3);
    // The discard activity exists for the organizer.
    EXPECT_EQ(Valor("select count(*) from icatividade where nomeatividade='Descartar Reserva'").toInt(), 1);
}

TEST_F(SessaoTeste, DiasZero_NadaMuda) {
    ConfigGlobal.DiasReservaCancelar = 0;
    rede->executa("insert into estoque (empresa,codigo,saldo,reservado) values ('LOJA','P1',10,5)");
    Reserva("H-1", "2020-02-01", "P1", 3);
    ExecutaTarefasProgramadas(false);
    EXPECT_EQ(Rede("select tipo from venda"), QStringList{"H"});
    EXPECT_EQ(Valor("select concat(cast(saldo as signed),'|',cast(reservado as signed)) from estoque where codigo='P1'"), "10|5");
}

TEST_F(SessaoTeste, EmpresasVisiveis) {
    rede->executa("delete from empresa");
    rede->executa("insert into empresa (descricao,ativo) values ('B','S'),('A',null),('C','N'),('Revenda','S')");
    UsuarioLogado = "ANA";
    TipoUsuarioLogado = "VENDEDOR";
    MontaEmpresasVisiveis();
    EXPECT_EQ(variaveis->EmpresaVisivel, (QStringList{"A", "B", "REVENDA"}));

    rede->executa("insert into visiemp (apelido,descricao) values ('ANA','A'),('ANA','C')");
    MontaEmpresasVisiveis();
    EXPECT_EQ(variaveis->EmpresaVisivel, QStringList{"A"});
    EXPECT_EQ(FiltroEmpresasVisiveis, "(Empresa='A')");
    EXPECT_EQ(tmp->consulta("select descricao from tempempresava0"), QStringList{"A"});

    TipoUsuarioLogado = "Revenda";
    MontaEmpresasVisiveis();
    EXPECT_EQ(variaveis->EmpresaVisivel, QStringList{"REVENDA"});
}

} // namespace
