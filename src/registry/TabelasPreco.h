#pragma once
// The tools of the price tables (`estoquepreco`): the three ways to
// recompute the items' prices of one table and the import of a company's
// products into it.  Each run is one transaction: a failure on any item
// leaves every price of the table as it was, and the journal rows of the run
// go only when it commits.
//
// No widget here: the registration window asks the questions and shows the
// messages; these routines read and write the shared database.

#include <QString>
#include <functional>

class Conexao;

// The header of a price table: the current row of the list of tables.
struct CabecalhoTabelaPreco {
    QString empresa;
    QString tabelaCodigo;
    QString ajustePercentual;  // "% ajuste" as the grid holds it
};

// What a refused header lacks: the message after the nickname and the
// column to select; empty message when the header may run.
struct RecusaTabelaPreco {
    QString mensagem;
    QString coluna;
};
RecusaTabelaPreco ConfereCabecalhoPreco(const CabecalhoTabelaPreco& c);

// The sign field: "+" or "-", anything else becomes "+".
QString SinalAjustePreco(const QString& texto);
// The percentage field: its absolute value with two decimals and thousands
// points ("-10" → "10,00"); the direction comes from the sign field only.
QString PercentualAjustePreco(const QString& texto);
// The table's "% ajuste" as a number (0 when empty or not a number).
double AjusteDoCabecalho(const CabecalhoTabelaPreco& c);

struct ResultadoTabelaPreco {
    bool ok = false;
    int linhas = 0;  // items (or products) gone through
    int gravadas = 0;
    QString erro;    // the database's message when a statement failed, for the log
    QString motivo;  // why, for the person (MotivoFalhaBanco)
};
using ProgressoTabelaPreco = std::function<void(int feitos, int total)>;

// The items' statement of a table: every row of that number with a product code.
QString SqlItensTabelaPreco(const QString& tabelaCodigo);
// A: every item's price moved by the percentage, up ("+") or down ("-").
ResultadoTabelaPreco AjustaPrecoPercentual(Conexao& rede, const QString& tabelaCodigo, const QString& sinal,
                                           const QString& percentual, const ProgressoTabelaPreco& progresso = {});
// B: the price of an item whose margin is above 0 and whose product (of the
// item's own company) has a cost: cost × (1 + margin / 100).
ResultadoTabelaPreco AjustaPrecoMargem(Conexao& rede, const QString& tabelaCodigo,
                                       const ProgressoTabelaPreco& progresso = {});
// C: the price of every item whose product (of the item's own company) has a
// row: cost × (1 + table percentage / 100).  An item without that row keeps
// its price, as in B.  The percentage must be above 0 (the caller refuses it).
ResultadoTabelaPreco AjustaPrecoCusto(Conexao& rede, const QString& tabelaCodigo, double percentual,
                                      const ProgressoTabelaPreco& progresso = {});
// The company's products the table does not hold yet, at their sale and
// minimum prices.
ResultadoTabelaPreco ImportaEstoqueTabelaPreco(Conexao& rede, const QString& empresa, const QString& tabelaCodigo,
                                               const ProgressoTabelaPreco& progresso = {});
