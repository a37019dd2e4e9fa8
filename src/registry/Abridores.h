#pragma once
// The openers of the registration window as data.  Every registration table
// opens the same way: reset the window, mark the record buttons by the
// user's rights, lay out the pages the table uses, choose the statement and
// bind.  What differs from one table to the next is a row of this catalogue;
// the window's one opener routine reads it.  A table whose opening is more
// than a row can say keeps its own method on the window.
//
// Nothing here needs a widget: the rows, the rights keys they give and the
// statement they compose are checked without a window.

#include <QString>
#include <QStringList>
#include <vector>

// How an opener shows the window.
enum class ModoAbridor {
    Argumento,  // the display mode its caller passes
    Modal,      // always "M"
    Livre,      // always empty (non-modal)
};

// What an opener row asks besides the common steps.
enum OpcoesAbridor : unsigned {
    AbrImprime = 1u << 0,        // the print button follows the "imprimir" key
    AbrImprimeLivre = 1u << 1,   // the print button shown to every user
    AbrAbreAntes = 1u << 2,      // the opener opens its own SELECT first and binds without a table name
    AbrComplemento = 1u << 3,    // the complementary page after the binding (catalogue's slots)
    AbrPaginaBaixo = 1u << 4,    // page area at the bottom, memo page active, after the binding
};

struct DefinicaoAbridor {
    QString nome;        // "EditarEstado"
    QString tabela;      // the generic table (empty with a dedicated dataset)
    QString conjunto;    // the dedicated dataset of the data module ("DescConvenio")
    QString ordem;       // "select * from <tabela> order by <ordem>"
    QString sql;         // its own SELECT instead
    QString legenda;     // caption; "{extra1}".."{extra3}": the configured names
    // Rights: a key pattern with "{acao}" (excluir, incluir, imprimir,
    // alterar) or "{Acao}" (the same capitalised), or "true"/"false".
    QString direito;
    unsigned opcoes = 0;
    ModoAbridor modo = ModoAbridor::Argumento;
    QString janela;      // window option ("max")
    QString filtro;      // the filter page the button opens (empty: no filter button)
    QString memoColuna, memoLegenda;  // the memo page
    int pgTag = 0;       // the page area's share of the window, in percent
};

// The catalogue, in the order the rows were written.
const std::vector<DefinicaoAbridor>& CatalogoAbridores();
// The row of an opener (exact name), or nullptr.
const DefinicaoAbridor* ProcuraAbridor(const QString& nome);

// The key of one action ("excluir", "incluir", "imprimir", "alterar") under
// a pattern; "true"/"false" stand as they are.
QString ChaveAbridor(const QString& padrao, const QString& acao);
// The statement the opener gives its dataset (empty: a dedicated dataset
// keeps its own).
QString SqlAbridor(const DefinicaoAbridor& d);
// The caption, the configured names of the three extra tables filled in.
QString LegendaAbridor(const DefinicaoAbridor& d, const QString& extra1, const QString& extra2,
                       const QString& extra3);
// The display mode the opener passes to the binding step.
QString ModoDoAbridor(const DefinicaoAbridor& d, const QString& argumento);
// Every rights key the catalogue uses (lower case), for the check against
// the rights catalogue.
QStringList ChavesAbridores();
