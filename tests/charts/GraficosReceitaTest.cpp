// One result centre against the revenue month by month, and the daily
// revenue and expenses, on a small ledger.

#include "charts/AmbienteGraficos.h"

#include "charts/GraficosReceita.h"

class GraficosReceita : public AmbienteGraficos {};

TEST_F(GraficosReceita, ResultCentreAgainstRevenueKeepsEachRevenueRowAndSharesByMonth) {
    // By maturity without payment dates the received revenue of the ledger is
    // not found; open receivables due and received archived rows are.
    lanca("recpag", "2", "MATRIZ", 1000, 0, QDate(2024, 3, 10));
    // Received revenue in the current ledger: its 9999 must appear in no row. The archived 500
    // below does count.
    lanca("recpag", "4", "MATRIZ", 0, 9999, QDate(2024, 3, 11), QDate(2024, 3, 11));
    lanca("hstconta", "4", "MATRIZ", 0, 500, QDate(2024, 3, 5), QDate(2024, 3, 6));
    lanca("recpag", "3", "MATRIZ", 0, 200, QDate(2024, 3, 12), QDate(2024, 3, 15), "NORMAL", "LOJA");
    // April: revenue of 0 and an amount of the centre; May: the centre only.
    lanca("recpag", "2", "MATRIZ", 0, 0, QDate(2024, 4, 10));
    lanca("recpag", "3", "MATRIZ", 0, 80, QDate(2024, 4, 2), QDate(2024, 4, 3), "NORMAL", "LOJA");
    lanca("recpag", "3", "MATRIZ", 0, 30, QDate(2024, 5, 2), QDate(2024, 5, 3), "NORMAL", "LOJA");
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    const PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/03/2024"), QStringLiteral("31/05/2024"), Vazio, Vazio};
    // March has two revenue rows, 1000 and 500, and they are not added up. The 200 of LOJA goes to
    // the first alone, 200 / 1000 = 20 %, so that it is not counted twice.
    const ResultadoCentro r = CalculaCentroResultadoReceita(p, EmpresasGrafico{}, QStringLiteral("LOJA"), QString(), t.nome());
    EXPECT_EQ(r.titulo, QStringLiteral("Centro de Resultado x Receita Total"));
    EXPECT_EQ(r.subtitulo, QStringLiteral("(Vencimento>=01/03/2024)(Vencimento<=31/05/2024)(C.Resultado=LOJA)"));
    // Rows with fewer values than columns asked have nulls there, which the text leaves out. April
    // has a revenue of 0, so its share is 0.00 instead of a failed division.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("empresa,mesano,receitabruta,despesas,round(percentual,2)"),
                     QStringLiteral("empresa,recno")),
              (QStringList{QStringLiteral("01|03/2024|1000.0000|200.0000|20.00"),
                           QStringLiteral("02|03/2024|500.0000"),
                           QStringLiteral("03|04/2024|0.0000|80.0000|0.00"),
                           QStringLiteral("03|05/2024|30.0000")}));
    // The mean runs over all four rows, those without a share included: 20 / 4 = 5.
    EXPECT_EQ(r.totais, QStringLiteral("( Média % 5,00) "));
    t.descarta();
}

TEST_F(GraficosReceita, DailyChartAddsTheSameDayOfTwoMonthsFromTheCurrentLedgerOnly) {
    lanca("recpag", "3", "MATRIZ", 0, 100, QDate(2024, 3, 5), QDate(2024, 3, 5));
    lanca("recpag", "6", "FILIAL", 0, 20, QDate(2024, 4, 5), QDate(2024, 4, 5));
    // Due on the 1st but paid on the 5th: the payment day decides where it falls, and it must join
    // day 05.
    lanca("recpag", "4", "MATRIZ", 0, 300, QDate(2024, 4, 1), QDate(2024, 4, 5));
    lanca("recpag", "4", "MATRIZ", 0, 50, QDate(2024, 3, 1), QDate(2024, 3, 17));
    lanca("hstconta", "4", "MATRIZ", 0, 7777, QDate(2024, 3, 5), QDate(2024, 3, 5));
    // A leftover row from an earlier run. The calculation writes to the fixed table grafico
    // instead of a work table, so it has to clear it first.
    banco().executa(QStringLiteral("insert into grafico (mesano) values ('velho')"));
    const QString sub = CalculaReceitaDiaria(PeriodosGrafico{Vazio, Vazio, QStringLiteral("01/03/2024"),
                                                             QStringLiteral("30/04/2024"), QStringLiteral("01/03/2024"),
                                                             QStringLiteral("30/04/2024")});
    // Day 05 adds the expenses of March and April and of both companies, 100 + 20 = 120, against
    // 300 received, leaving 180. Days without entries get no row, and the archived 7777 is
    // ignored.
    EXPECT_EQ(linhas(QStringLiteral("grafico"), QStringLiteral("mesano,receitabruta,despesas,receitaliquida"),
                     QStringLiteral("mesano")),
              (QStringList{QStringLiteral("05|300.0000|120.0000|180.0000"), QStringLiteral("17|50.0000|0.0000|50.0000")}));
    EXPECT_EQ(sub, QStringLiteral("30/04/2024 >= Vencimento >= 01/03/2024  30/04/2024 >= Pagamento >= 01/03/2024"));
}
