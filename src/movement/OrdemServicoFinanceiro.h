#pragma once
// The service order a finance entry becomes for its service invoice: a
// header of `os` numbered from the company's "OS" counter and one line of
// `osdet` with the configured service at the entry's amount, moving no
// stock.  Joins the caller's transaction on the shared connection.

#include "finance/FaturasContas.h"

QString GerarOrdemServicoFinanceiro(const FaturasContas::PedidoOrdemServico& p);
