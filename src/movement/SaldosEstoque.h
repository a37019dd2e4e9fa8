#pragma once
// The balances movements drive: a product's stock (`estoque.saldo`), a lot's
// (`validade.saldo`) and a grid variant's (from `grademovimento`), and the
// check that a kit's raw materials are in stock.
//
// Balances change by relative statements ("saldo=saldo+q"), so that changes
// made at the same time by several workstations add up.
#include <QString>
#include <functional>

// Changes the product's balance by the quantity (display text, "1.250,5"),
// the sign chosen by the kind's stock effect: an exit kind subtracts (adds
// with the word "excluir"), an entry kind the reverse; a kind without stock
// effect changes nothing whatever the word; an explicit "+" or "-" is kept
// for the other kinds.  The product is named by recno, else by the key column
// and value within the company (a service is then left alone).  A
// reservation ("H") rebuilds every reserved quantity afterwards.  False
// when the balance could not be changed (or the product not read, or the
// reservations not rebuilt): a unit it runs in must not stand without it.
[[nodiscard]] bool AtualizarSaldoEstoque(const QString& recno, const QString& empresa, const QString& campoChave,
                           const QString& valorChave, const QString& quantidade, const QString& tipo,
                           const QString& operacao);

// Changes one lot's balance ("+", "-"; "/" leaves it).  False, silently, for
// a rented product, while no lot is registered at all, or without a lot; a
// lot that does not exist is told, or, with `aviso`, its message is left
// there for the caller to show once its unit of work has ended (a window
// must not hold the unit's locks while it is read).  A read or the write
// that failed answers false too and, with `falhou`, sets it: the lot was
// not found missing, so the line must not lose it.
bool AtualizarSaldoValidade(const QString& operacao, const QString& empresa, const QString& codigo,
                            const QString& lote, const QString& serie, const QString& tipoProduto,
                            double quantidade, QString* aviso = nullptr, bool* falhou = nullptr);

// The product's balance, normally after recounting it from the movement
// history on a private connection (see ContagemEstoque.h).  A service is
// set to 0.  With `pergunta` the user is asked first; any answer but "SIM"
// gives the stored balance.  With `relata` the outcome is told.  The
// recount is logged ("contagem de produto" when the balance changed, else
// "contagem correta").  Not journalled: a recount is each server's own truth.
double SaldoEstoque(const QString& codigo, const QString& empresa, bool pergunta, bool relata,
                    const std::function<void(const QString&)>& aviso = {});

// The balance of one grid variant, entries less exits, as whole units.
QString SaldoGrade(const QString& idGrade);

// True when every raw material of the kit has its kit quantity in stock; one
// message per raw material short.
bool ValidarSaldoKit(const QString& empresa, const QString& kit);
