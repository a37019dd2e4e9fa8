#pragma once
// The rules of the movement lines, as handlers of the line datasets of the
// movement data module (VendaDet and OsDet): the quantity entry, the effects
// of a saved line on stock, lots, reservations, the twin line of an internal
// transfer and the header, and the deletion of a line with its reversal.
#include "platform/db/Consulta.h"

#include <QString>

class TEstoqueArq;

// Attaches the line handlers to both line datasets of the data module.
void LigaRegrasLinha(TEstoqueArq& arq);

// The quantity typed into a line: checked against the balance by the kind,
// assigned or discarded; the line total is recomputed in every case.
void VendaDetQTDESetText(TEstoqueArq& arq, Campo campo, const QString& texto);

// The effects of a line just written (its row holds the new values, the
// line dataset is still in insert or edit state): stock, lot, reservation,
// purchase data of the product, the twin line of an internal transfer, the
// header commission, taxes and totals.  Runs inside the caller's transaction
// on the shared connection; false when one of its statements failed (the
// caller's transaction then gives the whole save up).
bool DetGravado(TEstoqueArq& arq, Consulta& linha);

// The checks a line must pass before it is written, so that a save is
// refused before anything changes: the product's unit is registered.
// False after the message.
bool ValidaUnidadeLinha(TEstoqueArq& arq, Consulta& linha);

// Before the line row is deleted: the refusals, then the reversal of its
// stock, lot, reservation, cost, serials, kit movement, twin line and grid
// rows, in one transaction.  A refusal ends with the silent abort.
void VendaDetBeforeDelete(TEstoqueArq& arq, Consulta& linha);
// After the deletion: the header total from the remaining lines.
void VendaDetAfterDelete(TEstoqueArq& arq, Consulta& linha);
// Deletes the raw-material movement of a kit line.
void ExcluirMovimentoVinculado(const QString& tabelaCabecalho, const QString& recnoLinha);
// Messages that follow a saved line outside its unit of work: the expiry of a
// new lot, the margin warning.
void AvisosLinhaGravada(TEstoqueArq& arq, Consulta& linha);
// The line's save: the checks, then the row and its effects in one unit of
// work; the dataset ends browsing on the written row.
void VendaDetBeforePost(TEstoqueArq& arq, Consulta& linha);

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
// The line total rule: (price + surcharge − unit discount) × days × quantity,
// rounded or cut to 2 decimals by the approximation method.
void TotalizaLinha(Consulta& linha);
// Attaches the field rules above to a line dataset.
void LigaCamposLinha(TEstoqueArq& arq, Consulta& linha);
