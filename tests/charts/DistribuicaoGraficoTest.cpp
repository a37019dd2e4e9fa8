// The distribution pie's figures: slices up to the number asked with the
// rest merged, which amount counts per grouping, the kinds per direction,
// the split of one result centre, and shares over a total of 0.

#include "charts/AmbienteGraficos.h"

#include "charts/DistribuicaoGrafico.h"

namespace {

// Fills only the middle pair of the periods, the maturity dates, with the whole of 2024. The issue
// and payment pairs stay blank, so a test that wants the paid amounts has to set the payment dates
// itself.
EntradaDistribuicao Entrada(bool saidas, bool porCentro, const QString& pedacos = QStringLiteral("10")) {
    EntradaDistribuicao e;
    e.saidas = saidas;
    e.porCentro = porCentro;
    e.periodos = PeriodosGrafico{Vazio, Vazio, QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), Vazio, Vazio};
    e.qtdePedacos = pedacos;
    return e;
}

}  // namespace

class Distribuicao : public AmbienteGraficos {
protected:
    // Result centres C01..Cnn, each paying n × 100 (C01 the smallest).
    void centros(int quantos) {
        // The counter is also the day of March, so quantos must stay at 31 or below for the dates
        // to be valid. The zero-padded code keeps the names in the order of their amounts: C02
        // pays 200, C12 pays 1200.
        for (int i = 1; i <= quantos; ++i)
            lanca("recpag", "3", "MATRIZ", i * 100, i * 100, QDate(2024, 3, i), QDate(2024, 3, i), "NORMAL",
                  QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), "CONTA");
    }
};

TEST_F(Distribuicao, SlicesUpToTheNumberAskedAndTheRestMerged) {
    // With 12 centres and 10 slices, C03 to C12 keep their own rows and C01 + C02 = 100 + 200
    // become one more, so 11 rows. With 3 slices, C10 to C12 stay and the other nine add up to
    // 4500. A blank number and "0" both mean no limit, and exactly as many centres as slices
    // leaves nothing to merge.
    const struct {
        int centros;
        const char* pedacos;
        int linhas;
        const char* aglutinados;  // amount of the merged row, or "" for none
        const char* maior;        // the largest slice, first on the screen
    } casos[] = {
        {12, "10", 11, "300.0000", "C12|1200.0000"},  // C01 + C02 merged
        {10, "10", 10, "", "C10|1000.0000"},
        {12, "", 12, "", "C12|1200.0000"},
        {12, "0", 12, "", "C12|1200.0000"},
        {12, "3", 4, "4500.0000", "Aglutinados|4500.0000"},  // C01..C09
    };
    for (const auto& c : casos) {
        // All cases share one ledger, so it is emptied first. Otherwise the centres of the case
        // before would add to this one and change the amounts and the total.
        banco().executa(QStringLiteral("delete from recpag"));
        centros(c.centros);
        TabelaTrabalho t;
        ASSERT_TRUE(t.cria());
        const ResultadoDistribuicao r = CalculaDistribuicao(Entrada(true, true, QString::fromLatin1(c.pedacos)), t.nome());
        // The largest slice is expected first in ascending percentual, so that column serves as
        // the order on the screen. The share itself is in percentual1. In the last case the merged
        // 4500 outweighs the 1200 of C12 and comes first, although it was written last.
        const QStringList l = linhas(t.nome(), QStringLiteral("custoprincipal,saida"), QStringLiteral("percentual,recno"));
        EXPECT_EQ(l.size(), c.linhas) << c.pedacos;
        EXPECT_EQ(l.value(0), QString::fromLatin1(c.maior)) << c.pedacos;
        // When nothing was merged the query finds no row, and um is expected to give an empty
        // text, which matches the "" of the case table.
        const QString merged = um(QStringLiteral("select saida from ") + t.nome() + QStringLiteral(" where custoprincipal='Aglutinados'"));
        EXPECT_EQ(merged, QString::fromLatin1(c.aglutinados)) << c.pedacos;
        // The merged row is written last; the shares add up to 100.
        if (*c.aglutinados)
            EXPECT_EQ(um(QStringLiteral("select custoprincipal from ") + t.nome() + QStringLiteral(" order by recno desc limit 1")),
                      QStringLiteral("Aglutinados"));
        // Rounded in the query because single shares such as 300 of 7800 have no exact decimal
        // form, and their sum may miss 100 by a tiny fraction.
        EXPECT_EQ(um(QStringLiteral("select round(sum(percentual1),2) from ") + t.nome()), QStringLiteral("100.00"));
        // The sum of n × 100 for n from 1 to the number of centres is n(n + 1) × 50: 7800 for 12
        // centres and 5500 for 10. Merging must not change it.
        EXPECT_EQ(r.totais, QStringLiteral("(Total R$ %1)").arg(Dinheiro::deDouble(c.centros * (c.centros + 1) * 50).texto(2)));
        t.descarta();
    }
}

TEST_F(Distribuicao, AmountsPerGroupingAndKindsPerDirection) {
    // A paid expense booked at 100 due and 90 paid; an open one; an income.
    lanca("recpag", "3", "MATRIZ", 100, 90, QDate(2024, 3, 1), QDate(2024, 3, 2), "NORMAL", "LOJA", "ALUGUEL");
    lanca("hstconta", "1", "MATRIZ", 40, 0, QDate(2024, 4, 1), QDate(), "NORMAL", "LOJA", "ENERGIA");
    // A DISTRIBUIDOR entry is the source that others are split from. Its 7777 must show up in no
    // grouping, which the expected 140 and 90 prove.
    lanca("recpag", "6", "MATRIZ", 0, 7777, QDate(2024, 4, 1), QDate(2024, 4, 1), "DISTRIBUIDOR", "LOJA", "ALUGUEL");
    lanca("recpag", "4", "MATRIZ", 0, 500, QDate(2024, 3, 5), QDate(2024, 3, 5), "NORMAL", "VENDAS", "BALCAO");
    lanca("recpag", "2", "MATRIZ", 250, 0, QDate(2024, 5, 5), QDate(), "NORMAL", "VENDAS", "BALCAO");

    // LOJA is 100 + 40 = 140, since both expenses count by what is due. By account, ALUGUEL takes
    // the 90 paid instead of the 100 due, while ENERGIA, with nothing paid, falls back to its 40.
    // The 500 received must not enter the 250 of VENDAS.
    const struct {
        bool saidas, porCentro;
        const char* coluna;
        QStringList esperado;
    } casos[] = {
        // By result centre without a payment period: the amount due, paid or not.
        {true, true, "custoprincipal,saida", {QStringLiteral("LOJA|140.0000")}},
        // By account: the amount paid where there is one.
        {true, false, "custosecundario,saida", {QStringLiteral("ALUGUEL|90.0000"), QStringLiteral("ENERGIA|40.0000")}},
        {false, true, "custoprincipal,entrada", {QStringLiteral("VENDAS|250.0000")}},
    };
    for (const auto& c : casos) {
        TabelaTrabalho t;
        ASSERT_TRUE(t.cria());
        CalculaDistribuicao(Entrada(c.saidas, c.porCentro), t.nome());
        EXPECT_EQ(linhas(t.nome(), QString::fromLatin1(c.coluna), QStringLiteral("recno")), c.esperado) << c.coluna;
        t.descarta();
    }

    // With a payment period, by result centre: only paid rows, with their paid amount.
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    // Entrada still fills the maturity dates here, yet the subtitle is expected to name the
    // payment period alone. The open 40 drops out and LOJA falls from 140 to 90.
    EntradaDistribuicao e = Entrada(true, true);
    e.periodos.inicioPagamento = QStringLiteral("01/01/2024");
    e.periodos.fimPagamento = QStringLiteral("31/12/2024");
    const ResultadoDistribuicao r = CalculaDistribuicao(e, t.nome());
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("custoprincipal,saida"), QStringLiteral("recno")),
              QStringList{QStringLiteral("LOJA|90.0000")});
    EXPECT_EQ(r.subtitulo, QStringLiteral("(Pagamento>=01/01/2024)(Pagamento<=31/12/2024)"));
    t.descarta();
}

TEST_F(Distribuicao, SplitOfAResultCentreFindsItThroughItsTitleCasedName) {
    lanca("recpag", "3", "MATRIZ", 100, 100, QDate(2024, 3, 1), QDate(2024, 3, 1), "NORMAL", "ADMINISTRATIVO", "ALUGUEL");
    lanca("hstconta", "3", "MATRIZ", 50, 0, QDate(2024, 3, 9), QDate(), "NORMAL", "ADMINISTRATIVO", "ALUGUEL");
    lanca("recpag", "1", "MATRIZ", 30, 0, QDate(2024, 4, 1), QDate(), "NORMAL", "ADMINISTRATIVO", "AGUA");
    lanca("recpag", "3", "MATRIZ", 999, 999, QDate(2024, 4, 1), QDate(2024, 4, 1), "NORMAL", "OUTRO", "ALUGUEL");
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    // ALUGUEL joins the 100 of the current ledger with the open 50 of the archived one, and AGUA
    // adds 30, hence the total of 180. The 999 belongs to another centre and must stay out even
    // though its account is the same.
    const ResultadoDistribuicao r = CalculaSegundoNivel(true, QStringLiteral("ADMINISTRATIVO"), Entrada(true, true).periodos,
                                                        EmpresasGrafico{}, t.nome());
    EXPECT_EQ(r.titulo, QStringLiteral("(Saídas)Extratificação de Administrativo"));
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("custosecundario,saida"), QStringLiteral("recno")),
              (QStringList{QStringLiteral("AGUA|30.0000"), QStringLiteral("ALUGUEL|150.0000")}));
    EXPECT_EQ(r.totais, QStringLiteral("(Total R$ 180,00)"));
    t.descarta();

    // Only a real result centre can be opened into accounts. The merged slice stands for several
    // centres at once, and an account is already the second level.
    EXPECT_TRUE(SliceDetalhavel(true, QStringLiteral("ADMINISTRATIVO")));
    EXPECT_FALSE(SliceDetalhavel(true, QStringLiteral("Aglutinados")));
    EXPECT_FALSE(SliceDetalhavel(false, QStringLiteral("ALUGUEL")));
}

TEST_F(Distribuicao, SharesOverATotalOfZeroAreZero) {
    lanca("recpag", "1", "MATRIZ", 0, 0, QDate(2024, 3, 1), QDate(), "NORMAL", "LOJA", "ALUGUEL");
    lanca("recpag", "1", "MATRIZ", 0, 0, QDate(2024, 3, 2), QDate(), "NORMAL", "FABRICA", "ALUGUEL");
    TabelaTrabalho t;
    ASSERT_TRUE(t.cria());
    CalculaDistribuicao(Entrada(true, true), t.nome());
    // The rows must survive with a share of 0. In SQL a division by a total of 0 would give null,
    // and the text would then not show 0.0000.
    EXPECT_EQ(linhas(t.nome(), QStringLiteral("custoprincipal,percentual1"), QStringLiteral("recno")),
              (QStringList{QStringLiteral("FABRICA|0.0000"), QStringLiteral("LOJA|0.0000")}));
    t.descarta();
}
