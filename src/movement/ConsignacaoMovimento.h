#pragma once
// Two movement-to-movement links the sales screen keeps: what a consignment
// sale still has out with the customer after its returns, and the dispatch
// movement ("EX") made from a sale or service order.
#include <QString>

class Consulta;

// The consignment sale `numero` of the company recomputed from its returns
// (movements numbered "CD-" naming it in `placa`): the scratch relation
// `detx` (one row per consigned line with the quantity still out), each
// line's `reducaobase`, and the header's returned value (`IcmsFrete`),
// return list (`destinatario`, "[number]" each) and total (consigned lines −
// returned + `acrescimo` − `desconto` + `icmsSt`).  The header total is
// answered in `total` and the returned value in `devolvido`; false (nothing
// written) when the number is empty or unknown, and false when a statement
// was refused (shown by its executor; the next recomputation redoes it whole).
bool CriaRelacaoDevolucaoConsignacao(const QString& empresa, const QString& numero, double acrescimo, double desconto,
                                     double icmsSt, double* devolvido = nullptr, double* total = nullptr);

// Why a movement cannot be sent to the dispatch: its `placa` already holds a
// dispatch number, or it has no receivable rows while the installation asks
// for them.  Empty when it can be sent; the text follows the user's name.
QString RecusaExpedicao(const QString& placa, bool temReceber);

// Copies the movement (header `cabecalho`, lines `linhas` from the first,
// removed ones included) into a new dispatch movement of kind "E" numbered
// with the prefix "EX", and links the two through `placa`, in one
// transaction.  `tabelaMovimento` is the source's header table ("venda",
// "os").  Answers the new number; empty when nothing was written.
QString EnviaExpedicao(Consulta& cabecalho, Consulta& linhas, const QString& tabelaMovimento);
