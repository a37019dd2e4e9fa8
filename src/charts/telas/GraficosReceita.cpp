/*
 * Runs two revenue charts. The first compares a result centre or an account with the gross revenue
 * as two lines, and sets its titles and series after each calculation because they depend on the
 * result. The second shows daily revenue, expenses and balance as bars from a fixed table, so its
 * constructor sets everything but the subtitle.
 */
#include "charts/telas/GraficosReceita.h"

#include "core/Globais.h"
#include "core/Mensagem.h"

#include <QApplication>
#include <QPushButton>

TGraficoCentroResultadoReceitaTotal::TGraficoCentroResultadoReceitaTotal(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoCentroResultadoReceitaTotal"), QStringLiteral(" Saldo Líquido"), pai) {
    // This chart has no printed version: no button that would do nothing.
    Imprimir->hide();
}

void TGraficoCentroResultadoReceitaTotal::GeraGraficoCentroResultadoReceitaTotal(
    const PeriodosGrafico& periodos, const EmpresasGrafico& empresas, const QString& centro, const QString& conta,
    const ProgressoGrafico& progresso, QWidget* foco) {
    // One of the two is enough. The test comes before the cursor and the table, so a refusal
    // leaves neither to undo; RodaFinanceiro catches AbortoSilencioso around this call and deletes
    // the form.
    if (centro.isEmpty() && conta.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", necessário preencher o Centro de Resultado ou Plano de Contas !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, foco);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!tabela.cria()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const ResultadoCentro r = CalculaCentroResultadoReceita(periodos, empresas, centro, conta, tabela.nome(), progresso);
    tituloGrafico = r.titulo;
    subtitulo = r.subtitulo;
    totais = r.totais;
    ordem = QStringLiteral(" order by empresa");
    const QString rotulo = QStringLiteral("MesAno");
    // The second line reads Despesas in both cases; only its caption follows what was compared,
    // the centre or the account.
    series = {{QStringLiteral("Series8"), QStringLiteral("Receita Bruta"), TipoSerie::Linha, QColor(0, 255, 0), rotulo,
               QStringLiteral("ReceitaBruta")},
              {QStringLiteral("Series9"), r.porCentro ? QStringLiteral("Centro de Resultado") : QStringLiteral("Plano de Conta"),
               TipoSerie::Linha, QColor(255, 0, 0), rotulo, QStringLiteral("Despesas")}};
    Mostra(progresso);
    // Hidden again after Mostra, so the button stays away even if showing the chart brings it
    // back.
    Imprimir->hide();
}

TGraficoReceitaDiaria::TGraficoReceitaDiaria(QWidget* pai)
    : TFormGrafico(QStringLiteral("GraficoReceitaDiaria"), QStringLiteral(" Receita e despesa diária"), pai) {
    tituloGrafico = QStringLiteral("Receita e despesa diária");
    // The daily figures are written into the template itself, which the form never drops.
    tabelaFixa = QStringLiteral("grafico");
    ordem = QStringLiteral(" order by mesano");
    const QString rotulo = QStringLiteral("MesAno");
    series = {{QStringLiteral("Series8"), QStringLiteral("Receita"), TipoSerie::Barra, QColor(0, 255, 0), rotulo,
               QStringLiteral("ReceitaBruta")},
              {QStringLiteral("Series9"), QStringLiteral("Despesa"), TipoSerie::Barra, QColor(255, 0, 0), rotulo,
               QStringLiteral("Despesas")},
              {QStringLiteral("Series11"), QStringLiteral("Saldo"), TipoSerie::Barra, QColor(0, 255, 255), rotulo,
               QStringLiteral("ReceitaLiquida")}};
    // The same columns as the series, in other letter case, with MESANO as the first column of the
    // print.
    colunasImpressao = {{QStringLiteral("Mês / Ano"), QStringLiteral("MESANO"), false},
                        {QStringLiteral("Receita Bruta"), QStringLiteral("RECEITABRUTA")},
                        {QStringLiteral("Despesas Diversas"), QStringLiteral("Despesas")},
                        {QStringLiteral("Saldo Líquido"), QStringLiteral("RECEITALIQUIDA")}};
}

void TGraficoReceitaDiaria::CalculaReceitaDiaria(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso) {
    // No table is created here, so unlike the other charts there is no early way out.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The "::" calls the free function. Without it the name would find this method, which takes
    // the same arguments and returns nothing to assign.
    subtitulo = ::CalculaReceitaDiaria(periodos, progresso);
    Mostra(progresso);
}
