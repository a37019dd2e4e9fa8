#pragma once
// The program's printers: the list the chooser offers, the printer the
// program prints on ("current printer"), the program's own default printer
// kept in this machine's settings, and report printing and preview.
//
// The program never changes the system's default printer: choosing a printer
// makes it the program's default on this machine only.  At start-up the
// current printer is that default when it is still installed, otherwise the
// system's default (the CUPS default, or the built-in PDF printer).
//
// The values the rest of the program reads stay in the global-state form:
// FormProceda->ImpressoraNova (index of the chosen printer, as text),
// ->NomeImpressoraPadrao, ->ComprimentoPapelImpressora and
// ->AlturaPapelImpressora (millimetres).

#include <QString>
#include <QStringList>

class QWidget;
class Relatorio;

// The chooser's list: every printer name, trimmed and upper-cased, in the
// order of the printer list (the built-in PDF printer last).
inline QStringList NomeImpressora;
// The raw (text) printer chosen by SelecionaImpressora for kinds other than
// "laser".
inline QString NomeImpressoraBruta;

// ---- the program's default printer (per-machine settings) -----------------------
// The settings file and the section of this machine in it.
QString ArquivoConfigImpressora();
// The stored default; empty when none was chosen on this machine.
QString ImpressoraPadraoPrograma();
// Stores the default; false when the settings file cannot be written.
bool GravaImpressoraPadraoPrograma(const QString& nome);

// ---- the printer object -------------------------------------------------------------
// The current printer's name as the system spells it (never empty: at worst
// the built-in PDF printer).
QString ImpressoraCorrente();
// Picks the current printer among the installed ones (letter case and
// blanks ignored); false, and no change, when it is not installed.
bool DefineImpressoraCorrente(const QString& nome);
// Forgets the current printer, so that the next question starts from the
// stored default again (start-up, and tests).
void ReiniciaImpressoraCorrente();

// ---- routines ------------------------------------------------------------------------
// Fills NomeImpressora.
void MontaImpressoras();
// NomeImpressoraPadrao := the current printer's name.
void AtualizaNomeImpressoraPadrao();
// The current printer's name upper-cased and trimmed (refreshes
// NomeImpressoraPadrao first).
QString NomeImpressoraAtual();
// Makes the printer at index ImpressoraNova of the printer list the current
// printer and the program's default on this machine; a negative or unknown
// index does nothing.  False when the settings could not be written (the
// current printer is still changed and the failure logged).
bool DefineImpressoraPadrao();
// Makes the named printer current and the default, unless it already is the
// current printer; a name that is not installed changes nothing
// (ImpressoraNova becomes "-1").  Shows the banner "Verificando Impressora
// Padrão" meanwhile.
void VerificaImpressoraPadrao(const QString& nome);
// The current printer's paper into ComprimentoPapelImpressora and
// AlturaPapelImpressora (millimetres).
void LeTamanhoPapel();
// Selects the printer of that name when it is installed: kind "laser" as the
// current (and default) printer, any other kind as the raw printer.  False,
// and no change, when the name is empty or not installed.
bool SelecionaImpressora(const QString& nome, const QString& tipo);

// The printer chooser "Define Impressora": the list with the current printer
// selected; "Siga" makes the chosen printer current and the default, "Esc"
// closes without change.  True when a printer was chosen.  The global-state
// form's EscolherImpressora shows it through here.
bool EscolheImpressora(QWidget* pai = nullptr);
inline void EscolherImpressora() { EscolheImpressora(); }

// ---- report printing ------------------------------------------------------------------
// Where the built-in PDF printer writes a report: the program folder's
// "pdf" subfolder, the title (letters and digits) and the time.
QString CaminhoPdfInterno(const QString& titulo);
// The file the built-in PDF printer wrote last.
QString UltimoPdfImpresso();

// Prints or previews the report on the current printer.  The report takes
// the printer's paper; mode "PNF" or "VNF" centres the bands on the page,
// any other mode centres the titles.  A mode beginning with "V" previews
// (modal; closing the preview brings the calling window back), otherwise the
// report is printed.  Errors are ignored: the result only tells whether
// something was shown or printed.
bool ImprimirQuickReport(QWidget* formOrigem, Relatorio& relatorio, const QString& modo);
