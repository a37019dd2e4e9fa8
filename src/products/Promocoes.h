#pragma once
// Promotions: a header row of `promocoes` (no product code) names a period
// and a company; its item rows (same company and name) give products their
// promotional sale price for that period.  Every row of a promotion carries
// the header's period, so that the sale-price look-up reads the items alone.
//
// A header's save and the period it passes on to the items are one
// transaction: a header is never left with items of another period.  Deleting
// a header deletes its items in the same transaction.
#include <QDate>
#include <QString>

class Consulta;

// The headers at opening: the 50 newest.
QString SqlCabecalhosPromocao();
// The items of a header.
QString SqlItensPromocao(const QString& empresa, const QString& nome);
// The headers of the filter panel; a period counts only with both days.
struct FiltroPromocao {
    QString nome;
    QDate inicioDe, inicioAte, fimDe, fimAte;
};
QString SqlFiltroPromocao(const FiltroPromocao& filtro);

// A product for an item, by its code and else by its factory code in the
// header's company.  Not found: the message (caption "Erro") and `achado`
// false.  A blank text finds nothing and says nothing.
struct ProdutoPromocao {
    bool achado = false;
    QString codigo, descricao;
    double precoVenda = 0;
};
ProdutoPromocao ProdutoDaPromocao(const QString& texto, const QString& empresa);

// Why a header or an item cannot be saved (the message), empty when it can.
QString RecusaCabecalhoPromocao(const Consulta& cabecalho);
QString RecusaItemPromocao(const Consulta& item);

// Whether the promotion has items.
bool PromocaoTemItens(const QString& empresa, const QString& nome);

// Stamps the user and the server time on every row of the promotion (an
// edit of it begins).
[[nodiscard]] bool MarcaAlteracaoPromocao(const QString& empresa, const QString& nome);

// Makes the headers' dataset save as a promotion: a post is refused with
// the check's message (caption "Erro", then the silent abort); an accepted
// one stamps the creation and change, and the row's write and the period it
// passes on to every row of the promotion run in one transaction.  When the
// period cannot be passed on, the header's write is undone too, the failure
// is logged after the rollback and told once.
void LigaGravacaoCabecalhoPromocao(Consulta& cabecalhos);
// Makes the items' dataset refuse an incomplete item and copy the header's
// company, period, creator and name into every item it posts.
void LigaGravacaoItemPromocao(Consulta& itens, const Consulta& cabecalhos);

// Deletes the header at the cursor and its items in one transaction.
bool ExcluiCabecalhoPromocao(Consulta& cabecalho);
