#pragma once
// The stock adjustment: the per-workstation list `ajuste<n>` of products and
// the balance each one must have, its posting as ordinary movement documents,
// and the three bulk ways of filling it (scanning, capture from the product
// register, the counted file).
//
// The posting runs in one transaction on the shared connection: the internal
// entry ("EI", kind "4") and exit ("SI", kind "5") with their lines and
// balance changes, the grid documents ("GE" kind "I", "GS" kind "M") that
// bring the size and colour variants to their wanted balances, and the
// removal of the captured distributions from this workstation's scratch grid
// table.  The list itself lives on the workstation's local server, which
// cannot join that transaction: it is emptied right after the commit.  A
// workstation that dies between the commit and that emptying finds its list
// again although it was posted (the documents are there; the list must then
// be cleared by hand, not posted again).
#include <QList>
#include <QString>

// The qualified name of this workstation's scratch grid table, reached over
// the shared connection: <network database>tmp.grademovimento<machine>.
QString TabelaGradeAjuste();
// The list table of this workstation (`ajuste<n>`).
QString TabelaListaAjuste();

// What a posting did.
struct ResultadoAjuste {
    bool gravado = false;       // committed (an empty list commits nothing but the partners)
    QString entrada, saida;     // numbers of the internal documents written
    QStringList gradeEntrada, gradeSaida;  // numbers of the grid documents written
    QString erro;               // why nothing was written
};

// Posts the whole list of this workstation.  `empresaTela` is the company
// chosen on the screen (numbers of the zero-balance grid documents).  Before
// anything is written the list is checked: a row without a company is
// refused (its exit would lower the code in every company).  Every statement
// failure inside the unit gives the whole posting up: rolled back, the list
// kept, the failure logged after the rollback and told once.  On success the
// list is emptied and the success message shown.
ResultadoAjuste LancaAjusteEstoque(const QString& empresaTela);

// ---- filling the list ---------------------------------------------------------------

// One read on the scan page: adds one unit to the product's line (creating
// it with the balance + 1 as desired balance) and, for a variant barcode, one
// to that variant's distribution row.  Returns the product code whose line
// the page should show, empty when the read was refused (after its message).
QString LeituraAjuste(const QString& lido, const QString& empresa);

// The capture from the product register.  With any filter the matching
// active products are appended to the list; without one the question is
// about the whole company and the list is replaced.  Returns the number of
// lines written, -1 when the user declined or no company was given.
struct FiltroCapturaAjuste {
    QString grupo, subGrupo, descricao, fornecedor;
};
int CapturaAjuste(const QString& empresa, const FiltroCapturaAjuste& filtro);
// The capture's condition on `estoque`, the filled criteria joined by
// " and " (supplier, group, subgroup, description prefix); empty without any.
QString CondicaoCapturaAjuste(const FiltroCapturaAjuste& filtro);

// The four positions of the counted file, from `configgeral`, each with its
// default (1, 14, 15, 6) when empty, zero, negative or not a number.
struct FormatoContagem {
    int codigoPosicao = 1, codigoComprimento = 14, qtdePosicao = 15, qtdeComprimento = 6;
};
FormatoContagem LeFormatoContagem();
// The counted file of the program folder (txt/contagem.txt).
QString ArquivoContagem();
// Reads the counted file into the list of the company.  False when the file
// is missing (after its message).  Codes not found are told one by one and
// skipped.
bool ImportaContagem(const QString& empresa);

// ---- the rules of a typed line ---------------------------------------------------------

// A product as the typed line needs it; `achado` false when there is none.
struct ProdutoAjuste {
    bool achado = false;
    bool inativo = false;
    QString recno, codigo, codigoFornecedor, descricao, unidade;
    double saldo = 0;
    double precoVenda = 0;
};
ProdutoAjuste ProdutoPorCodigo(const QString& codigo, const QString& empresa);
// By the factory code, else by a reference barcode (`estoquereferencia`).
ProdutoAjuste ProdutoPorCodigoFabrica(const QString& codigoFabrica, const QString& empresa);
// The recno of another line of the list with this company and code, empty
// when there is none.
QString LinhaDuplicadaAjuste(const QString& empresa, const QString& codigo, const QString& recno);
