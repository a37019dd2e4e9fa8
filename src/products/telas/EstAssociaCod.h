#pragma once
// " Relação de Produtos - Associação entre códigos" (TFormAssociaCod): ties
// every item of a supplier's note to a product of the company before the
// purchase is captured from the XML, and offers to register the products
// that are missing.  AssociarProdutos shows it modally and answers whether
// the purchase entry may go on.
#include "products/AssociaCodigos.h"

#include <QDialog>

class QTableWidget;

class TFormAssociaCod : public QDialog {
    Q_OBJECT
public:
    explicit TFormAssociaCod(QWidget* pai = nullptr);
    bool AssociarProdutos(const QList<ItemNotaFornecedor>& itens, const QString& empresa, const QString& cnpj,
                          bool preencheExtra, bool modal = true);
    // The answer once the window closed.
    bool resultado() const { return resultado_; }
    AssociacaoCodigos& associacao() { return associacao_; }

    QTableWidget* Grade = nullptr;

public slots:
    void EfetivarClick();
    void ContinuarClick();
    void VerTodosClick();
    void SaidaClick();
    // F3 in the list: the product pick list on "Código Interno [ F3 ]".
    void EscolheProduto(int linha);
    // F3 on "Natureza [ F3 ]": the search of the operation natures fills the row's CFOP.
    void EscolheNatureza(int linha);
    void Finalizar();
    void Atualiza();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tomaProduto(const QString& recno, const QString& codigo);
    AssociacaoCodigos associacao_;
    QString estado_ = QStringLiteral("ABORTAR");
    bool preencheExtra_ = false, resultado_ = false, fechado_ = false, montando_ = false;
};

void RegistraTelaAssociaCod();
