// The rules of the sales screen's line and header dialogs without their
// windows: the PIS/COFINS detail with its manual ICMS mark, the cost build-up
// of a purchase line and the import charges of a header.
#include "AmbienteItens.h"

#include "movement/CustoImpostos.h"
#include "movement/DespesasImportacao.h"
#include "movement/DetalheItem.h"
#include "movement/ImpostosItens.h"
#include "schema/EsquemaModulos.h"
#include "support/ImprimeQString.h"

namespace {

// Each test puts a movement header in the test database, loads a dialog object by recno, changes
// fields as a user would and reads the stored rows back with SQL. The objects keep their record in
// a public dataset, whose edit ends in a save or in cancela(). Questions and messages pass through
// the shared apresentador_, so an answer must be queued before the call that asks. The log helpers
// show what a save recorded; the import test compares counts before and after.
class DialogosLinhaTeste : public AmbienteItens {
protected:
    // campo goes into the select as raw SQL, so callers can pass an expression: round(...,2) fixes
    // the text of a decimal, coalesce turns a null into an empty string.
    QString coluna(const QString& tabela, const QString& campo, const QString& recno) {
        return valor(QStringLiteral("select %1 from %2 where recno=%3").arg(campo, tabela, recno));
    }
    int alteracoesGravadas() {
        return banco()
            .consulta(QStringLiteral("select count(*) from ") + tabelaLog() + QStringLiteral(" where Operacao='Alteração Arquivo'"))
            .value(0)
            .toInt();
    }
    QString ultimaAlteracao() {
        return banco()
            .consulta(QStringLiteral("select Detalhe from ") + tabelaLog() +
                      QStringLiteral(" where Operacao='Alteração Arquivo' order by recno desc limit 1"))
            .value(0);
    }
};

TEST_F(DialogosLinhaTeste, TheClassCodeFillsThePisOfTheLineAndOnlyAHandMadeIcmsChangeMarksIt) {
    // Class 01 has rates and zero amounts, so it calculates by percentage. Class 03 has both, the
    // case that needs a precedence.
    sql(QStringLiteral("insert into tribpiscofins (codigo, descricao, valorpis, aliquotapis, valorcofins, aliquotacofins) "
                       "values ('01', 'Tributável', 0, 1.65, 0, 7.6), ('03', 'Por unidade', 0.5, 1.65, 0.8, 3)"));
    cabecalho(QStringLiteral("VN-00000001/24"));
    const QString recno = linha(QStringLiteral("VN-00000001/24"), QStringLiteral("codigo,qtde,total,piscst,cofcst"),
                                QStringLiteral("'1',2,1234.56,'01','01'"));
    DetalheItem d;
    ASSERT_TRUE(d.CarregarDetalhe(recno, QStringLiteral("1")));
    EXPECT_EQ(d.tabelaCabecalho, QStringLiteral("venda"));
    EXPECT_FALSE(d.pis.tipo) << "a line with a class keeps the kind its class gave";
    d.ClasseInformada(QStringLiteral("pis"), QStringLiteral("01"));
    EXPECT_EQ(d.VendaDet.campo(u"tipodecalculopis").comoTexto(), QStringLiteral("Percentual"));
    EXPECT_DOUBLE_EQ(d.VendaDet.campo(u"pisvbc").comoReal(), 1234.56);
    // 1.65 % of the line total 1234.56 is 20.37024, kept as 20.37.
    EXPECT_DOUBLE_EQ(d.VendaDet.campo(u"pisvpis").comoReal(), 20.37);
    EXPECT_EQ(d.descricaoPis, QStringLiteral("Tributável"));
    // A class with both an amount and a rate is by amount.
    d.ClasseInformada(QStringLiteral("cofins"), QStringLiteral("03"));
    EXPECT_EQ(d.VendaDet.campo(u"tipodecalculocofins").comoTexto(), QStringLiteral("Em Valor"));
    // The amount is per unit: 0.8 times the quantity 2 gives 1.6. The 3 % rate of the class goes
    // unused, so the percentage field ends at zero.
    EXPECT_DOUBLE_EQ(d.VendaDet.campo(u"cofvcofins").comoReal(), 1.6);
    EXPECT_DOUBLE_EQ(d.VendaDet.campo(u"cofpcofins").comoReal(), 0.0);
    d.VendaDet.campo(u"cofcst").define(QStringLiteral("03"));
    apresentador_.limpa();
    ASSERT_TRUE(d.Gravar());
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << "PIS/COFINS alone asks nothing";
    EXPECT_EQ(coluna(QStringLiteral("vendadet"), QStringLiteral("round(pisvpis,2)"), recno), QStringLiteral("20.37"));
    EXPECT_EQ(coluna(QStringLiteral("vendadet"), QStringLiteral("coalesce(useraltbasereg,'')"), recno), QString());

    // An unknown code is told and refused at saving.
    d.VendaDet.edita();
    d.VendaDet.campo(u"piscst").define(QStringLiteral("99"));
    EXPECT_FALSE(d.Gravar());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("código tributário Pis [ 99 ] não encontrado na tabela")));
    // Without this the next save would still carry the unknown code 99 and be refused again.
    d.VendaDet.cancela();

    // A typed ICMS value asks, marks the line and outlives the automatic calculation.
    d.VendaDet.edita();
    d.VendaDet.campo(u"ValorIcms").defineReal(99.99);
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(d.Gravar());
    EXPECT_EQ(coluna(QStringLiteral("vendadet"), QStringLiteral("useraltbasereg"), recno), QStringLiteral("S"));
    // The recalculation runs on the whole sale and returns true, yet leaves 99.99 alone on the
    // line marked S. The mark has to be stored before this call.
    EXPECT_TRUE(CalcularIcmsItens(QStringLiteral("vendadet"), QStringLiteral("JOAO"), QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24"),
                      QString(), QString()));
    EXPECT_EQ(coluna(QStringLiteral("vendadet"), QStringLiteral("round(ValorIcms,2)"), recno), QStringLiteral("99.99"));
    // Declining drops the whole pending edit.
    d.VendaDet.edita();
    d.VendaDet.campo(u"ValorIcms").defineReal(5);
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(d.Gravar());
    EXPECT_EQ(coluna(QStringLiteral("vendadet"), QStringLiteral("round(ValorIcms,2)"), recno), QStringLiteral("99.99"));
}

// The type code given to CarregarDetalhe picks the tables: 1 above reads venda, 3 here reads os
// and osdet. The header is found from the line, since no header recno is passed.
TEST_F(DialogosLinhaTeste, AQuotationLineIsReadFromTheServiceOrderTables) {
    cabecalho(QStringLiteral("OR-00000001/24"), QStringLiteral("3"), QStringLiteral("JOAO"), QStringLiteral("os"));
    const QString recno = linha(QStringLiteral("OR-00000001/24"), QStringLiteral("codigo,qtde,total"), QStringLiteral("'1',1,10"),
                                QStringLiteral("osdet"));
    DetalheItem d;
    ASSERT_TRUE(d.CarregarDetalhe(recno, QStringLiteral("3")));
    EXPECT_EQ(d.tabelaLinhas, QStringLiteral("osdet"));
    EXPECT_EQ(d.recnoCabecalho, valor(QStringLiteral("select recno from os")));
    d.TipoEscolhido(QStringLiteral("pis"), QStringLiteral("Isento"));
    // Choosing Isento leaves both flags off and the PIS value null, not zero.
    EXPECT_FALSE(d.pis.valor);
    EXPECT_FALSE(d.pis.tipo);
    EXPECT_TRUE(d.VendaDet.campo(u"pisvpis").isNull());
}

TEST_F(DialogosLinhaTeste, TheCostBuildUpApportionsTheHeaderChargesPerUnitAndATrialPriceOfZeroWritesNothing) {
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,cliente,frete,data) values "
                       "('LOJA','CP-00000001/24','2','JOAO',100,curdate())"));
    const QString cab = valor(QStringLiteral("select recno from venda"));
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,precocompra,precovenda,icms) values "
                       "('LOJA','1','P 1',6,10,18)"));
    const QString l1 = linha(QStringLiteral("CP-00000001/24"), QStringLiteral("codigo,qtde,total,descricao"),
                             QStringLiteral("'1',10,600,'P 1'"));
    // This line is not checked itself, but its 400 makes the sale add up to the 1000.00 passed
    // below.
    linha(QStringLiteral("CP-00000001/24"), QStringLiteral("codigo,qtde,total"), QStringLiteral("'2',1,400"));
    {
        CustoImpostos c;
        ASSERT_TRUE(c.MostraImposto(l1, cab, QStringLiteral("1000.00")));
        EXPECT_EQ(c.Titulo(), QStringLiteral(" Custos de impostos de [1 - P 1]"));
        // 600 of 1000 carries 60 of the 100 freight, and 60 over 10 units is 6.00 each.
        EXPECT_DOUBLE_EQ(c.VendaDet.campo(u"imp_frete").comoReal(), 6.0);
        EXPECT_DOUBLE_EQ(c.VendaDet.campo(u"icms").comoReal(), 18.0) << "the product's rates the first time";
        const CalculoCusto k = c.Calcula();
        // ICMS is 18 % of the sale price 10, so 1.80. The freight share of 6.00 makes it 7.80, and
        // the purchase price 6 brings the cost to 13.80, above the sale price, hence the warning.
        EXPECT_DOUBLE_EQ(k.dinheiro.value(QStringLiteral("RsIcms")), 1.8);
        EXPECT_DOUBLE_EQ(k.perRateio, 6.0);
        EXPECT_DOUBLE_EQ(k.totalImposto, 7.8);
        EXPECT_EQ(k.aviso, QStringLiteral("Atenção lucro negativo..."));
        // Each save writes the product's cost price with the line.
        EXPECT_EQ(valor(QStringLiteral("select round(precocusto,2) from estoque where codigo='1'")), QStringLiteral("13.80"));
        apresentador_.limpa();
        EXPECT_FALSE(c.AtualizarPreco(0));
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("preço de venda não pode ser menor ou igual a zero.")));
        EXPECT_EQ(valor(QStringLiteral("select round(precovenda,2) from estoque where codigo='1'")), QStringLiteral("10.00"));
        // At a trial price of 20 the ICMS doubles to 3.60 while freight share and purchase price
        // stay at 6 each, leaving a profit of 4.40.
        EXPECT_DOUBLE_EQ(c.Recalcular(20).lucroRs, 20 - (3.6 + 6 + 6));
        ASSERT_TRUE(c.AtualizarPreco(20));
        EXPECT_EQ(valor(QStringLiteral("select round(precovenda,2) from estoque where codigo='1'")), QStringLiteral("20.00"));
    }
    sql(QStringLiteral("update vendadet set qtderelacionada=12 where recno=") + l1);
    // The line was changed by SQL, so a new object loads it again. The same 60 of freight is now
    // divided by the related quantity 12 instead of 10, giving 5.00.
    CustoImpostos c;
    ASSERT_TRUE(c.MostraImposto(l1, cab, QStringLiteral("1000.00")));
    EXPECT_DOUBLE_EQ(c.VendaDet.campo(u"imp_frete").comoReal(), 5.0) << "per related unit";
}

TEST_F(DialogosLinhaTeste, ImportChargesWriteOnlyWhatChangedAndTheExitKeepsTheRow) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesModulos(), "configsped")));
    sql(QStringLiteral("delete from configsped"));
    sql(QStringLiteral("insert into configsped (Lb_Fininp, Lb_Li) values ('', 'Licença')"));
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,cliente,data) values ('01','000123','2','JOAO',curdate())"));
    const QString recno = valor(QStringLiteral("select recno from venda"));
    const QHash<QString, QString> rotulos = RotulosConfigSped();
    EXPECT_EQ(rotulos.value(QStringLiteral("lb_li")), QStringLiteral("Licença"));
    // contains() is needed because value() gives an empty string for a missing key too. The keys
    // are lower case although the insert wrote Lb_Fininp.
    EXPECT_TRUE(rotulos.contains(QStringLiteral("lb_fininp")) && rotulos.value(QStringLiteral("lb_fininp")).isEmpty());

    DespesasImportacao d;
    ASSERT_TRUE(d.Abre(recno));
    EXPECT_EQ(d.Titulo(), QStringLiteral(" Despesas de Importação [000123 - 01]"));
    const int antes = alteracoesGravadas();
    EXPECT_TRUE(d.Executar());
    EXPECT_EQ(alteracoesGravadas(), antes) << "not in edit: nothing";
    d.Venda.edita();
    // The text is read in Brazilian format, point for thousands and comma for decimals, so it is
    // stored as 1250.00.
    d.Venda.campo(u"imp_li").defineTexto(QStringLiteral("1.250,00"));
    EXPECT_TRUE(d.Executar());
    EXPECT_EQ(valor(QStringLiteral("select round(imp_li,2) from venda")), QStringLiteral("1250.00"));
    EXPECT_EQ(alteracoesGravadas(), antes + 1);
    EXPECT_TRUE(ultimaAlteracao().contains(QStringLiteral("imp_li"), Qt::CaseInsensitive));
    EXPECT_FALSE(ultimaAlteracao().contains(QStringLiteral("imp_seguro"), Qt::CaseInsensitive));
    EXPECT_EQ(d.Venda.estado(), EstadoConsulta::Edicao) << "the dialog stays in edit";
    EXPECT_TRUE(d.Executar());
    // The dataset is still in edit here, so this save has to compare with the values just written;
    // against those first loaded, imp_li would count as changed again.
    EXPECT_EQ(alteracoesGravadas(), antes + 1) << "a second save without changes writes nothing";
    // Typed and left without saving: the row stays.
    d.Venda.campo(u"imp_seguro").defineReal(7);
    d.Venda.cancela();
    EXPECT_EQ(valor(QStringLiteral("select coalesce(imp_seguro,0) from venda")).toDouble(), 0.0);
}

}  // namespace
