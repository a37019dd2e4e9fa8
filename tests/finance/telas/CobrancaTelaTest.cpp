// The collection desk offscreen: opened as the menu opens it, its default
// list and caption, marking by double click and a renegotiation typed on the
// payment panel.

#include "finance/AmbienteCobranca.h"

#include "finance/telas/Cobranca.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Apresentador.h"
#include "support/CapturaTela.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class TelaCobranca : public AmbienteCobranca {
protected:
    void SetUp() override {
        AmbienteCobranca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table tempempresav (descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresav values ('MATRIZ')"));
        banco().executa(QStringLiteral("insert into ccustop (Descricao, TipoX) values ('VENDAS','R')"));
        banco().executa(QStringLiteral("insert into ccustos (Descricao, TipoX) values ('CLIENTES','A')"));
        banco().executa(QStringLiteral("update cliente set FoneComercial='(11) 3333-4444', FoneResidencial='(11) 5555-6666',"
                                       " nome='JOAO DA SILVA', juros=0.1, multa=2 where fantasia='JOAO'"));
        LimpaRegistroFormularios();
        RegistraTelaCobranca();
    }
    void TearDown() override {
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCobranca::TearDown();
    }
    TCobranca* abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TCobranca"));
        tela = qobject_cast<TCobranca*>(f);
        if (!tela) return nullptr;
        ChamaEntrada(f, QStringLiteral("TCobranca"), PedidoEntrada{QStringLiteral("EditarCobranca"), {}, false, 2});
        return tela;
    }
    template <class W>
    W* filho(const char* nome) {
        return tela->findChild<W*>(QString::fromLatin1(nome));
    }
    QPointer<TCobranca> tela;
};

TEST_F(TelaCobranca, MenuOpensTheDeskOnTodaysCallBacks) {
    const QString a = divida(QStringLiteral("JOAO"), 100, 10);
    divida(QStringLiteral("JOAO"), 250, 95);
    divida(QStringLiteral("BETO"), 70, 40);  // no call-back today
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(tela));
    EXPECT_EQ(tela->dados().RecPag.totalRegistros(), 2);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de Cobrança => 2 Registro(s) ( Total Débitos R$: 350,00 )"));
    EXPECT_EQ(tela->Ate30->text(), QStringLiteral(" Até 30 = 100,00"));
    EXPECT_EQ(tela->Maior90->text(), QStringLiteral(" Maior 90 = 250,00"));
    EXPECT_EQ(tela->Telefones->text(), QStringLiteral("(11) 3333-4444/(11) 5555-6666"));
    EXPECT_EQ(tela->BtFiltro->toolTip(), QStringLiteral("Filtrar débitos"));

    // The menu opened it on the scheduled call-backs; the filter panel
    // widens it to every overdue debt.
    tela->FiltroOffClick();
    EXPECT_TRUE(tela->PnFiltro->isVisible());
    tela->DataRetorno->clear();
    tela->FiltroSigaClick();
    EXPECT_EQ(tela->dados().RecPag.totalRegistros(), 3);
    EXPECT_EQ(tela->BtFiltro->toolTip(), QStringLiteral("Filtro ativo"));
    EXPECT_FALSE(tela->PnFiltro->isVisible());
}

TEST_F(TelaCobranca, PaymentPanelRenegotiatesTheMarkedDebts) {
    const QString a = divida(QStringLiteral("JOAO"), 600, 10), b = divida(QStringLiteral("JOAO"), 400, 20);
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    EXPECT_THROW(tela->BtPagamentoClick(), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário dar duplo click nos registros")));
    EXPECT_FALSE(tela->PnPagamento->isVisible());

    for (const QString& r : {a, b}) {
        ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), r));
        tela->MarcaClick();
    }
    tela->showNormal();
    tela->resize(1300, 740);
    SalvaCaptura(tela, QStringLiteral("cobranca"));
    tela->BtPagamentoClick();
    ASSERT_TRUE(tela->PnPagamento->isVisible());
    EXPECT_EQ(tela->PgValorDivida->text(), QStringLiteral("1.000,00"));
    // 600 × (1 + 2 % + 0,1 % × 10) + 400 × (1 + 2 % + 0,1 % × 20)
    EXPECT_EQ(tela->PgValorCorrigido->text(), QStringLiteral("1.034,00"));
    tela->PgValorEntrada->setText(QStringLiteral("34,00"));
    tela->DataEntrada->setText(DataParaTexto(hoje));
    tela->PagamentoParcelas->setText(QStringLiteral("2"));
    tela->PagamentoJuros->setText(QStringLiteral("0"));
    tela->PagamentoSigaClick();
    EXPECT_EQ(tela->TotalParcelamento->text(), QStringLiteral("Total Geral: 1.034,00"));
    tela->EdPrincipal->setCurrentIndex(0);
    tela->EdSecundario->setCurrentIndex(0);
    tela->EdFormaPagamento->setCurrentIndex(tela->EdFormaPagamento->findText(QStringLiteral("DINHEIRO")));
    tela->MemoOrigemDebito->setPlainText(QStringLiteral("compras de janeiro"));
    SalvaCaptura(tela, QStringLiteral("cobranca-pagamento"));
    tela->EfetivarParcelamentoClick();
    EXPECT_FALSE(tela->PnPagamento->isVisible());
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(left(documento, 7), '|', cast(valorprevisto as decimal(10,2)))"
                                " order by documento) from recpag")),
              QStringLiteral("NP-00/2|34.00,NP-01/2|500.00,NP-02/2|500.00"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("2"));
}
