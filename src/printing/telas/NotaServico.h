#pragma once
// TQxNotaServico, the service visit note of an organizer activity: two
// identical copies on one A4 sheet (the second's components carry the
// suffix 1), filled entirely by the caller; the layout writes only the
// issue date and time.  Run with VisualizarRelatorioFortes.

#include "printing/telas/Executores.h"

class TQxNotaServico : public FormRelatorio {
public:
    TQxNotaServico();
    // The component of that name; std::out_of_range when absent.
    ComponenteRelatorio& c(const QString& nome);
    // Writes the text into a component of both copies ("QrFantasia" and "QrFantasia1").
    void escreve(const QString& nome, const QString& texto);
};
