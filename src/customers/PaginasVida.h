#pragma once
// The desk's other pages without their window: the booklet's instalments and
// coupons, the statement's values, the paid page's punctuality, the payments
// of a movement in the analytic statement, and the invoice's work table.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace Vida {

// The boleto generator of the collection module for the marked receivables
// (the desk's open-items statement, the calling form, the answer); set by
// the program when that module is present.
inline std::function<void(const QString& sqlFinanceiro, const QString& formulario, QString& saida)>
    GerarBoletosGancho;

// ---- booklet ---------------------------------------------------------------------------------

// The sale a booklet is for: the document up to its first "-F"; empty when
// the document has none.
QString VendaDoDocumento(const QString& documento);
// The open instalments of the customer whose document is the sale or one of
// its instalments ("<sale>-..."), issued on the date, by due date.  An empty
// sale takes every open instalment of that date.
QString SqlCarne(const QString& cliente, const QString& venda, const QDate& emissao);
// The marked instalments of the booklet.
QString SqlCarneMarcado();
// A booklet printed from marks consumes them: the entries' booklet marks
// ("C") are cleared in one statement, all or none.  False on failure.
[[nodiscard]] bool ConsomeMarcasCarne(const QStringList& recnos);

// One coupon of the configurable booklet.
struct CupomCarne {
    QString cliente, endereco, documento;
    QDate emissao, vencimento;
    Dinheiro valor, total;
};
// Fills the local impcarne, emptied first: each row holds two instalments,
// each twice (slots 1-2 and 3-4; 3-4 empty on the last row of an odd
// count).  The rows written; -1 when the table could not be emptied (told).
int GravaImpCarne(const std::vector<CupomCarne>& cupons);

// ---- statement and paid page ------------------------------------------------------------------

// The statement's value of an open item: overdue with fine or interest, the
// fine once and the interest for every day; not yet due with the projection
// asked for, the fine alone.
Dinheiro ValorExtrato(Dinheiro valor, const Decimal10& multa, const Decimal10& juros, const QDate& vencimento,
                      const QDate& hoje, bool projetar);
// "Ótimo   = 0003", "Pontual = 0000", "Atraso  = 0012".
QString SituacaoPago(const QDate& pagamento, const QDate& vencimento);
// Background and text colour of a status, as 0x00BBGGRR.
struct CoresPago {
    long long fundo, texto;
};
CoresPago CoresDaSituacaoPago(const QString& situacao);

// ---- payments of a movement (analytic statement) -------------------------------------------------

// The receivables of one document of the customer in the company: the
// document itself or its instalments ("<numero>-..."), or those of the
// fiscal note number; from the archive hstconta (by payment date) when the
// current ledger has none.  Each becomes a recetmp line and adds to the
// document's line `idSangria` of sangria<machine>.  Lines are added only for
// the movement types "012346" or when a number was given.  False when the
// payments could not be read or a line not written (shown by the executor).
[[nodiscard]] bool AdicionaPagamento(const QString& cliente, const QString& numero, const QString& nf,
                                     const QString& empresa, const QString& tipoMovimento, const QString& idSangria);

// ---- purchase history ---------------------------------------------------------------------------

// The summary of the purchase history.
struct ResumoHistorico {
    Dinheiro vendas, ordensServico, pedidos, orcamento, tratamento, devolucao;
    int documentos = 0;  // rows of sangria<machine>
    // False when a table could not be emptied or a row not written (told by
    // the executor): the tables then hold part of the history.
    bool completo = false;
};
// Fills the scratch tables of the purchase history for the customer and
// period: sangria<machine> (one row per dental record, then per document of
// the archives movihst and oshst and the current venda and os, of the types
// 0, 1, 6 and 7), moviment (their lines) and recetmp (their instalments);
// each emptied first.  A source table that does not exist is skipped.
ResumoHistorico MontaHistoricoCompras(const QString& cliente, const QDate& inicio, const QDate& fim);

// ---- invoice ------------------------------------------------------------------------------------

struct ResultadoFatura {
    int linhas = 0;      // rows written to the work table
    QString tabela;      // the work table's name (dropped when the call ends)
};
// The invoice of the marked receivables: a work table on the scratch
// connection, one row per mark found with its value in words; `mostra` runs
// while the table exists (the preview), and the table is dropped on every
// path afterwards.
ResultadoFatura MontaFatura(const QStringList& marcas, const std::function<void(const ResultadoFatura&)>& mostra);

}  // namespace Vida
