// The glass cutting sheet: charged sizes, totals and the transfer into a movement.

#include "AmbienteMovimento.h"
#include "movement/Vidracaria.h"
#include "schema/EsquemaTemporarias.h"
#include "support/ImprimeQString.h"

namespace {

// Checks the arithmetic of glass pieces, from charged sizes to totals, and then the transfer of a
// sheet of pieces into a sale. The product's rule text becomes a RegraCorte, CalculaVidro()
// applies it to height and width, and TransferirVidro() later turns stored pieces into lines and
// takes their area from stock. The measurement tests need no database; the transfer test uses the
// fixture, which clears the shared hook EtapaVidroGancho around it.
TEST(VidroMedidas, ChargedSizesFollowTheProductsRule) {
    struct Caso {
        const char* regra;  // EstoqueExtra3
        double altura, largura;
        double cobradaAltura, cobradaLargura;
    };
    // A minimum height of 2.2 applies above 1.91, even without a rule, and never to the width.
    // Otherwise sizes go up to the next step: 1.23 becomes 1.25 under "5", which acts like "05". A
    // remainder under one centimetre, as in 1.005, is left alone, while 1.01 already rises to 1.1
    // or 1.05.
    const Caso casos[] = {
        {"10", 1.91, 0.95, 2.0, 1.0},   // rounded up to the next 10 cm
        {"10", 1.92, 0.95, 2.2, 1.0},   // taller than 1.91: at least 2.2
        {"", 2.05, 0.5, 2.2, 0.5},      // no rule: only the minimum height
        {"", 2.35, 0.5, 2.35, 0.5},
        {"10", 1.005, 1.01, 1.005, 1.1},  // 1.001 to 1.009 stays
        {"05", 1.005, 1.01, 1.005, 1.05},
        {"5", 1.23, 2.96, 1.25, 3.0},
        {"010", 1.23, 0.333, 1.23, 0.333},  // "010" is no rule
        {"10", 1.25, 2.03, 1.3, 2.1},
        {"10", 0.005, 2.1, 0.005, 2.1},
    };
    for (const Caso& c : casos) {
        const RegraCorte regra = RegraCorteProduto(QString::fromLatin1(c.regra));
        const CalculoVidro v = CalculaVidro(regra, {2, c.altura, c.largura, 100});
        EXPECT_NEAR(v.alturaCobrada, c.cobradaAltura, 1e-9) << c.regra << ' ' << c.altura;
        EXPECT_NEAR(v.larguraCobrada, c.cobradaLargura, 1e-9) << c.regra << ' ' << c.largura;
        // cobrar and cortar include the quantity, base does not. The first row gives 2.0 x 1.0 x 2
        // = 4 charged, 1.91 x 0.95 x 2 = 3.629 cut, and a base of 2.0 x 1.0 x 100 = 200.
        EXPECT_NEAR(v.cobrar, c.cobradaAltura * c.cobradaLargura * 2, 1e-9);
        EXPECT_NEAR(v.cortar, c.altura * c.largura * 2, 1e-9);
        EXPECT_NEAR(v.base, c.cobradaAltura * c.cobradaLargura * 100, 1e-9);
    }
    // The "Centro" display: under the 5 cm rule a tall piece shows its minimum height.
    EXPECT_NEAR(CentroVidro(RegraCorte::Cinco, {1, 2.03, 0.8, 0}, true), 2.2, 1e-9);
    EXPECT_NEAR(CentroVidro(RegraCorte::Dez, {1, 2.25, 0.8, 0}, true), 2.3, 1e-9);
    // Without a rule the display keeps 2.03, although CalculaVidro() raises such a height to 2.2.
    EXPECT_NEAR(CentroVidro(RegraCorte::Nenhuma, {1, 2.03, 0.8, 0}, true), 2.03, 1e-9);
    // The last argument selects the side: false asks for the width, where 0.81 rises to 0.9.
    EXPECT_NEAR(CentroVidro(RegraCorte::Dez, {1, 2.03, 0.81, 0}, false), 0.9, 1e-9);
}

// "T" cuts after two decimals and "A" rounds; an unknown letter cuts like "T". The refusals are
// tried in the order code, height, width, and campo receives the field concerned.
TEST(VidroMedidas, TotalsAreCutOrRoundedAndZeroSizesAreRefused) {
    EXPECT_DOUBLE_EQ(TotalVidro(1, 10.129, QStringLiteral("T")), 10.12);
    EXPECT_DOUBLE_EQ(TotalVidro(1, 10.129, QStringLiteral("A")), 10.13);
    EXPECT_DOUBLE_EQ(TotalVidro(1, 10.129, QStringLiteral("X")), 10.12);
    // Sizes are written with a decimal comma and three places whatever their value; the transfer
    // appends the same text to the descriptions.
    EXPECT_EQ(SufixoVidro(2, 1.25, 0.8), QStringLiteral(" [Q=2 A=1,250 L=0,800]"));
    QString campo;
    EXPECT_EQ(RecusaLinhaVidro(QString(), 1, 1, &campo), QStringLiteral(", código do produto não pode ficar em branco !!!"));
    EXPECT_EQ(RecusaLinhaVidro(QStringLiteral("V1"), 0, 1, &campo), QStringLiteral(", Altura não pode ficar zerada !!!"));
    EXPECT_EQ(campo, QStringLiteral("altura"));
    EXPECT_EQ(RecusaLinhaVidro(QStringLiteral("V1"), 1, 0, &campo), QStringLiteral(", largura não pode ser zero !!!"));
    EXPECT_EQ(campo, QStringLiteral("largura"));
    EXPECT_TRUE(RecusaLinhaVidro(QStringLiteral("V1"), -1, 0.5).isEmpty()) << "a negative size can be saved";
}

class VidroTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\vidro")));
        EtapaVidroGancho = nullptr;
    }
    void TearDown() override {
        EtapaVidroGancho = nullptr;
        AmbienteMovimento::TearDown();
    }
};

// Runs the same sheet three times: stopped midway, completed, and empty. The first run must leave
// everything in place for the second to succeed.
TEST_F(VidroTeste, ThePiecesBecomeLinesOfTheChargedAreaAndMoveStockInOneUnit) {
    produto(QStringLiteral("V1"), 50);
    sql(QStringLiteral("update estoque set unidade='M2', detalhada='Vidro 4mm'"));
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, maquina) values ('VN-9','LOJA','1','a3')"));
    // The charged area and total are stored with the piece. 2.6 is deliberately not the plain 1.25
    // x 0.8 x 2 = 2.0, so the lines below show that the transfer takes the stored value.
    sql(QStringLiteral("insert into vidro (qtde, codigo, descricao, altura, largura, cobrar, unitario, total) values "
                       "(2,'V1','P V1',1.25,0.8,2.6,100,260),(1,'V1','P V1',1.91,0.95,2.0,100,200)"));
    const MovimentoVidro m{QStringLiteral("ANA"), QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("a3"),
                           QStringLiteral("VN-9"), QStringLiteral("LOJA")};
    // A failure after the first line leaves neither lines nor stock behind, and the sheet whole.
    EtapaVidroGancho = [](const QString&) { return false; };
    EXPECT_FALSE(TransferirVidro(m));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("V1")), 50);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vidro")), QStringLiteral("2"));
    EtapaVidroGancho = nullptr;
    ASSERT_TRUE(TransferirVidro(m));
    // The quantity of a line is the charged area, not the number of pieces; that number survives
    // only in the suffix, as Q=2.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',cast(qtde as decimal(6,2)),cast(total as decimal(8,2)),"
                                              "tipo,unidade,descricao,detalhada) from vendadet order by recno")),
              (QStringList{QStringLiteral("2.60|260.00|1|M2|P V1 [Q=2 A=1,250 L=0,800]|Vidro 4mm [Q=2 A=1,250 L=0,800]"),
                           QStringLiteral("2.00|200.00|1|M2|P V1 [Q=1 A=1,910 L=0,950]|Vidro 4mm [Q=1 A=1,910 L=0,950]")}));
    // Stock falls by the charged areas: 50 - 2.6 - 2.0 = 45.4.
    EXPECT_NEAR(saldo(QStringLiteral("V1")), 45.4, 1e-9);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vidro")), QStringLiteral("0"));
    // An empty sheet has nothing to transfer.
    apresentador_.limpa();
    // The completed transfer emptied the sheet, so repeating it is refused and cannot charge the
    // pieces twice.
    EXPECT_FALSE(TransferirVidro(m));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, não existem produtos para Transferir !!!")));
}

}  // namespace
