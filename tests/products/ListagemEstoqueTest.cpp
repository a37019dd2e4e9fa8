// The stock listings' product query and subtitle.

#include "products/ListagemEstoque.h"

#include <gtest/gtest.h>

TEST(ListagemEstoque, TheCompanyConditionGoesBeforeTheOrder) {
    const struct {
        const char *filtro, *empresa, *esperado;
    } casos[] = {
        {"select * from estoque order by descricao", "LOJA", "select * from estoque  where empresa='LOJA' order by descricao"},
        {"select * from estoque where grupo='A' order by codigo", "LOJA",
         "select * from estoque where grupo='A'  and empresa='LOJA' order by codigo"},
        // Capitals are found too.
        {"SELECT * FROM estoque WHERE ativo='S' ORDER BY codigo", "LOJA",
         "SELECT * FROM estoque WHERE ativo='S'  and empresa='LOJA' ORDER BY codigo"},
        // No order: the whole text, then the condition.
        {"select * from estoque", "LOJA", "select * from estoque where empresa='LOJA' "},
        // The company is a quoted literal.
        {"select * from estoque order by codigo", "D'OURO", "select * from estoque  where empresa='D\\'OURO' order by codigo"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SqlListagemEstoque(QString::fromUtf8(c.filtro), QString::fromUtf8(c.empresa)), QString::fromUtf8(c.esperado))
            << c.filtro;
    // Only 50 characters from "order" on are kept.
    const QString longa = QStringLiteral("order by descricao,codigo,codigofornecedor,grupo,subgrupo,unidade limit 0,100");
    const QString r = SqlListagemEstoque(QStringLiteral("select * from estoque ") + longa, QStringLiteral("LOJA"));
    EXPECT_TRUE(r.endsWith(u' ' + longa.left(50))) << r.toStdString();
    EXPECT_EQ(SubTituloListagem(QStringLiteral("LOJA"), QString()), QStringLiteral("(Emp:LOJA)"));
    EXPECT_EQ(SubTituloListagem(QStringLiteral("LOJA"), QStringLiteral(" (Código: 123)")), QStringLiteral("(Emp:LOJA) (Código: 123)"));
}
