#pragma once
// The two read-only grid balance windows: "Saldo Grade" (TGradeSaldoForm,
// from the grid distribution) and "Saldo de grade" (TEstoqueGradeSaldo, from
// the pick list, with the product's own balance beside the cells' sum).
#include <QDialog>

class QLabel;
class QTableWidget;

class TGradeSaldoForm : public QDialog {
    Q_OBJECT
public:
    explicit TGradeSaldoForm(QWidget* pai = nullptr);
    void ExibirSaldoGrade(const QString& idEstoque, bool modal = true);
    QTableWidget* Grade;
};

class TEstoqueGradeSaldo : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueGradeSaldo(QWidget* pai = nullptr);
    // False (and only a message) when the product has no grid movement in the company.
    bool MontaGrade(const QString& idEstoque, const QString& empresa, const QString& codigo, const QString& descricao,
                    const QString& saldo, bool modal = true);
    void ExecutarClick();
    QTableWidget* Grade;
    QLabel *LbEmpresa, *LbDescricao, *LbSaldo;

private:
    QString empresa_, codigo_;
};

// Fills a grid with the product's cells; answers their balance sum.
qint64 PreencheSaldoGrade(QTableWidget* grade, const QString& idEstoque);

void RegistraTelasGradeSaldo();
