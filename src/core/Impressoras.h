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
#include <functional>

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
// Chooses the raw and the program's printer by name, or by list position
// when the name is empty and indice >= 0 (every caller passes -1):
// PrintDos.PrinterName := the name, ImpressoraNova := its position in
// NomeImpressora (-1 when not installed, and the current printer is left as
// it is); otherwise the printer becomes the current printer and its paper
// is read (tenths of a millimetre, as the report runners expect).
void DefineImpressoraDos(const QString& nome, int indice);
// True when the printer is installed on this machine.  Not installed: a
// message when avisa is "S" (never for the operations "tablet", "terminal"
// and "pocket", which print nowhere here), and always a log row under
// `operacao`.  An empty name is false without either.
bool ImpressoraDisponivel(const QString& nome, const QString& avisa, const QString& operacao);
// The machine's pre-check printer and the network's (per-machine settings,
// set by their loader).
inline std::function<QStringList()> ImpressorasPreContaGancho;
// Chooses a printer by name, falling back to this machine's pre-check
// printer and then the network's: kind "laser" makes it the program's
// current printer (never the system's default), any other kind the raw
// printer (NomeImpressoraBruta, DefineImpressoraDos).  False when nothing
// was chosen.
bool SelecionaImpressora(const QString& nome, const QString& operacao, const QString& tipo);
