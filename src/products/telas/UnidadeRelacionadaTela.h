#pragma once
// The related-unit chooser of a product ("TEstoqueUnidadeRelacionada").  A
// code that names a related unit answers at once without showing anything;
// the list of the product's related units to pick from comes with the
// product tools.
#include <QDialog>
#include <QString>

class TEstoqueUnidadeRelacionada : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueUnidadeRelacionada(QWidget* pai = nullptr);
    // Product recno; code (empty for the list); price level "1" to "4";
    // company.  The answer is in UnidadeRelacionadaEscolhida.
    void Executar(const QString& idProduto, const QString& codigo, const QString& nivel, const QString& empresa);
    const QString& nivel() const { return nivel_; }

private:
    QString nivel_;
};

// Registers the product area's windows with the form registry.
void RegistraTelasProdutos();
