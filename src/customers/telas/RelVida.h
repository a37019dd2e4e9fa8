#pragma once
// TRelVidaCliente, the purchase history of one customer ("Histórico de
// Compras do Cliente"): every document gathered into sangria<machine> with
// its lines (moviment) and instalments (recetmp), and the summary by kind.

#include "customers/PaginasVida.h"
#include "platform/report/Relatorio.h"

class TRelVidaCliente {
public:
    // subtitulo: "(Cliente=...)(Venda)(O.S.)(Ped.Cli.)(Data>=...)(Data<=...)".
    TRelVidaCliente(const Vida::ResumoHistorico& resumo, const QString& subtitulo);
    Relatorio relatorio;
};
