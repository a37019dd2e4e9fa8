#pragma once
// The sales screen's own dialogs on one line or one header: the import
// charges of a header, the cost build-up of a purchase line and the PIS/COFINS
// (and ICMS) detail of a line.  Thin windows over their rules in
// movement/DespesasImportacao.h, movement/CustoImpostos.h and
// movement/DetalheItem.h; each saves what changed and nothing else.
#include "movement/CustoImpostos.h"
#include "movement/DespesasImportacao.h"
#include "movement/DetalheItem.h"

#include <QDialog>
#include <QHash>

class EditDados;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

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

// "Custos de impostos" of a purchase line.
class TEstoqueMovimentoImposto : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueMovimentoImposto(QWidget* pai = nullptr);
    void MostraImposto(const QString& recnoLinha, const QString& recnoCabecalho, const QString& totalMercadoria);
    bool Prepara(const QString& recnoLinha, const QString& recnoCabecalho, const QString& totalMercadoria);
    CustoImpostos& regras() { return regras_; }
    QLineEdit* PrecoTeste = nullptr;
    void RecalcularClick();
    void AtualizarPrecoClick();
    void SalvarClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostraCalculo(const CalculoCusto& c);
    CustoImpostos regras_;
    QHash<QString, EditDados*> edits_;
    QHash<QString, QLabel*> valores_;
    QLabel* aviso_ = nullptr;
};

// "Tributo PIS / COFINS" of a line.
class TFormDetalheItem : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetalheItem(QWidget* pai = nullptr);
    void CarregarDetalhe(const QString& recno, const QString& tipo, const QString& descricao, const QString& recnoCab);
    bool Prepara(const QString& recno, const QString& tipo, const QString& descricao, const QString& recnoCab);
    DetalheItem& regras() { return regras_; }
    QTabWidget* PgGeral = nullptr;
    QComboBox *CbTipoPis = nullptr, *CbTipoCofins = nullptr, *CbTipoCalculoPisSt = nullptr, *CbTipoCofinsSt = nullptr;
    void BtSalvarClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void aplicaEstado();
    EditDados* edit(QWidget* pai, QLayout* grade, const QString& rotulo, const QString& coluna, Consulta* dados, int linha,
                    int coluna0);
    DetalheItem regras_;
    QHash<QString, EditDados*> edits_;
    QLabel *LbSelecao = nullptr, *LbDescricaoPis = nullptr, *LbDescricaoCOFINS = nullptr;
    QWidget* paginaIcms_ = nullptr;
};

// Registers the dialogs with the form registry.
void RegistraDialogosMovimento();
