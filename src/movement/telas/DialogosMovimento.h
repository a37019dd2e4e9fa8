#pragma once
// The sales screen's own dialogs on one line or one header: the import
// charges of a header, the cost build-up of a purchase line and the PIS/COFINS
// (and ICMS) detail of a line.  Thin windows over their rules in
// movement/DespesasImportacao.h, movement/CustoImpostos.h and
// movement/DetalheItem.h; each saves what changed and nothing else.
#include "movement/DespesasImportacao.h"

#include <QDialog>
#include <QHash>

class EditDados;
class QLabel;
class QPushButton;

// "Despesas de importação".
class TEstoqueMovimentoImportacao : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueMovimentoImportacao(QWidget* pai = nullptr);
    // Opens the header and shows the dialog modally.
    void MostraImportacao(const QString& recno);
    // The same without showing it (tests and the screenshot).
    bool Prepara(const QString& recno);
    DespesasImportacao& regras() { return regras_; }
    QLabel* rotulo(const QString& coluna) const { return rotulos_.value(coluna); }
    EditDados* edit(const QString& coluna) const { return edits_.value(coluna); }
    void ExecutarClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    DespesasImportacao regras_;
    QHash<QString, QLabel*> rotulos_;
    QHash<QString, EditDados*> edits_;
};

// Registers the dialogs with the form registry.
void RegistraDialogosMovimento();
