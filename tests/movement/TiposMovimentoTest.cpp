// The kind table and the substring test of kind sets.

#include "core/Globais.h"
#include "movement/TiposMovimento.h"

#include <gtest/gtest.h>

// A plain substring search finds an empty text in any set, so the empty kind needs its own answer;
// without it a document with no kind would belong to all the sets below.
TEST(TiposMovimento, KindSetsAreSubstringTestsAndTheEmptyKindIsInNone) {
    EXPECT_TRUE(TipoEm(QStringLiteral("A"), QStringLiteral("01568AHLPU")));
    EXPECT_FALSE(TipoEm(QStringLiteral("2"), QStringLiteral("01568AHLPU")));
    for (const char* conjunto : {"247BFZ", "01568AHLPU", "39CDEGISNMRTXVYKJW", "2479BCFS", "061D"})
        EXPECT_FALSE(TipoEm(QString(), QString::fromLatin1(conjunto))) << conjunto;
}

TEST(TiposMovimento, ScreenNamesGiveCodesTablesAndPrefixes) {
    // The names are UTF-16 literals because of their accents; unicidade is compared with
    // tabelaNumero.
    struct Caso { const char16_t* nome; const char* codigo; const char* tabela; const char* prefixo; const char* unicidade; };
    // Several names may lead to one code: Adesão gives 0 like Ordem de Serviço, and Nova Versão
    // gives D like Pré-Pedido. The two cancelled kinds have neither prefix nor number table.
    const Caso casos[] = {
        {u"Venda", "1", "venda", "VN", "Venda"},          {u"Orçamento", "3", "os", "OR", "Os"},
        {u"Ordem de Serviço", "0", "os", "OS", "Os"},     {u"Cancelada", "C", "venda", "", ""},
        {u"Reserva Cancelada", "J", "venda", "", ""},     {u"Pré-Pedido", "D", "venda", "PP", "Venda"},
        {u"Transferência Saída", "5", "venda", "SI", "Venda"}, {u"Adesão", "0", "os", "OS", "Os"},
        {u"Nova Versão", "D", "venda", "PP", "Venda"},    {u"Desenvolvimento", "6", "venda", "PD", "Venda"},
    };
    for (const Caso& c : casos) {
        const TipoMovimentoDef* t = TipoPorNome(QString::fromUtf16(c.nome));
        ASSERT_NE(t, nullptr) << QString::fromUtf16(c.nome).toStdString();
        EXPECT_EQ(t->codigo, QLatin1String(c.codigo));
        EXPECT_EQ(t->tabela, QLatin1String(c.tabela));
        // The lines' table is the header's name plus det, as in venda and vendadet.
        EXPECT_EQ(t->detalhe, QLatin1String(c.tabela) + QStringLiteral("det"));
        EXPECT_EQ(t->prefixo, QLatin1String(c.prefixo));
        EXPECT_EQ(t->tabelaNumero, QLatin1String(c.unicidade));
    }
    // An unknown name gives a null pointer, so callers must test the result before using it.
    EXPECT_EQ(TipoPorNome(QStringLiteral("Qualquer")), nullptr);
}

TEST(TiposMovimento, TheCastellanyModuleShowsTheAlternativeNames) {
    const TipoMovimentoDef* entrada = TipoPorCodigo(QStringLiteral("4"));
    ASSERT_NE(entrada, nullptr);
    // The name is chosen at each call from this global, so the same entry gives two names. Kind 1
    // keeps its name under the second module as well.
    NomeModulo = QStringLiteral("ZELVAR ERP");
    EXPECT_EQ(NomeTipoMovimento(*entrada), QStringLiteral("Entrada Interna"));
    NomeModulo = QStringLiteral("ZELVARCASTELLANY");
    EXPECT_EQ(NomeTipoMovimento(*entrada), QStringLiteral("Transferência Entrada"));
    EXPECT_EQ(NomeTipoMovimento(*TipoPorCodigo(QStringLiteral("1"))), QStringLiteral("Venda"));
}
