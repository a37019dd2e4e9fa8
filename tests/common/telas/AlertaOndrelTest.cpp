// The assistant's alert window: one window whose time is counted from when
// it appeared, and a click that opens the chat with the user it named.

#include "common/telas/Avisos.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QWidget* Alerta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay") return w;
    return nullptr;
}

void Clica(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class AlertaOndrel : public ::testing::Test {
protected:
    void TearDown() override {
        FechaAlertaOndrel();
        AbreConversaAlertaGancho = nullptr;
    }
};

TEST_F(AlertaOndrel, SecondAlertReplacesTheFirstWithoutRestartingItsTime) {
    FechaAlertaOndrel();
    MostraAlertaOndrel(QStringLiteral("Mensagem"), QStringLiteral("de"), QStringLiteral("Beto"), 0, 0xFF8000, 0xFFFFFF);
    QWidget* w = Alerta();
    ASSERT_NE(w, nullptr);
    auto* timer = w->findChild<QTimer*>(QStringLiteral("TimerSaida"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    {
        QEventLoop espera;
        QTimer::singleShot(30, &espera, &QEventLoop::quit);
        espera.exec();
    }
    const int antes = timer->remainingTime();
    MostraAlertaOndrel(QStringLiteral("Backup concluído"), QString(), QString(), -1, 0xFF8000, 0xFFFFFF);
    EXPECT_EQ(Alerta(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("MemoDisplay"))->text(), QStringLiteral("Backup concluído"));
    EXPECT_LE(timer->remainingTime(), antes);
    // Its time up (the first alert's 4 s), the window hides with the second
    // alert's lines, and the next alert counts afresh.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(timer->isActive());
    MostraAlertaOndrel(QStringLiteral("Outro"), QString(), QString(), -1, 0xFF8000, 0xFFFFFF);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(timer->isActive());
}

TEST_F(AlertaOndrel, ClickOpensTheChatWithTheNamedUserOnly) {
    QStringList abertas;
    AbreConversaAlertaGancho = [&](const QString& u) { abertas << u; };
    MostraAlertaOndrel(QStringLiteral("Aviso"), QString(), QString(), -1, 0xFF8000, 0xFFFFFF);
    auto* lado = Alerta()->findChild<QLabel*>(QStringLiteral("ImagemLado"));
    ASSERT_NE(lado, nullptr);
    EXPECT_FALSE(lado->pixmap().isNull());
    EXPECT_EQ(lado->property("tag").toInt(), -1);
    Clica(Alerta());
    Clica(lado);
    EXPECT_TRUE(abertas.isEmpty());
    MostraAlertaOndrel(QStringLiteral("Mensagem"), QStringLiteral("de"), QStringLiteral("Beto"), 3, 0xFF8000, 0xFFFFFF);
    EXPECT_EQ(lado->property("tag").toInt(), 3);
    Clica(Alerta());
    EXPECT_EQ(abertas, QStringList{QStringLiteral("Beto")});
    // The assistant's picture beside the text opens the chat like the text.
    Clica(lado);
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Beto"), QStringLiteral("Beto")}));
}

}  // namespace
