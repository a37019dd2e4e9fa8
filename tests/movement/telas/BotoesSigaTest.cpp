// The busy cursor of the movement's run-once dialogs comes back however the
// action ends: done, refused quietly, or failed with an error.
#include "movement/telas/BotoesSiga.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(BotoesSiga, TheBusyCursorComesBackHoweverTheActionEnds) {
    EXPECT_TRUE(ExecutaAguardando([] { return true; }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ExecutaAguardando([]() -> bool { throw AbortoSilencioso(); }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THROW(ExecutaAguardando([]() -> bool { throw std::runtime_error("falha"); }), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
