// Floating panels dragged by their title, driven offscreen with the mouse.

#include "common/telas/ArrastaPainel.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRubberBand>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Sends mouse events to a panel's title or background and checks the outline drawn during the drag
// and the place where the panel ends up. Each case builds a fresh 600x400 window holding a 200x150
// panel at (100, 80), and the expected coordinates are worked out from those numbers. A drag is a
// press, optional moves and a release on the same widget. The outline is looked up as a child of
// the window and does not exist until a drag has begun, so tests check it for null before using
// it.
struct JanelaComPainel {
    QWidget janela;
    QFrame* painel;
    QLabel* titulo;
    QPushButton* botao;
    explicit JanelaComPainel(bool peloFundo = false) {
        janela.resize(600, 400);
        painel = new QFrame(&janela);
        auto* l = new QVBoxLayout(painel);
        titulo = new QLabel(QStringLiteral("Filtrar"), painel);
        l->addWidget(titulo);
        // The stretch leaves bare panel between the title and the button, which the background
        // test needs to press on.
        l->addStretch();
        botao = new QPushButton(QStringLiteral("Filtrar agora"), painel);
        l->addWidget(botao);
        // The panel is in no layout of the window, so nothing but a drag changes this position.
        painel->setGeometry(100, 80, 200, 150);
        if (peloFundo) ArrastaPeloTituloEFundo(titulo, painel);
        else ArrastaPeloTitulo(titulo, painel);
        janela.show();
    }
    QRubberBand* faixa() const { return janela.findChild<QRubberBand*>(); }
};

TEST(ArrastaPainel, TheRectangleFollowsTheMouseAndThePanelMovesOnlyOnRelease) {
    JanelaComPainel j;
    const QPoint agarra(10, 5);
    QTest::mousePress(j.titulo, Qt::LeftButton, {}, agarra);
    ASSERT_NE(j.faixa(), nullptr);
    EXPECT_TRUE(j.faixa()->isVisible());
    EXPECT_EQ(j.faixa()->geometry(), QRect(100, 80, 200, 150));

    // The distance is measured from the point of the press: 30 and 20 more take the outline from
    // (100, 80) to (130, 100).
    QTest::mouseMove(j.titulo, agarra + QPoint(30, 20));
    EXPECT_EQ(j.faixa()->geometry(), QRect(130, 100, 200, 150));
    EXPECT_EQ(j.painel->pos(), QPoint(100, 80)) << "the panel waits for the release";

    // The release counts from the press too, not from the last move: 100+50 and 80-40 give (150,
    // 40).
    QTest::mouseRelease(j.titulo, Qt::LeftButton, {}, agarra + QPoint(50, -40));
    EXPECT_EQ(j.painel->pos(), QPoint(150, 40));
    EXPECT_FALSE(j.faixa()->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // A move without a press (the mouse merely passing) drags nothing.
    QTest::mouseMove(j.titulo, QPoint(40, 40));
    EXPECT_EQ(j.painel->pos(), QPoint(150, 40));
}

TEST(ArrastaPainel, APanelDraggedPastTheEdgeStopsInsideTheWindowAndOtherButtonsDoNotDrag) {
    // The furthest corner is window less panel: 600-200=400 across and 400-150=250 down. In the
    // last row 100+350=450 is cut to 400 while 80+10=90 stays. No move is sent, so the release
    // alone must set the final place.
    struct Caso {
        const char* nome;
        QPoint distancia;
        QPoint destino;
    };
    const Caso casos[] = {
        {"left and up", QPoint(-500, -500), QPoint(0, 0)},
        {"right and down", QPoint(900, 900), QPoint(400, 250)},
        {"right only", QPoint(350, 10), QPoint(400, 90)},
    };
    for (const Caso& c : casos) {
        JanelaComPainel j;
        QTest::mousePress(j.titulo, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(j.titulo, Qt::LeftButton, {}, QPoint(5, 5) + c.distancia);
        EXPECT_EQ(j.painel->pos(), c.destino) << c.nome;
    }
    JanelaComPainel j;
    QTest::mousePress(j.titulo, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(j.titulo, Qt::RightButton, {}, QPoint(45, 25));
    EXPECT_EQ(j.painel->pos(), QPoint(100, 80));
    EXPECT_EQ(j.faixa(), nullptr);
}

// Hiding cancels the drag. The late release, 50 and 30 away from the press, would otherwise put
// the panel at (150, 110).
TEST(ArrastaPainel, HidingThePanelMidDragLeavesItWhereItWasAndReleasesTheMouse) {
    JanelaComPainel j;
    QTest::mousePress(j.titulo, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(j.titulo, QPoint(55, 35));
    j.painel->hide();
    EXPECT_FALSE(j.faixa()->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    j.painel->show();
    QTest::mouseRelease(j.titulo, Qt::LeftButton, {}, QPoint(55, 35));
    EXPECT_EQ(j.painel->pos(), QPoint(100, 80));
}

TEST(ArrastaPainel, TheBackgroundDragsOnlyWhereAskedAndTheWidgetsInsideKeepTheirClicks) {
    const QPoint fundo(100, 70);  // between the title and the button
    {
        JanelaComPainel j;
        QTest::mousePress(j.painel, Qt::LeftButton, {}, fundo);
        QTest::mouseRelease(j.painel, Qt::LeftButton, {}, fundo + QPoint(20, 10));
        EXPECT_EQ(j.painel->pos(), QPoint(100, 80)) << "a title-only panel ignores its background";
    }
    JanelaComPainel j(true);
    QTest::mousePress(j.painel, Qt::LeftButton, {}, fundo);
    ASSERT_NE(j.faixa(), nullptr);
    EXPECT_TRUE(j.faixa()->isVisible());
    // The grab belongs to the widget that was pressed, here the panel and not its title.
    EXPECT_EQ(QWidget::mouseGrabber(), j.painel);
    QTest::mouseMove(j.painel, fundo + QPoint(-40, 30));
    EXPECT_EQ(j.faixa()->geometry(), QRect(60, 110, 200, 150));
    QTest::mouseRelease(j.painel, Qt::LeftButton, {}, fundo + QPoint(-40, 30));
    EXPECT_EQ(j.painel->pos(), QPoint(60, 110));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    int cliques = 0;
    QObject::connect(j.botao, &QPushButton::clicked, [&cliques] { ++cliques; });
    // The button lies inside the draggable panel, so its click must arrive once and start no drag.
    QTest::mouseClick(j.botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(j.painel->pos(), QPoint(60, 110));
    EXPECT_FALSE(j.faixa()->isVisible());
    EXPECT_EQ(j.titulo->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_NE(j.botao->cursor().shape(), Qt::SizeAllCursor) << "the move cursor stays on the title";
}

}  // namespace
