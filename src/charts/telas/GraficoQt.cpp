/*
 * Turns the rows of a work table into a Qt chart, and a chart into a picture. MontaGrafico first
 * copies the rows into memory, one value per active series, then sorts that copy and builds the
 * pie, bars or lines and the axis range from it. PizzaDoGrafico finds the pie of a finished chart
 * and also tells MontaGrafico that one was already added. ImagemGrafico borrows a chart for an
 * off-screen view and gives it back without a parent.
 */
#include "charts/telas/GraficoQt.h"

#include "platform/db/Consulta.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

// 1234.5 gives "1234,50": QString::number writes a dot and no thousands separators in any locale,
// so the one character replaced is the decimal point.
QString MarcaValor(double valor) { return QString::number(valor, 'f', 2).replace(u'.', u','); }

QString TituloGrafico(const QStringList& linhas) {
    QStringList l;
    // Qt Charts draws the title as rich text, so a "<" or "&" in a line has to be escaped before
    // the tags are put around it.
    for (const QString& t : linhas) l << t.toHtmlEscaped();
    return QStringLiteral("<b>") + l.join(QStringLiteral("<br>")) + QStringLiteral("</b>");
}

QChart* MontaGrafico(Consulta& dados, const QStringList& titulo, const QList<SerieGrafico>& series) {
    // Created without a parent: the caller owns the chart until it hands it to a view.
    auto* chart = new QChart;
    chart->setTitle(TituloGrafico(titulo));
    chart->setBackgroundBrush(Qt::white);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);

    struct Linha {
        QString rotulo;
        QList<double> valores;
        double x = 0;
    };
    QList<Linha> linhas;
    if (dados.ativo()) {
        for (dados.primeiro(); !dados.eof(); dados.proximo()) {
            Linha l;
            const SerieGrafico* primeira = nullptr;
            for (const SerieGrafico& s : series) {
                // Inactive series take no place in `valores`, so a value's position counts active
                // series only. With A inactive and B, C active, B is 0 and C is 1; `coluna` below
                // has to skip the same ones.
                if (!s.ativa) continue;
                if (!primeira) primeira = &s;
                // A column the table lacks counts as 0. Leaving it out would shift the values of
                // the series after it.
                l.valores << (dados.temCampo(s.campoY) ? dados.campo(s.campoY).comoReal() : 0.0);
            }
            if (primeira && dados.temCampo(primeira->campoRotulo))
                l.rotulo = dados.campo(primeira->campoRotulo).comoTexto();
            if (primeira && !primeira->campoX.isEmpty() && dados.temCampo(primeira->campoX))
                l.x = dados.campo(primeira->campoX).comoReal();
            linhas << l;
        }
        dados.primeiro();
    }
    const auto primeiraAtiva = std::find_if(series.begin(), series.end(), [](const SerieGrafico& s) { return s.ativa; });
    // The sort is stable, so rows with the same number keep the order in which they were read.
    if (primeiraAtiva != series.end() && !primeiraAtiva->campoX.isEmpty())
        std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.x < b.x; });

    QStringList categorias;
    for (const Linha& l : linhas) categorias << l.rotulo;
    QBarSeries* barras = nullptr;
    QList<QLineSeries*> retas;
    // Starting both at 0 keeps the zero line on the axis: values from 50 to 80 give a range of 0
    // to 88.
    double menor = 0, maior = 0;
    int coluna = 0;
    for (const SerieGrafico& s : series) {
        if (!s.ativa) continue;
        // Taken before the pie branch can leave the loop, so that a skipped pie still uses up its
        // column.
        const int c = coluna++;
        if (s.tipo == TipoSerie::Pizza) {
            if (PizzaDoGrafico(chart)) continue;
            auto* pizza = new QPieSeries(chart);
            pizza->setObjectName(s.nome);
            pizza->setName(s.titulo);
            for (const Linha& l : linhas) {
                const double v = l.valores.value(c);
                QPieSlice* fatia = pizza->append(l.rotulo + u' ' + MarcaValor(v), v);
                fatia->setLabelVisible(true);
                // The slice's own text also holds the value, so the bare label is kept apart as a
                // property.
                fatia->setProperty("rotulo", l.rotulo);
            }
            chart->addSeries(pizza);
            chart->legend()->setAlignment(Qt::AlignRight);
            continue;
        }
        for (const Linha& l : linhas) {
            menor = std::min(menor, l.valores.value(c));
            maior = std::max(maior, l.valores.value(c));
        }
        if (s.tipo == TipoSerie::Barra) {
            if (!barras) {
                barras = new QBarSeries(chart);
                barras->setLabelsVisible(true);
                barras->setLabelsFormat(QStringLiteral("@value"));
                // Counts significant digits, not decimals: 12 shows 1234567890.12 in full.
                barras->setLabelsPrecision(12);
            }
            auto* conjunto = new QBarSet(s.titulo, barras);
            conjunto->setObjectName(s.nome);
            if (s.cor.isValid()) conjunto->setColor(s.cor);
            for (const Linha& l : linhas) conjunto->append(l.valores.value(c));
            barras->append(conjunto);
        } else {
            auto* reta = new QLineSeries(chart);
            reta->setObjectName(s.nome);
            reta->setName(s.titulo);
            if (s.cor.isValid()) reta->setColor(s.cor);
            reta->setPointsVisible(true);
            reta->setPointLabelsVisible(true);
            reta->setPointLabelsFormat(QStringLiteral("@yPoint"));
            // A category axis puts category i at position i, so the row's index serves as x and
            // the points stand over the bars of the same row.
            for (int i = 0; i < linhas.size(); ++i) reta->append(i, linhas[i].valores.value(c));
            retas << reta;
        }
    }
    if (barras || !retas.isEmpty()) {
        auto* eixoX = new QBarCategoryAxis(chart);
        // Without rows the axis still gets one blank category.
        eixoX->append(categorias.isEmpty() ? QStringList{QString()} : categorias);
        auto* eixoY = new QValueAxis(chart);
        // Leaves 10% of room above the highest mark. When all the values are 0 the range becomes 0
        // to 1, as an axis needs some height.
        eixoY->setRange(menor, maior > menor ? maior * 1.1 : menor + 1);
        eixoY->setLabelFormat(QStringLiteral("%.2f"));
        chart->addAxis(eixoX, Qt::AlignBottom);
        chart->addAxis(eixoY, Qt::AlignLeft);
        if (barras) {
            // A series can be attached to an axis only once both are in the chart, hence the axes
            // first, then the series, then attachAxis.
            chart->addSeries(barras);
            barras->attachAxis(eixoX);
            barras->attachAxis(eixoY);
        }
        for (QLineSeries* r : retas) {
            chart->addSeries(r);
            r->attachAxis(eixoX);
            r->attachAxis(eixoY);
        }
    }
    return chart;
}

QPieSeries* PizzaDoGrafico(QChart* chart) {
    if (!chart) return nullptr;
    for (QAbstractSeries* s : chart->series())
        if (auto* p = qobject_cast<QPieSeries*>(s)) return p;
    return nullptr;
}

QImage ImagemGrafico(QChart* chart, const QSize& tamanho) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    if (!chart) return imagem;
    // A view of its own lays the chart out at the picture's size without
    // showing a window.
    QChartView vista(chart);
    vista.setRenderHint(QPainter::Antialiasing);
    vista.setAttribute(Qt::WA_DontShowOnScreen);
    vista.resize(tamanho);
    vista.show();
    chart->resize(tamanho);
    // The chart lays itself out on posted events: let them run first.
    QCoreApplication::sendPostedEvents();
    QPainter pintor(&imagem);
    vista.render(&pintor);
    pintor.end();
    vista.hide();
    // The chart belongs to its caller, not to the view.
    vista.setChart(new QChart);
    // The view keeps the empty chart and deletes that one at the end of the scope; the caller's
    // chart leaves with no parent, whatever it had before.
    chart->setParent(nullptr);
    return imagem;
}
