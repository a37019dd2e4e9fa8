/*
 * Builds the contract analysis on the form's own connection and shows it as a pie, a line or bars.
 * GeraAnaliseContrato connects, has the work table created and `estado` filled, and from these
 * picks the series and print columns. NovoGrafico then opens the query with SqlContrato and draws,
 * for the window as well as for the print. `modelo`, `estado` and the table must therefore be set
 * before the first drawing.
 */
#include "charts/telas/GraficoContrato.h"

#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"

#include <QChart>
#include <QChartView>

TGraficoAnaliseContrato::TGraficoAnaliseContrato(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoAnaliseContrato"), QStringLiteral("Analise de Contratos"), pai) {
    // Replaces the scratch connection given by the base class, as the work table is created on
    // this one.
    Dados.setConexao(&zcMidiaIndicacao);
}

// C++ destroys this class's members, the connection among them, before the base destructor runs,
// so the FormClose made there would come too late for the table.
TGraficoAnaliseContrato::~TGraficoAnaliseContrato() {
    // The table lives on this form's own connection: drop it while the
    // connection is still there.
    FormClose();
}

// Each failure returns before the form is shown. `foco` counts quantities only for "qtde"; any
// other text means values.
void TGraficoAnaliseContrato::GeraAnaliseContrato(const QString& titulo, const QString& focoGrafico,
                                                  const QString& modeloGrafico, const QString& inicio,
                                                  const QString& fim, const QString& statusPadrao,
                                                  const EmpresasGrafico& status, const EmpresasGrafico& empresas) {
    foco = focoGrafico;
    modelo = modeloGrafico;
    zcMidiaIndicacao.desconecta();
    CopiaConexaoRede(zcMidiaIndicacao);
    if (!zcMidiaIndicacao.conecta()) return;
    const QString nome = NomeTabelaTmp();
    if (!CriaTabelaContrato(zcMidiaIndicacao, nome, inicio, fim, status, empresas, statusPadrao, modelo, &estado))
        return;
    // Handing the table to `tabela` is what lets FormClose drop it later.
    tabela.adota(nome, &zcMidiaIndicacao);
    tituloGrafico = titulo;
    subtitulo = foco == u"qtde" ? QStringLiteral("Por Quantidade") : QStringLiteral("Por Valor");
    totais = QStringLiteral("de [") + inicio + QStringLiteral("] até [") + fim + u']';
    const bool qtde = foco == u"qtde";
    const QColor vermelho(255, 0, 0), verde(0, 128, 0);
    const QString valor = QStringLiteral("valor"), quantidade = QStringLiteral("quantidade");
    // The branches differ in the label field: `receitas` for the pie, `mesanalisado` for the line,
    // `statusanalisar` for bars.
    if (modelo == u"Pizza") {
        series = {{QStringLiteral("Series4"), titulo, TipoSerie::Pizza, QColor(), QStringLiteral("receitas"),
                   qtde ? quantidade : valor}};
        colunasImpressao = {{QStringLiteral("Resumo"), QStringLiteral("receitas"), false, 60.0}};
    } else if (modelo == u"Linear") {
        series = {{QStringLiteral("Series3"), titulo, TipoSerie::Linha, QColor(255, 255, 0), QStringLiteral("mesanalisado"),
                   qtde ? quantidade : valor}};
        colunasImpressao = {{QStringLiteral("Resumo"), QStringLiteral("mesanalisado"), false, 60.0}};
    } else if (estado.comparacao) {
        series = {{QStringLiteral("Series1"), estado.primeiroMes, TipoSerie::Barra, vermelho,
                   QStringLiteral("statusanalisar"), qtde ? quantidade : valor}};
        colunasImpressao = {{QStringLiteral("Status"), QStringLiteral("statusanalisar"), false, 60.0}};
    } else {
        // Otherwise each month has its own field. For "qtde" over two months, Series1 reads
        // `qtdemes1` in red and Series2 reads `qtdemes2` in green; with `umMes` only the first is
        // made.
        series = {{QStringLiteral("Series1"), estado.primeiroMes, TipoSerie::Barra, vermelho,
                   QStringLiteral("statusanalisar"), qtde ? QStringLiteral("qtdemes1") : QStringLiteral("mes1")}};
        if (!estado.umMes)
            series << SerieGrafico{QStringLiteral("Series2"), estado.segundoMes, TipoSerie::Barra, verde,
                                   QStringLiteral("statusanalisar"), qtde ? QStringLiteral("qtdemes2") : QStringLiteral("mes2")};
        colunasImpressao = {{QStringLiteral("Status"), QStringLiteral("statusanalisar"), false, 60.0}};
    }
    // Both figures are printed whichever one the chart draws.
    colunasImpressao << ColunaImpressao{QStringLiteral("R$ Valor"), valor, true, 40.0}
                     << ColunaImpressao{QStringLiteral("Quantidade"), quantidade, true, 30.0};
    Imprimir->setEnabled(true);
    // Mostra is not used here: its AbreDados would run a plain "select *" on the table instead of
    // SqlContrato.
    Grafico1->setChart(NovoGrafico());
    ExibeFormulario(this, false);
}

// An open query is reused, so printing draws from the rows already on screen instead of running
// the statement again.
QChart* TGraficoAnaliseContrato::NovoGrafico() {
    if (tabela.criada() && !Dados.ativo()) AbreSql(Dados, zcMidiaIndicacao, SqlContrato(tabela.nome(), modelo, estado));
    return MontaGrafico(Dados, linhasTitulo(), series);
}
