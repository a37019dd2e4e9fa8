// The entry rules that need no database: corrected values, type transitions,
// share documents, row colours and the list caption.

#include "finance/RegrasContas.h"

#include <gtest/gtest.h>

using namespace Contas;

namespace {

// Fixed reference day: due dates below are offsets from it, so results do not depend on the day
// the tests run.
const QDate Hoje(2024, 5, 15);

// The parse result is dereferenced unchecked, so pass only text that deTexto accepts, with a comma
// for decimals as in "0,01".
Dinheiro R(const char* texto) { return *Dinheiro::deTexto(QString::fromUtf8(texto)); }

}  // namespace

TEST(RegrasContas, CorrectedValueOfTheListAndOfTheListing) {
    struct Caso {
        const char* nome;
        // Positive means overdue, negative not yet due; it is subtracted from Hoje to get the due
        // date.
        int diasVencido;  // today minus the due date
        const TaxasCliente* taxas;
        double multa, juros;
        // Expected day count, which is not always diasVencido: inside the grace days it is 0.
        qint64 dias;
        const char* corrigido;
    };
    const TaxasCliente semTaxas{0, 0, 0};
    const TaxasCliente carencia{0, 0, 5};
    // Fine of 1%, interest of 0.5% a day, 5 grace days.
    const TaxasCliente proprias{1, 0.5, 5};
    // Fine and daily interest are percentages of the original value: one day late gives 100 + 2 +
    // 0.1 = 102,10. Once the grace is exceeded it is not deducted: 10 days at the customer's own
    // rates give 100 + 1 + 10 x 0.5 = 106,00, where counting only the 5 days past the grace would
    // give 103,50.
    const Caso casos[] = {
        {"due yesterday", 1, nullptr, 2, 0.1, 1, "102,10"},
        {"due today: the fine already applies", 0, nullptr, 2, 0.1, 0, "102,00"},
        {"due tomorrow", -1, nullptr, 2, 0.1, -1, "100,00"},
        {"customer without rates uses the global ones", 3, &semTaxas, 2, 0.1, 3, "102,30"},
        {"inside the grace days", 3, &carencia, 2, 0.1, 0, "100,00"},
        {"own rates count every day from the due date", 10, &proprias, 2, 0.1, 10, "106,00"},
    };
    for (const Caso& c : casos) {
        const Correcao r = CorrigeLista(R("100"), Hoje.addDays(-c.diasVencido), Hoje, c.multa, c.juros, c.taxas);
        EXPECT_EQ(r.dias, c.dias) << c.nome;
        EXPECT_EQ(r.corrigido.texto(2), QString::fromUtf8(c.corrigido)) << c.nome;
    }
    // The listing counts the due date itself as not late (kept as the
    // listings always printed it): same entry, no fine.
    const Correcao listagem = CorrigeListagem(R("100"), Hoje, Hoje, 2, 0.1);
    EXPECT_EQ(listagem.dias, 0);
    EXPECT_EQ(listagem.corrigido.texto(2), QStringLiteral("100,00"));
    // From one day late on, both calculations agree again at 102,10.
    EXPECT_EQ(CorrigeListagem(R("100"), Hoje.addDays(-1), Hoje, 2, 0.1).corrigido.texto(2), QStringLiteral("102,10"));
}

TEST(RegrasContas, TypesFollowThePaidValue) {
    // One cent is enough to switch the type; "3" is already a paid type and stays.
    const std::pair<const char*, const char*> quitados[] = {{"1", "3"}, {"2", "4"}, {"5", "6"}, {"8", "4"}, {"3", "3"}};
    for (const auto& [de, para] : quitados)
        EXPECT_EQ(TipoAoGravar(QString::fromUtf8(de), R("0,01")), QString::fromUtf8(para)) << de;
    // With nothing paid the switch is undone, except for "8": paying turns it into "4", and
    // clearing the payment then gives "2", not "8".
    const std::pair<const char*, const char*> abertos[] = {{"3", "1"}, {"4", "2"}, {"6", "5"}, {"8", "8"}, {"1", "1"}};
    for (const auto& [de, para] : abertos)
        EXPECT_EQ(TipoAoGravar(QString::fromUtf8(de), Dinheiro()), QString::fromUtf8(para)) << de;
}

TEST(RegrasContas, ShareDocumentsNumberTheirRules) {
    // Both numbers are zero-padded to three digits.
    EXPECT_EQ(DocumentoCota(QStringLiteral("RTA-00012/24"), 3, 4), QStringLiteral("RTA-00012/24-003/004"));
}

TEST(RegrasContas, RowColoursByDueDateAndPayment) {
    struct Caso {
        const char* nome;
        // Opposite sign to diasVencido above: negative is overdue here.
        int diasAte;  // due date minus today
        bool pago;
        const char* valorReal;
        int letra;
    };
    // The last two rows differ only in the amount paid: 40 paid with pago still false changes the
    // result from -1 to 0x000080.
    const Caso casos[] = {
        {"due yesterday", -1, false, "0", 0xFF0000},  {"due today", 0, false, "0", 0x0000FF},
        {"due in 31 days", 31, false, "0", 0x008000}, {"due in 10 days", 10, false, "0", -1},
        {"partly paid in 10 days", 10, false, "40", 0x000080},
    };
    for (const Caso& c : casos) {
        // The due date travels as text, so it must be written as dd/MM/yyyy.
        LinhaParaCor l{QStringLiteral("2"), Hoje.addDays(c.diasAte).toString(QStringLiteral("dd/MM/yyyy")), c.pago,
                       R(c.valorReal), false};
        EXPECT_EQ(CorDaLinha(l, QStringLiteral("2"), Hoje, false).letra, c.letra) << c.nome;
    }
    // Type "8" gets its background even with an empty due date.
    LinhaParaCor perdido{QStringLiteral("8"), QString(), false, Dinheiro(), false};
    EXPECT_EQ(CorDaLinha(perdido, QStringLiteral("2"), Hoje, false).fundo, 0xFF0000);
    LinhaParaCor marcada{QStringLiteral("2"), Hoje.toString(QStringLiteral("dd/MM/yyyy")), false, Dinheiro(), true};
    EXPECT_EQ(CorDaLinha(marcada, QStringLiteral("2"), Hoje, true).fundo, 0xFFFF9D);
    // Same marked row as above; only the second argument differs, and the highlight gives way to
    // white.
    EXPECT_EQ(CorDaLinha(marcada, QStringLiteral("8"), Hoje, true).fundo, 0xFFFFFF);
}

TEST(RegrasContas, CaptionCountsTotalsAndTheFiftyRowLimit) {
    EXPECT_EQ(TituloContas(QStringLiteral("1"), false, 12, QStringLiteral("1.234,56"), QStringLiteral("R$"), false),
              QStringLiteral("Contas a Pagar => 12 Eventos ( R$ 1.234,56 )"));
    // With zero entries the total is left out, and two spaces follow the arrow.
    EXPECT_EQ(TituloContas(QStringLiteral("2"), false, 0, QStringLiteral("0,00"), QStringLiteral("R$"), false),
              QStringLiteral("Contas a Receber =>  Nenhum Evento"));
    // The count stays at the full 120; the last argument only appends the notice.
    EXPECT_EQ(TituloContas(QStringLiteral("2"), false, 120, QStringLiteral("12.000,00"), QStringLiteral("R$"), true),
              QStringLiteral("Contas a Receber => 120 Eventos ( R$ 12.000,00 )(Exibido 50 registros use filtro)"));
}
