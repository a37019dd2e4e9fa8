#pragma once
// The money of a movement document: what its lines add up to and the header
// total built from them, kept as exact money (Dinheiro) and written to the
// double columns once at the end.
#include "core/Dinheiro.h"
#include "platform/db/Conexao.h"

#include <QString>

// The sums of a document's lines, leaving out removed lines (`tipo` "R") and
// exchange lines (`detalhada` holding "[Troca]"), which count in no total.
struct SomasLinhas {
    Dinheiro linhas;      // L: Total + valorfrete
    Dinheiro ipi;         // IPI: vlipi
    Dinheiro descontos;   // D: VlDesconto
    Dinheiro st;          // STS: ICMS-ST of the lines whose tax situation carries substitution
};
// `falhou`, when given, is set when the lines could not be read (the sums
// are then empty, not the document's).
SomasLinhas SomaLinhasDocumento(const QString& tabelaDetalhe, const QString& empresa, const QString& numero,
                                bool* falhou = nullptr);
// Adds the current row of `linhas` (with tipo, detalhada, Total, valorfrete,
// vlipi, VlDesconto, sittrib, icmssubstituicao and mva) to the sums.
class Consulta;
void SomaLinha(SomasLinhas& s, const Consulta& linhas);

// P: the import costs of a purchase (customs and import values, with PIS
// and COFINS once those are above zero); 0 for every other kind.  `falhou`
// as above.
Dinheiro CustosImportacao(const QString& tabelaDetalhe, const QString& empresa, const QString& numero,
                          const QString& tipo, bool* falhou = nullptr);

// The header values the totals read.
struct ValoresCabecalho {
    Dinheiro importacao, acrescimo, desconto, frete;
};

// The write of a header's new total: every line save sends it, so it goes
// prepared and the server parses it once per link.
ComandoSql ComandoTotalCabecalho(const QString& tabelaCabecalho, const Dinheiro& total, const QString& recno);

// The header's discount as a share of the lines (D and L of the sums):
// (desconto + D) × 100 / (D + L); 0 without lines.
double PercentualDescontoCabecalho(const Dinheiro& desconto, const SomasLinhas& s);
// Whether the header's discount of a kind in "06135BDH" is above the
// configured maximum (DescontoMaximo, none when 0).
bool DescontoAcimaDoMaximo(const QString& tipo, const Dinheiro& desconto, double percentual);
// Tells that the discount is above the maximum and asks the supervisor's
// release; true when released.  Never inside a unit of work.
bool LiberaDescontoAcimaDoMaximo(const QString& cliente, const QString& numero, double percentual);

// Whether the kind's total carries its freight (combo texts "Devolução para
// Fornecedor", "Venda Consignada" and "Devolução do Cliente").
bool TotalComFrete(const QString& textoTipo);

// The header total after a change of lines or discount, given the document
// ICMS-ST of the tax routine (`icmsSt`): with a discount on a kind in
// "06135BDH" the lines, IPI and ICMS-ST less the discount; on the freight-
// bearing kinds the freight too; on every other kind the import costs P and
// the lines' own ST.
Dinheiro TotalCabecalho(const QString& textoTipo, const QString& tipo, const ValoresCabecalho& cabecalho,
                        const SomasLinhas& somas, Dinheiro importacaoCompra, Dinheiro icmsSt);

// A line total of price × days × quantity with its discount and surcharge
// per unit, cut to cents unless `metodoaproximacao` is "A" (rounded).
Dinheiro TotalLinha(double preco, double descontoPercentual, double acrescimoPercentual, qint64 dias, double qtde);
