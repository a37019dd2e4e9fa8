// The deposit commitment: values brought up to date and one customer per
// printout from the finance ledger.

#include "finance/AmbienteContas.h"
#include "finance/CompromissoDeposito.h"

namespace {

// The correction is a 2 % fine charged once plus 0.033 % for each day overdue, so one day late
// gives 100 + 2 + 0.033 = 102.0330. An entry due today is not yet late, and a paid one keeps its
// plain value however old it is. The reference date is fixed, so the result does not depend on the
// day of the run.
TEST(CompromissoDepositoValor, FineAndInterestOfTheDaysOverdue) {
    const QDate hoje(2024, 4, 20);
    struct Caso {
        QDate vencimento;
        bool pago;
        const char* esperado;
    } casos[] = {
        {hoje.addDays(-10), false, "102.3300"},  // 2 + 100 + 100 × 0.033 × 10
        {hoje, false, "100.0000"},
        {hoje.addDays(5), false, "100.0000"},
        {hoje.addDays(-10), true, "100.0000"},
        {hoje.addDays(-1), false, "102.0330"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValorCorrigidoDeposito(Dinheiro::deDouble(100), c.vencimento, c.pago, hoje, 2, 0.033).textoSql(),
                  QString::fromLatin1(c.esperado))
            << c.vencimento.toString().toStdString();
}

class CompromissoDepositoTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function; without this
        // check the statements below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        // The order matters: the new columns must exist before BETO is inserted and JOAO updated.
        // JOAO gets only a cgc and BETO only a cpf, so a swap of the two columns would show in the
        // printout.
        for (const char* sql : {
                 "alter table cliente add cgc varchar(20), add cpf varchar(20)",
                 "create table empresa (recno int not null auto_increment primary key, descricao varchar(15),"
                 " razaosocial varchar(60), cnpj varchar(30)) engine=InnoDB",
                 "insert into empresa (descricao, razaosocial, cnpj) values ('MATRIZ','LOJA MODELO LTDA','12.345.678/0001-99')",
                 "insert into cliente (fantasia, nome, cpf) values ('BETO','BETO SOUZA','123.456.789-09')",
                 "update cliente set cgc='12345678/0001-95' where fantasia='JOAO'",
             })
            banco().executa(QString::fromUtf8(sql));
        ConfigGlobal.MultaAtraso = 2;
        ConfigGlobal.JurosMora = 0.033;
        DataAtual = hoje.toString(QStringLiteral("dd/MM/yyyy"));
        // Takes the place of the printing step and keeps the table name it is given, so the tests
        // can tell whether anything was printed.
        ImprimeCompromissoDepositoGancho = [this](const QString& t) { impressas_ << t; };
        a_ = entrada(QStringLiteral("2"), 100, hoje.addDays(-10));
        b_ = entrada(QStringLiteral("2"), 50, hoje.addDays(3));
        c_ = entrada(QStringLiteral("2"), 70, hoje.addDays(-3));
        banco().executa(QStringLiteral("update recpag set Documento=concat('D-', recno)"));
        // Moves the third entry from JOAO to BETO, which gives the list two customers.
        banco().executa(QStringLiteral("update recpag set cliente='BETO' where recno=") + c_);
    }
    static QString lista() { return QStringLiteral("select * from recpag where tipo=2 order by documento"); }
    QString linhas(const QString& tabela) {
        // concat_ws skips nulls, so the doubled bar in the expected rows also shows that the
        // absent cgc or cpf is stored as empty text, not as null.
        return um(QStringLiteral("select group_concat(concat_ws('|',Documento,cast(ValorPrevisto as decimal(12,2)),"
                                 "clifantasia,clicgc,clicpf,empresarazaosocial) order by Documento) from ") + tabela);
    }
    QStringList impressas_;
    QString a_, b_, c_;
};

TEST_F(CompromissoDepositoTeste, FinanceOriginTakesOneCustomerOnly) {
    // Only a_ and c_ are marked. b_ meets the list's condition too, and its absence from the rows
    // below shows that marks narrow the list.
    banco().executa(QStringLiteral("insert into marcaa0 values (") + a_ + QStringLiteral("), (") + c_ + u')');
    EXPECT_TRUE(CompromissoDeposito(lista(), QStringLiteral("financeiro")).isEmpty());
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA o filtro ou marcação deve conter apenas um cliente selecionado !!!"));
    EXPECT_EQ(apresentador_.pedidos()[0].tempoResposta, 2);
    // A refusal leaves the marks alone, so the user can correct them and try again.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));
    EXPECT_TRUE(impressas_.isEmpty());

    // The movement's printout takes both; the marks are used and emptied.
    const QString t = CompromissoDeposito(lista(), QStringLiteral("movimento"));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(impressas_, QStringList{t});
    // 100 at ten days late gives 102.33; 70 at three days late gives 70 + 1.40 + 0.0693 = 71.4693,
    // shown as 71.47.
    EXPECT_EQ(linhas(t), QStringLiteral("D-") + a_ + QStringLiteral("|102.33|JOAO|12345678/0001-95||LOJA MODELO LTDA,D-") + c_ +
                             QStringLiteral("|71.47|BETO||123.456.789-09|LOJA MODELO LTDA"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("0"));
}

TEST_F(CompromissoDepositoTeste, WithoutMarksTheListsConditionServes) {
    const QString t = CompromissoDeposito(
        QStringLiteral("select * from recpag where tipo=2 and cliente='JOAO' order by documento"), QStringLiteral("financeiro"));
    ASSERT_FALSE(t.isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // b_ is due in three days, so it keeps its 50.00 beside the corrected a_; c_ belongs to BETO
    // and stays out.
    EXPECT_EQ(linhas(t), QStringLiteral("D-") + a_ + QStringLiteral("|102.33|JOAO|12345678/0001-95||LOJA MODELO LTDA,D-") + b_ +
                             QStringLiteral("|50.00|JOAO|12345678/0001-95||LOJA MODELO LTDA"));
    // Nothing selected: told, nothing printed.
    impressas_.clear();
    EXPECT_TRUE(CompromissoDeposito(QStringLiteral("select * from recpag where tipo=9 order by documento"),
                                    QStringLiteral("financeiro"))
                    .isEmpty());
    EXPECT_EQ(apresentador_.textos().last(), QStringLiteral("ANA não existem dados para serem impressos !!!"));
    EXPECT_TRUE(impressas_.isEmpty());
}

}  // namespace
