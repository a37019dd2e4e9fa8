// The time-clock sheet: one row per employee and day with the expected
// times of the weekly schedule.

#include "common/PontoEletronico.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaUsuarios.h"
#include "support/SqlTeste.h"

namespace {

// Fixture whose SetUp prepares the two tables the time-clock sheet works with and two employees:
// O'NEIL with a weekly schedule, LIVRE without one. The tests call MontaArquivoPonto for a range
// of days and compare linhas().
class PontoTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Returning from the base SetUp does not end this one, so the state has to be tested
        // before the database is used.
        if (!preparado()) return;
        criaSincronia();
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), "ponto")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "vendedor")));
        // Both tables start empty because the tests compare the complete list of rows of a user.
        banco().executa(QStringLiteral("delete from vendedor; delete from ponto"));
        // A weekly schedule from Monday to Friday, nothing on Saturday and Sunday.
        QStringList dias;
        // Each pass yields four assignments, since arg() replaces each %1: "Seg" gives
        // SegEntradaturnoum='08:00' up to SegSaidaturnodois='17:00'. Five days make twenty columns
        // for the one update below.
        for (const char* d : {"Seg", "Ter", "Qua", "Qui", "Sex"})
            dias << QStringLiteral("%1Entradaturnoum='08:00',%1Saidaturnoum='12:00',%1Entradaturnodois='13:00',%1Saidaturnodois='17:00'")
                        .arg(QLatin1String(d));
        banco().executa(QStringLiteral("insert into vendedor (apelido,RegistraPontoEletronico) values ('O''NEIL','S'),('LIVRE','N')"));
        banco().executa(QStringLiteral("update vendedor set ") + dias.join(u',') + QStringLiteral(" where apelido='O''NEIL'"));
    }
    // The rows as "day|punches|expected times".
    QStringList linhas(const char* usuario) {
        // concat_ws skips NULL arguments, so each nullable column becomes '-' to keep its position
        // in the text. The apostrophe of the user is doubled for the SQL literal.
        return banco().consulta(
            QStringLiteral("select concat_ws('|',data,ifnull(entradaturnoum,'-'),ifnull(saidaturnoum,'-'),"
                           "ifnull(entradaprevistaturnoum,'-'),ifnull(saidaprevistaturnoum,'-'),ifnull(entradaprevistaturnodois,'-'),"
                           "ifnull(saidaprevistaturnodois,'-')) from ponto where usuario='%1' order by data")
                .arg(QString::fromUtf8(usuario).replace(QStringLiteral("'"), QStringLiteral("''"))));
    }
};

TEST_F(PontoTeste, EachDayGetsItsRowWithTheWeekdaysExpectedTimes) {
    // Friday 2024-03-08 to Sunday 2024-03-10.
    MontaArquivoPonto(QStringLiteral("O'NEIL"), QStringLiteral("0"), QDate(2024, 3, 8), QDate(2024, 3, 10));
    // For an employee with a schedule, a day without hours gets 00:00:00 and not NULL.
    EXPECT_EQ(linhas("O'NEIL"), (QStringList{QStringLiteral("2024-03-08|-|-|08:00:00|12:00:00|13:00:00|17:00:00"),
                                             QStringLiteral("2024-03-09|-|-|00:00:00|00:00:00|00:00:00|00:00:00"),
                                             QStringLiteral("2024-03-10|-|-|00:00:00|00:00:00|00:00:00|00:00:00")}));
    // A second call creates nothing new.
    MontaArquivoPonto(QStringLiteral("O'NEIL"), QStringLiteral("1"), QDate(2024, 3, 8), QDate(2024, 3, 10));
    EXPECT_EQ(linhas("O'NEIL").size(), 3);
}

TEST_F(PontoTeste, AnExistingDayKeepsItsPunchesAndGetsItsExpectedTimes) {
    // The first row has punches but no expected times and receives all four. The second already
    // has an expected entry of 09:00, so it stays as it is, with its other expected times still
    // NULL.
    banco().executa(QStringLiteral("insert into ponto (usuario,data,entradaturnoum,saidaturnoum) values"
                                   " ('O''NEIL','2024-03-11','07:58','12:03');"
                                   "insert into ponto (usuario,data,entradaturnoum,entradaprevistaturnoum) values"
                                   " ('O''NEIL','2024-03-12','09:00','09:00')"));
    MontaArquivoPonto(QStringLiteral("O'NEIL"), QStringLiteral("0"), QDate(2024, 3, 11), QDate(2024, 3, 12));
    EXPECT_EQ(linhas("O'NEIL"), (QStringList{QStringLiteral("2024-03-11|07:58:00|12:03:00|08:00:00|12:00:00|13:00:00|17:00:00"),
                                             QStringLiteral("2024-03-12|09:00:00|-|09:00:00|-|-|-")}));
}

TEST_F(PontoTeste, WithoutAScheduleTheRowsHaveNoExpectedTimesWhateverWasWrittenBefore) {
    // O'NEIL goes first so that schedule values kept from one call to the next would show up in
    // the rows of LIVRE. The range of LIVRE includes Monday the 11th, a day on which O'NEIL would
    // have hours.
    MontaArquivoPonto(QStringLiteral("O'NEIL"), QStringLiteral("0"), QDate(2024, 3, 8), QDate(2024, 3, 8));
    MontaArquivoPonto(QStringLiteral("LIVRE"), QStringLiteral("0"), QDate(2024, 3, 9), QDate(2024, 3, 11));
    EXPECT_EQ(linhas("LIVRE"), (QStringList{QStringLiteral("2024-03-09|-|-|-|-|-|-"), QStringLiteral("2024-03-10|-|-|-|-|-|-"),
                                            QStringLiteral("2024-03-11|-|-|-|-|-|-")}));
}

}  // namespace
