#pragma once
// "Clonar estoque" (TEstoqueClone): copies the product in focus into new
// codes, the listed products into another company, the product in focus
// into every company, or aligns the listed products with another company.
// Opened by the register's clone button; Executar shows it modally.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

class TEstoqueClone : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueClone(QWidget* pai = nullptr);
    void Executar(const QString& sqlLista, const QString& recno, bool modal = true);

    QRadioButton *CkClonarUnico = nullptr, *CkClonarEmpresa = nullptr, *CkClonarTodas = nullptr, *CkIgualarPreco = nullptr;
    QLineEdit *EdClone = nullptr, *EdCodigoClone = nullptr;
    QComboBox *CbEmpresaClone = nullptr, *CbEmpresaPreco = nullptr;
    QProgressBar* Progresso = nullptr;

public slots:
    // "Executar ( enter )": runs the option; the window closes after a run.
    void SigaCloneClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString sqlLista_, recno_;
};

void RegistraTelaClone();
