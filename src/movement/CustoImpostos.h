#pragma once
// The cost build-up of one purchase line: the rates of its taxes and
// charges, their amounts over a sale price, the line's share per unit of the
// header's import charges, the total cost, the purchase price and the profit.
// Every save of the line writes the product's cost price (purchase price plus
// total cost) and the line's changed columns, together.
#include "platform/db/Consulta.h"

#include <QHash>
#include <QString>
#include <vector>

// A rate column of the line, its money field and caption, and the
// `configsped` column that renames the caption (empty: fixed).
struct TaxaCusto {
    const char16_t *coluna, *dinheiro, *rotulo, *rotuloSped;
};
const std::vector<TaxaCusto>& TaxasCusto();
// A line column holding its share per unit of a header charge.
struct RateioCusto {
    const char16_t *coluna, *cabecalho, *rotulo, *rotuloSped;
};
const std::vector<RateioCusto>& RateiosCusto();

struct CalculoCusto {
    QHash<QString, double> dinheiro;  // by money field name ("RsIcms" ...)
    double totalImposto = 0, perRateio = 0, lucroRs = 0, lucroPer = 0;
    QString aviso;  // the message label
};

class CustoImpostos {
public:
    CustoImpostos();
    Consulta VendaDet, Estoque, Venda;
    double precoVenda = 0, precoCompra = 0, precoVendaAtual = 0;
    QString recnoProduto;

    // Opens the line, its product and header, writes the line's shares of the
    // header charges (by the line's share of `totalMercadoria`, per unit of
    // the related quantity, else of the quantity) and, the first time, the
    // product's rates; saves and puts the line back into edit.  False when
    // the line is not found.
    bool MostraImposto(const QString& recnoLinha, const QString& recnoCabecalho, const QString& totalMercadoria);
    QString Titulo() const;
    CalculoCusto Calcula() const;
    // "Recalcular": a trial price other than 0 becomes the price of the amounts.
    CalculoCusto Recalcular(double precoTeste);
    // "Atualizar Preço": false (and told) for a trial price not above 0,
    // which writes nothing; else the product takes the sale and cost prices
    // and the line is saved.
    bool AtualizarPreco(double precoTeste);
    // Saves the line and the product's cost price; the line goes back to edit.
    bool Grava();
};
