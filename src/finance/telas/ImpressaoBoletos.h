#pragma once
// The boletos drawn on the report engine: `lPadrao` one slip to a page (the
// payer's receipt above the compensation form), `lCarne` three to a page.
#include "finance/Boletos.h"

#include <memory>

class Relatorio;

std::unique_ptr<Relatorio> RelatorioBoletos(const TrabalhoBoletos& trabalho);
// The PDF file when the run asks for one (no preview then), else the preview.
bool ImprimeBoletos(const TrabalhoBoletos& trabalho);
