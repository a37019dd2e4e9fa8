/*
 * Pins the fixed-point arithmetic of Dinheiro, a qint64 count of ten-thousandths, and of
 * Decimal10, the same idea with ten decimal places. Expected values are mostly written as
 * Brazilian text and read by R and D, so the arithmetic tests lean on deTexto, which the
 * TextoBrasileiro tests check in turn against raw units. Doubles and SQL text are checked as ways
 * in and out, first in memory and then through a test server. A result out of range has to throw
 * EstouroDecimal, a meaningless argument std::invalid_argument.
 */
#include "core/Dinheiro.h"

#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

// Failures show the value as the screens would, with every place.
void PrintTo(const Dinheiro& v, std::ostream* os) { *os << v.texto(4).toStdString(); }
// gtest finds PrintTo by argument-dependent lookup, so both overloads stay in the global namespace
// beside their types; inside the unnamed namespace below they would not be found.
void PrintTo(const Decimal10& v, std::ostream* os) { *os << v.texto().toStdString(); }

namespace {

// As a raw count this is 922.337.203.685.477,5807 in Dinheiro but only 922.337.203,6854775807 in
// Decimal10, so the finer type overflows a million times sooner.
constexpr qint64 Maximo = std::numeric_limits<qint64>::max();
// Lies one unit further from zero than Maximo, so its negation does not fit in a qint64.
constexpr qint64 Minimo = std::numeric_limits<qint64>::min();

// value() throws when the text is refused, so a mistyped literal fails the test instead of passing
// as zero.
Dinheiro R(const char* texto) { return Dinheiro::deTexto(QString::fromUtf8(texto)).value(); }
// Needed for rates and prices with more than four places, which R would refuse: 1,2345678901 keeps
// all its digits here.
Decimal10 D(const char* texto) { return Decimal10::deTexto(QString::fromUtf8(texto)).value(); }

constexpr auto Meio = Arredondamento::MeioParaCima;
// The cut has to be asked for by name. Calls that leave the mode out are expected to round halves
// away from zero, so the tables pin that default too.
constexpr auto Trunca = Arredondamento::Trunca;

TEST(Dinheiro, AddsAndMultipliesExactlyWhereDoublesDrift) {
    ASSERT_NE(0.1 + 0.2, 0.3);  // the trap itself
    EXPECT_EQ(R("0,1") + R("0,2"), R("0,3"));

    Dinheiro soma;
    // Ten steps of exactly 1000 units end on 10000, while the same loop in doubles misses 1.0.
    for (int i = 0; i < 10; ++i)
        soma += R("0,1");
    EXPECT_EQ(soma, R("1,00"));

    EXPECT_EQ(R("33,33") * 3, R("99,99"));
    EXPECT_EQ(3 * R("33,33"), R("99,99"));
    // A whole factor given as Decimal10 must agree with the plain integer product.
    EXPECT_EQ(R("33,33").multiplicado(Decimal10::deInteiro(3)), R("99,99"));
    EXPECT_EQ(R("1,00") - R("0,9"), R("0,10"));
    EXPECT_EQ(-R("12,34"), R("-12,34"));
    EXPECT_EQ(D("0,1") + D("0,2"), D("0,3"));
    // One step of the finer scale: 10000000000 units less 1 is 9999999999.
    EXPECT_EQ(D("1") - D("0,0000000001"), D("0,9999999999"));

    EXPECT_LT(R("-0,01"), R("0"));
    // Order follows the number and not the text, where "99,99" would sort after "100".
    EXPECT_LT(R("99,99"), R("100"));
    EXPECT_GT(R("0,0001"), Dinheiro());
}

// Both outcomes stand side by side for one input, so a row shows whether the two modes part there.
struct CasoArredonda {
    const char* valor;
    int casas;
    const char* meioParaCima;
    const char* truncado;
};

// 2,345 is 23450 units, and keeping two places drops the last 50 of a hundred, exactly half:
// rounding gives 2,35 and the cut 2,34. The negative rows mirror this, so -2,345 goes to -2,35 and
// is cut towards zero to -2,34.
TEST(Dinheiro, RoundsHalfAwayFromZeroOrCutsAsNamed) {
    const CasoArredonda casos[] = {
        {"2,345", 2, "2,35", "2,34"},   {"-2,345", 2, "-2,35", "-2,34"}, {"2,3449", 2, "2,34", "2,34"},
        {"9,995", 2, "10,00", "9,99"},  {"0,0049", 2, "0", "0"},         {"2,5", 0, "3", "2"},
        {"-2,5", 0, "-3", "-2"},        {"1,2345", 3, "1,235", "1,234"}, {"1,2345", 4, "1,2345", "1,2345"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(R(c.valor).arredondado(c.casas), R(c.meioParaCima)) << c.valor << " to " << c.casas;
        EXPECT_EQ(R(c.valor).arredondado(c.casas, Trunca), R(c.truncado)) << c.valor << " to " << c.casas;
    }
}

// The brackets in descricao hold the exact product, so a failure shows what was there before
// rounding.
struct CasoImposto {
    const char* descricao;
    const char* base;
    const char* taxa;
    const char* meioParaCima;
    const char* truncado;
};

// 10,05 at 17 per cent is 1,7085 exactly, which becomes 1,71 or is cut to 1,70. A return must give
// the same figure with the sign turned, or it would not cancel the sale.
TEST(Dinheiro, TaxRatesRoundOnceAtTheEnd) {
    const CasoImposto casos[] = {
        {"ICMS 18% (17,9982)", "99,99", "18", "18,00", "17,99"},
        {"ICMS 17% (1,7085)", "10,05", "17", "1,71", "1,70"},
        {"ICMS 17% on a return (-1,7085)", "-10,05", "17", "-1,71", "-1,70"},
        {"IPI 5% (0,005)", "0,10", "5", "0,01", "0,00"},
        {"PIS 1,65% (16,50)", "1.000,00", "1,65", "16,50", "16,50"},
        {"COFINS 7,6% (2,53308)", "33,33", "7,6", "2,53", "2,53"},
        {"COFINS 3% (0,225)", "7,50", "3", "0,23", "0,22"},
        {"ISS 2,5% (0,025)", "1,00", "2,5", "0,03", "0,02"},
        {"PIS 0,65% (0,08021)", "12,34", "0,65", "0,08", "0,08"},
    };
    for (const auto& c : casos) {
        // The rate is passed in per cent, 18 and not 0,18, and the result has two places unless
        // the call says otherwise.
        EXPECT_EQ(R(c.base).percentual(D(c.taxa)), R(c.meioParaCima)) << c.descricao;
        EXPECT_EQ(R(c.base).percentual(D(c.taxa), 2, Trunca), R(c.truncado)) << c.descricao;
    }
    // The same rate as a factor.
    EXPECT_EQ(R("10,05").multiplicado(D("0,17")), R("1,71"));
    // Four places hold 1,7085 whole, so nothing is rounded; this shows the digits are still there
    // until the last step.
    EXPECT_EQ(R("10,05").multiplicado(D("0,17"), 4), R("1,7085"));
}

struct CasoProduto {
    const char* quantidade;
    const char* precoUnitario;
    int casas;
    const char* meioParaCima;
    const char* truncado;
};

// Rounding the price first would spoil the result: 1000 x 0,0123456789 is 12,3456789, but with the
// price at four places it would be 1000 x 0,0123 = 12,30. The raw counts of 3,333 and 1,2345678901
// multiply to about 4,1 x 10^20, beyond a qint64, so the full product needs more than 64 bits
// before it is rounded.
TEST(Dinheiro, QuantityTimesUnitPriceKeepsEveryPlaceUntilTheRounding) {
    const CasoProduto casos[] = {
        {"3,333", "1,2345678901", 2, "4,11", "4,11"},  // 4,1148147777033
        {"3,333", "1,2345678901", 4, "4,1148", "4,1148"},
        {"1000", "0,0123456789", 2, "12,35", "12,34"},  // 12,3456789
        {"1000", "0,0123456789", 4, "12,3457", "12,3456"},
        {"2", "0,0025", 2, "0,01", "0,00"},
        {"1,5", "2,99", 2, "4,49", "4,48"},      // 4,485
        {"-1,5", "0,333", 2, "-0,50", "-0,49"},  // -0,4995
        {"0,001", "0,0000000001", 4, "0", "0"},
    };
    for (const auto& c : casos) {
        const Decimal10 q = D(c.quantidade), p = D(c.precoUnitario);
        EXPECT_EQ(Multiplica(q, p, c.casas), R(c.meioParaCima)) << c.quantidade << " x " << c.precoUnitario;
        EXPECT_EQ(Multiplica(q, p, c.casas, Trunca), R(c.truncado)) << c.quantidade << " x " << c.precoUnitario;
    }
}

// Going to ten places is exact, since the count only grows by a factor of 1000000. Coming back may
// drop digits, so emDinheiro takes places and a mode, with two places and half away from zero as
// defaults.
TEST(Dinheiro, ConvertsToAndFromTheFinerScale) {
    EXPECT_EQ(Decimal10::de(R("12,3456")), D("12,3456"));
    EXPECT_EQ(Decimal10::de(R("12,3456")).emDinheiro(4), R("12,3456"));
    EXPECT_EQ(Decimal10::de(R("-0,0001")), D("-0,0001"));
    EXPECT_EQ(D("1,2345678901").emDinheiro(), R("1,23"));
    EXPECT_EQ(D("1,2345678901").emDinheiro(4), R("1,2346"));
    EXPECT_EQ(D("1,2345678901").emDinheiro(4, Trunca), R("1,2345"));
    EXPECT_EQ(D("-0,005").emDinheiro(), R("-0,01"));
}

// 200 / 3 is 66,666..., so the modes part at 66,67 and 66,66. The result is the same whichever
// operand carries the minus sign.
TEST(Dinheiro, DividesWithTheNamedRounding) {
    EXPECT_EQ(R("100,00").dividido(3), R("33,33"));
    EXPECT_EQ(R("200,00").dividido(3), R("66,67"));
    EXPECT_EQ(R("200,00").dividido(3, 2, Trunca), R("66,66"));
    EXPECT_EQ(R("-200,00").dividido(3), R("-66,67"));
    EXPECT_EQ(R("200,00").dividido(-3), R("-66,67"));
    // 10 / 4 is 2,5, an exact half when no places are kept.
    EXPECT_EQ(R("10").dividido(4, 0), R("3"));
    EXPECT_EQ(R("10").dividido(4, 0, Trunca), R("2"));
}

// esperadas lists the parts in order, so a row also fixes which end takes the difference.
struct CasoParcelas {
    const char* total;
    int quantidade;
    Sobra sobra;
    std::vector<const char*> esperadas;
};

// The parts are cut to cents and one of them takes what is left. 1.000,00 / 12 is cut to 83,33,
// twelve of which make 999,96, so the first part becomes 83,37. Digits below the cent go the same
// way: 100,0050 in two gives 50,0050 and 50,00.
TEST(Dinheiro, InstalmentsAddUpToTheTotalWithTheDifferenceWhereAsked) {
    const CasoParcelas casos[] = {
        {"100,00", 3, Sobra::NaPrimeira, {"33,34", "33,33", "33,33"}},
        {"100,00", 3, Sobra::NaUltima, {"33,33", "33,33", "33,34"}},
        {"200,00", 3, Sobra::NaPrimeira, {"66,68", "66,66", "66,66"}},
        {"-100,00", 3, Sobra::NaPrimeira, {"-33,34", "-33,33", "-33,33"}},
        // Rounding each tenth up would give 0,01 ten times and a last part of -0,05.
        {"0,05", 10, Sobra::NaUltima, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0,05"}},
        {"100,0050", 2, Sobra::NaPrimeira, {"50,0050", "50,00"}},
        {"10,00", 1, Sobra::NaUltima, {"10,00"}},
        {"1.000,00", 12, Sobra::NaPrimeira,
         {"83,37", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33", "83,33"}},
    };
    for (const auto& c : casos) {
        const auto parcelas = R(c.total).parcelas(c.quantidade, c.sobra);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(parcelas.size(), c.esperadas.size()) << c.total;
        Dinheiro soma;
        for (std::size_t i = 0; i < parcelas.size(); ++i) {
            EXPECT_EQ(parcelas[i], R(c.esperadas[i])) << c.total << " / " << c.quantidade << ", part " << i + 1;
            soma += parcelas[i];
        }
        // Checks the rule itself, apart from the listed parts: nothing is gained or lost by
        // splitting.
        EXPECT_EQ(soma, R(c.total)) << c.total << " / " << c.quantidade;
    }
}

TEST(Dinheiro, RejectsMeaninglessArguments) {
    EXPECT_THROW(R("10").dividido(0), std::invalid_argument);
    EXPECT_THROW(R("10").parcelas(0), std::invalid_argument);
    EXPECT_THROW(R("10").parcelas(-2), std::invalid_argument);
    // Dinheiro keeps four places, so 0 to 4 can be asked for; 5 is refused and not padded with a
    // zero.
    EXPECT_THROW(R("10").arredondado(5), std::invalid_argument);
    EXPECT_THROW(R("10").arredondado(-1), std::invalid_argument);
    EXPECT_THROW(R("10").texto(5), std::invalid_argument);
    EXPECT_THROW(D("10").texto(11), std::invalid_argument);
    // The target sets the limit: the source has ten places, but the result is a Dinheiro and can
    // hold four. The same goes for Multiplica on the next line.
    EXPECT_THROW(D("10").emDinheiro(5), std::invalid_argument);
    EXPECT_THROW(Multiplica(D("1"), D("1"), 6), std::invalid_argument);
}

// An English default locale swaps the comma and the point: exactly the
// mistake a locale-dependent format would make.
class TextoBrasileiro : public ::testing::Test {
protected:
    void SetUp() override {
        // QLocale() is a copy of the current default, kept so that TearDown can put it back.
        anterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Shows that the English format is really in force; otherwise the tests could pass without
        // proving independence from the locale.
        ASSERT_EQ(QLocale().toString(1234.56, 'f', 2), QStringLiteral("1,234.56"));
    }
    // The default locale belongs to the whole process, so tests run later would inherit the
    // English one.
    void TearDown() override { QLocale::setDefault(anterior_); }

private:
    QLocale anterior_;
};

// Starts from raw units and not from text, so a mistake in deTexto cannot hide one in texto.
struct CasoFormato {
    qint64 unidades;
    int casas;
    const char* texto;
};

// 9999950 units are 999,9950, which round up to 1.000,00: the carry adds a digit, so the thousands
// points have to be placed after rounding. Minimo has a magnitude that a qint64 cannot hold, so
// its digits cannot come from simply negating it.
TEST_F(TextoBrasileiro, FormatsWithThousandsPointsAndDecimalComma) {
    const CasoFormato casos[] = {
        {12345600, 2, "1.234,56"},
        {-100, 2, "-0,01"},
        {0, 2, "0,00"},
        {-40, 2, "0,00"},  // -0,004 shows as zero, never "-0,00"
        {12345678910, 2, "1.234.567,89"},
        {9999950, 2, "1.000,00"},
        {9990000, 2, "999,00"},
        {1000000000, 2, "100.000,00"},
        {12345600, 0, "1.235"},
        {1000, 4, "0,1000"},
        {Maximo, 2, "922.337.203.685.477,58"},
        {Minimo, 4, "-922.337.203.685.477,5808"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Dinheiro::deUnidades(c.unidades).texto(c.casas), QString::fromUtf8(c.texto)) << c.unidades;
    // Without an argument Dinheiro shows two places, whereas Decimal10 on the next line shows all
    // ten of this value.
    EXPECT_EQ(Dinheiro::deUnidades(12345600).texto(), QStringLiteral("1.234,56"));
    EXPECT_EQ(Decimal10::deUnidades(12345678901).texto(), QStringLiteral("1,2345678901"));
    EXPECT_EQ(Decimal10::deUnidades(-12345678901).texto(4), QStringLiteral("-1,2346"));
}

// Serves both the Brazilian and the SQL reading tests; the result is in raw units, so no
// formatting is involved.
struct CasoLeitura {
    const char* texto;
    qint64 unidades;
};

// Thousands points may be left out, but where present they must mark groups of three. Extra places
// pass only when they are zeros: 1,50000 reads as 15000 units, while 1,23456 is refused and not
// rounded.
TEST_F(TextoBrasileiro, ReadsOnlyBrazilianNumbers) {
    const CasoLeitura validos[] = {
        {"1.234,56", 12345600},     {"1234,56", 12345600}, {"-0,01", -100},           {"  12,5 ", 125000},
        {"0", 0},                   {"-0,00", 0},          {"1.000.000", 10000000000}, {"1,50000", 15000},
        {"0,1234", 1234},           {"922.337.203.685.477,5807", Maximo},
        {"-922.337.203.685.477,5808", Minimo},
    };
    for (const auto& c : validos) {
        const auto lido = Dinheiro::deTexto(QString::fromUtf8(c.texto));
        // Stops here on a refusal, since the next line reads through lido.
        ASSERT_TRUE(lido.has_value()) << c.texto;
        EXPECT_EQ(lido->unidades(), c.unidades) << c.texto;
    }
    // 1234.56 must be refused, because taking the point for a thousands mark would turn it into
    // 123456. The value ending in 5808 is one unit past Maximo, though with a minus sign it is
    // exactly Minimo and valid.
    const char* const invalidos[] = {
        "",        " ",        "-",        "abc",      "1234.56",  "12.34",     "1.23,4",
        "1234.567,00",         "1,2,3",    "1,23456",  ",5",       "1,",        "--1",
        "+1",      "1 234,56", "R$ 1,00",  "1e3",      "1.234.",   "922.337.203.685.477,5808",
        "1.000.000.000.000.000,00",
    };
    for (const char* t : invalidos)
        EXPECT_FALSE(Dinheiro::deTexto(QString::fromUtf8(t)).has_value()) << t;

    EXPECT_EQ(Decimal10::deTexto(QStringLiteral("1,2345678901"))->unidades(), 12345678901);
    EXPECT_FALSE(Decimal10::deTexto(QStringLiteral("1,23456789012")).has_value());
}

TEST_F(TextoBrasileiro, TextRoundTripsEveryPlace) {
    const qint64 dinheiros[] = {0, 1, -1, 100, 12345678, -98765432101, Maximo, Minimo};
    for (qint64 u : dinheiros) {
        const Dinheiro v = Dinheiro::deUnidades(u);
        // All four places are needed: at two, a single unit would be written as 0,00 and come back
        // as zero. A refused text is an empty result and also fails the comparison.
        EXPECT_EQ(Dinheiro::deTexto(v.texto(4)), v) << u;
        EXPECT_EQ(Dinheiro::deTextoSql(v.textoSql()), v) << u;
    }
    const qint64 decimais[] = {0, 1, -1, 12345678901, Maximo, Minimo};
    for (qint64 u : decimais) {
        const Decimal10 v = Decimal10::deUnidades(u);
        EXPECT_EQ(Decimal10::deTexto(v.texto()), v) << u;
        EXPECT_EQ(Decimal10::deTextoSql(v.textoSql()), v) << u;
    }
}

TEST(TextoSql, WritesEveryPlaceWithADotAndReadsTheServersText) {
    EXPECT_EQ(R("1.234,56").textoSql(), QStringLiteral("1234.5600"));
    EXPECT_EQ(R("-0,01").textoSql(), QStringLiteral("-0.0100"));
    EXPECT_EQ(Dinheiro().textoSql(), QStringLiteral("0.0000"));
    EXPECT_EQ(Dinheiro::deUnidades(Minimo).textoSql(), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(D("1,2345678901").textoSql(), QStringLiteral("1.2345678901"));

    // Unlike deTexto, this reader rounds surplus places: 0.00005 is half a unit and becomes 1,
    // while 0.00004999 becomes 0. It also takes exponents, so 1.5E+3 is 1500 and gives 15000000
    // units.
    const CasoLeitura validos[] = {
        {"1234.56", 12345600},  {"-12", -120000}, {" 3.25 ", 32500},  {".5", 5000},
        {"1e-05", 0},           {"5e-05", 1},     {"0.00005", 1},      {"-0.00005", -1},
        {"1.5E+3", 15000000},   {"0.9999999999999999", 10000},         {"0.00004999", 0},
    };
    for (const auto& c : validos) {
        const auto lido = Dinheiro::deTextoSql(QString::fromUtf8(c.texto));
        ASSERT_TRUE(lido.has_value()) << c.texto;
        EXPECT_EQ(lido->unidades(), c.unidades) << c.texto;
    }
    // Values too large, such as 1e20, give an empty result here; an exception would fail the test.
    const char* const invalidos[] = {"", "abc", "1,5", "1.2.3", "1e", "e5", "-", ".", "1e99999", "1e20", "1.234,56"};
    for (const char* t : invalidos)
        EXPECT_FALSE(Dinheiro::deTextoSql(QString::fromUtf8(t)).has_value()) << t;
}

TEST(ColunaDouble, ValuesComeBackAsTheDecimalsThatWereTyped) {
    EXPECT_EQ(Dinheiro::deDouble(0.1).unidades(), 1000);
    EXPECT_EQ(Dinheiro::deDouble(0.1).texto(4), QStringLiteral("0,1000"));
    EXPECT_EQ(Dinheiro::deDouble(0.1 + 0.2), R("0,3"));
    EXPECT_EQ(Dinheiro::deDouble(-5e-05), R("-0,0001"));
    EXPECT_EQ(Dinheiro::deDouble(1e-05), Dinheiro());
    EXPECT_EQ(Decimal10::deDouble(1e-05), D("0,00001"));

    // 1.005 is stored just below itself; rounding the double loses the cent.
    ASSERT_EQ(std::round(1.005 * 100) / 100, 1.0);
    // 1.005 first has to become 10050 units; only then is the rest exactly half a cent, which
    // rounds up to 1,01.
    EXPECT_EQ(Dinheiro::deDouble(1.005).arredondado(), R("1,01"));
    EXPECT_EQ(Dinheiro::deDouble(2.675).arredondado(), R("2,68"));
    // The same at the type's own last place: the half that was typed rounds up.
    ASSERT_EQ(QString::number(2.00005, 'g', 17), QStringLiteral("2.0000499999999999"));
    // Going by the stored value, just under the half, would give 2,0000. The expected 2,0001
    // follows the short decimal 2.00005 that the double stands for.
    EXPECT_EQ(Dinheiro::deDouble(2.00005), R("2,0001"));
    EXPECT_EQ(Dinheiro::deDouble(1234.56785), R("1.234,5679"));
    EXPECT_EQ(Dinheiro::deDouble(-0.00015), R("-0,0002"));

    double somaDouble = 0;
    for (int i = 0; i < 10; ++i)
        somaDouble += 0.1;
    ASSERT_NE(somaDouble, 1.0);
    EXPECT_EQ(Dinheiro::deDouble(somaDouble), R("1"));

    // The longest values here have fifteen significant digits, the most a double is sure to carry
    // from decimal text and back.
    const char* const dinheiros[] = {"0,01", "-0,01", "33,33", "0,1", "1.234,5678", "99.999.999.999,9999",
                                     "-99.999.999.999,9999"};
    for (const char* t : dinheiros)
        EXPECT_EQ(Dinheiro::deDouble(R(t).paraDouble()), R(t)) << t;
    const char* const decimais[] = {"1,2345678901", "0,0000000001", "-12345,1234567891", "922.337.203"};
    for (const char* t : decimais)
        EXPECT_EQ(Decimal10::deDouble(D(t).paraDouble()), D(t)) << t;
}

// What the server itself does with the columns: SQL text in, the server's text
// (and the double a dataset reads from it) out, sums computed in doubles.
TEST(ColunaDouble, RoundTripsThroughTheServer) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco(QStringLiteral("zdin"));
    // The price is stored twice, as a double and as an exact decimal, so both ways of reading it
    // can be compared with the same value.
    banco.executa(QStringLiteral("create table lancamento (recno int auto_increment primary key, valor double,"
                                 " preco double, precodecimal decimal(21,10))"));
    // The ten values of 0,1 come first so that recno 1 to 10 can be summed below to exactly 1,00.
    const char* const valores[] = {"0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1",
                                   "33,33", "-0,01", "1.234,5678", "99.999.999.999,9999"};
    const Decimal10 preco = D("1,2345678901");
    for (const char* t : valores)
        banco.executa(QStringLiteral("insert into lancamento (valor, preco, precodecimal) values (%1, %2, %2)")
                          .arg(R(t).textoSql(), preco.textoSql()));

    // Ordered by recno because the rows are matched with valores by position.
    const QStringList lidos = banco.consulta(QStringLiteral("select valor from lancamento order by recno"));
    ASSERT_EQ(lidos.size(), qsizetype(std::size(valores)));
    for (qsizetype i = 0; i < lidos.size(); ++i) {
        EXPECT_EQ(Dinheiro::deDouble(lidos[i].toDouble()), R(valores[i])) << lidos[i].toStdString();
        EXPECT_EQ(Dinheiro::deTextoSql(lidos[i]), R(valores[i])) << lidos[i].toStdString();
    }
    const QStringList precos =
        banco.consulta(QStringLiteral("select concat(preco, '|', precodecimal) from lancamento"));
    for (const QString& texto : precos) {
        // The first piece is the double column as the server writes it, the second the decimal
        // column.
        const QStringList partes = texto.split(u'|');
        EXPECT_EQ(Decimal10::deDouble(partes[0].toDouble()), preco) << texto.toStdString();
        EXPECT_EQ(Decimal10::deTextoSql(partes[1]), preco) << texto.toStdString();
    }

    // value(0) gives an empty string if no row comes back, so the checks below fail instead of
    // indexing an empty list.
    const QString soma = banco.consulta(QStringLiteral("select sum(valor) from lancamento where recno <= 10")).value(0);
    EXPECT_EQ(Dinheiro::deDouble(soma.toDouble()), R("1,00")) << soma.toStdString();
    EXPECT_EQ(Dinheiro::deTextoSql(soma), R("1,00")) << soma.toStdString();
}

// The edges follow from the scale: 1000000000 at ten places needs 10^19 units, past the limit of
// about 9,22 x 10^18. Rounding can overflow as well, since Maximo to whole units would be
// 922.337.203.685.478. Doubles near that size lie 0.125 apart, so the maximum turns into
// ...477.625, already too large to come back.
TEST(Dinheiro, OverflowThrowsInsteadOfWrappingAround) {
    const Dinheiro maximo = Dinheiro::deUnidades(Maximo);
    const Dinheiro minimo = Dinheiro::deUnidades(Minimo);
    const Dinheiro unidade = Dinheiro::deUnidades(1);
    const Decimal10 maximo10 = Decimal10::deUnidades(Maximo);
    // Each operation is wrapped in a function so that it runs, and throws, inside EXPECT_THROW and
    // not while the table is built.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"maximum + 0,0001", [&] { (void)(maximo + unidade); }},
        {"minimum - 0,0001", [&] { (void)(minimo - unidade); }},
        {"-minimum", [&] { (void)(-minimo); }},
        {"maximum x 2", [&] { (void)(maximo * 2); }},
        {"minimum x -1", [&] { (void)(minimo * -1); }},
        {"maximum rounded to units", [&] { (void)maximo.arredondado(0); }},
        {"10^14 x 100", [&] { (void)R("100.000.000.000.000").multiplicado(Decimal10::deInteiro(100)); }},
        {"maximum x maximum (finer)", [&] { (void)Multiplica(maximo10, maximo10); }},
        {"finer maximum + unit", [&] { (void)(maximo10 + Decimal10::deUnidades(1)); }},
        {"whole number beyond the finer scale", [] { (void)Decimal10::deInteiro(1000000000); }},
        {"money beyond the finer scale", [] { (void)Decimal10::de(R("922.337.203,6855")); }},
        {"double 1e15", [] { (void)Dinheiro::deDouble(1e15); }},
        {"double maximum", [&] { (void)Dinheiro::deDouble(maximo.paraDouble()); }},
        {"infinity", [] { (void)Dinheiro::deDouble(std::numeric_limits<double>::infinity()); }},
        {"NaN", [] { (void)Dinheiro::deDouble(std::nan("")); }},
        {"finer double 1e9", [] { (void)Decimal10::deDouble(1e9); }},
    };
    for (const auto& [descricao, operacao] : casos)
        EXPECT_THROW(operacao(), EstouroDecimal) << descricao;

    // The edges themselves are values like any other.
    EXPECT_EQ(maximo - unidade + unidade, maximo);
    // -maximo still lies one unit above minimo, so one more step down lands exactly on the edge.
    EXPECT_EQ(-maximo - unidade, minimo);
    // The last four-place amount that fits the finer scale; one unit more, 6855, is in the table
    // above as an overflow.
    EXPECT_EQ(Decimal10::de(R("922.337.203,6854")), D("922.337.203,6854"));
    EXPECT_EQ(Dinheiro::deDouble(999999999999.99), R("999.999.999.999,99"));

    try {
        (void)(maximo + unidade);
    } catch (const std::overflow_error& e) {
        // The error must be catchable as std::overflow_error, and its text must name the operation
        // that failed.
        EXPECT_NE(std::string(e.what()).find("soma"), std::string::npos) << e.what();
    }
}

}  // namespace
