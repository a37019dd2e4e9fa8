#pragma once
// TFrmCprCheque, "Cheque": shows the cheque as it will be printed and prints
// it at the positions of the account's bank, its back and its copy (the list
// of the entries it pays).  It writes nothing into the entries.

#include "finance/ChequesContas.h"

#include <QDialog>

class TChequeImpressao;

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmCprCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCprCheque(QWidget* pai = nullptr);
    // Fills the dialog, shows it modally; true when the cheque was sent to the print surface.
    bool Executar(const QString& conta, const QString& data, const QString& sql, const QString& historico, const QString& secundario,
                  const QString& principal, const QString& numero, const QString& documento, const QString& favorecido, double valor);
    // Fills without showing (the dialog's state for a caller or a test).
    void Prepara(const QString& conta, const QString& data, const QString& historico, const QString& numero, const QString& favorecido,
                 double valor);
    // Prints what is ticked; false (message shown) when the bank has no layout.
    bool SigaImprimirChequeClick();
    bool impresso() const { return impresso_; }
    // Puts the cheque's texts on the print surface at the bank's positions.
    void MontaCheque(TChequeImpressao& superficie, const QHash<QString, Cheques::Posicao>& layout);

    QLineEdit *NumeroCheque = nullptr, *ChequeNominal = nullptr, *ChequeCidade = nullptr;
    QLabel *NomeConta = nullptr, *ValorCheque = nullptr, *DataCheque = nullptr;
    QPlainTextEdit* ValorExtenso1 = nullptr;
    QCheckBox *CkChequeNominal = nullptr, *CkCheque = nullptr, *CkVerso = nullptr, *CkCopia = nullptr;
    QPushButton *ConfigurarCheque = nullptr, *SigaImprimirCheque = nullptr, *SaidaEmitirCheque = nullptr;

private:
    QString favorecido_, historico_, dia_, mes_, ano_, conta_;
    bool impresso_ = false;
};

// The copy of a cheque: the marked entries it pays, as a listing preview.
// False when its lines could not be written (told).
[[nodiscard]] bool MontaCopiaCheque(const QString& numero, const QString& valor, const QString& favorecido,
                                    const QString& conta);
