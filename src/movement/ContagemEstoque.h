#pragma once
// The recount of stock balances from the movement history, as far as the
// balance routines need it: one product (or every product matching the extra
// condition) of one stock table recounted on a private connection, so that
// the caller's open datasets are not disturbed.  The full count of the stock
// maintenance screens (raw materials, production, unit conversions) is theirs.
#include <QString>
#include <functional>

// Where the count tells its steps; empty: the shared progress window.
using AvisoContagem = std::function<void(const QString& texto)>;

// Zeroes `saldotmp` and `saldohistorico` of the stock table's rows, sums the
// movement and service-order lines dated up to `dataFim` ('yyyy-mm-dd') of
// the product code (all codes when empty) and the extra condition, entry
// kinds adding and exit kinds subtracting, each line in base units (`qtde` ×
// the larger of `qtderelacionada` and 1) charged to its stock-bearing
// company (`EmpresaBaixa`, else its own); with `tipo` "FISCAL" only lines of
// documents with an invoice or a fiscal coupon count.  Then the reserved
// quantities are recounted, `saldohistorico` takes the archived balance
// (`saldohst`) and `saldo` = archived + counted; services get 0.  Nothing is
// journalled: a recount is each server's own truth.
void ContagemSaldo(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso, const QString& codigo,
                   const QString& condicao, const QString& tipo);

// Runs the stock count with the caller's arguments, unchanged.
void ContarSaldoEstoque(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso,
                        const QString& codigo, const QString& condicao, const QString& tipo);
