// Dates and times as users type them and as SQL wants them.  The clock is
// fixed so that two-digit years and dates without a year do not depend on the
// day the tests run.
#include "core/Datas.h"
#include "core/Globais.h"
#include "support/ApresentadorRoteirizado.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-16 literal, so that accented text such as Março does not depend on
// the 8-bit encoding of the source. The literal must end in a zero, since no length is passed.
QString Q(const char16_t* s) { return QString::fromUtf16(s); }

// The expectations below are worked out from this moment: its year sets the 1975 to 2074 range for
// two-digit years, and TempoDecorrido measures up to it.
const QDateTime kAgora(QDate(2025, 6, 15), QTime(10, 0, 0));

// The clock is shared by the whole process, so it is installed before each test and replaced with
// an empty function afterwards. A test may put in a clock of its own without undoing it.
class Datas : public ::testing::Test {
protected:
    void SetUp() override { DefineRelogioDatas([] { return kAgora; }); }
    void TearDown() override { DefineRelogioDatas({}); }
};

TEST_F(Datas, TextoParaDataReadsTolerantlyAndFallsBackToFixedDates) {
    // There are two fallback dates: empty text or plain spaces give 30/12/1899, while unreadable
    // text, the empty mask included, gives 01/01/0001. A day past the end of its month is pulled
    // back to the last one, but 32/13/2024 is not mended.
    const struct {
        const char16_t* texto;
        QDate esperado;
    } casos[] = {
        {u"05/03/2024", QDate(2024, 3, 5)},
        {u"5/3/2024", QDate(2024, 3, 5)},
        {u" 05 / 03 / 2024 ", QDate(2024, 3, 5)},
        {u"05/03/24", QDate(2024, 3, 5)},
        {u"05/03/75", QDate(1975, 3, 5)},  // 50 years back from 2025 ...
        {u"05/03/74", QDate(2074, 3, 5)},  // ... and 49 ahead
        {u"05/03/0024", QDate(24, 3, 5)},  // four digits are taken as written
        {u"05/03", QDate(2025, 3, 5)},     // no year: this year
        {u"31/02/2024", QDate(2024, 2, 29)},
        {u"31/02/2023", QDate(2023, 2, 28)},
        {u"31/04/2024", QDate(2024, 4, 30)},
        {u"31/02/24", QDate(2024, 2, 29)},  // a two-digit year stays in this century here too
        {u"29/02/2023 10:00", QDate(2023, 2, 28)},
        {u"05/03/2024 10:30", QDate(2024, 3, 5)},
        {u"32/13/2024", QDate(1, 1, 1)},
        {u"abc", QDate(1, 1, 1)},
        {u"  /  /    ", QDate(1, 1, 1)},
        {u"", QDate(1899, 12, 30)},
        {u"   ", QDate(1899, 12, 30)},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoParaData(Q(c.texto)), c.esperado) << Q(c.texto).toStdString();
}

TEST_F(Datas, TwoDigitYearsFollowTheInjectedClock) {
    // Replaces the fixture's clock for this test. Fifty years back from 2080 is 2030, so 30 stays
    // 2030 while 24 falls before the range and becomes 2124.
    DefineRelogioDatas([] { return QDateTime(QDate(2080, 1, 1), QTime(0, 0)); });
    EXPECT_EQ(TextoParaData(QStringLiteral("05/03/24")), QDate(2124, 3, 5));
    EXPECT_EQ(TextoParaData(QStringLiteral("05/03/30")), QDate(2030, 3, 5));
}

TEST_F(Datas, TextoParaDataHoraAndTextoParaHora) {
    EXPECT_EQ(TextoParaDataHora(QStringLiteral("05/03/2024 14:07:09")), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(TextoParaDataHora(QStringLiteral("05/03/2024")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A time alone is placed on 30/12/1899, the same day that empty text gives in TextoParaData.
    EXPECT_EQ(TextoParaDataHora(QStringLiteral("10:30")), QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    // The marker for unreadable text carries 12:12, not midnight. One bad part spoils the whole:
    // with hour 25 the readable date 05/03/2024 is lost too.
    const QDateTime ilegivel(QDate(1, 1, 1), QTime(12, 12, 0));
    EXPECT_EQ(TextoParaDataHora(QStringLiteral("05/03/2024 25:00")), ilegivel);
    EXPECT_EQ(TextoParaDataHora(QStringLiteral("xx")), ilegivel);

    // Unreadable times come back as midnight, so a caller cannot tell them from a typed 00:00 by
    // the result.
    const struct {
        const char16_t* texto;
        QTime esperado;
    } horas[] = {
        {u"9:05", QTime(9, 5)}, {u"10:30:15", QTime(10, 30, 15)}, {u"25:00", QTime(0, 0)},
        {u"10:", QTime(0, 0)},  {u"abc", QTime(0, 0)},             {u"", QTime(0, 0)},
    };
    for (const auto& c : horas) EXPECT_EQ(TextoParaHora(Q(c.texto)), c.esperado) << Q(c.texto).toStdString();
}

TEST_F(Datas, TextShapesOfTypedDates) {
    EXPECT_TRUE(DataEmBranco(QStringLiteral("  /  /    ")));
    EXPECT_TRUE(DataEmBranco(QString()));
    EXPECT_FALSE(DataEmBranco(QStringLiteral(" 5/03/2024")));

    const struct {
        const char* texto;
        const char* esperado;
    } separadores[] = {
        {"01.02.2024", "01/02/2024"}, {"1-2-2024", "1/2/2024"}, {"01/02.2024", "01/02.2024"},
        {"01022024", "01022024"},     {"1.2.3.4", "1/2/3.4"},   {"", ""},
    };
    for (const auto& c : separadores)
        EXPECT_EQ(NormalizaSeparadorData(QLatin1String(c.texto)), QLatin1String(c.esperado)) << c.texto;

    // A missing time and an explicit midnight both become 00:01; another time, such as 08:00, is
    // kept.
    const struct {
        const char* texto;
        const char* esperado;
    } completas[] = {
        {"05/03/2024", "05/03/2024 00:01"},
        {"05/03/2024 00:00", "05/03/2024 00:01"},
        {"05/03/2024 00:00:00", "05/03/2024 00:01"},
        {"05/03/2024 08:00", "05/03/2024 08:00"},
    };
    for (const auto& c : completas) EXPECT_EQ(CompletaHora(QLatin1String(c.texto)), QLatin1String(c.esperado)) << c.texto;

    // The result keeps the colon after the minutes and loses the seconds, so it is not a complete
    // time by itself.
    EXPECT_EQ(ParteHora(QStringLiteral("05/03/2024 10:30:15")), QStringLiteral("10:30:"));
    EXPECT_EQ(ParteHora(QStringLiteral("05/03/2024")), QString());
    // Day and month are padded, the year is widened and the text after the time is dropped. The
    // next case mends the day and adds no time where none was typed.
    EXPECT_EQ(NormalizaDataHora(QStringLiteral("5/3/24 10:30:15 resto")), QStringLiteral("05/03/2024 10:30:15"));
    EXPECT_EQ(NormalizaDataHora(QStringLiteral("31/04/2024")), QStringLiteral("30/04/2024"));

    // Hours count sixty minutes each, 2 * 60 + 5 = 125; a text without a colon is taken as
    // minutes.
    EXPECT_EQ(HoraEmMinutos(QStringLiteral("02:05")), 125);
    EXPECT_EQ(HoraEmMinutos(QStringLiteral("10:30")), 630);
    EXPECT_EQ(HoraEmMinutos(QStringLiteral("45")), 45);
}

TEST_F(Datas, SqlFormsOfDatesAndTimes) {
    // The two writers differ on blanks. DataSql gives null for the empty mask and for zeros, while
    // DataHoraSql gives null here only for empty text and otherwise copies the positions, putting
    // 20 before a year that is not four digits.
    const struct {
        const char16_t* texto;
        const char16_t* data;
        const char16_t* dataHora;
    } casos[] = {
        {u"05/03/2024", u"'2024-03-05'", u"'2024-03-05 00:00:00'"},
        {u"31/04/2024", u"'2024-04-30'", u"'2024-04-31 '"},  // only the date reader mends the day
        {u"05/03/24", u"'2024-03-05'", u"'2024-03-05 00:00:00'"},
        {u"05/03/2024 14:07:09", u"'2024-03-05'", u"'2024-03-05 14:07:09'"},
        {u"  /  /    ", u"null", u"'20  -  -    '"},
        {u"00/00/0000", u"null", u"'0000-00-00 '"},
        {u"", u"null", u"null"},
        // unreadable: kept by position, but nothing that could end the literal
        {u"31/02/24 10:00'; drop", u"'0001-01-01'", u"'2024-02-31 10:00; d'"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DataSql(Q(c.texto)), Q(c.data)) << Q(c.texto).toStdString();
        EXPECT_EQ(DataHoraSql(Q(c.texto)), Q(c.dataHora)) << Q(c.texto).toStdString();
    }
    EXPECT_EQ(DataHoraSql(QStringLiteral("05/03/24 14:07")), QStringLiteral("'2024-03-05 14:07:00'"));
    EXPECT_EQ(DataSqlSemAspas(QStringLiteral("05/03/2024")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(DataSqlSemAspas(QStringLiteral("00/03/2024")), QStringLiteral("null"));
    EXPECT_EQ(DataHoraSqlSemAspas(QStringLiteral("05/03/2024 14:07:09")), QStringLiteral("2024-03-05 14:07:09"));
    // The backslash and the quote are dropped, leaving xy in the day's place. Month and year are
    // empty, so only the 20 prefix, the two dashes and the space before the absent time surround
    // it.
    EXPECT_EQ(DataHoraSqlSemAspas(QStringLiteral("x\\'y")), QStringLiteral("20--xy "));

    // Seconds are cut off and the hour is padded, but the range is not checked: 25:00 passes
    // through. Quotes and backslashes are removed, so the literal cannot be closed early.
    const struct {
        const char* texto;
        const char* esperado;
    } horas[] = {
        {"9:05", "'09:05'"},   {"10:30:45", "'10:30'"}, {" ", "null"},   {"  :  ", "null"},
        {"25:00", "'25:00'"},  {"1'0\\", "'10'"},       {"", "null"},
    };
    for (const auto& c : horas) EXPECT_EQ(HoraSql(QLatin1String(c.texto)), QLatin1String(c.esperado)) << c.texto;
}

TEST_F(Datas, WritersForPeople) {
    const QDate d(2024, 3, 5);
    const QDateTime m(d, QTime(9, 5, 7));
    EXPECT_EQ(DataParaTexto(d), QStringLiteral("05/03/2024"));
    // 01/01/0001 is a valid QDate and is written out in full; only an invalid date becomes empty
    // text.
    EXPECT_EQ(DataParaTexto(QDate(1, 1, 1)), QStringLiteral("01/01/0001"));
    EXPECT_EQ(DataParaTexto(QDate()), QString());
    EXPECT_EQ(DataHoraParaTexto(m), QStringLiteral("05/03/2024 09:05:07"));
    EXPECT_EQ(DataHoraParaTexto(QDateTime()), QString());
    // The short form leaves out the year and pads the date but not the time, hence 9:5 for 09:05.
    EXPECT_EQ(DataHoraCurtaTexto(m), QStringLiteral("05/03 9:5"));
    EXPECT_EQ(DataAnoDoisDigitos(d), QStringLiteral("05/03/24"));
    EXPECT_EQ(DataAnoCurto(d), QStringLiteral("05/03/24"));
    EXPECT_EQ(HoraParaTexto(m), QStringLiteral("09:05:07"));
    EXPECT_EQ(HoraMinutoTexto(m), QStringLiteral("09:05"));
    EXPECT_EQ(HoraDoisDigitos(m), QStringLiteral("09"));
    EXPECT_EQ(DiaDoisDigitos(d), QStringLiteral("05"));
    EXPECT_EQ(MesDoisDigitos(d), QStringLiteral("03"));
    EXPECT_EQ(DiaNumero(d), 5);
    EXPECT_EQ(AnoQuatroDigitos(d), QStringLiteral("2024"));
    // A year below 100 is moved into this century here, while the two-digit writer below does not
    // even pad: year 7 gives a single 7.
    EXPECT_EQ(AnoQuatroDigitos(QDate(24, 1, 1)), QStringLiteral("2024"));
    EXPECT_EQ(AnoDoisDigitos(d), QStringLiteral("24"));
    EXPECT_EQ(AnoDoisDigitos(QDate(7, 1, 1)), QStringLiteral("7"));
    EXPECT_EQ(DataExtenso(d), Q(u"05 de Março de 2024"));
    EXPECT_EQ(MesExtenso(QDate(2024, 12, 1)), QStringLiteral("Dezembro"));

    const struct {
        QDate data;
        const char16_t* nome;
        const char16_t* semAcento;
    } semana[] = {
        {QDate(2024, 3, 3), u"Domingo", u"Domingo"}, {QDate(2024, 3, 5), u"Terça", u"Terca"},
        {QDate(2024, 3, 9), u"Sábado", u"Sabado"},   {QDate(2024, 3, 4), u"Segunda", u"Segunda"},
    };
    for (const auto& c : semana) {
        EXPECT_EQ(DiaSemana(c.data), Q(c.nome));
        EXPECT_EQ(DiaSemanaSemAcento(c.data), Q(c.semAcento));
    }

    const struct {
        QDate data;
        int dias;
    } meses[] = {{QDate(2024, 2, 10), 29}, {QDate(2023, 2, 10), 28}, {QDate(2024, 4, 10), 30}, {QDate(2024, 1, 10), 31}};
    for (const auto& c : meses) EXPECT_EQ(DiasDoMes(c.data), c.dias) << c.data.toString(Qt::ISODate).toStdString();
}

TEST_F(Datas, AgesAndMonthCounts) {
    const QDate d(2020, 1, 10);
    // Years count 365 days and months 30, whatever the calendar says: 800 = 2 * 365 + 2 * 30 + 10.
    // Below a month the text changes to days, hours and minutes; zero and negative spans give
    // empty text.
    const struct {
        int dias;
        const char* esperado;
    } idades[] = {{800, "02a 02m 10d "}, {365, "01a 00m 00d "}, {45, "01m 15d "}, {5, "05d 00h 00m "}, {0, ""}, {-3, ""}};
    for (const auto& c : idades) EXPECT_EQ(IdadeTexto(d, d.addDays(c.dias)), QLatin1String(c.esperado)) << c.dias;

    // Both end months count and the days are ignored. November to February is 2 - 11 + 1 + 12 = 4.
    // Within one year nothing is added: March back to February gives 0, written as empty text, and
    // March back to January gives -1, which appears as 65535, its unsigned 16-bit form.
    const struct {
        QDate de, ate;
        const char* esperado;
    } meses[] = {
        {QDate(2024, 11, 15), QDate(2025, 2, 10), "4"},
        {QDate(2024, 1, 15), QDate(2024, 3, 20), "3"},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), "1"},
        {QDate(2020, 11, 15), QDate(2025, 2, 10), "4"},  // the years between do not count
        {QDate(2024, 3, 15), QDate(2024, 2, 10), ""},
        {QDate(2024, 3, 15), QDate(2024, 1, 10), "65535"},
    };
    for (const auto& c : meses) EXPECT_EQ(QuantidadeMeses(c.de, c.ate), QLatin1String(c.esperado)) << c.esperado;
}

TEST_F(Datas, DurationsInSecondsAndMinutes) {
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Leading zero units are left out, but the
    // clock form keeps at least minutes and seconds and sets the days apart with a dot.
    const struct {
        qint64 segundos;
        const char* duracao;
        const char* hora;
    } casos[] = {
        {90061, "01d 01h 01m 01s", "01.01:01:01"},
        {3725, "01h 02m 05s", "01:02:05"},
        {125, "02m 05s", "02:05"},
        {59, "59s", "00:59"},
        {0, "00s", "00:00"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DuracaoTexto(c.segundos), QLatin1String(c.duracao));
        EXPECT_EQ(SegundosParaHora(c.segundos), QLatin1String(c.hora));
    }

    // Hours run past 24 without turning into days, so 6000 minutes give 100:00. For -30 the hour
    // part is 0 and cannot carry the sign, which has to be written separately.
    const struct {
        qint64 minutos;
        const char* esperado;
    } minutos[] = {{125, "02:05"}, {-30, "-00:30"}, {-125, "-02:05"}, {6000, "100:00"}, {0, "00:00"}};
    for (const auto& c : minutos) EXPECT_EQ(MinutosEmHora(c.minutos), QLatin1String(c.esperado)) << c.minutos;

    // differences within a month are exact
    const QDateTime de(QDate(2024, 3, 5), QTime(10, 0, 0));
    const QDateTime ate(QDate(2024, 3, 6), QTime(11, 1, 1));
    EXPECT_EQ(DuracaoTexto(DataHoraEmSegundos(ate) - DataHoraEmSegundos(de)), QStringLiteral("01d 01h 01m 01s"));

    // Elapsed milliseconds are rounded to the nearest second: 3725.4 s gives 01:02:05 and 3725.6 s
    // gives 01:02:06.
    EXPECT_EQ(TempoDecorrido(kAgora.addMSecs(-3725400)), QStringLiteral("01:02:05"));
    EXPECT_EQ(TempoDecorrido(kAgora.addMSecs(-3725600)), QStringLiteral("01:02:06"));
}

// The refusal message begins with the global UsuarioLogado, so a known name is set here and the
// previous one restored. The overrides call the Datas versions themselves; without that the clock
// would not be fixed or removed.
class ValidaDataTeste : public Datas {
protected:
    void SetUp() override {
        Datas::SetUp();
        usuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("ana");
    }
    void TearDown() override {
        UsuarioLogado = usuario_;
        Datas::TearDown();
    }
    ApresentadorRoteirizado apresentador;
    QString usuario_;
};

TEST_F(ValidaDataTeste, AcceptsValidDatesSilently) {
    for (const char* texto : {"01/02/2024", "29/02/24", "31/12/99", "5/3/2024", "5/3/24"}) {
        EXPECT_NO_THROW(ValidaData(QLatin1String(texto), QStringLiteral("Data"))) << texto;
    }
    // The requests are not cleared inside the loop, so this one check covers all the texts above.
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
}

TEST_F(ValidaDataTeste, RefusesAnInvalidDateWithTheMessageAndEndsTheAction) {
    // Nothing is mended here: 31/04/2024, which TextoParaData turns into 30/04, is refused, and so
    // is the empty mask.
    for (const char* texto : {"29/02/2023", "29/02/23", "31/04/2024", "  /  /    ", "ab/cd/efgh"}) {
        apresentador.limpa();
        EXPECT_THROW(ValidaData(QLatin1String(texto), QStringLiteral("Data de Nascimento")), AbortoSilencioso) << texto;
        // Must stop the test when it fails, because first() on an empty list is not allowed.
        ASSERT_EQ(apresentador.pedidos().size(), 1) << texto;
        const PedidoMensagem& p = apresentador.pedidos().first();
        EXPECT_EQ(p.texto, Q(u"ana Data de Nascimento está Incorreta, por favor Verifique."));
        EXPECT_EQ(p.titulo, Q(u"Atenção"));
        EXPECT_EQ(p.tipo, QStringLiteral("OK"));
    }
}

TEST_F(ValidaDataTeste, PutsTheFocusOnTheGivenControl) {
    QWidget janela;
    // The layout belongs to janela and makes it the parent of both line edits, so all of them are
    // deleted with the window.
    auto* layout = new QVBoxLayout(&janela);
    auto* outro = new QLineEdit;
    auto* data = new QLineEdit;
    layout->addWidget(outro);
    layout->addWidget(data);
    janela.show();
    janela.activateWindow();
    // Focus starts on the other field, so finding it on data afterwards can only come from
    // ValidaData.
    outro->setFocus();
    EXPECT_THROW(ValidaData(QStringLiteral("30/02/2024"), QStringLiteral("Data"), data), AbortoSilencioso);
    // Asks the window for its own focus child, which is kept even when the platform does not make
    // the window active.
    EXPECT_EQ(janela.focusWidget(), data);
}

} // namespace
