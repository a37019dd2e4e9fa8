/*
 * Fills and shows the stock charts. Gerar and GerarGrafico take the same path: wait cursor, work
 * table, a calculation that receives the table's name, then the title lines, the order and the
 * series stored in the form. Mostra comes after all of these, since it is passed nothing but the
 * progress callbacks. The last two forms have only a constructor here, which names them and sets
 * their title.
 */
#include "charts/telas/GraficosEstoque.h"

#include <QApplication>
#include <QChartView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Closes the form on Esc and keeps the focus away from the buttons.
class TeclaSaidaEdit : public QLineEdit {
public:
    explicit TeclaSaidaEdit(QWidget* pai) : QLineEdit(pai) {}

protected:
    void keyPressEvent(QKeyEvent* evento) override {
        if (evento->key() == Qt::Key_Escape) {
            // window() is the top-level form; close() on the edit itself would only hide the edit.
            window()->close();
            return;
        }
        QLineEdit::keyPressEvent(evento);
    }
};

}  // namespace

TGraficoMelhorVendedor::TGraficoMelhorVendedor(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoMelhorVendedor"), QStringLiteral(" Melhor Vendedor"), pai) {
    Imprimir->setEnabled(true);
    TeclaSaida = new TeclaSaidaEdit(PnGrafico);
    TeclaSaida->setObjectName(QStringLiteral("TeclaSaida"));
    // One pixel is too small to notice, yet the edit counts as shown and can hold the focus, which
    // a hidden widget can't.
    TeclaSaida->setFixedSize(1, 1);
    colunasImpressao = {{QStringLiteral("Vendedor"), QStringLiteral("custoprincipal"), false, 70.0},
                        {QStringLiteral("Total"), QStringLiteral("entrada"), true, 40.0},
                        {QStringLiteral("Percentual"), QStringLiteral("percentual"), true, 30.0}};
}

void TGraficoMelhorVendedor::Gerar(const QString& inicio, const QString& fim, const EmpresasGrafico& empresas,
                                   const ProgressoGrafico& progresso, const QString& modo) {
    // The cursor stays set after a successful start; a failed cria() takes back just this one
    // before leaving.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!tabela.cria()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const ResultadoVendedor r = CalculaMelhorVendedor(inicio, fim, empresas, modo, tabela.nome(), progresso);
    // value() gives an empty text where the result has fewer than three lines, so a short list
    // leaves the title parts blank.
    tituloGrafico = r.titulo.value(0);
    subtitulo = r.titulo.value(1);
    totais = r.titulo.value(2);
    ordem = QStringLiteral(" order by entrada");
    // One pie, labelled from CustoPrincipal and sized by Entrada. The colour is left invalid
    // because MontaGrafico doesn't read it for a pie.
    series = {{QStringLiteral("Series1"), tituloGrafico, TipoSerie::Pizza, QColor(), QStringLiteral("CustoPrincipal"),
               QStringLiteral("Entrada")}};
    Mostra(progresso);
    // Comes after Mostra so that the focus ends on the edit and Esc closes the form at once.
    TeclaSaida->setFocus();
}

TGraficoFaturamento::TGraficoFaturamento(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoFaturamento"), QStringLiteral(" Comparativo Anual"), pai) {
    colunasImpressao = {{QStringLiteral("Mês / Ano"), QStringLiteral("MESANO"), false},
                        {QStringLiteral("Receita Bruta"), QStringLiteral("RECEITABRUTA")},
                        {QStringLiteral("Despesas"), QStringLiteral("DESPESAS")},
                        {QStringLiteral("Comissões Pagas"), QStringLiteral("comissoes")},
                        {QStringLiteral("Receita Líquida"), QStringLiteral("receitaliquida")},
                        {QStringLiteral("%"), QStringLiteral("PERCENTUAL1"), true, 20.0}};
}

void TGraficoFaturamento::GerarGrafico(const QString& inicio, const QString& fim, const QString& tipos,
                                       const EmpresasGrafico& empresas, const ProgressoGrafico& progresso) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!tabela.cria()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // Kept in a public member, not a local, so the figures can still be read from the form after
    // the chart is drawn.
    resultado = CalculaFaturamento(inicio, fim, tipos, empresas, tabela.nome(), progresso);
    tituloGrafico = resultado.titulo.value(0);
    subtitulo = resultado.titulo.value(1);
    totais = resultado.titulo.value(2);
    // Read in the text order of the month numbers, drawn by the number.
    ordem = QStringLiteral(" order by mesano");
    // `rotulo` is the column written under each group of bars, `x` the one that orders them. Read
    // as text, months come as 1, 10, 2; MontaGrafico sorts them by number into 1, 2, 10.
    const QString rotulo = QStringLiteral("CustoPrincipal"), x = QStringLiteral("MesAno");
    // The table's general columns appear under other captions here: with `ano` 2024, ReceitaBruta
    // is drawn as "Faturamento 2023" and Despesas as "Faturamento 2024". The last two captions
    // also carry the overall growth, in money and in per cent. MontaGrafico takes the ordering
    // column from the first active series; the others repeat it.
    series = {
        {QStringLiteral("Series8"), QStringLiteral("Faturamento ") + QString::number(resultado.ano - 1), TipoSerie::Barra,
         QColor(0, 255, 0), rotulo, QStringLiteral("ReceitaBruta"), true, x},
        {QStringLiteral("Series9"), QStringLiteral("Faturamento ") + QString::number(resultado.ano), TipoSerie::Barra,
         QColor(0, 128, 128), rotulo, QStringLiteral("Despesas"), true, x},
        {QStringLiteral("Series10"), QStringLiteral("Crescimento R$ ") + (resultado.atual - resultado.anterior).texto(2),
         TipoSerie::Barra, QColor(255, 255, 128), rotulo, QStringLiteral("Comissoes"), true, x},
        {QStringLiteral("Series11"), QStringLiteral("Crescimento ") + resultado.crescimento + QStringLiteral(" % "),
         TipoSerie::Barra, QColor(0, 255, 255), rotulo, QStringLiteral("ReceitaLiquida"), true, x},
    };
    Mostra(progresso);
}

TGraficoTrabalhadorObra::TGraficoTrabalhadorObra(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoTrabalhadorObra"), QStringLiteral(" Evolução de contribuição"), pai) {}

TGraficoProdutividadeAdvogado::TGraficoProdutividadeAdvogado(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoProdutividadeAdvogado"), QStringLiteral(" Produtividade dos advogados"),
                   pai) {}
