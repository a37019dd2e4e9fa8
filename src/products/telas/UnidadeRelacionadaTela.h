#pragma once
// The related-unit chooser of a product ("TEstoqueUnidadeRelacionada",
// "Estoque Unidade Relacionada").  A code that names a related unit answers
// at once without showing anything; otherwise the product's related units
// are listed to pick one for the line, and a product without any closes at
// once.  The answer is left in UnidadeRelacionadaEscolhida (empty: the line
// keeps the product's own unit).
#include <QDialog>
#include <QString>

class QLabel;
class QTableWidget;

class TEstoqueUnidadeRelacionada : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueUnidadeRelacionada(QWidget* pai = nullptr);
    // Product recno; code (empty for the list); price level "1" to "4";
    // company.  The answer is in UnidadeRelacionadaEscolhida.
    void Executar(const QString& idProduto, const QString& codigo, const QString& nivel, const QString& empresa,
                  bool modal = true);
    const QString& nivel() const { return nivel_; }

    QLabel* LbTitulo = nullptr;
    QTableWidget* Grade = nullptr;

public slots:
    // Enter on a row: hands it over and closes.
    void EscolheClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString nivel_, idProduto_;
};

// Registers the product area's windows with the form registry.
void RegistraTelasProdutos();
