#pragma once
// Which unit price a movement line gets (price by time of day, dated
// promotions, the customer's price table, the product's own promotion
// window, the price level), whether a discount needs a supervisor, and the
// customer's default payment form and price level.
#include <QString>

class Consulta;

// The product's price for the current weekday and time of day ("0" when no
// window covers it); of several windows the last one read wins, both ends
// inclusive.
QString PrecoPorHora(const QString& codigo, const QString& empresa);

// Extra columns for a read of estoque (no alias) that carry, for each
// product row, the answers the sale price asks of the hourly prices, the
// promotions and the price tables as of now; a row read with them and lent
// as the product in use spares the price its own read.  Empty where those
// tables are not all there.
QString ColunasPrecoDoProduto();

// The sale price of the product for the customer: hourly price, promotion
// table, customer price table, then (with an empty `pula`) the product's
// promotion window and the price level; a level other than "1".."4" ends in
// the price chooser.
double PrecoPromocao(const QString& cliente, const QString& codigo, const QString& empresa, const QString& nivel,
                     const QString& pula = QString());
// The same as text, without the chooser.
QString PrecoPromocaoTexto(const QString& cliente, const QString& codigo, const QString& empresa,
                           const QString& nivel);

// The discount text to keep (the value when one is given, else the
// percentage), or empty when a discount above the maximum was not released
// by a supervisor.
QString ValidarDescontoMaximo(const QString& percentual, const QString& valor, const QString& cliente,
                              const QString& numero, const QString& empresa, const QString& produto,
                              const QString& valorOriginal);

// The customer's default payment form (FormProceda->ClienteFormaPagamento)
// and price level (NivelPrecoAtual); both empty for an unknown customer.
void FormaPagamentoCliente(const QString& cliente);
// The same from the customer's row read by the caller with formapagamento
// and preco (none: not found).
void FormaPagamentoCliente(const Consulta* registro);

// Whether the payment form exists, is active and may be used in sales; a
// message tells why not.
bool ValidarFormaPagamento(const QString& descricao);

// Opens the price chooser of the product ("TEstoqueEscolherPreco" through
// the form registry); the choice is left in FormProceda->PrecoEscolhido.
void EscolherPreco(const QString& recno, const QString& texto);
