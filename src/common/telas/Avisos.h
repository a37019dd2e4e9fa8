#pragma once
// Three display routines beside the message dialog, with its answers ("SIM",
// "NAO") and button look:
//  - MostraAviso: the borderless notice window "FrmAviso" that collects
//    progress lines during long start-up work (mode "+" adds a line without
//    blocking, "x" closes it, "ok"/"OK"/"ERRO" show it modally with an OK
//    button);
//  - MostraMemo: a viewer for a long text or a text file of "txt/" with a
//    print button;
//  - MostraAlertaOndrel: a short alert in the assistant's corner window.

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

void MostraAviso(const QString& texto, const QString& texto2, const QString& modo, long long corFundo,
                 long long corTexto, int tamanhoFonte, QWidget* foco, int tempoResposta, QString& resposta);
// The lines of the open notice window (empty when none is open).
QStringList LinhasAviso();
bool AvisoAberto();

// ---- memo viewer ----------------------------------------------------------------------------

// memo: the lines to show, or null to read arquivo under "txt/" of the program
// folder.  alinhamento "C" centred, "E" left.  An empty title shows no footer
// and leaves the print button disabled.  modoImpressao "S": the print button
// only closes the viewer.  A missing file throws std::runtime_error.
void MostraMemo(const QStringList* memo, const QString& arquivo, const QString& alinhamento, const QString& titulo,
                const QString& tipoImpressora, const QString& relatorio, const QString& tag,
                const QString& modoImpressao);

// The footer's printer text.
QString RodapeImpressoraMemo(const QString& relatorio, const QString& tipoImpressora);
// Whether the printer kind is one of the thermal and roll printers that print
// the shared scratch memo.
bool ImpressoraDeBobina(const QString& tipoImpressora);
// The query a report template reads the memo through: the memo is one escaped
// literal, so any text (quotes, backslashes) stays data.
QString SqlImpressaoMemo(const QString& texto);

// What the print button hands to the printing routines, which register here
// when they start.  Unset routines leave the button without effect.
struct ImpressaoMemo {
    // report template, printer kind, the query the template reads (SqlImpressaoMemo)
    std::function<void(const QString& relatorio, const QString& tipoImpressora, const QString& sql)> imprimeRelatorio;
    // lines, printer kind, font size: thermal and roll printers
    std::function<void(const QStringList& linhas, const QString& tipoImpressora, int fonte)> imprimeMemo;
    // lines on the raw text printer
    std::function<void(const QStringList& linhas)> imprimeDos;
};
ImpressaoMemo& RotinasImpressaoMemo();
// Runs the print button of a viewer that shows texto (used by the button and
// by tests).  False when nothing was printed.
bool ImprimeMemoMostrado(const QString& texto, const QStringList& linhas, const QString& tipoImpressora,
                         const QString& relatorio, const QString& modoImpressao);

// ---- assistant alerts -----------------------------------------------------------------------

void MostraAlertaOndrel(const QString& linha1, const QString& linha2, const QString& linha3, int tag,
                        long long corFundo, long long corTexto);
// The assistant's picture: the one the global state wrote into the program's
// "bmp" folder, or the program's own.
QPixmap FiguraAssistente();
// Closes the assistant's alert window when it is open.
void FechaAlertaOndrel();
// A click on an alert about a user (tag 0 or more; the user is the alert's
// third line) opens the chat with that user.  The organizer installs it.
inline std::function<void(const QString& usuario)> AbreConversaAlertaGancho;
