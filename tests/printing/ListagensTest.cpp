/*
 * Checks three parts of the listings that need no database: how a column's text is formatted, how
 * lines are prepared for text export, and how row colours alternate. The column cases sit in one
 * table, and a single loop sends each through PreencheColuna and compares both the text and the
 * centring flag. The export and colour tests compare exact results, so a change of order or
 * spacing fails as well.
 */
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

namespace {

TEST(Listagens, EachColumnTakesTheFirstOfItsRulesThatMatches) {
    using F = FormListagem;
    const QString data = QStringLiteral("05/03/2024");
    const QString dataHora = QStringLiteral("05/03/2024 14:30:00");
    // A row gives the form, the column, two candidate masks, the input and the expected result.
    // The centring is expected separately from the text: column 4 of Generico01 shortens
    // 05/03/2024 to 05/03/24 without centring, while column 2 does both.
    struct Caso {
        F form;
        int coluna;
        QString origem, formato, texto, esperado;
        bool centraliza;
    } casos[] = {
        {F::Generico01, 1, {}, QStringLiteral("#,##0.00"), QStringLiteral("1234,5"), QStringLiteral("1.234,50"), false},
        {F::Generico01, 3, {}, QStringLiteral("#,##0.000"), QStringLiteral("1.234,5"), QStringLiteral("1.234,500"), false},
        {F::Generico01, 2, QStringLiteral("DD/MM/AA"), {}, data, QStringLiteral("05/03/24"), true},
        {F::Generico01, 8, QStringLiteral("DD/MM/AA"), {}, data, QStringLiteral("05/03/24"), true},
        {F::Generico01, 12, {}, QStringLiteral("DD/MM/AA"), data, QStringLiteral("05/03/2024"), false},
        {F::Generico01, 4, {}, QStringLiteral("DD/MM/AA"), data, QStringLiteral("05/03/24"), false},
        // Column 3 has no date rule: the text stays.
        {F::Generico01, 3, QStringLiteral("DD/MM/AA"), {}, data, data, false},
        {F::Generico01, 1, {}, QStringLiteral("dd/mm/yy hh:mm"), dataHora, QStringLiteral("05/03/24 14:30"), true},
        {F::Generico01, 5, QStringLiteral("hh:mm"), {}, QStringLiteral("14:30:59"), QStringLiteral("14:30"), true},
        // Amounts win over dates where they come first, dates where they do (columns 8, 10).
        {F::Generico01, 10, QStringLiteral("DD/MM/AA"), QStringLiteral("#,##0.00"), data, QStringLiteral("05/03/24"), true},
        {F::Generico05, 2, QStringLiteral("DD/MM/AA"), {}, data, QStringLiteral("05/03/24"), false},
        {F::Generico05, 3, {}, QStringLiteral("#,##0.000"), QStringLiteral("7"), QStringLiteral("7"), false},
        {F::Generico05, 5, {}, QStringLiteral("#,##0.00"), QStringLiteral("-1234567,891"), QStringLiteral("-1.234.567,891"), false},
        {F::Generico05, 12, {}, QStringLiteral("DD/MM/AA"), data, QStringLiteral("05/03/2024"), false},
    };
    for (const Caso& c : casos) {
        // The cases share one pair of expectations, so the trace names the form number, column and
        // text of the row that failed.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(c.form)).arg(c.coluna).arg(c.texto).toStdString());
        const ValorColuna v = PreencheColuna(c.form, c.coluna, c.origem, c.formato, c.texto, 3);
        EXPECT_EQ(v.texto, c.esperado);
        EXPECT_EQ(v.centraliza, c.centraliza);
    }
}

TEST(Listagens, TextExportKeepsAmountsAndDatesAndDropsResidue) {
    const QStringList entrada{QStringLiteral("  Cliente José   05/03/2024 14:30   1.234,56"), QStringLiteral("\f"),
                              QStringLiteral("   "), QStringLiteral("\x1b@\x1bx0"), QStringLiteral("Total: 9,00")};
    // Five lines go in and three come out: the lone form feed and the blank line disappear. Outer
    // blanks are trimmed but the inner runs stay, which keeps the amounts in their columns. In the
    // fourth line the escape before x0 leaves a blank.
    EXPECT_EQ(AjustaTxt(entrada), (QStringList{QStringLiteral("Cliente Jose   05/03/2024 14:30   1.234,56"),
                                               QStringLiteral("@ x0"), QStringLiteral("Total: 9,00")}));
}

TEST(Listagens, TheRowColoursAlternateWhiteFirst) {
    // The alternation lives in the object, so a listing that must begin with white needs a fresh
    // one.
    AlternanciaLinhas a;
    EXPECT_EQ(a.proxima(), 0xFFFFFFu);
    EXPECT_EQ(a.proxima(), 0xFFFFDFu);
    EXPECT_EQ(a.proxima(), 0xFFFFFFu);
}

}  // namespace
