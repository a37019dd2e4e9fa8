// The module menus' frames as their definitions describe them: buttons,
// rights and layout.

#include "MenusFixture.h"

#include "core/Direitos.h"

#include <QSet>

// Every frame is built from its definition: its buttons in the table's order,
// each carrying the table's right and target.  (That each right exists in the
// rights catalogue and each target has a screen or a stand-in is checked by
// the consistency tests.)
TEST_F(MenusTeste, Frames_EveryButtonHasItsRightAndTarget) {
    ASSERT_FALSE(DefinicoesMenus().isEmpty());
    for (const DefinicaoMenu& d : DefinicoesMenus()) {
        SCOPED_TRACE(d.classe.toStdString());
        auto frame = Frame(d.classe);
        ASSERT_TRUE(frame);
        QStringList esperados, construidos;
        for (const BotaoMenu& b : d.botoes) {
            esperados << b.nome;
            TImageGen* bt = frame->botao(b.nome);
            ASSERT_NE(bt, nullptr) << b.nome.toStdString();
            EXPECT_EQ(bt->property("direito").toString(), b.direito) << b.nome.toStdString();
            EXPECT_EQ(bt->property("alvo").toString(), b.alvo()) << b.nome.toStdString();
        }
        for (TImageGen* b : frame->botoes()) construidos << b->objectName();
        EXPECT_EQ(construidos, esperados);
    }
}

// A user without a right sees its button marked and disabled; with every
// right every button of the table is usable.
TEST_F(MenusTeste, Frames_RightsMarkEveryKeyedButton) {
    for (const bool comDireitos : {false, true}) {
        QStringList todos;
        if (comDireitos)
            for (const DefinicaoMenu& d : DefinicoesMenus())
                for (const BotaoMenu& b : d.botoes) todos << b.direito;
        Direitos(todos);
        for (const DefinicaoMenu& d : DefinicoesMenus())
            for (const BotaoMenu& b : d.botoes) {
                if (b.direito.isEmpty()) continue;
                SCOPED_TRACE((d.classe + u'.' + b.nome).toStdString() + (comDireitos ? " com" : " sem"));
                auto frame = Frame(d.classe);
                TImageGen* bt = frame->botao(b.nome);
                const bool permitido = comDireitos && b.direito != u"false";
                EXPECT_EQ(bt->isEnabled(), permitido);
                EXPECT_EQ(bt->toolTip().endsWith(SufixoSemDireito), !permitido);
                if (permitido) EXPECT_FALSE(bt->isHidden());
            }
    }
}

// The stock menu's rows end at the menu pictures, the frame stands beside
// the module list.
TEST_F(MenusTeste, Frames_LayoutOfTheStockMenu) {
    Direitos({QStringLiteral("vergrupo")});
    Ambiente().larguraListaModulos = [] { return 100; };
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(130, 80));
    TImageGen* cte = frame->botao(QStringLiteral("btnCTe"));
    EXPECT_EQ(frame->linha(1)->width(), cte->x() + cte->width() + 10);
    EXPECT_EQ(frame->width(), frame->linha(1)->width());
    EXPECT_EQ(frame->linha(1)->y(), frame->linha(0)->height() + 20);
    EXPECT_TRUE(frame->isVisible() || !frame->isHidden());
}
