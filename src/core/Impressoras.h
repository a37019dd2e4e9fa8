#pragma once
// The program's printers: the list the chooser offers, the printer the
// program prints on ("current printer"), the program's own default printer
// kept in this machine's settings.  The chooser window and report printing
// live with the screens (common/telas/ImpressaoRelatorio.h).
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
// The position of a printer name in a list, letter case and blanks ignored;
// -1 when absent or empty.
int IndiceImpressora(const QStringList& lista, const QString& nome);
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
