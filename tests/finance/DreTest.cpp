// The income statement on the test server: the months computed into the
// workstation's tempdre<n>, the grid built from it, the chart rows and the
// print table.

#include "finance/AmbienteContas.h"

#include "core/Datas.h"
#include "finance/Dre.h"
#include "schema/EsquemaTemporarias.h"

// Entries go into recpag through lanca, calcula runs CalculaDre over a period given as dd/mm/yyyy
// text and reads the result back with MontaGrid, and linha and celula find figures by row label
// and month. SetUp creates the working table under the name in TabelaTempDre, so it has to finish
// before a calculation. The print and chart tests hand the finished grid, or one of its rows, to
// the functions that write tables for output, then read those tables with SQL. The drill-down test
// calls a plain function and needs no entries.
class DreTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or fatal failure in the base SetUp returns from that method alone, so without
        // this check the statements below would run with no test server ready.
        if (IsSkipped() || HasFatalFailure()) return;
        TabelaTempDre = QStringLiteral("tempdrea0");
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\dre"), TabelaTempDre));
    }
    // The payment date decides how the entry is stored: with a valid pago, ValorReal gets valor
    // and DataPagamento the date; without one they become 0 and null. The kind is not adjusted to
    // match, so callers pair "4" or "3" with a payment date and "2" with none. QString::number
    // keeps six significant digits, so test amounts must fit in that.
    void lanca(const char* tipo, const QString& centro, const char* empresa, double valor, const QDate& vence,
               const QDate& pago = {}, const char* tipoLancamento = "NORMAL") {
        banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,CustoPrincipal,ValorPrevisto,ValorReal,"
                                       "DaTaVencimento,DataPagamento,TipoLancamento,ClienteConta) values (") +
                        Aspas(QString::fromUtf8(empresa)) + u',' + Aspas(QString::fromUtf8(tipo)) + u',' + Aspas(centro) +
                        u',' + QString::number(valor) + u',' + QString::number(pago.isValid() ? valor : 0) + u',' +
                        DataSqlTeste(vence) + u',' + (pago.isValid() ? DataSqlTeste(pago) : QStringLiteral("null")) +
                        u',' + Aspas(QString::fromUtf8(tipoLancamento)) + QStringLiteral(",'CAIXA')"));
    }
    // The default conditions accept entries of whatever company, as long as the name is not blank.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value; after
    // a failed calculation the grid is still built.
    GradeDre calcula(const char* inicio, const char* fim, const QString& receita = QStringLiteral("(empresa<>'')"),
                     const QString& despesa = QStringLiteral("(empresa<>'')")) {
        EXPECT_TRUE(CalculaDre(QString::fromUtf8(inicio), QString::fromUtf8(fim), receita, despesa, hoje));
        return MontaGrid();
    }
    // Labels match exactly, including the two leading spaces and the trailing space of the total
    // rows. The pointer leads into g, so the grid must be kept in a variable while it is used;
    // null means the row does not exist.
    static const LinhaDre* linha(const GradeDre& g, const QString& rotulo) {
        for (const LinhaDre& l : g.linhas)
            if (l.rotulo == rotulo) return &l;
        return nullptr;
    }
    // A missing row, a missing month and an empty cell give -999999, so an absent figure cannot
    // pass for a real 0. The index of a month in meses is also its index in valores.
    static double celula(const GradeDre& g, const QString& rotulo, const QString& mes) {
        const LinhaDre* l = linha(g, rotulo);
        const int c = int(g.meses.indexOf(mes));
        return l && c >= 0 ? l->valores[c].value_or(-999999) : -999999;
    }
};

TEST_F(DreTeste, CompanyConditionOfEachSide) {
    EXPECT_EQ(CondicaoEmpresasDre({QStringLiteral("MATRIZ"), QStringLiteral("O'NEIL")}, 3),
              QStringLiteral("(empresa='MATRIZ' or empresa='O\\'NEIL')"));
    // With one name and a count of 1, the expected condition names no company and equals the
    // default of calcula; two names out of 3 are listed one by one.
    EXPECT_EQ(CondicaoEmpresasDre({QStringLiteral("MATRIZ")}, 1), QStringLiteral("(empresa<>'')"));
    lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 500, QDate(2024, 3, 5), QDate(2024, 3, 5));
    lanca("3", QStringLiteral("ALUGUEL"), "MATRIZ", 200, QDate(2024, 3, 6), QDate(2024, 3, 6));
    // No company ticked on the revenue side: its lines stay empty and the
    // balance is the expenses' negative.
    const GradeDre g = calcula("01/03/2024", "31/03/2024", CondicaoEmpresasDre({}, 2), CondicaoEmpresasDre({QStringLiteral("MATRIZ")}, 2));
    // A cost centre without amounts gets no row, while the subtotal row exists with an empty cell.
    EXPECT_EQ(linha(g, QStringLiteral("  (+) Vendas")), nullptr);
    EXPECT_FALSE(linha(g, QStringLiteral("  (+) Sub Total "))->valores[0].has_value());
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  Saldo "), QStringLiteral("2024/03")), -200);
    const GradeDre r = calcula("01/03/2024", "31/03/2024", CondicaoEmpresasDre({QStringLiteral("MATRIZ")}, 2), CondicaoEmpresasDre({}, 2));
    EXPECT_DOUBLE_EQ(celula(r, QStringLiteral("  Saldo "), QStringLiteral("2024/03")), 500);
}

TEST_F(DreTeste, MonthsMixSettledAndOpenEntriesAndTheCurrentMonthSplitsAtToday) {
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    const QDate ultimo(hoje.year(), hoje.month(), hoje.daysInMonth());
    lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 100, primeiro, hoje);        // settled up to today: counts
    lanca("2", QStringLiteral("VENDAS"), "MATRIZ", 30, ultimo);                 // open from today: counts
    // On the 1st, primeiro is today, so this entry would count as open from today and the total
    // would be 137 instead of 130.
    if (hoje.day() > 1) lanca("2", QStringLiteral("VENDAS"), "MATRIZ", 7, primeiro);  // open before today: not
    lanca("2", QStringLiteral("VENDAS"), "MATRIZ", 11, QDate(2024, 2, 10));     // overdue open of another month: counts
    lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 50, QDate(2024, 2, 1), QDate(2024, 2, 3));
    lanca("3", QStringLiteral("ALUGUEL"), "MATRIZ", 20, QDate(2024, 3, 1), QDate(2024, 3, 1));
    // The DISTRIBUIDOR kind is left out of the statement: March expenses stay at 20, not 1020.
    lanca("3", QStringLiteral("ALUGUEL"), "MATRIZ", 1000, QDate(2024, 3, 1), QDate(2024, 3, 1), "DISTRIBUIDOR");

    // Month keys are padded to two digits, such as 2024/05, and indexOf needs the exact text.
    const QString atual = QStringLiteral("%1/%2").arg(hoje.year()).arg(hoje.month(), 2, 10, QLatin1Char('0'));
    const GradeDre c = calcula(qPrintable(DataParaTexto(primeiro)), qPrintable(DataParaTexto(ultimo)));
    EXPECT_DOUBLE_EQ(celula(c, QStringLiteral("  (+) Vendas"), atual), 130);

    const GradeDre g = calcula("01/02/2024", "31/03/2024");
    EXPECT_EQ(g.meses, (QStringList{QStringLiteral("2024/02"), QStringLiteral("2024/03")}));
    // The settled 50 plus the overdue open 11.
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  (+) Vendas"), QStringLiteral("2024/02")), 61);
    // A month with revenue and no expenses still has its balance, and the
    // amounts stay under their own month.
    EXPECT_FALSE(linha(g, QStringLiteral("  (-) Sub Total "))->valores[0].has_value());
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  Saldo "), QStringLiteral("2024/02")), 61);
    EXPECT_FALSE(linha(g, QStringLiteral("  (+) Vendas"))->valores[1].has_value());
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  (-) Aluguel"), QStringLiteral("2024/03")), 20);
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  Saldo "), QStringLiteral("2024/03")), -20);
    // The row total adds the balances of the months: 61 - 20 = 41.
    EXPECT_DOUBLE_EQ(linha(g, QStringLiteral("  Saldo "))->total, 41);

    // A start after the end computes the start month alone.
    EXPECT_EQ(calcula("01/03/2024", "10/02/2024").meses, QStringList{QStringLiteral("2024/03")});
}

TEST_F(DreTeste, NamesEqualButForCaseOrSqlCharactersShareALine) {
    const QDate d(2024, 5, 2);
    lanca("4", QStringLiteral("Aluguel Recebido"), "MATRIZ", 10, d, d);
    lanca("4", QStringLiteral("ALUGUEL RECEBIDO"), "MATRIZ", 20, d, d);
    // Without the quotes, semicolon, backslash, backtick and percent sign, this name and the next
    // equal the first, so the amounts add up to 10 + 20 + 30 + 40 = 100.
    lanca("4", QStringLiteral("Aluguel' Recebido;"), "MATRIZ", 30, d, d);
    lanca("4", QStringLiteral("Aluguel \"Recebido\\`%"), "MATRIZ", 40, d, d);
    const GradeDre g = calcula("01/05/2024", "31/05/2024");
    int centros = 0;
    // Rows are counted by type because linha stops at the first match and would hide a duplicate
    // row.
    for (const LinhaDre& l : g.linhas) centros += l.tipo == LinhaDre::Tipo::Receita;
    EXPECT_EQ(centros, 1);
    EXPECT_DOUBLE_EQ(celula(g, QStringLiteral("  (+) Aluguel Recebido"), QStringLiteral("2024/05")), 100);
}

TEST_F(DreTeste, ManyLinesShowAndPrintTwelveMonthsAtMost) {
    // The amounts run from 1 to 120 and add up to 7260, the subtotal checked in the print table.
    for (int i = 0; i < 120; ++i)
        lanca("3", QStringLiteral("CENTRO %1").arg(i, 3, 10, QLatin1Char('0')), "MATRIZ", i + 1, QDate(2024, 1, 5),
              QDate(2024, 1, 5));
    // Month columns are the months that have amounts.
    for (int m = 1; m <= 13; ++m)
        lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 5, QDate(2024, 1, 5).addMonths(m - 1), QDate(2024, 1, 5).addMonths(m - 1));
    const GradeDre g = calcula("01/01/2024", "31/12/2024");
    ASSERT_EQ(g.meses.size(), 12);
    // 120 expense centres, one revenue centre, two subtotals and the balance.
    EXPECT_EQ(g.linhas.size(), 124);
    const QString tabela = PreparaImpressaoDre(g);
    // The name is joined into the SQL below, so an empty one has to stop the test here.
    ASSERT_FALSE(tabela.isEmpty());
    // One row more than the grid: row 1 holds the month headings.
    EXPECT_EQ(um(QStringLiteral("select count(*) from ") + tabela).toInt(), 125);
    EXPECT_EQ(um(QStringLiteral("select concat(indice,'|',ref1,'|',ref12,'|',total) from ") + tabela +
                 QStringLiteral(" where recno=1")),
              QStringLiteral("Ano/Mês|2024/01|2024/12|  Total "));
    // February has no expenses; the cell that is empty in the grid prints as 0,00. Labels lose
    // their outer spaces in this table.
    EXPECT_EQ(um(QStringLiteral("select concat(indice,'|',ref1,'|',ref2,'|',total) from ") + tabela +
                 QStringLiteral(" where indice='(-) Sub Total'")),
              QStringLiteral("(-) Sub Total|7.260,00|0,00|7.260,00"));
    // The print table outlives the call that made it, and the caller drops it.
    banco().executa(QStringLiteral("drop table ") + tabela);

    // The thirteenth month does not fit the print layout, so no table name comes back, though the
    // grid itself is complete.
    const GradeDre treze = calcula("01/01/2024", "31/01/2025");
    EXPECT_EQ(treze.meses.size(), 13);
    EXPECT_TRUE(PreparaImpressaoDre(treze).isEmpty());
}

TEST_F(DreTeste, ChartRowsCarryTheLinesFiguresAndTheAverage) {
    lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 300, QDate(2024, 1, 5), QDate(2024, 1, 5));
    lanca("4", QStringLiteral("VENDAS"), "MATRIZ", 100, QDate(2024, 3, 5), QDate(2024, 3, 5));
    // This expense gives February a column, which leaves the sales row with an empty month in the
    // middle. Without it there would be two columns and the average would be 200.
    lanca("3", QStringLiteral("LUZ"), "MATRIZ", 1, QDate(2024, 2, 5), QDate(2024, 2, 5));
    const GradeDre g = calcula("01/01/2024", "31/03/2024");
    EXPECT_TRUE(PreparaGraficoDre(*linha(g, QStringLiteral("  (+) Vendas"))));
    const DadosGraficoDre d = LeGraficoDre();
    // Chart labels are positions in the row, not month names.
    EXPECT_EQ(d.rotulos, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    EXPECT_EQ(d.totais, (QVector<double>{300, 0, 100}));
    // The empty month counts in the divisor: (300 + 0 + 100) / 3. The average read back keeps its
    // full precision, while the stored column holds 133.33.
    EXPECT_DOUBLE_EQ(d.media, 400.0 / 3);
    EXPECT_DOUBLE_EQ(um(QStringLiteral("select max(media) from rdegraf")).toDouble(), 133.33);
    DescartaGraficoDre();
    EXPECT_FALSE(existeTabela(QStringLiteral("rdegraf")));
}

TEST_F(DreTeste, DrillDownRightAndKindsByLineAndMonth) {
    struct Caso {
        bool receita;
        int ano, mes;
        const char *direito, *tipos;
    } casos[] = {
        {true, 2024, 9, "CprVerReceber", "2"},  {true, 2024, 5, "CprVerRecebido", "4"},
        {true, 2025, 3, "CprVerRecebido", "24"}, {false, 2024, 9, "CprVerPagar", "15"},
        {false, 2023, 9, "CprVerPago", "36"},   {false, 2025, 2, "CprVerPago", "1356"},
    };
    for (const Caso& c : casos) {
        // The last two arguments fix the current month at June 2024, so the expected results do
        // not depend on the day the test runs.
        const AcessoDre a = AcessoFinanceiroDre(c.receita, c.ano, c.mes, 2024, 6);
        EXPECT_EQ(a.direito, QString::fromUtf8(c.direito)) << c.ano << '/' << c.mes;
        EXPECT_EQ(a.tipos, QString::fromUtf8(c.tipos)) << c.ano << '/' << c.mes;
    }
}
