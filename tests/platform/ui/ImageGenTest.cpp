// The picture button: which picture is shown in each state, and where the
// disabled mark lands.
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

namespace {

QPixmap Liso(int w, int h, QColor cor) {
    QPixmap p(w, h);
    p.fill(cor);
    return p;
}

QColor Pixel(const QPixmap& p, int x, int y) { return p.toImage().pixelColor(x, y); }

void Entra(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}

void Sai(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ImageGen, MarkCornerPositions) {
    struct Caso { TPicture3Pos pos; QPoint canto; };
    const Caso casos[] = {{TPicture3Pos::TopLeft, {0, 0}}, {TPicture3Pos::TopRight, {27, 0}},
                          {TPicture3Pos::BottomLeft, {0, 55}}, {TPicture3Pos::BottomRight, {27, 55}}};
    for (const Caso& c : casos) EXPECT_EQ(PosicaoMarca(c.pos, {43, 71}, {16, 16}), c.canto);
}

TEST(ImageGen, DisabledShowsTheMarkAtItsCornerAndEnablingRemovesIt) {
    TImageGen b;
    EXPECT_EQ(b.size(), QSize(105, 105));
    b.setPicture1(Liso(43, 71, Qt::blue));
    // Red, with its bottom-left pixel in the colour that draws transparently.
    QImage marca(16, 16, QImage::Format_RGB32);
    marca.fill(Qt::red);
    marca.setPixelColor(0, 15, Qt::white);
    b.setPicture3(QPixmap::fromImage(marca));
    b.setPicture3Pos(TPicture3Pos::BottomRight);

    b.setEnabled(false);
    const QPixmap& m = b.imagemMostrada();
    EXPECT_EQ(Pixel(m, 27, 55), QColor(Qt::red));
    EXPECT_EQ(Pixel(m, 42, 70), QColor(Qt::red));
    EXPECT_EQ(Pixel(m, 26, 55), QColor(Qt::blue));
    EXPECT_EQ(Pixel(m, 27, 54), QColor(Qt::blue));
    EXPECT_EQ(Pixel(m, 27, 70), QColor(Qt::blue));
    EXPECT_EQ(Pixel(b.Picture1(), 30, 60), QColor(Qt::blue));  // the clean picture is kept

    b.setEnabled(true);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 30, 60), QColor(Qt::blue));
    b.setEnabled(false);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 30, 60), QColor(Qt::red));
}

// On a short captioned tile the mark keeps to its corner, half the tile
// high, so the caption beside it still reads.
TEST(ImageGen, MarkOnAShortTileTakesHalfItsHeight) {
    TImageGen b;
    b.setPicture1(Liso(84, 40, Qt::blue));
    QImage marca(40, 40, QImage::Format_RGB32);
    marca.fill(Qt::red);
    marca.setPixelColor(0, 39, Qt::white);
    b.setPicture3(QPixmap::fromImage(marca));
    b.setPicture3Pos(TPicture3Pos::TopLeft);
    b.setEnabled(false);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 5, 5), QColor(Qt::red));
    EXPECT_EQ(Pixel(b.imagemMostrada(), 25, 25), QColor(Qt::blue));
    EXPECT_EQ(Pixel(b.imagemMostrada(), 60, 10), QColor(Qt::blue));
}

TEST(ImageGen, BitmapMarkIsTransparentInItsBottomLeftColour) {
    TImageGen b;
    b.setPicture1(Liso(40, 40, Qt::blue));
    QImage marca(10, 10, QImage::Format_RGB32);
    marca.fill(Qt::white);
    marca.setPixelColor(5, 5, Qt::red);
    b.setPicture3(QPixmap::fromImage(marca));
    b.setEnabled(false);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 5, 5), QColor(Qt::red));
    EXPECT_EQ(Pixel(b.imagemMostrada(), 1, 1), QColor(Qt::blue));
}

TEST(ImageGen, DisabledWithoutMarkShowsThePlainPicture) {
    TImageGen b;
    b.setPicture1(Liso(20, 20, Qt::blue));
    b.setEnabled(false);
    EXPECT_EQ(b.imagemMostrada().toImage(), b.Picture1().toImage());
}

TEST(ImageGen, HoverFollowsThePointerOnlyWhileEnabled) {
    TImageGen b;
    b.setPicture1(Liso(20, 20, Qt::blue));

    Entra(&b);  // no hover picture: the normal one stays, never an empty area
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::blue));
    Sai(&b);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::blue));

    b.setPicture2(Liso(20, 20, Qt::green));
    b.setEnabled(false);
    Entra(&b);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::blue));
    b.setEnabled(true);  // the pointer is over it, yet the normal picture returns
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::blue));
    Sai(&b);
    Entra(&b);
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::green));

    b.setPicture1(Liso(20, 20, Qt::yellow));  // a new normal picture shows at once
    EXPECT_EQ(Pixel(b.imagemMostrada(), 0, 0), QColor(Qt::yellow));
}

// A caption breaks between words only: a button narrower than its longest
// word grows to it instead of cutting the word; one that fits keeps its size.
TEST(BotaoTexto, TheButtonGrowsToItsLongestWordAndNoMore) {
    QFont f = QApplication::font();
    f.setPointSize(8);
    f.setBold(true);
    const QFontMetrics medida(f);
    struct Caso { const char* texto; QSize dado; };
    const Caso casos[] = {{"Cancelar", {48, 48}}, {"Atualizar", {48, 48}}, {"Gerar Números", {40, 40}},
                          {"Saída", {78, 40}}, {"OK", {48, 48}}};
    for (const Caso& c : casos) {
        QWidget pai;
        TImageGen* b = NovoBotaoTexto(&pai, QStringLiteral("Bt"), QString::fromUtf8(c.texto), QString(), c.dado);
        int palavra = 0;
        for (const QString& p : QString::fromUtf8(c.texto).split(u' '))
            palavra = std::max(palavra, medida.horizontalAdvance(p));
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(b->height(), c.dado.height());
        EXPECT_GT(b->width(), palavra);
        EXPECT_EQ(b->width(), std::max(c.dado.width(), palavra + 8));
    }
}
