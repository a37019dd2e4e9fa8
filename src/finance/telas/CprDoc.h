#pragma once
// TFrmCprDoc, "DOC - Transferência entre Contas": money moved between two
// accounts of the group, written as a paid and a received entry under one
// DOC number.  The form gathers the fields; OperacoesContas writes.

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmCprDoc : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCprDoc(QWidget* pai = nullptr);
    // Fills the lists, clears the fields, dates it today and shows it.
    void Doc();
    // Checks and writes; true when the transfer was written (the form closes).
    bool SigaDocClick();
    void ValorTransferenciaExit();

    QComboBox *ContaSaque = nullptr, *ContaDeposito = nullptr, *CbForma = nullptr, *CbEmpresaOrigem = nullptr,
              *CbEmpresaDestino = nullptr, *CbConciliado = nullptr;
    QLineEdit *ChequeTransferencia = nullptr, *DataTransferencia = nullptr, *ValorTransferencia = nullptr, *EdHistorico = nullptr;
    QPushButton *SigaDoc = nullptr, *DocCalculadora = nullptr, *SaidaDoc = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};

// Registers the form and its entry "Doc" with the form registry.
void RegistraTelaCprDoc();
