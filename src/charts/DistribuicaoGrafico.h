#pragma once
// The distribution of the ledger's outgoing (or incoming) amounts over the
// result centres or the chart-of-accounts entries of a period: the largest
// shares one slice each, up to the number of slices asked, and the rest
// merged into "Aglutinados"; and the split of one result centre over its
// accounts (the drill-down of a slice).

#include "charts/DadosGrafico.h"

struct EntradaDistribuicao {
    bool saidas = true;       // "Distribuíção de Saídas", else "Distribuíção de Entradas"
    bool porCentro = true;    // slices are result centres, else chart-of-accounts entries
    PeriodosGrafico periodos;
    EmpresasGrafico empresas;
    QString qtdePedacos;      // as typed; empty or 0: up to 1000 slices
};

struct ResultadoDistribuicao {
    QString titulo;           // the first title line
    QString subtitulo;
    QString totais;
    QString colunaRotulo;     // CustoPrincipal or CustoSecundario
    QString colunaValor;      // Saida or Entrada
    Dinheiro total;
};

// The kind condition: outgoing kinds 1, 3, 5, 6 or incoming 2, 4.
QString CondicaoDistribuicao(bool saidas);

// Fills the work table: one row per label with its amount, `Percentual`
// (100 less the share: the chart's order), `Percentual1` (the share) and
// `recno` in the order the rows were written, "Aglutinados" last.  A total
// of 0 gives every row a share of 0.
ResultadoDistribuicao CalculaDistribuicao(const EntradaDistribuicao& e, const QString& tabela,
                                          const ProgressoGrafico& progresso = {});

// Whether a slice opens the split over accounts: only a result centre does,
// and never the merged slice.
bool SliceDetalhavel(bool porCentro, const QString& rotulo);

// The split of one result centre over its accounts into `Saida`, for both
// kinds: the paid amount when there is one, else the amount due.
ResultadoDistribuicao CalculaSegundoNivel(bool saidas, const QString& centro, const PeriodosGrafico& periodos,
                                          const EmpresasGrafico& empresas, const QString& tabela,
                                          const ProgressoGrafico& progresso = {});
