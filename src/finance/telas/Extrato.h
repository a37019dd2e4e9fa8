#pragma once
// TExtratoBancario, "Extrato Bancário": the kind, order, account and period
// of a bank statement; the lines are built in the scratch table `extrat`
// (finance/ExtratoBancario.h) and printed on the generic column listing.

#include "finance/ExtratoBancario.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TGenerico01;

class TExtratoBancario : public QWidget {
    Q_OBJECT
public:
    explicit TExtratoBancario(QWidget* pai = nullptr);
    // This month up to today, the account list, and the form shown.
    void GeraExtrato();
    // Builds and previews the statement; false when refused.
    bool GerarExtrato();
    ParametrosExtrato parametros() const;

    QRadioButton *Conciliado = nullptr, *Realizado = nullptr, *Futuro = nullptr, *Data = nullptr, *Cheque = nullptr;
    QComboBox* ComboConta = nullptr;
    QLineEdit *Inicio = nullptr, *Fim = nullptr;
    QLabel *LbInicio = nullptr, *LbFim = nullptr;
    QCheckBox* CkSaldoConciliado = nullptr;
    QProgressBar* ProgressoExtrato = nullptr;
    QPushButton *BtExecutar = nullptr, *BtCalculadora = nullptr, *BtSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// The statement's report over `extrat`, as built by GerarExtrato (the caller
// runs or frees it).
TGenerico01* RelatorioExtrato(const ParametrosExtrato& p, const ResultadoExtrato& r);
