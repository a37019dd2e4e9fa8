/*
 * Draws a distribution pie and opens a second pie for the slice that is clicked. CalculoDespesa
 * fills the work table, keeps its input in `entrada` and shows the chart through Mostra, whose
 * GraficoMontado hook connects the slices. A click passes the slice's label and the kept input to
 * a new TGraficoSegundoNivel, which computes the split into a table of its own.
 */
#include "charts/telas/GraficoDistribuicao.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>

TGraficoDespesaGlobal::TGraficoDespesaGlobal(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoDespesaGlobal"), QStringLiteral(" Distribuíção"), pai) {
    Imprimir->setEnabled(true);
}

// The wait cursor set here is restored on the early return, and otherwise by Mostra at the end.
void TGraficoDespesaGlobal::CalculoDespesa(const EntradaDistribuicao& e, const ProgressoGrafico& progresso) {
    entrada = e;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!tabela.cria()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    setWindowTitle(e.saidas ? QStringLiteral("Distribuíção de Saídas") : QStringLiteral("Distribuíção de Entradas"));
    Grafico1->setToolTip(QStringLiteral("Click no Pedaço da Pizza para Extratificar"));
    // The table must be filled before Mostra opens it. The result also names the label and value
    // columns, which the pie and the printed table both use.
    const ResultadoDistribuicao r = CalculaDistribuicao(e, tabela.nome(), progresso);
    tituloGrafico = r.titulo;
    subtitulo = r.subtitulo;
    totais = r.totais;
    ordem = QStringLiteral(" order by Percentual");
    series = {{QStringLiteral("Series1"), r.titulo, TipoSerie::Pizza, QColor(), r.colunaRotulo, r.colunaValor}};
    colunasImpressao = {{e.porCentro ? QStringLiteral("Centro de Resultado") : QStringLiteral("Plano de Contas"),
                         r.colunaRotulo, false, 70.0},
                        {e.saidas ? QStringLiteral("Saída") : QStringLiteral("Entrada"), r.colunaValor, true, 40.0},
                        {QStringLiteral("Percentual"), QStringLiteral("percentual1"), true, 30.0}};
    Mostra(progresso);
}

// Connected anew for each chart shown, because the slices belong to that chart. The picture made
// for printing does not pass through here and needs no clicks.
void TGraficoDespesaGlobal::GraficoMontado(QChart* chart) {
    QPieSeries* pizza = PizzaDoGrafico(chart);
    if (!pizza) return;
    connect(pizza, &QPieSeries::clicked, this,
            [this](QPieSlice* fatia) { Grafico1ClickSeries(fatia->property("rotulo").toString()); });
}

// The new form has no parent, so it stays open when this one closes and deletes itself on its own
// closing.
TGraficoSegundoNivel* TGraficoDespesaGlobal::Grafico1ClickSeries(const QString& rotulo) {
    // The merged slice and the accounts are no result centre: a split of them
    // would always be empty.
    if (!SliceDetalhavel(entrada.porCentro, rotulo)) return nullptr;
    auto* f = new TGraficoSegundoNivel;
    f->PlanoConta(entrada.saidas, rotulo, entrada.periodos, entrada.empresas);
    return f;
}

// MontaImpressao calls this before drawing, so the printed pie follows the same order as the
// table. `ordem` keeps this value until the next CalculoDespesa.
bool TGraficoDespesaGlobal::AntesImpressao() {
    // The printed table keeps the order the rows were written, the merged row last.
    ordem = QStringLiteral(" order by recno");
    AbreDados();
    return true;
}

TGraficoSegundoNivel::TGraficoSegundoNivel(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoSegundoNivel"), QStringLiteral(" Extratificação"), pai) {
    // The split has no printed version: no button that does nothing.
    Imprimir->hide();
}

// Called once on a new form by the click. `ordem` stays empty, so the rows come in whatever order
// the database returns them.
void TGraficoSegundoNivel::PlanoConta(bool saidas, const QString& rotulo, const PeriodosGrafico& periodos,
                                      const EmpresasGrafico& empresas) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!tabela.cria()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const ResultadoDistribuicao r = CalculaSegundoNivel(saidas, rotulo, periodos, empresas, tabela.nome());
    tituloGrafico = r.titulo;
    subtitulo = r.subtitulo;
    totais = r.totais;
    setWindowTitle(r.titulo);
    series = {{QStringLiteral("Series1"), r.titulo, TipoSerie::Pizza, QColor(), QStringLiteral("custosecundario"),
               QStringLiteral("Saida")}};
    Mostra();
    Imprimir->hide();
}
