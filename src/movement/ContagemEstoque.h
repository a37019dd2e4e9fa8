#pragma once
// The recount of stock balances from the movement history: the live count
// every way in shares (the recount screen, the timer, the one-product
// balance query) and the archive snapshot.
#include <QString>
#include <functional>

// Where the count tells its steps; empty: the shared progress window.
using AvisoContagem = std::function<void(const QString& texto)>;

// The live count.  Zeroes `saldotmp` and `saldohistorico` of the stock
// table's rows (only the product's when a code is given), then sums the
// raw materials consumed, the service-order lines and the sales and
// production lines dated up to `dataFim` ('yyyy-mm-dd') of the product code
// (all codes when empty) and the extra SQL condition: entry kinds add, exit
// kinds subtract, each line in base units (`qtde` × `qtderelacionada`, 0 or
// null counting as 1), matched to the stock row on code, company and unit,
// a larger unit counting through the unit table's relation, a line drawn on
// another company's stock (`empresabaixa`) lowering that company.  The
// expiry batches of the rows in scope are zeroed and recounted by lot.
// Then the reserved quantities, `saldohistorico` from the snapshot
// `saldohst` and `saldo` = archived + counted; services get 0.  With `tipo`
// "FISCAL" only lines of documents with an invoice or a fiscal coupon count.
// Runs on a connection of its own: each movement table is read once into a
// small grouped temporary table, then every balance, batch and reservation
// changes in one transaction.  Nothing is journalled (a recount is each
// server's own truth).  Returns the number of statements that failed (each
// one logged); the others still apply.
int ContagemSaldo(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso, const QString& codigo,
                  const QString& condicao, const QString& tipo);

// Rebuilds the snapshot `saldohst` from the archive tables: one row per
// stock row, holding what the archived lines of that product and company
// add up to.  Returns the number of failed statements.
int ContagemHistorico(const AvisoContagem& aviso);

// The full recount of the stock menu: the snapshot filled when empty, empty
// balances and unit relations made zero, every balance and batch zeroed,
// the data repair and the orphan-line and serial checks (ReparoEstoque.h),
// the snapshot rebuilt when asked (or when it was empty), the live count,
// the fuel tanks, the duplicate ids mended.  `texto` is the result for the screen; the
// activity log gets "Contagem Saldo".
struct ResultadoContagem {
    int falhas = 0;
    int perdidos = 0;  // lines without their document, logged and deleted
    QString texto;
    QString duracao;
};
ResultadoContagem ContagemCompleta(bool historico, const AvisoContagem& aviso);
// The short recount: the snapshot when asked, then the live count of the
// whole stock.  Returns the number of failed statements.
[[nodiscard]] int ContagemCurta(bool historico, const AvisoContagem& aviso);

// Runs the stock count with the caller's arguments, unchanged; the number of
// statements that failed (each one logged).
[[nodiscard]] int ContarSaldoEstoque(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso,
                                     const QString& codigo, const QString& condicao, const QString& tipo);

// Installs the timed count of the whole stock (ContagemSaldoGancho), its
// steps shown in the assistant's alert window.
void InstalaContagemSaldo();
