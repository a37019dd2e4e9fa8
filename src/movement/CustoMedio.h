#pragma once
// The cost columns of a product kept in step with its purchases: the
// weighted average cost from the whole movement history, the last cost of a
// purchase, and the cost of the kit rows that use the product.
#include <QString>

class Consulta;

// Recomputes, stores (`estoque.customedio`) and returns the product's
// weighted average cost.  With the line being saved (`linha` inserting or
// editing, a purchase or internal entry) its stored version is left out of
// the history and its values are added; with `excluindo` the line is left out.
double RecalcularCustoMedio(const QString& empresa, const QString& codigo, Consulta* cabecalho, Consulta* linha,
                            bool excluindo);

// After a purchase was written: average cost, last cost and the kits of the
// products of its lines (or of the one line `recno`), in one transaction.
// Only with the option CustoMudaValor.  False when nothing was changed: on
// its own it tells the user after its rollback; inside the caller's unit it
// dooms that unit, tells nothing and gives the reason in `erroUnidade`.
[[nodiscard]] bool AtualizarCustoCompra(const QString& empresa, const QString& numero, const QString& maquina,
                                        const QString& recno = QString(), QString* erroUnidade = nullptr);

// Rewrites the cost of the kit rows that use the product (only with one of
// the kit cost options and a cost above zero).  False when the statement
// failed.
bool AtualizarCustoKit(const QString& empresaBaixa, const QString& codigo, const QString& custo);
