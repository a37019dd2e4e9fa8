// The chart menu and the ledger chart forms offscreen: the menu's refusals
// and rights, the work table each open chart keeps for itself, the series a
// chart kind binds, and the printed companion read back through pdftotext.

#include "charts/AmbienteGraficos.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"

#include "charts/telas/GraficoContrato.h"
#include "charts/telas/GraficoDistribuicao.h"
#include "charts/telas/GraficoMidia.h"
#include "charts/telas/GraficosEstoque.h"
#include "charts/telas/GraficosReceita.h"
#include "charts/telas/GraficosSaldo.h"
#include "charts/telas/MenuGrafico.h"
#include "core/Globais.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

namespace {

// Converts the PDF with pdftotext and returns what it writes: "-layout" keeps the columns side by
// side as on the page, and "-" sends the text to standard output instead of a file. If the tool
// cannot start, the result is an empty string, so a caller's contains check fails with nothing to
// show but the missing text.
QString TextoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Sends one key press per character straight to the widget, so the edits' key handlers run as they
// would for a user, without the window needing focus. The key code is 0 and the character travels
// only in the event's text. sendEvent is synchronous, so the edits have their final texts when
// this returns.
void Digita(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

// Selects by the full item text, and making the item current is what lets the menu react to the
// choice. The ASSERT leaves only this helper: when no item matches, the test is marked as failed
// but its body goes on with the former selection.
void Escolhe(QListWidget* lista, const QString& texto) {
    const auto itens = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_FALSE(itens.isEmpty()) << texto.toStdString();
    lista->setCurrentItem(itens.first());
}

}  // namespace

class TelaGraficos : public AmbienteGraficos {
protected:
    // The base SetUp may skip or fail, and a fatal failure there returns only from that call, so
    // both outcomes are checked before going on. The form registry is emptied first, so each test
    // starts with just the chart screens that abreMenu looks up by name.
    void SetUp() override {
        AmbienteGraficos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LimpaRegistroFormularios();
        RegistraTelasGraficos();
    }
    // Deletes chart windows and menus still open, including those a failed ASSERT left behind,
    // before the registry is emptied and the base takes its environment down. This is why the
    // tests can create forms with a bare new and return early. The loop runs over a copy of the
    // list, so deleting a window does not disturb the iteration.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormGrafico*>(w) || qobject_cast<TFrmMenuGrafico*>(w)) delete w;
        LimpaRegistroFormularios();
        AmbienteGraficos::TearDown();
    }
    // Creates the menu through the form registry, by class name, as the program would. It gives
    // null when the name is not registered or yields another type, which is why the callers assert
    // on it before use. TearDown deletes the menu; no test owns it.
    TFrmMenuGrafico* abreMenu() {
        auto* menu = qobject_cast<TFrmMenuGrafico*>(CriaFormulario(QStringLiteral("TFrmMenuGrafico")));
        if (menu) menu->show();
        return menu;
    }
    // The shared ledger whose figures the printed totals below rest on. Income is 1000 + 500 +
    // 2000 = 3500 paid, plus 700 still open, the one entry without a payment date; the only
    // expense is 300. The 500 sits alone in hstconta, so a chart that skips that table comes out
    // 500 short. MATRIZ holds 1500 of income and the 300 expense, FILIAL holds 2000 and the open
    // 700.
    void ledger() {
        lanca("recpag", "4", "MATRIZ", 0, 1000, QDate(2014, 3, 1), QDate(2014, 3, 1));
        lanca("hstconta", "4", "MATRIZ", 0, 500, QDate(2014, 8, 1), QDate(2014, 8, 1));
        lanca("recpag", "3", "MATRIZ", 0, 300, QDate(2015, 5, 1), QDate(2015, 5, 1));
        lanca("recpag", "4", "FILIAL", 0, 2000, QDate(2015, 2, 1), QDate(2015, 2, 1));
        lanca("recpag", "2", "FILIAL", 700, 0, QDate(2016, 2, 1));
    }
};

// Walks one menu through its refusals in turn, each step relying on the fields the earlier ones
// left filled. After a refusal ultimoGrafico must still be null, which shows that no chart was
// created and then discarded.
TEST_F(TelaGraficos, MenuRefusesRunsWithoutAPeriodOrARightAndKeepsTheTargetEditsExclusive) {
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_NE(menu, nullptr);
    // The opener's page names are there for it to hide; only the real tabs show.
    EXPECT_NE(menu->findChild<QWidget*>(QStringLiteral("PgParvim")), nullptr);
    EXPECT_NE(menu->findChild<QWidget*>(QStringLiteral("PgSindicato")), nullptr);
    EXPECT_EQ(menu->PageGrafico->count(), 2);
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Geração de Gráficos "));
    // The two companies of the test database start out ticked; the toggle further down relies on
    // that, as its first click must untick them.
    ASSERT_EQ(menu->CbEmpresaCpr->count(), 2);
    EXPECT_EQ(menu->CbEmpresaCpr->item(0)->checkState(), Qt::Checked);

    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Comparativo Anual"));
    // No period at all, then only a maturity end: a period is its start.
    menu->SigaRelatorioClick();
    menu->FimVencimento->setText(QStringLiteral("31/12/2016"));
    menu->SigaRelatorioClick();
    // The messages are counted rather than just looked for, because the first refusal alone would
    // satisfy a simple search. Exactly two are expected, one for each click so far.
    int pedidos = 0;
    for (const QString& t : apresentador_.textos())
        pedidos += t.contains(QStringLiteral("ANA é necessário definir um dos períodos primeiro !!!")) ? 1 : 0;
    EXPECT_EQ(pedidos, 2);
    EXPECT_TRUE(menu->ultimoGrafico.isNull());

    // A period but no right: the rights message and no chart.
    menu->InicioVencimento->setText(QStringLiteral("01/01/2014"));
    menu->SigaRelatorioClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você não tem direito a usar essa função")));
    EXPECT_TRUE(menu->ultimoGrafico.isNull());
    // The caption changed from the one checked at the start, although the run was refused.
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Geração de Relatórios"));

    // Typing in either target edit empties the other.
    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Distribuíção de Saídas"));
    // VENDAS is typed first, so the centre has something to lose: the keys of ALUGUEL in the
    // account edit empty it. The later X in the centre edit checks the same rule the other way
    // round.
    Digita(menu->EdGraficoCentroResultado, QStringLiteral("VENDAS"));
    Digita(menu->EdGraficoPlanoConta, QStringLiteral("ALUGUEL"));
    EXPECT_EQ(menu->EdGraficoCentroResultado->text(), QString());
    EXPECT_EQ(menu->EdGraficoPlanoConta->text(), QStringLiteral("ALUGUEL"));
    Digita(menu->EdGraficoCentroResultado, QStringLiteral("X"));
    EXPECT_EQ(menu->EdGraficoPlanoConta->text(), QString());

    // "Empresa Específica" unticks every company, then ticks them again.
    menu->ImEmpresaEstoqueClick(menu->CbEmpresaCpr);
    EXPECT_EQ(menu->CbEmpresaCpr->item(1)->checkState(), Qt::Unchecked);
    menu->ImEmpresaEstoqueClick(menu->CbEmpresaCpr);
    EXPECT_EQ(menu->CbEmpresaCpr->item(1)->checkState(), Qt::Checked);

    // Invoicing is drawn within one year.
    direitos({QStringLiteral("grafincomparativoanual")});
    menu->PageGrafico->setCurrentWidget(menu->PgGraficoEstoque);
    Escolhe(menu->CbGraficoEstoqueTipo, QStringLiteral("Faturamento"));
    // isHidden tells whether the panel itself was hidden, whatever the state of its parents, so
    // the check depends on the menu's choice for this chart kind and not on what is on screen at
    // the moment.
    EXPECT_FALSE(menu->PnDadosEstoque->isHidden());
    menu->InicioEstoque->setText(QStringLiteral("01/12/2023"));
    menu->FimEstoque->setText(QStringLiteral("31/01/2024"));
    menu->SigaRelatorioClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA este gráfico deve ser gerado dentro do mesmo ano !!!")));

    // The result centre against revenue needs a centre or an account.
    menu->PageGrafico->setCurrentWidget(menu->PgGraficoFinanceiro);
    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Centro de Resultado x Receita total"));
    menu->EdGraficoCentroResultado->clear();
    menu->EdGraficoPlanoConta->clear();
    menu->SigaRelatorioClick();
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("ANA, necessário preencher o Centro de Resultado ou Plano de Contas !!!")));
    EXPECT_TRUE(menu->ultimoGrafico.isNull());
}

// Opens two charts from one menu and keeps both alive, to show that each one has a work table of
// its own. The first chart's rows are then followed from the table through the data set to the
// printed page, and the windows are closed one by one to see which table goes with which.
TEST_F(TelaGraficos, OpenChartsKeepTheirOwnWorkTablesAndPrintTheirRowsAndSums) {
    ledger();
    direitos({QStringLiteral("grafincomparativoanual"), QStringLiteral("grafinsaldoliquido")});
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_NE(menu, nullptr);
    menu->InicioVencimento->setText(QStringLiteral("01/01/2014"));
    menu->FimVencimento->setText(QStringLiteral("31/12/2016"));
    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Comparativo Anual"));
    menu->SigaRelatorioClick();
    // QPointer turns null if the form is deleted. The pointer is also taken before the next run,
    // since that run replaces ultimoGrafico with the new chart.
    QPointer<TFormGrafico> anual = menu->ultimoGrafico;
    ASSERT_FALSE(anual.isNull());
    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Saldo Líquido"));
    menu->SigaRelatorioClick();
    QPointer<TFormGrafico> saldo = menu->ultimoGrafico;
    ASSERT_FALSE(saldo.isNull());
    ASSERT_NE(anual.data(), saldo.data());
    EXPECT_TRUE(anual->isVisible());
    EXPECT_TRUE(menu->isVisible());

    // The names are copied while both forms are alive, because the checks after close still need
    // them when the forms may be gone.
    const QString tabelaAnual = anual->tabela.nome(), tabelaSaldo = saldo->tabela.nome();
    EXPECT_NE(tabelaAnual, tabelaSaldo);
    // 2014 adds the 1000 of recpag and the 500 of hstconta; 2015 holds the 2000 only, as the 300
    // expense is not part of gross revenue. 2016 keeps its row with zero: its one entry is the
    // open 700, which this chart does not count.
    EXPECT_EQ(linhas(tabelaAnual, QStringLiteral("custoprincipal,receitabruta"), QStringLiteral("mesano")),
              (QStringList{QStringLiteral("(2014)|1500.0000"), QStringLiteral("(2015)|2000.0000"),
                           QStringLiteral("(2016)|0.0000")}));
    // Four months of maturity in the current ledger, one more in the archive.
    EXPECT_EQ(um(QStringLiteral("select count(*) from ") + tabelaSaldo), QStringLiteral("5"));
    EXPECT_EQ(anual->Dados.totalRegistros(), 3);
    const QString titulo = anual->Grafico1->chart()->title();
    EXPECT_TRUE(titulo.contains(QStringLiteral("Comparativo Anual"))) << titulo.toStdString();
    // Both companies stayed ticked in the menu, and the title sums that up as all of them instead
    // of naming each.
    EXPECT_TRUE(titulo.contains(QStringLiteral("(Emp:Todas)"))) << titulo.toStdString();

    // Two previews: two companions from the same rows.
    QTemporaryDir pasta;
    QString textos[2];
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TGraficoImpressao> c = anual->MontaImpressao();
        EXPECT_EQ(c->nome(), QStringLiteral("TGraficoAnuallmpressao"));
        const QString pdf = pasta.filePath(QStringLiteral("anual%1.pdf").arg(i));
        ASSERT_TRUE(c->relatorio.gravaPdf(pdf));
        textos[i] = TextoPdf(pdf);
        // Screenshots are taken only when a capture folder is set, and here only for the first of
        // the two equal prints.
        if (i == 0 && !PastaCapturas().isEmpty())
            SalvaCaptura(c->relatorio.prepara()->imagem(1, 96), QStringLiteral("grafico-anual-impressao"));
    }
    // Printing must leave the chart's rows and position as it found them; a second companion that
    // started at the end of the data, or added its sums to the first one's, would print another
    // text.
    EXPECT_EQ(textos[0], textos[1]);
    // Gross is 1500 + 2000 + 0 = 3500. Net takes the 300 expense from 2015, so it is 1500 + 1700 +
    // 0 = 3200.
    for (const char* t : {"Comparativo Anual", "Mês / Ano", "Receita Líquida", "2014", "1.500,00", "2015", "2.000,00",
                          "300,00", "Total", "3.500,00", "3.200,00"})
        EXPECT_TRUE(textos[0].contains(QString::fromUtf8(t))) << t << "\n" << textos[0].toStdString();
    // 2015 against 2014: (1.700 - 1.500) × 100 / 1.500; 2016 against 2015.
    EXPECT_TRUE(textos[0].contains(QStringLiteral("13,33"))) << textos[0].toStdString();
    // 2016 has a net of zero against 1700 in 2015: (0 - 1700) × 100 / 1700 = -100.
    EXPECT_TRUE(textos[0].contains(QStringLiteral("-100,00"))) << textos[0].toStdString();

    // Closing one chart drops its own table only.
    anual->close();
    // Pending events are delivered before the tables are looked up, so that work the close has
    // queued can run.
    QApplication::processEvents();
    EXPECT_FALSE(existeTabela(tabelaAnual));
    EXPECT_TRUE(existeTabela(tabelaSaldo));
    saldo->close();
    QApplication::processEvents();
    EXPECT_FALSE(existeTabela(tabelaSaldo));
}

// Builds the form directly, without the menu and so without a rights check, once for each value of
// the kind argument. Each kind must leave out the other's series altogether, not just add its own.
TEST_F(TelaGraficos, NetBalanceKindBindsFourBarsOrFourLines) {
    ledger();
    const PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2016"), Vazio, Vazio};
    for (const char* tipo : {"barra", "linear"}) {
        auto* f = new TGraficoCalculaSaldoLiquido;
        f->CalculaSaldoLiquido(p, {}, EmpresasGrafico{}, QString::fromLatin1(tipo));
        int barras = 0, retas = 0;
        // The two kinds are counted differently because Qt Charts groups them differently: one
        // QBarSeries holds several bar sets, so its count() is added, while each line is a series
        // by itself and adds one.
        for (QAbstractSeries* s : f->Grafico1->chart()->series()) {
            if (auto* b = qobject_cast<QBarSeries*>(s)) barras += int(b->count());
            if (qobject_cast<QLineSeries*>(s)) ++retas;
        }
        if (QLatin1String(tipo) == QLatin1String("barra")) {
            EXPECT_EQ(barras, 4);
            EXPECT_EQ(retas, 0);
        } else {
            EXPECT_EQ(barras, 0);
            EXPECT_EQ(retas, 4);
        }
        if (!PastaCapturas().isEmpty()) SalvaCaptura(f, QStringLiteral("grafico-saldo-") + QString::fromLatin1(tipo));
        f->close();
    }
}

// The companions not printed elsewhere in this file: each one's PDF text
// holds its rows and the total line of the same ledger.
TEST_F(TelaGraficos, LedgerCompanionsPrintTheirRowsAndTotals) {
    ledger();
    const PeriodosGrafico p{Vazio, Vazio, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2016"), Vazio, Vazio};
    // Differs from p in filling the last date pair too. The daily chart sorts income and expense
    // by different dates, so it needs both ranges; the other three charts run on the one pair.
    const PeriodosGrafico ambos{Vazio, Vazio, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2016"), QStringLiteral("01/01/2014"),
                                QStringLiteral("31/12/2016")};
    // Each case pairs a form with the companion name it must report and the texts its page must
    // hold. The form is made by a function, not stored ready, so that only one case's window is
    // open at a time. The lambdas refer to p and ambos, which outlive the loop below.
    const struct {
        const char* nome;
        std::function<TFormGrafico*()> gera;
        QStringList textos;
    } casos[] = {
        {"TGraficoSaldoLiquidoImpressao",
         [&] {
             // Five months hold entries, and the averages in the title divide by them: 4200 / 5 =
             // 840 gross and 3900 / 5 = 780 net. May 2015 has only the expense, so its net is
             // -300. Unlike the yearly comparison, this chart counts the open 700, which lifts the
             // gross total from 3500 to 4200.
             auto* f = new TGraficoCalculaSaldoLiquido;
             f->CalculaSaldoLiquido(p, {}, EmpresasGrafico{}, QStringLiteral("barra"));
             return f;
         },
         // The archive's month comes after the ledger's, as first met.
         {"( Média Bruta R$ 840,00) ( Média Líquida R$ 780,00 )", "2014/03", "1.000,00", "2015/05", "-300,00", "2014/08",
          "500,00", "Total", "4.200,00", "3.900,00"}},
        {"TGraficoSaldoLiquidoEmpImpressao",
         [&] {
             // FILIAL is 2000 + 700 = 2700 with no expense, MATRIZ is 1000 + 500 = 1500 gross and
             // 1500 - 300 = 1200 net. The totals of 4200 and 3900 match those of the monthly
             // balance, since both read the same entries and only group them differently.
             auto* f = new TGraficoCalculaSaldoLiquidoEmp;
             f->CalculaSaldoLiquidoEmp(p, {}, EmpresasGrafico{});
             return f;
         },
         {"Saldo Líquido entre Empresas", "FILIAL", "2.700,00", "MATRIZ", "1.500,00", "1.200,00", "Total", "4.200,00", "3.900,00"}},
        {"TGraficoPrevisaoLucroImpressao",
         [&] {
             // The forecast writes months as month/year, where the balance above writes
             // year/month. The open 700 of 02/2016 is in its total of 4200.
             auto* f = new TGraficoPrevisaoLucro;
             f->CalculaPrevisao(p, {}, EmpresasGrafico{});
             return f;
         },
         {"Previsao de Lucro", "03/2014", "02/2016", "700,00", "08/2014", "Total", "4.200,00", "3.900,00"}},
        {"TGraficoReceitaDiariaImpressao",
         [&] {
             // Entries of different years share the row of day 01. Income there is 1000 + 2000 =
             // 3000: the open 700 has no payment day, and the 500 of hstconta is not counted. With
             // the 300 expense the net is 2700.
             auto* f = new TGraficoReceitaDiaria;
             f->CalculaReceitaDiaria(ambos);
             return f;
         },
         // Received by payment day, spent by due day: everything fell on the 1st.
         {"Receita e despesa diária", "01", "3.000,00", "300,00", "Total", "2.700,00"}},
    };
    QTemporaryDir pasta;
    for (const auto& c : casos) {
        QPointer<TFormGrafico> f = c.gera();
        ASSERT_FALSE(f.isNull()) << c.nome;
        std::unique_ptr<TGraficoImpressao> impressao = f->MontaImpressao();
        EXPECT_EQ(impressao->nome(), QString::fromLatin1(c.nome));
        const QString pdf = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        ASSERT_TRUE(impressao->relatorio.gravaPdf(pdf)) << c.nome;
        const QString texto = TextoPdf(pdf);
        // Only the presence of each text is checked, not its place. The whole page goes into the
        // failure message, so a changed number format can be told from a wrong sum.
        for (const QString& t : c.textos) EXPECT_TRUE(texto.contains(t)) << c.nome << ": " << t.toStdString() << "\n" << texto.toStdString();
        f->close();
    }
}

// Follows the pie from the menu's options to its slices, the drill-down window and the print. The
// entries give ADMINISTRATIVO 1200 + 300 = 1500, VENDAS 900, PRODUCAO 600, MARKETING 150 and TI
// 50, together 3200. Only ADMINISTRATIVO has two accounts, so its detail is the one that has
// something to split.
TEST_F(TelaGraficos, DistributionPieDrillsIntoAResultCentreOnlyAndPrintsItsShares) {
    const struct {
        const char* centro;
        const char* conta;
        double valor;
    } lancamentos[] = {{"ADMINISTRATIVO", "ALUGUEL", 1200}, {"ADMINISTRATIVO", "ENERGIA", 300},
                       {"VENDAS", "COMISSAO", 900},        {"PRODUCAO", "INSUMOS", 600},
                       {"MARKETING", "ANUNCIOS", 150},      {"TI", "SOFTWARE", 50}};
    for (const auto& l : lancamentos)
        lanca("recpag", "3", "MATRIZ", l.valor, l.valor, QDate(2024, 3, 10), QDate(2024, 3, 10), "NORMAL", l.centro,
              l.conta);
    direitos({QStringLiteral("grafindistribuicaosaida")});
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_NE(menu, nullptr);
    menu->InicioVencimento->setText(QStringLiteral("01/03/2024"));
    menu->FimVencimento->setText(QStringLiteral("31/03/2024"));
    Escolhe(menu->CbGraficoFinanceiroTipo, QStringLiteral("Distribuíção de Saídas"));
    EXPECT_FALSE(menu->GrCustoPrincipal->isHidden());
    menu->GrCustoPrincipal->setChecked(true);
    // Three slices are kept and the rest is joined: five centres become 1500, 900, 600 and one
    // merged slice of 150 + 50 = 200.
    menu->QtdePedacos->setText(QStringLiteral("3"));
    menu->SigaRelatorioClick();
    auto* pizza = qobject_cast<TGraficoDespesaGlobal*>(menu->ultimoGrafico.data());
    ASSERT_NE(pizza, nullptr);
    EXPECT_TRUE(pizza->Imprimir->isEnabled());
    QPieSeries* fatias = PizzaDoGrafico(pizza->Grafico1->chart());
    ASSERT_NE(fatias, nullptr);
    QStringList rotulos;
    // The plain name is read from the slice's "rotulo" property, which the chart sets for itself,
    // so the check does not depend on how the visible label is formatted.
    for (QPieSlice* f : fatias->slices()) rotulos << f->property("rotulo").toString();
    // Largest first; the two smallest merged.
    EXPECT_EQ(rotulos, (QStringList{QStringLiteral("ADMINISTRATIVO"), QStringLiteral("VENDAS"), QStringLiteral("PRODUCAO"),
                                    QStringLiteral("Aglutinados")}));
    EXPECT_TRUE(pizza->Grafico1->chart()->title().contains(QStringLiteral("Distribuíção de Saídas (Centro de Resultado)")));
    if (!PastaCapturas().isEmpty()) {
        pizza->resize(900, 560);
        QApplication::processEvents();
        SalvaCaptura(pizza, QStringLiteral("grafico-distribuicao"));
    }

    // A slice's click splits its centre over the accounts; the merged slice does nothing.
    int abertas = 0;
    // Counted before the click, so that the test compares with what was open already rather than
    // assuming there was nothing.
    for (QWidget* w : QApplication::topLevelWidgets()) abertas += qobject_cast<TGraficoSegundoNivel*>(w) ? 1 : 0;
    // The merged slice is the last one, as the label check above has established. Emitting the
    // series' signal stands in for a mouse click, which would need the slice's place on screen.
    emit fatias->clicked(fatias->slices().last());
    int depois = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) depois += qobject_cast<TGraficoSegundoNivel*>(w) ? 1 : 0;
    EXPECT_EQ(depois, abertas);
    // The first slice is the largest, ADMINISTRATIVO. The detail window is not handed back by the
    // signal, so it has to be searched for among the top-level widgets.
    emit fatias->clicked(fatias->slices().first());
    TGraficoSegundoNivel* detalhe = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TGraficoSegundoNivel*>(w)) detalhe = d;
    ASSERT_NE(detalhe, nullptr);
    // The detail offers no print of its own, unlike the pie, whose button is enabled.
    EXPECT_TRUE(detalhe->Imprimir->isHidden());
    EXPECT_EQ(linhas(detalhe->tabela.nome(), QStringLiteral("custosecundario,saida"), QStringLiteral("recno")),
              (QStringList{QStringLiteral("ALUGUEL|1200.0000"), QStringLiteral("ENERGIA|300.0000")}));
    // The title shows the centre with only its first letter as a capital, while the rows hold it
    // in capitals.
    EXPECT_TRUE(detalhe->Grafico1->chart()->title().contains(QStringLiteral("Extratificação de Administrativo")));

    // The printed table in the order written, the merged row last, with the sums.
    QTemporaryDir pasta;
    std::unique_ptr<TGraficoImpressao> c = pizza->MontaImpressao();
    EXPECT_EQ(c->nome(), QStringLiteral("TGraficoDespesaGlobalImpressao"));
    const QString pdf = pasta.filePath(QStringLiteral("pizza.pdf"));
    ASSERT_TRUE(c->relatorio.gravaPdf(pdf));
    const QString texto = TextoPdf(pdf);
    // ADMINISTRATIVO prints both accounts as one sum, 1500. The merged row is 200 out of 3200, so
    // its share is 200 × 100 / 3200 = 6.25, and the shares add up to 100.
    for (const char* t : {"Centro de Resultado", "Saída", "Percentual", "ADMINISTRATIVO", "1.500,00", "Aglutinados",
                          "200,00", "6,25", "Total", "3.200,00", "100,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_LT(texto.indexOf(QStringLiteral("PRODUCAO")), texto.lastIndexOf(QStringLiteral("Aglutinados")));

    // By account, no slice drills down.
    auto* contas = new TGraficoDespesaGlobal;
    // Takes over the pie's own input and changes the grouping alone, so the period and the
    // remaining options are the same. ALUGUEL is a real account in this data, so the null comes
    // from the grouping and not from an unknown name.
    EntradaDistribuicao e = pizza->entrada;
    e.porCentro = false;
    contas->CalculoDespesa(e);
    EXPECT_EQ(contas->Grafico1ClickSeries(QStringLiteral("ALUGUEL")), nullptr);
    contas->close();
}

// Runs two stock charts from the same menu, one after the other. ANA's documents from September to
// December 2024 come to 900 + 1000 + 1100 + 1200 = 4200; December 2023 adds 600 as the year to
// compare with, and BRUNO has one item line of 450 and no document.
TEST_F(TelaGraficos, StockTabRunsInvoicingAndBestSellerAndPrintsThem) {
    movimentos();
    // Four months across the tens, read in text order, drawn by number.
    const struct {
        const char* numero;
        QDate data;
        double total;
    } vendas[] = {{"20", QDate(2024, 9, 3), 900}, {"21", QDate(2024, 10, 3), 1000}, {"22", QDate(2024, 11, 3), 1100},
                  {"23", QDate(2024, 12, 3), 1200}, {"24", QDate(2023, 12, 3), 600}};
    for (const auto& v : vendas) {
        documento("venda", v.numero, v.data, "ANA", v.total);
        receber("recpag", v.numero);
    }
    item("vendadet", QDate(2024, 9, 3), "BRUNO", 450);
    direitos({QStringLiteral("grafincomparativoanual"), QStringLiteral("graestmelhorvendedor")});
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_NE(menu, nullptr);
    menu->PageGrafico->setCurrentWidget(menu->PgGraficoEstoque);
    Escolhe(menu->CbGraficoEstoqueTipo, QStringLiteral("Faturamento"));
    menu->InicioEstoque->setText(QStringLiteral("01/09/2024"));
    menu->FimEstoque->setText(QStringLiteral("31/12/2024"));
    menu->SigaRelatorioClick();
    auto* faturamento = qobject_cast<TGraficoFaturamento*>(menu->ultimoGrafico.data());
    ASSERT_NE(faturamento, nullptr);
    // The month is text in the work table, so "10" sorts before "9" and October is the first row.
    // The axis below must still start with 9, which only a numeric order gives.
    EXPECT_EQ(faturamento->Dados.campo(QStringLiteral("mesano")).comoTexto(), QStringLiteral("10"));
    auto* eixo = faturamento->Grafico1->chart()->axes(Qt::Horizontal).value(0);
    auto* categorias = qobject_cast<QBarCategoryAxis*>(eixo);
    ASSERT_NE(categorias, nullptr);
    EXPECT_EQ(categorias->categories(),
              (QStringList{QStringLiteral("(9)"), QStringLiteral("(10)"), QStringLiteral("(11)"), QStringLiteral("(12)")}));
    std::unique_ptr<TGraficoImpressao> c = faturamento->MontaImpressao();
    EXPECT_EQ(c->nome(), QStringLiteral("TGraficoFaturamentolmpressao"));
    QTemporaryDir pasta;
    ASSERT_TRUE(c->relatorio.gravaPdf(pasta.filePath(QStringLiteral("fat.pdf"))));
    QString texto = TextoPdf(pasta.filePath(QStringLiteral("fat.pdf")));
    // The title sets 4200 for 2024 against the 600 of the same months in 2023, and the difference
    // of 3600 is printed too. The 2023 sale lies outside the typed range, so the chart has to
    // fetch the earlier year by itself.
    for (const char* t : {"Faturamento de 01/09/2024 até 31/12/2024", "( 2024 = 4.200,00", "2023 = 600,00 )", "1.100,00",
                          "Total", "4.200,00", "3.600,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    // The best seller with both data items ticked counts documents and items.
    Escolhe(menu->CbGraficoEstoqueTipo, QStringLiteral("Melhor Vendedor"));
    for (int i = 0; i < menu->CbGraEstDados->count(); ++i) menu->CbGraEstDados->item(i)->setCheckState(Qt::Checked);
    menu->InicioEstoque->setText(QStringLiteral("01/09/2024"));
    menu->SigaRelatorioClick();
    auto* vendedor = qobject_cast<TGraficoMelhorVendedor*>(menu->ultimoGrafico.data());
    ASSERT_NE(vendedor, nullptr);
    EXPECT_EQ(vendedor->tituloGrafico, QStringLiteral("Melhor Vendedor no total e produto"));
    // BRUNO's 450 comes from the item lines and ANA's 4200 from the documents, so both sources
    // must have been read. The 600 of 2023 is not included, because this chart stays within the
    // range. The sum printed below is 450 + 4200 = 4650.
    EXPECT_EQ(linhas(vendedor->tabela.nome(), QStringLiteral("custoprincipal,entrada"), QStringLiteral("recno")),
              (QStringList{QStringLiteral("BRUNO|450.0000"), QStringLiteral("ANA|4200.0000")}));
    c = vendedor->MontaImpressao();
    ASSERT_TRUE(c->relatorio.gravaPdf(pasta.filePath(QStringLiteral("vend.pdf"))));
    texto = TextoPdf(pasta.filePath(QStringLiteral("vend.pdf")));
    for (const char* t : {"Melhor Vendedor no total e produto", "Vendedor", "BRUNO", "450,00", "ANA", "4.200,00", "Total",
                          "4.650,00", "100,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

// Runs the chart first without any business and then with six documents, and checks the work table
// after each: it must not outlive a refused run nor a closed window. One medium holds both kinds
// of quotes, to carry them through the insert, the grouping and the search for its points.
TEST_F(TelaGraficos, ReferralMediaCountsCustomersPerMediumOnItsOwnConnectionAndDropsItsTable) {
    movimentos();
    banco().executa(QStringLiteral("alter table cliente add ciente varchar(40)"));
    // The doubled apostrophe is SQL's way of writing one inside a quoted text, so the stored value
    // is AMIGO "VIP" D'AVILA. SEM gets an empty medium on purpose.
    banco().executa(QStringLiteral("insert into cliente (fantasia,ciente) values ('PEDRO','RADIO'),('LUCIA','AMIGO \"VIP\" D''AVILA'),"
                                   "('SEM','')"));
    // Lists the work tables by their common prefix. The refused run gives no chart to ask for a
    // table name, so a leftover can only be noticed by comparing the lists from before and after.
    auto tabelasTmp = [this] {
        return banco().consulta(QStringLiteral("select table_name from information_schema.tables where "
                                               "table_schema=database() and table_name like 'tmp7g%'"));
    };
    const QStringList antes = tabelasTmp();
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_NE(menu, nullptr);
    menu->PageGrafico->setCurrentWidget(menu->PgGraficoEstoque);
    Escolhe(menu->CbGraficoEstoqueTipo, QStringLiteral("Midia de Indicação em função de negócio fechado"));
    EXPECT_FALSE(menu->GrGraficoEstoqueModelo->isHidden());
    menu->InicioEstoque->setText(QStringLiteral("01/03/2024"));
    menu->FimEstoque->setText(QStringLiteral("30/04/2024"));

    // No business in the range: the message, no window, no table left.
    menu->SigaRelatorioClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Não Existe Movimentação para este périodo, Operação abortada !!!!")));
    EXPECT_TRUE(menu->ultimoGrafico.isNull());
    EXPECT_EQ(tabelasTmp(), antes);

    const struct {
        const char* tabela;
        const char* cliente;
        QDate data;
        double total;
        const char* tipo;
    } documentos[] = {{"venda", "PEDRO", QDate(2024, 3, 2), 100, "1"}, {"venda", "PEDRO", QDate(2024, 3, 9), 200, "1"},
                      {"venda", "PEDRO", QDate(2024, 3, 20), 300, "1"}, {"os", "PEDRO", QDate(2024, 4, 4), 400, "0"},
                      {"venda", "SEM", QDate(2024, 3, 2), 999, "1"},    {"venda", "LUCIA", QDate(2024, 4, 8), 50, "1"}};
    for (const auto& d : documentos)
        banco().executa(QStringLiteral("insert into ") + QLatin1String(d.tabela) +
                        QStringLiteral(" (numero,data,empresa,cliente,vendedor,total,tipo) values ('1',") +
                        DataSqlTeste(d.data) + QStringLiteral(",'MATRIZ',") + Aspas(QLatin1String(d.cliente)) +
                        QStringLiteral(",'ANA',") + QString::number(d.total) + u',' + Aspas(QLatin1String(d.tipo)) + u')');
    menu->CkGraficoEstoqueQtde->setChecked(true);
    menu->SigaRelatorioClick();
    auto* midia = qobject_cast<TGraficoMidiaIndicacao*>(menu->ultimoGrafico.data());
    ASSERT_NE(midia, nullptr);
    EXPECT_TRUE(midia->isVisible());
    const QString tabela = midia->tabela.nome();
    EXPECT_TRUE(existeTabela(tabela));
    // RADIO's total is 100 + 200 + 300 in sales plus 400 from os, 1000 in all. Its quantity is 2
    // although PEDRO has four documents, so documents are not what is counted. SEM's 999 appears
    // nowhere, as that customer has no medium.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',ciente,qtde,total) from (") + SqlMidiasAgrupadas(tabela) +
                               QStringLiteral(") x order by ciente")),
              (QStringList{QStringLiteral("AMIGO \"VIP\" D'AVILA|1|50"), QStringLiteral("RADIO|2|1000")}));
    EXPECT_TRUE(midia->Grafico1->chart()->title().contains(QStringLiteral("Por Quantidade")));

    // One line per medium; a quote in a medium's text stays text.
    EXPECT_EQ(PontosMidia(midia->zcMidiaIndicacao, tabela, QStringLiteral("AMIGO \"VIP\" D'AVILA"), QStringLiteral("valor")),
              (QList<QPair<QString, double>>{{QStringLiteral("Abril 2024"), 50.0}}));
    // Only the form's field is changed, after the chart has been drawn, so the companion is built
    // for the line model from the rows already in the table.
    midia->modelo = QStringLiteral("Linear");
    std::unique_ptr<TGraficoImpressao> c = midia->MontaImpressao();
    QTemporaryDir pasta;
    ASSERT_TRUE(c->relatorio.gravaPdf(pasta.filePath(QStringLiteral("midia.pdf"))));
    const QString texto = TextoPdf(pasta.filePath(QStringLiteral("midia.pdf")));
    // The total line adds both media: 1000 + 50 = 1050 in value and 2 + 1 = 3 in quantity. The 999
    // would show up here if the customer without a medium were let in.
    for (const char* t : {"ciente", "Valor Total", "RADIO", "1.000,00", "Total", "1.050,00", "3,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    midia->close();
    QApplication::processEvents();
    EXPECT_FALSE(existeTabela(tabela));
}

// Feeds the same ten contracts to the bar form and to the pie form. The bars keep the statuses and
// split them by month; the pie drops both and only sets contracts coming in against those going
// out.
TEST_F(TelaGraficos, ContractAnalysisComparesTwoMonthsPerStatusAndSumsComingInAgainstGoingOut) {
    banco().executa(QStringLiteral("create table clicont (recno int auto_increment primary key, inicio date, status varchar(20),"
                                   " valor double, empresa varchar(15)) engine=InnoDB"));
    // An April contract is inserted first, so the month order of the bars cannot come from the
    // order of the rows. One status is also written with other capitals, Adesão beside ADESÃO, and
    // has to be counted with it.
    const struct {
        QDate inicio;
        const char* status;
        double valor;
    } contratos[] = {{QDate(2024, 4, 2), "ATIVO", 100},     {QDate(2024, 3, 5), "ATIVO", 50},
                     {QDate(2024, 3, 6), "ATIVO", 60},      {QDate(2024, 3, 7), "CANCELADO", 30},
                     {QDate(2024, 4, 9), "CANCELADO", 20},  {QDate(2024, 3, 8), "ADESÃO", 10},
                     {QDate(2024, 3, 9), "Adesão", 10},     {QDate(2024, 4, 1), "ADESÃO", 10},
                     {QDate(2024, 4, 3), "FALIU", 5},       {QDate(2024, 4, 4), "ATIVO", 1}};
    for (const auto& c : contratos)
        banco().executa(QStringLiteral("insert into clicont (inicio,status,valor,empresa) values (") + DataSqlTeste(c.inicio) +
                        u',' + Aspas(QString::fromUtf8(c.status)) + u',' + QString::number(c.valor) + QStringLiteral(",'MATRIZ')"));
    const QString inicio = QStringLiteral("01/03/2024 00:00"), fim = QStringLiteral("30/04/2024 23:59");

    auto* barras = new TGraficoAnaliseContrato;
    barras->GeraAnaliseContrato(QStringLiteral("teste"), QStringLiteral("qtde"), QStringLiteral("Barra"), inicio, fim,
                                QStringLiteral("????"), EmpresasGrafico{}, EmpresasGrafico{});
    const QString tabela = barras->tabela.nome();
    ASSERT_TRUE(existeTabela(tabela));
    QBarSeries* serie = nullptr;
    for (QAbstractSeries* s : barras->Grafico1->chart()->series())
        if (auto* b = qobject_cast<QBarSeries*>(s)) serie = b;
    ASSERT_NE(serie, nullptr);
    ASSERT_EQ(serie->count(), 2);
    // March on the left, April on the right, per status.
    EXPECT_EQ(serie->barSets().at(0)->label(), QStringLiteral("Marco 2024"));
    EXPECT_EQ(serie->barSets().at(1)->label(), QStringLiteral("Abril 2024"));
    auto* eixo = qobject_cast<QBarCategoryAxis*>(barras->Grafico1->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(eixo, nullptr);
    // The status is looked up on the axis because its position is not fixed by this test. The same
    // index then serves both bar sets, since each holds one value per category.
    const int ativo = int(eixo->categories().indexOf(QStringLiteral("ATIVO")));
    ASSERT_GE(ativo, 0);
    // ATIVO has two contracts in each month: 50 and 60 in March, 100 and 1 in April. Quantity was
    // asked for, so the amounts do not matter here.
    EXPECT_EQ(serie->barSets().at(0)->at(ativo), 2);
    EXPECT_EQ(serie->barSets().at(1)->at(ativo), 2);
    barras->close();
    QApplication::processEvents();
    EXPECT_FALSE(existeTabela(tabela));

    auto* pizza = new TGraficoAnaliseContrato;
    pizza->GeraAnaliseContrato(QStringLiteral("teste"), QStringLiteral("qtde"), QStringLiteral("Pizza"), inicio, fim,
                               QStringLiteral("????"), EmpresasGrafico{}, EmpresasGrafico{});
    QPieSeries* fatias = PizzaDoGrafico(pizza->Grafico1->chart());
    ASSERT_NE(fatias, nullptr);
    QStringList valores;
    for (QPieSlice* f : fatias->slices()) valores << f->property("rotulo").toString() + u'=' + QString::number(f->value());
    // Coming in are four ATIVO and three ADESÃO, the one in mixed case included, which makes 7.
    // Going out are two CANCELADO and one FALIU, which makes 3.
    EXPECT_EQ(valores, (QStringList{QStringLiteral("ENTRADA=7"), QStringLiteral("SAIDA=3")}));
    std::unique_ptr<TGraficoImpressao> c = pizza->MontaImpressao();
    QTemporaryDir pasta;
    ASSERT_TRUE(c->relatorio.gravaPdf(pasta.filePath(QStringLiteral("contrato.pdf"))));
    const QString texto = TextoPdf(pasta.filePath(QStringLiteral("contrato.pdf")));
    // The page shows value beside quantity, even though the pie was drawn by quantity. All ten
    // contracts add up to 296, and 7 + 3 gives the 10.
    for (const char* t : {"Resumo", "R$ Valor", "Quantidade", "ENTRADA", "SAIDA", "Total", "296,00", "10,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    pizza->close();
}

// Replaces the two global hooks with recorders, so that no real help or lesson window opens. What
// is collected is compared only at the end.
TEST_F(TelaGraficos, HelpAndLessonButtonsReachTheirWindows) {
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_TRUE(menu);
    QStringList ajuda, licoes;
    // The hooks are shared by the whole program, and the recorders refer to local lists. They are
    // put back before the first expectation, so nothing can call them after those lists are gone.
    const auto ajudaAntes = AbreAjudaGancho;
    const auto professorAntes = MostraProfessorGancho;
    AbreAjudaGancho = [&](const QString& topico, const QString&) { ajuda << topico; };
    MostraProfessorGancho = [&](const QString& modulo, const QString& tipo, const QString&, const QString&) {
        licoes << modulo + u'/' + tipo;
    };
    menu->findChild<QPushButton*>(QStringLiteral("MouseHelp"))->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(menu, &f1);
    menu->findChild<QPushButton*>(QStringLiteral("BtMestre"))->click();

    // An open lesson window is brought forward instead of a second one.
    QWidget professor;
    professor.setObjectName(QStringLiteral("Professor"));
    menu->findChild<QPushButton*>(QStringLiteral("BtMestre"))->click();
    AbreAjudaGancho = ajudaAntes;
    MostraProfessorGancho = professorAntes;

    // Two entries, one from the help button and one from F1: both ways lead to the same topic.
    EXPECT_EQ(ajuda, (QStringList{QStringLiteral("COMOUSAR"), QStringLiteral("COMOUSAR")}));
    EXPECT_EQ(licoes, QStringList{QStringLiteral("Estoque/avi")});
}

// Checks the window conventions on an edit and on a label. The label matters because its mouse
// press has a meaning of its own, toggling the companies, which must not mix with the right
// button's help.
TEST_F(TelaGraficos, RightButtonHelpsAtTheControlAndInputRestartsTheIdleFilm) {
    TFrmMenuGrafico* menu = abreMenu();
    ASSERT_TRUE(menu);
    const ConvencoesVistas edit = ConfereConvencoesJanela(menu, menu->InicioEmissao);
    EXPECT_EQ(edit.ajudas, QStringList{QStringLiteral("InicioEmissao")});
    EXPECT_TRUE(edit.teclaReinicia);
    EXPECT_TRUE(edit.mouseReinicia);

    // On the company caption the right button asks for help and leaves the
    // ticks alone; only the left button ticks and unticks.
    ASSERT_GT(menu->CbEmpresaCpr->count(), 0);
    QMouseEvent direito(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(menu->LbEmpresaCpr, &direito);
    const ConvencoesVistas rotulo = ConfereConvencoesJanela(menu, menu->LbEmpresaCpr);
    EXPECT_EQ(rotulo.ajudas, QStringList{QStringLiteral("LbEmpresaCpr")});
    EXPECT_EQ(menu->CbEmpresaCpr->item(0)->checkState(), Qt::Checked);
    QMouseEvent esquerdo(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu->LbEmpresaCpr, &esquerdo);
    // The same label at the same point now unticks the company, so the unchanged tick after the
    // right button was due to the button and not to a press that never arrived.
    EXPECT_EQ(menu->CbEmpresaCpr->item(0)->checkState(), Qt::Unchecked);
}

// The indicators tab, in the module that has it: the contract option with
// its kinds; the statuses are the customer types, ticked for bars, listed
// row by row for lines, left out for a pie.
TEST_F(TelaGraficos, IndicatorsTabShowsTheStatusesTheChartKindUses) {
    banco().executa(QStringLiteral("create table tipocli (recno int not null auto_increment primary key, tipo varchar(10)) engine=InnoDB"));
    // BOM is there twice, so a list of distinct types shows two entries and a list of rows shows
    // three. The two status lists are told apart by this.
    banco().executa(QStringLiteral("insert into tipocli (tipo) values ('BOM'),('RUIM'),('BOM')"));
    const QString moduloAntes = NomeModulo;
    // The module name has to be in place while the menu is being created, as that is when the
    // indicators page is added. It is put back right after, before any ASSERT can leave the test,
    // so later tests see the former name.
    NomeModulo = QStringLiteral("ZELVARCASTELLANY");
    TFrmMenuGrafico* menu = abreMenu();
    NomeModulo = moduloAntes;
    ASSERT_NE(menu, nullptr);
    // indexOf gives -1 for a widget that is not one of the tabs, so this checks that the page was
    // really added to the control and does not merely exist.
    ASSERT_GE(menu->PageGrafico->indexOf(menu->PgGraficoTobrix), 0);
    menu->PageGrafico->setCurrentWidget(menu->PgGraficoTobrix);
    const auto itens = [](const QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    };
    EXPECT_EQ(itens(menu->CbGraTobrixOpcao), QStringList{QStringLiteral("Contratos")});
    for (QWidget* w : std::initializer_list<QWidget*>{menu->PnTobrixPeriodo, menu->PnTobrixEmpresa, menu->PnTobrixOpcao,
                                                      menu->PnTobrixGraficoModelo, menu->PnTobrixGraficoFoco})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(menu->PnTobrixGraficoStatus->isHidden()) << "a pie compares every status";

    menu->RdTobrixGraficoBarra->click();
    EXPECT_FALSE(menu->PnTobrixGraficoStatus->isHidden());
    EXPECT_FALSE(menu->CkTobrixGraficoStatus->isHidden());
    EXPECT_TRUE(menu->LbxTobrixGraficoStatus->isHidden());
    // A click on a radio button that is already on still emits clicked, so the status list is
    // filled a second time. It must hold two entries afterwards, not four, which shows that the
    // filling starts from an empty list.
    menu->RdTobrixGraficoBarra->click();
    EXPECT_EQ(itens(menu->CkTobrixGraficoStatus), (QStringList{QStringLiteral("BOM"), QStringLiteral("RUIM")}));

    menu->RdTobrixGraficoLinear->click();
    EXPECT_TRUE(menu->CkTobrixGraficoStatus->isHidden());
    EXPECT_FALSE(menu->LbxTobrixGraficoStatus->isHidden());
    EXPECT_EQ(itens(menu->LbxTobrixGraficoStatus).size(), 3);

    // Goes back to the pie after both other kinds, as the panel was hidden at the start and has
    // been shown since.
    menu->RdTobrixGraficoPizza->click();
    EXPECT_TRUE(menu->PnTobrixGraficoStatus->isHidden());
}
