#pragma once
// The figures of the management charts, apart from any window: the period
// and company filter the chart menu hands over, the per-run work table of
// the scratch database, and the ledger charts that group `recpag` and its
// history twin `hstconta` through the temporary tables `totgrafico` and
// `graficomes` of the shared connection.
//
// Grouping and summing stay with the server; the program only walks the
// grouped rows (one per kind and period) and adds them into the work-table
// rows, so amounts of the same period from both ledgers land in one row.

#include "core/Dinheiro.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Conexao;

// ---- inputs ----------------------------------------------------------------------------
// The six period edits of the menu as typed ("dd/mm/yyyy" or blanks).
struct PeriodosGrafico {
    QString inicioEmissao, fimEmissao;
    QString inicioVencimento, fimVencimento;
    QString inicioPagamento, fimPagamento;
};

// A company check list: its items in list order, which are ticked, and
// whether it is shown (a hidden list filters nothing).
struct EmpresasGrafico {
    QStringList itens;
    QList<bool> marcados;
    bool visivel = true;
    int quantosMarcados() const;
};

// The menu's two gauges; unset handlers do nothing.
struct ProgressoGrafico {
    std::function<void(int maximo)> etapaMaximo, progressoMaximo;
    std::function<void()> etapaAvanca, progressoAvanca;
    std::function<void()> zera;
    std::function<void(int posicao)> etapaPosicao;
    void maximoEtapa(int m) const { if (etapaMaximo) etapaMaximo(m); }
    void posicaoEtapa(int p) const { if (etapaPosicao) etapaPosicao(p); }
    void maximoProgresso(int m) const { if (progressoMaximo) progressoMaximo(m); }
    void passoEtapa() const { if (etapaAvanca) etapaAvanca(); }
    void passoProgresso() const { if (progressoAvanca) progressoAvanca(); }
    void fim() const { if (zera) zera(); }
};

// A period counts only when the first character of its start is not blank.
bool PeriodoPresente(const QString& inicio);

// ---- shared by the chart routines ------------------------------------------------------
class Consulta;
// Drops `totgrafico` (and `graficomes`) of the shared connection.
void DescartaAgregacao(bool graficomes = true);
// A statement on the shared connection (ExecutaSql: logged on failure).
bool ExecutaRede(const QString& sql);
Dinheiro ValorCampo(const Consulta& q, const char* campo);
// The ledger tables a chart reads: `recpag`, `hstconta`, each only when it holds a row.
QStringList FontesLedger();
// Walks the rows of a statement on the shared connection, the progress gauge
// set to their number and advanced per row.
void LeAgrupado(const QString& sql, const ProgressoGrafico& progresso, const std::function<void(Consulta&)>& linha);

// ---- filter ------------------------------------------------------------------------------
struct FiltroGrafico {
    QString filtro;       // the conditions joined by " and "
    QString clausula;     // " where " + filtro
    QString colunaData;   // datavencimento, datadocumento or datapagamento
    QString subtitulo;
    bool vencimento = false, emissao = false, pagamento = false;
};

// How a chart composes its filter.
struct RegraFiltro {
    QString condicaoTipos;           // the kind condition, ending in TipoLancamento<>'DISTRIBUIDOR'
    bool tiposPrimeiro = false;      // the kind condition before the periods (annual) or after them
    bool subtituloTodos = false;     // all present periods in the subtitle, or only the last one
    bool valorRealComPagamento = true;  // " and ValorReal>0" with a payment period
};

// The kind conditions the ledger charts use.
QString CondicaoTodosTipos();   // kinds 1 to 6
QString CondicaoTiposPagos();   // kinds 3, 4 and 6

// The company condition (" and (Empresa='A' or Empresa='B')", empty when none
// is ticked or the list is hidden) and its subtitle part.
QString CondicaoEmpresas(const EmpresasGrafico& empresas);
QString SubtituloEmpresas(const EmpresasGrafico& empresas);

// Validates the present periods (ValidaData: a bad date ends the run) and
// builds the filter.
FiltroGrafico MontaFiltro(const PeriodosGrafico& p, const EmpresasGrafico& empresas, const RegraFiltro& regra);

// ---- work table --------------------------------------------------------------------------
// One per chart run, in the scratch database, with every column of the
// template `grafico` and no rows.  The name is kept for the owner's life and
// the table is dropped by descarta() (the chart form's close).
class TabelaTrabalho {
public:
    TabelaTrabalho() = default;
    ~TabelaTrabalho() = default;
    TabelaTrabalho(const TabelaTrabalho&) = delete;
    TabelaTrabalho& operator=(const TabelaTrabalho&) = delete;
    // A fresh name (NomeTabelaTmp) and the empty copy of `grafico` on `Tmp`.
    // False when the table could not be made.
    bool cria();
    // Takes over a table made elsewhere on that connection (a chart with a
    // connection of its own keeps its table on the shared database).
    void adota(const QString& nome, Conexao* conexao);
    // "drop table " + name, once, on the connection it was made on.
    void descarta();
    const QString& nome() const { return nome_; }
    bool criada() const { return !nome_.isEmpty(); }

private:
    QString nome_;
    Conexao* conexao_ = nullptr;  // null: the scratch connection
};

// ---- accumulation ----------------------------------------------------------------------
// The work-table rows of one run, in the order their keys were first met.
// Text columns and money columns are named as in `grafico` (any case).
struct LinhaGrafico {
    QMap<QString, QString> textos;
    QMap<QString, Dinheiro> valores;
    Dinheiro valor(const QString& coluna) const { return valores.value(coluna.toLower()); }
    void soma(const QString& coluna, Dinheiro v) { valores[coluna.toLower()] += v; }
    void define(const QString& coluna, Dinheiro v) { valores[coluna.toLower()] = v; }
    void texto(const QString& coluna, const QString& t) { textos[coluna.toLower()] = t; }
    QString texto(const QString& coluna) const { return textos.value(coluna.toLower()); }
};

class AcumuladorGrafico {
public:
    // The row of the key; `nova` fills a row met for the first time.
    LinhaGrafico& linha(const QString& chave, const std::function<void(LinhaGrafico&, int sequencia)>& nova);
    const std::vector<LinhaGrafico>& linhas() const { return linhas_; }
    std::vector<LinhaGrafico>& linhas() { return linhas_; }
    // Inserts every row into the work table (scratch connection).
    bool grava(const QString& tabela) const;

private:
    std::vector<LinhaGrafico> linhas_;
    QMap<QString, int> indice_;
};

// ---- ledger charts -----------------------------------------------------------------------
// What a computed chart hands to its form: the work table's order clause,
// the subtitle and the totals (or averages) line.
struct ResultadoGrafico {
    QString ordem;
    QString subtitulo;
    QString totais;
    int linhas = 0;
};

// `tipo` of a grouped ledger row: the column it adds to and whether the
// amount due (open items) or the amount paid counts.
struct DestinoTipo {
    QString coluna;
    bool previsto = false;
};
// The mapping of the net balance, by company and forecast charts (open
// items by their amount due, settled items by their amount paid).
bool DestinoSaldo(const QString& tipo, DestinoTipo* destino);
// The annual comparison counts only what was settled (kinds 3, 4 and 6).
bool DestinoAnual(const QString& tipo, DestinoTipo* destino);

// "R$ 1.234,56": the currency, a blank and the amount with thousands
// separators and the installation's decimals.
QString MoedaGrafico(Dinheiro valor);

// The annual comparison (TGraficoAnual): one row per year.
ResultadoGrafico CalculaAnual(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                              const ProgressoGrafico& progresso = {});
// The net balance (TGraficoCalculaSaldoLiquido): one row per year/month.
ResultadoGrafico CalculaSaldoLiquido(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                     const ProgressoGrafico& progresso = {});
// The net balance by company (TGraficoCalculaSaldoLiquidoEmp).
ResultadoGrafico CalculaSaldoLiquidoEmp(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                        const ProgressoGrafico& progresso = {});
// The profit forecast (TGraficoPrevisaoLucro): one row per month of maturity.
ResultadoGrafico CalculaPrevisao(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                 const ProgressoGrafico& progresso = {});

// Before the annual preview: `Percentual1` of each row against the previous
// one in the order given (0 for the first, and after a net result of 0 or
// less).  False when the rows could not be read or one not written.
[[nodiscard]] bool CalculaPercentualAnual(const QString& tabela, const QString& ordem);
