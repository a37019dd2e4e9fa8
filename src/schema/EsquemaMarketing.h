#pragma once
// Relationship marketing and communication: prospects (`clipot`) and their
// contacts, the telemarketing list, stand-by customers and calls, after-sales
// follow-ups, surveys, e-mail campaigns, the SMS queue, the log of e-mails
// sent, correspondence, the phone book and pre-numbered envelopes.  All in
// the shared database; the declarations only declare.

#include <vector>

struct DeclaracaoTabela;

const std::vector<DeclaracaoTabela>& DeclaracoesMarketing();
