#pragma once
// Cancelling the movement the sales screen shows, kept or deleted.
//
// Kept: the business goes on under a fresh number of its own kind, with its
// lines, serial rows, grid rows and receivables; the old number survives as
// a cancelled record (kind "C", a "CV" number, the old number in `placa`).
// Deleted: the movement itself becomes the cancelled record, its stock,
// serials, receivables, cash rows and the return and transfers made from it
// are undone.
//
// The checks and the supervisor's release come first; the cancellation is
// one transaction that begins by locking the header and checking it is
// still the movement the dialog was opened on; its numbers are drawn just
// before.  Nothing is shown while it is open.
#include <QString>

struct MovimentoCancelar {
    QString sqlRecPag;  // the screen's receivables query of the movement
    QString tipoNome;   // the kind as the screen names it
    QString numero, empresa, nf, destinatario, cliente, placa, recno, tipo;
    QString direito;    // the screen's cancel-rights key; empty: the kind's own
};

struct VerificacaoCancelamento {
    bool mantemVisivel = true;  // the keep option is offered
    bool excluiMarcado = false; // the delete option comes checked
    QString legenda;            // the dialog's caption
};

// The header and line tables of the kind.
bool CancelamentoEmOs(const QString& tipoNome);
// The counter code a kept movement is renumbered with; empty for a kind
// that cannot be kept.
QString CodigoMantido(const QString& tipoNome);

// The checks and the release, with their messages.  True when the dialog
// may be shown.
bool VerificarCancelamento(const MovimentoCancelar& m, VerificacaoCancelamento& v);

// The confirmed cancellation.  True when it was done; a failure or a refusal
// is told after the rollback.
bool CancelarMovimento(const MovimentoCancelar& m, bool exclui);
