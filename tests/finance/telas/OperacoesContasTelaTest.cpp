// The finance screen's operation panels offscreen: "Distribuir" opens the
// real panel over the marked entries and writes through it; the transfer
// form opens from the registry as the finance menu opens it.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "finance/telas/CprArq.h"
#include "finance/telas/CprDoc.h"
#include "finance/telas/PaineisContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/ImageGen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Carries out two finance operations through their widgets and checks the rows they leave in
// recpag. The distribution starts from the entries screen: abre opens it, two entries are marked,
// and the panel is filled in and executed. The transfer has its own form, created straight from
// the registry. Each form is held in a QPointer, so TearDown can delete whichever one the test
// opened before it clears the shared registry.
class TelaOperacoesContas : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table tempempresav (descricao varchar(15)) engine=InnoDB"));
        // Two companies are needed, because the transfer goes from the first to the second and the
        // form's combo is expected to list both.
        banco().executa(QStringLiteral("insert into tempempresav values ('MATRIZ'),('FILIAL')"));
        LimpaRegistroFormularios();
        RegistraTelasFinanceiro();
    }
    void TearDown() override {
        delete tela.data();
        delete doc.data();
        LimpaRegistroFormularios();
        AmbienteContas::TearDown();
    }
    TCprContas* abre(const QString& item) {
        QWidget* f = CriaFormulario(QStringLiteral("TCprContas"));
        tela = qobject_cast<TCprContas*>(f);
        if (!tela) return nullptr;
        auto* combo = f->findChild<QComboBox*>(QStringLiteral("CbTipoConta"));
        combo->setCurrentIndex(combo->findText(item));
        ChamaEntrada(f, QStringLiteral("TCprContas"), PedidoEntrada{QStringLiteral("CbTipoContaChange"), {item}});
        return tela;
    }
    QPointer<TCprContas> tela;
    QPointer<QWidget> doc;
};

TEST_F(TelaOperacoesContas, DistributeButtonOpensThePanelAndWritesTheGroup) {
    direitos({QStringLiteral("CprVerPagar"), QStringLiteral("CprDistribuirPagar"), QStringLiteral("cprverusuariologado")});
    const QString a = entrada(QStringLiteral("1"), 100, hoje.addDays(2));
    const QString b = entrada(QStringLiteral("1"), 150, hoje.addDays(5));
    banco().executa(QStringLiteral("update recpag set formapagamento='DINHEIRO', cliente='ACME'"));
    TCprContas* t = abre(QStringLiteral("Pagar"));
    ASSERT_NE(t, nullptr);
    auto* botao = t->findChild<TImageGen*>(QStringLiteral("BtDistribuir"));
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isHidden());
    // AlternaMarca acts on the current row, so each entry is located before it is marked.
    for (const QString& r : {a, b}) {
        ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
        ASSERT_TRUE(t->dados().AlternaMarca());
    }
    botao->click();
    auto* painel = t->findChild<PainelDistribuir*>(QStringLiteral("PnDistribuir"));
    ASSERT_NE(painel, nullptr);
    EXPECT_FALSE(painel->isHidden());
    // The total is that of the marked entries, 100 + 150 = 250. Nothing is distributed yet, so the
    // remainder is the same and the execute button stays disabled.
    EXPECT_EQ(painel->LBDistribuir->text(), QStringLiteral("250,00"));
    EXPECT_EQ(painel->LBRestante->text(), QStringLiteral("250,00"));
    EXPECT_FALSE(painel->BtExecutaDistribuicao->isEnabled());

    // One line of the whole amount, paid today.
    Consulta& d = t->dados().ArqDistr;
    // Only the date and the history are filled in. The remainder still drops to 0,00 after the
    // line is saved, so the new line already carried the whole 250, and that zero is what enables
    // the button.
    d.campo(u"DataPagamento").defineTexto(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    d.campo(u"Historico").define(QStringLiteral("cheque 123"));
    painel->BtGravarDistribuirClick();
    EXPECT_EQ(painel->LBRestante->text(), QStringLiteral("0,00"));
    ASSERT_TRUE(painel->BtExecutaDistribuicao->isEnabled());

    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        t->resize(1360, 740);
        t->show();
        QCoreApplication::processEvents();
        t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("financeiro-distribuir.png")));
    }

    painel->BtExecutaDistribuicao->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Todos os Valores Foram Distribuidos. Número ")));
    EXPECT_TRUE(painel->isHidden());
    // Both original entries end as type 3 marked DISTRIBUIDO, and one DISTRIBUIDOR entry carries
    // the amount paid. The cast to double below drops the trailing decimals, so the value reads
    // 250.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where tipolancamento='DISTRIBUIDO' and tipo='3'")), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',cast(valorreal as double),historico) from recpag where tipolancamento='DISTRIBUIDOR'")),
              QStringLiteral("250|cheque 123"));
}

TEST_F(TelaOperacoesContas, TransferFormOpensFromTheMenuAndWrites) {
    QWidget* f = CriaFormulario(QStringLiteral("TFrmCprDoc"));
    // Stored before the cast is checked, so TearDown deletes the widget even when the assertion
    // ends the test early.
    doc = f;
    auto* form = qobject_cast<TFrmCprDoc*>(f);
    ASSERT_NE(form, nullptr) << "the registry still answers with the stand-in";
    ChamaEntrada(f, QStringLiteral("TFrmCprDoc"), PedidoEntrada{QStringLiteral("Doc"), {}});
    EXPECT_EQ(form->DataTransferencia->text(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(form->CbEmpresaOrigem->count(), 2);
    // No company is chosen in advance, so both combos are set by hand below.
    EXPECT_EQ(form->CbEmpresaOrigem->currentIndex(), -1);
    form->ContaSaque->setCurrentText(QStringLiteral("CAIXA"));
    form->ContaDeposito->setCurrentText(QStringLiteral("BANCO"));
    form->CbEmpresaOrigem->setCurrentIndex(0);
    form->CbEmpresaDestino->setCurrentIndex(1);
    // An amount with the thousands point is refused, and the same amount without it is accepted
    // further down.
    form->ValorTransferencia->setText(QStringLiteral("1.234,56"));
    EXPECT_FALSE(form->SigaDocClick());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Valor Invalido !!!")));
    form->ValorTransferencia->setText(QStringLiteral("1234,56"));
    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        form->show();
        QCoreApplication::processEvents();
        form->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("financeiro-doc.png")));
    }
    EXPECT_TRUE(form->SigaDocClick());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("DOC - Transferência entre contas foi efetivada com Sucesso, número DOC-")));
    // The transfer writes two entries: type 3 for the account the money leaves and type 4 for the
    // one it enters. Ordering by type makes the text predictable, and finding just these two shows
    // that the refused attempt wrote nothing.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(empresa,':',tipo,':',clienteconta) order by tipo) from recpag")),
              QStringLiteral("MATRIZ:3:CAIXA,FILIAL:4:BANCO"));
}
