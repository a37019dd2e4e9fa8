#pragma once
// TZelvarContrato, "Impressão de Contrato": prints a contract for one
// customer from one of the four models the installation configured; model 4
// also takes one of the customer's movements with its items and instalments.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TZelvarContrato : public QDialog {
public:
    explicit TZelvarContrato(QWidget* pai = nullptr);

    // Loads the customer of that recno and shows the form modally.
    void AtivarContrato(const QString& registro);
    // The load alone (tests, and the step before exec).
    void carrega(const QString& registro);

    QComboBox* CbTipoListagem;
    QLabel* LbDocumento;
    QLineEdit* DocumentoNumero;
    QPushButton *BtSiga, *BtSaida, *BtDefineImpressora;
    QString ContratoCnpj, ContratoEmpresa, ContratoFantasia;

    void CbTipoListagemClick();
    // "Executar": false when the print was refused.
    bool BtSigaClick();
    // How a template runs: ImprimeFastReport in preview by default.
    std::function<bool(const QString& modelo, const QString& titulo1, const QString& titulo2, const QString& titulo3)> executa;
};

// Registers the form with the form registry (TZelvarContrato, AtivarContrato).
void RegistraZelvarContrato();
