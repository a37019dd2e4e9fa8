#pragma once
// An activity's receivables: the `recpag` rows whose document begins with
// the activity's number (once settled they live in `hstconta`), the payment
// that writes them through the sales payment dialog, and their boletos
// through the finance ledgers' preparation.

#include <QString>

// The statement that lists the activity's receivables in `tabela` ("recpag"
// or "hstconta"): its customer, its company, documents beginning with its number.
QString SqlRecebimentosAtividade(const QString& tabela, const QString& cliente, const QString& empresa,
                                 const QString& numero);
// What the register lists: the open receivables, or the settled ones when
// none is open.
QString SqlRecebimentosListados(const QString& cliente, const QString& empresa, const QString& numero);

// Before the payment dialog opens: an activity that already has receivables
// or has no value is refused after telling the user why.  `haRecebimentos`:
// some are listed, or an open one's document begins with the number (the
// dialog may write them for the user's sector, which the list does not
// show: a second payment would charge the activity twice).  `total` as the
// activity's column gives it.
bool PodeLancarPagamento(const QString& numero, bool haRecebimentos, const QString& total);

// The company the receivables are written for: the user's sector, else the
// activity's company.
QString EmpresaDoPagamento(const QString& usuario, const QString& empresaAtividade);

// After the payment dialog: when it wrote receivables, the description of the
// activity gets "Pagamento <document> R$ <value>  Usuário:<user>" at its end
// (the first receivable whose document begins with the number, whatever
// company the dialog wrote it for).  True when noted.
bool AnotaPagamentoAtividade(const QString& tabelaAtividade, const QString& numero, const QString& usuario);

// The "Boleto" button: the customer must be on the customer table (else it
// is told and nothing is prepared); then the open receivables go through the
// ledgers' preparation (one account, an allowed form, nosso número) into the
// work table `boleto`.  False after telling the user why.
bool PreparaBoletosAtividade(const QString& cliente, const QString& empresa, const QString& numero);
