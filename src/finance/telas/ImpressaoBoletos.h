#pragma once
// The boletos drawn on the report engine: `lPadrao` one slip to a page (the
// payer's receipt above the compensation form), `lCarne` three to a page.
#include "finance/Boletos.h"

#include <memory>

class Relatorio;

std::unique_ptr<Relatorio> RelatorioBoletos(const TrabalhoBoletos& trabalho);
// The PDF file when the run asks for one (no preview then), else the preview.
bool ImprimeBoletos(const TrabalhoBoletos& trabalho);

// The deposit commitment of a gathered scratch table (CompromissoDeposito):
// the customer's entries with their updated values, up to five deposit
// accounts and the company's deposit instructions.
std::unique_ptr<Relatorio> RelatorioCompromissoDeposito(const QString& tabela);
void ImprimeCompromissoDeposito(const QString& tabela);
