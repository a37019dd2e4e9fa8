// The batch price change on the test server: the list applied in one unit
// in list order, the log written after the commit, the list kept when an
// update is refused, the entry line's look-ups and the bulk capture.

#include "AmbienteProdutos.h"
#include "products/AjustePreco.h"
#include "schema/EsquemaMaquina.h"
#include "schema/Esquemas.h"

namespace {

// Adds the price list, a table on the local database, to the product environment. List rows point
// to products in the shared estoque table.
class AjustePrecoTeste : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or a fatal failure there
        // has to be checked before the databases are used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The table name ends in the machine number. The helpers below read it from this global,
        // so it has to be set before any of them runs.
        TabelaAjustePreco = QStringLiteral("ajustepreco") + NumeroMaquina;
        RegistraEsquemaMaquina();
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\ajustepreco")));
    }

    // A row of the list as the entry line writes it.
    void linha(const QString& recnoProduto, const QString& codigo, double atual, double novo) {
        // id_estoque holds the product's recno and ties the list row to estoque. A new price of 0
        // stands for a row whose price was never typed.
        local->executa(QStringLiteral("insert into %1 (empresa,codigo,descricao,precoatual,preconovo,id_estoque) values "
                                      "('LOJA','%2','P %2',%3,%4,%5)")
                           .arg(TabelaAjustePreco, codigo, QString::number(atual), QString::number(novo), recnoProduto));
    }
    int linhasLista() const {
        return local->consulta(QStringLiteral("select count(*) from ") + TabelaAjustePreco).value(0).toInt();
    }
    // Adding 0e0 turns the decimal into a floating-point number, so 12.5000 reads as 12.5. A
    // missing earlier price is shown as 0, which makes an untouched product "10|0".
    QString precos(const QString& recno) const {
        return Valor(QStringLiteral("select concat(precovenda+0e0,'|',ifnull(precovendaantigo,0)+0e0) from estoque where recno=") + recno);
    }
};

}  // namespace

// A row without a new price changes nothing in estoque, but it is still logged and still leaves
// the list.
TEST_F(AjustePrecoTeste, ApplyingChangesPricedRowsLogsEveryRowAndEmptiesTheList) {
    const QString p1 = produto(QStringLiteral("LOJA"), QStringLiteral("P1"));
    const QString p2 = produto(QStringLiteral("LOJA"), QStringLiteral("P2"));
    linha(p1, QStringLiteral("P1"), 10, 12.5);
    linha(p2, QStringLiteral("P2"), 10, 0);  // captured, no price typed
    // The order clause fixes the sequence of the rows, and with it the sequence of the log entries
    // compared below.
    const ResultadoAjustePreco r = AplicaAjustePreco(QStringLiteral(" order by recno"));
    ASSERT_TRUE(r.aplicado) << r.erro.toStdString();
    // Two rows were in the list, but only the one with a price counts as changed.
    EXPECT_EQ(r.alterados, 1);
    EXPECT_EQ(precos(p1), QStringLiteral("12.5|10"));
    EXPECT_EQ(precos(p2), QStringLiteral("10|0"));
    EXPECT_EQ(linhasLista(), 0);
    EXPECT_EQ(Log(QStringLiteral("Ajuste de preço")),
              (QStringList{QStringLiteral("código [P1]\r\ndescrição [P P1]\r\nvalor antigo [10,00]\r\nvalor novo [12,50]"),
                           QStringLiteral("código [P2]\r\ndescrição [P P2]\r\nvalor antigo [10,00]\r\nvalor novo [0,00]")}));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Alteraão de preço Realizado com Sucesso !!!")));
}

// Shows that rows are applied one after the other, so the order decides the final price.
TEST_F(AjustePrecoTeste, TheSameProductTwiceTakesTheLastPriceAndKeepsTheEarlierOne) {
    const QString p1 = produto(QStringLiteral("LOJA"), QStringLiteral("P1"));
    linha(p1, QStringLiteral("P1"), 10, 20);
    linha(p1, QStringLiteral("P1"), 10, 30);
    ASSERT_TRUE(AplicaAjustePreco(QStringLiteral(" order by recno")).aplicado);
    // The first row leaves 20|10 and the second 30|20. Both list rows say the current price was
    // 10, so the earlier price is taken from estoque at the time of each update and not from the
    // list.
    EXPECT_EQ(precos(p1), QStringLiteral("30|20"));
    // The screen's own order, newest first, runs them the other way round.
    linha(p1, QStringLiteral("P1"), 30, 40);
    linha(p1, QStringLiteral("P1"), 30, 50);
    // Without an argument the newest row goes first: 50 is applied, then 40, which leaves 40 as
    // the price and 50 as the earlier one.
    ASSERT_TRUE(AplicaAjustePreco().aplicado);
    EXPECT_EQ(precos(p1), QStringLiteral("40|50"));
}

// Covers the rollback: one refused product must undo the whole batch.
TEST_F(AjustePrecoTeste, ARefusedUpdateLeavesEveryPriceAndTheListAsTheyWere) {
    const QString p1 = produto(QStringLiteral("LOJA"), QStringLiteral("P1"));
    const QString p2 = produto(QStringLiteral("LOJA"), QStringLiteral("P2"));
    const QString p3 = produto(QStringLiteral("LOJA"), QStringLiteral("P3"));
    // The trigger refuses only P2, the middle row, so P1 has already been updated when the error
    // comes and its price has to be rolled back.
    sql(QStringLiteral("create trigger recusa_preco before update on estoque for each row "
                       "if new.codigo='P2' then signal sqlstate '45000' set message_text='preco recusado'; end if"));
    linha(p1, QStringLiteral("P1"), 10, 11);
    linha(p2, QStringLiteral("P2"), 10, 12);
    linha(p3, QStringLiteral("P3"), 10, 13);
    const ResultadoAjustePreco r = AplicaAjustePreco(QStringLiteral(" order by recno"));
    EXPECT_FALSE(r.aplicado);
    EXPECT_TRUE(r.erro.contains(u"preco recusado")) << r.erro.toStdString();
    for (const QString& p : {p1, p2, p3}) EXPECT_EQ(precos(p), QStringLiteral("10|0"));
    // The list is emptied only on success, so the user can try again without typing it anew.
    EXPECT_EQ(linhasLista(), 3);
    // One row about the failure, none about products that did not change.
    const QStringList log = Log(QStringLiteral("Ajuste de preço"));
    // The product entries wait for the commit. Had P1 been logged as it was updated, there would
    // be more than this one row.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Não concluído")) << log[0].toStdString();
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("Realizado com Sucesso")));
    // Once the refusal is gone the same list applies.
    sql(QStringLiteral("drop trigger recusa_preco"));
    // The same three rows are used without being entered again, which also shows that the failed
    // run left nothing open that blocks a second one.
    ASSERT_TRUE(AplicaAjustePreco(QStringLiteral(" order by recno")).aplicado);
    EXPECT_EQ(precos(p2), QStringLiteral("12|10"));
}

// The factory code and the product's own code follow different rules: only the search by own code
// refuses an inactive product.
TEST_F(AjustePrecoTeste, TheEntryLineFindsByCodeOrFactoryCodeAndRefusesInactiveOwnCodes) {
    produto(QStringLiteral("LOJA"), QStringLiteral("A1"), QStringLiteral("codigofornecedor='FAB-9',ativo='N',precovenda=7.5"));
    produto(QStringLiteral("LOJA"), QStringLiteral("A2"), QStringLiteral("precovenda=3"));
    // By its factory code the inactive product is taken.
    const ProdutoAjustePreco f = PegaPrecoAjuste(QStringLiteral("FAB-9"), QStringLiteral("LOJA"));
    EXPECT_TRUE(f.achado);
    EXPECT_TRUE(f.porFabrica);
    EXPECT_EQ(f.codigo, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(f.precoVenda, 7.5);
    // Writes the found product to the list with 9 as its new price. The query below compares the
    // whole row, including the link to estoque.
    ASSERT_TRUE(IncluiAjustePreco(QStringLiteral("LOJA"), f, 9));
    EXPECT_EQ(local->consulta(QStringLiteral("select concat_ws('|',empresa,codigo,codigofornecedor,precoatual+0e0,preconovo+0e0,"
                                             "id_estoque) from ") +
                              TabelaAjustePreco),
              QStringList{QStringLiteral("LOJA|A1|FAB-9|7.5|9|") + Valor(QStringLiteral("select recno from estoque where codigo='A1'"))});
    // By its own code it is refused.
    EXPECT_FALSE(PegaPrecoAjuste(QStringLiteral("A1"), QStringLiteral("LOJA")).achado);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("produto [A1] [P A1] está inativo não pode ser alterado preço !!!")));
    EXPECT_FALSE(PegaPrecoAjuste(QStringLiteral("ZZ"), QStringLiteral("LOJA")).achado);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Código não encontrado !!!")));
    // Another company's product is not found.
    EXPECT_FALSE(PegaPrecoAjuste(QStringLiteral("A2"), QStringLiteral("FILIAL")).achado);
    // A price not above zero is refused and nothing written.
    const ProdutoAjustePreco a2 = PegaPrecoAjuste(QStringLiteral("A2"), QStringLiteral("LOJA"));
    ASSERT_TRUE(a2.achado);
    // The entry line refuses a price of 0, so such rows reach the list by the bulk capture, which
    // leaves the new price empty.
    EXPECT_FALSE(IncluiAjustePreco(QStringLiteral("LOJA"), a2, 0));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("o valor não pode ser menor ou igual a zero !!!")));
    EXPECT_EQ(linhasLista(), 1);
}

// Only C1 fits the filter used first. C2 has the word but does not begin with it, C3 is inactive,
// C4 is a service and C5 belongs to the other company.
TEST_F(AjustePrecoTeste, ACaptureWithAFilterAddsToTheListAndWithoutOneReplacesIt) {
    produto(QStringLiteral("LOJA"), QStringLiteral("C1"), QStringLiteral("descricao='CANETA AZUL',grupo='ESCRITA'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("C2"), QStringLiteral("descricao='AZUL CANETA',grupo='ESCRITA'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("C3"), QStringLiteral("descricao='CANETA INATIVA',ativo='N'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("C4"), QStringLiteral("descricao='CANETA SERVICO',tipoproduto='Serviço'"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("C5"), QStringLiteral("descricao='CANETA FILIAL'"));
    // A row that is already there shows whether a capture adds to the list or replaces it.
    linha(QStringLiteral("1"), QStringLiteral("X1"), 1, 2);
    // A description is a prefix; the quote in it is only text.
    apresentador.responde(QStringLiteral("SIM"));
    // The capture asks for confirmation, so an answer is queued before the call. The result is the
    // number of products added.
    EXPECT_EQ(CapturaAjustePreco(QStringLiteral("LOJA"), {QString(), QString(), QStringLiteral("CANETA"), QString()}), 1);
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_EQ(CapturaAjustePreco(QStringLiteral("LOJA"), {QString(), QString(), QStringLiteral("CAN'"), QString()}), 0);
    // concat_ws skips nulls, so the bare "C1" means that the capture left both the company and the
    // new price null. X1 is still there because both captures had a filter.
    EXPECT_EQ(local->consulta(QStringLiteral("select concat_ws('|',codigo,empresa,preconovo) from ") + TabelaAjustePreco +
                              QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("X1|LOJA|2.0000"), QStringLiteral("C1")}));
    // Declining captures nothing.
    apresentador.responde(QStringLiteral("NAO"));
    // Declining gives -1, which differs from the 0 of a confirmed capture that finds nothing.
    EXPECT_EQ(CapturaAjustePreco(QStringLiteral("LOJA"), {}), -1);
    EXPECT_EQ(linhasLista(), 2);
    apresentador.responde(QStringLiteral("SIM"));
    // With no filter the list is replaced: X1 is gone, C1 is not doubled, and C2 now qualifies.
    // C3, C4 and C5 remain excluded.
    EXPECT_EQ(CapturaAjustePreco(QStringLiteral("LOJA"), {}), 2);
    EXPECT_EQ(local->consulta(QStringLiteral("select codigo from ") + TabelaAjustePreco + QStringLiteral(" order by codigo")),
              (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    // Without a company nothing is asked.
    EXPECT_EQ(CapturaAjustePreco(QString(), {}), -1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!")));
}
