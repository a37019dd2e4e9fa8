#pragma once
// The customers' service contracts (`clicont`) that start in a range, by
// status and start month, as value or count.  Like the referral-media chart
// it reads and keeps its work table on a connection of its own.

#include "charts/DadosGrafico.h"

struct EstadoContrato {
    bool comparacao = true;   // more than two months: one bar per status
    bool umMes = false;       // exactly one month: one bar series
    QString primeiroMes, segundoMes;  // month texts in month order
};

// Creates the work table: one row per start month and status with the sum
// of the values and the number of contracts; then counts its months.
// `status` and `empresas` filter both the rows and the counts.
bool CriaTabelaContrato(Conexao& conexao, const QString& tabela, const QString& inicio, const QString& fim,
                        const EmpresasGrafico& status, const EmpresasGrafico& empresas, const QString& statusPadrao,
                        const QString& modelo, EstadoContrato* estado);

// The rows each model shows.  "Barra" within two months: one row per status
// with `mes1`/`mes2` (values) and `qtdemes1`/`qtdemes2` (counts) of the first
// and last month; beyond: the status's first row.  "Linear": one row per
// month and status.  "Pizza": ENTRADA (ADESÃO, ATIVO) against SAIDA (the rest).
QString SqlContrato(const QString& tabela, const QString& modelo, const EstadoContrato& estado);
