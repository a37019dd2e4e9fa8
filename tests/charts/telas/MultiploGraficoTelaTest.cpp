// The multiple line-chart report from the chart menu: the charts on the
// pages in falling peak ratio, each line from its own pair's months, five
// charts to a report of the chain, and a run with nothing to chart.

#include "charts/AmbienteGraficos.h"
#include "support/CapturaTela.h"

#include "charts/VariacaoMedia.h"
#include "charts/telas/MenuGrafico.h"
#include "charts/telas/MultiploGrafico.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QRadioButton>

// Drives the report of multiple line charts twice: once through the menu window and its preview,
// once by calling MontaGraficosMultiplos on a form of its own. The fixture registers the chart
// screens and gives each test small helpers that write a centre and account pair and its payments.
// The payments are chosen so that mean and peak ratio can be worked out by hand, and the tests
// look for those figures in the page text and the chart titles. Pairs must be inserted along with
// their payments, since a run without pairs yields only the header page.
class TelaMultiploGrafico : public AmbienteGraficos {
protected:
    void SetUp() override {
        AmbienteGraficos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The table is dropped before and after each test, so that variations from an earlier run
        // can't mix with these.
        banco().executa(QStringLiteral("drop table if exists variacaomedia"));
        LimpaRegistroFormularios();
        RegistraTelasGraficos();
    }
    // GoogleTest calls TearDown even when SetUp skipped the test, hence the check before the table
    // is dropped. The preview is rejected and the events processed before the menu windows are
    // deleted.
    void TearDown() override {
        if (TPreImprime* v = VisualizadorAtual()) v->reject();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmMenuGrafico*>(w)) delete w;
        LimpaRegistroFormularios();
        if (!IsSkipped()) banco().executa(QStringLiteral("drop table if exists variacaomedia"));
        AmbienteGraficos::TearDown();
    }
    void par(const QString& centro, const QString& conta) {
        banco().executa(QStringLiteral("insert into prisec (Principal,Secundario) values (") + Aspas(centro) + u',' +
                        Aspas(conta) + u')');
    }
    // The same value and the same date are passed twice to lanca, so a payment can't fall into
    // another month by whichever date is read.
    void pago(const QString& centro, const QString& conta, double valor, const QDate& d) {
        lanca("recpag", "3", "MATRIZ", valor, valor, d, d, "NORMAL", centro.toUtf8().constData(),
              conta.toUtf8().constData());
    }
    // Pages are numbered from 1. Joining them in page order lets a test compare positions in the
    // text to learn which chart comes first.
    static QString TextoPaginas(const PaginasPreparadas& p) {
        QStringList t;
        for (int i = 1; i <= p.total(); ++i) t << p.textos(i);
        return t.join(u'\n');
    }
};

TEST_F(TelaMultiploGrafico, MenuPreviewsOneChartPerAccountOfTheCentreMostIrregularFirst) {
    const QString adm = QStringLiteral("ADMINISTRATIVO");
    par(adm, QStringLiteral("TELEFONE"));
    par(adm, QStringLiteral("ALUGUEL"));
    par(QStringLiteral("VENDAS"), QStringLiteral("ALUGUEL"));
    for (int m = 1; m <= 3; ++m) pago(adm, QStringLiteral("TELEFONE"), 100, QDate(2024, m, 10));
    pago(adm, QStringLiteral("ALUGUEL"), 300, QDate(2024, 3, 5));
    pago(adm, QStringLiteral("ALUGUEL"), 100, QDate(2024, 4, 5));
    // Same account name under another centre, in a month ALUGUEL also uses. If it leaked in, March
    // would be 1299 and the mean 699.5 instead of 200.
    pago(QStringLiteral("VENDAS"), QStringLiteral("ALUGUEL"), 999, QDate(2024, 3, 9));

    auto* menu = qobject_cast<TFrmMenuGrafico*>(CriaFormulario(QStringLiteral("TFrmMenuGrafico")));
    ASSERT_NE(menu, nullptr);
    menu->show();
    const auto itens = menu->CbGraficoFinanceiroTipo->findItems(QStringLiteral("Multiplos Gráficos Lineares"),
                                                                 Qt::MatchExactly);
    ASSERT_EQ(itens.size(), 1);
    menu->CbGraficoFinanceiroTipo->setCurrentItem(itens.first());
    // Choosing the multiple chart hides this option, so the item must be selected before the
    // check.
    EXPECT_TRUE(menu->UmCustoSecundario->isHidden());
    menu->UmCustoPrincipal->setChecked(true);
    menu->EdGraficoCentroResultado->setText(adm);
    menu->InicioPagamento->setText(QStringLiteral("01/01/2024"));
    menu->FimPagamento->setText(QStringLiteral("31/12/2024"));
    menu->SigaRelatorioClick();

    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->paginasPreparadas());
    EXPECT_TRUE(menu->isVisible());
    const QString texto = TextoPaginas(*v->paginasPreparadas());
    for (const char* t : {"Graficos por Centro de Custos", "Por variação da Media",
                          "ADMINISTRATIVO 2024-01-01 à 2024-12-31", "Oper: ANA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Payments of 300 and 100 give a mean of 200 and a ratio of 300 / 200 = 1,5. TELEFONE is level
    // at 100, so its ratio is 1 and it comes second, although its pair was inserted first.
    const qsizetype aluguel = texto.indexOf(QStringLiteral("ALUGUEL - Media Grafico : [200] - Variação Grafico : [1,5]"));
    const qsizetype telefone = texto.indexOf(QStringLiteral("TELEFONE - Media Grafico : [100] - Variação Grafico : [1]"));
    // indexOf gives -1 for a missing text, and any found TELEFONE would then pass the comparison
    // below, so ALUGUEL has to be found first.
    ASSERT_GE(aluguel, 0) << texto.toStdString();
    EXPECT_GT(telefone, aluguel) << texto.toStdString();
    if (!PastaCapturas().isEmpty())
        SalvaCaptura(v->paginasPreparadas()->imagem(1, 96), QStringLiteral("grafico-multiplo"));
}

TEST_F(TelaMultiploGrafico, ElevenChartsMakeThreeChainedReportsAndNothingToChartLeavesTheHeader) {
    // No pair exists yet for OBRAS. The run still succeeds, with one report that holds no chart
    // and prints one page.
    TMultiploGrafico vazio;
    EXPECT_TRUE(vazio.MontaGraficosMultiplos(vazio.RLReport1, vazio.ZQuery1, vazio.ZQuery2, vazio.ZQuery3,
                                             QStringLiteral("OBRAS"), QStringLiteral("2024-01-01"),
                                             QStringLiteral("2024-12-31"), MultiploUm, {}));
    ASSERT_EQ(vazio.relatorios.size(), 1);
    EXPECT_TRUE(vazio.relatorios.first().graficos.isEmpty());
    ASSERT_TRUE(vazio.RLReport1.preparadas());
    EXPECT_EQ(vazio.RLReport1.preparadas()->total(), 1);
    EXPECT_TRUE(TextoPaginas(*vazio.RLReport1.preparadas()).contains(QStringLiteral("Por variação da Media")));

    // C01..C11: i × 100 in January and 100 in February, so C11 peaks most.
    for (int i = 1; i <= 11; ++i) {
        // The number is padded to two digits: 1 gives C01 and 11 gives C11.
        const QString conta = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        par(QStringLiteral("OBRAS"), conta);
        pago(QStringLiteral("OBRAS"), conta, i * 100, QDate(2024, 1, 15));
        pago(QStringLiteral("OBRAS"), conta, 100, QDate(2024, 2, 15));
    }
    TMultiploGrafico f;
    int etapa = 0;
    ProgressoGrafico progresso;
    // Only the last position reported is kept, so the check below asks that the run end at 100.
    progresso.etapaPosicao = [&](int p) { etapa = p; };
    EXPECT_TRUE(f.MontaGraficosMultiplos(f.RLReport1, f.ZQuery1, f.ZQuery2, f.ZQuery3, QStringLiteral("OBRAS"),
                                         QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), MultiploUm,
                                         progresso));
    EXPECT_EQ(etapa, 100);
    ASSERT_EQ(f.relatorios.size(), 3);
    EXPECT_EQ(f.relatorios[0].nome, QStringLiteral("RLReport1"));
    EXPECT_EQ(f.relatorios[1].nome, QStringLiteral("report1"));
    EXPECT_EQ(f.relatorios[2].nome, QStringLiteral("report2"));
    // Chart names count on across the chain: the second report follows with five more, and the
    // eleventh chart, chart10, is alone in the third.
    EXPECT_EQ(f.relatorios[0].graficos,
              (QStringList{QStringLiteral("chart0"), QStringLiteral("chart1"), QStringLiteral("chart2"),
                           QStringLiteral("chart3"), QStringLiteral("chart4")}));
    EXPECT_EQ(f.relatorios[1].graficos.size(), 5);
    EXPECT_EQ(f.relatorios[2].graficos, QStringList{QStringLiteral("chart10")});
    ASSERT_EQ(f.graficos.size(), 11u);
    // C11 has (1100 + 100) / 2 = 600 and a ratio of about 1,83, the highest. C01 has 100 in both
    // months, ratio 1, and comes last.
    EXPECT_TRUE(f.graficos.front()->title().contains(QStringLiteral("C11 - Media Grafico : [600]")));
    EXPECT_TRUE(f.graficos.back()->title().contains(QStringLiteral("C01 - Media Grafico : [100]")));

    // The first chart's line: its own account's months, in month order.
    const auto retas = f.graficos.front()->series();
    ASSERT_EQ(retas.size(), 1);
    auto* reta = qobject_cast<QLineSeries*>(retas.first());
    ASSERT_NE(reta, nullptr);
    // The 10 is the zero-based place of C11 among the pairs as inserted, though its chart is the
    // first one.
    EXPECT_EQ(reta->objectName(), QStringLiteral("serie10"));
    ASSERT_EQ(reta->count(), 2);
    EXPECT_EQ(reta->at(0).y(), 1100.0);
    EXPECT_EQ(reta->at(1).y(), 100.0);
    const auto eixos = f.graficos.front()->axes(Qt::Horizontal);
    ASSERT_EQ(eixos.size(), 1);
    auto* meses = qobject_cast<QBarCategoryAxis*>(eixos.first());
    ASSERT_NE(meses, nullptr);
    // The period asked for is the whole year, but only the two months with payments become
    // categories.
    EXPECT_EQ(meses->categories(), (QStringList{QStringLiteral("Janeiro 2024"), QStringLiteral("Fevereiro 2024")}));

    // Each chained report starts on a page of its own.
    const auto paginas = f.RLReport1.preparadas();
    ASSERT_TRUE(paginas);
    // At least three, as the five charts of one report may take more than one page.
    EXPECT_GE(paginas->total(), 3);
    const QString ultima = paginas->textos(paginas->total()).join(u'\n');
    EXPECT_TRUE(ultima.contains(QStringLiteral("C01 - Media Grafico"))) << ultima.toStdString();
    // C02 has a ratio of 200 / 150, about 1,33, which makes it the tenth chart and the last of the
    // second report. Its absence here shows that the third report began on a new page.
    EXPECT_FALSE(ultima.contains(QStringLiteral("C02 - Media Grafico"))) << ultima.toStdString();
}
