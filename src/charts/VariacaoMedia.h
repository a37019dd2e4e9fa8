#pragma once
// The figures of the multiple line-chart report: for each pair of result
// centre and chart-of-accounts entry allowed in `prisec`, how many months of
// the payment period had paid expenses, the total paid, the monthly mean and
// the peak ratio (largest month over the mean), kept in the scratch table
// `variacaomedia`; then, per row of that table, the month series its chart
// draws and the report it lands on.

#include "charts/DadosGrafico.h"

#include <QList>
#include <QString>
#include <QStringList>

// "Um" (the pairs of one result centre), "Todossecundarios" (one row per
// account) or "Todosprincipais" (one row per result centre); anything else
// selects nothing.
inline const QString MultiploUm = QStringLiteral("Um");
inline const QString MultiploSecundarios = QStringLiteral("Todossecundarios");
inline const QString MultiploPrincipais = QStringLiteral("Todosprincipais");

// The month series of the paid expenses (kind 3, normal or distributed
// entries) whose payment falls in [inicio, fim] (yyyy-mm-dd), restricted
// first by `filtro` (conditions each ending in " and").  One row per month
// number, months of different years together: "datapagamento" holds the
// month's name and year ("Marco 2024"), "valorreal" the month's total.
QString SerieMensalSql(const QString& filtro, const QString& inicio, const QString& fim);

// Fills `variacaomedia` (scratch connection) for the mode.  A pair whose
// mean is 0 gets a peak ratio of 0.  False at the first statement that
// failed (shown by its executor): the table is then no account of the period.
[[nodiscard]] bool CalculaVariacaoMedia(const QString& modo, const QString& centro, const QString& inicio,
                                        const QString& fim, const ProgressoGrafico& progresso = {});

// The report's rows statement on `variacaomedia` (empty for an unknown mode)
// and the line under the titles.
QString LinhasVariacaoSql(const QString& modo, const QString& centro);
QString TituloTerciarioMultiplo(const QString& modo, const QString& centro, const QString& inicio,
                                const QString& fim);

// One chart of the report, from a row of `variacaomedia`.
struct GraficoVariacao {
    QString filtro;  // for SerieMensalSql
    QString titulo;  // "ALUGUEL - Media Grafico : [200] - Variação Grafico : [1,5]"
};
GraficoVariacao GraficoDaLinha(const QString& modo, const QString& centro, const QString& principal,
                               const QString& secundario, double totalMedia, double variacao);

// The report of the chain each row's chart lands on.  Every row counts
// towards the five of a report, with or without data; a new report starts at
// the first chart once five rows have gone by since the last one.
class CadeiaGraficos {
public:
    explicit CadeiaGraficos(int porRelatorio = 5) : porRelatorio_(porRelatorio) {}
    // The next row: the report of its chart (0 the first), or -1 when it has
    // no data; `novo` tells whether that chart starts a new report.
    int linha(bool comDados, bool* novo = nullptr);

private:
    int porRelatorio_;
    int relatorio_ = 0, desdeUltimo_ = 0;
};
