#pragma once
// Turning one movement into another: the list of conversions a kind offers,
// the ordinary run (a quotation becomes a sale, an order, a service order...,
// or a reservation or customer order is renumbered in place), the effects on
// products, serials and grid rows of each line carried over, and the two
// consignment settlements.
//
// Every run that writes is one transaction on the shared connection.  Its
// number is drawn before the transaction opens (the counter row would
// otherwise stay locked for every workstation until the commit); the first
// statement locks the source header and checks that it is still the
// movement the dialog was opened on, so two workstations converting the same
// quotation get one sale and one refusal.  Questions, the credit release and
// refusals come before the transaction; the result after it.  A failed
// statement rolls everything back, and the log then tells the statement and
// the number that went unused.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The movement the dialog was opened for.
struct MovimentoConverter {
    QString recno;
    QString tabela;    // header table: "venda", or "os" for quotations and service orders
    QString cliente;
    QString sqlItens;  // the sales screen's line query of the movement
    QString tipoNome;  // the kind as the sales screen names it
    QString empresa, numero;  // as stored, read when the dialog opens
};

// The dialog's choices.
struct OpcoesConversao {
    QString conversao;  // the text chosen in the list
    QString cfop;       // blank keeps the source's
    bool manterOrcamento = false;
    bool manterPrePedido = false, prePedidoVisivel = false;
    bool manterPedidoFornecedor = false, pedidoFornecedorVisivel = false;
    QString comissao = QStringLiteral("0,00");  // read by the consignment return only
};

// What the dialog lists for a kind: the conversion texts and which keep box
// it shows.
struct ListaConversoes {
    QStringList itens;
    bool manterOrcamento = false, manterPrePedido = false, manterPedidoFornecedor = false;
};
// The installation's chosen entries (one "[kind] text" per line; empty: the
// whole catalogue).
ListaConversoes ConversoesDoTipo(const QString& tipoNome, const QStringList& escolhidas);
// The installation's chosen entries as the sales screen keeps them: its list
// when filled, else the configuration's text.
QStringList ConversoesEscolhidas();

// Reads company and number of the movement by its recno (false when gone).
bool LeMovimentoConverter(MovimentoConverter& movimento);

// Runs the chosen conversion (the consignment ones included) and tells the
// outcome.  True when it ran to its end.  A refusal names `foco`, which ends
// the caller's action silently when given.
bool ExecutarConversao(const MovimentoConverter& movimento, const OpcoesConversao& opcoes, QWidget* foco = nullptr);

// The consigned sale becomes a sale ("1") or an order ("6").
bool SigaConverterConsignacaoVenda(const MovimentoConverter& movimento, const QString& tipo);
// What the customer kept of a consignment, from its return document, becomes
// a sale or an order.
bool SigaConverterDevolucaoConsignada(const MovimentoConverter& movimento, const OpcoesConversao& opcoes,
                                      const QString& tipo, const QString& prefixo);

// The new movement's total: lines (not removed) with freight, IPI and ICMS-ST,
// plus surcharge, less discount, plus the import charge.  Writes the lines'
// ICMS on the way.  Nothing when the lines could not be read or their
// taxes not worked out.
std::optional<double> CalcularTotalConversao(const QString& tabela, const QString& empresa, const QString& numero,
                              const QString& cliente, const QString& acrescimo, const QString& desconto,
                              const QString& importacao, const QString& tipo);

// Called inside the unit at fixed points ("cabecalho": the new header was
// written); false gives the run up there.  For tests that stop or break a
// run midway.
inline std::function<bool(const QString& etapa)> EtapaConversaoGancho;
