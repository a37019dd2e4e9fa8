// The date picker and the page viewer, driven offscreen.

#include "core/Globais.h"
#include "common/telas/Calendario.h"
#include "shell/QxView.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Pins the global day and time to 31/01/2024 14:05, so the expected dates hold on any day the
// tests run. TearDown puts the saved values back, because DataHoje and HoraAtual are shared with
// the rest of the program.
class CalendarioTeste : public ::testing::Test {
protected:
    void SetUp() override {
        guardaData_ = DataHoje;
        guardaHora_ = HoraAtual;
        DataHoje = QDate(2024, 1, 31);
        HoraAtual = QStringLiteral("14:05");
    }
    void TearDown() override {
        DataHoje = guardaData_;
        HoraAtual = guardaHora_;
    }
    // Runs `acao` on the picker once it is showing modally.
    static void QuandoAbrir(std::function<void(TCalendario*)> acao) {
        // A zero timer fires only when an event loop runs, here the modal one of the picker. It
        // must therefore be queued before the call that opens the window.
        QTimer::singleShot(0, [acao] {
            auto* janela = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            acao(janela);
        });
    }
    QDate guardaData_;
    QString guardaHora_;
};

// With 0 as the top, the panel is centred: (1024 - 370) / 2 = 327 and (768 - 237) / 2 = 265. Both
// limits are strict, so 511 + 237 + 20 = 768 and 654 + 370 = 1024 still count as fitting.
TEST(PosicaoCalendario, AgainstTheScreenEdgesOrCentred) {
    const QSize painel(370, 237), tela(1024, 768);
    struct {
        int topo, esquerda;
        QPoint esperado;
    } casos[] = {
        {100, 200, {205, 100}},
        {600, 200, {205, 768 - 237 - 25}},   // 600 + 237 + 20 > 768
        {100, 800, {1024 - 370 - 5, 100}},   // 800 + 370 > 1024
        {0, 500, {(1024 - 370) / 2, (768 - 237) / 2}},
        {511, 654, {659, 511}},              // exactly fits
    };
    for (const auto& c : casos)
        EXPECT_EQ(PosicaoCalendario(painel, tela, c.topo, c.esquerda), c.esperado) << c.topo << "," << c.esquerda;
}

TEST_F(CalendarioTeste, MonthChangeKeepsTheDayOrTakesTheMonthsLast) {
    TCalendario janela;
    EXPECT_EQ(janela.CalendarioData->selectedDate(), QDate(2024, 1, 31));
    EXPECT_EQ(janela.MesEscolhido(), 1);
    EXPECT_EQ(janela.size(), QSize(370, 237));
    janela.EscolheMes(2);
    EXPECT_EQ(janela.CalendarioData->selectedDate(), QDate(2024, 2, 29));
    EXPECT_EQ(janela.MesEscolhido(), 2);
    // The day comes from the current selection, so the 31 cut to 29 in February stays 29 in April.
    janela.EscolheMes(4);
    EXPECT_EQ(janela.CalendarioData->selectedDate(), QDate(2024, 4, 29));
    janela.CalendarioData->setSelectedDate(QDate(2024, 4, 30));
    janela.AnoCalendario->setValue(2023);  // the year moves today's month
    // The day 30 comes from the selection and the month from DataHoje, while the chosen month
    // stays 4.
    EXPECT_EQ(janela.CalendarioData->selectedDate(), QDate(2023, 1, 30));
    EXPECT_EQ(janela.MesEscolhido(), 4);
    janela.EscolheMes(2);
    EXPECT_EQ(janela.CalendarioData->selectedDate(), QDate(2023, 2, 28));
}

TEST_F(CalendarioTeste, ConfirmWritesDateAndTheCurrentTimeWhenTheEditHeldOne) {
    QLineEdit edit;
    edit.setText(QStringLiteral("01/01/2020 08:30"));
    QuandoAbrir([](TCalendario* j) {
        j->EscolheMes(3);
        j->BtOk->click();
    });
    // The picker starts from DataHoje, not from the edit's 01/01/2020, hence day 31 of 2024. The
    // 08:30 only decides that a time is written.
    AbreCalendario(&edit, nullptr, 100, 100);
    EXPECT_EQ(edit.text(), QStringLiteral("31/03/2024 14:05"));

    edit.setText(QStringLiteral("  /  /    "));
    QuandoAbrir([](TCalendario* j) { j->Confirma(); });
    AbreCalendario(&edit, nullptr, 0, 0);
    EXPECT_EQ(edit.text(), QStringLiteral("31/01/2024"));

    QuandoAbrir([](TCalendario* j) {
        j->EscolheMes(6);
        j->BtEsc->click();
    });
    // Leaving by BtEsc drops the chosen June, which would have given 30/06/2024.
    AbreCalendario(&edit, nullptr, 0, 0);
    EXPECT_EQ(edit.text(), QStringLiteral("31/01/2024"));
}

TEST(VisualizaImagem, OnlyTheWebModeShowsAPage) {
    VisualizaImagem(QStringLiteral("imagem"), QStringLiteral("file:///tmp"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QString arquivo = QStringLiteral("/tmp/zelvar_qxview_teste.html");
    {
        // The inner block closes the file, which flushes the page to disk before the viewer reads
        // it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>Campanha</h1></body></html>");
    }
    QString visto;
    bool painelVisivel = false;
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TQxView*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        // What the window shows is copied out before BtSaida closes it, and checked after the call
        // returns.
        painelVisivel = janela->PnWeb1->isVisible();
        visto = janela->Web1->toPlainText();
        janela->BtSaida->click();
    });
    VisualizaImagem(QStringLiteral("web"), arquivo);
    EXPECT_TRUE(painelVisivel);
    EXPECT_TRUE(visto.contains(QStringLiteral("Campanha")));
    QFile::remove(arquivo);
}

}  // namespace
