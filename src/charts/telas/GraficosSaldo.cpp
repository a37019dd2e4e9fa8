/*
 * Runs the four balance charts, which share their columns, colours and course. Each run starts in
 * Inicia, passes the work table's name to a calculation, copies the order, subtitle and totals
 * from the result, and ends in Mostra. Whatever doesn't change between runs is set in the
 * constructors through Barras and ColunasSaldo; only the net balance chooses its series at run
 * time, between bars and lines. The annual chart has one more step, done just before printing.
 */
#include "charts/telas/GraficosSaldo.h"

#include <QApplication>

namespace {

// Shared by the bars and the lines, so that a figure keeps its colour when the user changes the
// model.
const QColor Lima(0, 255, 0), Vermelho(255, 0, 0), Creme(255, 255, 128), Agua(0, 255, 255);

// The four columns, series names and colours are fixed; the caller chooses the label column and
// the last two captions. Barras("Empresa", "Comissões Pagas", "Saldo Líquido") labels the groups
// by company and shows ReceitaLiquida as "Saldo Líquido".
QList<SerieGrafico> Barras(const QString& rotulo, const QString& tituloComissoes = QStringLiteral("Comissões Pagas"),
                           const QString& tituloLiquido = QStringLiteral("Receita Líquida")) {
    return {
        {QStringLiteral("Series8"), QStringLiteral("Receita Bruta"), TipoSerie::Barra, Lima, rotulo,
         QStringLiteral("ReceitaBruta")},
        {QStringLiteral("Series9"), QStringLiteral("Despesas"), TipoSerie::Barra, Vermelho, rotulo,
         QStringLiteral("Despesas")},
        {QStringLiteral("Series10"), tituloComissoes, TipoSerie::Barra, Creme, rotulo, QStringLiteral("Comissoes")},
        {QStringLiteral("Series11"), tituloLiquido, TipoSerie::Barra, Agua, rotulo, QStringLiteral("ReceitaLiquida")},
    };
}

// The first column and the commissions' caption vary from report to report; the four money columns
// and their order stay the same.
QList<ColunaImpressao> ColunasSaldo(const ColunaImpressao& primeira, const QString& comissoes) {
    return {primeira,
            {QStringLiteral("Receita Bruta"), QStringLiteral("RECEITABRUTA")},
            {QStringLiteral("Despesas Diversas"), QStringLiteral("Despesas")},
            {comissoes, QStringLiteral("Comissoes")},
            {QStringLiteral("Saldo Líquido"), QStringLiteral("RECEITALIQUIDA")}};
}

// The run's common start: the work table, the hourglass.  False when the
// table could not be made (the failure was logged and shown).
bool Inicia(TFormGrafico& f) {
    // Set before the table is created, so the wait shows from the start. On failure it is taken
    // back here; on success it is still set when this returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (f.tabela.cria()) return true;
    QApplication::restoreOverrideCursor();
    return false;
}

}  // namespace

// ---- annual comparison ------------------------------------------------------------------------------

TGraficoAnual::TGraficoAnual(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoAnual"), QStringLiteral(" Comparativo Anual"), pai) {
    // Title, bars and print columns are the same for each run, so they are set once;
    // GerarGraficoAnual changes only what the calculation returns.
    tituloGrafico = QStringLiteral("Comparativo Anual");
    series = Barras(QStringLiteral("CustoPrincipal"));
    // The last column reads PERCENTUAL1. The percentages are calculated in AntesImpressao, not in
    // the run that draws the chart.
    colunasImpressao = {{QStringLiteral("Mês / Ano"), QStringLiteral("MESANO"), false},
                        {QStringLiteral("Receita Bruta"), QStringLiteral("RECEITABRUTA")},
                        {QStringLiteral("Despesas"), QStringLiteral("DESPESAS")},
                        {QStringLiteral("Comissões Pagas"), QStringLiteral("comissoes")},
                        {QStringLiteral("Receita Líquida"), QStringLiteral("receitaliquida")},
                        {QStringLiteral("%"), QStringLiteral("PERCENTUAL1"), true, 20.0}};
}

void TGraficoAnual::GerarGraficoAnual(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                                      const EmpresasGrafico& empresas) {
    if (!Inicia(*this)) return;
    const ResultadoGrafico r = CalculaAnual(periodos, empresas, tabela.nome(), progresso);
    // Kept in the form because AntesImpressao needs the same order later.
    ordem = r.ordem;
    subtitulo = r.subtitulo;
    totais = r.totais;
    Mostra(progresso);
}

bool TGraficoAnual::AntesImpressao() {
    // Works on the table and the order left by GerarGraficoAnual, so that run has to come first. A
    // false result is passed on without opening the data again.
    if (!CalculaPercentualAnual(tabela.nome(), ordem)) return false;
    // Opens the data again after the percentages were calculated; rows read earlier would not show
    // them.
    AbreDados();
    return true;
}

// ---- net balance -----------------------------------------------------------------------------------------

TGraficoCalculaSaldoLiquido::TGraficoCalculaSaldoLiquido(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoCalculaSaldoLiquido"), QStringLiteral(" Saldo Líquido"), pai) {
    // No series here: they depend on the model asked for, and CalculaSaldoLiquido sets them.
    tituloGrafico = QStringLiteral("Saldo Líquido");
    colunasImpressao = ColunasSaldo({QStringLiteral("Mês / Ano"), QStringLiteral("MESANO"), false},
                                    QStringLiteral("Comissões Pagas"));
}

void TGraficoCalculaSaldoLiquido::CalculaSaldoLiquido(const PeriodosGrafico& periodos,
                                                      const ProgressoGrafico& progresso,
                                                      const EmpresasGrafico& empresas, const QString& tipoGrafico) {
    // Stored before the table is tried, so the form knows the model even when the run stops at the
    // next line. The parameter has another name because `tipo` would hide the member.
    tipo = tipoGrafico;
    if (!Inicia(*this)) return;
    // The "::" is needed because the method has the name of the free function and would hide it.
    const ResultadoGrafico r = ::CalculaSaldoLiquido(periodos, empresas, tabela.nome(), progresso);
    ordem = r.ordem;
    subtitulo = r.subtitulo;
    totais = r.totais;
    const QString rotulo = QStringLiteral("MesAno");
    // Only the exact text "barra" gives bars; any other value gives lines.
    if (tipo == u"barra") {
        series = Barras(rotulo, QStringLiteral("Comissões Pagas"), QStringLiteral("Saldo Líquido"));
    } else {
        // Same columns, colours and order as the bars, so the two models can be compared. Only the
        // series names differ, and MontaGrafico gives those to the series as object names.
        series = {
            {QStringLiteral("Series4"), QStringLiteral("Receita Bruta"), TipoSerie::Linha, Lima, rotulo,
             QStringLiteral("ReceitaBruta")},
            {QStringLiteral("Series3"), QStringLiteral("Despesas"), TipoSerie::Linha, Vermelho, rotulo,
             QStringLiteral("Despesas")},
            {QStringLiteral("Series2"), QStringLiteral("Comissões Pagas"), TipoSerie::Linha, Creme, rotulo,
             QStringLiteral("Comissoes")},
            {QStringLiteral("Series1"), QStringLiteral("Saldo Líquido"), TipoSerie::Linha, Agua, rotulo,
             QStringLiteral("ReceitaLiquida")},
        };
    }
    Mostra(progresso);
}

// ---- net balance by company --------------------------------------------------------------------------

TGraficoCalculaSaldoLiquidoEmp::TGraficoCalculaSaldoLiquidoEmp(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoCalculaSaldoLiquidoEmp"), QStringLiteral(" Saldo Líquido"), pai) {
    tituloGrafico = QStringLiteral("Saldo Líquido entre Empresas");
    // One group of bars for each row, labelled by company instead of by month; the print below
    // starts with the same column.
    series = Barras(QStringLiteral("Empresa"), QStringLiteral("Comissões Pagas"), QStringLiteral("Saldo Líquido"));
    colunasImpressao = ColunasSaldo({QStringLiteral("Empresa"), QStringLiteral("empresa"), false},
                                    QStringLiteral("Comissões Pagas"));
}

void TGraficoCalculaSaldoLiquidoEmp::CalculaSaldoLiquidoEmp(const PeriodosGrafico& periodos,
                                                            const ProgressoGrafico& progresso,
                                                            const EmpresasGrafico& empresas) {
    if (!Inicia(*this)) return;
    const ResultadoGrafico r = ::CalculaSaldoLiquidoEmp(periodos, empresas, tabela.nome(), progresso);
    // The order comes from the calculation that wrote the rows, and has to be set before Mostra,
    // as do the subtitle and the totals.
    ordem = r.ordem;
    subtitulo = r.subtitulo;
    totais = r.totais;
    Mostra(progresso);
}

// ---- profit forecast -----------------------------------------------------------------------------------

TGraficoPrevisaoLucro::TGraficoPrevisaoLucro(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoPrevisaoLucro"), QStringLiteral(" Previsão de Lucro"), pai) {
    tituloGrafico = QStringLiteral("Previsao de Lucro");
    series = Barras(QStringLiteral("MesAno"), QStringLiteral("Comissões Pagas"), QStringLiteral("Saldo Líquido"));
    // The printed caption is the shorter "Comissões", while the legend above says "Comissões
    // Pagas".
    colunasImpressao = ColunasSaldo({QStringLiteral("Mês / Ano"), QStringLiteral("mesano"), false},
                                    QStringLiteral("Comissões"));
}

void TGraficoPrevisaoLucro::CalculaPrevisao(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                                            const EmpresasGrafico& empresas) {
    // A failed start leaves here with the cursor already put back and the previous titles
    // untouched.
    if (!Inicia(*this)) return;
    const ResultadoGrafico r = ::CalculaPrevisao(periodos, empresas, tabela.nome(), progresso);
    ordem = r.ordem;
    subtitulo = r.subtitulo;
    totais = r.totais;
    Mostra(progresso);
}
