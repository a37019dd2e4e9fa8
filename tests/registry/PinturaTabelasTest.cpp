// The colours of the registration grid's cells, decided without a window.

#include "registry/PinturaTabelas.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Builds grid cells by hand, passes them to CorCelulaTabela and checks the background, text colour
// and picture flags it returns. The helper fills in the table, dataset and column names, while the
// rest of the row is reached through the valor callback. That callback holds its own copy of the
// map, so a temporary row stays readable after the helper returns.
CelulaTabela Celula(const char* tabela, const char* conjunto, const char* coluna, QHash<QString, QString> linha = {}) {
    CelulaTabela c;
    c.tabela = QString::fromLatin1(tabela);
    c.conjunto = QString::fromLatin1(conjunto);
    c.coluna = QString::fromLatin1(coluna);
    c.valor = [linha](const QString& campo) {
        // QHash lookup is case-sensitive, so the keys are scanned to let a field match in either
        // case; a missing field gives a null string.
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            if (it.key().compare(campo, Qt::CaseInsensitive) == 0) return it.value();
        return QString();
    };
    return c;
}

}  // namespace

TEST(PinturaTabelas, RowsSelectionAndReadOnlyCells) {
    // One cell gathers flags step by step, so each later check also proves precedence: selection
    // beats the even-row blue while recnoPar is still set.
    CelulaTabela c = Celula("cidade", "TabGen", "cidade");
    EXPECT_FALSE(CorCelulaTabela(c).fundo.isValid());
    c.recnoPar = true;
    EXPECT_EQ(CorCelulaTabela(c).fundo, QColor(223, 239, 255));
    c.selecionada = true;
    EXPECT_EQ(CorCelulaTabela(c).fundo, QColor(Qt::yellow));
    EXPECT_EQ(CorCelulaTabela(c).texto, QColor(Qt::black));
    // A selected read-only cell is grey, not yellow.
    c.leitura = true;
    EXPECT_EQ(CorCelulaTabela(c).fundo, QColor(200, 200, 200));
}

TEST(PinturaTabelas, BankBalanceBySignAndSystemMessagesBySolution) {
    const QColor verde(0, 128, 0), vermelho(Qt::red);
    const QHash<QString, QString> negativo{{QStringLiteral("SALDO"), QStringLiteral("-5")},
                                           {QStringLiteral("SALDOREALIZADO"), QStringLiteral("10")},
                                           {QStringLiteral("SALDONAOCONCILIADO"), QStringLiteral("-1")}};
    // Zero counts as non-negative: SALDO 0 is green, while SALDOREALCOMLIMITE -2 in the same row
    // is red by its own sign. ClienteConta is green here but has no colour when SALDO is -5.
    const QHash<QString, QString> zero{{QStringLiteral("SALDO"), QStringLiteral("0")},
                                       {QStringLiteral("SALDOREALCOMLIMITE"), QStringLiteral("-2")}};
    const struct {
        const QHash<QString, QString>* linha;
        const char* coluna;
        QColor texto;
    } casos[] = {
        {&negativo, "SALDO", vermelho},         {&negativo, "SALDONAOCONCILIADO", vermelho},
        {&negativo, "SALDOREALIZADO", verde},   {&negativo, "ClienteConta", QColor()},
        {&zero, "SALDO", verde},                {&zero, "ClienteConta", verde},
        {&zero, "SALDOREALCOMLIMITE", vermelho},
    };
    for (const auto& k : casos)
        EXPECT_EQ(CorCelulaTabela(Celula("saldo", "Saldo", k.coluna, *k.linha)).texto, k.texto) << k.coluna;
    EXPECT_EQ(CorCelulaTabela(Celula("sysint", "TabGen", "tipo", {{QStringLiteral("datahorasolucao"), QStringLiteral("2024-01-01")}})).texto, verde);
    // With no row given, datahorasolucao reads as null, which selects red.
    EXPECT_EQ(CorCelulaTabela(Celula("sysint", "TabGen", "tipo")).texto, vermelho);
    EXPECT_TRUE(CorCelulaTabela(Celula("motivo", "TabGen", "simbolo")).figura);
    EXPECT_TRUE(CorCelulaTabela(Celula("sindicatodespesa", "SindicatoDespesa", "imagemparlex")).vazia);
    EXPECT_TRUE(CorCelulaTabela(Celula("sindicatodespesa", "SindicatoDespesa", "imagemparlex",
                                       {{QStringLiteral("imagemparlex"), QStringLiteral("S")}})).figuraOrganizador);
}
