// The one rule of typed date fields: blank clears, a date the reader refuses
// is told and clears — never a date the user did not type.
#include "core/DataDigitada.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary database whose single row is already open in q and in edit mode, so
// the tests can write dia and momento at once and read the result back from the field.
class DataDigitadaTeste : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        const auto e = ServidorTeste();
        conexao.setHost(e.host);
        conexao.setPorta(e.port);
        conexao.setUsuario(e.usuario);
        conexao.setSenha(e.senha);
        conexao.setBanco(banco.nome());
        // A failed ASSERT leaves SetUp, and GoogleTest then skips the test body, so no test runs
        // on a closed connection.
        ASSERT_TRUE(conexao.conecta());
        ASSERT_TRUE(conexao.executa(QStringLiteral("create table datas (id int primary key, dia date, momento "
                                                   "datetime) engine=InnoDB")));
        ASSERT_TRUE(conexao.executa(QStringLiteral("insert into datas values (1, '2024-05-10', '2024-05-10 08:30:00')")));
        q.setSql(QStringLiteral("select * from datas"));
        ASSERT_TRUE(q.abre());
        q.edita();
    }

    // Destruction runs in reverse order: q goes before the connection it points to, and the
    // connection before the database it uses.
    BancoTemporario banco;
    Conexao conexao{QStringLiteral("ZelvarRede")};
    Consulta q{&conexao};
    ApresentadorRoteirizado roteiro;
};

}  // namespace

TEST_F(DataDigitadaTeste, DatesTypedAreReadClearedOrRefused) {
    struct Caso {
        const char* texto;
        LeitorData le;
        bool aceita;
        QDate esperado;  // invalid: the field ends null
    };
    // The same 31/02/2024 appears with both readers: the positional one mends it to 29/02, the
    // exact one refuses it. The lambda case accepts the text yet hands back an invalid date, which
    // must end as null without a message.
    const Caso casos[] = {
        {"  /  /    ", LeDataPosicional, true, {}},
        {"", LeDataPosicional, true, {}},
        {"05/03/2024", LeDataPosicional, true, QDate(2024, 3, 5)},
        {"31/02/2024", LeDataPosicional, true, QDate(2024, 2, 29)},
        // Unreadable text came back as 01/01/0001 and was stored as that day.
        {"99/99/9999", LeDataPosicional, false, {}},
        {"ab/cd/efgh", LeDataPosicional, false, {}},
        {"31/02/2024", LeDataExata, false, {}},
        {"29/02/2024", LeDataExata, true, QDate(2024, 2, 29)},
        {"00/00/0000", [](const QString&, QDate& d) { d = QDate(); return true; }, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        roteiro.limpa();
        const Campo dia = q.campo(u"dia");
        // Starts each case from a real date, so that a null field proves it was cleared and not
        // merely left over from the case before.
        dia.defineData(QDate(2024, 5, 10));
        EXPECT_EQ(DefineDataDigitada(dia, QString::fromLatin1(c.texto), AvisoDataInvalida, c.le), c.aceita);
        // A blank and a refused text both end null; only the return value and the message tell
        // them apart.
        EXPECT_EQ(dia.isNull(), !c.esperado.isValid());
        if (c.esperado.isValid()) EXPECT_EQ(dia.comoData(), c.esperado);
        EXPECT_EQ(roteiro.algumContem(QStringLiteral("Data Invalida !!!")), !c.aceita);
    }
}

TEST_F(DataDigitadaTeste, DateTimesTypedAreReadClearedOrRefused) {
    const Campo momento = q.campo(u"momento");
    EXPECT_TRUE(DefineDataHoraDigitada(momento, QStringLiteral("05/03/2024 14:20")));
    EXPECT_EQ(momento.comoDataHora(), QDateTime(QDate(2024, 3, 5), QTime(14, 20)));

    EXPECT_FALSE(DefineDataHoraDigitada(momento, QStringLiteral("99/99/9999 99:99")));
    EXPECT_TRUE(momento.isNull());
    EXPECT_TRUE(roteiro.algumContem(QStringLiteral("Data Hora Invalida !!!")));

    // The refusal above left the field null, so it is filled again; otherwise the blank text would
    // pass without clearing anything.
    momento.defineDataHora(QDateTime(QDate(2024, 1, 1), QTime(1, 0)));
    EXPECT_TRUE(DefineDataHoraDigitada(momento, QStringLiteral("  /  /       :  ")));
    EXPECT_TRUE(momento.isNull());
}
