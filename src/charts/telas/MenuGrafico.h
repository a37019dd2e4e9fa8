#pragma once
// TFrmMenuGrafico ("Gráficos"): the one entry to the management charts.  A
// tab per family of charts, each with its list of chart types and the inputs
// the chosen type needs; "&Siga" checks them and the user's rights, creates
// the chart form and runs it.  The menu stays open while charts are shown.

#include "charts/DadosGrafico.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFormGrafico;

class TFrmMenuGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMenuGrafico(QWidget* pai = nullptr);

    // Title strip.
    QPushButton *SigaRelatorio = nullptr, *MouseHelp = nullptr, *BtMestre = nullptr, *Sair = nullptr;
    QProgressBar *Etapa = nullptr, *Progresso = nullptr;
    QLabel* Duracao = nullptr;
    QTabWidget* PageGrafico = nullptr;
    QWidget *PgGraficoFinanceiro = nullptr, *PgGraficoEstoque = nullptr, *PgGraficoTobrix = nullptr;
    // The law-office and union pages: never shown here.
    QWidget *PgParvim = nullptr, *PgSindicato = nullptr;

    // Financial tab.
    QListWidget *CbGraficoFinanceiroTipo = nullptr, *CbEmpresaCpr = nullptr;
    QLabel* LbEmpresaCpr = nullptr;
    QGroupBox *GrEmissao = nullptr, *GrVencimento = nullptr, *GrPagamento = nullptr;
    QLineEdit *InicioEmissao = nullptr, *FimEmissao = nullptr, *InicioVencimento = nullptr, *FimVencimento = nullptr,
              *InicioPagamento = nullptr, *FimPagamento = nullptr;
    QGroupBox* GraficoAlvo = nullptr;
    QRadioButton *GrCustoPrincipal = nullptr, *GrCustoSecundario = nullptr, *UmCustoPrincipal = nullptr,
                 *UmCustoSecundario = nullptr;
    QLineEdit *EdGraficoCentroResultado = nullptr, *EdGraficoPlanoConta = nullptr, *QtdePedacos = nullptr;
    QGroupBox* GrGraficoFinanceiroModelo = nullptr;
    QRadioButton *RdFinanceiroPizza = nullptr, *RdFinanceiroBarra = nullptr, *RdFinanceiroLinear = nullptr;

    // Stock tab.
    QListWidget *CbGraficoEstoqueTipo = nullptr, *CbGraEstEmp = nullptr, *CbGraEstDados = nullptr,
                *CbGraEstVendedor = nullptr;
    QLabel *LbEmpresaEstoque = nullptr, *LbGraEstDados = nullptr;
    QLineEdit *InicioEstoque = nullptr, *FimEstoque = nullptr;
    QWidget* PnDadosEstoque = nullptr;
    QGroupBox *GrGraficoEstoqueFoco = nullptr, *GrGraficoEstoqueModelo = nullptr;
    QRadioButton *CkGraficoEstoqueValor = nullptr, *CkGraficoEstoqueQtde = nullptr, *GrGraficoEstoquePizza = nullptr,
                 *GrGraficoEstoqueBarras = nullptr, *GrGraficoEstoqueLinear = nullptr;

    // Indicators tab (the module "ZELVARCASTELLANY" only).
    QListWidget *CbGraTobrixTipo = nullptr, *CbGraTobrixOpcao = nullptr, *CkTobrixGraficoEmpresa = nullptr,
                *CkTobrixGraficoStatus = nullptr;
    QRadioButton *RdTobrixGraficoPizza = nullptr, *RdTobrixGraficoBarra = nullptr, *RdTobrixGraficoLinear = nullptr,
                 *CkTobrixGraficoFocoValor = nullptr, *CkTobrixGraficoFocoQtde = nullptr;
    QLineEdit *GraTobrixDataInicio = nullptr, *GraTobrixDataFim = nullptr;
    QGroupBox *PnTobrixGraficoModelo = nullptr, *PnTobrixGraficoFoco = nullptr, *PnTobrixPeriodo = nullptr;
    QWidget *PnTobrixGraficoStatus = nullptr, *PnTobrixOpcao = nullptr, *PnTobrixEmpresa = nullptr;
    QListWidget* LbxTobrixGraficoStatus = nullptr;

    // The chart form the last run created (tests and the drill-downs look at it).
    QPointer<TFormGrafico> ultimoGrafico;

    // The inputs as the chart routines take them.
    PeriodosGrafico periodos() const;
    static EmpresasGrafico empresas(const QListWidget* lista);
    ProgressoGrafico progresso();

public slots:
    void SigaRelatorioClick();
    void SairClick();
    void BtMestreClick();
    void CbGraficoTipoClick();
    void CbGraficoEstoqueTipoClick();
    // The indicators tab shows the inputs of its type, option and chart kind.
    void CbGraTobrixTipoClick();
    void CbGraTobrixOpcaoClick();
    void RdTobrixGraficoPizzaClick();
    void PageGraficoChange();
    void EdGraficoCentroResultadoChange();
    void EdGraficoPlanoContaChange();
    // A click on "Empresa Específica" (or "Dados a Processar"): unticks every
    // item of the list, the next click ticks them all again.
    void ImEmpresaEstoqueClick(QListWidget* lista);

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormShow();
    void Reinicia();
    void RodaFinanceiro();
    void RodaEstoque();
    void RodaIndicadores();
    void Dispara(TFormGrafico* grafico);
    bool mostrado_ = false;
    bool trocandoAlvo_ = false;
};

// Registers the chart menu with the form registry.
void RegistraTelasGraficos();
