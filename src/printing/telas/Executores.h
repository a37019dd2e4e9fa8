#pragma once
// The runners of the report roads: a band report with its own viewer
// (VisualizarRelatorioFortes), a template run on the data module
// (ImprimeFastReport), the tablet pictures of a report (RelatorioParaImagens)
// and the printer check (VerificaImpressora).

#include "platform/report/Relatorio.h"

#include <QString>

#include <memory>

class Conexao;
class Consulta;
class PaginasPreparadas;
class QWidget;
class TPreImprime;

// The form that holds a report: the runner takes it over and closes (frees)
// it when its viewer closes or its run ends.
class FormRelatorio {
    // Declared first, so freed after the report that reads it.
    std::unique_ptr<Consulta> dados_;

public:
    explicit FormRelatorio(const QString& titulo = QString());
    virtual ~FormRelatorio();
    // Rows the caller reads for this report alone: the form keeps them for as
    // long as it lives, since the viewer outlasts the click that opened it
    // and reads them again when it closes.
    Consulta& dadosProprios(Conexao* conexao, const QString& nome);
    Relatorio relatorio;
};

// Runs one report.  abortaApos "S" ends the caller's action silently (throws
// AbortoSilencioso) after the work; pulaContagem false writes the page count
// into FormProceda->NotaFim; modo "P" prints copias copies (at least one) on
// the current printer, "G" writes the tablet pictures named nomeTablet
// ("relimg" when blank), anything else shows the band viewer.  chave: the
// recno the report's data set returns to when the viewer closes; "N" leaves
// it; anything else that is not a positive number goes to the first row.
// A report of custom paper takes the current printer's paper.
void VisualizarRelatorioFortes(FormRelatorio* form, Relatorio& relatorio, const QString& abortaApos,
                               bool pulaContagem, const QString& modo, int copias, const QString& chave,
                               const QString& nomeTablet);
// The band viewer open now (nullptr when none).
TPreImprime* VisualizadorAtual();

// Template run: loads the template of that name (letter case ignored, the
// ".fr3" of older names dropped) from <program folder>/fastreport or from the
// program's own templates, binds "Frx01".."Frx20" to the data module's
// queries and the value sets to the titles, and by mode previews ("" or "S",
// modal), writes tablet pictures ("G") or prints copias copies.  False, with
// the focus on `foco`, when the template cannot be had or a run is already
// open.  The main title "DESIGNREPORT" opens the template designer instead
// (DesignerRelatorio.h) and returns when it closes.
bool ImprimeFastReport(const QString& modelo, const QString& titulo1, const QString& titulo2,
                       const QString& titulo3, QWidget* foco, const QString& modo, const QString& nomeTablet,
                       int copias);
// The template preview open now (nullptr when none).
TPreImprime* PreImprimeFastAtual();

// Writes <program folder>/Tablet/<nome>.pdf and its page pictures: "fortes"
// p001<nome>.jpg, p002<nome>.jpg ...; "fast" <nome>.1.jpg, <nome>.2.jpg ...
// Earlier pictures of the name are deleted first.  The pictures written.
QStringList RelatorioParaImagens(const QString& motor, const QString& nome, const PaginasPreparadas& paginas);

// Whether there is a printer to print on: always, since the built-in PDF
// printer is; writes the current printer's index into ImpressoraAtual.
bool VerificaImpressora();

// Registers the compiled-in templates (once; the listings call it too).
void IniciaModelosImpressao();

// How the viewers print a page range and save their exports.
int ImprimeNaImpressora(const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim,
                        int copias = 1);
bool GravaExportacao(const QString& formato, const QString& arquivo, const PaginasPreparadas& paginas, int inicio,
                     int fim);
