#pragma once
// The installation's price formulas applied to the products of a movement:
// each formula is filled with the product's cost figures (one letter per
// column, upper case), evaluated as arithmetic and the resulting sale,
// resale and promotion prices written into the product register.
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The formula with its letters replaced by the product's values (`casas`
// decimals, decimal point).  `valores` maps a letter to its value.
QString PreencheFormulaPreco(const QString& formula, const QHash<QChar, double>& valores, int casas = 2);
// The letters of the formulas in the order they are replaced, each with the
// product column it stands for.
const QList<std::pair<QChar, QString>>& LetrasFormulaPreco();

// The sale and resale expressions of a filled `FormulaCalculo` text
// ("V=...;R=...", "V=...", "R=..." or a bare expression: the sale price).
struct ExpressoesPreco {
    QString venda, revenda;
};
ExpressoesPreco SeparaFormulaPreco(const QString& formulaPreenchida);

// An expression's value rounded to two decimals; 0 when it cannot be
// evaluated.
double AvaliaFormulaPreco(const QString& expressao);

// Whether any of the three formulas is configured.
bool FormulaPrecoConfigurada();

// Applies the three configured formulas to every product of the movement's
// lines (table `tabelaDetalhe`).  False, writing nothing, when no formula is
// configured at all; false at the first price the server refuses (shown by
// its executor, or counted by the watch of the unit it runs in) and when
// the lines or a product could not be read.
[[nodiscard]] bool CalcularPrecoMovimento(const QString& tabelaDetalhe, const QString& empresa, const QString& numero);
