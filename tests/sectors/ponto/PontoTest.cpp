// The time clock's arithmetic, punches, corrections and period balance.

#include "common/PontoEletronico.h"
#include "core/Datas.h"
#include "core/RotinasTexto.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaUsuarios.h"
#include "sectors/ponto/Ponto.h"
#include "support/SqlTeste.h"

namespace {

// Checks the time clock's arithmetic on values built in memory, then its punching, correction and
// balance routines against database rows. The helper below builds one day from three groups of
// four times, each in the order entry one, exit one, entry two, exit two, and the result goes
// straight to the minute counters. The PontoBanco tests insert rows into ponto instead.
// PreparaBatida then picks the day and slot and GravaBatida stores the punch, while
// CalculaSaldoPonto fills imphora on the connection until DescartaSaldoPonto removes it.
DiaPonto Dia(std::array<QString, 4> prevista, std::array<QString, 4> batida, std::array<QString, 4> correcao = {}) {
    DiaPonto d;
    d.data = QDate(2024, 3, 4);
    d.prevista = prevista;
    d.batida = batida;
    d.correcao = correcao;
    return d;
}

TEST(PontoCalculo, ShiftMinutesCrossMidnightAndCorrectionsTakePrecedence) {
    // A night shift 22:00–06:00 punched 22:00 and 06:10.
    const DiaPonto noite = Dia({"22:00", "06:00", "", ""}, {"22:00", "06:10", "", ""});
    // An exit earlier than its entry belongs to the next day: 06:00 is minute 360 and 22:00 is
    // minute 1320, so 360 - 1320 + 1440 = 480.
    EXPECT_EQ(MinutosPrevistos(noite), 480);
    // Ten minutes past the expected exit gives 490, and the difference of 10 prints as 00:10.
    EXPECT_EQ(MinutosRealizados(noite), 490);
    EXPECT_EQ(MinutosEmHora(MinutosRealizados(noite) - MinutosPrevistos(noite)), QStringLiteral("00:10"));
    // Only the exit of shift one corrected: counted from the punched entry.
    EXPECT_EQ(MinutosRealizados(Dia({"08:00", "12:00", "", ""}, {"08:00", "11:00", "", ""}, {"", "12:30", "", ""})), 270);
    // A corrected exit without any entry counts for neither shift.
    EXPECT_EQ(MinutosRealizados(Dia({}, {"", "", "", ""}, {"", "12:00", "", "18:00"})), 0);
    // Equal entry and exit count nothing; seconds are dropped.
    EXPECT_EQ(DuracaoTurno(QStringLiteral("10:00"), QStringLiteral("10:00")), 0);
    // The true gap is 29 minutes and 2 seconds. Both times are cut to the minute before
    // subtracting, hence 30 and not 29.
    EXPECT_EQ(DuracaoTurno(QStringLiteral("10:00:59"), QStringLiteral("10:30:01")), 30);
}

TEST(PontoCalculo, TypedTimes) {
    // An empty text and a bare mask of blanks around the colon count as valid, so a time may be
    // left unfilled. 00:00 is a real time, not a blank.
    for (const char* bom : {"00:30", "23:59", "00:00", "", "  :  "}) EXPECT_TRUE(HorarioValido(QString::fromLatin1(bom))) << bom;
    // Hour 24, minute 60, a letter among the digits and a missing minutes part are each enough for
    // a refusal.
    for (const char* ruim : {"25:70", "24:00", "12:60", "1a:00", "12"}) EXPECT_FALSE(HorarioValido(QString::fromLatin1(ruim))) << ruim;
}

TEST(PontoCalculo, TotalsRunToTodayInTheCurrentMonth) {
    // Both maps go from the day of the month to minutes.
    const QMap<int, qint64> previstos{{1, 480}, {2, 480}, {20, 480}};
    const QMap<int, qint64> realizados{{1, 500}, {2, 470}, {20, 600}};
    // In March 2024 on the 2nd, the 20th does not count yet.
    TotaisPonto t = Totalizador(previstos, realizados, QStringLiteral("03/2024"), QDate(2024, 3, 2));
    // Days 1 and 2 give 480 + 480 = 960 minutes. The totals carry a leading space, which the
    // credit and debit texts do not have.
    EXPECT_EQ(t.previsto, QStringLiteral(" 16:00"));
    // 500 + 470 = 970 minutes, ten more than expected, so only the credit is filled. Counting the
    // 20th would have made it 1570 against 1440.
    EXPECT_EQ(t.realizado, QStringLiteral(" 16:10"));
    EXPECT_EQ(t.credito, QStringLiteral("00:10"));
    EXPECT_TRUE(t.debito.isEmpty());
    // A past month runs to its last day; less worked is a debit.
    t = Totalizador(previstos, {{1, 100}}, QStringLiteral("03/2024"), QDate(2024, 5, 2));
    EXPECT_TRUE(t.credito.isEmpty());
    // With the 20th included 1440 minutes are expected and 100 were worked; the missing 1340 print
    // as 22:20 behind a minus sign.
    EXPECT_EQ(t.debito, QStringLiteral("-22:20"));
}

TEST(PontoCalculo, WorkstationsAndPasswords) {
    // An empty list restricts nothing, so a workstation of whatever name may punch.
    EXPECT_TRUE(MicroPodeBaterPonto({}, QStringLiteral("qualquer")));
    EXPECT_TRUE(MicroPodeBaterPonto({QStringLiteral("AAA-111"), QStringLiteral("BBB-222")}, QStringLiteral("BBB-222")));
    EXPECT_FALSE(MicroPodeBaterPonto({QStringLiteral("AAA-111")}, QStringLiteral("CCC-333")));
    // Once a list exists, a machine without a signature is refused like one that is not on it.
    EXPECT_FALSE(MicroPodeBaterPonto({QStringLiteral("AAA-111")}, QString()));

    // The arguments of ConfereSenhaPonto below are the typed password, the one stored as plain
    // text and the stored code.
    const QString codigo = CodificaSenha(QStringLiteral("SEGREDO"), ComprimentoCodigoSenha);
    // Blanks alone are reported as an empty password, not a wrong one, even though both stored
    // forms are present.
    EXPECT_EQ(ConfereSenhaPonto(QStringLiteral("  "), QStringLiteral("SEGREDO"), codigo), SenhaPonto::EmBranco);
    // Either stored form is enough by itself: here the plain text matches with no code, and on the
    // next line the code matches with no plain text.
    EXPECT_EQ(ConfereSenhaPonto(QStringLiteral("SEGREDO"), QStringLiteral("SEGREDO"), QString()), SenhaPonto::Aceita);
    EXPECT_EQ(ConfereSenhaPonto(QStringLiteral("SEGREDO"), QString(), codigo), SenhaPonto::Aceita);
    EXPECT_EQ(ConfereSenhaPonto(QStringLiteral("OUTRA"), QStringLiteral("SEGREDO"), codigo), SenhaPonto::Incorreta);
    // An employee without any stored password never matches.
    EXPECT_EQ(ConfereSenhaPonto(QStringLiteral("X"), QString(), QString()), SenhaPonto::Incorreta);
}

TEST(PontoCalculo, AnExpectedEntryNeedsItsExit) {
    // The result is the slot of the missing exit, counted from 0: 1 is the exit of shift one and 3
    // the exit of shift two.
    EXPECT_EQ(SaidaPrevistaFaltando(Dia({"08:00", "", "", ""}, {})), 1);
    EXPECT_EQ(SaidaPrevistaFaltando(Dia({"08:00", "12:00", "13:00", ""}, {})), 3);
    // A shift with neither entry nor exit expected is complete, so shift two raises nothing here.
    EXPECT_EQ(SaidaPrevistaFaltando(Dia({"08:00", "12:00", "", ""}, {})), std::nullopt);
}

// Gives each test empty ponto and vendedor tables, with helpers to insert a day and read one time
// back.
class PontoBanco : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Leaving here does not stop the test body from running, which is why each test repeats
        // this check before touching the database.
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"ponto", "pontooco"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "vendedor")));
        // Rows left by an earlier test would change slots, row counts and percentages, so both
        // tables start empty.
        banco().executa(QStringLiteral("delete from vendedor; delete from ponto"));
    }
    // The columns and values are spliced in as SQL text. The caller therefore puts quotes around
    // each time and may pass null for an empty slot.
    void dia(const QString& usuario, const QString& data, const QString& colunas, const QString& valores) {
        banco().executa(QStringLiteral("insert into ponto (usuario,data,%1) values ('%2','%3',%4)")
                            .arg(colunas, usuario, data, valores));
    }
    // Reads one time column as hours and minutes. A null comes back as a dash, which tells an
    // unfilled slot from 00:00.
    QString hora(const QString& coluna, const QString& data, const QString& usuario = QStringLiteral("JOAO")) {
        return um(QStringLiteral("select ifnull(time_format(%1,'%H:%i'),'-') from ponto where usuario='%2' and data='%3'")
                      .arg(coluna, usuario, data));
    }
};

TEST_F(PontoBanco, PunchesFillTheNextExpectedSlotAndANightExitGoesToTheDayBefore) {
    if (!preparado()) return;
    const QString prev = QStringLiteral("entradaprevistaturnoum,saidaprevistaturnoum");
    // Yesterday's night shift is still open: this morning's exit belongs to it.
    dia(QStringLiteral("JOAO"), QStringLiteral("2024-03-04"), prev + QStringLiteral(",entradaturnoum"),
        QStringLiteral("'22:00','06:00','22:00'"));
    // Today's row has its entry free too. Looking at today alone would wrongly put the 06:10 punch
    // there as an entry.
    dia(QStringLiteral("JOAO"), QStringLiteral("2024-03-05"), prev, QStringLiteral("'22:00','06:00'"));
    BatidaPonto b = PreparaBatida(rede(), QStringLiteral("JOAO"), QDateTime(QDate(2024, 3, 5), QTime(6, 10, 42)),
                                  QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(b.resultado, BatidaPonto::Preparada);
    // The punch of the 5th is dated the 4th, and slot 1 is the exit of shift one.
    EXPECT_EQ(b.data, QDate(2024, 3, 4));
    EXPECT_EQ(b.slot, 1);
    // The clock read 06:10:42; the seconds are dropped.
    EXPECT_EQ(b.hora, QStringLiteral("06:10"));
    // Saving matters for the next step too: the second PreparaBatida moves on to the 5th only
    // because the exit of the 4th is now filled.
    ASSERT_TRUE(GravaBatida(rede(), b));
    EXPECT_EQ(hora(QStringLiteral("saidaturnoum"), QStringLiteral("2024-03-04")), QStringLiteral("06:10"));
    // With the crossing exit filled, the evening's entry goes to today.
    b = PreparaBatida(rede(), QStringLiteral("JOAO"), QDateTime(QDate(2024, 3, 5), QTime(21, 58)), QDate(2024, 3, 1),
                      QDate(2024, 3, 31));
    ASSERT_EQ(b.resultado, BatidaPonto::Preparada);
    EXPECT_EQ(b.data, QDate(2024, 3, 5));
    EXPECT_EQ(b.slot, 0);
}

TEST_F(PontoBanco, ASlotWithoutAnExpectedTimeIsNeverPunched) {
    if (!preparado()) return;
    // Shift two has no expected times: after both punches of shift one,
    // nothing is prepared.  An expected 00:00 is a time like any other.
    dia(QStringLiteral("JOAO"), QStringLiteral("2024-03-05"),
        QStringLiteral("entradaprevistaturnoum,saidaprevistaturnoum,entradaturnoum,saidaturnoum"),
        QStringLiteral("'00:00','12:00','00:01','12:00'"));
    // At 13:00 both punches of shift one exist and the slots of shift two have null as expected
    // time, so none is left to fill.
    EXPECT_EQ(PreparaBatida(rede(), QStringLiteral("JOAO"), QDateTime(QDate(2024, 3, 5), QTime(13, 0)), QDate(2024, 3, 1),
                            QDate(2024, 3, 31))
                  .resultado,
              BatidaPonto::NadaAPreparar);
    // No row and no schedule to build one from: the sheet builder makes a
    // row without expected times, which takes no punch.
    EXPECT_EQ(PreparaBatida(rede(), QStringLiteral("NINGUEM"), QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QDate(2024, 3, 5),
                            QDate(2024, 3, 5))
                  .resultado,
              BatidaPonto::NadaAPreparar);
}

TEST_F(PontoBanco, CorrectionsAreRefusedInOrder) {
    if (!preparado()) return;
    // One filled time out of the four is enough to count as a correction.
    const std::array<QString, 4> nenhum{}, uma{QString(), QStringLiteral("12:00"), QString(), QString()};
    // Each refused row spoils a single thing and keeps the rest good, so the refusal can have only
    // that cause. The last row is good throughout.
    const struct {
        const char* motivo;
        const char* detalhe;
        bool comHora;
        RecusaCorrecao esperada;
    } casos[] = {{" ", "x", true, RecusaCorrecao::MotivoEmBranco},
                 {"Férias", "x", true, RecusaCorrecao::MotivoIncorreto},
                 {"Médico", " ", true, RecusaCorrecao::DetalheEmBranco},
                 {"Médico", "consulta", false, RecusaCorrecao::SemHorario},
                 {"Médico", "consulta", true, RecusaCorrecao::Nenhuma}};
    for (const auto& c : casos)
        EXPECT_EQ(ConfereCorrecao(rede(), QString::fromUtf8(c.motivo), QString::fromUtf8(c.detalhe), c.comHora ? uma : nenhum),
                  c.esperada)
            << c.motivo << '/' << c.detalhe;
}

TEST_F(PontoBanco, TheBalanceAppliesCorrectionsToItsCopyOnlyAndSkipsDaysToCome) {
    if (!preparado()) return;
    const QString cols = QStringLiteral(
        "entradaprevistaturnoum,saidaprevistaturnoum,entradaprevistaturnodois,saidaprevistaturnodois,"
        "entradaturnoum,saidaturnoum,entradaturnodois,saidaturnodois");
    // A blank in the nickname: no table is named after it any more.
    const QString u = QStringLiteral("CAIXA 2");
    // Expected 240 + 300 = 540. Worked 235 + 330 = 565, because the entry was five minutes late
    // and the last exit thirty minutes over: balance 25.
    dia(u, QStringLiteral("2024-03-04"), cols, QStringLiteral("'08:00','12:00','13:00','18:00','08:05','12:00','13:00','18:30'"));
    // The punched exit 17:00 would give 480. The correction to 18:00 replaces it in the sum,
    // giving 540 and a balance of 0.
    dia(u, QStringLiteral("2024-03-05"), cols + QStringLiteral(",correcaosaidaturnodois,motivo,ocorrencia"),
        QStringLiteral("'08:00','12:00','13:00','18:00','08:00','12:00','13:00','17:00','18:00','Médico','retorno'"));
    // Shift two crosses midnight: 240 + 480 = 720 expected, 240 + 470 = 710 worked.
    dia(u, QStringLiteral("2024-03-06"), cols, QStringLiteral("'08:00','12:00','22:00','06:00','08:00','12:00','22:10','06:00'"));
    // No punches on a day already reached, so the whole 540 becomes a debit.
    dia(u, QStringLiteral("2024-03-07"), cols, QStringLiteral("'08:00','12:00','13:00','18:00',null,null,null,null"));
    // The day after "now" keeps its zeros.
    dia(u, QStringLiteral("2024-03-08"), cols, QStringLiteral("'08:00','12:00','13:00','18:00','08:00','12:00',null,null"));

    const SaldoPonto s = CalculaSaldoPonto(rede(), u, QDate(2024, 3, 1), QDate(2024, 3, 31), QDateTime(QDate(2024, 3, 7), QTime(19, 0)));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.linhas, 5);
    EXPECT_EQ(s.ajustados, 1);
    // One adjusted day among five rows. The day to come still counts as a row here, although its
    // minutes stay zero.
    EXPECT_EQ(s.percentual, QStringLiteral("20 %"));
    Consulta q(&rede());
    // concat_ws leaves out nulls but keeps empty strings, so the trailing bars expected below show
    // that a zero prints as an empty text.
    q.setSql(QStringLiteral("select concat_ws('|',data,devida,trab,saldo,imptrab,impsaldo) r from imphora order by data"));
    ASSERT_TRUE(q.abre());
    QStringList linhas;
    for (q.primeiro(); !q.eof(); q.proximo()) linhas << q.campo(u"r").comoTexto();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("2024-03-04|540|565|25|09:25|00:25"),
                                   QStringLiteral("2024-03-05|540|540|0|09:00|"),
                                   QStringLiteral("2024-03-06|720|710|-10|11:50|-00:10"),
                                   QStringLiteral("2024-03-07|540|0|-540||-09:00"),
                                   QStringLiteral("2024-03-08|0|0|0||")}));
    // The sheet itself keeps the punch; the work table is the connection's own.
    EXPECT_EQ(hora(QStringLiteral("saidaturnodois"), QStringLiteral("2024-03-05"), u), QStringLiteral("17:00"));
    EXPECT_TRUE(banco().consulta(QStringLiteral("show tables like 'imphora%'")).isEmpty());
    DescartaSaldoPonto(rede());
    // After the discard the table must be gone from this same connection, so opening the query has
    // to fail.
    q.setSql(QStringLiteral("select * from imphora"));
    EXPECT_FALSE(q.abre());
}

TEST_F(PontoBanco, AdjustedShareIsAWholePercentage) {
    if (!preparado()) return;
    QStringList valores;
    // Days 1 to 3 get a correction and the other 19 get null. The day is padded to two digits to
    // form a date.
    for (int d = 1; d <= 22; ++d)
        valores << QStringLiteral("('ANA','2024-02-%1',%2)").arg(d, 2, 10, QLatin1Char('0')).arg(d <= 3 ? "'08:00'" : "null");
    banco().executa(QStringLiteral("insert into ponto (usuario,data,correcaoentradaturnoum) values ") + valores.join(u','));
    const SaldoPonto s = CalculaSaldoPonto(rede(), QStringLiteral("ANA"), QDate(2024, 2, 1), QDate(2024, 2, 29),
                                           QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    EXPECT_EQ(s.ajustados, 3);
    // 3 of 22 is 13.6 percent, cut to 13 and not rounded to 14. The divisor is the number of rows,
    // not the 29 days of the period, which would give 10.
    EXPECT_EQ(s.percentual, QStringLiteral("13 %"));
    DescartaSaldoPonto(rede());
}

}  // namespace
