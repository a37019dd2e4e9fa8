#pragma once
// The two look-ups every screen opens from a field: the F3 search window
// (PesquisaF3, a modal list of up to 50 rows of a table that narrows as the
// user types) and the drop-down pick list under an edit (PesquisaCombo).
//
// The windows themselves belong to the maintenance tools (TF3AjudaSql,
// TF3ComboSql), a layer above this one: they plug in through the two hooks
// below when the program starts (InstalaPesquisasF3).  Until then both
// routines do nothing and PesquisaF3 answers an empty text.
//
// The statements of both windows are composed here, where they can be tested
// without a window: the typed text always goes in through Aspas, and table
// and column names must be plain identifiers.

#include "platform/db/Consulta.h"

#include <QString>
#include <QStringList>
#include <functional>

class Conexao;
class QWidget;

// ---- arguments -------------------------------------------------------------------

// What a screen hands to the F3 search window.
struct ArgumentosPesquisaF3 {
    QString tabela;
    QString conexao;            // "tmp", "zelvarlocal", anything else the shared one
    QString coluna1, coluna2, coluna3;  // display columns; 2 and 3 may be empty
    QString titulo;             // the window's caption
    int largura1 = 100, largura2 = 0, largura3 = 0;  // shares of `largura`, in percent (0 hides)
    int largura = 400;          // base width in pixels
    Campo campo;                // field that receives the value (invalid: none)
    QString colunaChave;        // column whose value is handed back (empty: column 1)
    QString filtro;             // text after the table name: " where ...", may hold its own order
    QWidget* controle = nullptr;  // edit that receives the value when there is no field
    QString colunaExtra;        // read with the rows, not shown
    bool duploClique = true;    // a double click on the grid transfers
    QString tabelaEditor;       // table the edit button opens (empty: none)
    QString direito;            // right needed for the edit button
};

// What a screen hands to the drop-down pick list.
struct ArgumentosPesquisaCombo {
    QString tabela;
    QString conexao;            // "tmp", containing "rede" or "local"
    QString coluna;             // listed and searched
    QString filtro;             // text after the table name; one holding "union" is a whole statement
    int largura = 0, esquerda = 0, topo = 0, altura = 0;  // the list's window, screen pixels
    QWidget* controle = nullptr;  // edit that receives the value when there is no field
    bool soLista = false;       // Enter takes the highlighted row, not the typed text
    Campo campo;                // field that receives the value (invalid: none)
    QWidget* focoEscolha = nullptr;  // focused after a choice (or when no cancel control is given)
    int tamanhoFonte = 0;       // 0 keeps the form's
    QWidget* focoCancela = nullptr;  // focused when the list closes without a choice
    bool distinto = false;      // lists distinct values
    QString colunaValor;        // written into the field instead of the display column
};

// ---- the routines ------------------------------------------------------------------

// Opens the F3 search window modally and answers the transferred value (empty
// when the window was left without a choice); the value also goes into the
// field or the edit, and into *resultado when given.  Screens call it from
// their F3 key handlers.
QString PesquisaF3(const QString& tabela, const QString& conexao, const QString& coluna1,
                   const QString& coluna2, const QString& coluna3, const QString& titulo,
                   int largura1 = 100, int largura2 = 0, int largura3 = 0, int largura = 400,
                   const Campo& campo = Campo(), const QString& colunaChave = QString(),
                   const QString& filtro = QString(), QWidget* controle = nullptr,
                   const QString& colunaExtra = QString(), bool duploClique = true,
                   const QString& tabelaEditor = QString(), const QString& direito = QString(),
                   QString* resultado = nullptr);

// Opens the drop-down pick list at the given place and returns at once: the
// choice reaches the field or the edit later, when the user picks a row.
// Always true.
bool PesquisaCombo(const QString& tabela, const QString& conexao, const QString& coluna, const QString& filtro,
                   int largura, int esquerda, int topo, int altura, QWidget* controle = nullptr,
                   bool soLista = false, const Campo& campo = Campo(), QWidget* focoEscolha = nullptr,
                   int tamanhoFonte = 0, QWidget* focoCancela = nullptr, bool distinto = false,
                   const QString& colunaValor = QString());

// The windows, set by InstalaPesquisasF3 (maintenance tools).
inline std::function<QString(const ArgumentosPesquisaF3&)> PesquisaF3Gancho;
inline std::function<void(const ArgumentosPesquisaCombo&)> PesquisaComboGancho;

// ---- connections and statements -------------------------------------------------------

// The F3 window's connection by name, in lower case: "tmp" Tmp, "zelvarlocal"
// ZelvarLocal, anything else ZelvarRede.
Conexao& ConexaoPesquisaF3(const QString& nome);
// The pick list's: "tmp" Tmp; containing "rede" ZelvarRede; containing
// "local" ZelvarLocal; anything else ZelvarRede.
Conexao& ConexaoPesquisaCombo(const QString& nome);

// True when the name is a plain identifier, or two of them joined by "."
// (a table of another database).
bool NomeSqlValido(const QString& nome);

// "select " + colunas + " from " + tabela + the filter, with
//  - a non-empty `prefixo`: "<coluna> like '<prefixo>%'" joined to the
//    filter's own where (its condition put between brackets, + " and ") or
//    as a new one (" where "), before the filter's order by or group by, so
//    that a filter carrying its own order still takes the typed text;
//  - the filter's own order when it has one, else " order by <ordem>" when
//    `ordem` is given (a filter with a group by but no order gets it after
//    its group by);
//  - then `limite` (" limit 0,50" or empty).
// The prefix goes in through Aspas.
QString ComandoPesquisa(const QString& colunas, const QString& tabela, const QString& filtro,
                        const QString& coluna, const QString& prefixo, const QString& ordem,
                        const QString& limite);

// A pick-list filter that is a whole "union" statement with the typed text:
// the first "%" becomes the escaped prefix followed by "%", and the second
// likewise (one per branch of the union).  Without a "%" the statement is
// left as it was.
QString ComandoUniaoPesquisa(const QString& filtro, const QString& prefixo);

// ---- a list opened on a value ----------------------------------------------------------------

// What a look-up lists, for AbreListaNoValor.
struct ListaPesquisa {
    QString colunas;   // the select list
    QString tabela;
    QString filtro;    // as the caller gave it
    QString ordem;     // the column the rows are listed by and searched by
    QString chave;     // the column whose value the field or the edit holds
    QString abertura;  // the list's first page
    QString limite;    // a page's limit (" limit 0,100")
    bool uniao = false;  // the filter is a whole "union" statement
};

// Opens a look-up's list through `abre` (which opens `lista` and lays the
// window out) on the value its field or edit holds, wherever that value's
// row stands in the table: the first page when the row is on it, else the
// page from that row on in the list's order (under a filter with an order
// of its own, the rows holding the value).  The row is the one whose key
// equals the value as the server compares texts (letter case and accents
// aside), so a city kept as "SALVADOR" is found as "Salvador".  Answers
// the value's 0-based row in `lista`, or -1 with the first page open when
// no row holds it (or the value is empty).
int AbreListaNoValor(Consulta& lista, Conexao& conexao, const std::function<void(const QString&)>& abre,
                     const ListaPesquisa& p, const QString& valor);
