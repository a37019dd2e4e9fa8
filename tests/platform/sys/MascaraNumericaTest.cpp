/*
 * Checks how a number is written through a mask: comma for decimals, dot for thousands, whatever
 * locale is set.
 */
#include "platform/sys/MascaraNumerica.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The masks of the forms and of the report designs, one formatter for both.
TEST(FormataValorMascara, MasksAndGeneralForm) {
    // Rounding comes before the sign and the grouping: -0.004 becomes a plain "0,00", and 999.999
    // grows to "1.000,00". Without a "," in the mask nothing is grouped, and "#" places drop out
    // when empty.
    struct {
        double v;
        const char* mascara;
        const char* texto;
    } casos[] = {
        {2.5, "", "2,5"},
        {0, "", "0"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0.004, "#,##0.00", "0,00"},
        {-0.004, "#,##0.00", "0,00"},  // no "-0,00"
        {1234567.891, "0.###", "1234567,891"},
        {7, "000", "007"},
        // the listings' columns and sums
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "#,##0.000", "1.234,500"},
        {1234567.5, ",0.00", "1.234.567,50"},
        {0.5, ",0.00", "0,50"},
        {1234.6, "0", "1235"},
        {999.999, "#,##0.00", "1.000,00"},
        {12.5, "#,##0.00;(#,##0.00)", "12,50"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataValorMascara(c.v, QString::fromUtf8(c.mascara)), QString::fromUtf8(c.texto))
            << c.v << " " << c.mascara;
}

TEST(FormataValorMascara, BrazilianFormWhateverTheLocale) {
    const QLocale antes;
    // A formatter that followed the default locale would give "1,234.50" here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormataValorMascara(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
    QLocale::setDefault(antes);
}

}  // namespace
