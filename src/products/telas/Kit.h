#pragma once
// " Tabela de Kits" (TKitTmpForm): the company's kits with the value of one
// kit, to post one into a document.  Created by its caller; MontarKit posts
// a given kit at once, or shows the list modally, and answers whether a kit
// was posted.  Without a document the chosen kit and number of kits are
// handed over in FormProceda->Produto and ->Qtde instead.
#include <QDialog>

class QLineEdit;
class QTableWidget;

class TKitTmpForm : public QDialog {
    Q_OBJECT
public:
    explicit TKitTmpForm(QWidget* pai = nullptr);
    bool MontarKit(const QString& empresa, const QString& numero, const QString& kit, const QString& maquina,
                   const QString& tipo, bool modal = true);
    bool postado() const { return postado_; }

    QLineEdit* EdtFiltro = nullptr;    // "Filtrar Descrição"
    QLineEdit* EdtQtdeKits = nullptr;  // "Qtde de Kits"
    QTableWidget* Grade = nullptr;

public slots:
    // Enter, double click or "Transfere Alt + S": takes the focused kit.
    void TransfereClick();
    void Filtra();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString empresa_, numero_, maquina_, tipo_;
    bool postado_ = false;
};

void RegistraTelaKit();
