/*
 * Checks the number routines: cutting, rounding, splitting number texts, spelling amounts in words
 * and drawing unused numbers. Most tests run a table of inputs and expected results through one
 * function and print the input on failure. The rounding cases are chosen where the decimal text a
 * person reads and the binary value behind it would give different results. Tests that change
 * shared state, such as the default locale, FormProceda or the currency names, put the old value
 * back because later tests in the process read it. The draws use an in-memory registry whose clock
 * stands still, so time windows can be worked out exactly.
 */
#include "core/Numeros.h"

#include "core/Globais.h"
#include "core/Proceda.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// Passed explicitly, so that the spelling cases do not depend on the global currency names.
const NomesMoeda Real{QStringLiteral("REAL"), QStringLiteral("REAIS")};

struct CasoValor {
    double entrada;
    double esperado;
};

// The cut goes toward zero, so -2.999 gives -2.99. A plain multiply, floor and divide would fail
// on 0.29, since 0.29 * 100 is just below 29 and would end as 0.28. Fifteen whole digits still
// pass, while 1e16 gives 0.
TEST(TruncaDecimais, CutsToTheDecimalsAndZeroesWhatTheTextCannotHold) {
    const CasoValor casos[] = {
        {2.999, 2.99},   {-2.999, -2.99}, {1.005, 1.0},    {0.29, 0.29},
        {0.0005, 0.0},   {-0.0005, 0.0},  {0.001, 0.0},    {1e16, 0.0},
        {123456.789, 123456.78},          {7.0, 7.0},
        // 0.29 * 100 is 28.999999999999996 in binary; the screens show 29.
        {0.29 * 100, 29.0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(TruncaDecimais(c.entrada, 2), c.esperado) << c.entrada;
    EXPECT_DOUBLE_EQ(TruncaDecimais(2.9999, 3), 2.999);
    EXPECT_DOUBLE_EQ(TruncaDecimais(0.001, 3), 0.001);
    EXPECT_DOUBLE_EQ(TruncaDecimais(999999999999999.0, 2), 999999999999999.0);
    // Infinity and NaN come back as plain zero instead of spreading through later sums.
    EXPECT_EQ(TruncaDecimais(std::numeric_limits<double>::infinity(), 2), 0.0);
    EXPECT_EQ(TruncaDecimais(std::nan(""), 2), 0.0);
}

TEST(TruncaDecimais, WithoutDecimalsFollowsTheInstallationSetting) {
    EXPECT_DOUBLE_EQ(TruncaDecimais(2.9999), 2.99);  // before the global-state form exists
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    // Points the global at a local object, so the old pointer must be restored before the test
    // returns.
    FormProceda = &proceda;
    proceda.Decimais = QStringLiteral("3");
    EXPECT_DOUBLE_EQ(TruncaDecimais(2.9999), 2.999);
    // With no decimals given, ArredondaModo reads the setting too: mode 2 yields three places
    // here, but two places in the table where 2 decimals are passed.
    EXPECT_DOUBLE_EQ(ArredondaModo(2, 2.3455), 2.346);
    FormProceda = anterior;
}

TEST(Arredonda, RoundsHalfAwayFromZeroOnTheShownDecimalText) {
    // 0.125 is an exact tie in binary and must give 0.13, where rounding to even would give 0.12.
    // 99.995 carries through every digit to 100.
    const CasoValor casos2[] = {
        {2.675, 2.68},  // binary 2.67499999..., shown as 2,675
        {1.005, 1.01},  {-2.675, -2.68}, {2.674, 2.67}, {0.125, 0.13},
        {0.0049, 0.0},  {99.995, 100.0}, {-0.005, -0.01},
        // Only 10 significant digits survive above 99,999,999.99.
        {123456789.126, 123456789.1},
    };
    for (const auto& c : casos2)
        EXPECT_DOUBLE_EQ(Arredonda2(c.entrada), c.esperado) << c.entrada;

    EXPECT_DOUBLE_EQ(Arredonda4(1.23455), 1.2346);
    // Twelve significant digits survive here, so the ten-digit limit seen with Arredonda2 does not
    // apply to this value.
    EXPECT_DOUBLE_EQ(Arredonda4(12345678.123456), 12345678.1235);
    // The number of places comes first and the value second, the reverse of TruncaDecimais.
    EXPECT_DOUBLE_EQ(ArredondaCasas(3, 2.0005), 2.001);
    EXPECT_DOUBLE_EQ(ArredondaCasas(0, 2.5), 3.0);
    EXPECT_DOUBLE_EQ(ArredondaCasas(1, 0.05), 0.1);
}

TEST(Arredonda, IgnoresTheSystemLocale) {
    const QLocale anterior;
    // German swaps the roles of point and comma, so any conversion through the default locale
    // would misread 1234.565. The setting is process-wide, hence the restore at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(Arredonda2(1234.565), 1234.57);
    EXPECT_DOUBLE_EQ(TruncaDecimais(1234.569, 2), 1234.56);
    EXPECT_EQ(ValorPorExtenso(1.5, Real), QStringLiteral("UM REAL E CINQUENTA CENTAVOS"));
    QLocale::setDefault(anterior);
}

TEST(TruncaCasas, RoundsToSevenDecimalsThenCuts) {
    EXPECT_DOUBLE_EQ(TruncaCasas(2, 2.999), 2.99);
    // 1.99999999 is 2.0000000 at 7 decimals before the cut.
    EXPECT_DOUBLE_EQ(TruncaCasas(2, 1.99999999), 2.0);
    // Negative values are also cut toward zero; a floor would give -1.235.
    EXPECT_DOUBLE_EQ(TruncaCasas(3, -1.23456), -1.234);
    EXPECT_DOUBLE_EQ(TruncaCasas(0, 9.9), 9.0);
}

// With mode 2, 2.3449 becomes 2.35, though a single rounding to two places gives 2.34. The result
// is the same as rounding first to 2.345 and then to two places.
TEST(ArredondaModo, ValueEndingInFiveAtTheInspectedPlaceGoesUp) {
    struct Caso {
        int modo;
        double entrada;
        int decimais;
        double esperado;
    } const casos[] = {
        {2, 2.345, 2, 2.35},    {2, 2.344, 2, 2.34},     {2, 1.005, 2, 1.01},  {2, 2.3449, 2, 2.35},
        {3, 2.3455, 2, 2.346},  {3, 2.3454, 2, 2.345},   {4, 1.00005, 2, 1.0001},
        {4, 1.00004, 2, 1.0},
        // Without decimals, or with an unknown mode, nothing changes.
        {2, 2.345, 0, 2.345},   {7, 2.345, 2, 2.345},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaModo(c.modo, c.entrada, c.decimais), c.esperado)
            << "modo " << c.modo << " valor " << c.entrada;
}

// Only a comma opens the decimal part, so "1234.99" has none. Its digits are read as a whole
// number, at most three of them: "0,5" gives 5 and "7,1239" gives 123. The sign stays with the
// whole part, and text that is no number gives 0.
TEST(ParteInteiraDecimal, SplitsBrazilianAndDottedNumberTexts) {
    struct Caso {
        const char* texto;
        qint64 inteira;
        qint64 decimal;
    } const casos[] = {
        {"1.234,56", 1234, 56}, {"1234.99", 1234, 0}, {"abc", 0, 0},  {"0,5", 0, 5},
        {"12", 12, 0},          {"7,1239", 7, 123},   {"-3,25", -3, 25}, {"", 0, 0},
        {"1,ab", 1, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ParteInteira(QString::fromUtf8(c.texto)), c.inteira) << c.texto;
        EXPECT_EQ(ParteDecimal(QString::fromUtf8(c.texto)), c.decimal) << c.texto;
    }
}

TEST(ValorPorExtenso, SpellsAmountsInReais) {
    struct Caso {
        double valor;
        const char* extenso;
    } const casos[] = {
        {1234.56, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {1234.00, "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS"},
        {1.00, "UM REAL"},
        {0.01, "UM CENTAVO"},
        {0.50, "CINQUENTA CENTAVOS"},
        {0.0, "ZERO"},
        {1000000.0, "UM MILHAO DE REAIS"},
        {2000000.0, "DOIS MILHOES DE REAIS"},
        {1001000.0, "UM MILHAO, UM MIL REAIS"},
        {1000.0, "UM MIL REAIS"},
        {100.50, "CEM REAIS E CINQUENTA CENTAVOS"},
        {101.0, "CENTO E UM REAIS"},
        {215.0, "DUZENTOS E QUINZE REAIS"},
        {40.0, "QUARENTA REAIS"},
        {1000000000.0, "UM BILHAO DE REAIS"},
        {3500000001.0, "TRES BILHOES, QUINHENTOS MILHOES E UM REAIS"},
        {1.01, "UM REAL E UM CENTAVO"},
        {-12.5, "DOZE REAIS E CINQUENTA CENTAVOS"},
        // The words follow the amount written with two decimals.
        {0.999, "UM REAL"},
        {0.004, "ZERO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorPorExtenso(c.valor, Real), QString::fromUtf8(c.extenso)) << c.valor;
}

TEST(ValorPorExtenso, UsesTheCountryCurrencyNames) {
    const NomesMoeda kwanza{QStringLiteral("KWANZA"), QStringLiteral("KWANZAS")};
    EXPECT_EQ(ValorPorExtenso(1.0, kwanza), QStringLiteral("UM KWANZA"));
    EXPECT_EQ(ValorPorExtenso(2000000.0, kwanza), QStringLiteral("DOIS MILHOES DE KWANZAS"));
    // A country without names leaves a blank where the word would go.
    EXPECT_EQ(ValorPorExtenso(1000.0, NomesMoeda{}), QStringLiteral("UM MIL "));
    // Two blanks remain because the empty name still has a separator on each side. The word for
    // cents does not come from the currency names.
    EXPECT_EQ(ValorPorExtenso(5.5, NomesMoeda{}), QStringLiteral("CINCO  E CINQUENTA CENTAVOS"));
}

TEST(ValorPorExtenso, WithoutNamesFollowsTheCountryProfileGlobals) {
    // Copies of the globals, written back at the end so that other tests see the same country
    // profile.
    const QString singular = MoedaSingular, plural = MoedaPlural;
    EXPECT_EQ(ValorPorExtenso(1234.56), QStringLiteral("UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"));
    MoedaSingular = QStringLiteral("YEN");
    MoedaPlural = QStringLiteral("YENS");
    EXPECT_EQ(ValorPorExtenso(3.0), QStringLiteral("TRES YENS"));
    MoedaSingular = singular;
    MoedaPlural = plural;
}

// The ticket-number table of the database, kept in memory.
class SorteiosEmMemoria final : public RegistroSorteios {
public:
    // A fixed clock in seconds: entries expire only if a test gives them an older time.
    qint64 agora = 1000000;
    QHash<qint64, qint64> numeros;  // numero -> segundos
    // Counts look-ups, which lets a test measure how many draws were made.
    int consultas = 0;

    qint64 agoraEmSegundos() override { return agora; }
    // The limit itself is forgotten too. erase() returns the next entry, so the loop moves on in
    // both branches without using a dead iterator.
    void esqueceAte(qint64 segundos) override {
        for (auto it = numeros.begin(); it != numeros.end();)
            it = it.value() <= segundos ? numeros.erase(it) : std::next(it);
    }
    bool jaSorteado(qint64 numero) override {
        ++consultas;
        return numeros.contains(numero);
    }
    void registra(qint64 numero, qint64 segundos) override { numeros.insert(numero, segundos); }
};

// The clock does not move, so no number expires between draws. Five results within 0 to 4 and five
// distinct values mean each was given exactly once.
TEST(NumeroAleatorio, DrawsEachFreeNumberOnceWithinTheWindow) {
    SorteiosEmMemoria registro;
    QSet<qint64> vistos;
    for (int i = 0; i < 5; ++i) {
        const qint64 n = NumeroAleatorio(5, 10, registro);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);
        vistos.insert(n);
    }
    EXPECT_EQ(vistos.size(), 5);
}

TEST(NumeroAleatorio, GivesUpAfterBoundedDrawsWhenEveryNumberIsTaken) {
    SorteiosEmMemoria registro;
    for (qint64 n = 0; n < 3; ++n)
        registro.registra(n, registro.agora);
    EXPECT_EQ(NumeroAleatorio(3, 10, registro), -1);
    // There is one look-up per draw, so the count equals the limit. The empty range is tried
    // afterwards, where it cannot disturb this count.
    EXPECT_EQ(registro.consultas, MaximoSorteiosAleatorios);
    EXPECT_EQ(NumeroAleatorio(0, 10, registro), -1);
}

TEST(NumeroAleatorio, NumbersOutsideTheWindowAreFreeAgain) {
    SorteiosEmMemoria registro;
    // The window is in minutes and the registry in seconds. The limit is 1000000 - 600 = 999400:
    // number 0, at 999340, is forgotten, while number 1, at 999700, is still held, so only 0 can
    // be drawn.
    registro.registra(0, registro.agora - 11 * 60);
    registro.registra(1, registro.agora - 5 * 60);
    const qint64 n = NumeroAleatorio(2, 10, registro);
    EXPECT_EQ(n, 0);
    // The drawn number is registered again with the current time, which starts a new window for
    // it.
    EXPECT_EQ(registro.numeros.value(0), registro.agora);
}

}  // namespace
