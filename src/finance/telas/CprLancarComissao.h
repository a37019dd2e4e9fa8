#pragma once
// TFrmCprLancarComissao, "Lançar comissão": the commission rows of one
// receivable, one per salesperson.  The rules live in LancamentoComissao.

#include "finance/LancamentoComissao.h"

#include <QDialog>

class ComboDados;
class EditDados;
class MemoDados;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmCprLancarComissao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCprLancarComissao(QWidget* pai = nullptr);
    // Prepares the first row of the receivable; false when it is gone.
    bool Executar(const QString& valorBase, const QString& recnoReceber);
    // Saves the row and asks for another salesperson.
    void SigaComissaoClick();

    LancamentoComissao Dados;
    QLineEdit *ValorBase = nullptr, *Percentual = nullptr;
    EditDados *Documento = nullptr, *DtDocumento = nullptr, *DtVencimento = nullptr, *DtPagamento = nullptr, *ValorComissao = nullptr,
              *NumeroCheque = nullptr;
    ComboDados *CbVendedor = nullptr, *CbPrincipal = nullptr, *CbSecundario = nullptr, *CbForma = nullptr, *CbTipoLancamento = nullptr,
               *CbConta = nullptr;
    MemoDados* Historico = nullptr;
    QRadioButton *RbConciliado = nullptr, *RbNaoConciliado = nullptr;
    QPushButton *SigaComissao = nullptr, *SaidaComissao = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};
