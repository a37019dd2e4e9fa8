// The recount of a product's balance, the spread of a header discount over
// the lines, the suggested product code and the related-unit and price
// choosers reached through the form registry.

#include "AmbienteMovimento.h"
#include "core/RegistroLog.h"
#include "formularios/RegistroFormularios.h"
#include "movement/RotinasMovimento.h"
#include "movement/SaldosEstoque.h"
#include "products/EscolherPreco.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "schema/EsquemaProdutos.h"

namespace {

// Checks four stock routines on a test database: the recount of one product, the spread of a
// header discount, the next product code, and the choice of a unit or price. Products come from
// the base fixture's produto() and document lines from linha() or plain SQL. Questions and
// messages pass through apresentador_, which must be given its answer before the routine that
// asks. The two choosers hand their result over in shared objects, UnidadeRelacionadaEscolhida and
// proceda(), so a test must look at them after one call and before the next.
class RotinasEstoqueTeste : public AmbienteMovimento {
protected:
    // A relacionada of 0 means the quantity counts as it stands; otherwise the two are multiplied.
    // The date is pasted in as an SQL expression, so a literal one must bring its own quotes, as
    // in "'9999-12-31'".
    void linha(const char* numero, const char* tipo, const char* codigo, double qtde, double relacionada = 0,
               const char* data = "curdate()") {
        // Nothing is escaped, so texts must not contain a quote. QString::number writes a decimal
        // point whatever the locale, as SQL needs, but keeps just six significant digits, enough
        // for the small quantities used here.
        sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, qtderelacionada, data) values"
                           " ('LOJA','%1','%2','%3',%4,%5,%6)")
                .arg(QLatin1String(numero), QLatin1String(tipo), QLatin1String(codigo), QString::number(qtde),
                     QString::number(relacionada), QLatin1String(data)));
    }
};

}  // namespace

// Of the six lines two count for P1 at LOJA: 10 in and 3 x 2 = 6 out, which makes 4. Each other
// line would shift that result if its own exclusion were lost.
TEST_F(RotinasEstoqueTeste, ARecountRebuildsTheBalanceFromTheLinesAndLogsTheOutcome) {
    produto(QStringLiteral("P1"), 50);
    // The same code in a second company, with no lines of its own. Its 70 must survive, which
    // shows that the recount filters on company as well as on code.
    produto(QStringLiteral("P1"), 70, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    linha("CP-1", "2", "P1", 10);       // entry
    linha("VN-1", "1", "P1", 3, 2);     // exit of 3 boxes of 2
    linha("VN-2", "R", "P1", 100);      // removed
    linha("OR-1", "3", "P1", 7);        // quotation: no stock effect
    linha("VN-3", "1", "P1", 1, 0, "'9999-12-31'");  // after the end date
    linha("VN-4", "1", "P2", 5);        // another product

    // Asked and declined: the stored balance, nothing recounted.
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_DOUBLE_EQ(SaldoEstoque(QStringLiteral("P1"), QStringLiteral("LOJA"), true, false), 50);
    EXPECT_EQ(valor(QStringLiteral("select saldo from estoque where codigo='P1' and empresa='LOJA'")).toDouble(), 50);

    // Drops what the declined call left in the presenter, so the message found below must come
    // from a later call.
    apresentador_.limpa();
    EXPECT_DOUBLE_EQ(SaldoEstoque(QStringLiteral("P1"), QStringLiteral("LOJA"), false, true), 4);
    EXPECT_EQ(valor(QStringLiteral("select saldo from estoque where codigo='P1' and empresa='LOJA'")).toDouble(), 4);
    EXPECT_EQ(valor(QStringLiteral("select saldo from estoque where codigo='P1' and empresa='FILIAL'")).toDouble(), 70);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o novo saldo do produto é 4 o saldo anterior era [50].")));
    // The exact one-item list also shows that the declined call wrote no log entry about a
    // recount.
    EXPECT_EQ(operacoesLog().filter(QStringLiteral("contagem")), QStringList{QStringLiteral("contagem de produto")});

    // The second run finds the 4 stored by the first, so there is nothing to correct and the log
    // gets a different entry.
    EXPECT_DOUBLE_EQ(SaldoEstoque(QStringLiteral("P1"), QStringLiteral("LOJA"), false, false), 4);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("contagem correta")));
    // No scratch table is left behind.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database()"
                                   " and table_name like 'tmp%g%'")),
              QStringLiteral("0"));

    // A service is always zero.
    produto(QStringLiteral("S1"), 9, QStringLiteral("Serviço"));
    EXPECT_DOUBLE_EQ(SaldoEstoque(QStringLiteral("S1"), QStringLiteral("LOJA"), false, false), 0);
    // The stored 9 is overwritten as well; returning 0 without saving it would fail here.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("S1")), 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Tipo de Produto [Serviço] o saldo é sempre zero.")));
}

// A discount of 10 on lines worth 30 + 70 = 100 is shared by value: 3 to P1 and 7 to P2, leaving
// 27 and 63, which add up to the header's 90.
TEST_F(RotinasEstoqueTeste, AHeaderDiscountIsSpreadOverTheLinesWhichThenAddUpToTheTotal) {
    produto(QStringLiteral("P1"), 0);
    produto(QStringLiteral("P2"), 0);
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, descontototal, acrescimototal, total) values"
                       " ('LOJA','VN-10','1',10,0,90)"));
    // The removed line repeats P2 with the same 70. If it took part, the base would be 170 and the
    // shares would no longer be 3 and 7.
    sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, precovenda, total, vlipi) values"
                       " ('LOJA','VN-10','1','P1',1,30,30,0), ('LOJA','VN-10','1','P2',1,70,70,0),"
                       " ('LOJA','VN-10','R','P2',1,70,70,0)"));
    EXPECT_TRUE(ConverterOrcamentoTotais(QStringLiteral("LOJA"), QStringLiteral("VN-10")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', codigo, round(vldesconto,2), round(total,2))"
                                              " from vendadet where tipo<>'R' order by recno")),
              (QStringList{QStringLiteral("P1|3.00|27.00"), QStringLiteral("P2|7.00|63.00")}));
    // The header discount must end up null, since the lines now carry it and keeping both would
    // count it twice. The ifnull is needed because concat_ws silently skips null arguments.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', round(total,2), ifnull(descontototal,'null')) from venda")),
              QStringList{QStringLiteral("90.00|null")});

    // A return credit equal to the discount leaves the document as it is.
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, descontototal, total, placa) values"
                       " ('LOJA','VN-11','1',5,95,'DV-1')"));
    // The header's placa names DV-1, whose one line of type 7 is worth 5, the same as the
    // discount. The discount is then taken as that credit, and nothing is spread.
    sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, precovenda, total) values"
                       " ('LOJA','VN-11','1','P1',1,100,100), ('LOJA','DV-1','7','P1',1,5,5)"));
    // Leaving the document alone still counts as success, so a caller cannot tell from the result
    // whether lines were changed.
    EXPECT_TRUE(ConverterOrcamentoTotais(QStringLiteral("LOJA"), QStringLiteral("VN-11")));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', round(total,2), round(descontototal,2)) from venda where numero='VN-11'")),
              QStringLiteral("95.00|5.00"));
    EXPECT_EQ(valor(QStringLiteral("select round(total,2) from vendadet where numero='VN-11'")), QStringLiteral("100.00"));
}

// With no products the first code is padded to five digits. Afterwards A15 is passed over as not
// numeric, and the highest number, 12, gives 13 with no padding.
TEST_F(RotinasEstoqueTeste, TheSuggestedCodeFollowsTheHighestNumericCode) {
    EXPECT_EQ(SugerirCodigoProduto(QStringLiteral("LOJA")), QStringLiteral("00001"));
    for (const char* codigo : {"0007", "12", "A15"}) produto(QLatin1String(codigo), 0);
    EXPECT_EQ(SugerirCodigoProduto(QStringLiteral("LOJA")), QStringLiteral("13"));
}

// Looks up a related unit by its supplier code, so the answer arrives in the global
// UnidadeRelacionadaEscolhida without the user choosing anything.
TEST_F(RotinasEstoqueTeste, ARelatedUnitCodeAnswersWithoutAWindow) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoqueunidade")));
    const QString id = produto(QStringLiteral("P1"), 0);
    sql(QStringLiteral("insert into estoqueunidade (empresa, id_estoque, unidade, qtde, codigofornecedor, descricao,"
                       " precovenda, precopromocao, precorevenda) values ('LOJA',%1,'CX',12,'789CX12','Caixa 12',50,0,45)")
            .arg(id));
    // AbrirUnidadeRelacionada reaches its screen through the form registry, so the product screens
    // must be registered before the first call.
    RegistraTelasProdutos();
    // Level 3 reads the resale price, 45. Level 2 reads the promotion price, which is 0 in this
    // row and so falls back to 50.
    const struct { const char* codigo; const char* nivel; const char* preco; } casos[] = {
        {"789CX12", "3", "45"}, {"789CX12", "2", "50"},  // a price of 0 gives the sale price
        {"789CX12", "0", "50"},                          // no level: the sale price
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nivel);
        AbrirUnidadeRelacionada(id, QLatin1String(c.codigo), QLatin1String(c.nivel), QStringLiteral("LOJA"));
        EXPECT_EQ(UnidadeRelacionadaEscolhida.unidade, QStringLiteral("CX"));
        EXPECT_EQ(UnidadeRelacionadaEscolhida.qtde, QStringLiteral("12"));
        EXPECT_EQ(UnidadeRelacionadaEscolhida.descricao, QStringLiteral("Caixa 12"));
        EXPECT_EQ(UnidadeRelacionadaEscolhida.idEstoque, id.toLongLong());
        EXPECT_EQ(UnidadeRelacionadaEscolhida.preco, QLatin1String(c.preco));
    }
    // An unknown code leaves the hand-over empty.
    AbrirUnidadeRelacionada(id, QStringLiteral("nada"), QStringLiteral("1"), QStringLiteral("LOJA"));
    // The loop left CX in the shared object, so this fails if a search without a match keeps the
    // previous answer.
    EXPECT_TRUE(UnidadeRelacionadaEscolhida.vazia());
}

// The three priced levels must answer by themselves; a blank level must open the chooser, replaced
// here by an entry that records the call and picks nothing.
TEST_F(RotinasEstoqueTeste, TheCustomersPriceLevelTakesItsPriceWithoutTheChooser) {
    const QString id = produto(QStringLiteral("P1"), 0);
    sql(QStringLiteral("update estoque set precovenda=10, precopromocao=8, precorevenda=9, precopromocaorevenda=0"));
    QStringList aberturas;
    RegistraFormulario(QStringLiteral("TEstoqueEscolherPreco"), [] { return new QWidget; });
    // The entry keeps a reference to the local list aberturas, so it may run only while this test
    // does. It also deletes the widget it receives, because nobody else here would.
    RegistraEntrada(QStringLiteral("TEstoqueEscolherPreco"), QStringLiteral("Executar"),
                    [&](QWidget* f, const PedidoEntrada& p) {
                        aberturas << p.argumentos.join(u'|');
                        FormProceda->PrecoEscolhido = QStringLiteral("0");
                        delete f;
                    });
    // Level 4 has a price of 0 and still counts as chosen, with no fallback to the sale price,
    // unlike the related unit. With a blank level the chooser returns "0", which means no choice.
    const struct { const char* nivel; const char* preco; bool escolhido; } casos[] = {
        {"3", "9,00", true}, {"2", "8,00", true}, {"4", "0,00", true}, {"", "0", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nivel);
        proceda().PrecoCliente = QLatin1String(c.nivel);
        EXPECT_EQ(EstoqueEscolherPreco(id, QStringLiteral("x")), c.escolhido);
        EXPECT_EQ(proceda().PrecoEscolhido, QLatin1String(c.preco));
    }
    // One recorded opening for four calls proves that levels 3, 2 and 4 did not touch the chooser.
    // It also fixes the argument order: product id, then the second parameter.
    EXPECT_EQ(aberturas, QStringList{id + QStringLiteral("|x")});
}
