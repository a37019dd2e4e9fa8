#pragma once
// Raw text and memo printing, the routines every screen calls to put text
// on paper:
//  - ImprimeDos: one step of a raw text document, on the raw printer or in
//    a text file that is shown afterwards;
//  - ImprimeMemo: lines drawn on the program's printer in the way the
//    printer kind asks for, or sent to the raw printer.
// Printer choice: core/Impressoras.h; report headers: common/Impressao.h.

#include <QString>
#include <QStringList>

// modo "F" or "V": file mode (arquivo, "PrintDos.txt" when blank, in the
// current folder; at the end it is moved to "txt/" of the program folder
// and, with mostra, shown).  Any other mode: the raw printer, on the
// program's current printer.  Callers make one call with inicio, one per
// line, one with fim.  A receipt never stops a sale, but a printer or file
// that cannot be opened is told to the user (with its name) and logged at
// the opening step; every step answers whether it was done.
[[nodiscard]] bool ImprimeDos(const QString& modo, const QString& texto, const QStringList* memo, bool mostra,
                              const QString& arquivo, bool inicio, bool fim);
// A whole raw document on the program's printer: opening, lines, end.
[[nodiscard]] bool ImprimeDocumentoDos(const QStringList& linhas);
// memo null: FormProceda->MemoApoio.  False, after telling the user with the
// printer's name, when nothing was printed.
[[nodiscard]] bool ImprimeMemo(const QString& tipo, int tamanhoFonte, const QStringList* memo = nullptr);
// Fills the memo viewer's print routines (raw and memo printing).
void InstalaRotinasImpressao();
