// The figures of the ledger charts on a small ledger: the filter the menu's
// periods and companies give, the work table of a run, and the rows of the
// annual, net balance, by-company and forecast charts.

#include "charts/AmbienteGraficos.h"

#include "charts/DadosGrafico.h"

namespace {

// Pairs names and ticks by position, so both lists need the same length; visivel keeps its
// default.
EmpresasGrafico Empresas(const QStringList& itens, const QList<bool>& marcados) {
    EmpresasGrafico e;
    e.itens = itens;
    e.marcados = marcados;
    return e;
}

}  // namespace

// Names the suite; each test gets a fixture of its own, with SetUp run anew.
class DadosGrafico : public AmbienteGraficos {};

TEST_F(DadosGrafico, FilterFollowsThePeriodsPresentAndTheTickedCompanies) {
    // The six texts are three pairs of start and end. The first pair is left blank, the second
    // comes out as the maturity period and the third as the payment period.
    PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"),
                      QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024")};
    const EmpresasGrafico duas = Empresas({QStringLiteral("FILIAL"), QStringLiteral("MATRIZ")}, {true, true});

    // The annual comparison: kinds first, every present period, the companies,
    // and only paid rows with a payment period; payment wins the date column.
    FiltroGrafico f = MontaFiltro(p, duas, RegraFiltro{CondicaoTodosTipos(), true, true, true});
    // The typed dates turn round for SQL, 01/02/2024 becoming '2024-02-01'. The whole text is
    // compared, so a change in the order of the conditions fails here too.
    EXPECT_EQ(f.filtro, QStringLiteral("(tipo=1 or tipo=2 or tipo=3 or tipo=4 or tipo=5 or tipo=6) and "
                                       "TipoLancamento<>'DISTRIBUIDOR' and DataVencimento>='2024-01-01' and "
                                       "DataVencimento<='2024-03-31' and DataPagamento>='2024-02-01' and "
                                       "DataPagamento<='2024-02-29' and (Empresa='FILIAL' or Empresa='MATRIZ') and "
                                       "ValorReal>0"));
    EXPECT_EQ(f.colunaData, QStringLiteral("datapagamento"));
    EXPECT_EQ(f.subtitulo, QStringLiteral("(Vencimento>=01/01/2024)(Vencimento<=31/03/2024)"
                                          "(Pagamento>=01/02/2024)(Pagamento<=29/02/2024)(Emp:Todas)"));

    // The forecast: periods first, no paid-only condition, only the last period named.
    f = MontaFiltro(p, duas, RegraFiltro{CondicaoTodosTipos(), false, false, false});
    // Only the beginning is compared, which is enough to show that the period now stands before
    // the kinds.
    EXPECT_TRUE(f.filtro.startsWith(QStringLiteral("DataVencimento>='2024-01-01'"))) << f.filtro.toStdString();
    EXPECT_FALSE(f.filtro.contains(QStringLiteral("ValorReal>0")));
    EXPECT_EQ(f.subtitulo, QStringLiteral("(Pagamento>=01/02/2024)(Pagamento<=29/02/2024)(Emp:Todas)"));

    // A company name is quoted, never pasted.
    f = MontaFiltro(p, Empresas({QStringLiteral("D'ORO")}, {true}), RegraFiltro{CondicaoTiposPagos(), false, false, true});
    // In the C++ literal \\' stands for a backslash and a quote, the escaped form SQL needs. The
    // subtitle, being text for people, keeps the name as it is.
    EXPECT_TRUE(f.filtro.contains(QStringLiteral("(Empresa='D\\'ORO')"))) << f.filtro.toStdString();
    EXPECT_TRUE(f.subtitulo.endsWith(QStringLiteral("(Emp:D'ORO)")));

    // A start left blank is no period, even with its end typed.
    p = PeriodosGrafico{Vazio, Vazio, Vazio, QStringLiteral("31/03/2024"), Vazio, Vazio};
    f = MontaFiltro(p, EmpresasGrafico{}, RegraFiltro{CondicaoTodosTipos(), false, false, true});
    // The flag and the text are both checked, so the lone end date may not leak into the
    // condition.
    EXPECT_FALSE(f.vencimento);
    EXPECT_FALSE(f.filtro.contains(QStringLiteral("DataVencimento")));
}

TEST_F(DadosGrafico, CompanySubtitleAndCondition) {
    const QStringList cinco{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("E")};
    // Each case gives the list, its ticks and the visibility with both expected texts. With every
    // company ticked the subtitle says Todas, yet the condition still lists them all. A list of
    // one company shows its name instead, and a single tick among five gives an empty subtitle but
    // does filter. With visivel false the ticks count for nothing.
    const struct {
        QStringList itens;
        QList<bool> marcados;
        bool visivel;
        const char* subtitulo;
        const char* condicao;
    } casos[] = {
        {cinco, {true, true, true, true, true}, true, "(Emp:Todas)",
         " and (Empresa='A' or Empresa='B' or Empresa='C' or Empresa='D' or Empresa='E')"},
        {cinco, {true, false, true, false, true}, true, "(Emp:Varias)", " and (Empresa='A' or Empresa='C' or Empresa='E')"},
        {cinco, {false, true, false, false, false}, true, "", " and (Empresa='B')"},
        {cinco, {false, false, false, false, false}, true, "", ""},
        {{QStringLiteral("MATRIZ")}, {true}, true, "(Emp:MATRIZ)", " and (Empresa='MATRIZ')"},
        {cinco, {true, true, false, false, false}, false, "", ""},
    };
    for (const auto& c : casos) {
        EmpresasGrafico e = Empresas(c.itens, c.marcados);
        // Set apart because Empresas does not take it.
        e.visivel = c.visivel;
        // Each check prints the other's expected text on failure, which tells the failing case
        // apart within the loop.
        EXPECT_EQ(SubtituloEmpresas(e), QString::fromUtf8(c.subtitulo)) << c.condicao;
        EXPECT_EQ(CondicaoEmpresas(e), QString::fromUtf8(c.condicao)) << c.subtitulo;
    }
}

// Two tables live at once here, as with two charts open together: the names must differ, and
// dropping one must leave the other in place.
TEST_F(DadosGrafico, WorkTablesOfTwoRunsAreApartAndDroppedEachOnItsOwn) {
    TabelaTrabalho a, b;
    ASSERT_TRUE(a.cria());
    ASSERT_TRUE(b.cria());
    EXPECT_NE(a.nome(), b.nome());
    // The 7 matches the IdUsuarioLogado that SetUp assigns.
    EXPECT_TRUE(a.nome().startsWith(QStringLiteral("tmp7g"))) << a.nome().toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from ") + a.nome()), QStringLiteral("0"));
    EXPECT_TRUE(existeTabela(a.nome()));
    // Kept aside so that the check after descarta does not depend on what nome() returns by then.
    const QString nomeA = a.nome();
    a.descarta();
    EXPECT_FALSE(existeTabela(nomeA));
    EXPECT_TRUE(existeTabela(b.nome()));
    b.descarta();
}

// Adds a row to one ledger table at a time and watches the list of sources grow. The comparison
// also fixes the order, recpag before hstconta.
TEST_F(DadosGrafico, ALedgerWithoutRowsIsNotRead) {
    EXPECT_EQ(FontesLedger(), QStringList{});
    lanca("recpag", "4", "MATRIZ", 0, 10, QDate(2014, 3, 1), QDate(2014, 3, 1));
    EXPECT_EQ(FontesLedger(), QStringList{QStringLiteral("recpag")});
    lanca("hstconta", "4", "MATRIZ", 0, 10, QDate(2014, 3, 1), QDate(2014, 3, 1));
    EXPECT_EQ(FontesLedger(), (QStringList{QStringLiteral("recpag"), QStringLiteral("hstconta")}));
}

TEST_F(DadosGrafico, AnnualComparisonGroupsSettledAmountsByYearFromBothLedgers) {
    // Settled rows of three years, some of them archived.
    lanca("recpag", "4", "MATRIZ", 0, 1000, QDate(2014, 3, 1), QDate(2014, 3, 1));
    // In the expected rows kind 4 counts as gross income, kind 3 as expense and kind 6 as
    // commission.
    lanca("recpag", "3", "MATRIZ", 0, 300, QDate(2014, 5, 1), QDate(2014, 5, 1));
    lanca("hstconta", "4", "MATRIZ", 0, 500, QDate(2014, 8, 1), QDate(2014, 8, 1));
    lanca("recpag", "4", "MATRIZ", 0, 2000, QDate(2015, 2, 1), QDate(2015, 2, 1));
    lanca("recpag", "6", "MATRIZ", 0, 100, QDate(2015, 2, 1), QDate(2015, 2, 1));
    lanca("hstconta", "4", "FILIAL", 0, 800, QDate(2016, 1, 10), QDate(2016, 1, 10));
    // Open items and distributed rows change no figure.
    for (const char* tipo : {"1", "2", "5"}) lanca("recpag", tipo, "MATRIZ", 9999, 0, QDate(2015, 6, 1));
    // This row is paid and of kind 4, so only its DISTRIBUIDOR entry type keeps it out; counted,
    // it would raise the gross of 2015 from 2000 to 9777.
    lanca("recpag", "4", "MATRIZ", 0, 7777, QDate(2015, 6, 1), QDate(2015, 6, 1), "DISTRIBUIDOR");

    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    const PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2016"), Vazio, Vazio};
    const ResultadoGrafico r = CalculaAnual(p, Empresas({QStringLiteral("FILIAL"), QStringLiteral("MATRIZ")},
                                                        {true, true}), t.nome());
    // For 2014 the current 1000 and the archived 500 give 1500, less 300 of expenses leaves 1200.
    // For 2015, 2000 less 100 of commission leaves 1900. The 800 of 2016 comes from the archive
    // alone.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("mesano,empresa,custoprincipal,receitabruta,despesas,comissoes,"
                                              "receitaliquida"),
                     QStringLiteral("mesano")),
              (QStringList{QStringLiteral("2014|Todas|(2014)|1500.0000|300.0000|0.0000|1200.0000"),
                           QStringLiteral("2015|Todas|(2015)|2000.0000|0.0000|100.0000|1900.0000"),
                           QStringLiteral("2016|Todas|(2016)|800.0000|0.0000|0.0000|800.0000")}));
    EXPECT_EQ(r.subtitulo, QStringLiteral("(Vencimento>=01/01/2014)(Vencimento<=31/12/2016)(Emp:Todas)"));
    // The sums over the three years: 1500 + 2000 + 800 = 4300 gross, and 1200 + 1900 + 800 = 3900
    // net.
    EXPECT_EQ(r.totais, QStringLiteral("( Total Bruto R$ 4.300,00) ( Líquido R$ 3.900,00 )"));
    // The run may leave no table named totgrafico behind.
    EXPECT_FALSE(existeTabela(QStringLiteral("totgrafico")));

    // The change against the previous year, for the preview: 0 for the first
    // year and after a year whose net result was not positive.
    EXPECT_TRUE(CalculaPercentualAnual(t.nome(), r.ordem));
    // The net result is compared with the year before: (1900 - 1200) / 1200 is 58.33 percent, and
    // (800 - 1900) / 1900 is -57.89 percent.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("mesano,round(percentual1,2)"), QStringLiteral("mesano")),
              (QStringList{QStringLiteral("2014|0.00"), QStringLiteral("2015|58.33"), QStringLiteral("2016|-57.89")}));
    // Changes the work table directly, so the second calculation must read the table again and
    // replace the 58.33 of 2015 with 0.
    banco().executa(QStringLiteral("update ") + t.nome() + QStringLiteral(" set receitaliquida=-5 where mesano='2014'"));
    EXPECT_TRUE(CalculaPercentualAnual(t.nome(), r.ordem));
    EXPECT_EQ(um(QStringLiteral("select percentual1 from ") + t.nome() + QStringLiteral(" where mesano='2015'")),
              QStringLiteral("0.0000"));
    t.descarta();
}

TEST_F(DadosGrafico, NetBalanceKeysMonthsAcrossTheYearAndCountsOpenItemsByAmountDue) {
    lanca("recpag", "2", "MATRIZ", 400, 0, QDate(2015, 11, 10));           // open receivable: amount due
    lanca("recpag", "4", "MATRIZ", 999, 250, QDate(2015, 12, 3), QDate(2015, 12, 3));  // received: amount paid
    // Kind 1 still open counts as expense and kind 5, on the next line, as commission, both by the
    // amount due.
    lanca("recpag", "1", "MATRIZ", 120, 0, QDate(2016, 1, 20));
    lanca("recpag", "5", "MATRIZ", 30, 0, QDate(2016, 2, 5));
    lanca("hstconta", "4", "MATRIZ", 0, 100, QDate(2015, 11, 25), QDate(2015, 11, 25));
    // Dated one day after the period's end of 29/02/2016, so it tests the upper bound.
    lanca("recpag", "4", "MATRIZ", 0, 50, QDate(2016, 3, 1), QDate(2016, 3, 1));  // outside the period

    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    const PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/11/2015"), QStringLiteral("29/02/2016"), Vazio, Vazio};
    const ResultadoGrafico r = CalculaSaldoLiquido(p, EmpresasGrafico{}, t.nome());
    // The empresa column holds a running number here, which keeps 2015/12 ahead of 2016/01.
    // November adds the open 400 and the archived 100; December takes the 250 paid and not the 999
    // due.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("empresa,mesano,receitabruta,despesas,comissoes,receitaliquida"),
                     QStringLiteral("empresa")),
              (QStringList{QStringLiteral("001|2015/11|500.0000|0.0000|0.0000|500.0000"),
                           QStringLiteral("002|2015/12|250.0000|0.0000|0.0000|250.0000"),
                           QStringLiteral("003|2016/01|0.0000|120.0000|0.0000|-120.0000"),
                           QStringLiteral("004|2016/02|0.0000|0.0000|30.0000|-30.0000")}));
    EXPECT_EQ(r.subtitulo, QStringLiteral("(Vencimento>=01/11/2015)(Vencimento<=29/02/2016)"));
    // Averages over the four months: (500 + 250) / 4 = 187.50 gross, and (500 + 250 - 120 - 30) /
    // 4 = 150.00 net.
    EXPECT_EQ(r.totais, QStringLiteral("( Média Bruta R$ 187,50) ( Média Líquida R$ 150,00 )"));

    // With only a payment period, only what was settled is read.
    TabelaTrabalho pagos;
    ASSERT_TRUE(pagos.cria());
    // Same rows, new table: the maturity period is blank and the payment period reaches into
    // March, so the 50 left out above now counts.
    CalculaSaldoLiquido(PeriodosGrafico{Vazio, Vazio, Vazio, Vazio, QStringLiteral("01/11/2015"),
                                        QStringLiteral("31/03/2016")},
                        EmpresasGrafico{}, pagos.nome());
    // November keeps only the archived 100, since the open 400 was never paid. It is numbered last
    // because its one paid row is in hstconta, after the months found in recpag.
    EXPECT_EQ(linhas(pagos.nome(), QStringLiteral("mesano,receitabruta"), QStringLiteral("empresa")),
              (QStringList{QStringLiteral("2015/12|250.0000"), QStringLiteral("2016/03|50.0000"),
                           QStringLiteral("2015/11|100.0000")}));
    t.descarta();
    pagos.descarta();
}

TEST_F(DadosGrafico, ByCompanyKeepsTheTickedCompaniesInDescriptionOrder) {
    const QStringList cinco{QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("DELTA"),
                            QStringLiteral("GAMA"), QStringLiteral("OMEGA")};
    // Grows by 100 per company, so each has a figure of its own and a mix-up between companies
    // would show.
    double valor = 100;
    for (const QString& e : cinco) {
        // The temporary byte array lives until the call ends, so the pointer stays valid inside
        // lanca. The names are plain ASCII, which reads the same in Latin-1 and in the UTF-8 that
        // lanca expects.
        lanca("recpag", "4", e.toLatin1().constData(), 0, valor, QDate(2024, 3, 5), QDate(2024, 3, 5));
        lanca("hstconta", "3", e.toLatin1().constData(), 0, 10, QDate(2024, 3, 6), QDate(2024, 3, 6));
        valor += 100;
    }
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    const ResultadoGrafico r =
        CalculaSaldoLiquidoEmp(PeriodosGrafico{Vazio, Vazio, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"),
                                               Vazio, Vazio},
                               Empresas(cinco, {false, true, true, false, true}), t.nome());
    // Here empresa holds the company's name. The ticks pick the second, third and fifth, so BETA
    // shows 200 - 10 = 190, and ALFA and GAMA are absent.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("empresa,receitabruta,despesas,receitaliquida"), QStringLiteral("empresa")),
              (QStringList{QStringLiteral("BETA|200.0000|10.0000|190.0000"),
                           QStringLiteral("DELTA|300.0000|10.0000|290.0000"),
                           QStringLiteral("OMEGA|500.0000|10.0000|490.0000")}));
    // Three ticks out of five are neither all nor one, hence Varias.
    EXPECT_TRUE(r.subtitulo.endsWith(QStringLiteral("(Emp:Varias)"))) << r.subtitulo.toStdString();
    t.descarta();
}

TEST_F(DadosGrafico, ForecastNumbersTwelveMonthsInMaturityOrder) {
    // Written from December back to January, so rows taken in insertion order would fail the test.
    for (int mes = 12; mes >= 1; --mes) lanca("recpag", "2", "MATRIZ", mes * 10, 0, QDate(2024, mes, 15));
    // An archived expense in March, the one month whose despesas column is not zero.
    lanca("hstconta", "1", "MATRIZ", 7, 0, QDate(2024, 3, 1));
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    CalculaPrevisao(PeriodosGrafico{Vazio, Vazio, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), Vazio,
                                    Vazio},
                    EmpresasGrafico{}, t.nome());
    const QStringList l = linhas(t.nome(), QStringLiteral("empresa,mesano,receitabruta,despesas"),
                                 QStringLiteral("empresa"));
    // Fatal on purpose: the loop below reads twelve entries by index and must not run on a shorter
    // list.
    ASSERT_EQ(l.size(), 12);
    for (int mes = 1; mes <= 12; ++mes) {
        // For mes = 3 this builds "003|03/2024|30.0000|7.0000". The month stands before the year
        // here, unlike in the net balance, so the running number is what sorts the rows.
        const QString esperado = QStringLiteral("%1|%2/2024|%3.0000|%4")
                                     .arg(mes, 3, 10, QLatin1Char('0'))
                                     .arg(mes, 2, 10, QLatin1Char('0'))
                                     .arg(mes * 10)
                                     .arg(mes == 3 ? QStringLiteral("7.0000") : QStringLiteral("0.0000"));
        EXPECT_EQ(l.at(mes - 1), esperado);
    }
    t.descarta();
}
