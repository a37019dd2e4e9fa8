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
    AbrPaginaBaixo = 1u << 4,    // page area at the bottom, memo page active, after the binding (share then)
    AbrMaximiza = 1u << 5,       // maximised after the binding (shows only on a window that is not modal)
    AbrPickup = 1u << 6,         // the pick lists filled again after the binding
    AbrSoLeitura = 1u << 7,      // the grid cannot be typed into
    AbrLimpar = 1u << 8,         // the clear-picture button shown
    AbrLegendaArgumento = 1u << 9,  // the caller's argument ends the caption (the mode is the row's)
    AbrDocumento = 1u << 10,     // a list of one transport document: key, kind and part narrow it
    AbrLocal = 1u << 11,         // read from the workstation's own database
    AbrPrimeiraPagina = 1u << 12,   // the first page made active after the binding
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
    // Rights as the table gives them, when they follow no single pattern:
    // "acao=chave" pieces in the order they are applied.  Actions: excluir,
    // incluir, imprimir, alterar, gravar, cancelar, upload.  A key is a rights
    // word, "true"/"false", or "{supervisor}" (granted to the supervisors).
    // Given, it replaces `direito`; with neither, no button is marked.
    QString chaves;
    QString memo1Coluna, memo1Legenda, memo2Coluna, memo2Legenda;  // memo pages 1 and 2
    QStringList palavras;  // columns of the word pages 1..4
    // Complementary columns by panel: panels separated by ';', columns of a
    // panel by blanks (panel n starts at slot 0, 11, 21, 31, 41).
    QString complemento;
    QStringList listagens;   // listing types of the print panel
    bool listagemPrimeira = false;  // the first (in sorted order) selected
    bool direita = false;    // page area at the right of the grid
    int destaque = 0;        // highlighted column of the grid
};

// One step of the rights of a row: the button's action and its key.
struct DireitoAbridor {
    QString acao;   // "excluir", "incluir", "imprimir", "alterar", "gravar", "cancelar", "upload"
    QString chave;  // as written in the row
};
// The rights a row applies, in order.
std::vector<DireitoAbridor> DireitosAbridor(const DefinicaoAbridor& d);
// The complementary slots of a row (52 entries, empty where unused).
QStringList SlotsAbridor(const DefinicaoAbridor& d);
// The statement of a transport-document list for a key, kind and part, the
// three quoted for SQL; and its caption.
QString SqlDocumentoAbridor(const DefinicaoAbridor& d, const QString& chave, const QString& tipo, const QString& parte);
QString LegendaDocumentoAbridor(const DefinicaoAbridor& d, const QString& tipo, const QString& parte);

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
