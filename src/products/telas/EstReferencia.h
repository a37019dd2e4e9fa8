#pragma once
// "Estoque Referência" (TEstoqueReferencia): lists, adds and deletes the
// alternate references of one product.
#include "platform/db/Consulta.h"

#include <QDialog>

class GradeDados;
class QLineEdit;
class QPushButton;

class TEstoqueReferencia : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueReferencia(QWidget* pai = nullptr);
    void Executar(const QString& idEstoque, const QString& descricao, bool modal = true);
    void IncluirClick();
    void SalvarClick();
    void ExcluirClick();

    Consulta Referencias;
    GradeDados* Grade;
    QLineEdit* QtdeProdutos;
    QPushButton *BtIncluir, *BtSalvar, *BtExcluir;

private:
    // False, told to the person, while no product's references are open.
    bool produtoAberto();
    // Writes the row being edited; false, told to the person, when it failed.
    [[nodiscard]] bool gravaPendente();
    QString idEstoque_;
};

void RegistraTelaReferencia();
