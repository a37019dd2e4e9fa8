// The hand run of a store in the normal regime, through the windows: a
// product registered at 18 % under "000" with its ICMS switch off is saved
// with a warning, and its sale's NFC-e is refused before any number is spent;
// switched on, the note carries its ICMS.  A sale without a nature of
// operation takes the settings' default sale CFOP, and the number the
// program itself took does not make the sale's save ask for an emission date.
#include "AmbienteVendaBalcao.h"
#include "support/ConferenciaNotaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/telas/NFCe.h"
#include "movement/EstMovDb.h"
#include "movement/SaldosEstoque.h"
#include "movement/telas/EstMov.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "products/EstDb.h"

#include <QPushButton>

#include <memory>

namespace {

class VendaBalcaoTributacao : public AmbienteVendaBalcao {
protected:
    void SetUp() override {
        AmbienteVendaBalcao::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        arq = std::make_unique<TEstoqueArquivos>();
        arq->tela.Empresas = QStringList{empresa};
        arq->tela.PaginaAtiva = PaginasEstoque::Fiscal;
        arq->tela.SqlLista = QStringLiteral("select * from estoque order by recno");
        ASSERT_TRUE(AbreSql(arq->Estoque, FormProceda->ZelvarRede, arq->tela.SqlLista));
    }
    void TearDown() override {
        arq.reset();
        AmbienteVendaBalcao::TearDown();
    }
    // The store in the normal regime (the fixture's sells under CSOSN 102).
    void regimeNormal() {
        fiscal::ConfiguracaoFiscal c = fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, empresa);
        c.crt = QStringLiteral("3");
        ASSERT_TRUE(fiscal::GravarConfiguracao(fiscal::TelaFiscal::Nfce, empresa, c));
        fiscal::EsqueceConexaoNfce();
    }
    // "PRODUTO C" as the hand run registered it: 10,00, ICMS 18 %, tax
    // situation 000, its switch as left; 10 in stock.
    void produtoC() {
        arq->Incluir();
        for (const auto& [coluna, texto] :
             {std::pair{u"codigo", QStringLiteral("2001")}, std::pair{u"descricao", QStringLiteral("PRODUTO C")},
              std::pair{u"unidade", QStringLiteral("UN")}, std::pair{u"precovenda", QStringLiteral("10,00")},
              std::pair{u"ncm", QStringLiteral("22030000")}, std::pair{u"tributaria", QStringLiteral("000")},
              std::pair{u"icms", QStringLiteral("18")}})
            EXPECT_TRUE(tenta([&, &coluna = coluna, &texto = texto] { arq->Estoque.campo(QStringView(coluna)).defineTexto(texto); }))
                << mensagens().toStdString();
        tenta([&] { arq->Estoque.grava(); });
        ASSERT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
        ASSERT_TRUE(AtualizarSaldoEstoque(QString(), empresa, QStringLiteral("codigo"), QStringLiteral("2001"), QStringLiteral("10"),
                                          QStringLiteral("2"), QString()));
    }
    // The NFC-e button and "Gerar NFC-e"; the receipt's preview closed.
    void emiteNfce(TEstoqueSaida* tela) {
        bool abriu = false;
        QuandoModal(
            [&](QWidget* janela) {
                abriu = true;
                auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
                QuandoModal([](QWidget* previa) { previa->close(); }, "TPreImprime");
                nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
                nfce->close();
            },
            "TNotaFiscalEletronicaConsumidor");
        tela->BtNfcClick();
        EXPECT_TRUE(abriu) << mensagens().toStdString();
    }
    QString contadorNfce() { return valor(QStringLiteral("select NumNotaFiscalConsumidorEletronica from contador")); }

    std::unique_ptr<TEstoqueArquivos> arq;
};

TEST_F(VendaBalcaoTributacao, TheProductAt18PercentIsRefusedBeforeTheNumberUntilItsSwitchIsOnThenCarriesItsIcms) {
    regimeNormal();
    respostas.pedidos.clear();
    produtoC();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("o produto [2001] foi gravado com ICMS de 18,00% e situação tributária [000]")))
        << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select cobraricms from estoque where codigo='2001'")), QStringLiteral("F"));

    entra();
    ASSERT_FALSE(HasFatalFailure());
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(novoCabecalho(tela));
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, QStringLiteral("2001"), QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();
    const QString contador = contadorNfce();

    respostas.pedidos.clear();
    emiteNfce(tela);
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("marque \"Cobrar ICMS\" do produto [2001]"))) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',coalesce(nf,''),coalesce(tiponota,'')) from venda where numero='%1'").arg(numero)),
              QStringLiteral("|"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    EXPECT_EQ(contadorNfce(), contador) << "no number spent";

    // The switch on in the register; its save warns no more.
    arq->Estoque.atualiza();
    ASSERT_TRUE(arq->Estoque.localiza(QStringLiteral("codigo"), QStringLiteral("2001")));
    ASSERT_TRUE(arq->Alterar());
    respostas.pedidos.clear();
    ASSERT_TRUE(tenta([&] { arq->Estoque.campo(u"cobraricms").defineTexto(QStringLiteral("T")); }));
    tenta([&] { arq->Estoque.grava(); });
    ASSERT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    EXPECT_FALSE(respostas.algumContem(QStringLiteral("Cobrar ICMS"))) << mensagens().toStdString();

    respostas.pedidos.clear();
    emiteNfce(tela);
    ASSERT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")}) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='%1'").arg(numero)), QStringLiteral("000001"));
    const QString xml = valor(QStringLiteral("select xmlx from danfe"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<CST>00</CST>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vBC>30.00</vBC><pICMS>18.0000</pICMS><vICMS>5.40</vICMS>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMSTot><vBC>30.00</vBC><vICMS>5.40</vICMS>"))) << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
}

// The sale typed without a nature of operation, the authority out of reach
// and contingency declined: the sale takes the settings' default sale CFOP
// before the number, its lines keeping their blank to take the sale's; the
// note is not sent, its number stays with the sale, and the sale's next
// save asks for no emission date.
TEST_F(VendaBalcaoTributacao, ASaleWithoutCfopTakesTheDefaultAndItsOwnNumberNeedsNoTypedDate) {
    sql(QStringLiteral("update configgeral set caixacfopnfcecab='5102'"));
    entra();
    ASSERT_FALSE(HasFatalFailure());
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);
    TEstoqueArq& d = tela->dados();
    tela->IncluirClick();
    ASSERT_TRUE(tenta([&] { d.Venda.campo(u"cliente").defineTexto(QStringLiteral("CLIENTE TESTE")); }));
    entraNaGrade(tela->DbgVendaDetalhe);
    ASSERT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    ASSERT_TRUE(linha(*d.DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = d.Venda.campo(u"Numero").comoTexto();
    ASSERT_EQ(valor(QStringLiteral("select coalesce(natureza,'') from venda where numero='%1'").arg(numero)), QString());

    sefaz->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("NAO"));
    respostas.pedidos.clear();
    emiteNfce(tela);
    for (const char* ingles : {"facet", "Element '", "is not accepted"})
        EXPECT_FALSE(respostas.algumContem(QLatin1String(ingles))) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select natureza from venda where numero='%1'").arg(numero)), QStringLiteral("5102"));
    EXPECT_EQ(linhas(QStringLiteral("select coalesce(natureza,'') from vendadet where numero='%1'").arg(numero)),
              QStringList{QString()});
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',nf,tiponota,coalesce(emissao,'')) from venda where numero='%1'").arg(numero)),
              QStringLiteral("000001|E|")) << mensagens().toStdString();

    // The sale's own save: its seller typed on the header by a cashier who
    // may change a paid sale.
    FormProceda->ListaDireitos << QStringLiteral("vendamudavendapaga");
    ASSERT_TRUE(d.Venda.atualiza());
    ASSERT_TRUE(d.Venda.localiza(QStringLiteral("Numero"), numero));
    respostas.pedidos.clear();
    ASSERT_TRUE(tenta([&] { d.Venda.edita(); })) << mensagens().toStdString();
    ASSERT_TRUE(tenta([&] { d.Venda.campo(u"vendedor").defineTexto(QStringLiteral("CAIXA UM")); })) << mensagens().toStdString();
    tenta([&] { d.Venda.grava(); });
    EXPECT_FALSE(respostas.algumContem(QStringLiteral("data de emissão"))) << mensagens().toStdString();
    EXPECT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select upper(vendedor) from venda where numero='%1'").arg(numero)), QStringLiteral("CAIXA UM"))
        << mensagens().toStdString();
}

}  // namespace
