#pragma once
// The printer chooser and report printing and preview on the program's
// current printer (see core/Impressoras.h).

#include "platform/sys/ListaImpressoras.h"

#include <QString>

class QWidget;
class PaginasPreparadas;
class Relatorio;
struct ContextoVisualizador;

// The printer chooser "Define Impressora": the list with the current printer
// selected; "Siga" makes the chosen printer current and the default, "Esc"
// closes without change.  True when a printer was chosen.  The global-state
// form's EscolherImpressora shows it through here.
bool EscolheImpressora(QWidget* pai = nullptr);
inline void EscolherImpressora() { EscolheImpressora(); }

// The file the built-in PDF printer wrote last.
QString UltimoPdfImpresso();

// Prints or previews the report on the current printer.  The report takes
// the printer's paper (unless it has paper of its own size); mode "PNF" or "VNF" centres the bands on the page,
// any other mode centres the titles.  A mode beginning with "V" previews
// (modal; closing the preview brings the calling window back), otherwise the
// report is printed.  Errors are ignored: the result only tells whether
// something was shown or printed.
bool ImprimirQuickReport(QWidget* formOrigem, Relatorio& relatorio, const QString& modo);

// Prints pages inicio..fim (clamped) of prepared pages copias times on the
// named printer; the built-in PDF printer writes CaminhoPdfInterno(title).
// Neither the program's nor the system's default printer changes.  The pages
// printed; 0 when the printer cannot be opened.
[[nodiscard]] int ImprimePaginas(const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim,
                   int copias = 1);
// What a viewer needs of the program: the user's nickname, the program
// folder, the printer list with the current printer, printing through
// ImprimePaginas and messages through Mensagem.
ContextoVisualizador ContextoVisualizadorPrograma();

// ---- print preview ----------------------------------------------------------------------------
// The sales screen that minimised itself to show a note's preview.
void DefineFormVendaPreview(QWidget* form);
QWidget* FormVendaPreview();
// When a preview closes: the sales screen comes back maximised (and the
// reference is cleared); otherwise the assistant's window, when the
// assistant is on, comes forward.
void FechaFormsMovimento();
