// The boleto screen over the work table: one account only, and Siga waits
// for the memo after a preview.

#include "finance/Boletos.h"
#include "finance/telas/BoletoBancario.h"
#include "platform/ui/GradeDados.h"
#include "support/CapturaTela.h"
#include "platform/sys/Caminhos.h"
#include "core/Globais.h"
#include "support/SqlTeste.h"
#include "finance/TabelasBoleto.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>

namespace {

// Drives the boleto screen from rows placed in the boleto work table and records the print jobs it
// produces instead of printing them. A test adds rows with linha, builds the screen with abre, and
// calls FormShow, which loads the rows or refuses them. SigaBoletoClick then either hands a job to
// the hook, which stores it in trabalhos_, or writes a remittance file, or does nothing, depending
// on the ticked boxes. The dates are globals fixed by the tests, so colours and file names do not
// depend on the real day.
class TelaBoletoTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QString& sql : TabelasBoletoTeste()) banco().executa(sql);
        // The preview test finds both values on the screen: the instruction as the memo's starting
        // text and the 'T' as a ticked CkEmitirLocal.
        banco().executa(QStringLiteral("update banco set Instrucao='Não aceitar após o vencimento', EmitirLocal='T'"
                                       " where codigo='001'"));
        TabelaMarca = QStringLiteral("marcaa0");
        DataHoje = QDate(2024, 4, 10);
        // Stands in for the printing step: it keeps a copy of the job and returns true, so the
        // screen carries on as after a successful print.
        ImprimeBoletosGancho = [this](const TrabalhoBoletos& t) {
            trabalhos_.push_back(t);
            return true;
        };
    }
    void TearDown() override {
        if (tela_) delete tela_.data();
        SqlTeste::TearDown();
    }
    // The arguments are what the tests vary: document, account, due date and number. Value and
    // customer are the same in every row. The due date goes into SQL as yyyy-MM-dd.
    void linha(const QString& documento, const QString& conta, const QString& vencimento, const QString& nosso) {
        banco().executa(QStringLiteral("insert into boleto (DataDocumento, DataVencimento, ValorPrevisto, Documento,"
                                       " ClienteConta, Cliente, NumeroDocumento, Complemento) values ('2024-03-01', ") +
                        Aspas(vencimento) + QStringLiteral(", 1234.5, ") + Aspas(documento) + u',' + Aspas(conta) +
                        QStringLiteral(", 'JOAO', ") + Aspas(nosso) + QStringLiteral(", 'JOAO DA SILVA ME')"));
    }
    // Builds the screen without showing it, which leaves room to call MostraLote before FormShow.
    TBoletoBancario* abre() {
        tela_ = new TBoletoBancario;
        return tela_;
    }
    QPointer<TBoletoBancario> tela_;
    std::vector<TrabalhoBoletos> trabalhos_;
};

TEST_F(TelaBoletoTeste, TwoAccountsInTheWorkTableCloseTheScreen) {
    linha(QStringLiteral("VN-1"), QStringLiteral("BB"), QStringLiteral("2024-04-10"), QStringLiteral("1"));
    linha(QStringLiteral("VN-2"), QStringLiteral("BB2"), QStringLiteral("2024-04-10"), QStringLiteral("2"));
    TBoletoBancario* t = abre();
    EXPECT_FALSE(t->FormShow());
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.startsWith(
        QStringLiteral("ANA existe mais de uma conta bancária na seleção de boletos e para emissão só pode ter 1 única")));
    // FormShow does not close the screen itself; it arms a 500 ms timer. The test checks that the
    // timer is running and does not wait for it to fire.
    EXPECT_TRUE(t->TimerSaida.isActive());
    EXPECT_EQ(t->TimerSaida.interval(), 500);
    EXPECT_TRUE(trabalhos_.empty());
}

TEST_F(TelaBoletoTeste, PreviewKeepsTheScreenAndSigaWaitsForTheMemo) {
    // The due dates lie around the fixed DataHoje of 10 April 2024: one day before, the day itself
    // and a month after, one for each colour case checked below.
    linha(QStringLiteral("VN-1"), QStringLiteral("BB"), QStringLiteral("2024-04-09"), QStringLiteral("41"));
    linha(QStringLiteral("VN-2"), QStringLiteral("BB"), QStringLiteral("2024-04-10"), QStringLiteral("42"));
    linha(QStringLiteral("VN-3"), QStringLiteral("BB"), QStringLiteral("2024-05-10"), QStringLiteral("43"));
    TBoletoBancario* t = abre();
    t->MostraLote(true);
    ASSERT_TRUE(t->FormShow());
    EXPECT_EQ(t->LbBanco->text(), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(t->DbObservacaoBanco->toPlainText(), QStringLiteral("Não aceitar após o vencimento"));
    EXPECT_TRUE(t->CkEmitirLocal->isChecked());
    t->show();
    SalvaCaptura(t, QStringLiteral("boleto-bancario"));
    t->Pg->setCurrentWidget(t->PgBoletoRelacao);
    SalvaCaptura(t, QStringLiteral("boleto-bancario-relacao"));
    // Overdue red, to come green, due today plain.
    EXPECT_EQ(t->DbgRecPag->coresDaCelula(0, 0).texto, QColor(Qt::red));
    // An invalid QColor means the grid sets no text colour for the cell, which is how "plain"
    // shows up here.
    EXPECT_FALSE(t->DbgRecPag->coresDaCelula(1, 0).texto.isValid());
    EXPECT_EQ(t->DbgRecPag->coresDaCelula(2, 0).texto, QColor(Qt::darkGreen));

    // The two check boxes exclude each other.
    t->CkLote->click();
    t->CkBoletoLazer->click();
    EXPECT_FALSE(t->CkLote->isChecked());
    // Replaces the text loaded from the bank, so the job's first instruction shows that the memo
    // as edited is used and not the stored one.
    t->DbObservacaoBanco->setPlainText(QStringLiteral("Pagável em qualquer banco"));
    t->SigaBoletoClick();
    ASSERT_EQ(trabalhos_.size(), 1u);
    EXPECT_TRUE(trabalhos_[0].visualizar);
    ASSERT_EQ(trabalhos_[0].boletos.size(), 3);
    EXPECT_EQ(trabalhos_[0].boletos[0].instrucoes.value(0), QStringLiteral("Pagável em qualquer banco"));
    EXPECT_EQ(FormProceda->ClienteEmail, QStringLiteral("JOAO"));
    // The screen stays; Siga comes back only with the memo.
    EXPECT_FALSE(t->SigaBoleto->isEnabled());
    t->CkBoletoLazer->setChecked(false);
    // Calling the slot directly goes past the disabled button, which a click() would not, so it is
    // the handler itself that must start no second job.
    t->SigaBoletoClick();
    EXPECT_EQ(trabalhos_.size(), 1u);
    // Called by hand in place of the focus event, since entering the memo is what gives Siga back.
    t->DbObservacaoBancoEnter();
    EXPECT_TRUE(t->SigaBoleto->isEnabled());
    // Nothing ticked: nothing runs.
    t->SigaBoletoClick();
    EXPECT_EQ(trabalhos_.size(), 1u);
    EXPECT_TRUE(t->isVisible());
}

// Back on the screen after a preview (its window over this one, then gone),
// the person finds the instruction memo in hand and Siga usable again, on the
// first page whichever page was left showing: a second run needs no reopening.
TEST_F(TelaBoletoTeste, SigaIsUsableAgainEachTimeTheScreenIsActivated) {
    linha(QStringLiteral("VN-1"), QStringLiteral("BB"), QStringLiteral("2024-04-10"), QStringLiteral("41"));
    TBoletoBancario* t = abre();
    ASSERT_TRUE(t->FormShow());
    t->show();
    QApplication::setActiveWindow(t);
    t->CkBoletoLazer->setChecked(true);
    // The second round shows that activation restores the button repeatedly and not just after the
    // first preview. The box stays ticked from before the loop.
    for (int vez = 1; vez <= 2; ++vez) {
        ASSERT_TRUE(t->SigaBoleto->isEnabled()) << vez;
        // A click() on a disabled button does nothing, so this goes through the button's real
        // state, unlike a direct call of the slot.
        t->SigaBoleto->click();
        ASSERT_EQ(trabalhos_.size(), size_t(vez));
        EXPECT_FALSE(t->SigaBoleto->isEnabled());
        // Leaves the other page showing, so that the return to PgBoletoEmitir has to come from the
        // activation.
        t->Pg->setCurrentWidget(t->PgBoletoRelacao);
        {
            // Takes the activation away from the screen as a preview window would, and is
            // destroyed at the end of the block, before the screen is activated again.
            QWidget previa;
            previa.show();
            QApplication::setActiveWindow(&previa);
        }
        QApplication::setActiveWindow(t);
        EXPECT_TRUE(t->SigaBoleto->isEnabled()) << vez;
        EXPECT_EQ(t->Pg->currentWidget(), t->PgBoletoEmitir) << vez;
        EXPECT_EQ(QApplication::focusWidget(), t->DbObservacaoBanco) << vez;
    }
}

TEST_F(TelaBoletoTeste, BatchWritesTheRemittanceOnceADayAndCloses) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    // The file names carry this date as ddMMyy: 05/03/2024 becomes 050324. The batch file has a 1
    // in front of it, CBB1050324.rem, while the day's file further down has none.
    DataAtual = QStringLiteral("05/03/2024");
    linha(QStringLiteral("VN-1"), QStringLiteral("BB"), QStringLiteral("2024-04-10"), QStringLiteral("41"));
    TBoletoBancario* t = abre();
    t->MostraLote(true);
    ASSERT_TRUE(t->FormShow());
    t->show();
    t->CkLote->setChecked(true);
    t->SigaBoletoClick();
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("txt/CBB1050324.rem"))))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(trabalhos_.empty());

    // A file of the bank named for the day stops the next batch.
    QFile dia(pasta.filePath(QStringLiteral("txt/CBB050324.rem")));
    // Opened and closed without writing: an empty file is enough, as its presence alone stops the
    // batch.
    ASSERT_TRUE(dia.open(QIODevice::WriteOnly));
    dia.close();
    // Drops the messages of the first run, so the exact list compared below holds those of the
    // second alone.
    apresentador_.limpa();
    TBoletoBancario* u = abre();
    u->MostraLote(true);
    ASSERT_TRUE(u->FormShow());
    u->CkLote->setChecked(true);
    u->SigaBoletoClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("Já foi gerado Lote com a data de hoje [ ") +
                                                  pasta.filePath(QStringLiteral("txt/CBB050324.rem")) +
                                                  QStringLiteral(" ] não é possível Gerar dois lotes por dia !!!")});
    // The refused batch must not use up a number: the account is still at lot 1.
    EXPECT_EQ(um(QStringLiteral("select NumeroLote from conta where ClienteConta='BB'")), QStringLiteral("1"));
}

}  // namespace
