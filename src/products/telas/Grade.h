#pragma once
// "Grade" (TGradeLancamento): splits the quantity of one document line, or
// of one stock adjustment row, over the cells of the product's size and
// colour grid.  Created by its caller, shown modally by AbrirCamposGrade,
// freed when it closes; the answer is the line id under which the rows were
// stored, or "0" when the distribution was abandoned.
#include "products/GradeLancamento.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TGradeLancamento : public QDialog {
    Q_OBJECT
public:
    explicit TGradeLancamento(QWidget* pai = nullptr);
    // Prepares the working rows and shows the window; the result is also
    // written into *resultado when the window closes.  Modal: returns the
    // result after the close.
    QString AbrirCamposGrade(const QString& idLinha, const QString& codigo, const QString& empresa, const QString& numero,
                             const QString& qtde, const QString& tipo, const QString& origem, QString* resultado = nullptr,
                             bool modal = true);

    LancamentoGrade& lancamento() { return lancamento_; }
    // Sum of the working quantities.
    double TotalDistribuido() const;

    QLineEdit* EdtQtdeSolicitadaMovimento = nullptr;
    QTableWidget* DbgGradeMovimento = nullptr;  // the working rows
    QGroupBox* PnGrade = nullptr;               // " Itens da grade"
    QTableWidget* DbgGradeNovo = nullptr;       // the product's cells
    QPushButton *BtIncluir = nullptr, *BtGravar = nullptr, *BtExcluir = nullptr, *BtSiga = nullptr, *BtSaldo = nullptr,
                *BtEsc = nullptr;

public slots:
    void IncluirClick();
    // F3 in the rows: the current row is put in edit and the cell list opens.
    void EditarCelulaClick();
    // Enter, double click or "Enter" in the cell list: takes the focused cell.
    void TransfereCelula();
    void FechaListaClick();
    // The user types a quantity into the row being edited; false when refused.
    bool DigitaQtde(const QString& texto);
    void GravarClick();
    void ExcluirClick();
    void SigaClick();
    void SaldoClick();
    void EscClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaSelecao();
    void mostraLinhas();
    void depoisDeGravarOuExcluir(bool gravou);
    int linhaEdicao() const;

    LancamentoGrade lancamento_;
    QString* resultado_ = nullptr;
    bool esc_ = false, fechado_ = false, montando_ = false;
    // The row being edited: a new one (no recno) or a saved one.
    bool emEdicao_ = false;
    QString recnoEdicao_, idGradeEdicao_, desc1Edicao_, desc2Edicao_;
    double anterior_ = 0, valor_ = 0;
};

void RegistraTelaGradeLancamento();
