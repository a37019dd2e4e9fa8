// The automatic-settlement page of the multiple-settlement dialog: the fee
// and interest postings start from the global settings, and the page hands
// them and the credit-date choice to the return reader.

#include "finance/AmbienteContas.h"
#include "finance/telas/BaixaMultiplaTela.h"
#include "platform/boleto/RetornoTeste.h"
#include "support/CapturaTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Runs the automatic and the bulk settlement of one dialog against a prepared database and reads
// the outcome back from recpag. A test inserts an open entry with titulo, writes a matching return
// file with arquivo, starts the settlement through the dialog and then compares the entry and the
// postings it caused. The dialog is built last in SetUp because its fields start from the settings
// row, which therefore has to be in place first.
class BaixaAutomaticaTelaTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the statements below would run on an unprepared fixture.
        if (IsSkipped() || HasFatalFailure()) return;
        // Order matters: the columns are added before the update and insert that fill them. The
        // account's NomeBanco equals the bank's descricao, SICOOB, and that is the text the page's
        // bank combo shows.
        for (const char* sql : {
                 "alter table conta add NomeBanco varchar(30), add layoutcnab varchar(10), add NossoNumero varchar(30)",
                 "alter table configtavimax add BaixaCentroResultadoTarifa varchar(30), add BaixaPlanoContaTarifa varchar(30),"
                 " add BaixaCentroResultadoJuros varchar(30), add BaixaPlanoContaJuros varchar(30)",
                 "update configtavimax set BaixaCentroResultadoTarifa='DESPESAS', BaixaPlanoContaTarifa='TARIFAS',"
                 " BaixaCentroResultadoJuros='RECEITAS', BaixaPlanoContaJuros='JUROS'",
                 "create table banco (recno int not null auto_increment primary key, codigo varchar(3),"
                 " descricao varchar(30)) engine=InnoDB",
                 "insert into banco (codigo, descricao) values ('756','SICOOB')",
                 "insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab, NossoNumero) values"
                 " ('SICOOB','S','SICOOB','CNAB400','130')",
             })
            banco().executa(QString::fromUtf8(sql));
        // Later than both dates in the return file, 15 and 16 April, so a settlement dated from
        // today could not pass for one dated from the file.
        DataAtual = QStringLiteral("20/04/2024");
        DataHoraAtual = QStringLiteral("20/04/2024 10:00:00");
        tela_ = new TBaixaMultipla;
        tela_->MontaBaixaMultipla(QStringLiteral("2"));
    }
    void TearDown() override {
        // The QPointer turns null if the dialog has already been destroyed, and is null after a
        // skipped SetUp, so the delete happens at most once and before the base is torn down.
        if (tela_) delete tela_.data();
        AmbienteContas::TearDown();
    }
    // Returns the recno as text, ready for coluna. The NumeroDocumento set here must equal the
    // number given to arquivo, as with 123 in the first test, for the payment to find its entry.
    QString titulo(const QString& nosso, double valor) {
        const QString r = entrada(QStringLiteral("2"), valor, hoje);
        banco().executa(QStringLiteral("update recpag set NumeroDocumento=") + Aspas(nosso) +
                        QStringLiteral(", ClienteConta='SICOOB' where recno=") + r);
        return r;
    }
    void arquivo(const QVector<TituloPagoTeste>& pagos) {
        const QString nome = pasta_.filePath(QStringLiteral("CBR6430.ret"));
        QFile f(nome);
        // In a helper this assertion leaves the helper alone; the calling test carries on with the
        // path field unfilled.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written without an explicit close: the QFile flushes and closes when the function ends,
        // before a test starts the settlement.
        f.write(RetornoCnabTeste(TipoCobranca::Bancoob, true, pagos));
        tela_->EdArquivoBanco->setText(nome);
    }
    QString lancamentos() {
        // Gives the postings as one string, comma between rows and in recno order, so the expected
        // text also fixes the order of creation. With no matching row group_concat yields NULL,
        // which the blank-postings test expects as an empty string.
        return um(QStringLiteral("select group_concat(concat_ws('|',Tipo,cast(ValorPrevisto as decimal(12,2)),CustoSecundario,"
                                 "CustoPrincipal) order by recno) from recpag where Historico like '%Baixa Automática'"));
    }
    QPointer<TBaixaMultipla> tela_;
    QTemporaryDir pasta_;
};

TEST_F(BaixaAutomaticaTelaTeste, PostingsStartFromTheSettingsAndReachTheSettlement) {
    EXPECT_EQ(tela_->EdTarifaCentro->text(), QStringLiteral("DESPESAS"));
    EXPECT_EQ(tela_->EdTarifaPlano->text(), QStringLiteral("TARIFAS"));
    EXPECT_EQ(tela_->EdJurosCentro->text(), QStringLiteral("RECEITAS"));
    EXPECT_EQ(tela_->EdJurosPlano->text(), QStringLiteral("JUROS"));
    EXPECT_TRUE(tela_->CkDataCredito->isChecked());
    EXPECT_EQ(tela_->CbBancoConta->currentText(), QStringLiteral("SICOOB"));

    const QString a = titulo(QStringLiteral("123"), 100);
    // Amounts are in cents: 10000 face value plus 150 interest makes the 10150 paid, and 345 is
    // the bank's fee. They come back below as 100.00, 1.50 and 3.45.
    arquivo({{123, 10000, 10150, 150, 345}});
    tela_->Paginas->setCurrentIndex(1);
    SalvaCaptura(tela_.data(), QStringLiteral("baixa-automatica"));
    tela_->SigaBaixaAutomaticaClick();
    // At the face value on the credit date, the fee and the interest apart.
    EXPECT_EQ(coluna(a, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as decimal(12,2)))")),
              QStringLiteral("4|2024-04-16|100.00"));
    // The fee is posted first as type 3, then the interest as type 4. CustoSecundario leads in
    // each row, so the plan comes before the centre: TARIFAS, then DESPESAS.
    EXPECT_EQ(lancamentos(), QStringLiteral("3|3.45|TARIFAS|DESPESAS,4|1.50|JUROS|RECEITAS"));
    EXPECT_TRUE(tela_->MeBaixaMultipla->toPlainText().startsWith(QStringLiteral(" Localizado Boleto :123")));
    EXPECT_EQ(tela_->Paginas->currentWidget(), tela_->MeBaixaMultipla);
}

TEST_F(BaixaAutomaticaTelaTeste, BlankPostingsAndTheOccurrenceDate) {
    const QString a = titulo(QStringLiteral("124"), 50);
    arquivo({{124, 5000, 5200, 200, 300}});
    // One blank field of a pair is enough to drop its posting: the fee keeps its centre and the
    // interest keeps its plan, yet neither is posted.
    tela_->EdTarifaPlano->clear();
    tela_->EdJurosCentro->clear();
    tela_->CkDataCredito->setChecked(false);
    tela_->SigaBaixaAutomaticaClick();
    // Without interest posting the amount paid settles, on the occurrence date.
    EXPECT_EQ(coluna(a, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as decimal(12,2)))")),
              QStringLiteral("4|2024-04-15|52.00"));
    EXPECT_EQ(lancamentos(), QString());
}

// The bulk settlement keeps each entry's type unless the user picks one.
TEST_F(BaixaAutomaticaTelaTeste, BulkSettlementKeepsEachEntrysTypeUnlessOneIsPicked) {
    const QString normal = entrada(QStringLiteral("2"), 10, hoje);
    const QString distribuidor = entrada(QStringLiteral("2"), 20, hoje);
    banco().executa(QStringLiteral("update recpag set TipoLancamento='DISTRIBUIDOR' where recno=") + distribuidor);
    const QString data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    // The empty choice is what makes the first run leave TipoLancamento alone.
    EXPECT_EQ(tela_->MultiTipo->currentText(), QString());
    tela_->InicioMultiVencimento->setText(data);
    tela_->FimMultiVencimento->setText(data);
    EXPECT_TRUE(tela_->SigaMultiBaixaClick());
    EXPECT_EQ(coluna(normal, QStringLiteral("concat_ws('|',tipo,TipoLancamento)")), QStringLiteral("4|NORMAL"));
    EXPECT_EQ(coluna(distribuidor, QStringLiteral("concat_ws('|',tipo,TipoLancamento)")), QStringLiteral("4|DISTRIBUIDOR"));

    // Picked, the type is stamped on every entry settled.
    const QString outra = entrada(QStringLiteral("2"), 30, hoje);
    banco().executa(QStringLiteral("update recpag set TipoLancamento='DISTRIBUIDOR' where recno=") + outra);
    // One letter shorter than the DISTRIBUIDOR stored above, so the check below can tell a stamped
    // type from a kept one.
    tela_->MultiTipo->setCurrentText(QStringLiteral("DISTRIBUIDO"));
    EXPECT_TRUE(tela_->SigaMultiBaixaClick());
    EXPECT_EQ(coluna(outra, QStringLiteral("TipoLancamento")), QStringLiteral("DISTRIBUIDO"));
}

}  // namespace
