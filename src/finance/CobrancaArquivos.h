#pragma once
// TCobrancaArquivos, the collection desk's data module: the list of overdue
// receivables with their days overdue and corrected value, the customer's
// occurrences (contacts with the debtor) and their archive, the marks of the
// one customer who is about to pay, the contact panel and the filter that
// builds the list's query.  The desk (finance/telas/Cobranca) only wires
// widgets to it.

#include "core/Dinheiro.h"
#include "platform/db/Consulta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// ---- arithmetic ------------------------------------------------------------------

// Server date − due date in whole days (negative while not due yet).
qint64 DiasAtrasoCobranca(const QDate& vencimento, const QDate& hoje);

// The value brought up to date: not overdue, the value itself; otherwise
// value × fine % + value + interest % a day × value × days.  The customer's
// own fine and interest are used together whenever their sum is above zero
// (a fine alone means no interest); else the configured MultaAtraso and
// JurosMora.  Four decimals, not rounded to cents.
Dinheiro CorrigidoCobranca(const Dinheiro& valor, const QDate& vencimento, const QDate& hoje, double multaCliente,
                           double jurosCliente);
// The listings' corrected value: the configured rates only.
Dinheiro CorrigidoListagemCobranca(const Dinheiro& valor, const QDate& vencimento, const QDate& hoje);

// Age of a debt for the header totals.
enum class FaixaAtraso { Ate30, Maior30, Maior60, Maior90 };
FaixaAtraso FaixaDeAtraso(const QDate& vencimento, const QDate& hoje);

// "1.234,56": two decimals with thousand separators, whatever the locale.
QString TextoValorCobranca(const Dinheiro& valor);

// ---- the filter ------------------------------------------------------------------

// The criteria of the filter panel, as typed.  A date is "dd/mm/yyyy" or blank.
struct FiltroCobranca {
    QString cliente, registro, cheque, custoPrincipal, custoSecundario;
    QString inicioPrevisto, fimPrevisto, inicioRealizado, fimRealizado;
    QString historico, formaPagamento, documento;
    QString menorValor, maiorValor;  // "1234,56"
    QString inicioEmissao, fimEmissao;
    QString dias = QStringLiteral("5");
    QString dataRetorno, dataContato, vendedor;
    QStringList empresas;  // the checked companies
    bool listaEmpresas = false;  // the company list is shown
    bool perdido = false, vencido = true, naoCobrado = false;
};

enum class ModoCobranca { Retorno, Contato, NaoCobrado, Simples };

// The last filter: what sorting and printing run again.
struct CondicaoCobranca {
    QString joins, condicoes, condicaoEmpresas;
    QString descricao = QStringLiteral("Todo o Arquivo");
    QString descricaoEmpresa;
    ModoCobranca modo = ModoCobranca::Simples;
    int dias = 5;
    QDate hoje;
};

// Turns the criteria into the list's condition.  Dates and amounts are
// checked first (ValidaData, ValidaValorPadrao: message and silent abort);
// every typed text reaches SQL quoted.  The blank or non-numeric days
// become 1, and with neither "lost" nor "overdue" checked "overdue" is.
CondicaoCobranca MontaCondicaoCobranca(FiltroCobranca& filtro, const QDate& hoje);
// The list's query for the condition, sorted by `ordem`; the receivables
// of `mantidos` (recnos) are listed whatever the condition says.
QString SqlListaCobranca(const CondicaoCobranca& condicao, const QString& ordem, const QStringList& mantidos = {});

struct TotaisCobranca {
    int registros = 0;
    Dinheiro total, ate30, maior30, maior60, maior90;
};

// The contact panel of the current receivable.
struct ContatoCobranca {
    QString telefones = QStringLiteral("Sem Telefone");
    QString celular, celularCobranca, vendedor, telefoneVendedor, observacao;
    bool clienteEncontrado = false;
};

// ---- the data module -----------------------------------------------------------------

class TCobrancaArquivos {
public:
    TCobrancaArquivos();
    ~TCobrancaArquivos();
    TCobrancaArquivos(const TCobrancaArquivos&) = delete;
    TCobrancaArquivos& operator=(const TCobrancaArquivos&) = delete;

    Consulta RecPag;      // the desk's list; calculated nomecliente, diasatraso, corrigido
    Consulta Ocorreu;     // occurrences of the current receivable's customer
    Consulta OcorreuHst;  // their archive, read-only
    Consulta Cliente;     // one customer (payment panel, letters, receipt)

    // The server date the arithmetic counts from (DataHoje as last read).
    QDate hoje() const;

    // Moves the occurrences of settled or vanished receivables to ocorreuhst.
    // False when some stayed (logged as "Arquivando Histórico"); the next
    // archiving moves them.
    [[nodiscard]] bool Translacao();

    // Inserting into and deleting from the list are refused except while
    // the renegotiation writes (it switches the guards off).
    bool GuardaInclusao = true, GuardaExclusao = true;

    // ---- the list -------------------------------------------------------------
    CondicaoCobranca Condicao;
    QString Ordem = QStringLiteral("recpag.Cliente");
    // Runs the filter and opens the list; false when the query failed.
    bool Filtra(FiltroCobranca& filtro);
    // The last filter again with another order (counts are not recomputed).
    bool Reordena(const QString& ordem);
    // Receivables a renegotiation just wrote: they stay in the list, due
    // or not, until the next filter.
    QStringList Mantidos;
    TotaisCobranca Totais() const;
    // The caption "Arquivo de Cobrança => N Registro(s) ( Total Débitos R$: T )".
    static QString Titulo(const TotaisCobranca& t);

    // ---- marks ------------------------------------------------------------------
    // The customer whose receivables are marked; empty with no mark.
    QString ClienteSelecionado;
    enum class Marcacao { Marcado, Desmarcado, Recusado };
    // The double click on the current receivable: unmarks it, or marks it
    // when it is of the selected customer (or none is selected).
    Marcacao MarcaAtual();
    bool Marcado(const QString& recno) const;
    QStringList Marcas() const;
    // False when the marks stay (the user is told).
    [[nodiscard]] bool LimpaMarcas();

    // ---- the contact panel and the occurrences --------------------------------------
    ContatoCobranca Contato() const;
    void AbreOcorrencias();
    void AbreHistorico();
    // A new occurrence about the current receivable, with its defaults.
    void NovaOcorrencia();
    // The kind chosen (F3): the row takes its id, name and the customer's name.
    void DefineTipoOcorrencia(const QString& recnoTipo);
    // Posts the pending occurrence after its checks (message and false on
    // a refusal or a failure; the row stays in edit).
    [[nodiscard]] bool GravaOcorrencia();

private:
    void calculaRecPag(Consulta& q);
    void calculaOcorrencia(Consulta& q);
    void confereOcorrencia(Consulta& q);
    QString idClienteAtual() const;
};
