// The conversion and cancellation dialogs reached from the sales screen,
// offscreen: a quotation becomes a sale, and the sale is cancelled.
#include "../AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovConverter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Sets up the rights, the client and the forms for the sales screen and its dialogs. A test queues
// a step with noDialogo and then calls the button handler, which blocks in the modal dialog while
// the step runs there.
class ConverterTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"movimentover", "vendaver", "orcamentover", "vendaincluir", "vendaalterar"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
        RegistraTelasConversao();
    }
    void TearDown() override {
        // Closing does not delete the screen, since the test turns that off, so it is freed here
        // while the base environment is still up. It is null if the test ended before creating it,
        // and deleting null does nothing.
        delete tela;
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    // Runs `passo` on the modal dialog of the class once it is open.
    template <typename Dialogo>
    void noDialogo(std::function<void(Dialogo*)> passo) {
        // Must be queued before the call that opens the dialog: the dialog's own event loop fires
        // the timer. The step is captured by copy because noDialogo has returned by then.
        QTimer::singleShot(0, [passo] {
            auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            passo(d);
        });
    }
    static void foto(QWidget* w, const char* nome) {
        // The macro has to be a string literal, as it is joined to the path at compile time.
        const QString pasta = QStringLiteral(ZELVAR_SOURCE_DIR "/docs/screenshots");
        QDir().mkpath(pasta);
        w->grab().save(pasta + u'/' + QLatin1String(nome));
    }
    TEstoqueSaida* tela = nullptr;
};

TEST_F(ConverterTelaTeste, AQuotationBecomesASaleAndTheSaleIsCancelledFromTheSalesScreen) {
    // Ten units in stock and a quotation for 2 at 45 each, total 90: the balance should read 8
    // after the conversion and 10 again after the cancellation.
    produto(QStringLiteral("P1"), 10);
    sql(QStringLiteral("insert into os (empresa, numero, tipo, cliente, total, descontototal, data, nf) values"
                       " ('LOJA','OR-00000001/24','3','JOSE',90,0,curdate(),'')"));
    sql(QStringLiteral("insert into osdet (empresa, numero, tipo, codigo, descricao, qtde, precovenda, total) values"
                       " ('LOJA','OR-00000001/24','3','P1','P P1',2,45,90)"));
    tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    PedidoEntrada p;
    p.entrada = QStringLiteral("Show");
    ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), p);
    tela->CbTipo->setCurrentText(QStringLiteral("Orçamento"));
    ASSERT_EQ(tela->dados().Venda.totalRegistros(), 1);

    QStringList oferecidas;
    // Capturing the list by reference is sound because the handler called below returns only after
    // the dialog has closed, while the list is still in scope.
    noDialogo<TEstoqueMovimentoConverter>([&oferecidas](TEstoqueMovimentoConverter* d) {
        for (int i = 0; i < d->CbConverter->count(); ++i) oferecidas << d->CbConverter->item(i)->text();
        // If the label is missing, indexOf gives -1, which leaves no row selected.
        d->CbConverter->setCurrentRow(oferecidas.indexOf(QStringLiteral("Orçamento -> Venda")));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Converter OR-00000001/24 LOJA"));
        EXPECT_FALSE(d->CkManterOrcamento->isHidden());
        foto(d, "conversao-movimento.png");
        d->BtSigaConverterClick();
    });
    tela->BtConverterClick();
    EXPECT_EQ(oferecidas.value(0), QStringLiteral("Orçamento -> Adesão"));
    EXPECT_EQ(oferecidas.size(), 9);
    const QString vn = valor(QStringLiteral("select numero from venda"));
    ASSERT_TRUE(vn.startsWith(QStringLiteral("VN-"))) << qPrintable(vn);
    // Conversion moves the document: the row leaves os and the sale appears in venda under a new
    // VN- number.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 8);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Orçamento (OR-00000001/24) convertido para (") + vn + u')'));

    tela->CbTipo->setCurrentText(QStringLiteral("Venda"));
    // The cancellation acts on the current row, so the screen is first switched to sales and
    // placed on the new number.
    ASSERT_TRUE(tela->dados().Venda.localiza(QStringLiteral("numero"), vn));
    noDialogo<TEstoqueMovimentoCancelamento>([](TEstoqueMovimentoCancelamento* d) {
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral(" Cancelar Movimento Número [VN-")))
            << qPrintable(d->windowTitle());
        d->CkCancelaExclui->setChecked(true);
        foto(d, "cancelamento-movimento.png");
        d->BtSigaClick();
    });
    tela->BtCancelaVendaClick();
    EXPECT_EQ(liberacoes_.filter(QStringLiteral("Cancelamento de Movimento|vendacancelar")).size(), 1);
    // The cancelled sale keeps its row, with type C and its old number held in placa; comparing
    // the whole list also proves there is just one row.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(tipo,'|',placa) from venda")),
              QStringList{QStringLiteral("C|") + vn});
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 10);
}

}  // namespace
