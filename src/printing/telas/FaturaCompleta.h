#pragma once
// The sales screen's complete invoice of services: every receivable of the
// movement on one sheet (`TFaturaEspecial`), with the withheld taxes at the
// print panel's rates.  The sales screen reaches it through the form
// registry by its class name and the entry "FaturaCompleta".

#include <QString>

// What the invoice prints besides the movement's own rows.
struct PedidoFaturaCompleta {
    QString empresa, numero;
    QString sqlRecPag;            // the screen's receivables query, as it stands
    QString csll, pis, cofins;    // the panel's rates, Brazilian text ("0,65")
    QString modo;                 // "P" prints, anything else previews
};

// Fills and prints the invoice.  False, after telling the user, when the
// movement has no receivables (nothing is printed then); false too when its
// header cannot be read.
bool ImprimeFaturaCompleta(const PedidoFaturaCompleta& pedido);

// The registry's class "TFaturaEspecial" with its entry "FaturaCompleta"
// (arguments: company, number, receivables SQL, CSLL, PIS, COFINS, mode).
void RegistraFaturaCompleta();
