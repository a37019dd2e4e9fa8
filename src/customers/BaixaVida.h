#pragma once
// The settlement counter of the account desk without its window: the
// corrected value of an item, the discount rule, the payment lines of a
// distribution (checks, card instalments, what is left to cover), and the
// postings themselves — settlement, prorogation and distribution — each one
// transaction on the shared connection that writes the receivables and the
// cash entry together, addressing every item by its recno.
//
// Questions (print a receipt?) belong to the window and come after the
// posting; the scratch receipt lines (recpagtp) are written once the posting
// has committed, since they live on another connection.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class Conexao;

namespace Vida {

// The counter's state, one object of the desk.
struct EstadoBaixa {
    // The item on the panel with its fine and interest, set when it opens.
    Dinheiro ValorCorrigidoBaixa;
    // Total due of the marked items of a multiple settlement; 0 selects the
    // single distribution.
    Dinheiro ValorDistribuirMultiplo;
    // A due-date change was confirmed, or a distribution left a line unpaid.
    bool Prorrogando = false;
    // Option vidaclientebaixamanterdatadocumento, read when the desk opens.
    bool ManterDataDocumento = false;
    // Nickname + "(" + machine + ")", written to recpag.operador.
    QString OperadorBaixa;
};

// The value of an open item today: the face value, plus the fine once and
// the daily interest for every day overdue, when the item is overdue and the
// customer's grace days (0: none) do not cover the delay.
Dinheiro ValorCorrigido(Dinheiro previsto, const Decimal10& multa, const Decimal10& juros, const QDate& vencimento,
                        const QDate& hoje, qint64 diasCarencia);
// What a marked item receives in a multiple distribution: the same without
// grace days.
Dinheiro ValorRecebidoMarcado(Dinheiro previsto, const Decimal10& multa, const Decimal10& juros,
                              const QDate& vencimento, const QDate& hoje);

// The document up to, not including, its first "-F" (instalment suffix).
QString BaseDocumento(const QString& documento);

// A payment form as the counter reads it.
struct FormaPagamento {
    bool achou = false;
    QString descricao, clienteConta;
    qint64 dias = 0;            // days until the money is credited
    Decimal10 administracao;    // card fee, percent
    qint64 qtdeDiv = 0;         // instalments of its plan
    qint64 prazos[6] = {};      // p1..p6: days of each instalment (0: none)
};
FormaPagamento LeFormaPagamento(const QString& descricao);

// The discount typed on the panel against the limit (percent) and the right.
enum class Desconto { Zero, SemDireito, Negativo, SemLimite, AcimaLimite, Aceito };
Desconto VerificaDesconto(Dinheiro desconto, Dinheiro previsto, const Decimal10& limite, bool direito);
// The message of a refused discount (after the nickname); empty otherwise.
QString MensagemDesconto(Desconto d, const Decimal10& limite);

// The cash entry of a receipt (one caixa row).
QString SqlLancarRecebimento(const QString& documento, const QString& descricao, Dinheiro valor,
                             const QString& forma, const QString& agora);

// ---- settlement ---------------------------------------------------------------------------

enum class RamoBaixa { Desconto, Prorrogacao, Total, Parcial };

struct PedidoBaixa {
    QString recno;               // the item on the panel
    QString cliente;             // the customer's fantasia
    Dinheiro previsto;           // VP as the panel shows it
    Dinheiro corrigido;          // ValorCorrigidoBaixa
    Dinheiro pago;               // the paid box (the new face value when prorogued)
    Dinheiro desconto;
    QDate vencimento;            // the due-date box
    QDate pagamento;             // the payment-date box
    QString numeroDocumento;     // the payer's document box
    QString forma;               // the payment form box
    int parcelas = 1;            // the instalment box
    QString formaDiferenca;      // selected in the difference's list; empty: the item's own form
    QDate dataDiferenca;
    bool prorrogando = false;
    QString operador;            // OperadorBaixa
    QDate hoje;                  // the server's date
    QString agora;               // the server's date-time, dd/mm/yyyy hh:mm:ss
};

// A receipt line for the scratch recpagtp (written after the commit).
struct LinhaRecibo {
    QString documento, dataDocumento, dataVencimento;  // dd/mm/yyyy
    Dinheiro valor;
    QString tipoLancamento;
};

struct ResultadoBaixa {
    bool ok = false;
    RamoBaixa ramo = RamoBaixa::Total;
    QString erro;                      // the reason, when not ok (after the rollback)
    QString documento;                 // the item's document
    QString documentoDiferenca;        // the difference row's document (partial)
    QString dataDocumento;             // the item's issue date
    Dinheiro resto;                    // the difference row's value (partial)
    std::vector<LinhaRecibo> recibo;   // written to recpagtp once committed
};

// Which posting the panel's values make: a discount, a prorogation, a full
// payment (short of the corrected value by at most 0,01) or a partial one.
RamoBaixa RamoDaBaixa(const PedidoBaixa& p);
// Posts the settlement in one transaction: the cash entry (none for a
// prorogation, nothing is received) and the branch's receivable rows; the
// activity-log rows follow the commit.  An unknown payment form is refused
// (a prorogation keeps it) before anything is written.
ResultadoBaixa PostaBaixa(const PedidoBaixa& p);
// The confirmed prorogation question: the item's face value rises to the
// corrected value at once (by recno).
bool ElevaPrevistoProrrogacao(const QString& recno, Dinheiro corrigido, const QString& operador,
                              const QString& agora);

// Writes the lines to the scratch recpagtp (the receipt's rows).  Answers
// the documents whose line could not be written (each logged); empty when
// every line was.
[[nodiscard]] QStringList GravaLinhasRecibo(const std::vector<LinhaRecibo>& linhas);

// ---- payment lines (pagartmp) -----------------------------------------------------------------

struct LinhaPagamento {
    QString recno;
    QDate vencimento, pagamento;
    Dinheiro previsto, real, taxa;
    bool temReal = false;        // VALORREAL filled
    QString forma, numeroDocumento, conta, documento, tipoLancamento;
};
// Every payment line of the scratch pagartmp, in recno order.
std::vector<LinhaPagamento> LinhasPagamento();

// Why a payment line cannot be saved: the column to select and the message
// (after the nickname).  Empty `campo`: it can.
struct RecusaLinha {
    QString campo, mensagem;
};
// The checks before a payment line is saved, in their order; `contaExiste`
// tells whether the line's account is in table Conta.  On success `taxa`
// receives the card fee (paid value × the form's fee).
RecusaLinha VerificaLinha(const LinhaPagamento& l, const QDate& hoje, const FormaPagamento& forma, bool contaExiste,
                          Dinheiro* taxa);
// A card line whose form has a plan of more than one instalment becomes its
// instalments (one per p1..p6 above 0, each a q-th of the line's expected
// value, paid on its own date); true when it was split.
bool DivideLinhaCartao(const LinhaPagamento& l, const FormaPagamento& forma);
// The total to distribute minus what the lines cover (paid value when
// filled, else expected), never below 0.
Dinheiro RestanteDistribuir(Dinheiro total);

// ---- distribution ---------------------------------------------------------------------------

struct PedidoDistribuicao {
    QString recno;                 // the current item (single mode: replaced)
    QString documento, forma;      // of the list row
    QDate dataDocumento, vencimento;
    Dinheiro previsto;
    QString cliente;
    bool multiplo = false;         // ValorDistribuirMultiplo not 0
    bool manterDataDocumento = false;
    QStringList marcas;            // multiple mode: the marked recnos, in table order
    Decimal10 multa, juros;
    QString operador;
    QDate hoje;
    QString agora;
    std::vector<LinhaPagamento> linhas;
};

struct ResultadoDistribuicao {
    bool ok = false;
    QString erro;
    Dinheiro recebido;             // sum of the paid lines' values
    bool linhaSemPagamento = false;  // a line was left open: Prorrogando
    std::vector<LinhaRecibo> recibo;
};
// Posts the distribution in one transaction: single mode deletes the item,
// every line becomes a new row ("D01", "D02"...; paid "4", unpaid "2"),
// paid lines write their card entries and cash entries; multiple mode closes
// every marked item as received ("DISTRIBUIDO") at its value with fine and
// interest.  Log rows follow the commit.
ResultadoDistribuicao Distribui(const PedidoDistribuicao& p);

}  // namespace Vida
