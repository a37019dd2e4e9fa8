// The receipt's charges and its settlement: the amounts of an overdue entry
// with and without an administration fee, what a settlement writes, and a
// failure on one entry undoing the others.

#include "core/Proceda.h"
#include "printing/BaixaRecibo.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaTemporarias.h"
#include "support/SqlTeste.h"

namespace {

// Every test starts from four open entries of tipo '2' and an empty marca table. The tests pick
// entries by inserting their recno into marca, and ReciboFinanceiro::Marcadas() turns those marks
// into the list that Calcula, ValorBaixa and Grava take.
class BaixaRecibo : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A fatal assertion or a skip in the base SetUp returns only from that function, so this
        // one has to check for itself before it touches the database.
        if (!preparado()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "recpag")));
        // The declaration listed as tmp\marca is created under the plain name marca. TabelaMarca
        // must hold that same name, or the marks the tests insert would go to another table than
        // the one looked up.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        TabelaMarca = QStringLiteral("marca");
        // The amounts 100, 50 and 25 give a different sum for each choice of entries, so a total
        // tells which ones were taken. Entry 4 repeats the amount and due date of entry 1 and
        // differs in its form of payment, which isolates the effect of the 5 % fee.
        banco().executa(QStringLiteral(
            "create table formapag (recno int auto_increment primary key, Descricao varchar(30), Administracao double) engine=InnoDB;"
            "insert into formapag (Descricao,Administracao) values ('DINHEIRO',0),('CARTAO',5);"
            "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto,formapagamento,historico) values"
            " (1,'LOJA','JOSE','VN-1-F01','2','2024-01-01',100,'DINHEIRO','VENDA 1'),"
            " (2,'LOJA','JOSE','VN-1-F02','2','2024-02-01',50,'DINHEIRO','VENDA 1'),"
            " (3,'LOJA','JOSE','VN-1-F03','2','2024-03-01',25,'DINHEIRO','VENDA 1'),"
            " (4,'LOJA','JOSE','VN-2-F01','2','2024-01-01',100,'CARTAO','VENDA 2')"));
    }
    // Fixed so the charges don't depend on the day the test runs: ten days after the due date of
    // entries 1 and 4, and before those of 2 and 3.
    const QDate hoje{2024, 1, 11};
};

TEST_F(BaixaRecibo, AnOverdueEntryCarriesItsFineAndInterestAndTheFeeOnlyInThePrincipal) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('1')"));
    auto e = ReciboFinanceiro::Marcadas();
    ASSERT_EQ(e.size(), 1u);
    // Both rates are percentages, the second one per day: the fine is 100 x 2 % = 2.00 and the
    // interest 100 x 0.033 % x 10 days = 0.33.
    auto c = ReciboFinanceiro::Calcula(e, 2, 0.033, hoje);
    EXPECT_DOUBLE_EQ(c.principal, 100);
    EXPECT_DOUBLE_EQ(c.multa, 2.00);
    EXPECT_DOUBLE_EQ(c.juros, 0.33);
    EXPECT_FALSE(c.bloqueado);
    EXPECT_DOUBLE_EQ(ReciboFinanceiro::ValorBaixa(e[0], 2, 0.033, hoje), 102.33);
    // A 5 % fee: the principal shows 105,26 while the settlement writes 102,33.
    banco().executa(QStringLiteral("delete from marca; insert into marca (marca) values ('4')"));
    e = ReciboFinanceiro::Marcadas();
    ASSERT_EQ(e.size(), 1u);
    // The fee is grossed up by division: 100 / (1 - 0.05) = 105.263, shown as 105.26. Adding 5 %
    // would give 105.00.
    c = ReciboFinanceiro::Calcula(e, 2, 0.033, hoje);
    EXPECT_DOUBLE_EQ(c.principal, 105.26);
    EXPECT_DOUBLE_EQ(ReciboFinanceiro::ValorBaixa(e[0], 2, 0.033, hoje), 102.33);
    ASSERT_TRUE(ReciboFinanceiro::Grava(e, true, 2, 0.033, QStringLiteral("000123"), hoje));
    // In MySQL concat gives null as soon as one column is null, so a column the settlement left
    // unwritten fails the whole comparison.
    EXPECT_EQ(um(QStringLiteral("select concat(valorreal,'|',datapagamento,'|',tipo,'|',numerodocumento,'|',operador) from recpag where recno=4")),
              QStringLiteral("102.3300|2024-01-11|4|000123|ANA"));
    // Entries not yet due carry no charges; several entries lock the charge fields.
    banco().executa(QStringLiteral("delete from marca; insert into marca (marca) values ('2'),('3')"));
    // Due on 1 February and 1 March, both entries are still ahead of 11 January, so the principal
    // is just 50 + 25.
    c = ReciboFinanceiro::Calcula(ReciboFinanceiro::Marcadas(), 2, 0.033, hoje);
    EXPECT_DOUBLE_EQ(c.principal, 75);
    EXPECT_DOUBLE_EQ(c.multa + c.juros, 0);
    EXPECT_TRUE(c.bloqueado);
}

TEST_F(BaixaRecibo, WithoutTheBoxOnlyTheChequeNumberIsWrittenAndOtherKindsAreNotReceived) {
    banco().executa(QStringLiteral("update recpag set tipo='1' where recno=2; insert into marca (marca) values ('1'),('2')"));
    auto e = ReciboFinanceiro::Marcadas();
    ASSERT_TRUE(ReciboFinanceiro::Grava(e, false, 2, 0.033, QStringLiteral("CH-9"), hoje));
    EXPECT_EQ(um(QStringLiteral("select concat(tipo,'|',ifnull(datapagamento,'-'),'|',numerodocumento) from recpag where recno=1")),
              QStringLiteral("2|-|CH-9"));
    // The list read before the first Grava is used again. Entry 2 is now of tipo '1': it is passed
    // over without making the call fail, and the check below finds it unpaid.
    ASSERT_TRUE(ReciboFinanceiro::Grava(e, true, 0, 0, QStringLiteral("CH-9"), hoje));
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=1")), QStringLiteral("4"));
    EXPECT_EQ(um(QStringLiteral("select concat(tipo,'|',ifnull(datapagamento,'-')) from recpag where recno=2")), QStringLiteral("1|-"));
}

TEST_F(BaixaRecibo, AFailureOnTheSecondOfThreeEntriesSettlesNone) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('1'),('2'),('3')"));
    // The trigger refuses any update of entry 2 alone. With 1, 2 and 3 marked, a write to entry 1
    // that came before the refusal must be rolled back too.
    banco().executa(QStringLiteral("create trigger recusa before update on recpag for each row begin if new.recno = 2 then "
                                   "signal sqlstate '45000' set message_text = 'recusado'; end if; end"));
    QString erro;
    EXPECT_FALSE(ReciboFinanceiro::Grava(ReciboFinanceiro::Marcadas(), true, 2, 0.033, QStringLiteral("CH-1"), hoje, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("recusado"))) << erro.toStdString();
    // Looks for each trace a settlement leaves, the kind, the date or the cheque number, so a
    // half-written entry is counted as well.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where tipo='4' or datapagamento is not null or numerodocumento='CH-1'")),
              QStringLiteral("0"));
}

}  // namespace
