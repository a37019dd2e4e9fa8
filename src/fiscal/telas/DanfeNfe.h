#pragma once
// The DANFE on A4 paper: the receipt stub, issuer and key, the recipient,
// the tax totals, the carrier, the items and the additional information.
// Portrait, or landscape with a column of the items' EAN codes.  One report
// for preview, printer and PDF, beside the NFC-e roll (DanfeNfce).

#include "platform/fiscaldoc/DocumentoNfe.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QWidget;
class Relatorio;

struct DadosDanfeNfe {
    nfe::Documento documento;
    QString chave;
    QString nProt;              // empty: not authorised (yet)
    QDateTime dhRecbto;
    QString protocoloContingencia;  // DPEC registration text, when there is one
    bool paisagem = false;      // landscape, with the EAN codes
    bool cancelada = false;
};

std::unique_ptr<Relatorio> MontaDanfeNfe(const DadosDanfeNfe& dados);
bool GravaDanfeNfePdf(const DadosDanfeNfe& dados, const QString& arquivo);
void VisualizaDanfeNfe(const DadosDanfeNfe& dados, QWidget* pai = nullptr);
