#pragma once
// Small business routines several screens share: the finance entries of a
// card payment, the repair of the customer of order-generated entries, the
// dollar rate of a day, the NF-e of a movement, and the recount of reserved
// quantities.

#include <QString>
#include <QStringList>

// What the card entries take from the settings: the result centres of the
// finance defaults (configtavimax) and the option
// vidaclientebaixacartaovalorcheio.
struct ConfigCartaoCredito {
    QString principal, secundario;
    bool valorCheio = false;
};
// Reads them.  False, with `erro` naming what could not be read, when a read
// failed: entries built from it would be booked to no result centre, or
// without the whole transaction the option asks for.
[[nodiscard]] bool LeConfigCartaoCredito(ConfigCartaoCredito& config, QString* erro = nullptr);

// Writes the card entries of one payment in one transaction: the fee as a
// paid expense (TipoLancamento "DISTRIBUIDO"), unless `semComplemento` the
// fee's complement as a received amount, and, with the option
// vidaclientebaixacartaovalorcheio and no entry of the document yet, the
// whole transaction as received on the account "XXX-XXX-XXX-XXX".  All or
// nothing: a failure, of a read or of a write, is logged after the rollback,
// told to the user, and gives false.
bool LancaCartaoCredito(const QString& documento, const QString& empresa, const QString& cliente,
                        const QString& formaPagamento, const QString& vencimento, const QString& conta,
                        const QString& taxa, const QString& total, bool semComplemento);
// The statements LancaCartaoCredito runs, appended to `comandos`, for a
// caller that writes them inside a unit of its own (a posting, a settlement
// with its cash entry) and tells a failure once that unit is over.  Whether
// the document has an entry yet is read on the shared connection, inside
// that unit.  False, with `erro` and nothing appended, when a read failed.
[[nodiscard]] bool ComandosCartaoCredito(const ConfigCartaoCredito& config, const QString& documento,
                                         const QString& empresa, const QString& cliente,
                                         const QString& formaPagamento, const QString& vencimento,
                                         const QString& conta, const QString& taxa, const QString& total,
                                         bool semComplemento, QStringList& comandos, QString* erro = nullptr);
// The same, reading the settings first.
[[nodiscard]] bool ComandosCartaoCredito(const QString& documento, const QString& empresa, const QString& cliente,
                                         const QString& formaPagamento, const QString& vencimento,
                                         const QString& conta, const QString& taxa, const QString& total,
                                         bool semComplemento, QStringList& comandos, QString* erro = nullptr);

// Puts back on the order's customer the finance entries of service orders
// (os.tipo "0") and production orders ("OP...") whose customer changed.
void IntegridadeFinanceiro();

// The NF-e of a movement as "key(AUTHORISATION)": found by the movement's
// number, else by the fiscal note number with 2, 3 or 4 leading zeros; empty
// when there is none.
QString DanfeMovimento(const QString& empresa, const QString& numero, const QString& notaFiscal);

// Rebuilds estoque.reservado from the open reservation lines (vendadet tipo
// "H" of documents held until a pedidofim not before their data).  Worked out
// in a temporary table of a connection of its own and written in one
// statement, so other workstations never see the reservations at 0 meanwhile.
// Inside a unit of work it runs in the unit.  False when the figures could
// not be rebuilt (the old ones stay): a unit must not stand without them.
[[nodiscard]] bool RecalculaReservas();
