/*
 * Builds option trees from database rows through MontaArvoreOpcoes and checks their texts,
 * pictures, numbers and the count of matches returned. The fixture refills vensenblob before each
 * test, and its sql member sorts the rows by the four level columns, so rows that share a branch
 * arrive together. Two tests take an entry's picture from its status; the third takes pictures
 * from the columns of a table it creates itself. The checks reach items by child index, so they
 * depend on the order the query gives.
 */
#include "support/DireitosTeste.h"

#include "core/Direitos.h"
#include "common/telas/ArvoreOpcoes.h"

#include <QProgressBar>
#include <QTreeWidget>

namespace {

// An item with no picture stored also reads as 0, because an invalid QVariant converts to 0.
int Figura(const QTreeWidgetItem* item) { return item->data(0, PapelFiguraArvore).toInt(); }

} // namespace

class MontaArvoreTeste : public DireitosBancoTeste {
protected:
    void SetUp() override {
        DireitosBancoTeste::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table vensenblob (Recno int not null auto_increment primary key, id_cfblob int,"
            " id_vendedor int, principal varchar(100), secundario varchar(170), terciario varchar(170),"
            " quaternario varchar(170), nome varchar(80), status varchar(1), mobile varchar(80)) engine=InnoDB"));
        // The numbers have one, two and four digits so that padding shows. An empty quaternario
        // and a null one both end the entry at the third level.
        banco().executa(QStringLiteral(
            "insert into vensenblob (id_cfblob,id_vendedor,principal,secundario,terciario,quaternario,nome,status)"
            " values (7,1,'Estoque','Produtos','Ver custos','','vercustos','T'),"
            " (1234,1,'Estoque','Produtos','Excluir produto','','estexcluirestoque','F'),"
            " (12,1,'Estoque','Vendas','Alterar','Alterar preço','vendaalterarpreco','T'),"
            " (13,1,'Estoque','Vendas','Alterar','Alterar custo','vendaalterarcusto','F'),"
            " (20,1,'Financeiro','Caixa','Abrir caixa',null,'abrircaixa','F')"));
    }
    const QString sql = QStringLiteral(
        "select recno,id_cfblob,principal,secundario,terciario,quaternario,nome,status from vensenblob"
        " where id_vendedor=1 order by principal,secundario,terciario,quaternario");
};

// Four levels, entry numbers padded to the widest one, pictures by status,
// and an upper-case search counted against the entries' texts.
TEST_F(MontaArvoreTeste, BuildsFourLevelsWithPaddedNumbersAndCountsMatches) {
    QTreeWidget arvore;
    QProgressBar gauge;
    QWidget progresso;
    // The first flag opens the tree and the second takes pictures from columns instead of status.
    // "ALTERAR" is found in the texts of the two price and cost entries, whatever their case; the
    // branch "Alterar" itself is not counted.
    const int achados = MontaArvoreOpcoes(&arvore, &gauge, &progresso, proceda().ZelvarRede, sql, true, false,
                                          QStringLiteral("ALTERAR"));
    EXPECT_EQ(achados, 2);
    EXPECT_EQ(gauge.maximum(), 5);
    EXPECT_EQ(gauge.value(), 5);
    EXPECT_TRUE(progresso.isHidden());

    ASSERT_EQ(arvore.topLevelItemCount(), 2);
    QTreeWidgetItem* estoque = arvore.topLevelItem(0);
    EXPECT_EQ(estoque->text(0), QStringLiteral("Estoque"));
    EXPECT_EQ(Figura(estoque), 0);
    ASSERT_EQ(estoque->childCount(), 2);

    QTreeWidgetItem* produtos = estoque->child(0);
    EXPECT_EQ(produtos->text(0), QStringLiteral("Produtos"));
    ASSERT_EQ(produtos->childCount(), 2);
    // The largest number, 1234, has four digits, so 7 becomes "[0007]".
    EXPECT_EQ(produtos->child(0)->text(0), QStringLiteral("[1234] Excluir produto"));
    // Status F gives picture 1 and T gives 2; an entry the search finds gets 2 more, hence the 3
    // and 4 further down.
    EXPECT_EQ(Figura(produtos->child(0)), 1);
    EXPECT_EQ(produtos->child(1)->text(0), QStringLiteral("[0007] Ver custos"));
    EXPECT_EQ(Figura(produtos->child(1)), 2);
    EXPECT_EQ(produtos->child(1)->data(0, PapelNomeArvore).toString(), QStringLiteral("vercustos"));

    QTreeWidgetItem* alterar = estoque->child(1)->child(0);
    EXPECT_EQ(alterar->text(0), QStringLiteral("Alterar")) << "a third level with fourth texts carries no number";
    EXPECT_EQ(Figura(alterar), 0);
    ASSERT_EQ(alterar->childCount(), 2);
    EXPECT_EQ(alterar->child(0)->text(0), QStringLiteral("[0013] Alterar custo"));
    EXPECT_EQ(Figura(alterar->child(0)), 3);  // off and found
    EXPECT_EQ(alterar->child(1)->text(0), QStringLiteral("[0012] Alterar preço"));
    EXPECT_EQ(Figura(alterar->child(1)), 4);  // on and found

    QTreeWidgetItem* financeiro = arvore.topLevelItem(1);
    EXPECT_EQ(financeiro->child(0)->child(0)->text(0), QStringLiteral("[0020] Abrir caixa"));
    EXPECT_EQ(Figura(financeiro->child(0)->child(0)), 1);

    EXPECT_TRUE(estoque->isExpanded());
    EXPECT_TRUE(alterar->isExpanded());
    EXPECT_EQ(arvore.currentItem(), estoque);
}

TEST_F(MontaArvoreTeste, RebuildReplacesTheTreeAndWithoutExpandLeavesItClosed) {
    QTreeWidget arvore;
    MontaArvoreOpcoes(&arvore, nullptr, nullptr, proceda().ZelvarRede, sql, true, false, QString());
    // The same widget is filled again: the first build had two top items, and only "Estoque" may
    // remain. The bar and the progress window may be null.
    const int achados = MontaArvoreOpcoes(&arvore, nullptr, nullptr, proceda().ZelvarRede,
                                          QString(sql).replace(QStringLiteral("id_vendedor=1"), QStringLiteral("nome like 'venda%'")),
                                          false, false, QString());
    // An empty search text counts no entry rather than matching them all.
    EXPECT_EQ(achados, 0);
    ASSERT_EQ(arvore.topLevelItemCount(), 1);
    EXPECT_FALSE(arvore.topLevelItem(0)->isExpanded());
    // The width comes from the whole table, not from the rows shown.
    EXPECT_EQ(arvore.topLevelItem(0)->child(0)->child(0)->child(0)->text(0), QStringLiteral("[0013] Alterar custo"));
}

TEST_F(MontaArvoreTeste, PicturesFromColumns) {
    banco().executa(QStringLiteral(
        "create table tree (recno int not null auto_increment primary key, id_cfblob int, principal varchar(100),"
        " secundario varchar(170), terciario varchar(170), imagempri int, imagemsec int, imagemter int,"
        " imagem int) engine=InnoDB"));
    // The four picture numbers differ, so each check shows which column was read. With 5 as the
    // only number here, no padding is added, although vensenblob holds 1234.
    banco().executa(QStringLiteral(
        "insert into tree (id_cfblob,principal,secundario,terciario,imagempri,imagemsec,imagemter,imagem)"
        " values (5,'Vendas','Balcão','Abrir venda',7,8,9,11)"));
    QTreeWidget arvore;
    const int achados = MontaArvoreOpcoes(&arvore, nullptr, nullptr, proceda().ZelvarRede,
                                          QStringLiteral("select * from tree order by principal,secundario"), true,
                                          true, QStringLiteral("venda"));
    EXPECT_EQ(achados, 0) << "the search only counts in status mode";
    ASSERT_EQ(arvore.topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = arvore.topLevelItem(0);
    EXPECT_EQ(Figura(raiz), 7);
    EXPECT_EQ(Figura(raiz->child(0)), 8);
    EXPECT_EQ(raiz->child(0)->child(0)->text(0), QStringLiteral("[5] Abrir venda"));
    EXPECT_EQ(Figura(raiz->child(0)->child(0)), 11) << "the entry's own picture wins over imagemter";
}
