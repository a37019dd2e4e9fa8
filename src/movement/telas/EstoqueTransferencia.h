#pragma once
// " Transferência de Produtos entre Filiais": the replenishment list of one
// company for another (movement/TransferenciaEstoque.h), reviewed, printed
// and posted.
#include "platform/db/Consulta.h"

#include <QDialog>

class GradeDados;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TEstoqueTransferencia : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueTransferencia(QWidget* pai = nullptr);
    ~TEstoqueTransferencia() override;

    // Offers the short recount, fills the lists, opens the list and shows
    // the screen (modally unless `modal` is false).
    void MostraTransfere(bool modal = true);

    void CapturarTransfereClick();
    void SigaCapClick();
    void SigaTransfereClick();
    void ExcluirTransfereClick();
    void PreviewTransfereClick();
    void SalvarTransfereClick();
    void SaidaTransfereClick();

    Consulta Transfere;
    QComboBox *CbOrigem = nullptr, *CbDestino = nullptr;
    QLineEdit* EdPeso = nullptr;
    GradeDados* DbgOrigem = nullptr;
    QPushButton *Capturar = nullptr, *Siga = nullptr, *Excluir = nullptr, *Preview = nullptr, *Salvar = nullptr,
                *Esc = nullptr;
    QGroupBox* PnEmpCap = nullptr;
    QComboBox *CbCapOrigem = nullptr, *CbCapDestino = nullptr;
    QListWidget *CkGrupo = nullptr, *CkSubGrupo = nullptr, *CkFornecedor = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abreLista(const QString& ordem = QStringLiteral("transfere desc"));
    void atualizaPeso();
    bool teclaGrade(int tecla);
    bool relacionadas_ = false;
};

void RegistraEstoqueTransferencia();
