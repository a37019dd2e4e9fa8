// The payment dialog driven as a user does, reached through the form
// registry as the sales screen reaches it; and the sales screen's money
// commands around it (opening refusals, the freight payable).

#include "movement/AmbientePagamento.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/TiposMovimento.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/PagamentoVenda.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QDir>

namespace {

const QString kVenda = QStringLiteral("VN-00000001/24");

class PagamentoTelaTeste : public AmbientePagamento {
protected:
    void SetUp() override {
        AmbientePagamento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("update cliente set diaspagar3=90"));
        ConfigGlobal.VendaCustoPrincipal = QStringLiteral("VENDAS");
        ConfigGlobal.VendaCustoSecundario = QStringLiteral("MERCADORIAS");
        ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA");
        ConfigGlobal.VendaFormaPagamento = QStringLiteral("BOLETO");
        LimpaRegistroFormularios();
        RegistraTelasPagamento();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    // The sales screen's data module on a sale of 100,00.
    std::unique_ptr<TEstoqueArq> venda(const QString& total = QStringLiteral("100")) {
        sql(QStringLiteral("insert into venda (numero,empresa,cliente,total,descontototal,tipo,data,vendedor,maquina) "
                           "values ('") + kVenda + QStringLiteral("','LOJA','JOSE',") + total +
            QStringLiteral(",0,'1','2024-01-10','BETO','a3')"));
        auto arq = std::make_unique<TEstoqueArq>();
        auto& t = arq->tipo();
        t.TextoTipo = QStringLiteral("Venda");
        const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
        t.TipoMovimento = def->codigo;
        t.TabelaMovimento = def->tabela;
        t.TabelaDetalhe = def->detalhe;
        EXPECT_TRUE(AbreSql(arq->Venda, rede(), QStringLiteral("select * from venda")));
        return arq;
    }
};

// The sales screen's "Forma de Pagamento" opens the registered dialog; the
// user picks the plan tab, distributes the customer's three days and posts.
TEST_F(PagamentoTelaTeste, SalesScreenCommandOpensTheDialogWhichPostsThePlan) {
    venda();
    for (const char* chave : {"movimentover", "vendaver", "vendaincluir", "vendaalterar", "movimentolancarpagamento"})
        proceda().ListaDireitos << QString::fromLatin1(chave);
    RegistraTelasMovimento();
    std::unique_ptr<TEstoqueSaida> tela(qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida"))));
    ASSERT_TRUE(tela);
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    PedidoEntrada mostra;
    mostra.entrada = QStringLiteral("Show");
    ChamaEntrada(tela.get(), QStringLiteral("TEstoqueSaida"), mostra);
    ASSERT_EQ(tela->dados().Venda.campo(u"Numero").comoTexto(), kVenda);
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TPagamentoVenda*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Lançar Recebimentos [") + kVenda + QStringLiteral("] [LOJA]"));
        d->findChild<QTabWidget*>()->setCurrentIndex(1);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("F7 Distribuir")) b->click();
        EXPECT_EQ(d->grade()->model()->rowCount(), 3);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text().startsWith(QLatin1String("F8"))) b->click();
    });
    tela->BtComoPagarClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,format(valorprevisto,2)) from recpag "
                                              "order by documento")),
              (QStringList{kVenda + QStringLiteral("-F01|2|33.33"), kVenda + QStringLiteral("-F02|2|33.33"),
                           kVenda + QStringLiteral("-F03|2|33.34")}));
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 3);
    // Posted instalments now refuse a second payment, through the same button.
    apresentador_.limpa();
    tela->BtComoPagarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existem pagamentos associados a esta nota")));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 3);
}

TEST_F(PagamentoTelaTeste, PostedInstalmentsRefuseANewPaymentButTheFreightPayableAloneDoesNot) {
    struct Caso {
        const char* documento;
        bool abre;
    } casos[] = {{"-F01", false}, {"-FR", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        sql(QStringLiteral("insert into recpag (empresa,cliente,documento,tipo,valorprevisto) values ('LOJA','JOSE','") +
            kVenda + QLatin1String(c.documento) + QStringLiteral("','2',10)"));
        auto arq = venda();
        apresentador_.limpa();
        EXPECT_EQ(PreparaPagamento(*arq).has_value(), c.abre);
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("já existem pagamentos associados a esta nota")), !c.abre);
    }
}

TEST_F(PagamentoTelaTeste, FreightPayableIsPostedOnce) {
    auto arq = venda();
    apresentador_.responde(QStringLiteral("SIM"));
    auto frete = ImFreteClick(QStringLiteral("LOJA"), kVenda, 50, QStringLiteral("TRANSPORTES SA"), true);
    ASSERT_TRUE(frete.has_value());
    EXPECT_EQ(frete->historico, QStringLiteral("Pagamento Frete Doc.: ") + kVenda);
    frete->conta = QStringLiteral("CAIXA");
    frete->pagamento = QStringLiteral("10/01/2024");
    ASSERT_TRUE(SigaFreteClick(QStringLiteral("LOJA"), kVenda, *frete));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,format(valorprevisto,2),"
                                              "format(valorreal,2),cliente) from recpag")),
              QStringList{kVenda + QStringLiteral("-FR|3|50.00|50.00|TRANSPORTES SA")});
    apresentador_.limpa();
    EXPECT_FALSE(ImFreteClick(QStringLiteral("LOJA"), kVenda, 50, QStringLiteral("TRANSPORTES SA"), true).has_value());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existe lançamento de frete para esse movimento !!!")));
    EXPECT_FALSE(SigaFreteClick(QStringLiteral("LOJA"), kVenda, *frete));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 1);
}

// The dialog on a plan of three instalments, for the screenshot (written
// when ZELVAR_CAPTURAS names a folder).
TEST_F(PagamentoTelaTeste, DialogOnAThreeInstalmentPlan) {
    venda(QStringLiteral("1250.90"));
    auto* d = new TPagamentoVenda;
    ArgumentosPagamento a;
    a.empresa = QStringLiteral("LOJA");
    a.numero = kVenda;
    a.principal = QStringLiteral("VENDAS");
    a.secundario = QStringLiteral("MERCADORIAS");
    a.conta = QStringLiteral("CAIXA");
    a.forma = QStringLiteral("BOLETO");
    a.abas = QStringLiteral("Vista-Pre-Cartao-Conta");
    a.parceiro = QStringLiteral("JOSE");
    a.vendedor = QStringLiteral("BETO");
    a.emissao = QDate(2024, 1, 10);
    a.maquina = QStringLiteral("a3");
    a.sqlCabecalho = QStringLiteral("select * from venda where Numero='") + kVenda + QStringLiteral("' and Empresa='LOJA'");
    a.rotuloF8 = QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas");
    d->Prepara(a);
    d->findChild<QTabWidget*>()->setCurrentIndex(1);
    d->SigaPagamentoClick();
    EXPECT_EQ(d->grade()->model()->rowCount(), 3);
    EXPECT_EQ(d->grade()->model()->index(2, 2).data().toString(), QStringLiteral("416,98"));
    d->show();
    QApplication::processEvents();
    const QByteArray pasta = qgetenv("ZELVAR_CAPTURAS");
    if (!pasta.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(pasta));
        d->grab().save(QString::fromLocal8Bit(pasta) + QStringLiteral("/pagamento-venda.png"));
    }
    d->close();
    QApplication::processEvents();
}

}  // namespace
