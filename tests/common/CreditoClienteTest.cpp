// Customer credit: the open and corrected amounts, the remaining limit, the
// overdue and lost-funds gate with its release, and the loyalty bonus.

#include "support/SqlTeste.h"

#include "common/CreditoCliente.h"
#include "common/VerificacoesNegocio.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>

namespace {

// Checks what a customer owes, what is left of the credit limit, and whether an overdue customer
// may go on. Tests add customers and open entries with cliente() and titulo(), call a routine,
// then compare its return value with the globals and the proceda() fields it also fills. A hook
// replaces the supervisor's release: it records each request in pedidos and answers with liberar,
// so a test can see both whether a release was asked for and what follows from the answer.
class Credito : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table cliente (recno int auto_increment primary key, Fantasia varchar(60),"
            " LimiteCredito double(16,4), DiasJuros int, multa double(10,4), juros double(10,4))"));
        banco().executa(QStringLiteral(
            "create table recpag (recno int auto_increment primary key, Cliente varchar(60), Tipo char(2),"
            " DataVencimento date, ValorPrevisto double(16,4), FormaPagamento varchar(30))"));
        banco().executa(QStringLiteral("create table formapag (recno int auto_increment primary key,"
                                       " Descricao varchar(30), DebitarLimiteCreditoCliente char(1))"));
        // The lower-case s is deliberate test data: BOLETO has to debit the limit all the same, as
        // the payment form test expects.
        banco().executa(QStringLiteral("insert into formapag (Descricao,DebitarLimiteCreditoCliente)"
                                       " values ('BOLETO','s'),('CHEQUE','N')"));
        // Today is read from the server because titulo() counts its due dates from curdate(); a
        // client clock on another day would shift the days overdue.
        hoje = QDate::fromString(um(QStringLiteral("select date_format(curdate(),'%d/%m/%Y')")),
                                 QStringLiteral("dd/MM/yyyy"));
        DataAtual = hoje.toString(QStringLiteral("dd/MM/yyyy"));
        // These general rates serve a customer without rates of its own, such as SEM below.
        ConfigGlobal.MultaAtraso = 5;
        ConfigGlobal.JurosMora = 1;
        ConfigGlobal.DiasAtrasoBloqueio = 0;
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            pedidos.push_back(p);
            return liberar;
        };
    }
    // QString::number writes decimals with a dot in any locale, which the SQL text needs.
    void cliente(const QString& nome, double limite, int carencia, double multa, double juros) {
        banco().executa(QStringLiteral("insert into cliente (Fantasia,LimiteCredito,DiasJuros,multa,juros) values (") +
                        Aspas(nome) + u',' + QString::number(limite) + u',' + QString::number(carencia) + u',' +
                        QString::number(multa) + u',' + QString::number(juros) + u')');
    }
    // A negative diasAtraso puts the due date in the future: -3 means three days from today.
    void titulo(const QString& nome, int diasAtraso, double valor, const char* forma = "BOLETO", const char* tipo = "2") {
        banco().executa(QStringLiteral("insert into recpag (Cliente,Tipo,DataVencimento,ValorPrevisto,FormaPagamento)"
                                       " values (") +
                        Aspas(nome) + u',' + Aspas(QString::fromLatin1(tipo)) + QStringLiteral(",curdate() - interval ") +
                        QString::number(diasAtraso) + QStringLiteral(" day,") + QString::number(valor) + u',' +
                        Aspas(QString::fromLatin1(forma)) + u')');
    }
    QDate hoje;
    std::vector<PedidoLiberacao> pedidos;
    bool liberar = false;
};

// 100 is ten days late at a 2 % fine and 0.1 % a day: 100 + 2 + 1 = 103, leaving 897 of 1000. A
// grace of 15 days charges nothing. A grace of exactly 10 no longer protects, and interest then
// runs over all ten days, not just those after the grace.
TEST_F(Credito, AnalisaCreditoCliente_ChargesFineAndInterestAfterGrace) {
    struct Caso {
        int carencia;
        const char* texto;
        const char* saldo;
    } casos[] = {{0, "[100](103)", "897"}, {15, "[100](100)", "900"}, {10, "[100](103)", "897"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carencia);
        banco().executa(QStringLiteral("delete from cliente"));
        banco().executa(QStringLiteral("delete from recpag"));
        cliente(QStringLiteral("LOJA"), 1000, c.carencia, 2, 0.1);
        titulo(QStringLiteral("LOJA"), 10, 100);
        CreditoCliente v;
        EXPECT_EQ(AnalisaCreditoCliente(QStringLiteral("LOJA"), &v), QString::fromLatin1(c.texto));
        EXPECT_EQ(LimiteCreditoSaldo, QString::fromLatin1(c.saldo));
        EXPECT_EQ(proceda().LimiteRestante, LimiteCreditoSaldo);
        ASSERT_TRUE(v.restante.has_value());
        EXPECT_EQ(v.restante->texto(), QString::fromLatin1(c.saldo) + QStringLiteral(",00"));
        EXPECT_EQ(v.aberto.texto(), QStringLiteral("100,00"));
    }
}

TEST_F(Credito, AnalisaCreditoCliente_PaymentFormsCountOnlyWithALimit) {
    // A due date today or later counts at face value; a form that does not
    // debit the limit, or an unknown one, counts only without a limit.
    cliente(QStringLiteral("COM"), 1000, 0, 2, 0.1);
    cliente(QStringLiteral("SEM"), 0, 0, -1, 0);  // general rates: fine 5 %, interest 1 %/day
    for (const char* nome : {"COM", "SEM"}) {
        titulo(QString::fromLatin1(nome), -3, 50);
        titulo(QString::fromLatin1(nome), 2, 100, "CHEQUE");
        titulo(QString::fromLatin1(nome), 2, 100, "NAOEXISTE", "8");
    }
    // With a limit just the BOLETO entry of 50 counts, and 1000 - 50 leaves 950.
    EXPECT_EQ(AnalisaCreditoCliente(QStringLiteral("COM")), QStringLiteral("[50](50)"));
    EXPECT_EQ(LimiteCreditoSaldo, QStringLiteral("950"));
    CreditoCliente v;
    // Two entries of 100 are two days late: 5 % fine plus 2 % interest makes 107 each. With the 50
    // not yet due, 214 + 50 = 264.
    EXPECT_EQ(AnalisaCreditoCliente(QStringLiteral("SEM"), &v), QStringLiteral("[250](264)"));
    // No limit is reported as empty text, not as 0. The 950 from the previous call must be gone,
    // or it would pass for this customer's balance.
    EXPECT_TRUE(LimiteCreditoSaldo.isEmpty());
    EXPECT_TRUE(proceda().LimiteRestante.isEmpty());
    EXPECT_FALSE(v.restante.has_value());
    EXPECT_EQ(AnalisaCreditoCliente(QStringLiteral("NINGUEM")), QStringLiteral("[0](0)"));
    EXPECT_TRUE(LimiteCreditoAtual.isEmpty());
}

// The quote, backslash and accent in the name test that it reaches the SQL whole. An entry exactly
// 30 days late still passes with 30 tolerated; 31 days is blocked.
TEST_F(Credito, VerificaPendenciaCliente_BlocksBeyondToleratedDaysUnlessReleased) {
    const QString nome = QStringLiteral("D'ÁVILA \\ x");
    ConfigGlobal.DiasAtrasoBloqueio = 30;
    titulo(nome, 30, 10);
    EXPECT_TRUE(VerificaPendenciaCliente(nome, QStringLiteral("Supervisor"), QStringLiteral("0")));
    EXPECT_TRUE(pedidos.empty());

    titulo(nome, 31, 10);
    // Preset to T, so that the F expected below can come only from this call.
    proceda().ClienteLiberado = QStringLiteral("T");
    apresentador_.limpa();
    // Neither "x" here nor "0" above sets a number of days, so the general 30 applies.
    EXPECT_FALSE(VerificaPendenciaCliente(nome, QStringLiteral("supervisor"), QStringLiteral("x")));
    EXPECT_EQ(proceda().ClienteLiberado, QStringLiteral("F"));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Liberação de Cliente"));
    EXPECT_EQ(pedidos[0].texto, QStringLiteral("Liberada Negociação para o Cliente(a) ") + nome);
    ASSERT_EQ(apresentador_.pedidos().size(), 1u);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.endsWith(
        QStringLiteral("que é = 30. Será necessário entrar com a Senha do Supervisor ou desistir da Operação. "
                       "Tecle (Enter) !!!")));

    // The caller's own days win over the general setting.
    EXPECT_TRUE(VerificaPendenciaCliente(nome, QStringLiteral("agendaliberaclientependencia"), QStringLiteral("40")));
    liberar = true;
    // With 5 days tolerated the customer is overdue again, and it is the hook's yes that turns the
    // result to true.
    EXPECT_TRUE(VerificaPendenciaCliente(nome, QStringLiteral("agendaliberaclientependencia"), QStringLiteral("5")));
    EXPECT_EQ(pedidos.back().chave, QStringLiteral("agendaliberaclientependencia"));
}

// With 0 days in both places, 400 days late does not block. An entry of Tipo 8 does, even though
// it falls due ten days from now.
TEST_F(Credito, VerificaPendenciaCliente_WithoutToleranceLooksOnlyAtLostFunds) {
    titulo(QStringLiteral("A"), 400, 10, "BOLETO", "2");
    EXPECT_TRUE(VerificaPendenciaCliente(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("0")));
    titulo(QStringLiteral("A"), -10, 10, "BOLETO", "8");
    EXPECT_FALSE(VerificaPendenciaCliente(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("0")));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].chave, QStringLiteral("Supervisor"));
}

// An error must not look like a customer without debts. No release is asked for either, so a
// supervisor cannot wave the failure through.
TEST_F(Credito, VerificaPendenciaCliente_AFailingLookUpBlocksAndShowsTheError) {
    banco().executa(QStringLiteral("drop table recpag"));
    apresentador_.limpa();
    EXPECT_FALSE(VerificaPendenciaCliente(QStringLiteral("A"), QStringLiteral("Supervisor"), QStringLiteral("3")));
    EXPECT_EQ(proceda().ClienteLiberado, QStringLiteral("F"));
    ASSERT_EQ(apresentador_.pedidos().size(), 1u);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("recpag"))) << apresentador_.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(pedidos.empty());
}

// ANA has 50 - 10 = 40 and 5 left. The row with 20 granted and 30 used counts as nothing;
// subtracting its excess would give 35 instead of 45.
TEST_F(Credito, SaldoFidelidade_SumsOnlyBonusLeft) {
    banco().executa(QStringLiteral("create table clientefidelidade (recno int auto_increment primary key,"
                                   " fantasia varchar(60), valorbonus double(16,4), valorutilizado double(16,4))"));
    banco().executa(QStringLiteral("insert into clientefidelidade (fantasia,valorbonus,valorutilizado) values"
                                   " ('ANA',50,10),('ANA',20,30),('ANA',5,0),('BIA',9,0)"));
    EXPECT_DOUBLE_EQ(SaldoFidelidade(QStringLiteral("  ANA ")), 45.0);
    EXPECT_DOUBLE_EQ(SaldoFidelidade(QStringLiteral("NINGUEM")), 0.0);
}

}  // namespace
