// The desk's settlement counter offscreen: "Baixar" opens the real panel on
// the current item or, with two marks, the distribution; the panel posts the
// settlement and asks for the receipt only afterwards; a refused discount,
// a desk without the customer-payment account, and a distribution typed on
// the payment lines grid that posts itself once the lines cover the value.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "customers/telas/Vida.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class TelaBaixa : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaDaLista(DeclaracoesClientes(), "cliente");
        ExecutaDaLista(DeclaracoesClientes(), "contat");
        for (const char* chave : {"recpag", "caixa", "formapag", "conta"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), chave))) << chave;
        for (const char* chave : {"tmp\\recpagtp", "tmp\\pagartmp"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), chave))) << chave;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        for (const char* sql : {
                 "delete from cliente", "delete from formapag", "delete from conta",
                 "insert into cliente (id_cliente,fantasia,nome,codigo,limitecredito,tipocli,juros,multa,diasjuros) "
                 "values (1,'JOSE','JOSE DA SILVA','0000000001',1000,'BOM',0,0,0)",
                 "insert into formapag (descricao,administracao,dias,clienteconta,qtdediv,DebitarLimiteCreditoCliente) "
                 "values ('DINHEIRO',0,0,'CAIXA',1,'N'),('BOLETO',0,0,'',1,'S')",
                 "insert into conta (clienteconta) values ('CAIXA')",
             })
            banco().executa(QString::fromUtf8(sql));
        TabelaMarca = QStringLiteral("marca");
        ConfigGlobal = TConfigGlobal{};
        ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA");
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        QStringList direitos{QStringLiteral("vidaverfinanceiro"), QStringLiteral("vidabaixareceberdesconto")};
        direitos.sort();
        proceda().ListaDireitos = direitos;
        LimpaRegistroFormularios();
        RegistraTelasVida();
    }
    void TearDown() override {
        delete tela.data();
        LimpaRegistroFormularios();
        Variaveis = nullptr;
        SqlTeste::TearDown();
    }
    static QDate hoje() { return QDate::currentDate(); }
    QString recebivel(const char* doc, double valor, const QDate& venc) {
        banco().executa(QStringLiteral("insert into recpag (empresa,cliente,tipo,documento,datadocumento,datavencimento,"
                                       "valorprevisto,formapagamento) values ('MATRIZ','JOSE','2',") +
                        Aspas(QString::fromLatin1(doc)) + QStringLiteral(",curdate(),") +
                        Aspas(venc.toString(QStringLiteral("yyyy-MM-dd"))) + u',' + QString::number(valor) +
                        QStringLiteral(",'BOLETO')"));
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    TVidaCliente* abre() {
        tela = new TVidaCliente;
        tela->resize(1000, 640);
        tela->imprimeMemo = [this](const QStringList& linhas, const QString& tipo, int fonte) {
            impressos_ << linhas.join(u'\n');
            tipos_ << tipo + u'/' + QString::number(fonte);
        };
        acao([&] { tela->Prepara(QStringLiteral("JOSE"), QStringLiteral("MATRIZ"), QString(), QString(),
                                 QStringLiteral("C"), QStringLiteral("movimento")); });
        return tela;
    }
    template <class F>
    void acao(F f) {
        try {
            f();
        } catch (const AbortoSilencioso&) {
        }
    }
    QPointer<TVidaCliente> tela;
    std::unique_ptr<TVariaveis> variaveis_;
    QStringList impressos_, tipos_;
};

TEST_F(TelaBaixa, BaixarOpensTheRealPanelAndSettlesTheCurrentItem) {
    const QString recno = recebivel("VN-100-F01", 100, hoje());
    TVidaCliente* t = abre();
    ASSERT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    t->show();
    t->ImBaixa->click();
    ASSERT_TRUE(t->PnBaixa->isVisible());
    EXPECT_EQ(t->DbValorPrevisto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(t->EdValorReal->text(), QStringLiteral("100,00"));
    EXPECT_EQ(t->EdForma->text(), QStringLiteral("BOLETO"));
    EXPECT_EQ(t->EdQtde->text(), QStringLiteral("1"));
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    SalvaCaptura(t, QStringLiteral("vida-cliente-baixa"));
    // The receipt is declined: asked after the posting, logged.
    t->BtSigaBaixa->click();
    EXPECT_FALSE(t->PnBaixa->isVisible());
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2),formapagamento) from recpag where recno=") +
                 recno),
              QStringLiteral("4|100.00|DINHEIRO"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Deseja imprimir recibo de pagamento ? ")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Não imprimiu recibo de pagamento do cliente = JOSE")));
    EXPECT_TRUE(impressos_.isEmpty());
    // The settled item left the open list.
    EXPECT_EQ(t->RecPag.totalRegistros(), 0);
}

TEST_F(TelaBaixa, AcceptedReceiptPrintsTwiceAndEmptiesTheMarks) {
    recebivel("VN-101", 100, hoje());
    recebivel("VN-102", 50, hoje().addDays(30));
    TVidaCliente* t = abre();
    t->show();
    apresentador_.responde(QStringLiteral("SIM"));
    t->ImBaixa->click();
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    t->BtSigaBaixa->click();
    ASSERT_EQ(impressos_.size(), 2);
    EXPECT_EQ(impressos_[0], impressos_[1]);
    EXPECT_EQ(tipos_[0], QStringLiteral("generica/10"));
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral("Recibo de Pagamento de Faturas")));
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral(" VN-101  ")));
    // The balance still owed is the other item.
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral("  R$ 50,00"))) << impressos_[0].toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpagtp")), QStringLiteral("0"));
}

TEST_F(TelaBaixa, WithoutTheCustomerPaymentAccountThePanelDoesNotOpen) {
    recebivel("VN-103", 100, hoje());
    ConfigGlobal.VendaContaCliente.clear();
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    EXPECT_FALSE(t->PnBaixa->isVisible());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existe conta corrente definida para onde vai o recebimento")));
}

TEST_F(TelaBaixa, DiscountAboveTheLimitIsRefused) {
    const QString recno = recebivel("VN-104", 100, hoje());
    ConfigGlobal.DescontoMaximo = 5;
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    t->EdBaixaDesconto->setText(QStringLiteral("10,00"));
    t->BtSigaBaixa->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("[5%]")));
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + recno), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
    // With 10 % the paid value becomes 90,00 and cannot be edited.
    ConfigGlobal.DescontoMaximo = 10;
    t->BtSigaBaixa->click();
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2)) from recpag where recno=") + recno),
              QStringLiteral("4|90.00"));
}

TEST_F(TelaBaixa, TwoMarksOpenTheDistributionAndItsLinesPostIt) {
    const QString a = recebivel("VN-200", 100, hoje().addDays(-10));
    const QString b = recebivel("VN-201", 50, hoje().addDays(5));
    banco().executa(QStringLiteral("update cliente set multa=2,juros=1"));
    TVidaCliente* t = abre();
    t->show();
    t->RecPag.vaiPara(1);
    t->DbgDebitosDblClick();
    t->RecPag.vaiPara(2);
    t->DbgDebitosDblClick();
    t->ImBaixa->click();
    ASSERT_TRUE(t->PnDistribuir->isVisible());
    EXPECT_FALSE(t->PnBaixa->isVisible());
    // 100 + 2 + 10 overdue, 50 not yet due.
    EXPECT_EQ(t->DtValorAtual->text(), QStringLiteral("162,00"));
    SalvaCaptura(t, QStringLiteral("vida-cliente-distribuir"));
    // One payment line of the whole total, paid today: the distribution
    // runs by itself; the receipt is declined.
    apresentador_.responde(QStringLiteral("SIM"));
    t->IncluirClick();
    t->PagarTmp.campo(u"formapagamento").define(QStringLiteral("DINHEIRO"));
    t->PagarTmp.campo(u"clienteconta").define(QStringLiteral("CAIXA"));
    acao([&] { t->GravarClick(); });
    EXPECT_FALSE(t->PnDistribuir->isVisible());
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,round(valorreal,2),tipolancamento) "
                                              "from recpag order by documento")),
              (QStringList{QStringLiteral("VN-200|4|112.00|DISTRIBUIDO"), QStringLiteral("VN-201|4|50.00|DISTRIBUIDO"),
                           QStringLiteral("VN-201D01|4|162.00|DISTRIBUIDOR")}));
    Q_UNUSED(a);
    Q_UNUSED(b);
    EXPECT_EQ(t->Baixa.ValorDistribuirMultiplo, Dinheiro());
}

}  // namespace
