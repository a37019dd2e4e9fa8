#pragma once
// The terms under which a help-desk client may be served, told when the
// organizer starts an activity for it: an active contract, a branch whose
// head office holds the contract, a contract waiting for its signature,
// extended support, the free period after a purchase, or paid support.
// Where the client wants a contract, a follow-up activity is opened.  The
// collected text goes into FormProceda->MemoDescricao.

#include <QString>

// True when the activity may go on.
bool VerificaContratoCliente(const QString& cliente);
