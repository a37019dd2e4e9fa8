#pragma once
// Documents for the customer made from receivable entries: the complete
// client invoice of the marked entries of one customer, and the service
// order an entry becomes for its service invoice (header, line and the
// entry's link written in one transaction).

#include <QString>

#include <functional>

namespace FaturasContas {

// The invoice rows of the marked entries, in a scratch table of this
// workstation, each with its amount in words.  A refusal (no mark, marks of
// two customers) shows its message and leaves `tabela` empty.
struct Fatura {
    QString tabela, cliente, empresa;
    int linhas = 0;
};
Fatura PreparaFaturaCompleta();
void DescartaFatura(const Fatura& f);

// The configured service and the order written for an entry.
struct ServicoNfse {
    QString codigo, descricao, detalhada, classificacao, sittrib, unidade, iss, converte;
};
struct PedidoOrdemServico {
    QString empresa, maquina, documento, cliente, operador;
    double valor = 0;
    ServicoNfse servico;
};
// Writes the service order's header and its one line (no stock moved) and
// returns its number; empty when the header was not written.  Installed by
// the movement area; it joins the caller's transaction.
inline std::function<QString(const PedidoOrdemServico&)> GerarOrdemServicoGancho;

// The service order of an entry: the one it is linked to ("OS..." in
// Documentoauxiliar, opened without asking), or a new one when the service
// is configured and the user says so.  Empty: nothing to open.
QString OrdemServicoDoLancamento(const QString& recno);

}  // namespace FaturasContas
