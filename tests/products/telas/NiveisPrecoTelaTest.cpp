// The sales screen's price dialogs offscreen on the test server: the level
// choice by the customer's level, by rights and options, and the price edit.
#include "products/AmbienteProdutos.h"
#include "core/EscolhePreco.h"
#include "products/telas/EstoqueNiveisPreco.h"
#include "schema/CarregaConfiguracao.h"
#include "support/CapturaTela.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QApplication>
#include <QKeyEvent>

namespace {

// Fixture for both price dialogs, sharing one product whose key is in recno_. Tests set options,
// rights and the customer's level before Executar and read the result in proceda->PrecoEscolhido
// or in the estoque row.
class NiveisPrecoTeste : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Prices are multiplied by this factor; 1 leaves them as stored until a test sets another.
        ConfigGlobal.CotacaoDolarDia = 1;
        // The names come in the order sale, promotion, resale, promotional resale, the same order
        // as the customer's levels 1 to 4. The lambda reads ConfigGlobal when it is called, so a
        // later change of a name is seen.
        NomesPrecoGancho = [] {
            return std::array<QString, 4>{ConfigGlobal.NomePrecoVenda, ConfigGlobal.NomePrecoPromocao,
                                          ConfigGlobal.NomePrecoRevenda, ConfigGlobal.NomePrecoPromocaoRevenda};
        };
        // precovenda 10, revenda 8, custo 5, promocao 9, promocaorevenda 7, compra 4
        recno_ = produto(QStringLiteral("LOJA"), QStringLiteral("N1"),
                         QStringLiteral("precovenda=10,precorevenda=8,precocusto=5,precopromocao=9,"
                                        "precopromocaorevenda=7,precocompra=4"));
    }
    void TearDown() override {
        // Frees the dialogs a test left open. Those that closed and freed themselves are no longer
        // in the list.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TEstoqueEscolherPreco*>(w) || qobject_cast<TEstoqueAlterarPreco*>(w)) delete w;
        AmbienteProdutos::TearDown();
    }
    // Every option and right of the six levels.
    void tudoLiberado() {
        // Six options but five rights: the sale price has no right of its own, and its option
        // alone is enough to offer it.
        for (bool TConfigGlobal::*o : {&TConfigGlobal::VisivelPrecoVenda, &TConfigGlobal::VisivelPrecoRevenda,
                                       &TConfigGlobal::VisivelPrecoCusto, &TConfigGlobal::VisivelPrecoPromocao,
                                       &TConfigGlobal::VisivelPrecoPromocaoRevenda, &TConfigGlobal::VisivelPrecoCompra})
            ConfigGlobal.*o = true;
        for (const char* d : {"movimentoescolherprecorevenda", "movimentoescolherprecocusto", "movimentoescolherprecopromocao",
                              "movimentoescolherprecopromocaorevenda", "movimentoescolherprecocompra"})
            proceda->ListaDireitos << QLatin1String(d);
    }
    QStringList niveisMostrados(TEstoqueEscolherPreco* t) {
        QStringList r;
        // The levels are numbered from 1, as the user types them, and the array is indexed by that
        // number.
        for (int n = 1; n <= 6; ++n)
            if (!t->Nivel[size_t(n)]->isHidden()) r << t->Nivel[size_t(n)]->text();
        return r;
    }
    QString recno_;
};

// A digit typed in the choice's edit.
void DigitaNivel(QLineEdit* e, int tecla, const QString& texto) {
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(e, &k);
}

}  // namespace

// The customer's levels do not follow the dialog's numbers: customer level 2 is the promotion (9)
// and 3 the resale (8), while in the dialog 2 is Revenda and 4 is Oferta. Level 5 matches no
// price, so nothing is chosen and PrecoEscolhido is "0".
TEST_F(NiveisPrecoTeste, TheCustomerLevelTakesItsPriceWithoutTheDialog) {
    tudoLiberado();
    const struct {
        const char* nivel;
        bool escolhido;
        const char* preco;
    } casos[] = {{"1", true, "10"}, {"2", true, "9"}, {"3", true, "8"}, {"4", true, "7"}, {"5", false, "0"}};
    for (const auto& c : casos) {
        proceda->PrecoCliente = QLatin1String(c.nivel);
        // QPointer turns null if the dialog is freed during or after Executar, and deleting a null
        // pointer does nothing, so the clean-up below fits both outcomes.
        QPointer<TEstoqueEscolherPreco> t = new TEstoqueEscolherPreco;
        EXPECT_EQ(t->Executar(recno_, QString(), false), c.escolhido) << c.nivel;
        EXPECT_EQ(proceda->PrecoEscolhido, QLatin1String(c.preco)) << c.nivel;
        if (t) EXPECT_FALSE(t->isVisible()) << c.nivel;
        delete t.data();
    }
    // A promotional price of 0 hands nothing over: the line keeps its price.
    sql(QStringLiteral("update estoque set precopromocao=0 where recno=") + recno_);
    proceda->PrecoCliente = QStringLiteral("2");
    auto* t = new TEstoqueEscolherPreco;
    EXPECT_FALSE(t->Executar(recno_, QString(), false));
    EXPECT_EQ(proceda->PrecoEscolhido, QStringLiteral("0"));
    // The day's dollar factor multiplies the price.
    ConfigGlobal.CotacaoDolarDia = 5.2;
    proceda->PrecoCliente = QStringLiteral("1");
    auto* d = new TEstoqueEscolherPreco;
    EXPECT_TRUE(d->Executar(recno_, QString(), false));
    EXPECT_EQ(proceda->PrecoEscolhido, QStringLiteral("52"));
}

// With one level to offer, Executar answers true and hands over its price without waiting for a
// key, yet leaves the dialog open. With several it answers false and waits.
TEST_F(NiveisPrecoTeste, OnlyTheSalePriceVisibleIsTakenAtOnceAndStillShown) {
    ConfigGlobal.VisivelPrecoVenda = true;
    proceda->PrecoCliente.clear();
    auto* t = new TEstoqueEscolherPreco;
    EXPECT_TRUE(t->Executar(recno_, QString(), false));
    EXPECT_EQ(proceda->PrecoEscolhido, QStringLiteral("10"));
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(niveisMostrados(t), QStringList{QStringLiteral("   1 - Venda = 10,00")});
    // Level 1 is offered even without a price; the others need one.
    tudoLiberado();
    // Sale, cost and purchase lose their price. Levels 3 and 6 drop out, while the sale price
    // stays on offer at 0,00.
    sql(QStringLiteral("update estoque set precovenda=0,precocusto=0,precocompra=0 where recno=") + recno_);
    auto* u = new TEstoqueEscolherPreco;
    EXPECT_FALSE(u->Executar(recno_, QString(), false));
    EXPECT_EQ(niveisMostrados(u), (QStringList{QStringLiteral("   1 - Venda = 0,00"), QStringLiteral("   2 - Revenda = 8,00"),
                                              QStringLiteral("   4 - Oferta = 9,00"),
                                              QStringLiteral("   5 - Oferta Revenda = 7,00")}));
    // Level 5 is the last one shown and also the cheapest, at 7,00.
    EXPECT_EQ(u->Padrao, 5);
    SalvaCaptura(u, QStringLiteral("escolher-preco"));
    // A right missing hides its level whatever the price.
    proceda->ListaDireitos.removeAll(QStringLiteral("movimentoescolherprecorevenda"));
    auto* v = new TEstoqueEscolherPreco;
    v->Executar(recno_, QString(), false);
    EXPECT_EQ(niveisMostrados(v).size(), 3);
}

// The factor of 2 tells the levels apart: cost gives 10, whereas a sale price taken by mistake
// would give 20.
TEST_F(NiveisPrecoTeste, TypingALevelHandsItsPriceOverAndAHiddenOneNothing) {
    tudoLiberado();
    proceda->PrecoCliente.clear();
    ConfigGlobal.CotacaoDolarDia = 2;
    QPointer<TEstoqueEscolherPreco> t = new TEstoqueEscolherPreco;
    EXPECT_FALSE(t->Executar(recno_, QString(), false));
    ASSERT_EQ(niveisMostrados(t).size(), 6);
    DigitaNivel(t->EdEscolha, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(proceda->PrecoEscolhido, QStringLiteral("10"));  // cost 5 × 2
    // Lets the closing finish; the dialog may then be hidden or already freed, and the check
    // accepts either.
    QApplication::processEvents();
    EXPECT_TRUE(!t || !t->isVisible());
    QPointer<TEstoqueEscolherPreco> u = new TEstoqueEscolherPreco;
    u->Executar(recno_, QString(), false);
    // 7 lies outside the six levels: the price stays "0" and the dialog closes all the same.
    DigitaNivel(u->EdEscolha, Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(proceda->PrecoEscolhido, QStringLiteral("0"));
    EXPECT_TRUE(!u || !u->isVisible());
    // Without any right or option only the hint shows.
    ConfigGlobal.VisivelPrecoVenda = ConfigGlobal.VisivelPrecoRevenda = ConfigGlobal.VisivelPrecoCusto = false;
    ConfigGlobal.VisivelPrecoPromocao = ConfigGlobal.VisivelPrecoPromocaoRevenda = ConfigGlobal.VisivelPrecoCompra = false;
    auto* v = new TEstoqueEscolherPreco;
    EXPECT_FALSE(v->Executar(recno_, QString(), false));
    EXPECT_TRUE(niveisMostrados(v).isEmpty());
    EXPECT_FALSE(v->Dica->isHidden());
}

// Here the levels count from 0: sale, resale, promotion, promotional resale. Executar answers 1
// while the dialog is still open, so the answer says nothing about whether prices were saved.
TEST_F(NiveisPrecoTeste, ThePriceEditWritesTheLevelsTheUserMayChangeAndAnswersOne) {
    ConfigGlobal.VisivelPrecoVenda = true;
    ConfigGlobal.VisivelPrecoPromocao = true;
    proceda->ListaDireitos << QStringLiteral("movimentoescolherprecopromocao");
    auto* t = new TEstoqueAlterarPreco;
    EXPECT_EQ(t->Executar(QStringLiteral("LOJA"), QStringLiteral("N1"), false), 1);
    EXPECT_FALSE(t->Painel[0]->isHidden());
    EXPECT_TRUE(t->Painel[1]->isHidden());  // resale: no right, no option
    EXPECT_FALSE(t->Painel[2]->isHidden());
    EXPECT_TRUE(t->Painel[3]->isHidden());
    EXPECT_EQ(t->Legenda[2]->text(), QStringLiteral("   Oferta"));
    EXPECT_EQ(t->Edit[0]->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(t->Dica->isHidden());
    SalvaCaptura(t, QStringLiteral("alterar-preco"));
    // Typed in the local form, with a point for thousands and a comma for decimals: "1.234,50" is
    // stored as 1234.5.
    t->Edit[0]->setText(QStringLiteral("1.234,50"));
    t->Edit[2]->setText(QStringLiteral("8,75"));
    t->Edit[1]->setText(QStringLiteral("99"));  // hidden: not written
    t->BtSalvarClick();
    // Adding 0e0 makes the server treat the price as a floating number, which drops trailing zeros
    // whatever the column's decimals. The last value is still 8, not the 99 put in the hidden
    // edit.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',precovenda+0e0,precopromocao+0e0,precorevenda+0e0) from estoque where recno=") +
                    recno_),
              QStringLiteral("1234.5|8.75|8"));
    // Leaving without saving answers 1 too and writes nothing.
    auto* u = new TEstoqueAlterarPreco;
    EXPECT_EQ(u->Executar(QStringLiteral("LOJA"), QStringLiteral("N1"), false), 1);
    u->Edit[0]->setText(QStringLiteral("1"));
    u->BtSaidaClick();
    EXPECT_EQ(Valor(QStringLiteral("select precovenda+0e0 from estoque where recno=") + recno_), QStringLiteral("1234.5"));
    // No level allowed: only the hint.
    ConfigGlobal.VisivelPrecoVenda = ConfigGlobal.VisivelPrecoPromocao = false;
    auto* v = new TEstoqueAlterarPreco;
    EXPECT_EQ(v->Executar(QStringLiteral("LOJA"), QStringLiteral("N1"), false), 1);
    EXPECT_FALSE(v->Dica->isHidden());
}
