// Joining one customer's sales into one pre-order, on the test server.

#include "AmbienteMovimento.h"
#include "movement/UniaoMovimento.h"
#include "platform/sys/Apresentador.h"
#include "schema/EsquemaTemporarias.h"
#include "support/BancoTeste.h"
#include "support/ImprimeQString.h"

#include <memory>

namespace {

// Joins a customer's sales or production orders of a period into one new pre-order and checks its
// lines, header and messages. CapturaUniao() first lists the matching movements in a scratch
// database, RetiraCapturaUniao() can take one off, and UnirMovimentos() then builds the pre-order
// from what is listed and empties the list. A capture must therefore precede each join. The source
// movements stay unmarked and no stock moves. Failures are forced through the global
// EtapaUniaoGancho, which is cleared around each test.
class UniaoTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The scratch list has its own database, as on a workstation: its
        // `venda` is not the shared one.
        rascunho_ = std::make_unique<BancoTemporario>(QStringLiteral("zu"));
        // tmp() has to point at the new database before it connects, and the table is created only
        // after that; the order of these steps matters.
        ApontaServidorTeste(tmp(), rascunho_->nome());
        ASSERT_TRUE(tmp().conecta());
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\venda")));
        sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
        sql(QStringLiteral("insert into cliente (fantasia) values ('JOSE')"));
        // The full name is expected as vendedor of the joined sales, while its first word in
        // capitals appears as operador and at the start of the messages.
        NomeUsuario = QStringLiteral("Ana Maria");
        EtapaUniaoGancho = nullptr;
    }
    // The scratch database object is released last, after the base class has finished. It may
    // still be null if SetUp stopped early, and reset() on a null pointer does nothing.
    void TearDown() override {
        EtapaUniaoGancho = nullptr;
        AmbienteMovimento::TearDown();
        rascunho_.reset();
    }
    // The header total is stored as 0, so a correct total on the pre-order can only come from the
    // lines. desconto belongs to the header, while the last value of a line is that line's own
    // discount. A null cupom becomes an empty text in the SQL.
    void venda(const QString& numero, const QString& data, const QString& cupom, double desconto,
               const QList<std::tuple<const char*, double, double, double>>& linhas) {
        sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data, cupomfiscal, descontototal, total) values "
                           "('%1','LOJA','1','JOSE','%2','%3',%4,0)")
                .arg(numero, data, cupom, QString::number(desconto)));
        for (const auto& [codigo, qtde, preco, vldesconto] : linhas)
            sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, detalhada, qtde, precovenda,"
                               " total, vldesconto) values ('%1','LOJA','1','%2','D %2','Longo %2',%3,%4,%5,%6)")
                    .arg(numero, QLatin1String(codigo), QString::number(qtde), QString::number(preco),
                         QString::number(qtde * preco), QString::number(vldesconto)));
    }
    // Accepts everything the tests place in March 2024. Dates are written day first here, unlike
    // the year-first dates stored in the table.
    FiltroUniao filtro(bool cupom = false) {
        FiltroUniao f;
        f.cliente = QStringLiteral("JOSE");
        f.inicio = QStringLiteral("01/03/2024");
        f.fim = QStringLiteral("31/03/2024");
        f.empresa = QStringLiteral("LOJA");
        f.soComCupom = cupom;
        return f;
    }
    // The casts give fixed text, for example "P1|5|50.00|1.00". concat_ws skips nulls, so a line
    // without a discount value has three fields instead of four.
    QStringList linhasDe(const QString& numero) {
        return banco().consulta(QStringLiteral("select concat_ws('|',codigo,cast(qtde as signed),cast(total as decimal(8,2)),"
                                               "cast(vldesconto as decimal(8,2))) from vendadet where numero='%1' order by recno")
                                    .arg(numero));
    }
    // Shows whether a failed join left a header, a line or a stock change behind. An empty table
    // contributes nothing to the text, so it also works in tests that create no products.
    QString retratoUniao() {
        return banco()
            .consulta(QStringLiteral("select concat_ws('|',(select group_concat(numero order by recno) from venda),"
                                     "(select group_concat(concat(numero,codigo,qtde) order by recno) from vendadet),"
                                     "(select group_concat(saldo) from estoque))"))
            .value(0);
    }
    std::unique_ptr<BancoTemporario> rascunho_;
};

// Joins the same two sales twice, with and without merging. The header must be equal in both
// cases: lines of 20 + 3 + 30 = 53, less discounts of 1 + 2, give 50.
TEST_F(UniaoTeste, EqualProductsAtTheSamePriceBecomeOneLineOnlyWhenAsked) {
    produto(QStringLiteral("P1"), 10);
    venda(QStringLiteral("VN-1"), QStringLiteral("2024-03-05"), QString(), 1, {{"P1", 2, 10, 0.5}, {"P2", 1, 3, 0}});
    venda(QStringLiteral("VN-2"), QStringLiteral("2024-03-06"), QStringLiteral("123"), 2, {{"P1", 3, 10, 0.5}});
    venda(QStringLiteral("VN-3"), QStringLiteral("2024-04-06"), QString(), 0, {{"P1", 9, 10, 0}});  // out of the period
    struct Caso {
        bool juntar;
        QStringList linhas;
    };
    // Merged, P1 becomes 2 + 3 = 5 units, 50.00 and a discount of 0.50 + 0.50. Unmerged, the three
    // lines keep the order of the sales.
    const Caso casos[] = {
        {true, {QStringLiteral("P1|5|50.00|1.00"), QStringLiteral("P2|1|3.00|0.00")}},
        {false, {QStringLiteral("P1|2|20.00|0.50"), QStringLiteral("P2|1|3.00|0.00"), QStringLiteral("P1|3|30.00|0.50")}},
    };
    QStringList feitos;
    for (const Caso& c : casos) {
        // Captured again in each round because the join empties the list. The count of 2 shows
        // that the April sale stays out and that an earlier join does not hide the sales.
        ASSERT_EQ(CapturaUniao(filtro()), 2);
        const QString pp = UnirMovimentos(filtro(), c.juntar);
        ASSERT_TRUE(pp.startsWith(u"PP-")) << c.juntar;
        feitos << pp;
        EXPECT_EQ(linhasDe(pp), c.linhas) << c.juntar;
        // The header: a pre-order of the customer, the lines' total less the sales' discounts.
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',tipo,cliente,operador,vendedor,cast(total as decimal(8,2)),"
                                       "cast(descontototal as decimal(8,2))) from venda where numero='%1'").arg(pp)),
                  QStringLiteral("D|JOSE|ANA|Ana Maria|50.00|3.00"));
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", União das Vendas gerada com Sucesso Pré-Pedido número [") + pp));
        // The capture is emptied after the join.
        EXPECT_EQ(rascunho_->consulta(QStringLiteral("select count(*) from venda")), QStringList{QStringLiteral("0")});
    }
    // Joining the period twice gave two pre-orders: the sales are not marked.
    EXPECT_NE(feitos[0], feitos[1]);
    // A coupon sale's lines carry the coupon; the pre-order moves no stock.
    EXPECT_EQ(valor(QStringLiteral("select detalhada from vendadet where numero='%1' and qtde=3").arg(feitos[1])),
              QStringLiteral("Longo P1  Cupom Fiscal = 123"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
}

// Checks what ends up in the captured list, then the messages for filters that yield nothing.
TEST_F(UniaoTeste, TheCaptureKeepsCouponSalesOnlyWhenAskedAndLeavesOutWhatWasRemoved) {
    venda(QStringLiteral("VN-1"), QStringLiteral("2024-03-05"), QString(), 0, {{"P1", 1, 10, 0}});
    venda(QStringLiteral("VN-2"), QStringLiteral("2024-03-06"), QStringLiteral("55"), 0, {{"P2", 1, 10, 0}});
    venda(QStringLiteral("VN-3"), QStringLiteral("2024-03-07"), QString(), 0, {{"P3", 1, 10, 0}});
    EXPECT_EQ(CapturaUniao(filtro(true)), 1);
    EXPECT_EQ(rascunho_->consulta(QStringLiteral("select numero from venda")), QStringList{QStringLiteral("VN-2")});
    // The result is 3 and not 4: a new capture replaces the previous one instead of adding to it.
    ASSERT_EQ(CapturaUniao(filtro()), 3);
    // The recno is that of the scratch row, not of the shared venda table, hence the query on
    // rascunho_.
    ASSERT_TRUE(RetiraCapturaUniao(rascunho_->consulta(QStringLiteral("select recno from venda where numero='VN-3'")).value(0)));
    // VN-3 still fits the filter but must be absent from the pre-order, so the join follows the
    // captured list and does not search the period again.
    const QString pp = UnirMovimentos(filtro(), true);
    EXPECT_EQ(linhasDe(pp), (QStringList{QStringLiteral("P1|1|10.00|0.00"), QStringLiteral("P2|1|10.00|0.00")}));

    // Refusals of the filter, and an empty period.
    struct Caso {
        const char* cliente;
        const char* empresa;
        const char* inicio;
        const char* texto;
    };
    // A null texto marks the one valid filter that finds nothing; the others are refused for their
    // customer or company.
    const Caso casos[] = {
        {"", "LOJA", "01/03/2024", "ANA, Cliente não pode ficar em branco !!!"},
        {"NINGUEM", "LOJA", "01/03/2024", "ANA, Cliente não encontrado !!!"},
        {"JOSE", "", "01/03/2024", "ANA, empresa não pode ficar em branco !!!"},
        {"JOSE", "LOJA", "01/01/2023", nullptr},
    };
    for (const Caso& c : casos) {
        apresentador_.limpa();
        FiltroUniao f = filtro();
        f.cliente = QString::fromUtf8(c.cliente);
        f.empresa = QString::fromUtf8(c.empresa);
        f.inicio = QString::fromUtf8(c.inicio);
        // The end date moves back as well, otherwise the period would run from January 2023 to
        // March 2024 and find the sales.
        if (!c.texto) f.fim = QStringLiteral("31/01/2023");
        // Zero and negative results are both accepted, so the test does not fix how a refusal
        // differs from an empty period.
        EXPECT_LE(CapturaUniao(f), 0) << c.cliente << c.empresa;
        EXPECT_TRUE(apresentador_.algumContem(
            c.texto ? QString::fromUtf8(c.texto)
                    : QStringLiteral("Não foi encontrado nenhum registro com suas especificações, verifique !!!")));
    }
    apresentador_.limpa();
    FiltroUniao f = filtro();
    f.inicio = QStringLiteral("31/02/2024");
    // An impossible date such as 31 February does not return like the refusals above: it shows its
    // message and then throws.
    EXPECT_THROW(CapturaUniao(f), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a data do Início está Incorreta")));
}

// Forces a failure at three stages of the join; neither the pre-order nor journal rows may remain,
// and an empty number tells the caller that nothing was created.
TEST_F(UniaoTeste, AFailureMidwayLeavesNoPreOrderAndNoJournal) {
    criaSincronia();
    ReplicacaoAtiva = QStringLiteral("1");
    venda(QStringLiteral("VN-1"), QStringLiteral("2024-03-05"), QString(), 0, {{"P1", 1, 10, 0}, {"P2", 1, 10, 0}});
    venda(QStringLiteral("VN-2"), QStringLiteral("2024-03-06"), QString(), 0, {{"P1", 1, 10, 0}});
    const QString antes = retratoUniao();
    for (const char* etapa : {"cabecalho", "linha", "fim"}) {
        // Repeated before each attempt so that it starts from a full list; finding 2 again also
        // shows that the failed join left the sales as they were.
        ASSERT_EQ(CapturaUniao(filtro()), 2);
        // The stage name is captured by value, so the hook depends on no local variable. Unlike
        // the transfer test it has no counter: "linha" fails at its first call.
        EtapaUniaoGancho = [etapa](const QString& e) { return e != QLatin1String(etapa); };
        apresentador_.limpa();
        EXPECT_TRUE(UnirMovimentos(filtro(), true).isEmpty()) << etapa;
        EXPECT_EQ(retratoUniao(), antes) << etapa;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from sincronia")), QStringLiteral("0")) << etapa;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado"))) << etapa;
    }
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
    // Three failed joins, each logging the pre-order number it had drawn.
    EXPECT_GE(detalhesLog().filter(QStringLiteral("número não usado [PP-")).size(), 3);
}

// Production orders keep the discount apart: the lines give 20 + 10 + 4 = 34 and the total stays
// 34.00 with 3.00 beside it, whereas joined sales have the discount taken off the total.
TEST_F(UniaoTeste, ProductionOrdersJoinWithTheirDiscountBesideTheTotal) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProducao(), "producao")));
    sql(QStringLiteral("insert into producao (numero, empresa, tipo, cliente, data, descontototal, total) values "
                       "('OP-1','LOJA','Z','JOSE','2024-03-05',2,0),('OP-2','LOJA','Z','JOSE','2024-03-06',1,0)"));
    sql(QStringLiteral("insert into produtos (numero, empresa, codigo, descricao, qtde, precovenda, total) values "
                       "('OP-1','LOJA','P1','D P1',2,10,20),('OP-2','LOJA','P1','D P1',1,10,10),('OP-2','LOJA','P2','D P2',1,4,4)"));
    FiltroUniao f = filtro();
    // The same filter goes to both the capture and the join, so both read production orders
    // instead of sales.
    f.producao = true;
    ASSERT_EQ(CapturaUniao(f), 2);
    const QString pp = UnirMovimentos(f, true);
    ASSERT_TRUE(pp.startsWith(u"PP-"));
    // P1 appears in both orders at price 10 and merges into 2 + 1 = 3 units. The discount is null
    // on these lines, so the fourth field is absent.
    EXPECT_EQ(linhasDe(pp), (QStringList{QStringLiteral("P1|3|30.00"), QStringLiteral("P2|1|4.00")})) << "no discount values on production lines";
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',tipo,vendedor,cast(total as decimal(8,2)),"
                                   "cast(descontototal as decimal(8,2))) from venda where numero='%1'").arg(pp)),
              QStringLiteral("D|Zelvar|34.00|3.00"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", União das Ops gerada com Sucesso Pré-Pedido número [") + pp));
}

}  // namespace
