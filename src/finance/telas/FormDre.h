#pragma once
// TFormDre, "DRE - Demonstrativo resultado do exercício": the income
// statement per result centre and month (finance/Dre.h) in a sortable grid,
// the companies of each side, the drill-down into the finance entries, the
// chart of one line (TGraficoDre) and the printed statement.

#include "finance/Dre.h"

#include <QWidget>

class QChartView;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TFormDre : public QWidget {
    Q_OBJECT
public:
    explicit TFormDre(QWidget* pai = nullptr);

    // Computes the statement for the period and rebuilds the grid.
    void BtSigaClick();
    // The grid from the present content of the workstation's statement table.
    void MontaGrid();
    void BtConfigClick();
    void BtSalvarFiltroClick();
    // Drill-down ("Acessar financeiro") and chart ("Gráfico") of the current cell.
    void MenuItem1Click();
    void MenuItem2Click();
    // Prints the statement; false when refused.
    bool BtPreviewClick();

    QLineEdit *DataInicio = nullptr, *DataFim = nullptr;
    QTableWidget* SortGrid = nullptr;
    QFrame* PnEmpresas = nullptr;
    QListWidget *CbEmpresaDespesa = nullptr, *CbEmpresaReceita = nullptr;
    QPushButton *BtSiga = nullptr, *BtConfig = nullptr, *BtPreview = nullptr, *BtCalculadora = nullptr, *BtSair = nullptr,
                *BtSalvarFiltro = nullptr, *BtSairFiltro = nullptr;
    GradeDre grade;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void preencheEmpresas();
    bool jaMostrado_ = false;
};

// The chart of one line of the statement over its months (scratch table
// `rdegraf`); closing it drops the table.
class TGraficoDre : public QWidget {
    Q_OBJECT
public:
    explicit TGraficoDre(QWidget* pai = nullptr);
    ~TGraficoDre() override;
    void GerarGraficoDre(const QString& assunto, const QString& inicio, const QString& fim);
    QChartView* Grafico = nullptr;
    QPushButton *BtTotal = nullptr, *BtPreview = nullptr, *BtSair = nullptr;
    DadosGraficoDre dados;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};
