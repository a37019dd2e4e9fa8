// Prices, margins, costs and commissions as the user types them.
#include "AmbienteProdutos.h"

namespace {

// Types values into the product form and reads the results from its record. The tests rely on the
// form recomputing the related fields as soon as a value is typed.
class PrecosProduto : public AmbienteProdutos {
protected:
    // Reads the form's current record, so it sees values that are typed but not yet saved.
    double numero(const char* coluna) { return arq->Estoque.campo(QString::fromLatin1(coluna)).comoReal(); }
};

TEST_F(PrecosProduto, OnInsertAMarginAndAPurchasePriceGiveTheCostAndTheSalePrice) {
    cria();
    arq->Incluir();
    // digita returns true when the value is refused, so ASSERT_FALSE means that it was accepted.
    ASSERT_FALSE(digita("margemlucro", QStringLiteral("20")));
    ASSERT_FALSE(digita("precocompra", QStringLiteral("50")));
    EXPECT_DOUBLE_EQ(numero("precocusto"), 50);
    EXPECT_DOUBLE_EQ(numero("precovenda"), 60);
    EXPECT_TRUE(arq->AlterouPrecoCompra);
    // A computed sale price is not a typed one.
    EXPECT_FALSE(arq->AlterouPrecoVenda);
}

// The first purchase price goes in without a question because none was stored. Typing 12 over 10
// asks, and the answer yes gives (15-12)/12 = 25%.
TEST_F(PrecosProduto, OnEditThePurchasePriceAsksAboutTheMarginOnlyOverAStoredPurchasePrice) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precovenda=15,margemlucro=20"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("precocompra", QStringLiteral("10")));
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("margem")));
    EXPECT_DOUBLE_EQ(numero("precovenda"), 15);  // the sale price stays on edit
    // The answer is queued before typing, since the question comes up while digita is still
    // running.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_FALSE(digita("precocompra", QStringLiteral("12")));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, deseja que recalcule o valor da margem de lucro ? "));
    EXPECT_DOUBLE_EQ(numero("margemlucro"), 25);
}

// The worked example: cost 10, purchase 8, margin 30 on the complementary
// page; with the IPI option the IPI term is margin × IPI / 100.
TEST_F(PrecosProduto, MarginGivesTheSalePriceOverTheLargerBaseWithTheIpiTerm) {
    // The base is the larger of cost 10 and purchase 8: 10 plus 30% is 13. The option adds
    // 30×5/100=1.5, giving 14.5. On the fiscal page the margin leaves the sale price at 0.
    const struct {
        bool lucroIpi;
        const char* pagina;
        double venda;
    } casos[] = {{false, "1 - Dados Complementares", 13.0}, {true, "1 - Dados Complementares", 14.5}, {false, "2 - Fiscal", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.venda);
        // The options and products of the case before are removed, so that the IPI option does not
        // carry over into the third case and the same product code can be used again.
        rede->executa(QStringLiteral("delete from cfblob"));
        rede->executa(QStringLiteral("delete from estoque"));
        // The option is stored before the form is created.
        if (c.lucroIpi) opcao("EstoqueLucroIpi");
        const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"),
                                      QStringLiteral("precocusto=10,precocompra=8,ipi=5,precovenda=0"));
        cria();
        vaiPara(recno);
        arq->tela.PaginaAtiva = QString::fromUtf8(c.pagina);
        ASSERT_TRUE(arq->Alterar());
        ASSERT_FALSE(digita("margemlucro", QStringLiteral("30")));
        EXPECT_DOUBLE_EQ(numero("precovenda"), c.venda);
        // Leaves the edit before the next case deletes the product row.
        arq->Cancelar();
    }
}

// Over cost 10, a price of 15 gives a margin of 50%. Typing the same 15 again must not store 15 as
// the old price, which would lose the 13.
TEST_F(PrecosProduto, TypedSalePriceRecomputesTheMarginAndKeepsTheOldPriceOnce) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=10,precovenda=13"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_FALSE(digita("precovenda", QStringLiteral("15,00")));
    EXPECT_DOUBLE_EQ(numero("margemlucro"), 50);
    EXPECT_DOUBLE_EQ(numero("precovendaantigo"), 13);
    EXPECT_TRUE(arq->AlterouPrecoVenda);
    ASSERT_FALSE(digita("precovenda", QStringLiteral("15")));
    EXPECT_DOUBLE_EQ(numero("precovendaantigo"), 13);
}

TEST_F(PrecosProduto, CostSetsTheUnroundedMinimumPriceAndTheOldCost) {
    ConfigGlobal.PercentualMenorPreco = 10;
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=5"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("precocusto", QStringLiteral("9,99")));
    // 9.99 plus 10% is 10.989; rounding to two decimals would give 10.99 and fail the tolerance.
    EXPECT_NEAR(numero("precominimo"), 10.989, 1e-9);
    EXPECT_DOUBLE_EQ(numero("precocustoantigo"), 5);
    EXPECT_TRUE(arq->AlterouPrecoCusto);
}

// With only estalterarpreco in the list, an edit refuses the cost and the average cost but accepts
// the sale price. On insert the cost is accepted even with an empty list.
TEST_F(PrecosProduto, PricesNeedTheRightsWhileEditingButNotWhileInserting) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=5"));
    proceda->ListaDireitos = QStringList{QStringLiteral("estalterarpreco")};
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    EXPECT_TRUE(digita("precocusto", QStringLiteral("7")));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA você não tem direito a alterar esse campo !!!"));
    // A refused value leaves the field as it was.
    EXPECT_DOUBLE_EQ(numero("precocusto"), 5);
    EXPECT_TRUE(digita("customedio", QStringLiteral("7")));
    EXPECT_FALSE(digita("precovenda", QStringLiteral("7")));
    // The edit has to end before Incluir starts a new product.
    arq->Cancelar();
    proceda->ListaDireitos.clear();
    arq->Incluir();
    EXPECT_FALSE(digita("precocusto", QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(numero("precocusto"), 7);
}

TEST_F(PrecosProduto, ThreeDecimalsKeepThreeInMarginsAndPrices) {
    proceda->Decimais = QStringLiteral("3");
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=3,precovenda=4"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_FALSE(digita("precovenda", QStringLiteral("4,1")));
    // (4.1-3)/3 is 36.6667%, kept as 36.667.
    EXPECT_DOUBLE_EQ(numero("margemlucro"), 36.667);
    ASSERT_FALSE(digita("margemlucro", QStringLiteral("12,3456")));
    // Cost 3 plus 12.346% is 3.37038, kept as 3.370.
    EXPECT_DOUBLE_EQ(numero("precovenda"), 3.370);
}

// A product has either a percentage or a fixed commission. Typing 5% sets the fixed value to null,
// not to zero, while typing 0 leaves the stored 2 alone.
TEST_F(PrecosProduto, OneCommissionBlanksTheOtherAndZeroLeavesIt) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("comissaovalorproduto=2"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("comissaoproduto", QStringLiteral("0")));
    EXPECT_DOUBLE_EQ(numero("comissaovalorproduto"), 2);
    ASSERT_FALSE(digita("comissaoproduto", QStringLiteral("5")));
    EXPECT_TRUE(arq->Estoque.campo(u"comissaovalorproduto").isNull());
    EXPECT_DOUBLE_EQ(numero("comissaoproduto"), 5);
}

TEST_F(PrecosProduto, NegativeSalePriceIsRefusedAndNothingStored) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    EXPECT_TRUE(digita("precovenda", QStringLiteral("-1")));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não são permitidos valores negativos !!!"));
    // 10 is the sale price the product helper gives when the test names none, so the refused -1
    // has changed nothing.
    EXPECT_DOUBLE_EQ(numero("precovenda"), 10);
}

}  // namespace
