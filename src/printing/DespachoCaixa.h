#pragma once
// Which receipt layout a sale or service order prints in: the table the
// cash-register printing form walks, row by row, with the workstation's
// paper setting.  The first row whose condition holds wins.  Some rows
// compare the paper trimmed, others untrimmed, exactly as the table says: a
// setting " A5" stored with a blank has always printed nothing, and a
// workstation set up that way must keep doing so.

#include <QString>
#include <vector>

// The print mode last given to the sale printing ("P" prints; a mode
// beginning with "V" previews the page layouts); the dispatch note reads it too.
inline QString ModoImpressao;

// What the conditions read.
struct CondicaoDespacho {
    QString caixaPapel;             // the workstation's CaixaPapel, as stored
    QString papelForcado;           // the paper a caller forces (empty: none)
    QString tabelaMovimento;        // "venda" or "os"
    QString caixaPapelOrdemServico; // the service orders' paper
    QString tituloCaixa;            // the workstation's document title
};

// One row.  `layout` names the layout that runs (empty: the row prints
// nothing); `argumento` is its first argument ("Caixa", "Venda" ...; "@titulo"
// stands for the caller's document title, "@tituloCaixa" for the
// workstation's).  `vias` repeats it the configured number of copies.
// `fecha` is the old behaviour of leaving the printing object open or not,
// kept for reference: the object is now released after every row.
struct LinhaDespacho {
    int numero = 0;
    bool (*condicao)(const CondicaoDespacho&) = nullptr;
    QString layout;
    QString argumento;
    QString financeiro;  // finance table handed to the layout ("recpag" or empty)
    bool vias = false;
    bool fecha = true;
};

// The table, in its order.
const std::vector<LinhaDespacho>& TabelaDespachoCaixa();
// The row that prints; the last row (any other value) when none before it matches.
const LinhaDespacho& EscolheLinhaDespacho(const CondicaoDespacho& condicao);

// Copies per print: the workstation's caixaviasvenda read as a whole
// number, at least 1 ("", "0" and "abc" give one copy).
int ViasConfiguradas(const QString& caixaviasvenda);
