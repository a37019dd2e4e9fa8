// The cheque dialog offscreen: the texts placed at the bank's positions on
// the print surface (read back from its PDF), and a bank without a layout
// stopping before anything is printed.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "finance/ChequesContas.h"
#include "finance/telas/CprCheque.h"
#include "platform/report/Relatorio.h"
#include "printing/telas/ChequeImpressao.h"

#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>

// Checks the cheque dialog with two accounts, one whose bank has print positions and one whose
// bank has none. SetUp ties account BANCO to ITAU, with every position filled, and CAIXA to
// BRADESCO, with all of them null. The first test takes the layout, lets the dialog place its
// texts on a print surface and reads them back from the PDF; the second goes through the print
// button's handler and expects a refusal.
class TelaCheque : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("alter table conta add nomebanco varchar(60)"));
        banco().executa(QStringLiteral("create table banco (recno int not null auto_increment primary key, Descricao varchar(60),"
                                       " ChequeValorTop int, ChequeValorLeft int, ChequeExtensoTop int, ChequeExtensoLeft int,"
                                       " ChequeExtenso2Top int, ChequeExtenso2Left int, ChequeNominalTop int, ChequeNominalLeft int,"
                                       " ChequeCidadeTop int, ChequeCidadeLeft int, ChequeDiaTop int, ChequeDiaLeft int,"
                                       " ChequeMesTop int, ChequeMesLeft int, ChequeAnoTop int, ChequeAnoLeft int) engine=InnoDB"));
        // There is no column list, so the values follow the order of the create table above, top
        // before left in each pair. For ITAU, 10,500 is the amount's top and left; a new column
        // would have to be added in both statements.
        banco().executa(QStringLiteral("insert into banco values (null,'ITAU',10,500,50,60,70,20,100,40,130,300,130,470,130,520,130,650),"
                                       "(null,'BRADESCO',null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null)"));
        banco().executa(QStringLiteral("update conta set nomebanco='ITAU' where ClienteConta='BANCO'"));
        banco().executa(QStringLiteral("update conta set nomebanco='BRADESCO' where ClienteConta='CAIXA'"));
        banco().executa(QStringLiteral("create table configgeral (recno int not null auto_increment primary key, cidadeempresa varchar(40))"
                                       " engine=InnoDB"));
        // The city printed on the cheque comes from this row; the PDF text is searched for
        // Salvador.
        banco().executa(QStringLiteral("insert into configgeral (cidadeempresa) values ('Salvador')"));
    }
};

TEST_F(TelaCheque, ZeroChequeIsWrittenInWordsAtTheBanksPositions) {
    TFrmCprCheque d;
    d.Prepara(QStringLiteral("BANCO"), QStringLiteral("05/03/2024"), QStringLiteral("aluguel"), QStringLiteral("123"), QStringLiteral("ACME"), 0.0);
    d.CkChequeNominal->setChecked(true);
    QString erro;
    const auto layout = Cheques::LayoutDaConta(QStringLiteral("BANCO"), &erro);
    ASSERT_FALSE(layout.isEmpty()) << erro.toStdString();
    TChequeImpressao s;
    d.MontaCheque(s, layout);
    // QPointF takes x first, so the stored top 10 and left 500 appear swapped as (500, 10).
    EXPECT_EQ(s.item(QStringLiteral("Valor")).area.topLeft(), QPointF(500, 10));
    EXPECT_EQ(s.item(QStringLiteral("Ano")).area.topLeft(), QPointF(650, 130));
    EXPECT_EQ(s.item(QStringLiteral("Nominal")).texto, QStringLiteral("ACME"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("cheque.pdf"));
    ASSERT_TRUE(s.relatorio.gravaPdf(pdf));
    QProcess p;
    // The "-" sends the text to standard output. pdftotext has to be installed on the machine;
    // without it the output is empty and the searches below fail.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Runs of spaces and line breaks become single spaces, so the spacing of the PDF text cannot
    // break a match such as "( ZERO )x.x.x".
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // The date 05/03/2024 is looked for in its three separate parts, with the month in words: 05,
    // Março, 2024.
    for (const char* t : {"* 0,00 *", "( ZERO )x.x.x", "ACME", "Salvador", "05", "Março", "2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " in " << texto.toStdString();
}

TEST_F(TelaCheque, BankWithoutLayoutStopsBeforePrinting) {
    TFrmCprCheque d;
    d.Prepara(QStringLiteral("CAIXA"), QStringLiteral("05/03/2024"), QString(), QStringLiteral("1"), QString(), 10.0);
    // With the cheque unticked and the copy ticked, the missing layout still stops the run, so the
    // check is not tied to printing the cheque itself.
    d.CkCheque->setChecked(false);
    d.CkCopia->setChecked(true);
    EXPECT_FALSE(d.SigaImprimirChequeClick());
    EXPECT_FALSE(d.impresso());
    // The message names the bank, BRADESCO, and not the account CAIXA given to Prepara.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("O Banco [BRADESCO] não tem configuração definida para impressão de Cheque.")));
}
