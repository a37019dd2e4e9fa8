#pragma once
// The machine's printers as the program sees them: the printers the system
// (CUPS) offers, in its order, followed by the program's own PDF printer,
// which is always there, so that a machine without printers still prints (to
// a file) and previews.  The system's default is the CUPS default or, when
// CUPS names none, the PDF printer.
//
// The program never changes the system's default: its own default lives in
// the per-machine settings (see core/Impressoras.h).

#include <QSizeF>
#include <QString>
#include <QStringList>

// The name of the built-in PDF printer, as the printer list shows it.
inline const QString ImpressoraPdfInterna = QStringLiteral("Arquivo PDF");

// Where the list comes from.  The program installs the CUPS list at start-up
// (InstalaImpressorasCups); tests put in a list of their own.
class ProvedorImpressoras {
public:
    virtual ~ProvedorImpressoras() = default;
    // The system's printers, in the system's order.
    virtual QStringList nomes() const = 0;
    // The system's default printer; empty when it has none.
    virtual QString padrao() const = 0;
    // The printer's default paper in millimetres (width, height); an empty
    // size when it is not known.
    virtual QSizeF papelMilimetros(const QString& nome) const = 0;
};

// nullptr: no system printer.  The caller keeps ownership.
void DefineProvedorImpressoras(const ProvedorImpressoras* provedor);
const ProvedorImpressoras& ProvedorImpressorasAtual();

// The system's printers followed by the built-in PDF printer (never empty).
QStringList ImpressorasDisponiveis();
// The CUPS default, or the PDF printer when there is none.
QString ImpressoraPadraoSistema();
// True for the built-in PDF printer (letter case and blanks ignored).
bool EhImpressoraPdf(const QString& nome);
// The printer's paper in millimetres; A4 (210 x 297) for the PDF printer and
// for a printer that does not tell.
QSizeF PapelImpressora(const QString& nome);
// Where the built-in PDF printer writes a document: the program folder's
// "pdf" subfolder, the title (letters and digits) and the time.
QString CaminhoPdfInterno(const QString& titulo);
