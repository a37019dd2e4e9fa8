// The stock tab's charts over a small movement fixture: the best seller per
// mode, and the invoicing of a range of months against the year before.

#include "charts/AmbienteGraficos.h"

#include "charts/GraficosMovimento.h"

class GraficosMovimento : public AmbienteGraficos {
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, not from this
    // one. Without the check, movimentos() would go on after a setup that did not succeed.
    void SetUp() override {
        AmbienteGraficos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        movimentos();
    }
    // Runs the chart for March 2024 and returns its rows as "seller|amount|share" in the order
    // written. ASSERT_TRUE cannot be used in a function that returns a value, so a failed table
    // comes back as a text that no expected list matches. The titles are handed out only when r is
    // given.
    QStringList vendedores(const QString& modo, const EmpresasGrafico& e = {}, ResultadoVendedor* r = nullptr) {
        TabelaTrabalho t;
        if (!t.cria()) return {QStringLiteral("sem tabela")};
        const ResultadoVendedor x = CalculaMelhorVendedor(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), e,
                                                          modo, t.nome());
        if (r) *r = x;
        const QStringList l = linhas(t.nome(), QStringLiteral("custoprincipal,entrada,round(percentual,2)"),
                                     QStringLiteral("recno"));
        t.descarta();
        return l;
    }
};

TEST_F(GraficosMovimento, BestSellerAddsDocumentsAndItemsAcrossCurrentAndArchivedMovements) {
    const QDate d(2024, 3, 10);
    documento("venda", "1", d, "ANA", 100);
    documento("movihst", "2", d, "Ana", 50);
    documento("os", "3", d, "", 999);                // no seller
    documento("venda", "4", d, "BRUNO", 40, "6");    // an order, not a sale
    documento("venda", "5", QDate(2024, 4, 1), "BRUNO", 500);  // out of the range
    // Two equal items are two sales: both count, giving ANA 100. The TXSERVICO line is a service
    // charge and stays out of the product figures.
    item("vendadet", d, "ANA", 50);
    item("vendadet", d, "ANA", 50);
    item("vendadet", d, "ANA", 30, "TXSERVICO");
    item("osdethst", d, "CARLOS", 20);
    // Longer than the 30 characters kept of a seller's name, so the expected text ends in the
    // space after MAIS.
    const QString longo = QStringLiteral("VENDEDOR COM UM NOME BEM MAIS COMPRIDO QUE TRINTA");
    documento("oshst", "6", d, longo.toUtf8().constData(), 10);

    ResultadoVendedor r;
    // ANA and Ana are one seller, 100 + 50 = 150, found in the current and the archived table.
    // With the 10 of the long name the total is 160, so the shares are 93.75 and 6.25. Rows are
    // written from the smallest to the largest.
    EXPECT_EQ(vendedores(QStringLiteral("total"), {}, &r),
              (QStringList{QStringLiteral("VENDEDOR COM UM NOME BEM MAIS |10.0000|6.25"), QStringLiteral("Ana|150.0000|93.75")}));
    EXPECT_EQ(r.titulo, (QStringList{QStringLiteral("Melhor Vendedor no total"), QString(),
                                     QStringLiteral("Período de 01/03/2024 até 31/03/2024")}));
    EXPECT_EQ(vendedores(QStringLiteral("produto")),
              (QStringList{QStringLiteral("CARLOS|20.0000|16.67"), QStringLiteral("ANA|100.0000|83.33")}));
    // Documents and items add up per seller: Ana has 150 + 100 = 250, CARLOS 20 and the long name
    // 10. The shares are taken over 280.
    EXPECT_EQ(vendedores(QStringLiteral("ambos")),
              (QStringList{QStringLiteral("VENDEDOR COM UM NOME BEM MAIS |10.0000|3.57"), QStringLiteral("CARLOS|20.0000|7.14"),
                           QStringLiteral("Ana|250.0000|89.29")}));

    // Two ticked companies: both named in title case, and only theirs count.
    EmpresasGrafico e;
    // marcados runs parallel to itens, so each company needs its flag at the same index. LOJA NOVA
    // is left unticked, which keeps the 70 of DORA out of the result.
    e.itens = {QStringLiteral("MATRIZ"), QStringLiteral("FILIAL"), QStringLiteral("LOJA NOVA")};
    e.marcados = {true, true, false};
    documento("venda", "7", d, "DORA", 70, "1", "LOJA NOVA");
    EXPECT_EQ(vendedores(QStringLiteral("total"), e, &r).size(), 2);
    EXPECT_EQ(r.titulo.value(1), QStringLiteral("(Matriz)(Filial)"));

    // Sales that sum to nothing share nothing.
    banco().executa(QStringLiteral("update venda set empresa='MATRIZ'"));
    // The sellers must still be listed when the total is 0, each with a share of 0.00. BRUNO stays
    // absent, because his order and his April sale fail the filters whatever their amount.
    banco().executa(QStringLiteral("update venda set total=0"));
    banco().executa(QStringLiteral("update movihst set total=0"));
    banco().executa(QStringLiteral("update oshst set total=0"));
    EXPECT_EQ(vendedores(QStringLiteral("total")),
              (QStringList{QStringLiteral("Ana|0.0000|0.00"), QStringLiteral("VENDEDOR COM UM NOME BEM MAIS |0.0000|0.00"),
                           QStringLiteral("DORA|0.0000|0.00")}));
}

TEST_F(GraficosMovimento, InvoicingComparesTheMonthsWithTheYearBeforeCountingInvoicedDocumentsOnly) {
    documento("venda", "10", QDate(2024, 3, 5), "ANA", 300);
    // The receivable carries an instalment after the slash, and must still be matched to document
    // 10.
    receber("recpag", "10/1");
    documento("venda", "11", QDate(2023, 3, 9), "ANA", 200, "A");   // consignment, archived receivable
    receber("hstconta", "11");
    documento("movihst", "12", QDate(2023, 4, 2), "ANA", 80, "1", "FILIAL", "null");  // no plate: still a sale
    receber("hstconta", "12", "FILIAL");
    documento("os", "13", QDate(2024, 5, 20), "ANA", 120);
    receber("recpag", "13");
    documento("venda", "14", QDate(2024, 4, 1), "ANA", 999);  // never reached the receivables
    documento("venda", "15", QDate(2024, 4, 1), "ANA", 555, "6");  // an order
    receber("recpag", "15");
    receber("recpag", "10", "FILIAL");  // same number, other company: no effect on 14
    documento("venda", "16", QDate(2024, 6, 1), "ANA", 777);  // after the range
    receber("recpag", "16");

    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    // Each ticked kind becomes one character, and the characters joined form the filter passed to
    // the calculation below.
    EXPECT_EQ(TiposFaturamento({QStringLiteral("Venda"), QStringLiteral("Consignação")}, false), QStringLiteral("1A"));
    // No company ticked counts all of them.
    const ResultadoFaturamento r = CalculaFaturamento(QStringLiteral("01/03/2024"), QStringLiteral("31/05/2024"),
                                                      QStringLiteral("1A"), EmpresasGrafico{}, t.nome());
    // The columns are reused: despesas holds the month of the year asked, receitabruta the same
    // month a year before and comissoes the difference. April has only the 80 of 2023, so it shows
    // -80. The 999 without a receivable and the 555 of the order are left out.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("mesano,custoprincipal,despesas,receitabruta,comissoes"),
                     QStringLiteral("mesano")),
              (QStringList{QStringLiteral("3|(3)|300.0000|200.0000|100.0000"), QStringLiteral("4|(4)|0.0000|80.0000|-80.0000"),
                           QStringLiteral("5|(5)|120.0000|0.0000|120.0000")}));
    // 300 + 120 = 420 against 200 + 80 = 280 is 140 more, and 140 / 280 gives the 50 %.
    EXPECT_EQ(r.titulo, (QStringList{QStringLiteral("Faturamento de 01/03/2024 até 31/05/2024"), QStringLiteral("(Emp=)"),
                                     QStringLiteral("( 2024 = 420,00  2023 = 280,00 )( R$ = 140,00  50,00 % )")}));
    t.descarta();

    // One company ticked; a year with nothing before it grows by 0 %.
    EmpresasGrafico e;
    e.itens = {QStringLiteral("FILIAL"), QStringLiteral("MATRIZ")};
    e.marcados = {false, true};
    TabelaTrabalho so;
    ASSERT_TRUE(so.cria());
    const ResultadoFaturamento m = CalculaFaturamento(QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"),
                                                      QStringLiteral("1"), e, so.nome());
    // The title shortens the company to its first three letters.
    EXPECT_EQ(m.titulo.value(1), QStringLiteral("(Emp=MAT)"));
    // May 2023 has no invoicing, so there is nothing to divide by and the growth is reported as
    // zero.
    EXPECT_EQ(m.crescimento, QStringLiteral("0,00"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from ") + so.nome()), QStringLiteral("1"));
    so.descarta();
}
