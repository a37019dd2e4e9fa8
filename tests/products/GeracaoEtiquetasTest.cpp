// Label rows from the label job list: labels per row by type and settings,
// the prices of "Vários Preços", fractional quantities, and the rows written
// to the scratch `codbarra` with every value quoted.

#include "AmbienteProdutos.h"
#include "products/ConfiguracaoEtiqueta.h"
#include "products/GeracaoEtiquetas.h"
#include "products/ListaEtiquetas.h"
#include "schema/EsquemaMaquina.h"

namespace {

// Builds one line of the job list whose code, factory code and description all come from the same
// text, so a label on the sheet can be traced back to its line. Code "A" gives "FA" and "PRODUTO
// A". Only the first price slot is the caller's; the other three stay at 2, 3 and 4 unless a test
// replaces the list.
LinhaEtiqueta EtqProduto(const QString& codigo, double qtde, double preco = 10) {
    LinhaEtiqueta l;
    l.codigo = codigo;
    l.codigoFornecedor = QStringLiteral("F") + codigo;
    l.descricao = QStringLiteral("PRODUTO ") + codigo;
    l.qtde = qtde;
    l.precos = {preco, 2, 3, 4};
    return l;
}

// Reduces a sheet to the number of labels on each row, so a whole layout compares as one list: ten
// labels three across become {3, 3, 3, 1}.
QList<int> EtqLinhas(const QList<LinhaFolha>& folha) {
    QList<int> r;
    for (const LinhaFolha& l : folha) r << l.etiquetas();
    return r;
}

// Fixture for the cases that go through the scratch tables; the plain TEST cases work on lines
// held in memory and need no database.
class EtiquetasBancoTeste : public AmbienteProdutos {
protected:
    // A skip or fatal failure in the base SetUp leaves only that function, so it has to be checked
    // here before the tables are touched.
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The tables are declared before anything is deleted, and a declaration that fails ends
        // the setup, so no test body runs on a half-made scratch area.
        for (const char* t : {"tmp\\detalhe", "tmp\\codbarra"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t)));
        // The tests compare the full contents of detalhe, so a row left by an earlier run would
        // break them.
        tmp->executa(QStringLiteral("delete from detalhe"));
    }
};

}  // namespace

// One product goes through each layout, so the row lengths depend only on the type, the column
// setting and the quantity. The type caps the columns: "Genérica" asked for 9 prints 7, and
// "Vários Preços" asked for 7 prints 6. A setting of 0 still prints one label per row, "JetForm -
// 3 BARRAS Grade" prints two even when set to 1, and a name outside the known types keeps the
// columns asked for.
TEST(GeracaoEtiquetas, RowsFollowTheTypeAndTheLabelsPerRow) {
    const struct {
        const char* tipo;
        int colunas;
        double qtde;
        QList<int> linhas;
    } casos[] = {
        {"Genérica", 3, 10, {3, 3, 3, 1}},
        {"", 3, 6, {3, 3}},  // no type: the generic sheet, a full last row and no empty one
        {"JetForm - 3 Linhas II", 3, 5, {2, 2, 1}},
        {"JetForm - 3 Linhas II", 1, 3, {1, 1, 1}},
        {"JetForm - 3 Linhas Grade", 7, 3, {2, 1}},
        {"JetForm - 3 BARRAS Grade", 1, 4, {2, 2}},
        {"JetForm - 2 Linhas", 3, 5, {2, 2, 1}},
        {"JetForm - 2 Linhas", 0, 2, {1, 1}},
        // More columns than the sheet prints are limited to the sheet.
        {"Genérica", 9, 9, {7, 2}},
        {"JetForm - 3 Linhas", 6, 6, {4, 2}},
        {"JetForm - 2 colunas", 5, 3, {2, 1}},
        {"Vários Preços", 7, 7, {6, 1}},
        {"Genérica", 0, 2, {1, 1}},
        {"Modelo da loja", 4, 5, {4, 1}},
    };
    for (const auto& c : casos) {
        OpcoesGeracaoEtiqueta o;
        // The type is found by its text, and names such as "Genérica" hold accented letters. Read
        // as Latin-1, the é would become two characters and no longer match.
        o.tipo = TipoDeEtiqueta(QString::fromUtf8(c.tipo));
        o.qtdeColunas = c.colunas;
        EXPECT_EQ(EtqLinhas(MontaFolhaEtiquetas({EtqProduto(QStringLiteral("1"), c.qtde)}, o)), c.linhas)
            << c.tipo << " " << c.colunas << " " << c.qtde;
    }
}

TEST(GeracaoEtiquetas, FractionalQuantitiesGiveNoLabelAndLinesFollowEachOther) {
    OpcoesGeracaoEtiqueta o;
    o.qtdeColunas = 3;
    // A and D ask for two labels each, while 1.5, 0.4 and -1 give none. The four labels fill rows
    // of three as A A D and then D, so a product may be split between rows and a skipped line
    // leaves no gap.
    const QList<LinhaFolha> folha = MontaFolhaEtiquetas(
        {EtqProduto(QStringLiteral("A"), 2), EtqProduto(QStringLiteral("B"), 1.5), EtqProduto(QStringLiteral("C"), 0.4),
         EtqProduto(QStringLiteral("D"), 2), EtqProduto(QStringLiteral("E"), -1)},
        o);
    // This must stop the test on a mismatch, because the lines below index both rows.
    ASSERT_EQ(EtqLinhas(folha), (QList<int>{3, 1}));
    EXPECT_EQ(folha[0].posicoes[0].cod, QStringLiteral("A"));
    EXPECT_EQ(folha[0].posicoes[1].cod, QStringLiteral("A"));
    EXPECT_EQ(folha[0].posicoes[2].cod, QStringLiteral("D"));
    EXPECT_EQ(folha[1].posicoes[0].cod, QStringLiteral("D"));
    EXPECT_EQ(EtiquetasDaLinha(3), 3);
    // A fractional quantity is not cut to its whole part: 1.5 gives no label, not one.
    EXPECT_EQ(EtiquetasDaLinha(1.5), 0);
    // With nothing to print the sheet has no rows at all, rather than one empty row.
    EXPECT_TRUE(MontaFolhaEtiquetas({EtqProduto(QStringLiteral("Z"), 0)}, o).isEmpty());
}

TEST(GeracaoEtiquetas, SeveralPricesDivideEachSlotByItsInstalments) {
    OpcoesGeracaoEtiqueta o;
    o.tipo = TipoEtiqueta::VariosPrecos;
    o.qtdeColunas = 6;
    o.parcelas = {3, 2, 0, 1};
    LinhaEtiqueta l = EtqProduto(QStringLiteral("1"), 6, 120);
    // Slot by slot against the instalments {3, 2, 0, 1}: 120 ÷ 3 = 40, 50 ÷ 2 = 25, 30 stays
    // because its count is 0, and 8 ÷ 1 = 8.
    l.precos = {120, 50, 30, 8};
    const QList<LinhaFolha> folha = MontaFolhaEtiquetas({l}, o);
    ASSERT_EQ(folha.size(), 1);
    const auto& p = folha[0].posicoes;
    EXPECT_DOUBLE_EQ(p[0].precos[0], 40);
    EXPECT_DOUBLE_EQ(p[0].precos[1], 25);
    EXPECT_DOUBLE_EQ(p[0].precos[2], 30);  // no instalments: kept where the slot is carried
    EXPECT_DOUBLE_EQ(p[0].precos[3], 8);
    EXPECT_DOUBLE_EQ(p[2].precos[1], 25);  // position 3 carries divided slots only
    // The third slot has no instalments, so position 3 leaves it at 0, while position 4 carries
    // the undivided 30.
    EXPECT_DOUBLE_EQ(p[2].precos[2], 0);
    EXPECT_DOUBLE_EQ(p[3].precos[2], 30);
    // With Qt1 "0" the first price is not divided.
    o.parcelas = {0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(MontaFolhaEtiquetas({l}, o)[0].posicoes[0].precos[0], 120);
    // Other types never divide, and carry the further slots at positions 1, 2 and 4.
    o.tipo = TipoEtiqueta::Generica;
    o.parcelas = {3, 3, 3, 3};
    // The positions are copied, not referenced, because the sheet they come from is a temporary
    // that ends with this statement.
    const auto g = MontaFolhaEtiquetas({l}, o)[0].posicoes;
    EXPECT_DOUBLE_EQ(g[0].precos[0], 120);
    EXPECT_DOUBLE_EQ(g[1].precos[1], 50);
    EXPECT_DOUBLE_EQ(g[2].precos[1], 0);
}

TEST_F(EtiquetasBancoTeste, TheJobListBecomesQuotedRowsOfCodbarra) {
    tmp->executa(QStringLiteral(
        "insert into detalhe (numero,codigo,codigofornecedor,descricao,qtde,precovenda,grupo,extra3) values "
        "('1','A1','789001','CAIXA D''AGUA 500L',3,199.9,'HIDRAULICA','X3'),('2','B2','789002','TORNEIRA \\\\ METAL',2,35,'',''),"
        "('3','C3','789003','SEM ETIQUETA',0.4,1,'','')"));
    // Apostrophes in the company name and in a description, and a backslash in the other, must
    // come back unchanged from codbarra.
    proceda->NomeEmpresa = QStringLiteral("LOJA D'OURO");
    OpcoesGeracaoEtiqueta o;
    o.tipo = TipoEtiqueta::TresLinhasII;
    o.qtdeColunas = 3;
    o.fantasia = proceda->NomeEmpresa;
    // This type prints two across even with three columns set, so 3 + 2 labels make the rows A1
    // A1, A1 B2 and B2; the quantity 0.4 adds none.
    EXPECT_EQ(GeraEtiquetas(o, false), 3);
    // Adding 0e0 turns the price into a floating number, so it reads 199.9 without trailing zeros.
    // concat_ws leaves out nulls, so the three bars that end the last row stand for empty strings
    // in grupoA, cod2 and descricao2, whereas the two full rows have a null grupoA.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat_ws('|',cod1,descricao1,preco1+0e0,fantasiaA,ifnull(grupoA,'null'),cod2,descricao2) "
                                           "from codbarra order by recno")),
              (QStringList{QStringLiteral("A1|CAIXA D'AGUA 500L|199.9|LOJA D'OURO|null|A1|CAIXA D'AGUA 500L"),
                           QStringLiteral("A1|CAIXA D'AGUA 500L|199.9|LOJA D'OURO|null|B2|TORNEIRA \\ METAL"),
                           QStringLiteral("B2|TORNEIRA \\ METAL|35|LOJA D'OURO|||")}));
    // The generic sheet writes the whole row, group included; with the
    // factory-code option the codes become the factory codes and stay so.
    o.tipo = TipoEtiqueta::Generica;
    // The same five labels three across make two rows. The run before left three, so the exact
    // list below also requires codbarra to hold the latest run only.
    EXPECT_EQ(GeraEtiquetas(o, true), 2);
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat_ws('|',cod1,fab1,grupoA,extra3A,cod3) from codbarra order by recno")),
              (QStringList{QStringLiteral("789001|789001|HIDRAULICA|X3|789001"), QStringLiteral("789002|789002|||")}));
    // The change of code is written to detalhe itself, and it reaches the third line too, although
    // that line prints no label.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select codigo from detalhe order by numero")),
              (QStringList{QStringLiteral("789001"), QStringLiteral("789002"), QStringLiteral("789003")}));
}

TEST_F(EtiquetasBancoTeste, ANewWorkstationPrintsWithTheDefaultSettings) {
    // The settings row has to exist before it can be read; the values below are those of a freshly
    // created one.
    EXPECT_TRUE(CriaConfigMaq());
    const ConfiguracaoEtiqueta c = CarregaConfiguracaoEtiqueta();
    EXPECT_EQ(c.qtdeColunas, 3);
    EXPECT_EQ(c.comprimentoBarra, 250);
    EXPECT_EQ(c.alturaBarra, 43);
    EXPECT_EQ(c.distanciaBarras, 15);
    EXPECT_EQ(c.alturaEtiqueta, 94);
    EXPECT_EQ(c.topoBarra, 12);
    EXPECT_EQ(c.leftBarra, 10);
    EXPECT_EQ(c.distanciaLinhas, 0);
    EXPECT_TRUE(c.semPreco);
    EXPECT_TRUE(c.precoAcima);
    EXPECT_TRUE(c.precoAbaixo);
    EXPECT_FALSE(c.imprimeNome);
    EXPECT_EQ(c.fonte, 7);
    EXPECT_EQ(c.fontePreco, 7);
    local->executa(QStringLiteral("update ") + TabelaConfigGrl +
                   QStringLiteral(" set imprimepreco='T',imprimeprecoacima='F',etqfonte=9,impressorabarra='Vários Preços'"));
    // The settings are returned as a value, so c keeps the defaults and the update shows only in a
    // new load. Note the opposite sense of one flag: imprimepreco at 'T' makes semPreco false.
    const ConfiguracaoEtiqueta d = CarregaConfiguracaoEtiqueta();
    EXPECT_FALSE(d.semPreco);
    EXPECT_FALSE(d.precoAcima);
    EXPECT_EQ(d.fonte, 9);
    // The label model is stored as its display text, and TipoDeEtiqueta turns that text into the
    // type used for the layout.
    EXPECT_EQ(TipoDeEtiqueta(d.impressoraBarra), TipoEtiqueta::VariosPrecos);
}

TEST_F(EtiquetasBancoTeste, TheJobListDropsUndescribedLinesAndExpandsSerialsOnce) {
    // The product carries the price 900 while its job line below has none, so a 900 on the
    // expanded lines can only come from estoque.
    produto(QStringLiteral("LOJA"), QStringLiteral("S1"), QStringLiteral("descricao='CELULAR',precovenda=900"));
    sql(QStringLiteral("insert into seriecp (empresa,numero,codigo,codigobarra) values "
                       "('LOJA','77','S1','IMEI-1'),('LOJA','77','S1','IMEI-2')"));
    tmp->executa(QStringLiteral("insert into detalhe (empresa,numero,codigo,descricao,qtde) values "
                                "('LOJA','77','S1','CELULAR',2),('LOJA','78','S1','',1),('LOJA','79','S1',null,1),"
                                "('LOJA','80','X9','SEM SERIE',1)"));
    RemoveLinhasSemDescricao();
    EXPECT_EQ(tmp->consulta(QStringLiteral("select numero from detalhe order by numero")),
              (QStringList{QStringLiteral("77"), QStringLiteral("80")}));
    // The result counts the lines made, not the lines replaced: one line with two serials gives 2.
    EXPECT_EQ(ExpandeSeriaisEtiquetas(), 2);
    const QStringList depois = tmp->consulta(
        QStringLiteral("select concat_ws('|',numero,codigo,ifnull(codigofornecedor,''),ifnull(lote,''),qtde+0e0,ifnull(precovenda,0)+0e0) from detalhe order by recno"));
    EXPECT_EQ(depois, (QStringList{QStringLiteral("80|X9|||1|0"), QStringLiteral("77|IMEI-1|IMEI-1|Serie|1|900"),
                                   QStringLiteral("77|IMEI-2|IMEI-2|Serie|1|900")}));
    // A second run finds only lines already expanded or without serials.
    EXPECT_EQ(ExpandeSeriaisEtiquetas(), 0);
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from detalhe")), QStringList{QStringLiteral("3")});
    // Quantities: 0,4 rounds to no label and is refused; 1,5 is kept.
    EXPECT_FALSE(QuantidadeEtiquetaAceita(0.4));
    EXPECT_TRUE(QuantidadeEtiquetaAceita(1.5));
    EXPECT_TRUE(QuantidadeEtiquetaAceita(1));
}
