// What Aspas writes must come back from the server exactly as it was given,
// including through the older call Aspas(DobraBarras(x)) that protected
// backslashes before the quoting routine escaped them itself.
#include "core/Conversoes.h"
#include "support/BancoTeste.h"

#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

QList<QString> TextosDificeis() {
    return {
        QStringLiteral("d'ávila"),
        QStringLiteral("O \"grande\" ``x`` ; %"),
        QStringLiteral("c:\\dir\\arquivo.txt"),
        QStringLiteral("\\\\servidor\\pasta\\"),  // begins with two backslashes, ends with one
        QStringLiteral("\\'; drop table t; -- "),
        QStringLiteral("linha1\nlinha2\r\nlinha3"),
        QStringLiteral("antes") + QChar(0) + QStringLiteral("depois") + QChar(0x1a),
        QStringLiteral("\\0 \\n literal"),
        QString(),
    };
}

TEST(Aspas, KeepsTheShapeOfAQuotedLiteral) {
    EXPECT_EQ(Aspas(QStringLiteral("abc")), QStringLiteral("'abc'"));
    EXPECT_EQ(Aspas(QString()), QStringLiteral("''"));
    EXPECT_EQ(Aspas(QStringLiteral("d'a")), QStringLiteral("'d\\'a'"));
}

TEST(Aspas, TextsRoundTripThroughTheServerWithAndWithoutDobraBarras) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco(QStringLiteral("zt_aspas"));
    banco.executa(QStringLiteral("create table t (id int primary key, v text) character set utf8mb4"));
    const auto textos = TextosDificeis();
    QStringList insercoes;
    for (int i = 0; i < textos.size(); ++i) {
        insercoes << QStringLiteral("insert into t values (%1, %2)").arg(2 * i).arg(Aspas(textos[i]));
        insercoes << QStringLiteral("insert into t values (%1, %2)").arg(2 * i + 1).arg(Aspas(DobraBarras(textos[i])));
    }
    // the program's sessions run without NO_BACKSLASH_ESCAPES
    banco.executa(QStringLiteral("set session sql_mode='NO_ENGINE_SUBSTITUTION';") + insercoes.join(u';'));
    const QStringList lidos = banco.consulta(QStringLiteral("select v from t order by id"));
    ASSERT_EQ(lidos.size(), 2 * textos.size());
    for (int i = 0; i < textos.size(); ++i) {
        EXPECT_EQ(lidos[2 * i], textos[i]) << "Aspas: " << textos[i].toStdString();
        EXPECT_EQ(lidos[2 * i + 1], textos[i]) << "Aspas(DobraBarras): " << textos[i].toStdString();
    }
}

} // namespace
