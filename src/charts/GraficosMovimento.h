#pragma once
// The charts of the stock tab over the movements: the best seller (the
// sales value per seller, by documents, items or both, current and archived)
// and the invoicing of a range of months against the same months of the
// year before.

#include "charts/DadosGrafico.h"

// ---- best seller ---------------------------------------------------------------------------
struct ResultadoVendedor {
    QStringList titulo;  // the three title lines
    Dinheiro total;
};

// The first title line of a mode: "ambos", "total" or "produto".
QString TituloMelhorVendedor(const QString& modo);

// One work-table row per seller (name cut to 30 characters, case ignored):
// `CustoPrincipal`, `Entrada` (the value) and `Percentual` (the share; 0 when
// the values sum to 0), written from the smallest value up.  Documents
// without a seller and the service-fee item "TXSERVICO" never count.
ResultadoVendedor CalculaMelhorVendedor(const QString& inicio, const QString& fim, const EmpresasGrafico& empresas,
                                        const QString& modo, const QString& tabela,
                                        const ProgressoGrafico& progresso = {});

// ---- invoicing -------------------------------------------------------------------------------
// The kinds of `venda.tipo` the ticked data items stand for, in list order.
QString TiposFaturamento(const QStringList& marcados, bool castellany);

struct ResultadoFaturamento {
    QStringList titulo;            // the three title lines (the third only with rows)
    int ano = 0;
    Dinheiro atual, anterior;      // the two years' totals
    QString crescimento;           // "25,00": the growth in percent, 0 without a previous year
};

// One work-table row per month met in either year: `MesAno` the month number,
// `CustoPrincipal` "(n)", `Despesas` this year's value, `ReceitaBruta` the
// previous year's, `Comissoes` the growth.  Only documents with a receivable
// of their company (current or archived) count.  No ticked company: all.
ResultadoFaturamento CalculaFaturamento(const QString& inicio, const QString& fim, const QString& tipos,
                                        const EmpresasGrafico& empresas, const QString& tabela,
                                        const ProgressoGrafico& progresso = {});
