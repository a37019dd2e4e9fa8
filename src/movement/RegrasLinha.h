#pragma once
// The rules of the movement lines, as handlers of the line datasets of the
// movement data module (VendaDet and OsDet): the quantity entry, the effects
// of a saved line on stock, lots, reservations, the twin line of an internal
// transfer and the header, and the deletion of a line with its reversal.
#include "platform/db/Consulta.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TEstoqueArq;

// Attaches the line handlers to both line datasets of the data module.
void LigaRegrasLinha(TEstoqueArq& arq);

// The quantity typed into a line: checked against the balance by the kind,
// assigned or discarded; the line total is recomputed in every case.
void VendaDetQTDESetText(TEstoqueArq& arq, Campo campo, const QString& texto);
// Opens the data module's `Estoque` on the product of a code and company
// (every column, and `extras` after them), marking the read for the
// quantity entry; false when the read failed or found nothing.
bool AbreProdutoDoCodigo(TEstoqueArq& arq, const QString& codigo, const QString& empresa, const QString& extras = QString());
// The row `Estoque` holds when it is what a read of that code and company
// would bring now: opened by AbreProdutoDoCodigo with those very keys, on
// this link, nothing but reads sent on it since and no change announced
// from outside; else nullptr.
const Consulta* ProdutoDoCodigoGuardado(TEstoqueArq& arq, const QString& codigo, const QString& empresa);
// The refusal a quantity typed on a new line gets from the save's own read
// of its product (`produto`, with saldo and tipoproduto) when the quantity
// entry decided from the kept row (ProdutoDoCodigoGuardado) and the balance
// or kind read now is another: the text the entry would have shown (after
// the user's name) and whether it also gives the line up.  Nothing when the
// quantity stands.
struct RecusaQuantidade {
    QString texto;
    bool cancelaLinha = false;
};
std::optional<RecusaQuantidade> RecusaSaldoNaGravacao(TEstoqueArq& arq, const Consulta& linha, const Consulta& produto);

// The effects of a line just written (its row holds the new values, the
// line dataset is still in insert or edit state): stock, lot, reservation,
// purchase data of the product, the twin line of an internal transfer, the
// header commission, taxes and totals.  Runs inside the caller's transaction
// on the shared connection; false when one of its statements failed (the
// caller's transaction then gives the whole save up).  The header is
// saved again as the unit's last step: its total, the commission value
// that follows it, and the discount ceiling checked against the lines as
// they are now.  A discount above the ceiling that `liberacao` does not
// say released stops the save (false, `liberacao->percentual` set): the
// caller asks the supervisor once the unit is rolled back.
struct LiberacaoDescontoLinha {
    bool liberado = false;
    std::optional<double> percentual;
};
bool DetGravado(TEstoqueArq& arq, Consulta& linha, LiberacaoDescontoLinha* liberacao = nullptr);

// What the save's product read answered for a look-up (column `resposta`,
// 1 or 0) when it was asked with `chave` (column `coluna`); nothing when the
// read did not ask it or asked it for another key.
std::optional<bool> respostaJunta(const Consulta& produto, QStringView coluna, const QString& chave, QStringView resposta);

// The checks a line must pass before it is written, so that a save is
// refused before anything changes: the product's unit is registered and,
// without related units, stands for the product's unit.  False after the
// message.  `produto`, when given, is the product's row of the line's
// stock company (with tipoproduto and unidade), already read by the caller.
bool ValidaUnidadeLinha(TEstoqueArq& arq, Consulta& linha, const Consulta* produto = nullptr);
// The company whose product row the unit check reads: the line's stock
// company (its own, else the one it draws on), else the header's.
QString empresaEstoqueLinha(TEstoqueArq& arq, const Consulta& linha);
// Every check of a line before it is written (product, description and
// codes of a changed line, serials, MVA, return limit, lot, quantities,
// CFOP, IPI and tax codes, returned quantity, credit limit, seller, unit,
// minimum price) with the values the save derives from the rates, and the
// ICMS-ST warnings.  A refusal ends with the silent abort, nothing written.
// `produto`, when given, keeps the product row the checks read (codigo,
// empresa, recno, tipoproduto among its columns) for the save that follows.
void ValidaLinhaAntesGravar(TEstoqueArq& arq, Consulta& linha, Consulta* produto = nullptr);

// Before the line row is deleted: the refusals, then the reversal of its
// stock, lot, reservation, cost, serials, kit movement, twin line and grid
// rows, in one transaction.  A refusal ends with the silent abort.
void VendaDetBeforeDelete(TEstoqueArq& arq, Consulta& linha);
// After the deletion: the header total from the remaining lines.
void VendaDetAfterDelete(TEstoqueArq& arq, Consulta& linha);
// Deletes the raw-material movement of a kit line.  False when a statement
// failed (shown by its executor; the caller's unit gives the removal up).
[[nodiscard]] bool ExcluirMovimentoVinculado(const QString& tabelaCabecalho, const QString& recnoLinha);
// Messages that follow a saved line outside its unit of work: the expiry of a
// new lot, the margin warning.
void AvisosLinhaGravada(TEstoqueArq& arq, Consulta& linha);
// The line's save: the checks, then the row and its effects in one unit of
// work; the dataset ends browsing on the written row.
void VendaDetBeforePost(TEstoqueArq& arq, Consulta& linha);

// ---- the product of a line --------------------------------------------------------------------
// Code typed: the product of the header's company (or a kit, whose lines
// are posted instead), refused when unknown, inactive or without balance for
// the kind; then code, supplier's code and description are written.
void VendaDetCODIGOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
// Code or supplier's code written: never on a saved line; a code already in
// the document is asked about (option `movimentoitemjalancado`).
void VendaDetCODIGOValidate(TEstoqueArq& arq, Campo campo);
// Supplier's code or barcode typed (leading characters discarded as
// configured): the product by supplier's code, a further barcode or a
// related unit's code; on a saved line, a serial number bought of it.
void VendaDetCODIGOFORNECEDORSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
// Description typed: must be a product's of the header's company.
void VendaDetDESCRICAOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
// Description written: the line filled from its product (balance, price by
// kind and level, codes, long description, CFOP, unit, tax codes, ICMS,
// total 0 until the quantity, seller, the customer's last price).
void VendaDetDESCRICAOValidate(TEstoqueArq& arq, Campo campo);

// ---- a new line and a line opened for change ------------------------------------------------
// The guards of a new line, before anything is put in it: the include
// command shown, no internal twin, no payments (without the right), no
// invoice number on a sale-like kind, the right to a back-dated sale or
// service order, the operation nature.  A refusal ends silently.
void AntesIncluirLinha(TEstoqueArq& arq);
// After-insert: the guards above;
// the header's date, number, company and machine, the last line's seller, a
// rental's start and a quotation's item number.
void VendaDetAfterInsert(TEstoqueArq& arq, Consulta& linha);
// Before-edit: the guards of a saved line (header CFOP, removed or exchange
// line, payments, the kind's change rights, a converted consignment return,
// a retroactive change); a refusal leaves the line browsing.
void VendaDetBeforeEdit(TEstoqueArq& arq, Consulta& linha);
// After-edit: the quantity and company the save measures against.
void VendaDetAfterEdit(TEstoqueArq& arq, Consulta& linha);

// ---- field rules of a line ------------------------------------------------------------
// Each keeps the dependent values of the line consistent while it is typed;
// the save settles them again.
void VendaDetUNIDADESetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetDESCONTOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetVLDESCONTOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetACRESCIMOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetvalorimportacaoSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetIPISetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetVLIPISetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetVENDEDORSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
void VendaDetVENDEDORValidate(TEstoqueArq& arq, Campo campo);
void VendaDetCOMISSAOValidate(TEstoqueArq& arq, Campo campo);
void VendaDetVLCOMISSAOSetText(TEstoqueArq& arq, Campo campo, const QString& texto);
// A saved line's service start (`inicio`) or end changes only with its right.
void VendaDetServicoValidate(TEstoqueArq& arq, Campo campo, bool inicio);
// A quotation line's quantity to convert: between 0 and its quantity.
void OsDetALTURAValidate(TEstoqueArq& arq, Campo campo);
// A dispatch line's delivered quantity: not above its quantity.
void VendaDetLUCROPRESUMIDOValidate(TEstoqueArq& arq, Campo campo);
// The product's minimum price follows its cost by `PercentualMenorPreco`.
void EstoquePRECOCUSTOValidate(Campo campo);
// The header's customer name is chosen with F3 or F4, never typed.
void UseF3(Campo campo, const QString& texto);
// The line total rule: (price + surcharge − unit discount) × days × quantity,
// rounded or cut to 2 decimals by the approximation method.
void TotalizaLinha(Consulta& linha);
// Attaches the field rules above to a line dataset.
void LigaCamposLinha(TEstoqueArq& arq, Consulta& linha);

// ---- calculated columns of the lines ---------------------------------------------------
// Declares them on both line datasets and attaches their handlers; the
// consignment relation of a consignment or rental is rebuilt once each time
// the lines are opened, before their rows are read.
void LigaCalculadosLinha(TEstoqueArq& arq);
// A sale line's row: what is still with the customer and what came back
// (consignment and rental), the rental days, and on a purchase the aids
// beside the price (registered sale price, net price, margin).
void VendaDetCalcFields(TEstoqueArq& arq, Consulta& linha);
// A service-order line's supplier name.
void OsDetCalcFields(Consulta& linha);
// The whole days of a rental from its start to its end; a started day counts
// as a day.  -1 when either is missing or the end is before the start.
qint64 DiasLocacao(const QDateTime& inicio, const QDateTime& termino);
