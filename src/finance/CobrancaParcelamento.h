#pragma once
// Renegotiation of one customer's marked debts into promissory-note
// instalments: the debt and its corrected value, the instalments with their
// daily interest (scratch table `parcela`), and the commit that replaces the
// marked receivables (kept in hstcobra) by the new ones and their bordereau
// rows, all in one transaction.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <vector>

class TCobrancaArquivos;

// D, the marked receivables' value, and K, their corrected total before
// charges.  A customer with interest of its own corrects each receivable
// by its days (fine by its own fine); otherwise the list's corrected value.
struct DividaCobranca {
    Dinheiro original, corrigida;
    int quantidade = 0;
};
DividaCobranca CalculaDivida(const TCobrancaArquivos& modulo, double multaCliente, double jurosCliente);
// K + charges % of K − discount.
Dinheiro CorrigidoComEncargos(const Dinheiro& k, double encargos, const Dinheiro& desconto);

struct PedidoParcelamento {
    Dinheiro corrigido;  // PC, as shown on the panel
    Dinheiro divida;     // PD
    Dinheiro desconto, entrada;
    int parcelas = 0;
    double juros = 0;  // percent a day
    QDate primeira, dataEntrada, hoje;
};

struct ParcelaCobranca {
    QString documento;  // "NP-01/3"
    QDate vencimento;
    Dinheiro valor, semEncargos;
    QString cheque, banco;
};

// The due date of instalment i (1 = the first): the first one's day in
// the i−1-th following month, or that month's last day when it is shorter.
QDate VencimentoParcela(const QDate& primeira, int i);
// The down payment ("NP-00/N", when there is one) and the N instalments.
std::vector<ParcelaCobranca> CalculaParcelas(const PedidoParcelamento& p);

// The scratch table of the instalments being prepared (emptied first).
bool GravaParcelas(const std::vector<ParcelaCobranca>& parcelas);
std::vector<ParcelaCobranca> LeParcelas();

struct EfetivacaoParcelamento {
    QString empresa;      // PgEmpresa
    QString cliente;      // PgCliente (fantasia)
    QString nomeCliente;  // the customer's nome
    QString principal, secundario, formaPagamento, origem;
    Dinheiro divida, negociado;  // D and PgValorCorrigido
};

// The first failing check of the commit, as its message (without the
// nickname), and which field it is about; empty when all pass.
enum class CampoParcelamento { Nenhum, Parcelas, Principal, Secundario, FormaPagamento, Origem };
QString ProblemaEfetivacao(const EfetivacaoParcelamento& e, bool haParcelas, CampoParcelamento* campo);

// Replaces the marked receivables of the selected customer by the
// instalments of the scratch table.  Returns the collection number drawn
// ("-00000042"); empty when anything failed, and then nothing changed.
// The marks are cleared after a commit: the rows they named are gone.
QString EfetivaParcelamento(TCobrancaArquivos& modulo, const EfetivacaoParcelamento& e);

// The agreement's payment clause.
QString ClausulaPagamento(int parcelas, const QDate& ultimoVencimento, const QString& valorTexto, const QString& valorExtenso);
