#pragma once
// The NFC-e's DANFE on roll paper: issuer, items (when the option
// "nfceexibiritens" is on), totals, payments, the key in groups of four, the
// consumer, the QR code and the authorisation protocol, or the contingency
// notice of a note issued offline.  One report for preview, printer and PDF.

#include "platform/fiscaldoc/DocumentoNfe.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QWidget;
class Relatorio;

struct DadosDanfeNfce {
    nfe::Documento documento;
    QString chave;
    QString qrCode;        // the full QR text
    QString urlConsulta;   // urlChave: where the key is consulted
    QString nProt;         // empty: not authorised (yet)
    QDateTime dhRecbto;
    bool contingencia = false;   // issued offline (tpEmis 9)
    bool exibirItens = false;    // "nfceexibiritens"
    int larguraPagina = 280;     // report pixels, from the settings' "danfe" section
    double margemEsquerda = -1.0, margemDireita = 0.0;  // mm; negative: none
    int casasQtde = 0, casasVenda = 2;
};

// Whether the items are printed: the global option "nfceexibiritens", and
// always for a note issued offline, whose buyer cannot look it up yet: its
// roll is the only account of what was sold until the authority has it.
bool ExibeItensNfce(bool contingencia = false);

std::unique_ptr<Relatorio> MontaDanfeNfce(const DadosDanfeNfce& dados);
bool GravaDanfeNfcePdf(const DadosDanfeNfce& dados, const QString& arquivo);
bool ImprimeDanfeNfce(const DadosDanfeNfce& dados, const QString& impressora);
// Preview on the program's viewer (modal).
void VisualizaDanfeNfce(const DadosDanfeNfce& dados, QWidget* pai = nullptr);
