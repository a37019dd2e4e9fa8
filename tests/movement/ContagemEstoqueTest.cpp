// The stock recount on the test server: the arithmetic of one line of each
// kind, the snapshot, the batches, the result text and two counts at once.

#include "AmbienteMovimento.h"
#include "core/Servicos.h"
#include "movement/ContagemEstoque.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaProdutos.h"

#include <thread>

namespace {

// Gives the tests a stock in two companies, LOJA and FILIAL, with helpers that write products and
// sales lines directly in SQL. A test fills the tables, runs one of the counts and reads the
// balances back from estoque or validade. The helpers are public because the case table below
// calls them from lambdas through a reference to the fixture.
class ContagemEstoqueTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function, so it has to be
        // checked here before more statements are run.
        if (IsSkipped() || HasFatalFailure()) return;
        // An ASSERT that fails inside SetUp returns from it, and GoogleTest then does not run the
        // test body. The key is printed to show which declaration failed.
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesGrades(), "validade"},
                 {&DeclaracoesProdutos(), "unidade"}, {&DeclaracoesProducao(), "matprima"},
                 {&DeclaracoesMovimento(), "dethst"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // Unit rows change how a line in another unit is converted, so each test starts with none
        // and inserts the relation it needs.
        sql(QStringLiteral("delete from unidade"));
    }

public:
    using AmbienteMovimento::sql;
    // Adds a product with balance 0. The same code may be added once per company, which is how the
    // tests get P1 in both LOJA and FILIAL.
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
        // The kind and the related quantity go in without quotes, so callers pass SQL literals:
        // '1' with its quotes, or null. Every line gets the number VN-1 and today's date, so a
        // test that needs the document itself must insert a venda row with that number. The
        // numbers are turned into strings first because this form of arg takes strings and
        // replaces all nine places in one pass, leaving a % inside a value alone.
        sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,qtderelacionada,icms,"
                           "empresabaixa,lote,data) values ('%1','VN-1',%2,'%3',%4,'%5',%6,%7,'%8','%9',curdate())")
                .arg(empresa, tipo, codigo, QString::number(qtde), unidade, relacionada, QString::number(icms), baixa,
                     lote));
    }
    // Reads the stored balance, not a computed one, so a count must have run before it.
    double saldoDe(const QString& codigo, const QString& empresa = QStringLiteral("LOJA")) {
        return valor(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa))
            .toDouble();
    }
    // Runs the count up to 9999-12-30 with the last three arguments empty and returns its number
    // of failures, 0 when every statement worked. The progress texts are collected and dropped.
    int contaLive() {
        QStringList passos;
        return ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"),
                             [&passos](const QString& t) { passos << t; }, QString(), QString(), QString());
    }
    // Discards the progress texts. It holds no state, so the two threads of the concurrent test
    // can share it.
    const AvisoContagem mudo = [](const QString&) {};
};

}  // namespace

// Runs one table of cases through the same steps: clear the tables, add P1 to both companies,
// prepare the lines, count, compare both balances. Checking both companies in every case also
// catches a quantity that lands on the wrong one.
TEST_F(ContagemEstoqueTeste, EachLineMovesItsBaseUnitsOnTheRightCompany) {
    struct Caso {
        const char* nome;
        // The lambdas capture nothing and get the fixture at the moment of the call, so the table
        // can be built before any data exists.
        std::function<void(ContagemEstoqueTeste&)> prepara;
        double loja, filial;
    };
    // P1 starts at 0 with no snapshot, so the expected figures are the movement itself: entries
    // positive, sales and consumption negative.
    const Caso casos[] = {
        {"2 CX of 12 in a UN product", [](auto& t) { t.venda("'1'", "P1", 2, "CX", "12"); }, -24, 0},
        {"entry of 2 CX of 12", [](auto& t) { t.venda("'2'", "P1", 2, "CX", "12"); }, 24, 0},
        {"CX without relation, no unit row", [](auto& t) { t.venda("'1'", "P1", 2, "CX", "0"); }, 0, 0},
        {"CX with 1, unit row 12",
         [](auto& t) {
             // The row reads as 1 CX = 12 UN. A related quantity of 1 does not convert the line,
             // so the unit table does: 2 x 12 = 24 leave the stock.
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)");
             t.venda("'1'", "P1", 2, "CX", "1");
         },
         -24, 0},
        {"CX with 0, unit row of relation 0",
         [](auto& t) {
             // A relation of 0 gives no factor, so the line stays in CX and matches no stock row
             // kept in UN. The balance must stay 0 and not become -2.
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',0)");
             t.venda("'1'", "P1", 2, "CX", "0");
         },
         0, 0},
        {"taxed CX line is not converted",
         [](auto& t) {
             // The unit row would give 24, but a line with a tax rate is left out of the unit
             // pass, so nothing moves.
             t.sql("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)");
             t.venda("'1'", "P1", 2, "CX", "0", 18);
         },
         0, 0},
        {"taxed line in the product's unit counts once", [](auto& t) { t.venda("'1'", "P1", 2, "UN", "0", 18); }, -2, 0},
        {"sale by LOJA drawn on FILIAL", [](auto& t) { t.venda("'1'", "P1", 3, "UN", "1", 0, "FILIAL"); }, 0, -3},
        {"drawn on its own company", [](auto& t) { t.venda("'1'", "P1", 3, "UN", "1", 0, "LOJA"); }, -3, 0},
        // The lines are summed in groups of equal bytes; codes and units the
        // collation holds equal still meet on the same stock row.
        {"code and unit written in another case or with a trailing space",
         [](auto& t) {
             // LOJA gets -2 - 3 + 1 = -4 and FILIAL gets -1 from the last line, whose drawing
             // company is written in lower case. Losing one spelling would change one of these
             // figures.
             t.venda("'1'", "P1", 2);
             t.venda("'1'", "p1", 3, "un");
             t.venda("'2'", "P1 ", 1, "Un");
             t.venda("'1'", "p1", 1, "UN", "null", 0, "filial");
         },
         -4, -1},
        {"empty kind", [](auto& t) { t.venda("''", "P1", 5); }, 0, 0},
        {"null kind", [](auto& t) { t.venda("null", "P1", 5); }, 0, 0},
        {"quotation", [](auto& t) { t.venda("'3'", "P1", 5); }, 0, 0},
        // A line without a quantity once emptied the live sum of the row it
        // drew on, leaving that company at its archived balance.
        {"a line without quantity drawn on a company with its own sale",
         [](auto& t) {
             // FILIAL sells 3 on its own. The line added next comes from LOJA, draws on FILIAL and
             // has a null quantity. In SQL a number minus null is null, so that sum has to count
             // as 0 to keep the -3.
             t.venda("'1'", "P1", 3, "UN", "null", 0, QString(), "FILIAL");
             t.sql("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,empresabaixa,data) values "
                   "('LOJA','VN-2','1','P1',null,'UN','FILIAL',curdate())");
         },
         0, -3},
        {"concluded production item",
         [](auto& t) {
             // The second item has no conclusion date, so its 7 stay out and the balance is 4, not
             // 11.
             t.sql("insert into produtos (empresa,numero,tipo,codigo,qtde,unidade,data,dataconclusao) values "
                   "('LOJA','PR-1','Z','P1',4,'UN',curdate(),curdate()),('LOJA','PR-2','Z','P1',7,'UN',curdate(),null)");
         },
         4, 0},
        {"raw material consumed",
         [](auto& t) {
             // The line of kind 1 takes 2 from the stock; the 9 of kind Z must not be counted as
             // consumption.
             t.sql("insert into matprima (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                   "('LOJA','PR-1','1','P1',2,'UN',curdate()),('LOJA','PR-1','Z','P1',9,'UN',curdate())");
         },
         -2, 0},
        {"service-order line of 2 m² × 3",
         [](auto& t) {
             // The quantity is multiplied by the square metres of the line: 3 x 2 = 6.
             t.sql("insert into osdet (empresa,numero,tipo,codigo,qtde,metroquadrado,unidade,data) values "
                   "('LOJA','OS-1','0','P1',3,2,'UN',curdate())");
         },
         -6, 0},
    };
    for (const Caso& c : casos) {
        // The cases share one database, so lines, unit rows and snapshot of the previous case must
        // go first. A leftover unit row, for example, would convert the CX lines of a later case.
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
    // The first line has no square metres and counts its quantity, 3; the second counts 1 x 2 = 2.
    // Together they give -5, and the rates 18 and 12 must not enter the sum.
    sql(QStringLiteral("insert into osdet (empresa,numero,tipo,codigo,qtde,metroquadrado,icms,unidade,data) values "
                       "('LOJA','OS-1','0','P1',3,0,18,'UN',curdate()),('LOJA','OS-2','0','P1',1,2,12,'UN',curdate())"));
    EXPECT_EQ(contaLive(), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), -5);
}

// Checks the full count from archive to result text, then that the short count agrees with it. The
// balance of a product is its archived quantity plus its live lines: 10 - 2 = 8 for P1.
TEST_F(ContagemEstoqueTeste, SnapshotServicesAndProductsWithoutLines) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    item(QStringLiteral("LOJA"), QStringLiteral("P2"), QStringLiteral("UN"));
    sql(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ('LOJA','S1','UN',9,'Serviço')"));
    // A wrong starting balance on every row shows that the count replaces the old value: P2, which
    // has no lines, must end at 0 and not stay at 40.
    sql(QStringLiteral("update estoque set saldo=40"));
    venda(QStringLiteral("'1'"), QStringLiteral("P1"), 2);
    // An entry for a service, whose balance must still end at 0.
    venda(QStringLiteral("'2'"), QStringLiteral("S1"), 5);
    // The full count drops lines whose document is gone: these have theirs.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','VN-1','1',curdate())"));
    // Archived lines: 10 entered of P1.
    sql(QStringLiteral("insert into dethst (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                       "('LOJA','CP-0','2','P1',10,'UN','2020-01-01')"));
    // SetUp declares the archived lines table but not the one for their documents, so it is made
    // here with the structure of venda. The archived line CP-0 gets its document in the next
    // statement.
    sql(QStringLiteral("create table movihst like venda"));
    sql(QStringLiteral("insert into movihst (empresa,numero,tipo,data) values ('LOJA','CP-0','2','2020-01-01')"));
    const ResultadoContagem r = ContagemCompleta(false, mudo);
    EXPECT_EQ(r.falhas, 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 8);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P2")), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("S1")), 0);
    // One snapshot row per stock row, with its recno.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from saldohst s inner join estoque e on e.recno=s.recno and "
                                   "e.codigo=s.codigo and e.empresa=s.empresa")),
              valor(QStringLiteral("select count(*) from estoque")));
    // The archived 10 is kept apart from the live movement, so the 8 above can be traced to its
    // two parts.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldohistorico from estoque where codigo='P1'")).toDouble(), 10);
    EXPECT_TRUE(r.texto.contains(QStringLiteral(", contagem concluída com sucesso !!! duração da contagem = ")))
        << r.texto.toStdString();
    // The full count also has to leave an entry in the operations log.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("contagem saldo")));

    // The short count keeps the snapshot and gives the same balances.
    EXPECT_EQ(ContagemCurta(false, mudo), 0);
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 8);
    // No work table of the count is left on the shared database.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database()"
                                   " and table_name in ('saldomais','saldomenos','contagemlinhas','contagemgrupo')")),
              QStringLiteral("0"));
}

// Lines of kind H on an order still open reserve stock; once no order is
// open, every reservation left from before goes back to 0.
TEST_F(ContagemEstoqueTeste, OpenOrdersReserveAndAClosedOneReleases) {
    // P2 never gets a reservation line. Its old 9 must go to 0 in the first count, while an order
    // for P1 is still open.
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    item(QStringLiteral("LOJA"), QStringLiteral("P2"), QStringLiteral("UN"));
    sql(QStringLiteral("update estoque set reservado=9,reservadotmp=9"));
    venda(QStringLiteral("'H'"), QStringLiteral("P1"), 3);
    venda(QStringLiteral("'H'"), QStringLiteral("P1"), 2);
    // The number and kind match the lines that venda wrote. The end date two days ahead is what
    // makes the order open here, and the reservation becomes 3 + 2 = 5.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data,pedidofim) values "
                       "('LOJA','VN-1','H',curdate(),date_add(curdate(),interval 2 day))"));
    const QString reservas = QStringLiteral("select group_concat(concat(codigo,'=',reservado) order by codigo) from estoque "
                                            "where codigo like 'P%'");
    EXPECT_EQ(contaLive(), 0);
    EXPECT_EQ(valor(reservas), QStringLiteral("P1=5.0000,P2=0.0000"));
    // Without an end date the order no longer counts as open. The lines stay in place, so the 0
    // that follows comes from the state of the order.
    sql(QStringLiteral("update venda set pedidofim=null"));
    EXPECT_EQ(contaLive(), 0);
    EXPECT_EQ(valor(reservas), QStringLiteral("P1=0.0000,P2=0.0000"));
}

// Starts both batches at wrong balances and counts twice. A count that added to the stored value
// would not give 4 in the first round, nor repeat it in the second.
TEST_F(ContagemEstoqueTeste, BatchesAreTheSameAfterTwoShortCounts) {
    item(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("UN"));
    sql(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','P1','L1',99),('LOJA','P1','L2',5)"));
    venda(QStringLiteral("'2'"), QStringLiteral("P1"), 10, QStringLiteral("UN"), QStringLiteral("1"), 0, QString(),
          QStringLiteral("LOJA"), QStringLiteral("L1"));
    // 2 CX of 3 are 6 UN, so batch L1 and product P1 both end at 10 - 6 = 4. L2 has no lines and
    // must fall from 5 to 0.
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
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','VN-1','1',curdate())"));
    // A unit table without its relation column breaks the conversion pass.
    sql(QStringLiteral("alter table unidade drop column relacao"));
    // The failure has to appear in the number of failures and in the text, yet the rest of the
    // count goes on. The sale is in the product's own unit and needs no conversion, so -2 is still
    // reached.
    const ResultadoContagem r = ContagemCompleta(false, mudo);
    EXPECT_GT(r.falhas, 0);
    EXPECT_FALSE(r.texto.contains(QStringLiteral("sucesso")));
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), -2);
}

// Takes the balances of a single count as the reference, then runs two counts in parallel on the
// same lines. Work tables shared by both, or one count adding to the sums of the other, would show
// up as different balances.
TEST_F(ContagemEstoqueTeste, TwoCountsAtOnceGiveTheBalancesOfOne) {
    for (int i = 0; i < 20; ++i) {
        const QString codigo = QStringLiteral("P%1").arg(i);
        item(QStringLiteral("LOJA"), codigo, QStringLiteral("UN"));
        // Each product ends at 10 + i - 6, from 4 for P0 to 23 for P19. Different figures per
        // product make swapped or doubled sums visible.
        venda(QStringLiteral("'2'"), codigo, 10 + i);
        venda(QStringLiteral("'1'"), codigo, 1, QStringLiteral("CX"), QStringLiteral("6"));
    }
    EXPECT_EQ(ContagemCurta(false, mudo), 0);
    const QString sozinho = valor(QStringLiteral("select group_concat(saldo order by codigo) from estoque"));
    // Clears the reference result, so the final comparison cannot pass on balances left by the
    // first count.
    sql(QStringLiteral("update estoque set saldo=0"));
    // Each thread writes its own element, and both are read after the joins, so no lock is needed.
    // The expectations stay on the main thread.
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
    // Replaces the alert hook before the count starts, so the message is kept in the list for the
    // check below.
    MostraAlertaOndrelGancho = [&alertas](const QString&, const QString&, const QString& m, long long, long long, int) {
        alertas << m;
    };
    InstalaContagemSaldo();
    // The hook must be set before it is called on the next line, so a missing one stops the test
    // here.
    ASSERT_TRUE(ContagemSaldoGancho);
    ContagemSaldoGancho(QStringLiteral("estoque"), QStringLiteral("9999-12-30"));
    EXPECT_DOUBLE_EQ(saldoDe(QStringLiteral("P1")), 7);
    // Taking the first element of an empty list is not allowed in Qt, so this has to be an ASSERT.
    ASSERT_FALSE(alertas.isEmpty());
    EXPECT_EQ(alertas.first(), QStringLiteral("Contagem de estoque automática"));
}

// The count is regrouped for speed (one grouped pass per table, temporary
// work tables); its balances must stay those of the original statement
// sequence, run here as it was written on a fixture of every line kind.
TEST_F(ContagemEstoqueTeste, TheBalancesAreThoseOfTheOriginalStatementSequence) {
    // The insertion order sets the recno order, and the strings compared at the end are listed by
    // recno: LOJA first, then FILIAL, then the service.
    for (const char* e : {"LOJA", "FILIAL"}) {
        item(QLatin1String(e), QStringLiteral("P1"), QStringLiteral("UN"));
        item(QLatin1String(e), QStringLiteral("P2"), QStringLiteral("UN"));
        item(QLatin1String(e), QStringLiteral("P3"), QStringLiteral("KG"));
    }
    sql(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ('LOJA','S1','UN',0,'Serviço')"));
    sql(QStringLiteral("insert into unidade (unidade,descricao,relacao) values ('UN','CX',12)"));
    // The batches start at 0 because the sequence below adds to their balance without clearing it
    // first.
    sql(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','P1','L1',0),('LOJA','P2','L2',0)"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,qtderelacionada,icms,empresabaixa,"
                       "lote,data) values "
                       "('LOJA','1','2','P1',10,'UN',null,0,'','L1',curdate()),"
                       "('LOJA','2','1','P1',2,'CX',12,0,'','L1',curdate()),"
                       "('LOJA','3','1','P1',3,'CX',0,0,'','',curdate()),"
                       "('LOJA','4','1','P2',1,'UN',1,0,'FILIAL','L2',curdate()),"
                       "('FILIAL','5','1','P2',4,'UN',1,0,'FILIAL','',curdate()),"
                       "('LOJA','6','H','P2',5,'UN',1,0,'','',curdate()),"
                       "('LOJA','7','5','P2',2,'UN',1,18,'','',curdate()),"
                       "('LOJA','8','3','P1',4,'UN',1,0,'','',curdate()),"
                       "('LOJA','9','','P1',7,'UN',1,0,'','',curdate()),"
                       "('LOJA','10','1','P1',8,'UN',1,0,'','','9999-12-31'),"
                       "('LOJA','11','2','S1',3,'UN',1,0,'','',curdate())"));
    sql(QStringLiteral("insert into produtos (empresa,numero,tipo,codigo,qtde,unidade,qtderelacionada,icms,empresabaixa,"
                       "lote,data,dataconclusao) values "
                       "('LOJA','1','Z','P3',4,'KG',1,0,'','',curdate(),curdate()),"
                       "('LOJA','2','Z','P3',9,'KG',1,0,'','',curdate(),null),"
                       "('FILIAL','3','2','P3',1,'KG',0,0,'','',curdate(),curdate())"));
    sql(QStringLiteral("insert into matprima (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                       "('LOJA','1','1','P3',2,'KG',curdate()),('LOJA','1','0','P3',1,'KG',curdate())"));
    sql(QStringLiteral("insert into osdet (empresa,numero,tipo,codigo,qtde,metroquadrado,icms,unidade,data) values "
                       "('LOJA','1','0','P1',2,0,0,'UN',curdate()),('LOJA','2','0','P2',3,1.5,0,'UN',curdate()),"
                       "('FILIAL','3','0','P1',1,0,0,'CX',curdate()),('LOJA','4','3','P1',6,0,0,'UN',curdate())"));
    // The last step joins estoque with this snapshot, so a product without a row here would keep
    // its old balance. P1 of LOJA alone gets an archived 5.
    sql(QStringLiteral("insert into saldohst (recno,codigo,descricao,empresa,unidade,saldo) select recno,codigo,descricao,"
                       "empresa,unidade,0 from estoque"));
    sql(QStringLiteral("update saldohst set saldo=5 where codigo='P1' and empresa='LOJA'"));

    const QString S = QStringLiteral("contagemliteral"), D = QStringLiteral("'9999-12-30'");
    // Drops the listed kinds. It also drops lines with an empty kind, since locate finds an empty
    // string at position 1, and those with a null kind, for which the comparison gives null.
    const QString W = QStringLiteral(" where locate(tipo,'39CDEGISNMRTXVYKJW')=0");
    // Builds the start of an update that joins stock with a work table and leaves the set list
    // open for the caller. The unit must match too, so a sum in CX finds no stock row in UN until
    // it has been converted.
    const auto junta = [](const QString& w) {
        return QStringLiteral("update estoque inner join %1 on estoque.codigo=%1.codigo and estoque.empresa=%1.empresa and "
                              "estoque.unidade=%1.unidade set ").arg(w);
    };
    sql(QStringLiteral("update estoque set saldotmp=0,saldohistorico=0"));
    // Raw materials.
    sql(QStringLiteral("drop table if exists ") + S);
    sql(QStringLiteral("create table ") + S + QStringLiteral(" engine=myisam select codigo,empresa,empresabaixa,unidade,qtde,"
                                                            "data from matprima where tipo=0 or tipo=1"));
    sql(QStringLiteral("drop table if exists saldomenos"));
    sql(QStringLiteral("create table saldomenos engine=myisam select codigo,empresa,unidade,SUM(qtde) as qtde from ") + S +
        QStringLiteral(" where data<=") + D + QStringLiteral(" group by codigo,empresa,unidade"));
    sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-saldomenos.qtde"));
    // Service orders.
    sql(QStringLiteral("update osdet set empresabaixa='' where empresabaixa=empresa"));
    sql(QStringLiteral("drop table if exists ") + S);
    sql(QStringLiteral("create table ") + S + QStringLiteral(" engine=myisam select * from osdet") + W);
    sql(QStringLiteral("drop table if exists saldomenos"));
    sql(QStringLiteral("create table saldomenos engine=myisam select codigo,empresa,unidade,icms, SUM(metroquadrado) as "
                       "metroquadrado,sum(qtde) as qtde from ") + S +
        QStringLiteral(" where tipo=0 and metroquadrado>0 and data<=") + D + QStringLiteral(" group by codigo,empresa,unidade"));
    // Turns the unit of a sum into the base unit and puts the relation in icms, which from then on
    // serves as the factor. The update that follows can then find the stock row it missed before.
    const QString converte = QStringLiteral("update saldomenos inner join unidade on saldomenos.unidade=unidade.descricao "
                                            "set saldomenos.icms=unidade.relacao,saldomenos.unidade=unidade.unidade");
    // Lines with square metres, already in the product's unit: 1.5 x 3 = 4.5 for P2 of LOJA.
    sql(junta(QStringLiteral("saldomenos")) +
        QStringLiteral("estoque.saldotmp=estoque.saldotmp-(saldomenos.metroquadrado*saldomenos.qtde)"));
    sql(converte);
    sql(junta(QStringLiteral("saldomenos")) +
        QStringLiteral("estoque.saldotmp=estoque.saldotmp-(saldomenos.metroquadrado*saldomenos.qtde*saldomenos.icms)"));
    sql(QStringLiteral("drop table if exists saldomenos"));
    sql(QStringLiteral("create table saldomenos engine=myisam select codigo,empresa,unidade,metroquadrado,icms, SUM(qtde) "
                       "as qtde from ") + S +
        QStringLiteral(" where tipo=0 and (metroquadrado<=0 or metroquadrado is null) and data<=") + D +
        QStringLiteral(" group by codigo,empresa,unidade"));
    sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-saldomenos.qtde"));
    // Must come after the first subtraction, which takes the sums already in the stock unit. The
    // CX line of FILIAL matches only now and takes 1 x 12; sums with icms 0 take nothing more.
    sql(converte);
    sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-(saldomenos.qtde*saldomenos.icms)"));
    // Removes the sums already handled with a factor. Without this the next statement would
    // subtract the 12 of FILIAL a second time.
    sql(QStringLiteral("delete from saldomenos where icms>0"));
    sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-(saldomenos.qtde*saldomenos.icms)"));
    // Sales and production lines.
    for (const QString x : {QStringLiteral("vendadet"), QStringLiteral("produtos")}) {
        const bool prod = x == QLatin1String("produtos");
        const QString P = prod ? QStringLiteral(" and dataconclusao is not null ") : QString();
        sql(QStringLiteral("drop table if exists ") + S);
        if (!prod) sql(QStringLiteral("update vendadet set empresabaixa='' where empresabaixa=empresa"));
        sql(QStringLiteral("create table ") + S +
            QStringLiteral(" engine=myisam select codigo,empresa,numero,lote,icms,empresabaixa,unidade,qtde,qtderelacionada,"
                           "tipo,data,") +
            (prod ? QStringLiteral("tipo as contagem,dataconclusao") : QStringLiteral("contagem")) +
            QStringLiteral(" from ") + x + W);
        sql(QStringLiteral("update ") + S + QStringLiteral(" set qtderelacionada=1 where qtderelacionada is null or qtderelacionada=0"));
        sql(QStringLiteral("update ") + S + QStringLiteral(" set icms=0 where icms is null"));
        sql(QStringLiteral("update %1 inner join estoque on %1.codigo=estoque.codigo and %1.empresa=estoque.empresa set "
                           "%1.unidade=estoque.unidade where %1.qtderelacionada>1").arg(S));
        const QString soma = QStringLiteral(" where locate(tipo,'247BFZ')>0 ") + P + QStringLiteral(" and data<=") + D;
        const QString baixa = QStringLiteral(" where locate(tipo,'01568AHLPU')>0  and data<=") + D;
        for (const char* t : {"saldomais", "saldomenos"}) sql(QStringLiteral("drop table if exists ") + QLatin1String(t));
        const QString lotes = QStringLiteral(" engine=myisam select codigo,empresa,unidade,lote,SUM(qtde*qtderelacionada) "
                                             "as qtde,SUM(qtderelacionada) as qtderelacionada from ") + S;
        sql(QStringLiteral("create table saldomais") + lotes + soma + QStringLiteral(" group by codigo,empresa,lote"));
        sql(QStringLiteral("create table saldomenos") + lotes + baixa + QStringLiteral(" group by codigo,empresa,lote"));
        for (const auto& [w, s] : {std::pair{QStringLiteral("saldomais"), u'+'}, std::pair{QStringLiteral("saldomenos"), u'-'}})
            sql(QStringLiteral("update validade inner join %1 on validade.codigo=%1.codigo and validade.empresa=%1.empresa "
                               "and validade.lote=%1.lote set validade.saldo=validade.saldo%2%1.qtde").arg(w, QString(QChar(s))));
        // The product sums below use the same two table names, so the batch sums have to be
        // dropped first.
        for (const char* t : {"saldomais", "saldomenos"}) sql(QStringLiteral("drop table if exists ") + QLatin1String(t));
        const QString produto = QStringLiteral(" engine=myisam select codigo,empresa,unidade,icms, SUM(qtde*qtderelacionada) "
                                               "as qtde,SUM(qtderelacionada) as qtderelacionada from ") + S;
        sql(QStringLiteral("create table saldomais") + produto + soma + QStringLiteral(" group by codigo,empresa,unidade"));
        // Leaves out lines drawn on another company, which have their own pass below; counting
        // them here would also take them from the seller.
        sql(QStringLiteral("create table saldomenos") + produto +
            QStringLiteral(" where (empresabaixa='' or empresabaixa is null) and locate(tipo,'01568AHLPU')>0  and data<=") +
            D + QStringLiteral(" group by codigo,empresa,unidade"));
        sql(junta(QStringLiteral("saldomais")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp+saldomais.qtde"));
        sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-saldomenos.qtde"));
        for (const char* t : {"saldomais", "saldomenos"}) {
            // The sums in the product's unit were applied just above. Those with a tax rate must
            // go now, because the next pass multiplies by icms and would take the rate for a unit
            // factor.
            sql(QStringLiteral("delete from %1 where icms>0").arg(QLatin1String(t)));
            sql(QStringLiteral("update %1 inner join unidade on %1.unidade=unidade.descricao set %1.icms=unidade.relacao,"
                               "%1.unidade=unidade.unidade where unidade.relacao>0").arg(QLatin1String(t)));
        }
        sql(junta(QStringLiteral("saldomais")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp+(saldomais.qtde*saldomais.icms)"));
        sql(junta(QStringLiteral("saldomenos")) + QStringLiteral("estoque.saldotmp=estoque.saldotmp-(saldomenos.qtde*saldomenos.icms)"));
        sql(QStringLiteral("drop table if exists saldomenos"));
        sql(QStringLiteral("create table saldomenos engine=myisam select codigo,empresabaixa,unidade,icms, SUM(qtde) as qtde "
                           "from ") + S +
            QStringLiteral(" where empresabaixa<>'' and empresabaixa is not null and empresabaixa<>empresa and "
                           "locate(tipo,'01568AHLPU')>0  and data<=") + D + QStringLiteral(" group by codigo,empresabaixa,unidade"));
        sql(QStringLiteral("update estoque inner join saldomenos on estoque.codigo=saldomenos.codigo and "
                           "estoque.empresa=saldomenos.empresabaixa and estoque.unidade=saldomenos.unidade set "
                           "estoque.saldotmp=estoque.saldotmp-saldomenos.qtde"));
        sql(QStringLiteral("drop table if exists ") + S);
    }
    // The final balance is the snapshot plus the movement gathered in saldotmp: 5 - 52 = -47 for
    // P1 of LOJA.
    sql(QStringLiteral("update estoque inner join saldohst on estoque.codigo=saldohst.codigo and "
                       "estoque.empresa=saldohst.empresa set estoque.Saldohistorico=saldohst.saldo,"
                       "estoque.saldo=saldohst.saldo+estoque.saldotmp"));
    // Has to follow the update above, which gave S1 a balance of 3 from its entry line.
    sql(QStringLiteral("update estoque set saldo=0 where tipoproduto='Serviço'"));
    for (const char* t : {"saldomais", "saldomenos"}) sql(QStringLiteral("drop table if exists ") + QLatin1String(t));

    const QString saldos = QStringLiteral("select group_concat(concat(codigo,'/',empresa,'=',saldo) order by recno) from estoque");
    const QString lotes = QStringLiteral("select group_concat(concat(codigo,'/',lote,'=',saldo) order by recno) from validade");
    // Both results are read before the stock is spoiled, since the live count writes to the same
    // columns.
    const QString literal = valor(saldos), lotesLiteral = valor(lotes);
    // Wrong values in the balance, the running sum and the archived part show that the count
    // resets each of them instead of building on what this sequence left. The batches get the same
    // treatment next.
    sql(QStringLiteral("update estoque set saldo=777,saldotmp=3,saldohistorico=4"));
    sql(QStringLiteral("update validade set saldo=55"));
    EXPECT_EQ(contaLive(), 0);
    EXPECT_EQ(valor(saldos), literal);
    EXPECT_EQ(valor(lotes), lotesLiteral);
    // The fixture reaches every kind of sum: P1 of LOJA 5 archived + 10 - 24
    // (2 CX of 12) - 36 (3 CX by the unit relation) - 2 (service order).
    EXPECT_TRUE(literal.endsWith(QStringLiteral("P1/LOJA=-47.0000,P2/LOJA=-11.5000,P3/LOJA=1.0000,P1/FILIAL=-12.0000,"
                                                "P2/FILIAL=-5.0000,P3/FILIAL=1.0000,S1/LOJA=0.0000")))
        << literal.toStdString();
    // Fixes the batch figures as numbers too, so the test does not rest just on the two methods
    // agreeing.
    EXPECT_EQ(lotesLiteral, QStringLiteral("P1/L1=-14.0000,P2/L2=-1.0000"));
}
