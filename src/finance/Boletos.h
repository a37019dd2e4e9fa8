#pragma once
// Bank boletos of the open receivables: the account's nosso número counter.

#include <QString>

class Conexao;

// The next nosso número of a bank account (`conta.ClienteConta`): the account's
// `NossoNumero` plus 1, skipping numbers a receivable or a received title
// (types 2 and 4) of the same account already carries.  Each number is taken
// with one atomic statement, so two workstations never draw the same one; it
// is stored back as plain decimal text.  The search is bounded: after
// LimitePassagensContador taken numbers in a row the user is told.  Empty
// when the account does not exist or no free number was found.  No
// connection given: the shared one.
QString ProximoNossoNumero(const QString& clienteConta, Conexao* conexao = nullptr);
