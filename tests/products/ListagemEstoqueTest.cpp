// The stock listings' product query and subtitle.

#include "products/ListagemEstoque.h"

#include "core/Conversoes.h"
#include "core/EscolhePreco.h"
#include "movement/ImpostosItens.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Consulta.h"
#include "products/AmbienteProdutos.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// SqlListagemEstoque puts " where empresa='…' " right before the order, or " and empresa='…' "
// when the filter already has a where. The text on both sides stays as it was, so the blank
// already in front of "order" gives the doubled blanks in the expected texts, and a filter without
// an order ends in a blank.
TEST(ListagemEstoque, TheCompanyConditionGoesBeforeTheOrder) {
    const struct {
        const char *filtro, *empresa, *esperado;
    } casos[] = {
        {"select * from estoque order by descricao", "LOJA", "select * from estoque  where empresa='LOJA' order by descricao"},
        {"select * from estoque where grupo='A' order by codigo", "LOJA",
         "select * from estoque where grupo='A'  and empresa='LOJA' order by codigo"},
        // Capitals are found too.
        {"SELECT * FROM estoque WHERE ativo='S' ORDER BY codigo", "LOJA",
         "SELECT * FROM estoque WHERE ativo='S'  and empresa='LOJA' ORDER BY codigo"},
        // No order: the whole text, then the condition.
        {"select * from estoque", "LOJA", "select * from estoque where empresa='LOJA' "},
        // The company is a quoted literal.
        {"select * from estoque order by codigo", "D'OURO", "select * from estoque  where empresa='D\\'OURO' order by codigo"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SqlListagemEstoque(QString::fromUtf8(c.filtro), QString::fromUtf8(c.empresa)), QString::fromUtf8(c.esperado))
            << c.filtro;
    // Only 50 characters from "order" on are kept.
    const QString longa = QStringLiteral("order by descricao,codigo,codigofornecedor,grupo,subgrupo,unidade limit 0,100");
    // The order text here has 77 characters, so the limit at its end falls outside the 50 that are
    // kept. The blank in front of the expected tail is the one that closes the company condition:
    // the order must follow it directly.
    const QString r = SqlListagemEstoque(QStringLiteral("select * from estoque ") + longa, QStringLiteral("LOJA"));
    EXPECT_TRUE(r.endsWith(u' ' + longa.left(50))) << r.toStdString();
    // The company comes first in its own parentheses and the second text is appended as it is,
    // with its own leading blank; an empty one adds nothing.
    EXPECT_EQ(SubTituloListagem(QStringLiteral("LOJA"), QString()), QStringLiteral("(Emp:LOJA)"));
    EXPECT_EQ(SubTituloListagem(QStringLiteral("LOJA"), QStringLiteral(" (Código: 123)")), QStringLiteral("(Emp:LOJA) (Código: 123)"));
}

// RotulosListagemEstoque reads the configured names once into a value, and TiposListagemEstoque
// builds the 45 captions from that value alone. The test shows this by clearing the configuration
// between the two calls and still expecting the names.
TEST(ListagemEstoque, TheTypeCaptionsCarryTheConfiguredNames) {
    // A name containing "%2" would be replaced by a later call in a chain of QString::arg calls,
    // so the captions have to take their names in a way that never reads an inserted name again.
    ConfigGlobal.NomeExtra1 = QStringLiteral("Cor %2");
    ConfigGlobal.NomeExtra2 = QStringLiteral("Tamanho");
    ConfigGlobal.NomeExtra3 = QStringLiteral("Marca");
    // The hook returns four price names in a fixed order. The first two show up as "R$ Venda" and
    // "Oferta"; the two empty ones come out as "R$ Revenda" and "R$ Prom Revenda" in type 10.
    NomesPrecoGancho = [] { return std::array<QString, 4>{QStringLiteral("R$ &Venda"), QStringLiteral("Oferta"), QString(), QString()}; };
    const RotulosListagem r = RotulosListagemEstoque();
    // The hook and the names are global, so they are put back before the first ASSERT, which would
    // leave the test early and let them reach other tests.
    NomesPrecoGancho = nullptr;
    ConfigGlobal.NomeExtra1.clear();
    ConfigGlobal.NomeExtra2.clear();
    ConfigGlobal.NomeExtra3.clear();
    const QStringList tipos = TiposListagemEstoque(r);
    // The loop and the table below index the list up to 44, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(tipos.size(), 45);
    // The type number is read back from the caption's own text and must match the position: index
    // 0 is type 1, index 44 is type 45.
    for (int i = 0; i < 45; ++i) EXPECT_EQ(NumeroTipoListagem(tipos[i]), i + 1) << tipos[i].toStdString();
    const struct {
        int tipo;
        const char* legenda;
    } casos[] = {
        // "&" leaves the price names; an empty name is the currency and the level.
        {2, "Tipo 02 ( Código + Cód Fab + Descrição + Und + R$ Custo + R$ Venda + R$ Revenda + Margem % )"},
        // An extra field's name is taken as it is, even when it looks like a slot.
        {9, "Tipo 09 ( Código + Cód Fab + Descrição + Cor %2 + Tamanho + Marca + Localização + Und + Saldo + R$ Venda )"},
        {25, "Tipo 25 ( Código + Descrição + % Icms + Cód Fisc na Imp Fiscal +R$ Venda )"},
        {30, "Tipo 30 [por Grupo] ( Código + Descrição + Und R$ Custo  R$ Venda Oferta % Icms + Cod Fiscal )"},
        {38, "Tipo 38 ( Código + Cód Fab + Descrição + Saldo + Estoque Mínimo + R$ Compra Cor %2 )"},
        {45, "Tipo 45 [Quebra por Grupo x Menor Preço] ( Código + Descrição + Saldo + Meno Preço + R$ Custo Médio + R$ Custo + "
             "Inventário )"},
        {10, "Tipo 10 ( Código + Cód Fab + Descrição + Und + Saldo + Estoque Mínimo + R$ Revenda + R$ Prom Revenda )"},
    };
    for (const auto& c : casos) EXPECT_EQ(tipos[c.tipo - 1], QString::fromUtf8(c.legenda));
    // A text that is not a type caption gives 0, which no listing uses since the types start at 1.
    EXPECT_EQ(NumeroTipoListagem(QStringLiteral("Outra coisa")), 0);
}

// Covers the helpers that give a listing its third title, its ICMS rate, its totals statement and
// its report model, all without a database.
TEST(ListagemEstoque, TitlesRatesAndTheValuesStatement) {
    EXPECT_EQ(TituloTerciarioListagem(QString(), QStringLiteral("(Emp:LOJA)"), QStringLiteral("descricao")),
              QStringLiteral("Todo o Arquivo Ordenado por descricao"));
    EXPECT_EQ(TituloTerciarioListagem(QStringLiteral("select * from estoque"), QStringLiteral("(Emp:LOJA)"), QStringLiteral("codigo")),
              QStringLiteral("(Emp:LOJA) Ordenado por codigo"));
    const struct {
        const char *icms, *tributo, *aliquota;
    } taxas[] = {
        {"", "[-](-)", "0"},       // unknown tax code
        {"0", "[10](18)", "0"},    // the product's own 0 wins
        {"", "[33.33](12)", "12"}, // the tax code's rate
        {"7", "[-](-)", "7"},
    };
    // The product's own rate wins whenever it is not empty, so "0" gives 0 although the tax code
    // says 18. Only an empty one falls to the tax text, where the number in round brackets counts
    // and the one in square brackets does not: "[33.33](12)" gives 12. A dash there gives 0.
    for (const auto& t : taxas)
        EXPECT_EQ(AliquotaIcmsListagem(QLatin1String(t.icms), QLatin1String(t.tributo)), QLatin1String(t.aliquota)) << t.tributo;
    // The totals statement is built from the listing's finished statement, company condition
    // included, so both cover the same products.
    const QString sql = SqlListagemEstoque(QStringLiteral("select * from estoque where grupo='A' order by codigo"), QStringLiteral("LOJA"));
    // What follows the "where" of the listing's statement is put behind a new "select … where ",
    // which explains the two blanks after "where". The order is carried along unchanged.
    EXPECT_EQ(SqlValoresListagem(36, sql),
              QStringLiteral("select (precocusto*Saldo) precocustot, (precovenda*Saldo) precovendat from estoque where  grupo='A'  "
                             "and empresa='LOJA' order by codigo"));
    // An empty statement tells that the type has no totals of this kind.
    EXPECT_TRUE(SqlValoresListagem(2, sql).isEmpty());
    EXPECT_EQ(ModeloListagemEstoque(17), QStringLiteral("tabeladepreco17-22052017.fr3"));
    // Types 12 and 33 print with the same model: both group by subgroup, and differ in the price
    // that values each row, as the grouped listings' test shows.
    EXPECT_EQ(ModeloListagemEstoque(33), ModeloListagemEstoque(12));
    // An empty name stands for a type without a model of its own here.
    EXPECT_TRUE(ModeloListagemEstoque(30).isEmpty());
}

namespace {

// Adds to the product environment the two scratch tables that the grouped listings fill: movitot
// with one row per group and moviment with one row per product. Tests that need vendadet create it
// themselves.
class ListaPrecoPorGrupo : public AmbienteProdutos {
protected:
    // The base SetUp has to run first, as it prepares the connections used here. A skip or a fatal
    // failure inside it returns only from the base method, so both are checked before going on;
    // otherwise the tables would be created on an environment that is not ready.
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"tmp\\movitot", "tmp\\moviment"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t)));
    }
};

// Follows four products through PreparaListaPrecoPorGrupo, which reads the product query row by
// row, looks up the tax code through the function it is given, and writes moviment and movitot.
TEST_F(ListaPrecoPorGrupo, GroupsTotalTheirProductsAndProductsWithoutSupplierStayOut) {
    rede->executa(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','T18',0,18)"));
    // Each product stands for one case: 1 has no rate of its own and takes T18's, 2 has no
    // supplier, 3 writes its group in small letters and has its own rate 0, 4 has a tax code
    // without a row and no sale price.
    rede->executa(QStringLiteral(
        "insert into estoque (empresa,codigo,descricao,grupo,fornecedor,unidade,saldo,customedio,precovenda,precopromocao,"
        "precocusto,icms,tributaria) values "
        "('LOJA','1','AGUA','BEBIDAS','DISTRIB','UN',2,10,15,14,9,null,'T18'),"
        "('LOJA','2','SABAO','LIMPEZA','','UN',7,1,2,0,1,null,''),"
        "('LOJA','3','SUCO','bebidas','SUCOS SA','CX',3,20,30,28,19,'0','T18'),"
        "('LOJA','4','ARROZ','ALIMENTOS','CEREAIS','KG',1,5,null,0,4,null,'T99')"));
    Consulta estoque(&proceda->ZelvarRede);
    estoque.setSql(QStringLiteral("select * from estoque order by codigo"));
    ASSERT_TRUE(estoque.abre());
    QList<int> progresso;
    // For BEBIDAS the stock is 2+3=5, the stock at average cost 2×10+3×20=80 and at sale price
    // 2×15+3×30=120. ARROZ has a null sale price, which counts as 0. In moviment several columns
    // carry something other than their names say: PRECOCOMPRA holds the ICMS rate, EMPRESA the tax
    // code, and PRECOCUSTOMEDIO and TOTALVENDA the promotion price.
    const int lidos = PreparaListaPrecoPorGrupo(
        estoque, proceda->Tmp, [](const QString& e, const QString& c) { return BuscarTributo(e, c); },
        [&](int n) { progresso << n; });
    // The result counts the products read, not the rows written: SABAO is left out of both tables
    // but is still counted.
    EXPECT_EQ(lidos, 4);
    // Progress is reported once per product with the running count, skipped products included, so
    // it ends at the returned total.
    EXPECT_EQ(progresso, (QList<int>{1, 2, 3, 4}));
    // Groups in the order they first occur; "bebidas" joins "BEBIDAS"; LIMPEZA has
    // only a product without supplier and never appears.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(descricao,'|',saldo+0,'|',qtdeentrada+0,'|',valorsaida+0,'|',qtdesaida+0) "
                                           "from movitot order by recno")),
              (QStringList{QStringLiteral("BEBIDAS|5.0000|80.0000|80.0000|120.0000"), QStringLiteral("ALIMENTOS|1.0000|5.0000|5.0000|0.0000")}));
    // Rate: the tax code's 18, the product's own 0, an unknown code's 0.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(codigo,'|',grupo,'|',precocompra+0,'|',empresa,'|',precocustomedio+0,'|',"
                                           "totalvenda+0,'|',precocusto+0) from moviment order by codigo")),
              (QStringList{QStringLiteral("1|BEBIDAS|18.0000|T18|14.0000|14.0000|9.0000"),
                           QStringLiteral("3|BEBIDAS|0.0000|T18|28.0000|28.0000|19.0000"),
                           QStringLiteral("4|ALIMENTOS|0.0000|T99|0.0000|0.0000|4.0000")}));
    // A second run starts from empty tables.
    estoque.primeiro();
    // The tax lookup and the progress function may both be empty. The query was left at its end by
    // the first run, which is why it is moved back to the first row before this call.
    EXPECT_EQ(PreparaListaPrecoPorGrupo(estoque, proceda->Tmp, {}, {}), 4);
    // Two groups again, not four: the rows of the first run are gone.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from movitot")).value(0), QStringLiteral("2"));
}

}  // namespace

namespace {

// Runs five grouped types over the same three products. They differ in the key that forms the
// group, in whether a product with an empty key is skipped, and in the price that values the rows.
TEST_F(ListaPrecoPorGrupo, GroupedListingsSumEachGroupByTheirOwnKeyAndSkipRule) {
    // SUCO has no supplier, and AVULSO has neither group nor subgroup, so each skip rule leaves
    // out a different product. The subgroups "Água" and "agua" differ in accent and letter case
    // only.
    rede->executa(QStringLiteral(
        "insert into estoque (empresa,codigo,descricao,grupo,subgrupo,fornecedor,unidade,saldo,customedio,precovenda,"
        "precocusto,precominimo,peso) values "
        "('LOJA','1','AGUA','BEBIDAS','Água','DISTRIB','UN',2,10,15,8,12,1.5),"
        "('LOJA','2','SUCO','bebidas','agua','','CX',3,20,30,18,25,0.5),"
        "('LOJA','3','AVULSO','','','OUTRO','UN',1,4,5,3,4,2)"));
    Consulta estoque(&proceda->ZelvarRede);
    estoque.setSql(QStringLiteral("select * from estoque order by codigo"));
    ASSERT_TRUE(estoque.abre());
    // The sums for the first two products: 2×10+3×20=80 at average cost, 2×15+3×30=120 at sale
    // price, 2×8+3×18=70 at cost price. Type 45 uses the lowest price for the sale sum,
    // 2×12+3×25=99. The weight is a plain sum, 1.5+0.5=2, not multiplied by the stock, and is
    // filled only for the subgroup types.
    const struct {
        int tipo;
        // A group keeps the spelling of the product that opened it, so "Água" stays although
        // "agua" follows.
        QStringList grupos;    // descricao|saldo|qtdeentrada|qtdesaida|saldohistorico|peso, in first-seen order
        QStringList produtos;  // codigo|grupo or supplier|precovenda|totalvenda
    } casos[] = {
        // By group, whatever the letter case; a product without group stays out.
        {11, {"BEBIDAS|5|80|120|70|0"}, {"1|BEBIDAS|15|30", "2|BEBIDAS|30|90"}},
        // By subgroup as the server compares ("Água" = "agua"); the empty subgroup is a group too.
        {12, {"Água|5|80|120|70|2", "|1|4|5|3|2"}, {"1|Água|15|30", "2|Água|30|90", "3||5|5"}},
        // Inventory at cost price.
        {33, {"Água|5|80|120|70|2", "|1|4|5|3|2"}, {"1|Água|15|16", "2|Água|30|54", "3||5|3"}},
        // By supplier; no supplier, no row.
        {22, {"DISTRIB|2|20|30|0|0", "OUTRO|1|4|5|0|0"}, {"1|DISTRIB|15|30", "3|OUTRO|5|5"}},
        // Stock at the lowest price, which the row prints as its price.
        {45, {"BEBIDAS|5|80|99|70|0"}, {"1|BEBIDAS|12|24", "2|BEBIDAS|25|75"}},
    };
    // Strips the zeros after the decimal point and then the point itself: 80.0000 becomes "80."
    // and then "80", 1.5000 becomes "1.5". It suits only columns with decimals, since a whole
    // number such as 120 without a point would lose its own last zero.
    const auto numero = [](const QString& coluna) { return QStringLiteral("trim(trailing '.' from trim(trailing '0' from ") + coluna + u')' + u')'; };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Three products are read for every type, whatever is skipped. The query is not moved back
        // between the types, so each call has to read from the first row by itself, and it has to
        // empty the tables left by the type before.
        EXPECT_EQ(PreparaListagemAgrupada(c.tipo, estoque, proceda->Tmp), 3);
        EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(descricao,'|',%1,'|',%2,'|',%3,'|',%4,'|',%5) from movitot order by recno")
                                    .arg(numero(QStringLiteral("saldo")), numero(QStringLiteral("qtdeentrada")),
                                         numero(QStringLiteral("qtdesaida")), numero(QStringLiteral("saldohistorico")),
                                         numero(QStringLiteral("peso")))),
                  c.grupos);
        // Type 22 keeps its key, the supplier, in CODIGOFORNECEDOR; the other types keep theirs in
        // GRUPO, even when it is a subgroup.
        EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(codigo,'|',if(%1=22,codigofornecedor,grupo),'|',%2,'|',%3) from moviment "
                                               "order by codigo")
                                    .arg(c.tipo)
                                    .arg(numero(QStringLiteral("precovenda")), numero(QStringLiteral("totalvenda")))),
                  c.produtos);
        // VALORSAIDA is the stock at average cost, as QTDEENTRADA.
        EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from movitot where valorsaida<>qtdeentrada")).value(0),
                  QStringLiteral("0"));
    }
    // Type 30 is by group in its caption, but PreparaListagemAgrupada is not the routine for it.
    EXPECT_FALSE(ListagemEstoqueAgrupada(30));
    // The sort column is accepted only when it matches one of the given columns, whatever the
    // letter case, and is written as it was asked for. RECNO closes the key so that two products
    // with the same group and description stay two rows.
    EXPECT_EQ(SqlGrupoListagem(11, QStringLiteral("descricao"), {QStringLiteral("Descricao"), QStringLiteral("grupo")}),
              QStringLiteral("select * from moviment group by grupo, descricao, recno order by grupo, descricao, recno"));
    // A sort column the scratch table lacks (or any other name) stays out of the statement.
    EXPECT_EQ(SqlGrupoListagem(12, QStringLiteral("fornecedor;drop"), {QStringLiteral("Descricao")}),
              QStringLiteral("select * from moviment group by grupo, recno order by grupo, recno"));
}

}  // namespace

namespace {

// Runs the types that write one row per product without groups: 25 and 29 into moviment, 40 and 31
// into vendadet.
TEST_F(ListaPrecoPorGrupo, TaxAndItemListingsWriteOneRowPerProduct) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\vendadet")));
    // T1 belongs to the company, T2 only to another one, and T3 has a row with an empty fiscal
    // code, so product 3 falls back to its own P3.
    rede->executa(QStringLiteral("insert into tributo (empresa,codigo,codigofiscal) values "
                                 "('LOJA','T1','F1'),('OUTRA','T2','F2'),('LOJA','T3','')"));
    rede->executa(QStringLiteral(
        "insert into estoque (empresa,codigo,descricao,saldo,precovenda,precocompra,icms,tributaria,codigoimpfiscal,"
        "classificacaofiscal,ncm) values "
        "('LOJA','1','RELOGIO',2,50,30,18,'T1','P1','CL1','9102'),"
        "('LOJA','2','PULSEIRA',4,10,2.5,12,'T2','P2','CL2','7113'),"
        "('LOJA','3','ESTOJO',1,5,3,7,'T3','P3','CL3','4202')"));
    // Only product 1 has serial numbers, and only S1 gets an expiry date, so the other two
    // products must be missing from type 31.
    rede->executa(QStringLiteral("insert into serie (empresa,codigo,codigobarra) values ('LOJA','1','S1'),('LOJA','1','S2')"));
    rede->executa(QStringLiteral("insert into validade (numeroserie,validade) values ('S1','2027-05-31')"));
    Consulta estoque(&proceda->ZelvarRede);
    estoque.setSql(QStringLiteral("select * from estoque order by codigo"));
    ASSERT_TRUE(estoque.abre());
    // Turns 18.0000 into 18 and 2.5000 into 2.5, so that the expected rows do not depend on each
    // column's number of decimals.
    const QString numero = QStringLiteral("trim(trailing '.' from trim(trailing '0' from %1))");
    // Here too the columns are borrowed. Type 25 puts the fiscal code in UNIDADE and the ICMS rate
    // in TOTALVENDA. Type 29 puts the tax code in SITTRIB, the fiscal classification in GRUPO and
    // the NCM in INSCRICAOESTADUAL. Type 40 puts the purchase price in PRECOVENDA and values the
    // stock with it: 2×30=60, 4×2.5=10, 1×3=3.
    const struct {
        int tipo;
        QString sql;
        QStringList linhas;
    } casos[] = {
        // The company's tax row, else any row of the code, else the product's own code.
        {25, QStringLiteral("select concat(codigo,'|',unidade,'|',%1,'|',%2) from moviment order by codigo")
                 .arg(numero.arg(QStringLiteral("totalvenda")), numero.arg(QStringLiteral("precovenda"))),
         {QStringLiteral("1|F1|18|50"), QStringLiteral("2|F2|12|10"), QStringLiteral("3|P3|7|5")}},
        {29, QStringLiteral("select concat(codigo,'|',sittrib,'|',grupo,'|',inscricaoestadual) from moviment order by codigo"),
         {QStringLiteral("1|T1|CL1|9102"), QStringLiteral("2|T2|CL2|7113"), QStringLiteral("3|T3|CL3|4202")}},
        {40, QStringLiteral("select concat(codigo,'|',%1,'|',%2,'|',%3) from vendadet order by codigo")
                 .arg(numero.arg(QStringLiteral("qtde")), numero.arg(QStringLiteral("precovenda")), numero.arg(QStringLiteral("total"))),
         {QStringLiteral("1|2|30|60"), QStringLiteral("2|4|2.5|10"), QStringLiteral("3|1|3|3")}},
        // Only products with serial numbers; an expiry date beside its serial.
        {31, QStringLiteral("select concat(codigo,'|',%1,'|',detalhada) from vendadet order by codigo").arg(numero.arg(QStringLiteral("total"))),
         {QStringLiteral("1|60|(S1 31/05/2027) (S2) ")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The result is again the number of products read: 3 for type 31 too, which writes a
        // single row. Types 40 and 31 share vendadet, so the second must not find the rows of the
        // first.
        EXPECT_EQ(PreparaListagemLinhas(c.tipo, estoque, proceda->Tmp, proceda->ZelvarRede), 3);
        EXPECT_EQ(tmp->consulta(c.sql), c.linhas);
    }
}

}  // namespace

// Two listings do not use SqlListagemEstoque's text as it is. The pictures listing swaps the
// column list and keeps the filter's conditions; the size and colour listing joins other tables,
// so its conditions need qualified names.
TEST(ListagemEstoque, ThePicturesAndSizeColourListingsBuildTheirOwnConditions) {
    const QString colunas = QStringLiteral(
        "select recno,empresa,fotoproduto,precovenda,localfotoproduto,codigo,descricao,unidade,codigofornecedor,saldo from estoque");
    // Long conditions are kept whole: one cut short would select other products.
    const QString longa = QStringLiteral("where grupo='FERRAGENS E PARAFUSOS' and subgrupo='SEXTAVADOS' and "
                                         "fornecedor='METALURGICA CENTRO OESTE LTDA' and saldo>100 order by descricao");
    // The chosen order is used only when the filter has no where; the filter's own order is then
    // dropped. From a where on, the filter's text is taken whole, with its order if it has one and
    // without any if it has none.
    const struct {
        QString filtro, ordem, esperado;
    } fotos[] = {
        {QStringLiteral("select * from estoque order by codigo"), QStringLiteral("descricao"), colunas + QStringLiteral(" order by descricao")},
        {QString(), QStringLiteral("codigo"), colunas + QStringLiteral(" order by codigo")},
        // A sort "column" that is not a plain name never reaches the statement.
        {QString(), QStringLiteral("codigo; drop table estoque"), colunas},
        {QStringLiteral("select * from estoque ") + longa, QStringLiteral("codigo"), colunas + u' ' + longa},
        {QStringLiteral("SELECT * FROM estoque WHERE ativo='S'"), QStringLiteral("codigo"), colunas + QStringLiteral(" WHERE ativo='S'")},
    };
    for (const auto& c : fotos) EXPECT_EQ(SqlListagemFotos(c.filtro, c.ordem), c.esperado) << c.filtro.toStdString();

    // The names that get the "estoque." prefix. They are compared without regard to letter case,
    // and the condition keeps its own spelling, as in "estoque.Grupo".
    const QStringList estoque{QStringLiteral("Recno"), QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Descricao"),
                              QStringLiteral("Grupo"), QStringLiteral("CodigoFornecedor"), QStringLiteral("Saldo")};
    // The text is taken from the where on, and the keyword itself is written anew in small
    // letters. Neither a backslash before a quote nor a doubled quote ends a literal, so "codigo"
    // inside 'it''s codigo' is left alone. A name in backquotes is still a column and gets the
    // prefix outside them.
    const struct {
        const char *sql, *condicoes;
    } grade[] = {
        {"select * from estoque where codigofornecedor='CF1'  and empresa='LOJA' order by descricao",
         "where  estoque.codigofornecedor='CF1'  and estoque.empresa='LOJA' order by estoque.descricao"},
        // Names inside quotes, already qualified, other tables' and functions stay as they are.
        {"select * from estoque WHERE descricao like '%grupo%' and estoque.recno>3 and upper(grupo)=\"GRUPO\" and "
         "grade.recno<>`saldo` and empresa='D\\'OURO' and Grupo='it''s codigo'",
         "where  estoque.descricao like '%grupo%' and estoque.recno>3 and upper(estoque.grupo)=\"GRUPO\" and "
         "grade.recno<>estoque.`saldo` and estoque.empresa='D\\'OURO' and estoque.Grupo='it''s codigo'"},
        {"select * from estoque where recno in (1,2) order by recno limit 0,100",
         "where  estoque.recno in (1,2) order by estoque.recno limit 0,100"},
    };
    for (const auto& c : grade)
        EXPECT_EQ(CondicoesListagemGrade(QString::fromUtf8(c.sql), estoque), QString::fromUtf8(c.condicoes)) << c.sql;
}

// Checks where each row of vendadet gets its picture from: the file named in the product, the
// picture kept in the product row, or nowhere.
TEST_F(ListaPrecoPorGrupo, PicturesComeFromTheirFileElseFromTheProductRow) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\vendadet")));
    const QString existe = pasta.filePath(QStringLiteral("martelo.png")), grande = pasta.filePath(QStringLiteral("grande.png"));
    // The files only have to exist. Their content does not matter because the loader below never
    // reads it.
    for (const QString& f : {existe, grande}) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("png");
    }
    // This file is never created, so product 2 has a path that leads nowhere.
    const QString sumiu = pasta.filePath(QStringLiteral("sumiu.png"));
    // One product per case: 1 has a file, 2 a path without a file, 3 neither path nor picture, 4 a
    // file that is refused, 5 only the kept picture. Product 3 belongs to another company, since
    // this listing adds no company condition.
    rede->executa(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,codigofornecedor,saldo,precovenda,"
                                 "localfotoproduto,fotoproduto) values "
                                 "('LOJA','1','MARTELO','UN','M-1',3,25.5,%1,'guardada1'),"
                                 "('LOJA','2','SERROTE','UN','S-2',1,40,%2,'guardada2'),"
                                 "('FILIAL','3','PREGO','KG','',10,8,'',null),"
                                 "('LOJA','4','ALICATE','UN','A-4',2,30,%3,'guardada4'),"
                                 "('LOJA','5','TRENA','UN','',0,12,'','guardada5')")
                      .arg(Aspas(existe), Aspas(sumiu), Aspas(grande)));
    Consulta produtos(&proceda->ZelvarRede);
    produtos.setSql(SqlListagemFotos(QString(), QStringLiteral("codigo")));
    ASSERT_TRUE(produtos.abre());
    // The picture routine stores the file it is given, refusing one too large.
    QStringList pedidos;
    // Stands in for the real picture routine and writes a fixed marker, so that the result tells a
    // loaded picture ("arquivo") from a kept one ("guardada…"). The names it is called with are
    // noted for the check below.
    const auto carrega = [&](Consulta& linha, const QString& arquivo) {
        pedidos << QFileInfo(arquivo).fileName();
        // Refuses before touching the row, so product 4 ends up without a picture although its
        // product row keeps "guardada4".
        if (arquivo == grande) return false;
        linha.edita();
        linha.campo(u"fotoproduto").defineBytes("arquivo");
        return linha.grava();
    };
    QList<int> progresso;
    EXPECT_EQ(PreparaListagemFotos(produtos, proceda->Tmp, carrega, [&](int n) { progresso << n; }), 5);
    EXPECT_EQ(progresso, (QList<int>{1, 2, 3, 4, 5}));
    // The loader is asked only for files that exist: neither the missing file nor an empty path
    // reaches it.
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("martelo.png"), QStringLiteral("grande.png")}));
    // Every company's products; a missing file falls back to the kept picture,
    // a refused one leaves the row without any.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(codigo,'|',codigofornecedor,'|',unidade,'|',total+0,'|',precovenda+0,'|',"
                                           "ifnull(fotoproduto,'-')) from vendadet order by recno")),
              (QStringList{QStringLiteral("1|M-1|UN|3.0000|25.5000|arquivo"), QStringLiteral("2|S-2|UN|1.0000|40.0000|guardada2"),
                           QStringLiteral("3||KG|10.0000|8.0000|-"), QStringLiteral("4|A-4|UN|2.0000|30.0000|-"),
                           QStringLiteral("5||UN|0.0000|12.0000|guardada5")}));
    // A second run starts again from an empty table.
    produtos.primeiro();
    // Without a loader and without a progress function all five rows are still written.
    EXPECT_EQ(PreparaListagemFotos(produtos, proceda->Tmp, {}, {}), 5);
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from vendadet")).value(0), QStringLiteral("5"));
}

// Joins products, variants and the two description tables and writes one row per variant, with the
// balance asked for by variant id.
TEST_F(ListaPrecoPorGrupo, TheSizeColourListingWritesEachVariantWithItsBalance) {
    // The record numbers are given explicitly because the variants refer to them through
    // ID_ESTOQUE.
    rede->executa(QStringLiteral("insert into estoque (recno,empresa,codigo,descricao,codigofornecedor) values "
                                 "(10,'LOJA','1','CAMISA D''AGUA','CF1'),(11,'LOJA','2','CALCA','CF2'),"
                                 "(12,'FILIAL','3','CAMISA DA FILIAL','CF1')"));
    rede->executa(QStringLiteral("insert into gradedesc1 (recno,gradedesc1) values (1,'P'),(2,'M')"));
    rede->executa(QStringLiteral("insert into gradedesc2 (recno,gradedesc2) values (1,'AZUL'),(2,'VERDE''LIMAO')"));
    // The variants' factory codes are not the products': the filter reads the product's.
    rede->executa(QStringLiteral("insert into grade (recno,id_estoque,id_gradedesc1,id_gradedesc2,codigofornecedor) values "
                                 "(100,10,1,1,'X'),(101,10,2,2,'Y'),(102,11,1,1,'CF1'),(103,12,1,1,'CF1')"));
    // Balance of 100: 5 in, 2 out; of 101: nothing.
    rede->executa(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde) values (100,'E',5),(100,'1',2),(103,'E',9)"));
    // Both the factory code and the company must be read from the product. Variants 100 and 101
    // belong to product 1 and come in; 102 has the code CF1 itself but its product has CF2; 103
    // has a product with CF1 but of another company.
    const QString sql = SqlListagemEstoque(QStringLiteral("select * from estoque where codigofornecedor='CF1' order by descricao"),
                                           QStringLiteral("LOJA"));
    // This scratch table is in the local database, unlike movitot, moviment and vendadet, and its
    // name is passed in by the caller.
    const QString tabela = QStringLiteral("tmp7g0000001");
    QStringList saldos;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // Counted anew in each run, while the list of ids outside the loop gathers both runs.
        int chamadas = 0;
        EXPECT_EQ(PreparaListagemGrade(tabela, sql, proceda->ZelvarRede,
                                       [&](const QString& id) {
                                           // Notes the id and passes it on to the real balance
                                           // function, so variant 100 gives 5-2=3 and 101, without
                                           // movements, gives 0.
                                           saldos << id;
                                           return SaldoGrade(id);
                                       },
                                       [&](int) { ++chamadas; }),
                  2);
        EXPECT_EQ(chamadas, 2);
        // Quotes in descriptions are written as they are; a second run starts again.
        EXPECT_EQ(local->consulta(QStringLiteral("select concat(empresa,'|',codigo,'|',descricao,'|',descricao1,'|',descricao2,'|',"
                                                 "id_grade,'|',saldo+0) from ") + tabela + QStringLiteral(" order by id_grade")),
                  (QStringList{QStringLiteral("LOJA|1|CAMISA D'AGUA|P|AZUL|100|3.0000"),
                               QStringLiteral("LOJA|1|CAMISA D'AGUA|M|VERDE'LIMAO|101|0.0000")}));
    }
    // Sorted because the order of the lookups does not matter here. Each listed variant is asked
    // for once per run, and 102 and 103 never.
    saldos.sort();
    EXPECT_EQ(saldos, (QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("101")}));
    // A filter the join cannot read leaves the table empty.
    EXPECT_EQ(PreparaListagemGrade(tabela, QStringLiteral("select * from estoque where coluna_que_nao_existe=1"), proceda->ZelvarRede,
                                   {}, {}),
              0);
    // The two rows of the earlier runs are gone as well: a failed query must not leave an old
    // listing behind.
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from ") + tabela).value(0), QStringLiteral("0"));
}
