// Weighted average cost, purchase cost and kit cost on the test server.

#include "AmbienteItens.h"
#include "movement/CustoMedio.h"

namespace {

// Fixture for the cost tests. SetUp registers P1 before each test, so the helpers can name that
// product literally, and rows are written straight into the tables rather than through the
// program's own save path.
class CustoMedioTeste : public AmbienteItens {
protected:
    void SetUp() override {
        AmbienteItens::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so it has to be
        // checked here; otherwise produto would run without a prepared database.
        if (IsSkipped() || HasFatalFailure()) return;
        produto(QStringLiteral("P1"), 0);
    }
    // A movement of one line of P1 on a date.
    QString movimento(const QString& numero, const QString& tipo, const QString& data, double qtde, double preco,
                      const QString& tabela = QStringLiteral("venda"), const QString& detalhe = QStringLiteral("vendadet")) {
        // The header goes in first under the same company, number and machine that the line below
        // repeats. Passing tabela as dethst's counterpart movihst is how a caller files a movement
        // in the archive.
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,tipo,data) values ('LOJA','%2','a3','%3','%4')")
                .arg(tabela, numero, tipo, data));
        // The total is derived here, so quantity, price and total agree. QString::number keeps six
        // significant digits by default, which is enough for the small figures used in these
        // tests.
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,codigo,tipo,data,qtde,precovenda,total) "
                           "values ('LOJA','%2','a3','P1','%3','%4',%5,%6,%7)")
                .arg(detalhe, numero, tipo, data, QString::number(qtde), QString::number(preco), QString::number(qtde * preco)));
        // The highest recno is taken as the line just inserted, which holds while recno grows with
        // each insertion. It comes back as text, ready to be appended to a where clause.
        return valor(QStringLiteral("select max(recno) from ") + detalhe);
    }
    // Reads what was stored in the product, so a test can check it apart from the value
    // RecalcularCustoMedio returns.
    double customedio() { return valor(QStringLiteral("select customedio from estoque where codigo='P1'")).toDouble(); }
};

TEST_F(CustoMedioTeste, PurchasesAndSalesAcrossLiveAndArchivedRowsGiveTheWeightedAverage) {
    movimento(QStringLiteral("CP-1"), QStringLiteral("2"), QStringLiteral("2024-01-10"), 10, 5);
    EXPECT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, nullptr, false), 5);
    EXPECT_DOUBLE_EQ(customedio(), 5);
    // the sale sits in the archive and the second purchase is live
    movimento(QStringLiteral("VN-1"), QStringLiteral("1"), QStringLiteral("2024-01-11"), 5, 9, QStringLiteral("movihst"), QStringLiteral("dethst"));
    const QString segunda = movimento(QStringLiteral("CP-2"), QStringLiteral("2"), QStringLiteral("2024-01-12"), 10, 7);
    // 10 at 5 less the 5 sold leaves 5 at 5, worth 25; adding 10 at 7 gives 95 / 15 = 6.3333.
    // Without the archived sale it would be 120 / 20 = 6. The exact comparison also requires the
    // result to be rounded to four decimals.
    EXPECT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, nullptr, false), 6.3333);
    EXPECT_DOUBLE_EQ(customedio(), 6.3333);

    // Deleting the second purchase line: the average without it.
    Consulta linha(&proceda().ZelvarRede);
    // Asserted because the calls below work on the row this query is positioned on.
    ASSERT_TRUE(AbreSql(linha, proceda().ZelvarRede, QStringLiteral("select * from vendadet where recno=") + segunda));
    // The row is still in vendadet at this point. The last argument, true, marks it as going away,
    // so only the 5 units at 5 remain.
    EXPECT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, &linha, true), 5);

    // Editing it to 10 at 8: its stored version is left out, the edited one added once.
    linha.edita();
    // Price and total are changed together to keep 10 * 8 = 80; the quantity stays 10. The edit is
    // never posted, so the table still holds the price of 7.
    linha.campo(u"precovenda").defineReal(8);
    linha.campo(u"total").defineReal(80);
    // 25 + 80 over 15 units, which is 7.
    const double esperado = (5 * 5 + 10 * 8) / 15.0;
    // The tolerance leaves room for rounding to four decimals.
    EXPECT_NEAR(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, &linha, false), esperado, 1e-4);
    linha.cancela();
    // no scratch table is left behind
    EXPECT_TRUE(banco().consulta(QStringLiteral("select table_name from information_schema.tables where table_schema=database()"
                                                " and table_name like 'tmp%'")).isEmpty());
}

// The history cannot be read (a column the server no longer has): the
// average in force is answered and kept, never replaced by the zero of an
// empty history.
TEST_F(CustoMedioTeste, AnUnreadableHistoryKeepsTheStoredAverage) {
    movimento(QStringLiteral("CP-1"), QStringLiteral("2"), QStringLiteral("2024-01-10"), 10, 5);
    // Puts 5 in the product as the average in force, which the failing call below has to preserve.
    ASSERT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, nullptr, false), 5);
    // No archived line exists here, yet the missing column still makes a statement that names it
    // fail, whatever the number of rows.
    sql(QStringLiteral("alter table dethst drop column vlipi"));
    EXPECT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, nullptr, false), 5);
    EXPECT_DOUBLE_EQ(customedio(), 5);
}

// Types 2 and 4 enter the average: (10 * 5 + 10 * 7) / 20 = 6. Counting the type 3 line as well
// would give 620 / 30, about 20.67. That line is in vendadet like the others, so its type alone
// keeps it out.
TEST_F(CustoMedioTeste, OtherKindsAndOtherProductsDoNotCount) {
    movimento(QStringLiteral("CP-1"), QStringLiteral("2"), QStringLiteral("2024-01-10"), 10, 5);
    movimento(QStringLiteral("OR-1"), QStringLiteral("3"), QStringLiteral("2024-01-11"), 10, 50);
    movimento(QStringLiteral("EI-1"), QStringLiteral("4"), QStringLiteral("2024-01-12"), 10, 7);
    // Shares the number CP-1 with the first purchase, so only the product code separates it from
    // P1's line.
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,data,qtde,precovenda,total) "
                       "values ('LOJA','CP-1','a3','P2','2','2024-01-10',10,100,1000)"));
    EXPECT_DOUBLE_EQ(RecalcularCustoMedio(QStringLiteral("LOJA"), QStringLiteral("P1"), nullptr, nullptr, false), 6);
}

TEST_F(CustoMedioTeste, PurchaseCostUpdateFollowsTheOptionAndStandsOrFallsTogether) {
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,data) values ('LOJA','CP-1','a3','2',curdate())"));
    produto(QStringLiteral("P2"), 0);
    // The previous cost starts at 3, different from the current 4, so a shift of the current cost
    // into it becomes visible.
    sql(QStringLiteral("update estoque set PrecoCusto=4, CustoMedio=4, PrecoCustoAntigo=3 where codigo in ('P1','P2')"));
    for (const char* c : {"P1", "P2"})
        sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,data,qtde,precovenda,total) "
                           "values ('LOJA','CP-1','a3','%1','2',curdate(),2,6,12)").arg(QLatin1String(c)));
    // One string per product, ordered by code, lets a single comparison cover all three costs of
    // both products.
    const auto custos = [this] {
        return banco().consulta(QStringLiteral("select concat_ws('|',PrecoCusto,CustoMedio,PrecoCustoAntigo) from estoque where codigo in ('P1','P2') order by codigo"));
    };
    ConfigGlobal.CustoMudaValor = false;
    // With the option off the call still reports success; having nothing to change is not a
    // failure.
    EXPECT_TRUE(AtualizarCustoCompra(QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("a3")));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("4.0000|4.0000|3.0000"), QStringLiteral("4.0000|4.0000|3.0000")}));

    // A kit update that fails takes every product's change back with it.
    ConfigGlobal.CustoMudaValor = true;
    ConfigGlobal.producaoalteracustoestoque = true;
    // Breaks the kit step only, after the product costs have become changeable.
    sql(QStringLiteral("alter table kitprima drop column precocusto"));
    EXPECT_FALSE(AtualizarCustoCompra(QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("a3")));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("4.0000|4.0000|3.0000"), QStringLiteral("4.0000|4.0000|3.0000")}));

    // Puts the column back so the same call can now succeed.
    sql(QStringLiteral("alter table kitprima add precocusto double(16,4)"));
    sql(QStringLiteral("insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values ('LOJA','K1','P1',3,'LOJA')"));
    EXPECT_TRUE(AtualizarCustoCompra(QStringLiteral("LOJA"), QStringLiteral("CP-1"), QStringLiteral("a3")));
    // Cost goes from 4 to the purchase price 6, and the former 4 moves to PrecoCustoAntigo. The
    // average lands at 5, halfway between 4 and 6.
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("6.0000|5.0000|4.0000"), QStringLiteral("6.0000|5.0000|4.0000")}));
    // 3 units of P1 at the new cost of 6; the average of 5 would have given 15.
    EXPECT_EQ(valor(QStringLiteral("select precocusto from kitprima")), QStringLiteral("18.0000"));
}

TEST_F(CustoMedioTeste, KitCostIsWrittenOnlyWithAKitOptionAndAPositiveCost) {
    // Two kits use P1 in different companies, both starting at cost 1, so each call shows which
    // rows it reached.
    sql(QStringLiteral("insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa,precocusto) values "
                       "('LOJA','K1','P1',2,'LOJA',1),('FILIAL','K2','P1',3,'FILIAL',1)"));
    const auto custos = [this] { return banco().consulta(QStringLiteral("select precocusto from kitprima order by recno")); };
    // The cost is passed as text with a decimal comma. No kit option has been switched on in this
    // test yet, so both rows keep 1.
    AtualizarCustoKit(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("2,5"));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("1.0000"), QStringLiteral("1.0000")}));
    ConfigGlobal.dedizedcustoautomatico = true;
    // A zero cost must not wipe the stored kit costs, even with the option on.
    AtualizarCustoKit(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("0"));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("1.0000"), QStringLiteral("1.0000")}));
    // 2 * 2.5 = 5 for the LOJA kit; the FILIAL row is untouched because the company restricts the
    // update.
    AtualizarCustoKit(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("2,5"));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("5.0000"), QStringLiteral("1.0000")}));
    // Without a company the update is no longer limited to one: FILIAL becomes 3 * 2.5 = 7.5,
    // while LOJA still reads 5.
    AtualizarCustoKit(QString(), QStringLiteral("P1"), QStringLiteral("2,5"));
    EXPECT_EQ(custos(), (QStringList{QStringLiteral("5.0000"), QStringLiteral("7.5000")}));
}

}  // namespace
