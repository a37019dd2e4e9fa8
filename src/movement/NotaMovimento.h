#pragma once
// A movement on its way to an electronic invoice: the NFC-e readiness check
// (everything the consumer invoice will need, every problem listed at once),
// the invoice number the invoice screens receive and its synchronisation with
// the fiscal record, and the counter sale's road to the NFC-e screen without
// the sales screen.
#include "movement/FiltroMovimento.h"

#include <QString>

// Looks at the settings file, the company's registration, the city and
// country codes, the header and each line with its product.  True when no
// problem was found.  Otherwise false, `mensagem` receives the user's
// nickname and the summary, the summary goes to the activity log ("NFC
// ERRO") and, with `mostra`, it is shown ("Dados Incorretos!").  It never
// refuses anything: the caller decides.  Recomputes the items' ICMS first.
bool VerificarConfiguracaoNfce(const QString& empresa, const QString& numero, QString* mensagem = nullptr,
                               bool mostra = false);

// The invoice number an invoice screen receives for a movement's typed `nf`:
// its digits as a number padded to 8, then whatever is left of the text
// without digits and slashes ("123A" → "00000123A").  False when the digits
// cannot be read as a number.
bool NumeroNotaPassado(const QString& nf, QString* passado);

// With an empty `nf`: the fiscal record of the movement gives the number.
// When a `danfe` row exists, the movement's `nf` is written with 6 digits
// (in `os` for a number beginning "OS", else in `venda`) and the 8-digit
// number is answered; without one, an empty text.
QString SincronizaNotaMovimento(const QString& empresa, const QString& numero, const QString& recno);

// The counter sale's road to the NFC-e screen: the number synchronised with
// the fiscal record, the items' tax codes refreshed from the products, the
// readiness checked (not shown) and, when ready, the NFC-e screen made
// through the form registry and its MostrarNotaFiscal called with the calling
// form's name ("CxNotaFiscal" for the terminal sale check), ordering "codigo" and the show flag off.  True when the screen was
// reached; `mensagem` receives the readiness summary otherwise.
bool EmitirNfceMovimento(const QString& numero, const QString& empresa, const QString& tabela, bool minimiza,
                         const QString& chamador, QString* mensagem = nullptr);

// The status picture of a movement's invoice number cell in the list.  Only
// a movement with an electronic invoice (`tiponota` "E") has one: a service
// order (number with "OS") by its own `nf` and `protocolo`, any other
// movement by the status of its fiscal record.
FiguraNota FiguraNotaMovimento(const QString& empresa, const QString& numero, const QString& nf, const QString& tiponota);
