// Which idle films can play, the picture viewer's size and the idle log text.

#include "sectors/filme/Filme.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises the film draw, the picture window's size and the idle log text without opening a
// window. The draw receives its number generator as an argument, so the tests decide its answers,
// and an empty folder gives an empty name.
TEST(Filme, OnlyTheFilmsPresentArePlayed) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    EXPECT_EQ(SorteiaFilme(pasta.path(), [](int) { return 0; }), QString());
    for (const char* f : {"ondrel3.avi", "ondrel7.avi", "ondrel19.avi", "ondrel.avi"}) {
        QFile arquivo(pasta.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    // The files ondrel19.avi and ondrel.avi exist too but do not count as films.
    EXPECT_EQ(FilmesPresentes(pasta.path()), (QList<int>{3, 7}));
    // Every draw lands on one of the two, whatever the generator answers.
    QStringList vistos;
    // With two films only 0 and 1 are proper answers; -1, 2 and 3 must still give an existing
    // film.
    for (int sorteio = -1; sorteio <= 3; ++sorteio)
        vistos << QFileInfo(SorteiaFilme(pasta.path(), [sorteio](int n) {
                      EXPECT_EQ(n, 2);
                      return sorteio;
                  })).fileName();
    for (const QString& v : vistos) EXPECT_TRUE(v == u"ondrel3.avi" || v == u"ondrel7.avi") << v.toStdString();
    EXPECT_TRUE(vistos.contains(QStringLiteral("ondrel3.avi")));
    EXPECT_TRUE(vistos.contains(QStringLiteral("ondrel7.avi")));
}

TEST(Filme, ThePictureWindowFitsTheScreen) {
    // The limit is the screen less 80 each way: 1366 - 80 = 1286 and 768 - 80 = 688. A small
    // picture gets 80 added instead, so 200 x 100 becomes 280 x 180.
    EXPECT_EQ(TamanhoJanelaFoto(QSize(3000, 2000), QSize(1366, 768)), QSize(1286, 688));
    EXPECT_EQ(TamanhoJanelaFoto(QSize(200, 100), QSize(1366, 768)), QSize(280, 180));
}

TEST(Filme, TheIdleLogTellsStartEndAndSeconds) {
    EXPECT_EQ(DetalheInatividade(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)), QDateTime(QDate(2024, 3, 5), QTime(10, 2, 5))),
              QStringLiteral("Começo=05/03/2024 10:00:00\r\nFim=05/03/2024 10:02:05\r\nDuração=125"));
}

}  // namespace
