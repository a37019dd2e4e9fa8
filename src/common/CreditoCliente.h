#pragma once
// What a customer's open receivables take of its credit, whether its overdue
// receivables let the caller go on, and the loyalty bonus it still has.  A
// customer is named by its trade name (cliente.Fantasia, recpag.Cliente);
// receivables of every company of the group count.

#include "core/Dinheiro.h"
#include "core/Proceda.h"

#include <QString>

#include <optional>

class Consulta;
class QObject;

// Left by AnalisaCreditoCliente for the sales screens: the customer's limit
// as the database gives it (empty when not found) and the remaining limit as
// text (empty when the limit is zero).  FormProceda->LimiteRestante gets the
// same text as LimiteCreditoSaldo.
// They are the customer picker's hand-over globals under the names this
// routine's callers know.
inline QString& LimiteCreditoAtual = LimiteCreditoEscolhido;
inline QString& LimiteCreditoSaldo = SaldoCreditoRestante;

// The amounts behind AnalisaCreditoCliente's text, for the account desk.
struct CreditoCliente {
    Dinheiro aberto;                  // face value of the receivables that count
    Dinheiro corrigido;               // with fine and interest of the days overdue
    std::optional<Dinheiro> restante; // limit minus the larger amount; none without a limit
    Dinheiro limite;                  // the customer's limit; 0 when not found
    // Why the position could not be worked out (the customer, its
    // receivables or a payment form could not be read); empty when it was.
    // A caller that lets a sale through on the position refuses the
    // customer with this reason: the amounts then count only what was read.
    QString falha;
};

// "[" open "]" "(" corrected ")", each written like a general number ("150",
// "157,5").  With a positive limit only receivables of payment forms that
// debit the customer's limit count; without one, every receivable counts.
// A rate of zero or less takes the general one (MultaAtraso, JurosMora).
// A read that fails is logged and told in `valores->falha`.
QString AnalisaCreditoCliente(const QString& cliente, CreditoCliente* valores = nullptr);

// The same on rows the caller has read already, so that one read of the
// customer and one of its receivables serve the other checks of the caller
// too: `registro` the customer's row with the columns ColunasCreditoCliente
// (none: not found), `recebiveis` as AbreRecebiveisCredito opens them; a
// dataset that is not open is a read that failed.  The datasets are left
// open; the cursor of `recebiveis` moves.
inline constexpr char ColunasCreditoCliente[] = "LimiteCredito,DiasJuros,multa,juros";
QString AnalisaCreditoCliente(Consulta& registro, Consulta& recebiveis, CreditoCliente* valores = nullptr);
// The customer's receivables that count against its credit: kinds 2
// (receivable) and 8 (written off as lost), with datavencimento,
// valorprevisto, FormaPagamento and Tipo.  False when the read failed.
bool AbreRecebiveisCredito(Consulta& recebiveis, const QString& cliente);

// False when the customer has receivables overdue beyond the tolerated days
// (`dias`; zero, negative or no number: DiasAtrasoBloqueio) or, with neither
// set, written off as lost, and nobody holding `chave` released it;
// FormProceda->ClienteLiberado is then "F".  `janela` (the caller's window)
// is minimised while the release is asked.  A failing look-up blocks too,
// after showing the server's error: a customer must not pass unchecked.
bool VerificaPendenciaCliente(const QString& cliente, const QString& chave, const QString& dias,
                              QObject* janela = nullptr);

// The loyalty bonus left (granted minus used, rows not used up); 0 for none.
double SaldoFidelidade(const QString& cliente);
