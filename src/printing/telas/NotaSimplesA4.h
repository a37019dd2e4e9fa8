#pragma once
// The A4 simple note of a movement document (sale, quotation, order, service
// order, delivery, purchase ...): the document's lines are copied into the
// workstation's scratch `vendadet`, which the layout TNotaSimplesA4 lists,
// and the columns and footer are shaped for one of the named layouts.

#include <QString>
#include <QStringList>

class TNotaSimplesA4;

// The layouts the note knows; any other name gets only the common steps.
const QStringList& LayoutsNotaSimplesA4();
// Whether the party of a movement kind is a customer (else a supplier).
bool TipoNotaDeCliente(const QString& tipoMovimento);

// Fills the layout for the document `numero` of `empresa`: header from `os`
// (numbers beginning "OS" or "OR") or `venda`, the lines the caller's
// statement selects, the finance rows of its payments statement.  The
// returned amount and the remaining total are read only by the layout
// "Nota Simples A4 Restante da Venda".  Shows no message of its own; false
// when the scratch tables could not be emptied (told by LimpaTabelaTmp).
[[nodiscard]] bool PreparaNotaSimplesA4(TNotaSimplesA4& nota, const QString& tipoMovimento, const QString& layout,
                                        const QString& empresa, const QString& numero, const QString& atencao,
                                        const QString& sqlDetalhe, const QString& sqlRecPag,
                                        const QString& valorDevolvido, const QString& totalRestante);

// Prints the note: the pet clinic's own layout for "Nota Simples A4" in the
// "Pet" module, otherwise TNotaSimplesA4 filled by PreparaNotaSimplesA4.
// `encerra`: "P" prints on the current printer, "S" previews and ends the
// caller's action silently, anything else previews.  All texts, as the
// sales screen hands them over.
void ImprimeNotaSimplesA4(const QString& tipoMovimento, const QString& layout, const QString& empresa, const QString& numero,
                          const QString& sistemaAtivo, const QString& sqlDetalhe, const QString& sqlRecPag,
                          const QString& qtConsignacaoDevolvida, const QString& vlConsignacaoTotal, const QString& atencao,
                          const QString& encerra, const QString& nomeImagens, const QString& formatoPreco);

// Registers the note printer under the form registry's name TNotaSimplesA4,
// entry ImprimeNotaSimplesA4 (the thirteen texts above, in that order).
void RegistraNotaSimplesA4();
