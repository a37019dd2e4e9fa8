#pragma once
// TFrmCprSaldo, "Saldo bancário": the period, company and account of the
// bank balance; the balance is computed into the scratch table `saldo`
// (finance/SaldoBancario.h) and shown read-only by the registration form.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFrmCprSaldo : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCprSaldo(QWidget* pai = nullptr);
    // Prepares the fields (this month up to today, the lists) and shows the form.
    void DadosEntradaSaldo();
    // Validates the dates, computes and shows the list; false when refused.
    bool SigaSaldoClick();

    QLineEdit *InicioSaldo = nullptr, *FimSaldo = nullptr;
    QComboBox *DbEmpresa = nullptr, *DblConta = nullptr;
    QCheckBox *CkInvestimento = nullptr, *CkContaZerada = nullptr;
    QProgressBar* Etapa = nullptr;
    QPushButton *SigaSaldo = nullptr, *Sair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// Registers the bank balance, the bank statement and the income statement.
void RegistraTelasVisoesFinanceiras();
