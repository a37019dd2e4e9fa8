#pragma once
// The rules of the product pick list ("TListaProdutosCaixa"): the statements
// it runs as the user types, the reader and reference look-ups, the prices
// per payment form, the other companies' balances and the hand-over of the
// choice.  The window only collects the boxes and shows the results.
//
// Every typed text reaches SQL through the quoting routine; in a LIKE pattern
// its "%", "_" and backslash are escaped first, so they match literally.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The columns every list statement selects, in order.
QString ColunasListaProdutos(bool juncaoReferencia = false);

// Operator, prefix and suffix of a match method ("começando com", "em
// qualquer parte", "exatamente igual", "diferente"); "descrição detalhada"
// keeps the method in force, so it answers false and leaves `m` alone.
struct MetodoBusca {
    QString operador = QStringLiteral(" like ");
    QString prefixo;
    QString sufixo = QStringLiteral("%");
    bool like() const { return operador.trimmed().compare(QLatin1String("like"), Qt::CaseInsensitive) == 0; }
};
bool AplicaMetodoBusca(const QString& metodo, MetodoBusca& m);
// The quoted value of a condition: the typed text between the method's
// prefix and suffix, escaped for LIKE when the operator is LIKE.
QString ValorBusca(const MetodoBusca& m, const QString& texto);

// "where Empresa='X' and Ativo<>'N'" plus " and " the caller's condition.
QString FiltroBaseLista(const QString& empresa, const QString& extra);
// The remembered order at opening.
QString OrdemInicialLista(bool saldoMaior);
// The list statement: base filter, search filter, order and tail (limit).
QString SqlListaProdutos(const QString& base, const QString& filtro, const QString& ordem,
                         const QString& cauda = QString());

// The six search boxes, in their order: description, code, subgroup, extra
// field 1, supplier code, supplier name.
enum CaixaBusca { BuscaDescricao, BuscaCodigo, BuscaSubGrupo, BuscaExtra1, BuscaCodigoFornecedor, BuscaFornecedor };
using TextosBusca = std::array<QString, 6>;
// The column each box searches.
QString ColunaBusca(int caixa);
// The search filter while typing: `textos` hold the boxes with the key
// already appended to the box typed in (`digitada`).  " and ..." or empty.
QString FiltroDigitacao(const TextosBusca& textos, int digitada, const QString& metodo, const MetodoBusca& m);
// The reader box: code or supplier code, exact.
QString FiltroLeitor(const QString& texto);
// The alternate-reference look-up (any company, active or not).
QString SqlReferenciaLista(const QString& referencia, const QString& ordem);
// Enter-only search: the first filled box of description, code and supplier
// code gives the one condition and the order; false when all three are empty.
bool FiltroEnter(const TextosBusca& textos, const MetodoBusca& m, const QString& ordemLembrada, QString& filtro,
                 QString& ordem);
// The statement re-run with another order (a title click).
QString TrocaOrdem(const QString& sql, const QString& ordemAntiga, const QString& novaOrdem);

// One row of the price panel.
struct PrecoForma {
    QString forma;
    double venda = 0, revenda = 0;
};
double PrecoComPercentual(double preco, double percentual);
// The payment forms of the shared database with the product's prices.
QList<PrecoForma> PrecosPorForma(double precoVenda, double precoRevenda);
// The price a key takes: "1" the sale price; "2" or Enter in the resale
// column the resale price when above zero, else the sale price.
double PrecoEscolhido(const PrecoForma& p, bool revenda);
// "1.234,50"
QString PrecoEmTexto(double valor, int casas = 2);

// The other companies holding the code (best balance first), written into
// the scratch table `fimdia` for the capture grid.
struct SaldoOutraEmpresa {
    QString empresa;
    double saldo = 0;
};
QList<SaldoOutraEmpresa> SaldosOutrasEmpresas(const QString& codigo, const QString& empresa, bool estoqueNegativo);
QString MensagemSemOutraEmpresa(const QString& descricao);
QString MensagemCapturaNegada();

// The confirmed choice: the code handed over; with text in the reference
// box, the reference rows of that text go away, each written to the
// activity log first with its product and code.
void ConfirmaEscolhaProduto(const QString& codigo, const QString& referencia);

// Searches started by keys: a later key supersedes a search still waiting or
// running; the older one's result is dropped.
class SequenciaBuscas {
public:
    int inicia() { return ++atual_; }
    bool vigente(int ficha) const { return ficha == atual_; }
    void cancela() { ++atual_; }

private:
    int atual_ = 0;
};
