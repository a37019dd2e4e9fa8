#pragma once
// The keyboard of the sales screen, its rules without the window: which
// look-up list the F3 and F4 keys open on each column of the header and the
// line grids, and the decimal key of a column.
#include "common/PesquisaF3.h"

#include <QDate>
#include <optional>
#include <QString>
#include <QStringList>

// A look-up list of a column: the search window's arguments (without the
// receiving field, which the screen fills) and the column it writes.
struct PesquisaColunaLinha {
    ArgumentosPesquisaF3 argumentos;
    QString destino;       // the column of the dataset that receives the value
    bool proximaColuna = false;  // the grid moves one column right afterwards
};

// The list the F3 key opens on a line column; nothing for the columns that
// have none (the product columns open the product list instead).  `codigo`
// and `empresa` are the line's; `hoje` limits the lots of every kind but
// "Compra" to those not expired.
std::optional<PesquisaColunaLinha> PesquisaLinhaF3(const QString& tipoTexto, const QString& coluna,
                                                   const QString& codigo, const QString& empresa, const QDate& hoje);

// The list the F3 key opens on a header column that is a plain list
// (`natureza`, `vendedor`, the supplier on purchase kinds, the consignment
// sale in the object of a consignment return); nothing for the others.
// `rotuloCliente` is the label of the customer column ("Cliente [F3]",
// "Fornecedor [F3]", "Revenda [F4]").
std::optional<PesquisaColunaLinha> PesquisaCabecalhoF3(const QString& tipoTexto, const QString& coluna,
                                                       const QString& rotuloCliente);

// The lists of the F4 key: the line's reseller.
std::optional<PesquisaColunaLinha> PesquisaLinhaF4(const QString& coluna);

// What a decimal key typed in a column becomes: the "Ítem" column takes a
// point for both keys; a number column turns a point into a comma; other
// columns keep what was typed.
QString TeclaDecimal(const QString& tituloColuna, bool colunaNumerica, const QString& texto);

// Where Enter takes the cursor in the header grid: from the columns the
// system fills (`emissao`, `numero`, `maquina`, `operador`) to the customer;
// one column right while the column's position among the shown ones is below
// their count minus 2; from there to the item grid.
enum class EnterCabecalho { Cliente, ProximaColuna, GradeItens };
EnterCabecalho DestinoEnterCabecalho(const QString& coluna, int posicao, int quantidade);

// Enter in the item grid: on the description column of a line without one
// the line is dropped and the cursor goes to the totals; one column right
// while not on the last; on the last a new line, for a purchase or a
// movement without receivables always, otherwise only with the right that
// lets a paid sale change ("VendaMudaVendaPaga").
enum class EnterItens { DescartaLinha, ProximaColuna, NovaLinha, Fica };
EnterItens DestinoEnterItens(const QString& coluna, const QString& descricao, bool ultimaColuna, const QString& tipoTexto,
                             bool temReceber, bool podeMudarVendaPaga);

// The pick list of the loss-reason column (kind "Perdas" only; empty otherwise).
QStringList MotivosPerda(const QString& tipoTexto);
