// The stock recount on the test server: the arithmetic of one line of each
// kind, the snapshot, the batches, the result text and two counts at once.

#include "AmbienteMovimento.h"
#include "core/Servicos.h"
#include "movement/ContagemEstoque.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaProdutos.h"

#include <thread>

namespace {

class ContagemEstoqueTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesGrades(), "validade"},
                 {&DeclaracoesProdutos(), "unidade"}, {&DeclaracoesProducao(), "matprima"},
                 {&DeclaracoesMovimento(), "dethst"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        sql(QStringLiteral("delete from unidade"));
    }

public:
    using AmbienteMovimento::sql;
    void item(const QString& empresa, const QString& codigo, const QString& unidade) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,tipoproduto) values"
                           " ('%1','%2','P %2','%3',0,'Produto')")
                .arg(empresa, codigo, unidade));
    }
    // A sales line: kind, product, quantity, unit, related quantity, tax
    // rate, stock-bearing company.
    void venda(const QString& tipo, const QString& codigo, double qtde, const QString& unidade = QStringLiteral("UN"),
               const QString& relacionada = QStringLiteral("null"), double icms = 0,
               const QString& baixa = QString(), const QString& empresa = QStringLiteral("LOJA"),
               const QString& lote = QString()) {
        sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,qtderelacionada,icms,"
                           "empresabaixa,lote,data) values ('%1','VN-1',%2,'%3',%4,'%5',%6,%7,'%8','%9',curdate())")
                .arg(empresa, tipo, codigo, QString::number(qtde), unidade, relacionada, QString::number(icms), baixa,
                     lote));
    }
    double saldoDe(const QString& codigo, const QString& empresa = QStringLiteral("LOJA")) {
        return valor(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa))
            .toDouble();
    }
    int contaLive() {
        QStringList passos;
        return ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"),
                             [&passos](const QString& t) { passos << t; }, QString(), QString(), QString());
    }
    const AvisoContagem mudo = [](const QString&) {};
};

}  // namespace

TEST_F(ContagemEstoqueTeste, EachLineMovesItsBaseUnitsOnTheRightCompany) {
    struct Caso {
        const char* nome;
        std::function<void(ContagemEstoqueTeste&)> prepara;
        double loja, filial;
    };
    const Caso casos[] = {
        {"2 CX of 12 in a UN product", [](auto& t) { t.venda("'1'", "P1", 2, "CX", "12"); }, -24, 0},
        {"entry of 2 CX of 12", [](auto& t) { t.venda("'2'", "P1", 2, "CX", "12"); }, 24, 0},
        {"CX without relation, no unit row", [](auto& t) { t.venda("'1'", "P1", 2, "CX", "0"); }, 0, 0},
        {"CX with 1, unit row 12",
         [](auto& t) {
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)");
             t.venda("'1'", "P1", 2, "CX", "1");
         },
         -24, 0},
        {"CX with 0, unit row of relation 0",
         [](auto& t) {
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',0)");
             t.venda("'1'", "P1", 2, "CX", "0");
         },
         0, 0},
        {"taxed CX line is not converted",
         [](auto& t) {
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)");
             t.venda("'1'", "P1", 2, "CX", "0", 18);
         },
         0, 0},
        {"taxed line in the product's unit counts once", [](auto& t) { t.venda("'1'", "P1", 2, "UN", "0", 18); }, -2, 0},
        {"sale by LOJA drawn on FILIAL", [](auto& t) { t.venda("'1'", "P1", 3, "UN", "1", 0, "FILIAL"); }, 0, -3},
        {"drawn on its own company", [](auto& t) { t.venda("'1'", "P1", 3, "UN", "1", 0, "LOJA"); }, -3, 0},
        {"empty kind", [](auto& t) { t.venda("''", "P1", 5); }, 0, 0},
        {"null kind", [](auto& t) { t.venda("null", "P1", 5); }, 0, 0},
        {"quotation", [](auto& t) { t.venda("'3'", "P1", 5); }, 0, 0},
        {"concluded production item",
         [](auto& t) {
             t.sql("insert into produtos (empresa,numero,tipo,codigo,qtde,unidade,data,dataconclusao) values "
                   "('LOJA','PR-1','Z','P1',4,'UN',curdate(),curdate()),('LOJA','PR-2','Z','P1',7,'UN',curdate(),null)");
         },
         4, 0},
        {"raw material consumed",
         [](auto& t) {
             t.sql("insert into matprima (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                   "('LOJA','PR-1','1','P1',2,'UN',curdate()),('LOJA','PR-1','Z','P1',9,'UN',curdate())");
         },
         -2, 0},
        {"service-order line of 2 m² × 3",
         [](auto& t) {
             t.sql("insert into osdet (empresa,numero,tipo,codigo,qtde,metroquadrado,unidade,data) values "
                   "('LOJA','OS-1','0','P1',3,2,'UN',curdate())");
         },
         -6, 0},
    };
    for (const Caso& c : casos) {
        for (const char* t : {"estoque", "vendadet", "produtos", "matprima", "osdet", "unidade", "saldohst"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
        item(QStringLiteral("FILIAL"), QStringLiteral("P1"), QStringLiteral("UN"));
        c.prepara(*this);
        EXPECT_EQ(contaLive(), 0) << c.nome;
        EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), c.loja) << c.nome;
        EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1"), QStringLiteral("FILIAL")), c.filial) << c.nome;
    }
}

// A service-order line in the product's own unit with a tax rate was once
// subtracted a second time, multiplied by its rate, by the unit pass.
TEST_F(ContagemEstoqueTeste, ATaxedServiceOrderLineIsSubtractedOnce) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    sql(QStringLiteral("insert into osdet (empresa,numero,tipo,codigo,qtde,metroquadrado,icms,unidade,data) values "
                       "('LOJA','OS-1','0','P1',3,0,18,'UN',curdate()),('LOJA','OS-2','0','P1',1,2,12,'UN',curdate())"));
    EXPECT_EQ(contaLive(), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), -5);
}

TEST_F(ContagemEstoqueTeste, SnapshotServicesAndProductsWithoutLines) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    item(QStringLiteral("LOJA"), QStringLiteral("P2"), QStringLiteral("UN"));
    sql(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ('LOJA','S1','UN',9,'Serviço')"));
    sql(QStringLiteral("update estoque set saldo=40"));
    venda(QStringLiteral("'1'"), QStringLiteral("P1"), 2);
    venda(QStringLiteral("'2'"), QStringLiteral("S1"), 5);
    // Archived lines: 10 entered of P1.
    sql(QStringLiteral("insert into dethst (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                       "('LOJA','VN-0','2','P1',10,'UN','2020-01-01')"));
    const ResultadoContagem r = ContagemCompleta(false, mudo);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 8);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P2")), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("S1")), 0);
    // One snapshot row per stock row, with its recno.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from saldohst s inner join estoque e on e.recno=s.recno and "
                                   "e.codigo=s.codigo and e.empresa=s.empresa")),
              valor(QStringLiteral("select count(*) from estoque")));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldohistorico from estoque where codigo='P1'")).toDouble(), 10);
    EXPECT_TRUE(r.texto.contains(QStringLiteral(", contagem concluída com sucesso !!! duração da contagem = ")))
        << r.texto.toStdString();
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("contagem saldo")));

    // The short count keeps the snapshot and gives the same balances.
    EXPECT_EQ(ContagemCurta(false, mudo), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 8);
    // No work table of the count is left on the shared database.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database()"
                                   " and table_name in ('saldomais','saldomenos','contagemlinhas','contagemgrupo')")),
              QStringLiteral("0"));
}

TEST_F(ContagemEstoqueTeste, BatchesAreTheSameAfterTwoShortCounts) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    sql(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','P1','L1',99),('LOJA','P1','L2',5)"));
    venda(QStringLiteral("'2'"), QStringLiteral("P1"), 10, QStringLiteral("UN"), QStringLiteral("1"), 0, QString(),
          QStringLiteral("LOJA"), QStringLiteral("L1"));
    venda(QStringLiteral("'1'"), QStringLiteral("P1"), 2, QStringLiteral("CX"), QStringLiteral("3"), 0, QString(),
          QStringLiteral("LOJA"), QStringLiteral("L1"));
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(ContagemCurta(false, mudo), 0);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldo from validade where lote='L1'")).toDouble(), 4);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldo from validade where lote='L2'")).toDouble(), 0);
        EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 4);
    }
}

TEST_F(ContagemEstoqueTeste, AFailedStatementIsNotReportedAsSuccess) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    venda(QStringLiteral("'1'"), QStringLiteral("P1"), 2);
    // A unit table without its relation column breaks the conversion pass.
    sql(QStringLiteral("alter table unidade drop column relacao"));
    const ResultadoContagem r = ContagemCompleta(false, mudo);
    EXPECT_GT(r.falhas, 0);
    EXPECT_FALSE(r.texto.contains(QStringLiteral("sucesso")));
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), -2);
}

TEST_F(ContagemEstoqueTeste, TwoCountsAtOnceGiveTheBalancesOfOne) {
    for (int i = 0; i < 20; ++i) {
        const QString codigo = QStringLiteral("P%1").arg(i);
        item(QStringLiteral("LOJA"), codigo, QStringLiteral("UN"));
        venda(QStringLiteral("'2'"), codigo, 10 + i);
        venda(QStringLiteral("'1'"), codigo, 1, QStringLiteral("CX"), QStringLiteral("6"));
    }
    EXPECT_EQ(ContagemCurta(false, mudo), 0);
    const QString sozinho = valor(QStringLiteral("select group_concat(saldo order by codigo) from estoque"));
    sql(QStringLiteral("update estoque set saldo=0"));
    int falhas[2] = {0, 0};
    std::thread a([&] { falhas[0] = ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), mudo, QString(), QString(), QString()); });
    std::thread b([&] { falhas[1] = ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), mudo, QString(), QString(), QString()); });
    a.join();
    b.join();
    EXPECT_EQ(falhas[0] + falhas[1], 0);
    EXPECT_EQ(valor(QStringLiteral("select group_concat(saldo order by codigo) from estoque")), sozinho);
}

TEST_F(ContagemEstoqueTeste, TheTimerRunsTheLiveCountOfTheWholeStock) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    venda(QStringLiteral("'2'"), QStringLiteral("P1"), 7);
    QStringList alertas;
    MostraAlertaOndrelGancho = [&alertas](const QString&, const QString&, const QString& m, long long, long long, int) {
        alertas << m;
    };
    InstalaContagemSaldo();
    ASSERT_TRUE(ContagemSaldoGancho);
    ContagemSaldoGancho(QStringLiteral("estoque"), QStringLiteral("9999-12-30"));
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 7);
    ASSERT_FALSE(alertas.isEmpty());
    EXPECT_EQ(alertas.first(), QStringLiteral("Contagem de estoque automática"));
}
