#pragma once
// What the product register's boxes, labels and page grids look up: the
// drop-down list a box opens when entered, the search window F3 opens on a
// grid column, the table editor a label opens, and where Enter takes the
// cursor in the grids.  Kept apart from the window so each table can be
// checked whole; the screen only carries them out.
#include <QString>

#include <optional>

// A box whose entering opens the drop-down list of a table's column.
struct ListaCaixaCadastro {
    QString caixa;        // the box entered
    QString tabela;       // listed table
    QString coluna;       // listed column
    QString conexao;      // "rede", "local" or "tmp"
    QString campo;        // product column written (empty: the box itself, a filter box)
    QString focoEscolha;  // focused after a choice
    QString focoCancela;  // focused when the list closes without one ("DbgEstoque": the product grid)
    QString filtro;       // text after the table name
};
// The list of the box, or none when entering it opens none.  The sub-group
// box lists the group's own sub-groups when `grusub` holds any for the
// product's group (`grupoTemSubgrupos`); the company box lists the
// workstation's companies.
std::optional<ListaCaixaCadastro> ListaDaCaixaCadastro(const QString& caixa);
ListaCaixaCadastro ListaSubGrupoProduto(const QString& grupo, bool grupoTemSubgrupos);

// F3 on a column of one of the register's grids.
struct PesquisaGradeCadastro {
    QString grade, coluna;      // grid and column (lower case)
    QString tabela, conexao;    // searched table and connection ("rede", "tmp")
    QString coluna1, coluna2;   // shown columns
    QString colunaChave;        // column handed back (empty: coluna1)
    QString campo;              // column of the grid's dataset that receives it
    QString titulo;
    QString direito;            // right that offers the table's editor (empty: none)
    QString tabelaEditor;       // table the editor button opens
    QString colunaDepois;       // the grid's column after the search (empty: stays)
};
std::optional<PesquisaGradeCadastro> PesquisaDaGradeCadastro(const QString& grade, const QString& coluna);

// The label (or its folder picture) that opens a registration table's editor.
struct RotuloCadastro {
    QString controle;  // label or picture
    QString tabela;    // for AbreTabelaCadastro; "Fornecedor": the supplier register
    QString direito;   // tested first (empty: none)
    bool modal = false;
};
std::optional<RotuloCadastro> RotuloDaTabelaCadastro(const QString& controle);

// The condition of the tax situation search: the company's rows or rows of
// no company.
QString FiltroTributoEmpresa(const QString& empresa);
// The Simples Nacional situations (CSOSN: origin and three digits) of the
// company or of no company, for the product's CSOSN list.
QString FiltroCsosnEmpresa(const QString& empresa);

// Where Enter takes the cursor in a grid of the register.
enum class PassoEnter {
    ProximaColuna,
    GravaEVoltaPrimeira,      // seller commissions: post when being edited, first column
    EditaGravaEVoltaPrimeira, // related units, hourly prices, grid rows, quotations
    PaginaComplementar,       // product grid: page "1 - Dados Complementares", type box
    ProximoControle,
    Nada,                     // the formula memo takes Enter itself
};
// `coluna` is the current column's index, `colunas` the grid's number of columns.
PassoEnter DecideEnterCadastro(const QString& controle, int coluna, int colunas);

// True when a date box holds something to check: a box with nothing but
// blanks and the mask's separators ("  /  /  ", "__/__/____") is not checked.
bool DataDigitada(const QString& texto);
