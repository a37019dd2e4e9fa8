// The register's price formulas: the standard formula, the cascade and the
// custom formulas, on the product the data module shows.
#include "AmbienteProdutos.h"
#include "products/FormulasPreco.h"

namespace formulas_preco_teste {

class FormulasPreco : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("configgeral")));
    }
    // A product with the columns given, shown by the module.
    QString mostra(const QString& colunas) {
        const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), colunas);
        cria();
        vaiPara(recno);
        return recno;
    }
    QString precos(const QString& recno) {
        return Valor(QStringLiteral("select concat(precovenda,'|',precorevenda) from estoque where recno=") + recno);
    }
};

TEST_F(FormulasPreco, StandardAndCascadeFormulasCutToTheDecimalsWhileCustomFormulasRound) {
    struct Caso { const char* colunas; void (*formula)(TEstoqueArquivos&); const char* precos; };
    const Caso casos[] = {
        // 10 with a margin of 23.49 gives 12.349.
        {"precocusto=10,margemlucro=23.49,precorevenda=0", CalcularPreco1, "12.3400|10.0000"},
        {"precocusto=10,margemlucro=23.49,precorevenda=0", CalcularPreco2, "12.3400|0.0000"},
        // Cost 100, freight 10, IPI 5: initial cost 115; margin 30 and resale margin 20.
        {"precocusto=100,custofrete=10,ipi=5,margemlucro=30,margemlucrorevenda=20", CalcularPreco1, "149.5000|138.0000"},
        // Charges: 100 × 115 ÷ (100 − 30 − 10).
        {"precocusto=100,custofrete=10,ipi=5,margemlucro=30,impostos=10", CalcularPreco1, "191.6600|127.7700"},
        // Cascade: 100 + 10 % freight = 110, less 10 % credit = 99, margin 50.
        {"precocusto=100,custofrete=10,creditoicms=10,margemlucro=50,precorevenda=0", CalcularPreco2, "148.5000|0.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.colunas);
        sql(QStringLiteral("delete from estoque"));
        const QString recno = mostra(QLatin1String(c.colunas));
        try {
            c.formula(*arq);
        } catch (const AbortoSilencioso&) {
            ADD_FAILURE() << apresentador.textos().join(QStringLiteral(" / ")).toStdString();
        }
        EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(precos(recno), QLatin1String(c.precos));
    }
    // The same 12.349 from a custom formula is rounded.
    sql(QStringLiteral("delete from estoque"));
    const QString recno = mostra(QStringLiteral("precocusto=10,precorevenda=0"));
    const ResultadoFormula r = TestaFormulaVenda(QStringLiteral("V = c*1.2349"), arq->Estoque);
    EXPECT_EQ(TextoResultadoFormula(r.venda), QStringLiteral("12,35"));
    ASSERT_TRUE(AplicarFormulaPersonalizada(recno, r.venda, r.revenda, 0, 0));
    EXPECT_EQ(precos(recno), QStringLiteral("12.3500|0.0000"));
    EXPECT_FALSE(AplicarFormulaPersonalizada(recno, 0, -1, 0, 0)) << "nothing above zero, nothing written";
}

TEST_F(FormulasPreco, CustomFormulasTakeTheProductsLettersAndTheirTargets) {
    mostra(QStringLiteral("precocusto=10,precocompra=8"));
    const ResultadoFormula ambos = TestaFormulaVenda(QStringLiteral("V=C*1.5;R=C*1.3"), arq->Estoque);
    EXPECT_EQ(ambos.transformada, QStringLiteral("V=10.00*1.5;R=10.00*1.3"));
    EXPECT_EQ(TextoResultadoFormula(ambos.venda), QStringLiteral("15,00"));
    EXPECT_EQ(TextoResultadoFormula(ambos.revenda), QStringLiteral("13,00"));
    EXPECT_TRUE(ambos.temRevenda);
    // With the resale part first it runs to the end of the text and fails.
    const ResultadoFormula invertida = TestaFormulaVenda(QStringLiteral("R=C*1.3;V=C*1.5"), arq->Estoque);
    EXPECT_EQ(invertida.revenda, 0);
    EXPECT_EQ(TextoResultadoFormula(invertida.venda), QStringLiteral("15,00"));
    // A sale formula alone has no resale part; the promotion takes its marker.
    EXPECT_FALSE(TestaFormulaVenda(QStringLiteral("P+2"), arq->Estoque).temRevenda);
    EXPECT_DOUBLE_EQ(TestaFormulaVenda(QStringLiteral("P+2"), arq->Estoque).venda, 10);
    EXPECT_DOUBLE_EQ(TestaFormulaMarcada(QStringLiteral("X=(C+P)/2"), QStringLiteral("X="), arq->Estoque).venda, 9);
    // The substitution breaks a function name that holds a letter.
    EXPECT_EQ(TestaFormulaVenda(QStringLiteral("SQRT(C)"), arq->Estoque).venda, 0);

    EXPECT_TRUE(GravarFormulas(QStringLiteral("v = c * 2"), QStringLiteral("x=c"), QString()));
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',formulacalculo,formulacalculopro,formulacalculoprorev) from configgeral")),
              QStringLiteral("V=C*2|X=C|"));
    EXPECT_EQ(ConfigGlobal.FormulaCalculo, QStringLiteral("V=C*2"));
    EXPECT_TRUE(TextoFormulaPadrao().startsWith(QStringLiteral("(VL Frete = R$ de Custo * Custo Frete) / 100 \n")));
}

}  // namespace formulas_preco_teste
