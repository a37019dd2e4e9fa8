// Scheduled reservation discards and the visible companies of a sign-in.

#include "support/AmbienteLogin.h"

#include "common/Sessao.h"
#include "core/Empresas.h"
#include "schema/CarregaConfiguracao.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

// Exercises the scheduled tasks that turn overdue reservations (type H) into discarded ones (type
// J) and return their stock, and the building of the company list a signed-in user may see. The
// fixture adds sales, stock and company tables to the login environment; tests seed rows through
// rede, call the routine and read the rows back. Settings travel through globals such as
// ConfigGlobal and UsuarioLogado, so they must be set before the call. The concurrency test
// further down starts this same program twice as child processes on its own database and checks
// the combined result.
class SessaoTeste : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"venda", "vendadet", "estoque", "contador", "empresa", "visiemp"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        rede->executa("create table icatividade (recno int auto_increment primary key, NomeAtividade varchar(60),"
                      " responsavel varchar(40), UltimoAtividade int, visivel char(1), programada char(1))");
        // Any positive count switches the discard on. The reservations end in 2020 or 2999, so the
        // outcome does not hang on the day the tests run.
        ConfigGlobal.DiasReservaCancelar = 5;
    }
    void TearDown() override {
        // The setting is a global that outlives the fixture; zero keeps later tests from
        // discarding reservations.
        ConfigGlobal.DiasReservaCancelar = 0;
        AmbienteLogin::TearDown();
    }
    // Writes a header and one line that share number, company and type H. The stock row is not
    // touched, so a test sets reservado itself, and the texts go in unescaped, so they must hold
    // no quote.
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
    EXPECT_TRUE(ExecutaTarefasProgramadas(false));

    // Record order ties novos[0] to H-1 and novos[1] to H-2, which the check of the lines below
    // relies on.
    const QStringList novos = Rede("select numero from venda where tipo='J' order by recno");
    ASSERT_EQ(novos.size(), 2);
    EXPECT_NE(novos[0], novos[1]);
    EXPECT_EQ(Rede("select numero from venda where tipo='H'"), QStringList{"H-3"});
    EXPECT_EQ(Rede("select concat(numero,'|',tipo) from vendadet order by recno"),
              (QStringList{novos[0] + "|J", novos[1] + "|J", "H-3|H"}));
    // The quantity of the line is added to saldo: P1 goes from 10 to 13, P2 from 1 to 3 although
    // its reservado started at 0.
    EXPECT_EQ(Valor("select saldo from estoque where codigo='P1'").toDouble(), 13);
    EXPECT_EQ(Valor("select saldo from estoque where codigo='P2'").toDouble(), 3);
    // The discard activity exists for the organizer.
    EXPECT_EQ(Valor("select count(*) from icatividade where nomeatividade='Descartar Reserva'").toInt(), 1);
}

TEST_F(SessaoTeste, DiasZero_NadaMuda) {
    // Overrides the 5 from SetUp; H-1 is long overdue, so the zero alone keeps it in place.
    ConfigGlobal.DiasReservaCancelar = 0;
    rede->executa("insert into estoque (empresa,codigo,saldo,reservado) values ('LOJA','P1',10,5)");
    Reserva("H-1", "2020-02-01", "P1", 3);
    EXPECT_TRUE(ExecutaTarefasProgramadas(false));
    EXPECT_EQ(Rede("select tipo from venda"), QStringList{"H"});
    EXPECT_EQ(Valor("select concat(cast(saldo as signed),'|',cast(reservado as signed)) from estoque where codigo='P1'"), "10|5");
}

TEST_F(SessaoTeste, EmpresasVisiveis) {
    rede->executa("delete from empresa");
    // A null ativo counts as active and 'N' does not. The list comes back sorted and in upper
    // case, so Revenda is expected as REVENDA.
    rede->executa("insert into empresa (descricao,ativo) values ('B','S'),('A',null),('C','N'),('Revenda','S')");
    UsuarioLogado = "ANA";
    TipoUsuarioLogado = "VENDEDOR";
    EXPECT_TRUE(MontaEmpresasVisiveis());
    EXPECT_EQ(variaveis->EmpresaVisivel, (QStringList{"A", "B", "REVENDA"}));

    // Once the user has rows in visiemp they narrow the list; C is named there too but stays out
    // because it is inactive.
    rede->executa("insert into visiemp (apelido,descricao) values ('ANA','A'),('ANA','C')");
    EXPECT_TRUE(MontaEmpresasVisiveis());
    EXPECT_EQ(variaveis->EmpresaVisivel, QStringList{"A"});
    EXPECT_EQ(FiltroEmpresasVisiveis, "(Empresa='A')");
    EXPECT_EQ(tmp->consulta("select descricao from tempempresava0"), QStringList{"A"});

    // This user type sees REVENDA alone, even though ANA's visiemp rows are still there.
    TipoUsuarioLogado = "Revenda";
    EXPECT_TRUE(MontaEmpresasVisiveis());
    EXPECT_EQ(variaveis->EmpresaVisivel, QStringList{"REVENDA"});
}

} // namespace

// Two workstations signing in at opening time discard the same due
// reservations at once.  Each sign-in is a process of its own (this test
// program, run again on the same database), as on the real network.
namespace {

// Carries the database name to the child processes and also marks a process as a child:
// SessaoEstacao skips without it, the parent test skips with it.
const char* const BancoReservas = "ZELVAR_TESTE_BANCO_RESERVAS";

class SessaoConcorrente : public SessaoTeste {};

TEST_F(SessaoConcorrente, DuasEstacoes_CadaReservaDescartadaUmaVez) {
    if (qEnvironmentVariableIsSet(BancoReservas)) GTEST_SKIP() << "the sign-in of one workstation runs below";
    constexpr int Reservas = 300;
    QStringList produtos, linhas, cabecalhos;
    // Stock starts at zero, so the final saldo is exactly what the discards gave back.
    for (int p = 0; p < 6; ++p) produtos << QStringLiteral("('LOJA','P%1',0,0)").arg(p);
    rede->executa(QStringLiteral("insert into estoque (empresa,codigo,saldo,reservado) values ") + produtos.join(u','));
    for (int i = 0; i < Reservas; ++i) {
        cabecalhos << QStringLiteral("('H-%1','LOJA','H','2020-02-01','2020-01-01')").arg(i);
        // Reservation 7, for example, gets 3 of P1 and 2 of P2. Neighbouring reservations share
        // products, so both processes update the same stock rows.
        linhas << QStringLiteral("('H-%1','LOJA','H','P%2',%3)").arg(i).arg(i % 6).arg(i % 5 + 1)
               << QStringLiteral("('H-%1','LOJA','H','P%2',2)").arg(i).arg((i + 1) % 6);
    }
    rede->executa(QStringLiteral("insert into venda (numero,empresa,tipo,pedidofim,data) values ") + cabecalhos.join(u','));
    rede->executa(QStringLiteral("insert into vendadet (numero,empresa,tipo,codigo,qtde) values ") + linhas.join(u','));
    rede->executa("update estoque e set reservado=(select sum(qtde) from vendadet d where d.codigo=e.codigo)");
    // Taken before the discard. Each product adds up to 250: 50 first lines averaging 3 plus 50
    // second lines of 2.
    const QStringList esperado =
        Rede("select concat(codigo,'=',cast(sum(qtde) as signed)) from vendadet group by codigo order by codigo");

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QString::fromLatin1(BancoReservas), rede->nome());
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ambiente);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // start does not wait for the child to end, so both are launched before the loop below
        // waits for either and their work can overlap.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SessaoEstacao.DescartaReservasVencidas")});
        estacoes.push_back(std::move(p));
    }
    for (auto& p : estacoes) {
        ASSERT_TRUE(p->waitForFinished(180000)) << "a sign-in did not end in time";
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }

    EXPECT_EQ(Valor("select count(*) from venda where tipo='H'"), "0");
    // Counting distinct numbers catches two headers that were given the same new number.
    EXPECT_EQ(Valor("select count(distinct numero) from venda where tipo='J'").toInt(), Reservas);
    // Header and lines under one number: every number holds its two lines.
    EXPECT_EQ(Valor("select count(*) from vendadet d left join venda v on v.numero=d.numero and v.empresa=d.empresa "
                    "where v.recno is null or d.tipo<>'J'"),
              "0");
    EXPECT_EQ(Valor("select count(*) from (select numero from vendadet group by numero having count(*)<>2) x"), "0");
    // Stock given back once: what was reserved is on hand again, nothing more.
    EXPECT_EQ(Rede("select concat(codigo,'=',cast(saldo as signed)) from estoque where codigo like 'P%' order by codigo"),
              esperado);
    // abs keeps a surplus on one product from cancelling a shortfall on another.
    EXPECT_EQ(Valor("select cast(sum(abs(reservado)) as signed) from estoque where codigo like 'P%'"), "0");
}

// Built on the login environment directly, because the tables and rows come from the parent's
// database.
class SessaoEstacao : public AmbienteLogin {};

// One workstation's sign-in, on the database the test above hands over.
TEST_F(SessaoEstacao, DescartaReservasVencidas) {
    const QString banco = qEnvironmentVariable(BancoReservas);
    if (banco.isEmpty()) GTEST_SKIP() << "run by DuasEstacoes_CadaReservaDescartadaUmaVez";
    proceda->ZelvarRede.desconecta();
    ApontaServidorTeste(proceda->ZelvarRede, banco);
    ASSERT_TRUE(proceda->ZelvarRede.conecta());
    // The setting lives in process memory, so the child does not get it from the parent.
    ConfigGlobal.DiasReservaCancelar = 5;
    EXPECT_TRUE(ExecutaTarefasProgramadas(false));
    ConfigGlobal.DiasReservaCancelar = 0;
}

} // namespace
