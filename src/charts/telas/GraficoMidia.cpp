/*
 * Shows the business of each referral medium as a pie, bars or lines by month, from a work table
 * on the form's own connection. GeraGraficoMidia creates the table, stops if the grouped query
 * gives no rows, and notes the media names in `midias`. NovoGrafico draws the pie or bars from
 * that open query, but for "Linear" it asks for the points of each noted medium. It also serves
 * the print, so the connection and table must last as long as the form.
 */
#include "charts/telas/GraficoMidia.h"

#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

TGraficoMidiaIndicacao::TGraficoMidiaIndicacao(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoMidiaIndicacao"), QStringLiteral(" Previsão de Lucro"), pai) {
    Imprimir->setEnabled(true);
    Dados.setConexao(&zcMidiaIndicacao);
    // Set once here, since the printed table lists the grouped media for each chart model.
    colunasImpressao = {{QStringLiteral("ciente"), QStringLiteral("ciente"), false, 70.0},
                        {QStringLiteral("qtde"), QStringLiteral("qtde"), true, 30.0},
                        {QStringLiteral("Valor Total"), QStringLiteral("total"), true, 40.0}};
}

TGraficoMidiaIndicacao::~TGraficoMidiaIndicacao() {
    // The table lives on this form's own connection: drop it while the
    // connection is still there.
    FormClose();
}

// `foco` means values only for "valor"; any other text counts quantities.
bool TGraficoMidiaIndicacao::GeraGraficoMidia(const QString& inicio, const QString& fim, const QString& focoGrafico,
                                              const QString& modeloGrafico, const QString& legenda,
                                              const EmpresasGrafico& empresas, const ProgressoGrafico& progresso) {
    setWindowTitle(legenda);
    foco = focoGrafico;
    modelo = modeloGrafico;
    progresso.maximoEtapa(100);
    zcMidiaIndicacao.desconecta();
    CopiaConexaoRede(zcMidiaIndicacao);
    if (!zcMidiaIndicacao.conecta()) return false;
    const QString nome = NomeTabelaTmp();
    if (!CriaTabelaMidia(zcMidiaIndicacao, nome, inicio, fim, empresas)) return false;
    // Adopted before the rows are checked, so that the exit below can drop the table.
    tabela.adota(nome, &zcMidiaIndicacao);
    // The order matters: emptiness is asked only of a query that opened. A failed, inactive or
    // empty query ends the same way, with the message, the table dropped and false.
    if (!AbreSql(Dados, zcMidiaIndicacao, SqlMidiasAgrupadas(nome)) || !Dados.ativo() || Dados.vazio()) {
        Mensagem(QStringLiteral("Não Existe Movimentação para este périodo, Operação abortada !!!!"),
                 QStringLiteral("Movimentação de Dados"), QStringLiteral("OK"));
        Dados.fecha();
        tabela.descarta();
        return false;
    }
    midias.clear();
    // The names are kept because the line chart needs one query per medium, after this pass over
    // the rows.
    for (Dados.primeiro(); !Dados.eof(); Dados.proximo()) midias << Dados.campo(QStringLiteral("ciente")).comoTexto();
    tituloGrafico = legenda;
    subtitulo = foco == u"valor" ? QStringLiteral("Por Valor") : QStringLiteral("Por Quantidade");
    totais = QStringLiteral("de [") + inicio + QStringLiteral("] até [") + fim + u']';
    const QString valor = foco == u"valor" ? QStringLiteral("total") : QStringLiteral("qtde");
    // "Linear" also gets a pie entry here, but it goes unread, as NovoGrafico builds the lines
    // without `series`.
    series = {{modelo == u"Barra" ? QStringLiteral("Series2") : QStringLiteral("Series1"), legenda,
               modelo == u"Barra" ? TipoSerie::Barra : TipoSerie::Pizza,
               modelo == u"Barra" ? QColor(0, 128, 0) : QColor(), QStringLiteral("ciente"), valor}};
    // The rows are the grouped ones already open.
    ordem.clear();
    // Drawn directly and not through Mostra, which would reopen the query as a plain "select *"
    // and lose the grouping.
    QChart* chart = NovoGrafico();
    Grafico1->setChart(chart);
    progresso.fim();
    ExibeFormulario(this, false);
    return true;
}

QChart* TGraficoMidiaIndicacao::NovoGrafico() {
    if (modelo != u"Linear") {
        if (tabela.criada() && !Dados.ativo()) AbreSql(Dados, zcMidiaIndicacao, SqlMidiasAgrupadas(tabela.nome()));
        return MontaGrafico(Dados, linhasTitulo(), series);
    }
    // One line per medium of this run, a point per month with business.
    auto* chart = new QChart;
    chart->setTitle(TituloGrafico(linhasTitulo()));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* eixoX = new QValueAxis(chart);
    eixoX->setRange(1, 12);
    // Twelve ticks over 1 to 12 leave a step of (12 - 1) / 11 = 1, so each month number gets its
    // own mark.
    eixoX->setTickCount(12);
    eixoX->setLabelFormat(QStringLiteral("%d"));
    auto* eixoY = new QValueAxis(chart);
    eixoY->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // Starting at 1 keeps the value axis from collapsing to zero height when there are no points;
    // it then runs from 0 to 1.1.
    double maior = 1;
    // The spelling must match the month names in the points, "Marco" without a cedilla included,
    // as the position in this list gives the month number.
    static const QStringList meses{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Marco"),
                                   QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    for (const QString& midia : midias) {
        auto* linha = new QLineSeries(chart);
        linha->setName(midia);
        linha->setPointsVisible(true);
        for (const auto& [mes, valor] : PontosMidia(zcMidiaIndicacao, tabela.nome(), midia, foco)) {
            // Only the first word counts: "Marco 2024" gives "Marco", index 2, so x = 3. The year
            // is dropped, so the same month of two years shares one x. An unknown name gives -1 +
            // 1 = 0, left of the axis.
            linha->append(meses.indexOf(mes.section(u' ', 0, 0)) + 1, valor);
            maior = std::max(maior, valor);
        }
        // The series has to be in the chart before it can be attached to the chart's axes.
        chart->addSeries(linha);
        linha->attachAxis(eixoX);
        linha->attachAxis(eixoY);
    }
    // Set after the loop, when the largest value of all the lines is known. The tenth on top
    // leaves room above the peak: 200 gives an axis up to 220.
    eixoY->setRange(0, maior * 1.1);
    // The table below the printed chart lists the media.
    AbreSql(Dados, zcMidiaIndicacao, SqlMidiasAgrupadas(tabela.nome()));
    return chart;
}
