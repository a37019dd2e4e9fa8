#pragma once
// The money side of the sales screen that is not the screen itself: what
// "Forma de Pagamento" checks and hands to the payment dialog, the freight
// payable of a document, the receipt marks, and the printers of receipts and
// promissory notes (installed by the printing area, which the movement area
// cannot include).

#include "movement/PagamentoVenda.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class TEstoqueArq;

// The receipt of the marked rows for a partner and entry type, and the
// promissory notes of a document (company, number).  Unset: nothing printed.
inline std::function<bool(const QString& parceiro, const QString& tipo)> MontaReciboGancho;
inline std::function<bool(const QString& empresa, const QString& numero)> NotaPromissoriaGancho;

// Receivable kinds of the screen: the dialog takes the sale defaults and the
// account tab.
bool TipoRecebimento(const QString& textoTipo);

// "Forma de Pagamento": the refusals (history view, nothing to pay, finance
// rows already posted other than the freight payable), the profit check of
// sale kinds, and the dialog's arguments.  The screen posts its pending
// edits first; the dialog's registry entry runs this for the sales screen.
// nullopt after a refusal (the message was shown).
std::optional<ArgumentosPagamento> PreparaPagamento(TEstoqueArq& arq);

// The freight payable panel.
struct PagamentoFrete {
    QString fornecedor, conta, forma, cheque, valor, principal, secundario;
    QString vencimento, pagamento, historico;
    bool conciliado = false;
};
// "Lançar pagamento de frete": the panel's defaults when the document has no
// freight entry yet and the user wants one; nullopt otherwise (with the
// message about the entry already made when `clicado`).
std::optional<PagamentoFrete> ImFreteClick(const QString& empresa, const QString& numero, double frete,
                                           const QString& transportador, bool clicado);
// "Enter" of the panel: the payable (paid with a payment date, else open).
// False after a refusal.
bool SigaFreteClick(const QString& empresa, const QString& numero, const PagamentoFrete& frete);

// Double click on a receivable of the finance grid: marks it for the
// receipt, or takes the mark away.  True when it is now marked.
bool AlternaMarcaRecibo(const QString& recno);
// "Recibo": refuses without marks, else prints the receipt of the marked rows.
bool BtRecPagReciboClick(const QString& cliente, const QString& tipo);

// The finance grid's cell colours, as program colour values (CoresPadrao.h).
// Later rules win: history rows on grey, then overdue red / due later green /
// paid blue, then written-off rows white on black and quotation instalments
// fuchsia, and last the receivables marked for the receipt black on yellow.
struct CoresFinanceiro {
    long long fundo = 0, texto = 0;
};
CoresFinanceiro CoresLinhaFinanceiro(const QString& tipo, const QDate& vencimento, const QDate& pagamento,
                                     bool historico, bool marcada, const QDate& hoje);
// Only receivables (types "2" and "4") take a receipt mark.
bool TipoRecibo(const QString& tipo);
// The recnos marked for the receipt on this machine.
QSet<QString> MarcasRecibo();

// "Excluir" of a quotation's instalment: asks, then deletes the row.  True
// when it was deleted.
bool BtRecPagExcluirClick(const QString& recno, const QString& documento, double valor);

// Leaving the header discount of a kind that takes payments, on a document
// without finance rows: asks whether to post them now.  True on "SIM".
bool OfereceLancarPagamento(const QString& textoTipo, bool temFinanceiro);
