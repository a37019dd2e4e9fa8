#pragma once
// The batch price change: this workstation's list `ajustepreco<n>` (local
// database) of products and the new sale price of each, filled one product
// at a time or captured from the product register, and applied at once.
//
// Applying runs every price update of the list, in list order, inside one
// transaction on the shared connection: either every product takes its new
// price (the earlier one kept in `precovendaantigo`) or none does.  The
// activity-log row of each product is written after the commit, and the
// list is emptied only then; a refused update leaves every price as it was
// and the list full, with one message and one log row about the failure.
#include "movement/AjusteEstoque.h"

#include <QString>

class QWidget;

// The list table of this workstation.
QString TabelaListaAjustePreco();

// The installation's decimals of prices (`Decimais`, 2 when unset, at most
// the list's 4): the list and the entry line show prices with them, and a new
// price is rounded to them as it is typed, so that the price shown is the
// price stored and applied.
int CasasPrecoAjuste();
double PrecoNovoAjuste(double digitado);

// A product as the entry line shows it.
struct ProdutoAjustePreco {
    bool achado = false;
    bool porFabrica = false;  // found by its factory code
    QString recno, codigo, codigoFornecedor, descricao, ativo;
    double precoVenda = 0;
};

// The product of the typed code in the company: by its own code, else by its
// factory code.  Refuses (message, then the silent abort when `foco` is
// given) a code found nowhere and a product found by its own code that is
// inactive; a product found by its factory code is taken even when inactive.
ProdutoAjustePreco PegaPrecoAjuste(const QString& codigo, const QString& empresa, QWidget* foco = nullptr);

// Appends the product with its new price, rounded as typed prices are, to
// the list; refuses a price not above 0.  False when nothing was written.
bool IncluiAjustePreco(const QString& empresa, const ProdutoAjustePreco& produto, double precoNovo,
                       QWidget* foco = nullptr);

// The capture from the product register: with a filter the matching active
// products are added to the list, without one the list is replaced by every
// active product of the company.  Rows captured have no company and no new
// price.  Returns the number of rows written, -1 when the user declined or
// no company was given.
int CapturaAjustePreco(const QString& empresa, const FiltroCapturaAjuste& filtro);

// The activity-log detail of one row of the list.
QString DetalheLogAjustePreco(const QString& codigo, const QString& descricao, double precoAtual, double precoNovo);

struct ResultadoAjustePreco {
    bool aplicado = false;
    int alterados = 0;   // products whose price changed
    QString erro;        // why nothing changed
};

// Applies the whole list as described above, its rows in the order the
// screen shows them (`ordem`, the list statement's order clause).  Shows the
// success message, or the failure after the rollback.
ResultadoAjustePreco AplicaAjustePreco(const QString& ordem = QStringLiteral(" order by recno desc"));
