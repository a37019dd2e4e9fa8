#pragma once
// What the finance entries screen prints and exports besides its column
// listings: the trade notes of the list (one row per entry in the
// workstation's duplicate table, TabelaImpDup, read by the trade-note form),
// the cross-tab of totals per counterpart and month, and the text export of
// the list, one ";"-ended line per entry.

#include <QSet>
#include <QString>
#include <QStringList>

class Consulta;

namespace ImpressaoContas {

// The invoice number of a trade note: the document up to its first "-F".
QString FaturaDoDocumento(const QString& documento);

// Empties the duplicate table and writes one row per row of the list (marks
// do not count).  Returns the rows written, or -1 when a row could not be
// written (the executor showed why).
int MontaDuplicata(Consulta& lista);

// The list's condition: " where " + the text between its first "where" and
// its first "order".
QString CondicaoLista(const QString& sqlLista);

// The cross-tab of totals per counterpart: two scratch tables (names and
// months).  More than 13 counterparts: the message and nothing made.
// `tabela` is the entries' table of the list ("recpag", "hstconta" in
// history mode, whose condition names its own columns).
struct TabelasTotais {
    bool feito = false;
    QString nomes, valores;
};
TabelasTotais TotalPorContraparte(const QString& sqlLista, const QString& tabela = QStringLiteral("recpag"));
void DescartaTotais(const TabelasTotais& t);

// The cheque copy's rows (`recpagtp`): the marked entries of the list, or
// the list's current entry when none of them is in it.  `feita` false, after
// the message, when nothing is marked.  The last row's cheque number,
// amount (currency + " " + the amount), payee and account.
struct CopiaCheque {
    bool feita = false;
    QString numero, valor, favorecido, conta;
};
CopiaCheque MontaLinhasCopiaCheque(Consulta& lista, const QSet<QString>& marcas, const QString& moeda);

// The export line of the list's current row: the 23 fixed columns, then the
// list's other plain columns, each value followed by ";".
QString LinhaTxt(const Consulta& lista);
// Writes the file `arquivo` (full path) with one line per row of the list,
// only the marked rows when `apenasMarcados`.  Returns the lines written,
// -1 when the file could not be written.
int GeraArquivoTxt(Consulta& lista, const QString& arquivo, bool apenasMarcados, const QSet<QString>& marcas);
// The recnos of the workstation's marks table.
QSet<QString> Marcas();

}  // namespace ImpressaoContas
