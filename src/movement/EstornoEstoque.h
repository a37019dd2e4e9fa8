#pragma once
// Undoing what movement lines did to stock, serial numbers and grid rows when
// a movement or one of its lines is cancelled or removed.  The caller orders
// the routines; each leaves no query open.  Callers that remove several rows
// that must go together run these inside their own Transacao.
#include <QString>

// The cancelled-items document of this program run ("CV-…"), taken at the
// first line copied into it.
inline QString DocumentoItensCancelados;

// Mode -1 returns every exit line of the movement to stock and takes customer
// returns off it (with the related-unit factor), dropping its grid rows; the
// lines stay.  Other modes change nothing.  1, or 0 when a statement failed.
int EstornarEstoqueMovimento(const QString& tabela, const QString& numero, const QString& empresa, int modo);
// Moves sold serial numbers back into stock: every serial the movement sold
// (table and number given), else the one serial given.  False when a serial
// could not be moved (shown by the executor; a caller's unit gives up).
[[nodiscard]] bool TransferirSeriais(const QString& empresa, const QString& naoUsado, const QString& serie,
                                     const QString& numero, const QString& tabela);
// Deletes a customer-return movement with its lines, taking its quantities
// off stock.  False when a statement failed (shown by the executor; a
// caller's unit gives up).
[[nodiscard]] bool ExcluirDevolucao(const QString& numeroDevolucao, const QString& empresa, const QString& numeroVenda);
// Undoes and deletes one line; mode "" keeps a copy in the cancelled-items
// document and returns its serial to stock, "matprima" and "N" do neither.
// False when one of its statements failed (a caller's transaction then
// gives the whole removal up).
bool EstornarItemMovimento(const QString& tabela, const QString& recno, const QString& modo = QString());
// Copies one line into the cancelled-items document.
bool RegistrarItemCancelado(const QString& tabela, const QString& recno);
// After a fiscal document's cancellation: the line's serials and quantity go
// back to stock; the line stays.  False when a statement failed (shown by
// the executor; a caller's unit gives up).
[[nodiscard]] bool EstornarItemCancelado(const QString& tabela, const QString& recno);
