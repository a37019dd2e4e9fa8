// The credit limit of a sale: only the configured default customer of sales
// is held to it.

#include "finance/LimiteCredito.h"
#include "schema/CarregaConfiguracao.h"
#include "support/SqlTeste.h"

namespace {

// Checks VerificaLimiteCredito, which adds the value of a sale to what the customer already owes
// and compares the sum with the customer's limit. The check applies when the customer is the
// default one named in ConfigGlobal; others pass before any table is read. The fixture creates the
// three tables involved, with a debt of 800 for BALCAO, and the tests vary the limit, the
// configured name and whether the tables can be read. The function answers with a bool, and also
// leaves messages in the presenter and the customer's price in FormProceda.
class LimiteCreditoTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The debt of BALCAO is 500 + 200 + 100 = 800. An entry with a blank payment form counts,
        // and so does one whose form is not registered in formapag. A form is left out when it is
        // registered as not debiting the limit.
        for (const char* sql : {
                 "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60),"
                 " preco varchar(2), limitecredito double(16,2)) engine=InnoDB",
                 "create table recpag (recno int not null auto_increment primary key, Cliente varchar(60),"
                 " tipo varchar(1), ValorPrevisto double(16,4), formapagamento varchar(30)) engine=InnoDB",
                 "create table formapag (recno int not null auto_increment primary key, descricao varchar(30),"
                 " DebitarLimiteCreditoCliente varchar(1)) engine=InnoDB",
                 "insert into formapag (descricao, DebitarLimiteCreditoCliente) values ('CARTEIRA','S'),"
                 " ('CHEQUE PRE','n')",
                 // 800 counted: 500 open, 300 lost; the received 900, the 50 in a
                 // form that does not debit and the other customer's 700 do not count.
                 "insert into recpag (Cliente, tipo, ValorPrevisto, formapagamento) values"
                 " ('BALCAO','2',500,'CARTEIRA'), ('BALCAO','8',200,''), ('BALCAO','2',100,'SEM CADASTRO'),"
                 " ('BALCAO','4',900,'CARTEIRA'), ('BALCAO','2',50,'CHEQUE PRE'), ('OUTRO','2',700,'CARTEIRA')",
                 "insert into cliente (fantasia, preco, limitecredito) values ('BALCAO','2',1000), ('OUTRO','1',1)",
             })
            banco().executa(QString::fromUtf8(sql));
        // Lower case on purpose: the tests pass BALCAO, so the comparison with the configured name
        // has to ignore case.
        ConfigGlobal.VendaClientePadrao = QStringLiteral("balcao");
    }
    void limite(double l) {
        // Fixed notation with two decimals matches the column and keeps an exponent out of the
        // SQL.
        banco().executa(QStringLiteral("update cliente set limitecredito=") + QString::number(l, 'f', 2) +
                        QStringLiteral(" where fantasia='BALCAO'"));
    }
};

// The limit is inclusive: with a debt of 800, a sale of 200 reaches 1000 and passes, and one of
// 200.01 does not. A limit of zero means no limit, and a negative one refuses even a sale of zero.
TEST_F(LimiteCreditoTeste, DefaultCustomerAgainstItsLimit) {
    const QString estourado =
        QStringLiteral("ANA, este cliente está com limite de crédito estourado Será necessário quitar os débitos ou "
                       "aumentar o Limite !!!");
    const QString negativo =
        QStringLiteral("ANA este cliente está com limite de negativo, Será necessário regularizar isso Primeiro !!!");
    struct Caso {
        double limite, valor;
        bool aceita;
        QStringList mensagens;
    } casos[] = {
        {1000, 200, true, {}},              // 800 + 200 is not above 1000
        {1000, 200.01, false, {estourado}},
        {0, 1e9, true, {}},                 // no limit
        {-1, 0, false, {negativo}},         // the second message only
        {900, 100, true, {}},
        {900, 100.01, false, {estourado}},
    };
    for (const Caso& c : casos) {
        apresentador_.limpa();
        limite(c.limite);
        // Cleared on each pass so that the 2 expected below must have been set by this call. It is
        // expected for refused sales as well.
        FormProceda->PrecoCliente.clear();
        EXPECT_EQ(VerificaLimiteCredito(QStringLiteral("BALCAO"), c.valor), c.aceita) << c.limite << " " << c.valor;
        // The whole list is compared, so a second message or an unexpected one also fails the
        // case.
        EXPECT_EQ(apresentador_.textos(), c.mensagens) << c.limite << " " << c.valor;
        EXPECT_EQ(FormProceda->PrecoCliente, QStringLiteral("2"));
    }
    apresentador_.limpa();
    limite(-1);
    VerificaLimiteCredito(QStringLiteral("BALCAO"), 0);
    // The list is indexed below, so a wrong size has to stop the test here.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Operação Cancelada..."));
}

// A limit that cannot be checked refuses: the customer, its receivables or
// the payment forms that cannot be read stop the sale, saying why.
TEST_F(LimiteCreditoTeste, AReadThatFailsRefusesTheSale) {
    for (const char* tabela : {"cliente", "recpag", "formapag"}) {
        // Names the table in the output of any check that fails in this pass.
        SCOPED_TRACE(tabela);
        apresentador_.limpa();
        ilegivel(QString::fromLatin1(tabela));
        // The answer is kept and checked after legivel, so that the table is readable again before
        // anything is asserted.
        const bool aceito = VerificaLimiteCredito(QStringLiteral("BALCAO"), 100);
        legivel(QString::fromLatin1(tabela));
        EXPECT_FALSE(aceito);
        EXPECT_EQ(apresentador_.pedidos().size(), 1);
        // Just the fixed beginning is compared, since the reason that follows the colon depends on
        // the table that failed.
        EXPECT_TRUE(apresentador_.textos().value(0).startsWith(
            QStringLiteral("ANA, não foi possível verificar o limite de crédito de [BALCAO]: ")))
            << apresentador_.textos().join(u'\n').toStdString();
    }
    apresentador_.limpa();
    // With the three tables readable again the same sale passes, 800 + 100 being within 1000. The
    // refusals above therefore came from the failed reads.
    EXPECT_TRUE(VerificaLimiteCredito(QStringLiteral("BALCAO"), 100));
}

TEST_F(LimiteCreditoTeste, OtherCustomersPassWithoutAnyQuery) {
    // Without the tables a query would fail: none is made.
    banco().executa(QStringLiteral("drop table recpag, cliente, formapag"));
    // OUTRO has a limit of 1 and a debt of 700, so it would be refused if it were checked at all.
    EXPECT_TRUE(VerificaLimiteCredito(QStringLiteral("OUTRO"), 1e6));
    // Without a configured default customer nobody is checked, not even BALCAO.
    ConfigGlobal.VendaClientePadrao.clear();
    EXPECT_TRUE(VerificaLimiteCredito(QStringLiteral("BALCAO"), 1e6));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

// A default customer without a row in cliente has no limit to compare with. That is different from
// a failed read, which refuses.
TEST_F(LimiteCreditoTeste, UnknownDefaultCustomerPasses) {
    ConfigGlobal.VendaClientePadrao = QStringLiteral("NINGUEM");
    EXPECT_TRUE(VerificaLimiteCredito(QStringLiteral("NINGUEM"), 1e6));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

}  // namespace
