#pragma once
// TBoletoBancario, "Emitir Boleto Bancário": the boletos of the work table
// reviewed before they are previewed and printed or sent to the bank as a
// remittance batch.  The ledgers reach it through GerarBoletos; the
// multiple settlement uses the same form, unseen, to read a return file.

#include "platform/db/Consulta.h"

#include <QDialog>
#include <QTimer>

class EditDados;
class GradeDados;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TBoletoBancario : public QDialog {
    Q_OBJECT
public:
    explicit TBoletoBancario(QWidget* pai = nullptr);
    ~TBoletoBancario() override;

    // The batch check box is offered only by the ledgers' opener.
    void MostraLote(bool mostra);
    // Opens the bank, the work table and the account.  False when the work
    // table holds more than one account: told, and the form closes itself
    // shortly after (TimerSaida).
    bool FormShow();
    void SigaBoletoClick();
    // Each activation: back to where the form was shown, on the first page,
    // in the instruction memo.
    void FormActivate();
    // The memo got the focus: Siga can run again.
    void DbObservacaoBancoEnter();
    void DbObservacaoBancoExit();
    void CkBoletoLazerClick();
    void CkLoteClick();

    QTabWidget* Pg = nullptr;
    QWidget *PgBoletoEmitir = nullptr, *PgBoletoRelacao = nullptr;
    QLabel* LbBanco = nullptr;
    QPlainTextEdit* DbObservacaoBanco = nullptr;
    QCheckBox *CkBoletoLazer = nullptr, *CkLote = nullptr, *CkEmitirLocal = nullptr;
    GradeDados* DbgRecPag = nullptr;
    EditDados* DbCliente = nullptr;
    QPushButton *SigaBoleto = nullptr, *DefineImpressora = nullptr, *SaidaBoleto = nullptr;
    Consulta Banco, ArqBoleto, Conta;
    QTimer TimerSaida;
    // The top an opener asked for; 0 centres the form.
    int EdTopo = 0;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void posicionaBanco(const QString& nomeBanco);
    int topo_ = 0;
};

// Registers the screen, the ledgers' GerarBoletos and the deposit commitment
// with the form registry.
void RegistraTelasBoleto();
