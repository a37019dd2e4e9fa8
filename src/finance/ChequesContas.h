#pragma once
// Cheques of the entries screen: the texts printed on a cheque, the bank's
// print positions, which entries one cheque pays, and the settlement of
// several entries with one cheque (one DISTRIBUIDOR entry carrying the
// payment, the entries DISTRIBUIDO under it, all in one unit).

#include "core/Dinheiro.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Cheques {

// "* 1.234,56 *".
QString TextoValor(double valor);
// "( mil reais )x.x.x.x.x.x.x.x.x.x.x.x.x.x.": the words of the value, "ZERO" for 0.
QString TextoExtenso(double valor);
// Day, 22 blanks, month name, 13 blanks, four-digit year.
QString TextoData(const QDate& data);

// The sixteen positions of the bank of an account, by component name
// ("Valor" → {top, left}); empty with the message in `erro` when the account,
// its bank or the bank's layout is missing.
struct Posicao {
    int topo = 0, esquerda = 0;
};
QHash<QString, Posicao> LayoutDaConta(const QString& conta, QString* erro, QString* banco = nullptr);

}  // namespace Cheques

// What one cheque pays, from the list and the marks.
struct ContagemCheque {
    int quantidade = 0;
    Dinheiro total;  // a sum of amounts: in the money type, never in doubles
    QString documentos;      // " DOC1 DOC2"
    bool distribuicao = false;
    bool falhou = false;  // a mark could not be written (the executor showed why)
};
// Counts the list's entries that are marked; with no mark at all every entry
// of the list is marked and counted.  `linhas`: recno, amount fields and kind
// of each list entry.
struct LinhaCheque {
    QString recno, documento, tipoLancamento;
    double valorReal = 0, valorPrevisto = 0;
};
ContagemCheque ContaCheque(const QList<LinhaCheque>& linhas);

// The settlement with one cheque.
struct PedidoBaixaCheque {
    QString total, fornecedor, cheque, data, principal, secundario, forma, conta, empresa;
    QString tipoLista;       // "1", "3", "5" or "6"
    QString documentos;
    bool conciliado = false;
};
// The dialog's checks, in order (message shown, `foco` names the field);
// `fornecedores`: the payee list.
bool VerificaBaixaCheque(const PedidoBaixaCheque& p, const QStringList& fornecedores, QString* foco = nullptr);
// Writes the DISTRIBUIDOR entry and settles the marked entries in one unit,
// empties the marks and returns the filter condition extended by " or
// recno=" of every row written; empty when the unit failed.
QString BaixaCheque(const PedidoBaixaCheque& p, const QString& condicaoFiltro);
// The payees: suppliers, active staff and referrers, each name once.
QStringList FavorecidosCheque();
