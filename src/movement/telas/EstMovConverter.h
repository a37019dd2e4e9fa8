#pragma once
// The conversion dialog ("Converter Movimento") and the cancellation dialog
// ("Cancelar movimentação") of the sales screen: thin windows over
// movement/ConversaoMovimento.h and movement/CancelamentoMovimento.h.
#include "movement/CancelamentoMovimento.h"
#include "movement/ConversaoMovimento.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TEstoqueMovimentoConverter : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueMovimentoConverter(QWidget* pai = nullptr);
    // Opens the dialog modally for one movement; true when a conversion ran
    // to its end.
    bool Executar(const QString& recno, const QString& tabela, const QString& cliente, const QString& sqlItens,
                  const QString& tipoNome);
    // The same without showing it (tests and the screenshot).
    bool Prepara(const QString& recno, const QString& tabela, const QString& cliente, const QString& sqlItens,
                 const QString& tipoNome);
    void BtSigaConverterClick();
    bool resultado() const { return resultado_; }
    const MovimentoConverter& movimento() const { return movimento_; }

    QListWidget* CbConverter = nullptr;
    QCheckBox *CkManterOrcamento = nullptr, *CkManterPrePedido = nullptr, *CkManterPedidoFornecedor = nullptr;
    QLabel *LbManterOrcamento = nullptr, *LbManterPrePedido = nullptr, *LbManterPedidoFornecedor = nullptr;
    QComboBox* CbCfop = nullptr;
    QLineEdit* EdComissao = nullptr;
    QLabel* LbComissao = nullptr;
    QPlainTextEdit* MnAviso = nullptr;
    QPushButton *BtSigaConverter = nullptr, *BtSaidaConverter = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    MovimentoConverter movimento_;
    bool resultado_ = false;
};

class TEstoqueMovimentoCancelamento : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueMovimentoCancelamento(QWidget* pai = nullptr);
    // Runs the checks and the release and, when nothing refused, shows the
    // dialog modally.
    void Executar(const MovimentoCancelar& movimento);
    // The checks without showing the dialog; false when it would not open.
    bool Prepara(const MovimentoCancelar& movimento);
    void BtSigaClick();
    bool cancelado() const { return cancelado_; }

    QRadioButton *CkCancelaMantem = nullptr, *CkCancelaExclui = nullptr;
    QLabel *LbCancelaMantem = nullptr, *LbCancelaExclui = nullptr;
    QPushButton *BtSiga = nullptr, *BtSaida = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    MovimentoCancelar movimento_;
    bool cancelado_ = false;
};

void RegistraTelasConversao();
