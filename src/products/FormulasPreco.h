#pragma once
// The register's price formulas on the product shown by the data module:
// the standard formula ("Calcular 1"), the cascade ("Fórmula 2"), the
// company's custom formulas ("Fórmula Person.", written in the formula
// language of the purchase repricing, movement/FormulaPreco.h), their test
// and save, and the average cost recomputed on request.
//
// "Calcular 1" and "Fórmula 2" cut the prices they write to the configured
// decimals; the custom formulas round.

#include <QString>

class Consulta;
class TEstoqueArquivos;

// The standard formula: sale and resale prices from the cost, freight, IPI,
// ICMS credit, charges and margins; written through the module's dataset
// (its save checks run) without the edit question and the price checks.
void CalcularPreco1(TEstoqueArquivos& arq);
// The cascade: each percentage above zero grows (the ICMS credit lowers) the
// cost in turn, then the margins give the sale and resale prices.
void CalcularPreco2(TEstoqueArquivos& arq);
// "Fórmula": the standard formula in words, one line per step.
QString TextoFormulaPadrao();

// A custom formula as the program keeps it: upper case, without blanks.
QString NormalizaFormula(const QString& formula);
// The formula with the product's letters replaced by its values (the
// configured decimals) and decimal points ("Transformando").
QString TransformaFormula(const QString& formula, const Consulta& produto);

// One evaluated custom formula.
struct ResultadoFormula {
    QString transformada;
    double venda = 0, revenda = 0;
    bool temRevenda = false;  // the sale formula has a resale part
};
// The sale/resale formula ("V=...;R=..."), the promotion ("X=") or the
// resale promotion ("Z=") formula of the product.
ResultadoFormula TestaFormulaVenda(const QString& formula, const Consulta& produto);
ResultadoFormula TestaFormulaMarcada(const QString& formula, const QString& marca, const Consulta& produto);

// "Salvar": the three formulas normalised, written to `configgeral` and to
// the global values in one statement.  False when the statement failed
// (shown by the executor): the formulas in force stay.
[[nodiscard]] bool GravarFormulas(const QString& venda, const QString& promocao, const QString& promocaoRevenda);

// "Fórmula Person.": each result above zero written to its price column of
// the product (rounded to the configured decimals); false when none was.
bool AplicarFormulaPersonalizada(const QString& recno, double venda, double revenda, double promocao,
                                 double promocaoRevenda);

// The result as the boxes show it: configured decimals, thousands points.
QString TextoResultadoFormula(double valor);
