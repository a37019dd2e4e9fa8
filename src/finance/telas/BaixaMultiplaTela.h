#pragma once
// TBaixaMultipla, "Baixa multipla": the bulk settlement of the open entries
// of one kind, and the automatic settlement from a bank's return file.

#include "finance/BaixaMultipla.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TBaixaMultipla : public QDialog {
    Q_OBJECT
public:
    explicit TBaixaMultipla(QWidget* pai = nullptr);
    // Keeps the list's type and sets the labels; the caller shows the dialog.
    void MontaBaixaMultipla(const QString& tipo);
    // Settles; true when entries were settled (the dialog closes).
    bool SigaMultiBaixaClick();
    void SigaBaixaAutomaticaClick();
    // Chooses the return file (the folder "banco" of the program first).
    void ImLocalRetornoBancoClick();
    PedidoBaixaMultipla pedido() const;

    QTabWidget* Paginas = nullptr;
    QLabel *LbMulti = nullptr, *LbConta = nullptr, *LbAtividade = nullptr;
    QLineEdit *MultiDocumento = nullptr, *InicioMultiVencimento = nullptr, *FimMultiVencimento = nullptr, *MultiPagamento = nullptr,
              *EdArquivoBanco = nullptr;
    // Where the bank's fee and the interest paid are posted (blank: not posted).
    QLineEdit *EdTarifaCentro = nullptr, *EdTarifaPlano = nullptr, *EdJurosCentro = nullptr, *EdJurosPlano = nullptr;
    QCheckBox* CkDataCredito = nullptr;
    QToolButton* ImLocalRetornoBanco = nullptr;
    QComboBox *DbMultiCliente = nullptr, *MultiFormaPagamento = nullptr, *MultiAtividade = nullptr, *MultiEmpresa = nullptr,
              *MultiConta = nullptr, *MultiTipo = nullptr, *MultiForma = nullptr, *CbBancoConta = nullptr;
    QCheckBox* CkBaixaConciliada = nullptr;
    QPlainTextEdit* MeBaixaMultipla = nullptr;
    QPushButton *SigaMultiBaixa = nullptr, *SigaBaixaAutomatica = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString tipo_;
};
