#pragma once
// Two charts of the financial tab that read the ledger month by month or day
// by day without the grouped-table route: one result centre (or one account)
// against the total revenue, and the revenue and expenses of each day of the
// month.

#include "charts/DadosGrafico.h"

struct ResultadoCentro {
    QString titulo, subtitulo, totais;
    bool porCentro = true;
};

// The work table gets one row per revenue row (month and year, in year and
// month order; a month found by two revenue statements shows twice, each
// with its own revenue) and the centre's or account's amount of the month in
// `Despesas`, with its share of the revenue in `Percentual` (0 where the
// month has no revenue).  By maturity the received revenue is read by
// payment date within the payment period, so without one it finds none.
// With the emission period as the last present one there is no revenue to
// compare with: the table stays empty.
ResultadoCentro CalculaCentroResultadoReceita(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& centro,
                                              const QString& conta, const QString& tabela,
                                              const ProgressoGrafico& progresso = {});

// Empties `grafico` and writes one row per day of the month (01 to 31):
// expenses paid by maturity day and revenue received by payment day, adding
// up days of different months; the company list plays no part.  Returns the
// subtitle.
QString CalculaReceitaDiaria(const PeriodosGrafico& p, const ProgressoGrafico& progresso = {});
