#pragma once
// The charting layer of the chart forms over Qt Charts: series bound to the
// rows of a work table (bars, lines or a pie, each from a label column and a
// value column), the marks with the value ("0.00"), the legend, the three
// title lines, and the chart drawn into a picture for the printed companion.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class Consulta;
class QChart;
class QPieSeries;

enum class TipoSerie { Barra, Linha, Pizza };

struct SerieGrafico {
    QString nome;         // the component's name (Series8 ...)
    QString titulo;       // the legend's text
    TipoSerie tipo = TipoSerie::Barra;
    QColor cor;
    QString campoRotulo;  // the label of each row
    QString campoY;       // the value of each row
    bool ativa = true;
    // When set (on the first active series), the points stand in the order
    // of this column's number, whatever the rows' order.
    QString campoX;
};

// "1234,56": the marks' format, whatever the machine's locale.
QString MarcaValor(double valor);

// Builds a new chart of the active series over every row of `dados` (which
// is left on its first row).  Bars of the same chart share one category axis;
// lines stand on the same categories; a pie takes the first active pie series.
QChart* MontaGrafico(Consulta& dados, const QStringList& titulo, const QList<SerieGrafico>& series);
// The pie of a chart made by MontaGrafico, or nullptr.
QPieSeries* PizzaDoGrafico(QChart* chart);

// The chart drawn on a white picture of that size (the companion's title band).
QImage ImagemGrafico(QChart* chart, const QSize& tamanho);

// The title lines as one chart title.
QString TituloGrafico(const QStringList& linhas);
