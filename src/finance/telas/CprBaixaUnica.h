#pragma once
// TFrmCprBaixaUnica, "Baixa multipla com cheque": the marked entries paid
// with one cheque or card payment, optionally printing the cheque.

#include "finance/ChequesContas.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmCprBaixaUnica : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCprBaixaUnica(QWidget* pai = nullptr);
    // Fills the dialog and shows it modally; returns the filter condition,
    // extended by the settlement or unchanged when the dialog was left.
    QString Executar(const QString& total, const QString& fornecedor, const QString& filtro, const QString& documentos,
                     const QString& conta, const QString& forma, const QString& secundario, const QString& principal, const QString& tipo);
    // Fills without showing.
    void Prepara(const QString& total, const QString& fornecedor, const QString& filtro, const QString& documentos, const QString& conta,
                 const QString& forma, const QString& secundario, const QString& principal, const QString& tipo);
    bool SigaChequeClick();
    PedidoBaixaCheque pedido() const;
    QString resultado() const { return filtro_; }

    QLineEdit *ValorBaixa = nullptr, *ChequeCartao = nullptr, *ChequeDataPagamento = nullptr;
    QComboBox *ChequeFornecedor = nullptr, *ChequeCustoPrincipal = nullptr, *ChequeCustoSecundario = nullptr, *ChequeFormaPagamento = nullptr,
              *ChequeConta = nullptr, *EmpresaChequeCb = nullptr;
    QCheckBox *ChequeConciliado = nullptr, *ImprimaCheque = nullptr;
    QPushButton *SigaCheque = nullptr, *SaidaCheque = nullptr;

private:
    QString filtro_, documentos_, tipo_;
};
