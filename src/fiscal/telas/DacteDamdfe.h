#pragma once
// The DACTE (CT-e) and the DAMDFE (MDF-e) on A4 paper, on the report layer:
// one report for preview, printer and PDF, with the cancelled and closed
// flags of the stored status.

#include "fiscal/OperacoesTransporte.h"

#include <memory>

class QWidget;
class Relatorio;

// Portrait or landscape (the DACTE's "Retrato"/"Paisagem").
std::unique_ptr<Relatorio> MontaDacte(const fiscal::ImpressaoTransporte& dados, bool paisagem = false);
std::unique_ptr<Relatorio> MontaDamdfe(const fiscal::ImpressaoTransporte& dados, bool paisagem = false);
// The one the data hold; false when they hold no document or the file
// cannot be written.
bool GravaDocumentoTransportePdf(const fiscal::ImpressaoTransporte& dados, const QString& arquivo, bool paisagem = false);
void VisualizaDocumentoTransporte(const fiscal::ImpressaoTransporte& dados, QWidget* pai, bool paisagem = false);

// The printout of a registered event (cancellation, closing): the document's
// key, the event and its registration.
std::unique_ptr<Relatorio> MontaEventoTransporte(const fiscal::EventoImpressao& evento);
void VisualizaEventoTransporte(const fiscal::EventoImpressao& evento, QWidget* pai);
