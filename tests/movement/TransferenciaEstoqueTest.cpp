// The transfer between companies on the test server: the replenishment
// suggestion, the refusals, the posting in one unit and its rollback.

#include "AmbienteMovimento.h"
#include "movement/TransferenciaEstoque.h"

namespace {

// Fixture for transfers from LOJA to FILIAL. item() stocks the companies, CapturaTransferencia
// builds the list of suggestions and EfetivaTransferencia posts it; the helpers then read the
// list, the balances and the number of documents. The list has to be captured before a posting,
// and it is read through rede(), where its rows are found.
class TransferenciaEstoqueTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // Returning from the base SetUp does not end this one, so a skip or fatal failure there
        // must be tested before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesGrades(), "transfere")));
        ConfigGlobal.EstoqueNegativo = true;
    }

public:
    // The minimum is a text put into the command as it stands, without quotes, so it must be a
    // valid SQL number. Each unit weighs 0.5, which the weight check relies on.
    void item(const QString& empresa, const QString& codigo, double saldo, const QString& minimo, double custo = 2,
              const QString& grupo = QStringLiteral("G1")) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,saldo,minimo,precocusto,peso,grupo,ativo,tipoproduto,"
                           "unidade) values ('%1','%2','P %2',%3,%4,%5,0.5,'%6','S','Produto','UN')")
                .arg(empresa, codigo, QString::number(saldo), minimo, QString::number(custo), grupo));
    }
    double saldoEm(const QString& codigo, const QString& empresa) {
        return valor(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa))
            .toDouble();
    }
    // Each row reads code, mark and suggestion. Suggestions are rounded to whole units, so a
    // fraction would not show here.
    QStringList lista() {
        return ValoresSql(QStringLiteral("select concat_ws('|',codigo,transfere,round(sugestao)) from transfere order by codigo"), &rede());
    }
    int documentos() { return valor(QStringLiteral("select count(*) from venda")).toInt(); }
};

}  // namespace

// The suggestion is the destination's minimum less its balance, never more than the origin holds.
// A lacks 10 - 4 = 6 but the origin has 3, so 3; B lacks 6 and gets 6; F lacks 5 and the origin
// has 7, so 5. D is listed but unmarked, because its origin balance of 5 is under its own minimum
// of 8.
TEST_F(TransferenciaEstoqueTeste, TheSuggestionIsWhatTheDestinationLacksHeldToTheOriginBalance) {
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, QStringLiteral("0"));
    item(QStringLiteral("FILIAL"), QStringLiteral("A"), 4, QStringLiteral("10"));
    item(QStringLiteral("LOJA"), QStringLiteral("B"), 20, QStringLiteral("0"));
    item(QStringLiteral("FILIAL"), QStringLiteral("B"), 4, QStringLiteral("10"));
    item(QStringLiteral("LOJA"), QStringLiteral("C"), 9, QStringLiteral("0"));  // missing in the destination
    item(QStringLiteral("LOJA"), QStringLiteral("D"), 5, QStringLiteral("8"));  // below its own minimum
    item(QStringLiteral("FILIAL"), QStringLiteral("D"), 0, QStringLiteral("2"));
    item(QStringLiteral("LOJA"), QStringLiteral("E"), 0, QStringLiteral("0"));  // nothing in the origin
    item(QStringLiteral("FILIAL"), QStringLiteral("E"), 0, QStringLiteral("5"));
    item(QStringLiteral("LOJA"), QStringLiteral("F"), 7, QStringLiteral("0"), 2, QStringLiteral("G2"));
    item(QStringLiteral("FILIAL"), QStringLiteral("F"), 0, QStringLiteral("5"));
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"), {}));
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("A|S|3"), QStringLiteral("B|S|6"), QStringLiteral("D|N|2"),
                                    QStringLiteral("F|S|5")}));
    // Marked lines weigh 0.5 each: 3 + 6 + 5.
    EXPECT_DOUBLE_EQ(PesoTransferencia(), 7);
    // Filtered by group, with a quote in the name reaching SQL escaped.
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"),
                                     {{QStringLiteral("G2"), QStringLiteral("O'Neil")}, {}, {}}));
    // The new capture replaces the earlier list; A, B and D do not linger from it.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("F|S|5")});
    // The declared shared table is not the list.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from transfere")), QStringLiteral("0"));
}

TEST_F(TransferenciaEstoqueTeste, RefusalsTellTheirTextAndWriteNothing) {
    const struct {
        const char *origem, *destino, *texto;
    } casos[] = {{"", "FILIAL", "ANA, defina a Empresa Origem para capturar !!!"},
                 {"LOJA", "", "ANA, defina a Empresa Destino para capturar !!!"},
                 {"LOJA", "LOJA", "ANA, Empresa Origem não pode ser igual a Destino !!!"}};
    for (const auto& c : casos) {
        // Clearing first makes sure each text comes from its own case and not from the one before.
        apresentador_.limpa();
        EXPECT_FALSE(CapturaTransferencia(QString::fromUtf8(c.origem), QString::fromUtf8(c.destino), {}));
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.texto))) << c.texto;
    }
    // The arguments are the suggestion and the balance available: 4 out of 3 is refused, exactly 3
    // is allowed.
    EXPECT_FALSE(SugestaoTransferenciaValida(4, 3));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o saldo sugerido não pode ser maior que o disponivel na Origem !!!")));
    EXPECT_TRUE(SugestaoTransferenciaValida(3, 3));
    apresentador_.limpa();
    EXPECT_FALSE(EfetivaTransferencia(QStringLiteral("LOJA"), QStringLiteral("LOJA")).gravado);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, empresa destino não pode ser igual a origem !!!")));
    // The item is absent from the destination, so the capture succeeds with an empty list, and it
    // is the posting that refuses.
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, QStringLiteral("0"));
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"), {}));
    EXPECT_FALSE(EfetivaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL")).gravado);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, não existe nada a ser transferido para [FILIAL] !!!")));
    EXPECT_EQ(documentos(), 0);
}

TEST_F(TransferenciaEstoqueTeste, PostingWritesBothDocumentsAndMovesBothBalancesOnce) {
    // The cost differs between the companies, 2.5 in the origin and 2 in the destination. The
    // total of 7.50 below is 3 x 2.5, so it is the origin's cost that counts; with the
    // destination's, A alone would give 6.
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, QStringLiteral("0"), 2.5);
    item(QStringLiteral("FILIAL"), QStringLiteral("A"), 4, QStringLiteral("10"));
    item(QStringLiteral("LOJA"), QStringLiteral("B"), 20, QStringLiteral("0"), 0);
    item(QStringLiteral("FILIAL"), QStringLiteral("B"), 4, QStringLiteral("10"));
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"), {}));
    const ResultadoTransferenciaEstoque r = EfetivaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_TRUE(r.entrada.startsWith(u"EI-"));
    EXPECT_TRUE(r.saida.startsWith(u"SI-"));
    // Kind 4 is the entry in FILIAL and kind 5 the exit in LOJA. Each carries the other's number
    // in placa, which is what ties the pair together, and both have the same total.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',tipo,empresa,numero,placa,round(total,2),cliente) from venda "
                                              "order by tipo")),
              (QStringList{QStringLiteral("4|FILIAL|") + r.entrada + u'|' + r.saida + QStringLiteral("|7.50|AJUSTE DE ESTOQUE"),
                           QStringLiteral("5|LOJA|") + r.saida + u'|' + r.entrada + QStringLiteral("|7.50|AJUSTE DE ESTOQUE")}));
    // A line without a cost goes with total 0.
    EXPECT_EQ(valor(QStringLiteral("select round(sum(total),2) from vendadet where codigo='B'")), QStringLiteral("0.00"));
    // What leaves one company enters the other exactly once: A goes 3 - 3 and 4 + 3, B goes 20 - 6
    // and 4 + 6.
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("A"), QStringLiteral("LOJA")), 0);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("A"), QStringLiteral("FILIAL")), 7);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("B"), QStringLiteral("LOJA")), 14);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("B"), QStringLiteral("FILIAL")), 10);
    // The list is emptied after a posting, so the same lines cannot be posted twice.
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Transferência efetivada com Sucesso")));

    // Every line unmarked: two documents without lines, total 0.
    sql(QStringLiteral("update estoque set minimo=20 where empresa='FILIAL'"));
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"), {}));
    ASSERT_EQ(lista(), QStringList{QStringLiteral("B|S|10")});
    // Done through rede() because the captured list is reached there.
    rede().executa(QStringLiteral("update transfere set transfere='N'"));
    // Unlike an empty list, which is refused, a list with its lines unmarked is posted.
    const ResultadoTransferenciaEstoque vazio = EfetivaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"));
    ASSERT_TRUE(vazio.gravado);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero in ('%1','%2')").arg(vazio.entrada, vazio.saida)),
              QStringLiteral("0"));
    // Two documents from the first posting and two from this one.
    EXPECT_EQ(documentos(), 4);
}

TEST_F(TransferenciaEstoqueTeste, AFailureInsideTheUnitWritesNothingAndKeepsTheList) {
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, QStringLiteral("0"));
    item(QStringLiteral("FILIAL"), QStringLiteral("A"), 4, QStringLiteral("10"));
    ASSERT_TRUE(CapturaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"), {}));
    // The totals cannot be written: everything before them goes back.
    sql(QStringLiteral("alter table venda drop column total"));
    const ResultadoTransferenciaEstoque r = EfetivaTransferencia(QStringLiteral("LOJA"), QStringLiteral("FILIAL"));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("A"), QStringLiteral("LOJA")), 3);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("A"), QStringLiteral("FILIAL")), 4);
    // The list survives the failure, so the user can post it again without a new capture.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("A|S|3")});
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado")));
    // The unit must be closed after the rollback; a transaction left open would take in whatever
    // is written next.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
}

TEST(ValorTransferencia, FourPlacesWithTheHalfToTheEvenNeighbour) {
    const struct {
        double sugestao, custo, valor;
    } casos[] = {{3, 2.5, 7.5}, {2, 0, 0}, {0.5, 0.0001, 0}, {1.5, 0.0001, 0.0002}, {2.5, 0.0001, 0.0002},
                 {1.0001, 1.0001, 1.0002}, {4, -1, 0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(ValorTransferencia(c.sugestao, c.custo), c.valor) << c.sugestao << ' ' << c.custo;
}
