// The register's grid generator and barcode label job.
#include "AmbienteProdutos.h"
#include "core/Conversoes.h"
#include "products/EtiquetasEstoque.h"
#include "products/GeradorGrade.h"
#include "support/AmbienteBanco.h"
#include "support/EstacoesSimultaneas.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace ferramentas_cadastro_teste {

// Tests two tools of the register against the test database: the generator that rewrites the grid
// rows of listed products, and the job that counts barcode labels and writes them to the scratch
// table detalhe. SetUp creates and empties the tables they need and stores the sizes P, M, G and
// the colours AZUL, VERDE. Generator tests open a product query, queue the answer, call
// CriarGradeAuto and read the grid back with gradeDe. Label tests fill documents or grid
// movements, call GerarEtiquetas and read detalhe from the scratch database.
class FerramentasCadastro : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // The statements below need the connections that the base prepares, so a skipped or failed
        // base ends the set-up here.
        if (IsSkipped() || HasFatalFailure()) return;
        // The names starting with tmp and a backslash declare tables of the scratch database;
        // venda belongs to the main one.
        for (const char* t : {"venda", "tmp\\detalhe", "tmp\\codbarra"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t))) << t;
        // Some tests read whole tables, such as all recnos of grade, so rows left in them would
        // shift the expected results.
        for (const char* t : {"grade", "gradedesc1", "gradedesc2", "grademovimento", "venda", "vendadet"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        // The order counts: the grid variants of the label test use ids 1 to 3 and expect P behind
        // id 1.
        sql(QStringLiteral("insert into gradedesc1 (gradedesc1) values ('P'),('M'),('G')"));
        sql(QStringLiteral("insert into gradedesc2 (gradedesc2) values ('AZUL'),('VERDE')"));
    }
    // Gives each grid row as size/colour/barcode in the order of creation, since recno grows with
    // each insert. The left joins keep a row whose size or colour is missing, so it still counts
    // in the size of the list.
    QStringList gradeDe(const QString& recno) {
        return Rede(QStringLiteral("select concat(d1.gradedesc1,'/',d2.gradedesc2,'/',grade.codigofornecedor) from grade "
                                   "left join gradedesc1 d1 on d1.recno=grade.id_gradedesc1 left join gradedesc2 d2 on "
                                   "d2.recno=grade.id_gradedesc2 where id_estoque=%1 order by grade.recno")
                        .arg(recno));
    }
    // Each of these tables has a column of its own name, so one argument fills both places:
    // gradedesc1 and P give select recno from gradedesc1 where gradedesc1='P'.
    QString rec(const char* tabela, const char* valor) {
        return Valor(QStringLiteral("select recno from %1 where %1='%2'").arg(QLatin1String(tabela), QLatin1String(valor)));
    }
};

TEST_F(FerramentasCadastro, TheGeneratorReplacesTheListedProductsGridByThePickedCombinations) {
    const QString a = produto(QStringLiteral("LOJA"), QStringLiteral("123"));
    const QString b = produto(QStringLiteral("LOJA"), QStringLiteral("456"));
    // One old row per product, with codes the generator would never build, so a leftover would
    // show.
    sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2,codigofornecedor) values (%1,1,1,'VELHO'),(%2,1,1,'VELHA')")
            .arg(a, b));
    // The generator works on the products of this open query, so what the query selects decides
    // whose grids are replaced.
    Consulta lista(&proceda->ZelvarRede);
    ASSERT_TRUE(AbreSql(lista, proceda->ZelvarRede, QStringLiteral("select * from estoque order by codigo")));
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(CriarGradeAuto(lista, true, {QStringLiteral("P"), QStringLiteral("M")}, {QStringLiteral("AZUL")}));
    const QString p = rec("gradedesc1", "P"), m = rec("gradedesc1", "M"), azul = rec("gradedesc2", "AZUL");
    // Two sizes by one colour make two rows, in the order picked. The barcode is the product code
    // filled to six characters, then the size id and the colour id with three digits each: product
    // 123 with ids 2 and 1 gives 000123002001.
    EXPECT_EQ(gradeDe(a), (QStringList{QStringLiteral("P/AZUL/000123") + ZerosEsquerda(p.toLongLong(), 3) + ZerosEsquerda(azul.toLongLong(), 3),
                                       QStringLiteral("M/AZUL/000123") + ZerosEsquerda(m.toLongLong(), 3) + ZerosEsquerda(azul.toLongLong(), 3)}));
    EXPECT_EQ(gradeDe(b).size(), 2);
    // The run covered two products and still leaves a single log entry.
    EXPECT_EQ(Log(QStringLiteral("Grade combinar")).size(), 1);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, criado grade com sucesso!"));
}

TEST_F(FerramentasCadastro, BarcodesComeFromTheWholeCodeInPlainUpperCase) {
    // The accents go, the letters become capitals, and ACAO is filled to six characters: 00ACAO,
    // then 001 and 002.
    EXPECT_EQ(CodigoBarraGrade(QStringLiteral("ação"), QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("00ACAO001002"));
    // Codes ending in the same six characters no longer meet on one barcode.
    const QString a = produto(QStringLiteral("LOJA"), QStringLiteral("1234567"));
    // Both codes end in 234567. Six characters are a minimum width and not a limit, so the
    // seven-character codes stay whole and differ in their first digit.
    const QString b = produto(QStringLiteral("LOJA"), QStringLiteral("2234567"));
    Consulta lista(&proceda->ZelvarRede);
    ASSERT_TRUE(AbreSql(lista, proceda->ZelvarRede, QStringLiteral("select * from estoque order by codigo")));
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(CriarGradeAuto(lista, true, {QStringLiteral("P")}, {QStringLiteral("AZUL")}));
    // value(0) gives an empty text when the product has no grid, so a missing row fails the check
    // and does not read past the end of the list.
    EXPECT_TRUE(gradeDe(a).value(0).startsWith(QStringLiteral("P/AZUL/1234567")));
    EXPECT_TRUE(gradeDe(b).value(0).startsWith(QStringLiteral("P/AZUL/2234567")));
}

TEST_F(FerramentasCadastro, WithoutValuesToCombineNothingChanges) {
    const QString a = produto(QStringLiteral("LOJA"), QStringLiteral("123"));
    sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2,codigofornecedor) values (%1,1,1,'VELHO')").arg(a));
    // Without colours there is nothing to pair with the sizes. The old row must survive, so the
    // generator has to find this out before it deletes.
    sql(QStringLiteral("delete from gradedesc2"));
    Consulta lista(&proceda->ZelvarRede);
    ASSERT_TRUE(AbreSql(lista, proceda->ZelvarRede, QStringLiteral("select * from estoque")));
    apresentador.responde(QStringLiteral("SIM"));
    // SIM is already waiting, so the refusal comes from the missing values and not from the
    // answer.
    EXPECT_FALSE(CriarGradeAuto(lista, false, {}, {}));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, precisa criar as combinações de cores e tamanhos para que possa ser usada esta função!"));
    EXPECT_EQ(gradeDe(a).size(), 1);
    // A refused question changes nothing either.
    sql(QStringLiteral("insert into gradedesc2 (gradedesc2) values ('AZUL')"));
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(CriarGradeAuto(lista, false, {}, {}));
    // The code is compared and not just the count, since a row deleted and made again would carry
    // a new barcode.
    EXPECT_EQ(Rede(QStringLiteral("select codigofornecedor from grade where id_estoque=") + a), QStringList{QStringLiteral("VELHO")});
}

// Rows that stock movements refer to stay: their movements keep their size
// and colour and the variant its balance.  A kept combination is not made a
// second time; the other rows are replaced as ever, and the user is told.
TEST_F(FerramentasCadastro, TheGeneratorKeepsTheGridRowsThatMovementsReferTo) {
    const QString a = produto(QStringLiteral("LOJA"), QStringLiteral("123"));
    const QString b = produto(QStringLiteral("LOJA"), QStringLiteral("456"));
    // The ids are looked up by name because both the grid rows and the expected barcode depend on
    // them.
    const QString p = rec("gradedesc1", "P"), m = rec("gradedesc1", "M"), g = rec("gradedesc1", "G");
    const QString azul = rec("gradedesc2", "AZUL"), verde = rec("gradedesc2", "VERDE");
    // A: P/AZUL and G/VERDE sold, M/AZUL never moved; B without movements.
    sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2,codigofornecedor) values "
                       "(%1,%3,%6,'A-P-AZUL'),(%1,%4,%6,'A-M-AZUL'),(%1,%5,%7,'A-G-VERDE'),(%2,%3,%6,'B-P-AZUL')")
            .arg(a, b, p, m, g, azul, verde));
    // Sorted by recno, which follows the insert order: usadas[0] is A-P-AZUL and usadas[1] is
    // A-G-VERDE.
    const QStringList usadas = Rede(QStringLiteral("select recno from grade where codigofornecedor in ('A-P-AZUL','A-G-VERDE') order by recno"));
    ASSERT_EQ(usadas.size(), 2);
    // The first row gets two movements and the second a single one; one reference is enough to
    // hold a row.
    sql(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde) values (%1,'2',5),(%1,'1',2),(%2,'2',1)").arg(usadas[0], usadas[1]));
    Consulta lista(&proceda->ZelvarRede);
    ASSERT_TRUE(AbreSql(lista, proceda->ZelvarRede, QStringLiteral("select * from estoque order by codigo")));
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(CriarGradeAuto(lista, true, {QStringLiteral("P"), QStringLiteral("M")}, {QStringLiteral("AZUL")}));
    // Every movement still finds its row, with the same size and colour.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from grademovimento m left join grade g on g.recno=m.id_grade where g.recno is null")),
              QStringLiteral("0"));
    // Finding the old codes under the old recnos proves that the rows were kept, not deleted and
    // made again with the same size and colour.
    EXPECT_EQ(Rede(QStringLiteral("select codigofornecedor from grade where recno in (%1,%2) order by recno").arg(usadas[0], usadas[1])),
              (QStringList{QStringLiteral("A-P-AZUL"), QStringLiteral("A-G-VERDE")}));
    // A: the kept P/AZUL, a new M/AZUL, and G/VERDE that its movements hold.
    EXPECT_EQ(gradeDe(a), (QStringList{QStringLiteral("P/AZUL/A-P-AZUL"), QStringLiteral("G/VERDE/A-G-VERDE"),
                                       QStringLiteral("M/AZUL/000123") + ZerosEsquerda(m.toLongLong(), 3) + ZerosEsquerda(azul.toLongLong(), 3)}));
    EXPECT_EQ(gradeDe(b).size(), 2);
    // The size alone would not tell: B has no movements, so its old P/AZUL must have given way to
    // one with a built code.
    EXPECT_FALSE(gradeDe(b).contains(QStringLiteral("P/AZUL/B-P-AZUL")));
    // Searched among all messages, because the success message comes after it and is the last one.
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, a grade de [123] tem lançamentos em movimentação de grade")))
        << apresentador.textos().join(u'\n').toStdString();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, criado grade com sucesso!"));
}

// ---- labels --------------------------------------------------------------------------------

// Two workstations run the job at once, one from the purchases, the other
// from the internal entries: each prints the labels it counted, whatever the
// other wrote into the products meanwhile.
TEST_F(FerramentasCadastro, TwoWorkstationsRunningTheJobAtOnceEachPrintTheirOwnCounts) {
    produto(QStringLiteral("LOJA"), QStringLiteral("A"));
    produto(QStringLiteral("LOJA"), QStringLiteral("B"));
    // Document type 2 is a purchase and 4 an internal entry, so each station finds exactly one
    // document: 3 of A for the first, 5 of B for the second.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','CP-1','2',curdate()),('LOJA','EI-1','4',curdate())"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde) values ('LOJA','CP-1','A',3),('LOJA','EI-1','B',5)"));
    // The second workstation's scratch database.
    BancoTemporario tmp2(QStringLiteral("zl_tmp2"));
    // create table like copies the structure without the rows, so the second station starts empty.
    for (const char* t : {"detalhe", "codbarra"})
        tmp2.executa(QStringLiteral("create table %1 like `%2`.%1").arg(QLatin1String(t), tmp->nome()));
    const QString bancosTmp[] = {tmp->nome(), tmp2.nome()};
    // Both have counted their documents before either lists its products.
    std::mutex m;
    std::condition_variable cv;
    int prontas = 0;
    // Runs once per station with that station's own connection. It returns an empty text on
    // success and the error otherwise, so the comparison below shows which station failed and why.
    const auto resultados = EstacoesSimultaneas(rede->nome(), 2, [&](Conexao& conexao, int estacao) -> QString {
        Conexao tmpEstacao;
        ApontaServidorTeste(tmpEstacao, bancosTmp[estacao]);
        if (!tmpEstacao.conecta()) return tmpEstacao.erro().mensagem;
        OpcoesEtiqueta o;
        o.compras = estacao == 0;
        o.entradasInternas = estacao == 1;
        o.fantasia = QStringLiteral("LOJA TESTE");
        bool esperou = false;
        const QString lista = GerarEtiquetas(conexao, tmpEstacao, QStringLiteral("select * from estoque where empresa='LOJA' order by codigo"),
                                             QStringLiteral("*"), o, [&](int, int) {
                                                 // The progress callback can come many times, but
                                                 // only the first call of a station may count.
                                                 // Further calls would push prontas past 2, and a
                                                 // station still waiting for exactly 2 would sit out
                                                 // its time.
                                                 if (std::exchange(esperou, true)) return;
                                                 std::unique_lock<std::mutex> trava(m);
                                                 ++prontas;
                                                 cv.notify_all();
                                                 // The second station to arrive finds prontas at 2
                                                 // and goes straight on, while its notify wakes the
                                                 // first. The limit of 20 seconds keeps one station
                                                 // from hanging when the other fails before it gets
                                                 // here.
                                                 cv.wait_for(trava, std::chrono::seconds(20), [&] { return prontas == 2; });
                                             });
        return lista.isEmpty() ? QStringLiteral("o trabalho falhou") : QString();
    });
    EXPECT_EQ(resultados, (std::vector<QString>{QString(), QString()}));
    // One row in each scratch table: neither station printed the product that the other had
    // counted in the same estoque rows.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(codigo,'|',qtde) from detalhe order by codigo")), QStringList{QStringLiteral("A|3.0000")});
    EXPECT_EQ(tmp2.consulta(QStringLiteral("select concat(codigo,'|',qtde) from detalhe order by codigo")), QStringList{QStringLiteral("B|5.0000")});
}

TEST_F(FerramentasCadastro, LabelsFromThePurchasesOfThePeriodAndZeroedAfterwards) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString antes = QDate::currentDate().addDays(-10).toString(QStringLiteral("yyyy-MM-dd"));
    produto(QStringLiteral("LOJA"), QStringLiteral("A"));
    produto(QStringLiteral("LOJA"), QStringLiteral("B"));
    // CP-1 is dated today and CP-2 ten days ago, so a period that starts yesterday takes in the
    // first and leaves out the second.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','CP-1','2','%1'),('LOJA','CP-2','2','%2')")
            .arg(hoje, antes));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde) values ('LOJA','CP-1','A',3),('LOJA','CP-2','B',5)"));
    OpcoesEtiqueta o;
    o.compras = true;
    o.zerar = true;
    o.inicio = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    // A blank date mask stands for no end date, so today's CP-1 still falls within the period.
    o.fim = QStringLiteral("  /  /    ");
    const QString lista = GerarEtiquetas(QStringLiteral("select * from estoque where empresa='LOJA' order by codigo"),
                                         QStringLiteral("*"), o);
    // The returned statement is the list's own with CodBarra>0 put in front of its condition,
    // which narrows it to products with labels to print. The double space is part of the expected
    // text.
    EXPECT_EQ(lista, QStringLiteral("select * from estoque where CodBarra>0 and  empresa='LOJA' order by codigo"));
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(codigo,'|',qtde) from detalhe")), QStringList{QStringLiteral("A|3.0000")});
    // The counts in estoque are cleared, while the row already written to detalhe keeps its 3.
    EXPECT_EQ(Valor(QStringLiteral("select sum(codbarra) from estoque")), QStringLiteral("0")) << "zeroed after the job";
}

TEST_F(FerramentasCadastro, OneLabelEachIsForTheListedProductsOnlyAndGridVariantsNeedABalance) {
    const QString a = produto(QStringLiteral("LOJA"), QStringLiteral("A"));
    // The same code in a company outside the list: a job that marked products by code alone would
    // change this 0.
    produto(QStringLiteral("FILIAL"), QStringLiteral("A"), QStringLiteral("codbarra=0"));
    sql(QStringLiteral("insert into grade (id_estoque,id_gradedesc1,id_gradedesc2) values (%1,1,1),(%1,2,1),(%1,3,1)").arg(a));
    const QStringList v = Rede(QStringLiteral("select recno from grade order by recno"));
    // Balances 3, 0 and -1.
    sql(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde) values (%1,'2',3),(%2,'2',1),(%2,'1',1),(%3,'1',1)")
            .arg(v[0], v[1], v[2]));
    OpcoesEtiqueta o;
    o.umaEtiqueta = true;
    GerarEtiquetas(QStringLiteral("select * from estoque where empresa='LOJA'"), QStringLiteral("*"), o);
    EXPECT_EQ(Valor(QStringLiteral("select codbarra from estoque where empresa='FILIAL'")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("select codbarra from estoque where empresa='LOJA'")), QStringLiteral("1"));
    // The same options are used again, so the one-label choice must be off before the count by
    // grid is tried.
    o.umaEtiqueta = false;
    o.porGrade = true;
    // With labels by grid the quantity has to come from the variant's balance; a 9 in the result
    // would mean that it was taken from the product.
    sql(QStringLiteral("update estoque set codbarra=9 where recno=") + a);
    GerarEtiquetas(QStringLiteral("select * from estoque where empresa='LOJA'"), QStringLiteral("*"), o);
    // Only P appears, with its balance of 3. The variants at 0 and -1 get no row at all.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(gradedesc1,'|',qtde) from detalhe")), QStringList{QStringLiteral("P|3.0000")});
}

}  // namespace ferramentas_cadastro_teste
