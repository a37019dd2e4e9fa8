// The sales screen's print dispatch as data: which routine a model name
// runs, the model list a kind offers, and the queries of the template models.
#include "movement/DefinicaoTipos.h"
#include "movement/DespachoImpressao.h"
#include "movement/PainelImpressao.h"

#include <gtest/gtest.h>

namespace {

using A = AcaoImpressao;

TEST(DespachoImpressao, EachModelNameRunsItsOneRoutine) {
    struct Caso {
        const char16_t* nome;
        A acao;
        const char16_t* modelo;
    } casos[] = {
        {u"Bobina 10 cm", A::Bobina10, u""},
        {u"Bobina 12 cm", A::Bobina12, u""},
        {u"Nota Simples A5 sem Preço", A::NotaA5, u""},
        {u"Nota Simples A5 Letter", A::NotaA5Letter, u""},
        {u"Carta / A4 com Dolar", A::NotaA4, u""},
        {u"Nota Simples A4 Restante da Venda", A::NotaA4, u""},
        {u"Recibo", A::Recibo, u""},
        {u"Nota Simples fr3", A::FastReport, u"movimentonotasimplesa417042018.fr3"},
        {u"Orçamento fr3", A::FastReport, u"movimentoa4.fr3"},
        {u"Nota Simples A4 com Imagem", A::FastReport, u"notafotoitema4-17012017.fr3"},
        {u"Listagem de Produtos por data e cliente", A::ListagemProdutos, u"listagemprodmov-01062017.fr3"},
        {u"teste email imagem", A::Nenhuma, u""},
        {u"ZOQ contrato", A::ContratoInterno, u"zoqcontrato.fr3"},
        {u"Contrato ZOQ especial", A::ContratoInterno, u"zoqgeral.fr3"},
        {u"Bobina Térmica 41 colunas", A::CaixaTermica41, u""},
        {u"Genérica 48 colunas descrição em 2 linhas", A::CaixaNotaVenda, u""},
        // An installation's own template, by the title its row gives.
        {u"Nota da Loja", A::FormularioInstalacao, u""},
        // Names compare exactly, letter case included.
        {u"bobina 10 cm", A::FormularioInstalacao, u""},
    };
    for (const Caso& c : casos) {
        const ModeloDespacho d = DespachoDoModelo(QString::fromUtf16(c.nome));
        EXPECT_EQ(d.acao, c.acao) << QString::fromUtf16(c.nome).toStdString();
        EXPECT_EQ(d.modelo, QString::fromUtf16(c.modelo)) << QString::fromUtf16(c.nome).toStdString();
    }
    // Every named row runs one routine; no name twice.
    QStringList nomes;
    for (const ModeloDespacho& d : TabelaDespachoImpressao()) {
        EXPECT_FALSE(nomes.contains(d.nome)) << d.nome.toStdString();
        nomes << d.nome;
    }
}

// The model list of a kind: the installation's choice (or the whole
// catalogue), the kind's aliases, the installation's templates, duplicates
// kept and sorted.
TEST(DespachoImpressao, TheKindsListTakesItsEntriesFromTheChoiceOrTheCatalogue) {
    const QStringList catalogo = {QStringLiteral("[Venda] Nota Simples A4"), QStringLiteral("[Venda] Recibo"),
                                  QStringLiteral("[Ordem de Serviço] Carta Rapido"), QStringLiteral("[Venda] Nota Simples fr3")};
    const QStringList formularios = {QStringLiteral("Nota da Loja")};
    // A kind without entries shows only the installation's models.
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Consumo"), QStringLiteral("Consumo"), {}, catalogo, formularios, QString()),
              formularios);
    // A single chosen entry replaces the catalogue for every kind.
    const QStringList escolhidos = {QStringLiteral("[Venda] Recibo")};
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Venda"), QStringLiteral("Venda"), escolhidos, catalogo, formularios, QString()),
              (QStringList{QStringLiteral("Nota da Loja"), QStringLiteral("Recibo")}));
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Ordem de Serviço"), QStringLiteral("Ordem de Serviço"), escolhidos, catalogo, {},
                                   QString()),
              QStringList());
    // "Adesão" is searched under "Ordem de Serviço".
    EXPECT_EQ(TipoListagem(QStringLiteral("Adesão")), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(TipoListagem(QStringLiteral("Transferência Entrada")), QStringLiteral("Entrada Interna"));
    EXPECT_EQ(TipoListagem(QStringLiteral("Nova Versão")), QStringLiteral("Pré-Pedido"));
    EXPECT_EQ(ModelosImpressaoTipo(TipoListagem(QStringLiteral("Adesão")), QStringLiteral("Adesão"), {}, catalogo, {}, QString()),
              QStringList{QStringLiteral("Carta Rapido")});
    // "Nota Simples fr3" of the catalogue and of the contract models is listed twice.
    const QStringList venda = ModelosImpressaoTipo(QStringLiteral("Venda"), QStringLiteral("Venda"), {}, catalogo, {},
                                                   QStringLiteral("ZELVARCASTELLANY"));
    EXPECT_EQ(venda.count(QStringLiteral("Nota Simples fr3")), 2);
    EXPECT_TRUE(venda.contains(QStringLiteral("ZOQ contrato")));
    EXPECT_EQ(DespachoDoModelo(QStringLiteral("Nota Simples fr3")).conjunto, QChar(u'B'));
}

TEST(DespachoImpressao, SupplierKindsAreFoundBySubstring) {
    for (const char16_t* t : {u"Compra", u"Entrada Interna", u"Transferência Entrada", u"Frete / Remessa", u"Entrada"})
        EXPECT_TRUE(LadoFornecedorImpressao(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    for (const char16_t* t : {u"Venda", u"Compra Consignada", u"Orçamento", u""})
        EXPECT_FALSE(LadoFornecedorImpressao(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
}

// The template models' queries: the movement's tables and values, each
// value quoted; a prospect and a company without logo have their alternatives.
TEST(DespachoImpressao, TemplateQueriesQuoteEveryValueAndNameTheirAlternatives) {
    MovimentoModelo m;
    m.tabela = QStringLiteral("venda");
    m.tabelaDetalhe = QStringLiteral("vendadet");
    m.empresa = QStringLiteral("LOJA");
    m.numero = QStringLiteral("VN-00000001/24");
    m.cliente = QStringLiteral("O'BRIEN \\ X");
    m.vendedor = QStringLiteral("ANA");
    m.sqlLinhas = QStringLiteral("select * from vendadet where numero='VN-00000001/24'");
    const auto b = ConsultasModelo(u'B', m);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[1].sql, m.sqlLinhas);
    EXPECT_EQ(b[2].sql, QStringLiteral("select * from cliente where fantasia='O\\'BRIEN \\\\ X'"));
    EXPECT_EQ(b[2].alternativa, QStringLiteral("select * from clipot where fantasia='O\\'BRIEN \\\\ X'"));
    EXPECT_EQ(b[3].sql, QStringLiteral("select * from recpag where documento like 'VN-00000001/24%' and cliente='O\\'BRIEN \\\\ X'"));
    EXPECT_EQ(b[4].colunaVazia, QStringLiteral("logomarca"));
    m.ladoFornecedor = true;
    const auto a = ConsultasModelo(u'A', m);
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0].sql, QStringLiteral("select * from venda where Empresa='LOJA' and numero='VN-00000001/24'"));
    EXPECT_TRUE(a[1].sql.endsWith(QStringLiteral(" and tipo<>'R' order by tipoproduto, estoque.descricao")));
    EXPECT_TRUE(a[2].sql.startsWith(QStringLiteral("select *,contato as apelido from fornec")));
    const auto e = ConsultasModelo(u'E', m);
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[7].sql, QStringLiteral("select codigo,descricao,recno,id_est,peso from estoque limit 0,1"));
    EXPECT_TRUE(e[0].sql.contains(QStringLiteral("left join vendedor on vendedor.nome=venda.vendedor")));
}

}  // namespace
