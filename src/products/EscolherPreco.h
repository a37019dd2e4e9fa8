#pragma once
// Which price of a product a line takes, when the customer's price level is
// known (FormProceda->PrecoCliente "1" to "4"): that level's price at once.
// Otherwise the chooser of the product's prices ("TEstoqueEscolherPreco",
// entry "Executar" with the recno and the caller's text) is opened through
// the form registry and leaves its answer in FormProceda->PrecoEscolhido.
#include <QString>

// False when the answer is "0" (nothing chosen).
bool EstoqueEscolherPreco(const QString& recno, const QString& texto);
