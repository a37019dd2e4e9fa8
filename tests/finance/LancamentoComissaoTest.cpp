// Commission rows of a receivable on the test server: the paid and payable
// kinds, the percentage limits, the checks in their order and one row per
// salesperson and document.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "finance/LancamentoComissao.h"

// Enters commissions on a receivable of 200 through LancamentoComissao and checks the entries it
// writes to recpag. SetUp fills the configured defaults, creates the receivable and opens the form
// on it with Executar. A test then sets fields of RecPagComissao, gives the percentage through
// DefinePercentual and saves with Gravar. DentroComissao has to be called before another
// commission is entered on the same receivable.
class LancamentoComissaoTest : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The commission defaults are columns of the configuration table that this fixture has to
        // add itself.
        banco().executa(QStringLiteral("alter table configtavimax add ComissaoPrincipal varchar(40), add ComissaoSecundario varchar(40),"
                                       " add ComissaoForma varchar(30), add ComissaoConta varchar(20)"));
        // The tests never set a cost centre or account on the form, so VENDAS and CAIXA in the
        // saved rows come from here.
        banco().executa(QStringLiteral("update configtavimax set ComissaoPrincipal='VENDAS', ComissaoSecundario='COMISSOES',"
                                       " ComissaoForma='DINHEIRO', ComissaoConta='CAIXA'"));
        receber = entrada(QStringLiteral("2"), 200, hoje);
        banco().executa(QStringLiteral("update recpag set documento='NF-77' where recno=") + receber);
        lancamento = std::make_unique<LancamentoComissao>();
        // The base value is passed as text with a decimal comma, next to the record number of the
        // receivable. If the form does not open, the fatal failure keeps the test body from
        // running.
        ASSERT_TRUE(c().Executar(QStringLiteral("200,00"), receber));
    }
    void TearDown() override {
        // The form is destroyed before the base fixture takes down what it was working on.
        lancamento.reset();
        AmbienteContas::TearDown();
    }
    LancamentoComissao& c() { return *lancamento; }
    std::unique_ptr<LancamentoComissao> lancamento;
    QString receber;
};

// The payment date decides the kind. MARIA keeps the proposed date and is saved as type 6 with 200
// paid, while PEDRO has none and is saved as type 5 with a forecast of 5 and nothing paid.
TEST_F(LancamentoComissaoTest, PaidWithProposedDatesOpenWithoutAPaymentDate) {
    c().RecPagComissao.define(u"cliente", QStringLiteral("MARIA"));
    // One hundred percent is still accepted, so the upper limit is inclusive. The refusal starts
    // at 100,01, as the next test shows.
    c().DefinePercentual(QStringLiteral("100"));
    ASSERT_TRUE(c().Gravar());
    c().DentroComissao();
    c().RecPagComissao.define(u"cliente", QStringLiteral("PEDRO"));
    // Text of a single blank clears the proposed date, as an emptied input field would.
    c().RecPagComissao.campo(u"DATAPAGAMENTO").defineTexto(QStringLiteral(" "));
    c().DefinePercentual(QStringLiteral("2,5"));
    ASSERT_TRUE(c().Gravar());
    // The casts drop the trailing zeros of the stored decimals, so 200.0000 is compared as 200.
    // The receivable itself is left out by its record number.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',cliente,documento,tipo,cast(valorprevisto as double),cast(valorreal as double),custoprincipal,"
                                              "clienteconta) from recpag where recno<>") + receber + QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("MARIA|NF-77|6|200|200|VENDAS|CAIXA"), QStringLiteral("PEDRO|NF-77|5|5|0|VENDAS|CAIXA")}));
    // The same salesperson again on this document is refused when chosen.
    c().DentroComissao();
    c().RecPagComissao.define(u"cliente", QStringLiteral("MARIA"));
    // The refusal also empties the salesperson field, so the rejected name cannot stay behind in
    // the form.
    EXPECT_FALSE(c().VerificaVendedor());
    EXPECT_TRUE(c().RecPagComissao.campo(u"cliente").comoTexto().isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" já existe comissão para MARIA no registro [")));
}

TEST_F(LancamentoComissaoTest, ChecksRefuseInOrder) {
    // The rows hold the percentage, the reconciled flag, whether the payment date is removed, and
    // the expected message and focused field. Text that is not a number is refused like an empty
    // percentage. The last row uses a valid 10 so that the percentage checks pass and the date
    // check is reached.
    const struct { const char* percentual; const char* conciliado; bool semPagamento; const char* mensagem; const char* foco; } casos[] = {
        {"", "", false, " valor da comissão deve ser maior que zero !!!", "Percentual"},
        {"abc", "", false, " valor da comissão deve ser maior que zero !!!", "Percentual"},
        {"100,01", "", false, " a comissão não pode ser maior que o valor base !!!", "Percentual"},
        {"10", "SIM", true, " evento Conciliado sem Data de Pagamento !!!", "DtPagamento"},
    };
    for (const auto& k : casos) {
        // Messages accumulate in the presenter, and an earlier case with the same text would
        // otherwise satisfy the check.
        apresentador_.limpa();
        c().DentroComissao();
        c().RecPagComissao.define(u"cliente", QStringLiteral("MARIA"));
        c().DefinePercentual(QString::fromUtf8(k.percentual));
        if (*k.conciliado) c().RecPagComissao.define(u"conciliado", QString::fromUtf8(k.conciliado));
        if (k.semPagamento) c().RecPagComissao.campo(u"DATAPAGAMENTO").defineNulo();
        QString foco;
        EXPECT_FALSE(c().Gravar(&foco)) << k.percentual;
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(k.mensagem))) << k.percentual;
        EXPECT_EQ(foco, QString::fromUtf8(k.foco)) << k.percentual;
    }
    // The one remaining entry is the receivable, so none of the refused saves wrote a row.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
}
