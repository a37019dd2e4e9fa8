// The expression edit as the price formulas and the release codes use it.

#include "common/telas/ExpressaoEdit.h"

#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// When codigo is 0 the loop compares valor; for any other code it expects a result of 0 and
// ignores valor.
struct CasoExpressao {
    const char* texto;
    double valor;  // when codigo is 0
    int codigo;
};

// The values pin how operators group: "2^3^2" is 64 because powers run from the left, (2^3)^2, and
// "3*-2^2" is 12 because a sign after an operator belongs to its number, 3*(-2)^2, while the
// leading sign of "-2^2" is applied last and gives -4.
const CasoExpressao Casos[] = {
    {"2(3+4)", 14, 0},
    {"2PI", 6.283185307179586, 0},
    {"(2)(3)", 6, 0},
    {"(2)3", 6, 0},
    {"2EXP1", 5.43656365691809, 0},
    {"1 2", 12, 0},
    {"(1+2]", 3, 0},
    {"-2^2", -4, 0},
    {"3*-2^2", 12, 0},
    {"2^3^2", 64, 0},
    {"2^-1", 0.5, 0},
    {"2*+2", 0, 2},
    {"SQR 2^3", 64, 0},
    {"SQR(2)+1", 5, 0},
    {"SQRT 16", 4, 0},
    {"sqrt(16)", 4, 0},
    {"SQRT 9!", 6, 0},
    {"1,5", 0, 1},
    {"1.5*2", 3, 0},
    {"", 0, 2},
    {"2)", 0, 2},
    {"(2", 0, 3},
    {"2E", 0, 4},
    {"XYZ", 0, 5},
    {"FACT 5", 120, 0},
    {"5!", 120, 0},
    {"FACT(33)", 0, 7},
    {"FACT(2.5)", 0, 6},
    {"(-3)!", 0, 6},
    {"0^2", 0, 8},
    {"(-8)^(1/3)", 0, 8},
    {"(-2)^3", -8, 0},
    {"1/0", 0, 9},
    {"TAN(0)", 0, 0},
    {"LNG(0)", 0, 7},
    {"SQRT(-1)", 0, 8},
    // a few more that pin the grammar's corners
    {"5!!", 0, 2},
    {"1E3+1", 1001, 0},
    {"2 3 + 1", 24, 0},
    {"SINH 0 + COSH 0", 1, 0},
    {"ASIN 1 - PI/2", 0, 0},
    {"ACOS(-1)", M_PI, 0},
    {"1/TAN 0", 0, 9},
    {"EXP(-90)", 0, 0},
    {"LOG 1000", 3, 0},
    {"2,", 0, 1},
};

TEST(AvaliaExpressao, CasesOfTheGrammar) {
    for (const CasoExpressao& c : Casos) {
        // Neither output is expected to be -1, so a call that leaves one unwritten fails.
        int codigo = -1, posicao = -1;
        const double v = AvaliaExpressao(QString::fromUtf8(c.texto), &codigo, &posicao);
        EXPECT_EQ(codigo, c.codigo) << c.texto;
        if (c.codigo == 0) {
            // The tolerance is relative above 1 and absolute below it: 120 may be off by 1.2e-7,
            // an expected 0 by 1e-9.
            EXPECT_NEAR(v, c.valor, 1e-9 * std::max(1.0, std::fabs(c.valor))) << c.texto;
            EXPECT_EQ(posicao, 0) << c.texto;
        } else {
            EXPECT_EQ(v, 0) << c.texto;
            EXPECT_GT(posicao, 0) << c.texto;
        }
    }
}

TEST(AvaliaExpressao, CarriageReturnEndsTheExpression) {
    int codigo = -1;
    // Had the text after the carriage return been read, "*10)" would have changed the value and
    // left an unmatched bracket.
    EXPECT_EQ(AvaliaExpressao(QStringLiteral("2+3\r*10)"), &codigo), 5);
    EXPECT_EQ(codigo, 0);
}

TEST(AvaliaExpressao, ErrorPositionPointsAtTheOffendingCharacter) {
    int codigo = 0, posicao = 0;
    AvaliaExpressao(QStringLiteral("12+1,5"), &codigo, &posicao);
    EXPECT_EQ(codigo, 1);
    // Positions count from 1: the comma is the fifth character here, and for an unknown name below
    // the position is that of its first letter.
    EXPECT_EQ(posicao, 5);
    AvaliaExpressao(QStringLiteral("1+ABC"), &codigo, &posicao);
    EXPECT_EQ(codigo, 5);
    EXPECT_EQ(posicao, 3);
}

TEST(AvaliaExpressao, OverflowLimits) {
    int codigo = 0;
    // The results, 1e40, 1.1e37 and about 8.2e36, would all fit a double; the limit tested is the
    // evaluator's own, far below that.
    AvaliaExpressao(QStringLiteral("10^30*10^10"), &codigo);
    EXPECT_EQ(codigo, 7);
    AvaliaExpressao(QStringLiteral("10^36+10^37"), &codigo);
    EXPECT_EQ(codigo, 7);
    AvaliaExpressao(QStringLiteral("EXP 85"), &codigo);
    EXPECT_EQ(codigo, 7);
}

TEST(TEditExp, VariablesFromTheGridAndTheFormattedResult) {
    QTableWidget grade(3, 3);
    // Names are read from column 1 and values from column 2, with row 0 left empty; the name
    // matches in either case.
    grade.setItem(1, 1, new QTableWidgetItem(QStringLiteral("preco")));
    grade.setItem(1, 2, new QTableWidgetItem(QStringLiteral("10.5")));
    TEditExp edit;
    edit.VarGrid = &grade;
    edit.UseVar = true;
    edit.setText(QStringLiteral("[PRECO]*2"));
    EXPECT_EQ(edit.Resultado(), QStringLiteral("21"));
    EXPECT_EQ(edit.codigoErro(), 0);

    edit.setText(QStringLiteral("[preco]/4"));
    EXPECT_EQ(edit.Resultado(), QStringLiteral("2,625"));

    edit.Mask = QStringLiteral("#,##0.00");
    edit.setText(QStringLiteral("[PRECO]*1000"));
    EXPECT_EQ(edit.Resultado(), QStringLiteral("10.500,00"));

    // Without UseVar the bracket stays a bracket and "PRECO" is no name.
    edit.UseVar = false;
    edit.setText(QStringLiteral("[PRECO]*2"));
    // The mask set above still applies, so the failed expression's 0 is shown as "0,00".
    EXPECT_EQ(edit.Resultado(), QStringLiteral("0,00"));
    EXPECT_EQ(edit.codigoErro(), 5);
}

TEST(TEditExp, ValueHoldingItsOwnNameEnds) {
    QTableWidget grade(2, 3);
    grade.setItem(1, 1, new QTableWidgetItem(QStringLiteral("x")));
    grade.setItem(1, 2, new QTableWidgetItem(QStringLiteral("[X]")));
    TEditExp edit;
    edit.VarGrid = &grade;
    edit.UseVar = true;
    edit.setText(QStringLiteral("[X]+1"));
    edit.Calcular();
    EXPECT_NE(edit.codigoErro(), 0);
}

}  // namespace
