#pragma once
// TQxNotaServico, the service visit note of an organizer activity: two
// identical copies on one A4 sheet (the second's components carry the
// suffix 1), filled entirely by the caller; the layout writes only the
// issue date and time.  Run with VisualizarRelatorioFortes.

#include "printing/telas/Executores.h"

#include <memory>

class TQxNotaServico : public FormRelatorio {
public:
    TQxNotaServico();
    // The component of that name; std::out_of_range when absent.
    ComponenteRelatorio& c(const QString& nome);
    // Writes the text into a component of both copies ("QrFantasia" and "QrFantasia1").
    void escreve(const QString& nome, const QString& texto);
};

class Consulta;

// TImpressaoIntervencao, the certificate of a technical intervention on a
// customer's fiscal printer.  The caller opens `Intervencao` on the
// intervention's row and writes the company, establishment and equipment
// blocks; the layout reads the technician's identity document (RG) from
// the staff register as it is laid out.
class TImpressaoIntervencao : public FormRelatorio {
public:
    TImpressaoIntervencao();
    ~TImpressaoIntervencao() override;

private:
    // Declared before the reference that names it: made first.
    std::unique_ptr<Consulta> intervencao_;

public:
    Consulta& Intervencao;
    ComponenteRelatorio& c(const QString& nome);

    // What the registration form's print button writes before the run: the
    // company block, the number, `Intervencao` on the intervention's row, the
    // establishment from the customer it names, the equipment from the
    // equipment register row of its serial and the reason.  False when the
    // intervention's row cannot be read.
    [[nodiscard]] bool Prepara(const QString& recno);
};
