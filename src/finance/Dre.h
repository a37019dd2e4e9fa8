#pragma once
// The income statement: revenue and expenses of the finance entries per
// result centre and month, computed into the workstation's scratch table
// `tempdre<n>` (TabelaTempDre), which outlives the screen so that it opens
// on the last statement computed here.  Then the grid as data (the lines,
// the two subtotals, the balance and the total column), the chart of one
// line (scratch table `rdegraf`) and the print table of the template.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The company condition of one side: the ticked companies, or every entry
// with a company when all are ticked, or none when none is.
QString CondicaoEmpresasDre(const QStringList& marcadas, int totalEmpresas);

// Empties and fills `tempdre<n>` from the start date's month to the end
// date's, both included (the start month alone when the start lies after the
// end).  `hoje` splits the current month: settled entries up to it, open
// ones from it to the month's end.  `mes` hears each month ("mm/yyyy").
// False when the table could not be emptied or a month not written (told).
[[nodiscard]] bool CalculaDre(const QString& inicio, const QString& fim, const QString& condicaoReceita,
                              const QString& condicaoDespesa, const QDate& hoje,
                              const std::function<void(const QString&)>& mes = {});

struct LinhaDre {
    enum class Tipo { Receita, SubReceita, Despesa, SubDespesa, Saldo };
    Tipo tipo = Tipo::Receita;
    QString rotulo;                           // as the grid shows it ("  (+) Aluguel")
    QString centro;                           // the result centre of a centre line
    QVector<std::optional<double>> valores;   // one per month; empty cells are absent
    double total = 0;
    bool totalizadora() const { return tipo != Tipo::Receita && tipo != Tipo::Despesa; }
};

struct GradeDre {
    QStringList meses;  // "yyyy/mm", ascending
    QList<LinhaDre> linhas;
};

// The grid built from the present content of `tempdre<n>`.  Centre names
// that differ only in letter case share a line.
GradeDre MontaGrid();

// The amounts as the grid writes them: thousands points, two decimals.
QString ValorDre(double v);

// The chart of one line: `rdegraf` (scratch database) filled with one row
// per month column and the monthly average.  False when the table could not
// be made or a month not written (shown by the executor).
[[nodiscard]] bool PreparaGraficoDre(const LinhaDre& linha);
struct DadosGraficoDre {
    QStringList rotulos;  // "001", "002" ...
    QVector<double> totais;
    double total = 0, media = 0;
};
DadosGraficoDre LeGraficoDre();
void DescartaGraficoDre();

// The print table (scratch database): row 1 the titles, then the grid lines.
// More than 12 month columns: the message and an empty name.
QString PreparaImpressaoDre(const GradeDre& grade);
// "período de ... até ..." with the ticked companies of each side.
QString SubtituloDre(const QString& inicio, const QString& fim, const QStringList& despesa,
                     const QStringList& receita);

// The company choice each user keeps in `vendedor` (one name a line).
struct EscolhaEmpresasDre {
    QString despesa, receita;
};
EscolhaEmpresasDre LeEscolhaEmpresasDre();
bool GravaEscolhaEmpresasDre(const QStringList& despesa, const QStringList& receita);

// The drill-down from a cell: the right to hold and the kinds of entries
// to show for a line of one side and a month, from the current year and month.
struct AcessoDre {
    QString direito, recusa, tipos;
};
AcessoDre AcessoFinanceiroDre(bool receita, int ano, int mes, int anoAtual, int mesAtual);
