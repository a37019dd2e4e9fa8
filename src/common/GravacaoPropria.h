#pragma once
// The save of a dataset whose rows the program writes itself (the movement
// header, the product record): the before-post runs the checks and writes
// the row with SQL, then the dataset's own post is dropped.
//
//   dados.eventos().antesGravar = [](Consulta& d) {
//       GravaPorConta(d, [&] { /* checks, InsereRegistro or GravaAlteracoes, after-save */ return recno; });
//       AbortaSilenciosamente();   // the row is written: the dataset's post must not run
//   };
//
// Either way the dataset ends browsing: after a write it is reopened and put
// on the written row; a refusal (thrown by `grava`) drops the pending edit
// and reaches the caller.
#include <QString>
#include <functional>

class Consulta;

// Runs `grava` (answers the recno written, empty when nothing was), then
// drops the pending edit, reopens the dataset and moves it to that recno.
// Returns that recno.  With `recusaMantemEdicao`, a refusal leaves the
// dataset in its edit or insert state with what was typed, for the user to
// mend and save again (what `grava` itself cancelled stays cancelled).
// `toma`, when given, may put the written row into the dataset itself (a
// row it read inside the unit) and answer true: the dataset is then not
// reopened.
QString GravaPorConta(Consulta& dados, const std::function<QString()>& grava, bool recusaMantemEdicao = false,
                      const std::function<bool(const QString& recno)>& toma = {});
