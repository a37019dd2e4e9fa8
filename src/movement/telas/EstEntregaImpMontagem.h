#pragma once
// TImpMontagem, the assembly note of a delivery (A4): the sale's lines that
// have an assembly item, read from the workstation's scratch `detalhe`, under
// the customer's data, with the declaration the customer signs.  Run with
// VisualizarRelatorioFortes.
#include "movement/EntregaMovimento.h"
#include "printing/telas/Executores.h"

#include <memory>

class Consulta;

class TImpMontagem : public FormRelatorio {
public:
    explicit TImpMontagem(const NotaMontagem& nota);
    ~TImpMontagem() override;
    // The component of that name; std::out_of_range when absent.
    ComponenteRelatorio& c(const QString& nome);

private:
    std::unique_ptr<Consulta> detTmp_;

public:
    Consulta& DetTmp;
};
