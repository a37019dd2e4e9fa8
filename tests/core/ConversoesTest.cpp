// Text and number conversions: Brazilian number format whatever the machine's
// locale (the test program runs with an en_US default locale), the program's
// own letter tables for case, and the SQL forms of numbers.
#include "core/Conversoes.h"

#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Reads up to the terminating zero; UTF-16 literals keep accented letters intact whatever narrow
// encoding the compiler uses.
QString Q(const char16_t* s) { return QString::fromUtf16(s); }

// Points are dropped wherever they stand, so "12.5" is 125, and the comma is the decimal mark.
// Text that is not a number as a whole gives 0, as "1,2,3" and "1 2" do, and so does "1E999",
// which is too large for a double.
TEST(TextoParaFloat, ReadsBrazilianNumbersWithPointAsThousands) {
    const struct {
        const char16_t* texto;
        double esperado;
    } casos[] = {
        {u"1.234,56", 1234.56}, {u"12.5", 125},       {u"abc", 0},        {u"", 0},
        {u" -1.234,5 ", -1234.5}, {u"0,1", 0.1},       {u"1,5E3", 1500},   {u"1,2,3", 0},
        {u",", 0},              {u"1 2", 0},          {u"1.000.000", 1e6}, {u"+3,25", 3.25},
        {u"12,", 12},           {u"1e", 0},           {u"1E999", 0},
    };
    // Compares within a few units of the last binary place, since values such as 1234.56 have no
    // exact double.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(TextoParaFloat(Q(c.texto)), c.esperado) << Q(c.texto).toStdString();
}

// One point, slash or asterisk is taken out and the rest must be a plain integer: "12/5" becomes
// 125, but "1.234.567" still holds a point and gives 0. One above the largest qint64 gives 0
// instead of wrapping round, and digits outside ASCII are refused.
TEST(TextoParaInteiro, RemovesOnlyOneSeparatorAndRefusesTheRest) {
    const struct {
        const char16_t* texto;
        qint64 esperado;
    } casos[] = {
        {u" 1.234 ", 1234}, {u"1.234.567", 0}, {u"12/5", 125},  {u"3*4", 34},
        {u"1./2", 0},       {u"", 0},          {u"-42", -42},   {u"+7", 7},
        {u"+-7", 0},        {u"12a", 0},       {u"1 2", 0},     {u"9223372036854775807", std::numeric_limits<qint64>::max()},
        {u"9223372036854775808", 0},           {u"\t15\n", 15}, {u"١٢", 0},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoParaInteiro(Q(c.texto)), c.esperado) << Q(c.texto).toStdString();
}

// The value is rounded to 15 significant digits before the form is chosen, so 0.1 + 0.2 gives
// "0.3" and 9.999999999999999e14 becomes "1E15". Plain decimals run from 0.00001 up to just below
// 1e15. NaN and infinity become "null", as they have no numeric literal in SQL.
TEST(FloatSql, WritesPointDecimalsAndSwitchesToExponentAtTheLimits) {
    const struct {
        double valor;
        const char* esperado;
    } casos[] = {
        {1234.5, "1234.5"},
        {0, "0"},
        {-0.25, "-0.25"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {123456789.123456789, "123456789.123457"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {9.999999999999999e14, "1E15"},  // rounds to 15 digits first
        {1e20, "1E20"},
        {-1234567890123456789.0, "-1.23456789012346E18"},
        {0.00001, "0.00001"},
        {0.000025, "0.000025"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : casos) EXPECT_EQ(FloatSql(c.valor), QLatin1String(c.esperado)) << c.esperado;
}

// The width counts the sign, so -5 in 4 places is "-005", and a longer number is never cut. The
// lowest qint64 has its own row because its positive value does not fit the type.
TEST(ZerosEsquerda, PadsToTheWidthWithTheSignInsideIt) {
    const struct {
        qint64 numero;
        int largura;
        const char* esperado;
    } casos[] = {
        {123, 8, "00000123"}, {1234567, 6, "1234567"}, {-5, 4, "-005"}, {0, 3, "000"},
        {-5, 1, "-5"},        {7, 0, "7"},
        {std::numeric_limits<qint64>::min(), 1, "-9223372036854775808"},
    };
    for (const auto& c : casos) EXPECT_EQ(ZerosEsquerda(c.numero, c.largura), QLatin1String(c.esperado));
}

TEST(SoNumeros, KeepsDigitsPadsRightAndLeavesExemptTextsWhole) {
    EXPECT_EQ(SoNumeros(QStringLiteral("123.456.789-01")), QStringLiteral("12345678901"));
    // Three digits are kept and three blanks fill the width of 6.
    EXPECT_EQ(SoNumeros(QStringLiteral("12-3"), 6), QStringLiteral("123   "));
    EXPECT_EQ(SoNumeros(QStringLiteral("1234567"), 3), QStringLiteral("1234567"));
    // An exempt text skips both steps: its letters stay, and its 12 characters are not padded to
    // 20.
    EXPECT_EQ(SoNumeros(QStringLiteral("ie isento 12"), 20), QStringLiteral("ie isento 12"));
}

// The text is trimmed, loses its SQL characters and then goes through the letter table, so "
// d'ávila; " ends as "DÁVILA".
TEST(Maiusculo, UsesTheProgramsLetterTableNotTheLocale) {
    const struct {
        const char16_t* texto;
        const char16_t* esperado;
    } casos[] = {
        {u" d'ávila; ", u"DÁVILA"},
        {u"çãoõéúù", u"ÇÃOÕÉÚÙ"},
        // outside the table: no change (the locale would turn ß into SS, ÿ into Ÿ)
        {u"straße ÷øûüýþÿ ő", u"STRAßE ÷øûüýþÿ ő"},
        {u"a%b\"c`d\\e", u"ABCDE"},
        {u"istanbul", u"ISTANBUL"},
        {u"\tabc ;", u"ABC "},  // trimmed before the SQL characters go
    };
    for (const auto& c : casos) EXPECT_EQ(Maiusculo(Q(c.texto)), Q(c.esperado)) << Q(c.texto).toStdString();
}

// Not an exact mirror of Maiusculo: Û becomes û here, while Maiusculo leaves û as it is. Ñ and the
// letters with diaeresis stay upper case.
TEST(Minusculo, LowersOnlyAsciiAndThePortugueseAccentedLetters) {
    const struct {
        const char16_t* texto;
        const char16_t* esperado;
    } casos[] = {
        {u"ÇÃO", u"ção"},
        {u"ÑU", u"Ñu"},
        {u"ÁÂÃÀÉÊÈÍÌÓÔÕÒÚÛÙÇ", u"áâãàéêèíìóôõòúûùç"},
        {u"ÄËÏÎÖÜ AB", u"ÄËÏÎÖÜ ab"},
        {u" O'Brien; ", u"obrien"},
        {u"ISTANBUL", u"istanbul"},
    };
    for (const auto& c : casos) EXPECT_EQ(Minusculo(Q(c.texto)), Q(c.esperado)) << Q(c.texto).toStdString();
}

// The first and last words get a capital whatever their length, as in "Rua X", while short words
// between them stay lower case. Double blanks inside the text are kept.
TEST(PrimeiraMaiuscula, CapitalisesWordsOfFourLettersAndTheLastWord) {
    const struct {
        const char16_t* texto;
        const char16_t* esperado;
    } casos[] = {
        {u"PORTA DA LOJA", u"Porta da Loja"},
        {u"caixa de pao", u"Caixa de Pao"},
        {u"rua x", u"Rua X"},
        {u"ÉDSON DE SÁ", u"Édson de Sá"},
        {u"casa  de  praia", u"Casa  de  Praia"},
        // a leading blank or apostrophe must not cost the first letter
        {u" joão da silva", u"João da Silva"},
        {u"'ana maria", u"Ana Maria"},
        {u"", u""},
    };
    for (const auto& c : casos) EXPECT_EQ(PrimeiraMaiuscula(Q(c.texto)), Q(c.esperado)) << Q(c.texto).toStdString();
}

TEST(TiraCaracteresSql, RemovesTheSixCharactersAndNothingElse) {
    // Outer blanks stay: unlike Maiusculo, this routine does not trim.
    EXPECT_EQ(TiraCaracteresSql(QStringLiteral(" a'b%c;d\"e\\f`g h ")), QStringLiteral(" abcdefg h "));
}

TEST(SoCaracteresPermitidos, RemovesAccentsAndBlanksTheRest) {
    // The apostrophe vanishes but # turns into a blank, which is why two blanks stand before the
    // 1.
    EXPECT_EQ(SoCaracteresPermitidos(Q(u"  Conceição d'Ávila #1 ")), QStringLiteral("Conceicao dAvila  1"));
    EXPECT_EQ(SoCaracteresPermitidos(Q(u"joão.silva_2@mail-x.com")), QStringLiteral("joao.silva_2@mail-x.com"));
    // ñ is not reduced to n; it becomes a blank like the tilde, and both are then trimmed from the
    // ends.
    EXPECT_EQ(SoCaracteresPermitidos(Q(u"ñandú~")), QStringLiteral("andu"));
    // The emoji takes two UTF-16 units but must leave a single blank.
    EXPECT_EQ(SoCaracteresPermitidos(Q(u"a\U0001F600b")), QStringLiteral("a b"));
}

TEST(RotinasDeTexto, SearchAndEditAsCallersExpect) {
    // The arguments are the searched text, the new text and the text to change; only the first
    // match is replaced.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("banana")), QStringLiteral("bbnana"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("z"), QStringLiteral("b"), QStringLiteral("banana")), QStringLiteral("banana"));
    // a long remainder after the replaced part is kept whole
    const QString longo = QStringLiteral("x") + QString(3000, u'y');
    EXPECT_EQ(SubstituiTexto(QStringLiteral("x"), QStringLiteral("z"), longo), QStringLiteral("z") + QString(3000, u'y'));

    // Removal repeats until no match is left: "xaabby" becomes "xaby", where a new "ab" has
    // formed, and then "xy".
    EXPECT_EQ(RemoveTexto(QStringLiteral("xaabby"), QStringLiteral("ab")), QStringLiteral("xy"));
    // An empty search text removes nothing and must not loop for ever; the result is still
    // trimmed.
    EXPECT_EQ(RemoveTexto(QStringLiteral(" x "), QString()), QStringLiteral("x"));
    EXPECT_EQ(RemoveCaractere(u'-', QString(), QStringLiteral(" 1-2-3 ")), QStringLiteral("123"));
    // The new text contains the searched character, so what was put in must not be searched again.
    EXPECT_EQ(RemoveCaractere(u'-', QStringLiteral("--"), QStringLiteral("1-2")), QStringLiteral("1--2"));
    // Slashes and backslashes go along with the digits.
    EXPECT_EQ(TiraNumeros(QStringLiteral(" a1/b\\2 c ")), QStringLiteral("ab c"));

    // Positions count from 1, and 0 means not found; IndiceTexto below counts from 0 and gives -1.
    EXPECT_EQ(UltimaPosicao(QStringLiteral("c:\\dir\\file.txt"), u'\\'), 7);
    EXPECT_EQ(UltimaPosicao(QStringLiteral("c:\\dir\\file.txt"), u'/'), 0);
    EXPECT_EQ(UltimaPosicao(QString(), u'/'), 0);

    const QStringList lista{QStringLiteral("alfa"), QStringLiteral("BETA"), QStringLiteral("gama")};
    EXPECT_EQ(IndiceTexto(QStringLiteral("Beta"), lista), 1);
    EXPECT_EQ(IndiceTexto(QStringLiteral("delta"), lista), -1);
    // An empty entry ends the search, so "gama" behind it is not found.
    EXPECT_EQ(IndiceTexto(QStringLiteral("gama"), {QStringLiteral("alfa"), QString(), QStringLiteral("gama")}), -1);
    EXPECT_EQ(IndiceTexto(Q(u"ção"), {Q(u"ÇÃO")}), -1);  // only A-Z ignore case

    EXPECT_EQ(PrimeiraPalavra(QStringLiteral("Porta da Loja")), QStringLiteral("Porta"));
    // A leading blank ends the word before it starts, whereas the tab and line break below are
    // trimmed.
    EXPECT_EQ(PrimeiraPalavra(QStringLiteral(" Porta")), QString());
    EXPECT_EQ(PrimeiraPalavra(QStringLiteral("\tPorta\n")), QStringLiteral("Porta"));

    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepeteTexto(QStringLiteral("ab"), -1), QString());

    // The first text that is not blank wins and comes back untrimmed; if there is none, the result
    // is empty.
    EXPECT_EQ(ValorPadrao(QStringLiteral(" "), QString(), QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("x"));
    EXPECT_EQ(ValorPadrao(QStringLiteral(" a "), QStringLiteral("x")), QStringLiteral(" a "));
    EXPECT_EQ(ValorPadrao(QStringLiteral(" "), QStringLiteral("\t")), QString());

    // The blank after \x01 also ends the escape: an "a" directly behind it would be read as
    // another hex digit.
    EXPECT_EQ(Trim(QStringLiteral("\x01 a b\r\n")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(Q(u"\u00a0a")), Q(u"\u00a0a"));  // only codes up to 32
}

TEST(RotinasDeNumero, CompareAndChooseValues) {
    EXPECT_DOUBLE_EQ(MaiorNumero(QStringLiteral("1.000,5"), QStringLiteral("999")), 1000.5);
    // "abc" reads as 0, which is greater than -1.
    EXPECT_DOUBLE_EQ(MaiorNumero(QStringLiteral("-1"), QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(ValorNaoZero(0, 3), 3);
    // Only zero gives way to the second value; a negative number is kept.
    EXPECT_DOUBLE_EQ(ValorNaoZero(-2, 3), -2);
    EXPECT_EQ(MaiorValor(-5, -7), -5);
    EXPECT_EQ(InteiroParaTexto(-12), QStringLiteral("-12"));
}

} // namespace
