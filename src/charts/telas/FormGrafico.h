#pragma once
// What every chart form shares: the chart over the whole window with its
// three buttons ("&Preview", "&Total", "Esc"), the query on the run's work
// table, the series bound to it, and the print companion: the chart's
// picture and titles on top, then one line per row and the sums.
//
// A form owns its work table: closing the form drops it, so two charts open
// together never see each other's rows.

#include "charts/DadosGrafico.h"
#include "charts/telas/GraficoQt.h"
#include "platform/db/Consulta.h"
#include "printing/telas/Executores.h"

#include <QWidget>

#include <memory>

class QChartView;
class QPushButton;

// A column of a print companion: caption, field, and whether it is money
// (formatted "#,##0.00" and summed in the total line).
struct ColunaImpressao {
    QString titulo;
    QString campo;
    bool valor = true;
    double largura = 30.0;  // mm
};

// The print companion of a chart form.  Each chart names its own class
// (TGraficoAnuallmpressao ...); they differ only in columns and series.
class TGraficoImpressao : public FormRelatorio {
public:
    explicit TGraficoImpressao(const QString& nome);
    const QString& nome() const { return nome_; }
    // The title lines, the chart's picture, the rows of `dados` and the sums.
    void Monta(const QStringList& titulo, const QImage& grafico, Consulta& dados,
               const QList<ColunaImpressao>& colunas);
    // The texts of the table as printed (rows, then the total line).
    QVector<QStringList> linhas;

private:
    QString nome_;
};

class TFormGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TFormGrafico(const QString& nome, const QString& legenda, QWidget* pai = nullptr);
    ~TFormGrafico() override;

    QWidget* PnGrafico = nullptr;
    QChartView* Grafico1 = nullptr;
    QPushButton *Imprimir = nullptr, *Calcular = nullptr, *SaidaGrafico1 = nullptr;
    // The chart's query on the work table (scratch connection).
    Consulta Dados;
    TabelaTrabalho tabela;

    // What the compute operation leaves for showing and previewing.
    QString tituloGrafico, subtitulo, totais, ordem;
    QList<SerieGrafico> series;
    QString nomeImpressao;
    QList<ColunaImpressao> colunasImpressao;
    // A chart that writes into a table it does not own (the template itself)
    // names it here; it is never dropped.
    QString tabelaFixa;

    // The title lines: name, subtitle and totals (an empty line is left out).
    QStringList linhasTitulo() const;
    // Reopens the query on the work table, binds the series and shows the form.
    void Mostra(const ProgressoGrafico& progresso = {});
    // Builds a new companion from the query as it is now.
    std::unique_ptr<TGraficoImpressao> MontaImpressao();
    // The picture the companion prints.
    QImage ImagemImpressao();

public slots:
    virtual void ImprimirClick();
    void CalcularClick();
    void SaidaGrafico1Click();

protected:
    // A new chart of the query's rows; a chart drawn otherwise builds its own.
    virtual QChart* NovoGrafico() { return MontaGrafico(Dados, linhasTitulo(), series); }
    // Called on the new chart after the series are bound (drill-downs).
    virtual void GraficoMontado(QChart*) {}
    // Before each companion is built (derived columns).  False when they
    // could not be written (told by the executor): nothing is printed.
    [[nodiscard]] virtual bool AntesImpressao() { return true; }
    // The chart's own companion class.
    virtual std::unique_ptr<TGraficoImpressao> NovaImpressao() {
        return std::make_unique<TGraficoImpressao>(nomeImpressao);
    }
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    // Opens the query on "select * from " + work table + order.
    bool AbreDados();
    void FormClose();
};
