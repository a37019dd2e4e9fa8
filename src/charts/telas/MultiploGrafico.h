#pragma once
// TMultiploGrafico: the multiple line-chart report.  Never shown itself: it
// holds the report that the chart menu previews, with the titles on its
// first page and one line chart per row of `variacaomedia`, the paid amount
// month by month, most irregular first.  Five charts make a report; the
// further reports of the chain follow it, each from a new page.

#include "printing/telas/Executores.h"
#include "platform/db/Consulta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QChart;
struct ProgressoGrafico;

class TMultiploGrafico : public FormRelatorio {
public:
    TMultiploGrafico();
    ~TMultiploGrafico() override;

    // The report the menu previews; the chain begins with it.
    Relatorio& RLReport1 = relatorio;
    Consulta ZQuery1, ZQuery2, ZQuery3;
    QString TituloPrincipal, TituloSecundario, TituloTerciario, QrDataHora, QrOperador, QrVersao;

    // The reports of the chain ("RLReport1", "report1", ...) and the charts
    // ("chart0", ...) each holds.
    struct RelatorioEncadeado {
        QString nome;
        QStringList graficos;
    };
    QList<RelatorioEncadeado> relatorios;
    // The charts made, in row order; the form owns them.
    std::vector<std::unique_ptr<QChart>> graficos;

    // Computes the figures for the mode (MultiploUm ...) and lays out the
    // report: rows from `linhas` (scratch connection), month series through
    // `serie` (shared connection).  Dates are yyyy-mm-dd.  False when the
    // figures could not be computed (told by the executor): the report then
    // holds its header alone.
    [[nodiscard]] bool MontaGraficosMultiplos(Relatorio& report, Consulta& linhas, Consulta& serie, Consulta& reserva,
                                              const QString& centro, const QString& inicio, const QString& fim,
                                              const QString& modo, const ProgressoGrafico& progresso);

private:
    void Cabecalho(Relatorio& report);
};
