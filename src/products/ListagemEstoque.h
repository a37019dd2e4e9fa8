#pragma once
// The stock listings: the product register's statement narrowed to one
// company, the list of listing types with their captions, and the scratch
// rows of the price list by group.
#include <QString>
#include <QStringList>

#include <functional>

class Conexao;
class Consulta;

// The register's text with the company condition put before its "order"
// (" and empresa=..." when it already filters, " where empresa=..." when it
// does not), followed by at most 50 characters from "order" on.  "where" and
// "order" are found whatever their case; a text without "order" keeps its
// whole text before the condition and no tail.
QString SqlListagemEstoque(const QString& filtroSql, const QString& empresa);
// The reports' subtitle: "(Emp:" + company + ")" + the filter description.
QString SubTituloListagem(const QString& empresa, const QString& filtroDescricao);
// The third title line: the subtitle and the sort column, or the whole file
// when the register handed over no statement.
QString TituloTerciarioListagem(const QString& filtroSql, const QString& subTitulo, const QString& colunaOrdem);

// The configured names the listing captions and headings use: the four sale
// prices and the three cost prices without their "&" (a shortcut mark on the
// register's labels), the extra fields as stored.
struct RotulosListagem {
    QString venda, promocao, revenda, promoRevenda, compra, custo, custoMedio, extra1, extra2, extra3;
};
RotulosListagem RotulosListagemEstoque();
// The 45 listing types in list order; each begins "Tipo NN".
QStringList TiposListagemEstoque(const RotulosListagem& r);
// The type number of a list item ("Tipo 30 [...]" → 30); 0 for anything else.
int NumeroTipoListagem(const QString& item);

// The ICMS rate a price list prints: the product's own rate when it has one,
// else the rate in the answer of BuscarTributo, "0" when the tax code is
// unknown ("[-](-)").
QString AliquotaIcmsListagem(const QString& icmsProduto, const QString& respostaTributo);

// The price list by group: empties the scratch movitot and moviment and
// writes one total row per group of the products (first occurrence order,
// groups equal but for letter case joined) and one row per product, skipping
// products without a supplier.  `tributo` answers BuscarTributo for a
// product's company and tax code; `progresso` gets each product row's number.
// The products read, or -1 when the scratch tables could not be written.
int PreparaListaPrecoPorGrupo(Consulta& estoque, Conexao& tmp,
                              const std::function<QString(const QString&, const QString&)>& tributo,
                              const std::function<void(int)>& progresso = {});

// The template a listing type prints with ("" for the types laid out in
// code, 01 and 30).
QString ModeloListagemEstoque(int tipo);
// Whether the type prints the product query's rows as they are (its
// template reads them as "Frx01"), and for types 32, 36 and 39 the per-row
// values statement of "Frx04": their products' totals, the same conditions
// and order as the product query.  Empty for the other types.
bool ListagemEstoqueSimples(int tipo);
QString SqlValoresListagem(int tipo, const QString& sqlEstoque);
// A one-row statement of the configured names (columns Venda, Compra, Custo,
// CustoMedio, MenorPreco, Revenda, Promocao, PromocaoRevenda, Extra1..3) for
// the templates' headings.
QString SqlRotulosListagem(const RotulosListagem& r);

// The grouped listings (11, 12, 22, 23, 24, 33, 37, 43, 45): empties the
// scratch moviment and movitot and writes one row per product and one total
// row per group (balance, stock at average cost twice, stock at sale price
// or, for 45, at the lowest price; for most also stock at cost and weight).
// Products whose key is empty stay out where the type says so.  Groups of 12,
// 33 and 37 are matched by the server's comparison, the others whatever
// their letter case.  The products read, -1 when the rows could not be written.
bool ListagemEstoqueAgrupada(int tipo);
int PreparaListagemAgrupada(int tipo, Consulta& estoque, Conexao& tmp, const std::function<void(int)>& progresso = {});
// The rows a grouped listing prints: by group, the register's sort column
// (when the scratch table has such a column) and row number; 22 by supplier,
// 23 and 24 by group.
QString SqlGrupoListagem(int tipo, const QString& colunaOrdem, const QStringList& colunasMoviment);

// The tax listings (25, 29): empty the scratch moviment (movitot keeps the
// totals of the last grouped listing) and write one row per product with its
// price, rate and, for 25, the fiscal printer code of its tax code (the
// company's row of `tributo`, else any row of the code, else the product's
// own code); for 29 its tax code, classification and NCM.
// The item listings (31, 40): empty the scratch vendadet and write one row
// per product with its balance, purchase price and stock at purchase price;
// 31 only for products with serial numbers, which it lists (with their expiry
// dates from `validade`) in DETALHADA.  `rede` answers the look-ups.
// The products read, -1 when the rows could not be written.
bool ListagemEstoqueLinhas(int tipo);
int PreparaListagemLinhas(int tipo, Consulta& estoque, Conexao& tmp, Conexao& rede,
                          const std::function<void(int)>& progresso = {});

// The product pictures listing (41) reads what the register's own filter
// selects, whatever company the dialog shows: its conditions and order when
// it has a "where" (the whole text from there on), else every product in the
// register's sort column (a plain column name; anything else is left out).
QString SqlListagemFotos(const QString& filtroSql, const QString& colunaOrdem);
// Empties the scratch vendadet and writes one row per product of `produtos`
// (code, factory code, description, unit, balance in TOTAL, sale price) and
// its picture: the product's picture file when it names one that exists,
// stored by `carregaFoto` into the row (which may refuse it: the row then
// stays without one); else the picture kept in the product row, when any.
// The products read, -1 when the rows could not be written.
int PreparaListagemFotos(Consulta& produtos, Conexao& tmp,
                         const std::function<bool(Consulta& linha, const QString& arquivo)>& carregaFoto,
                         const std::function<void(int)>& progresso = {});

// The balance per size/colour listing (44).  Its conditions are those of the
// product query from its "where" on, put into a join where grade rows share
// column names with estoque: each name of `colunasEstoque` outside quotes is
// qualified with "estoque.".
QString CondicoesListagemGrade(const QString& sqlEstoque, const QStringList& colunasEstoque);
// Creates the work table `tabela` on the per-machine database (dropping any
// old one of that name) and writes one row per size/colour variant of the
// products the product query selects, in its order, with the variant's
// balance (`saldo` of its grade id).  A variant whose row cannot be written
// is told and left out.  `aCada` is called after each row.  The variants
// read, -1 when the work table could not be created.
int PreparaListagemGrade(const QString& tabela, const QString& sqlEstoque, Conexao& rede,
                         const std::function<QString(const QString& idGrade)>& saldo,
                         const std::function<void(int)>& aCada = {});
