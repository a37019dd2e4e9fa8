#pragma once
// Balance guards of the movement rules.
#include <QString>

// False, after a message, when the product's balance less the quantity would
// go below zero; a product not found or a service passes.
bool ValidarSaldoRestante(const QString& empresa, const QString& codigo, double quantidade);
// The same for every line of the query (columns tipo, qtde, codigo, empresa)
// but removed ones, stopping at the first that fails.
bool ValidarSaldoRestanteItens(const QString& sql);

// The commission of a seller for a product: "0" none, "[" + percentage,
// "(" + money value (a value wins over a percentage), empty when nothing
// was found.
QString BuscarComissao(const QString& vendedor, const QString& codigo, const QString& empresa);
