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

// Spreads the header discount of a movement over its lines and rewrites the
// header total; the credit of a customer return named in the object ("DV-")
// stays as the header discount.  Fee items (service, delivery, cover charge)
// take no share.  One transaction: the lines and the header change together.
// False when the unit was rolled back (the user is told, after the rollback).
[[nodiscard]] bool ConverterOrcamentoTotais(const QString& empresa, const QString& numero);

// The next free numeric product code of the company, zero-filled to the
// length of the highest numeric code (5 when there is none).
QString SugerirCodigoProduto(const QString& empresa);
// The same answer in its parts: the company's highest numeric code plus 1
// (1 when there is none) and the text length of that highest code (5 when
// there is none).  Without the busy banner.
void ProximoCodigoNumerico(const QString& empresa, qint64& proximo, int& largura);

// Clears the related-unit hand-over and opens the product's related-unit
// chooser (through the form registry) with the price level ("0" → "1").
void AbrirUnidadeRelacionada(const QString& recno, const QString& codigo, const QString& nivel,
                             const QString& empresa);

// The recno of the PIS/COFINS class of the code: the company's, else any.
QString BuscarTribPisCofins(const QString& empresa, const QString& codigo);
