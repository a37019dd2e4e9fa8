#pragma once
// "Configuração de Etiqueta": the workstation's label settings (the label
// columns of `configgrl<n>`), with a test sheet.
#include "platform/db/Consulta.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEstoqueConfigEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueConfigEtiqueta(QWidget* pai = nullptr);
    ~TEstoqueConfigEtiqueta() override;

    // Opens the row and shows the form; `modal` false leaves it open (tests).
    void Mostra(bool modal = true);
    void BtGravarClick();
    // Shows or hides the controls the label type does not use.
    void CbTermicaChange();

    Consulta Config;
    QComboBox *CbTermica = nullptr, *CbTipoEANcodbarra = nullptr;
    QLabel* LbTipoEan = nullptr;
    // The numeric settings by column.
    std::map<QString, QLineEdit*> Numeros;
    std::map<QString, QCheckBox*> Caixas;
    QPushButton *BtGravar = nullptr, *BtSaida = nullptr, *GeraCodigoTeste = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // False, told to the person, when nothing was written.
    bool grava();
    std::map<QString, QLabel*> rotulos_;
    std::map<QString, QString> carregado_;  // the row's texts as opened
};

void RegistraTelaConfigEtiqueta();
