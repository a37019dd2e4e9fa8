// The batch price screen and the promotions screen offscreen on the test
// server: typing a product and its price into the list and applying it, the
// company locked while the list has rows, a promotion's company locked by
// its items.
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "products/AmbienteProdutos.h"
#include "products/telas/EstoqueAjustePreco.h"
#include "products/telas/PromocoesTela.h"
#include "schema/EsquemaMaquina.h"
#include "schema/Esquemas.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QKeyEvent>
#include <QPushButton>

#include <malloc.h>

namespace {

class PrecosTelaTeste : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TabelaAjustePreco = QStringLiteral("ajustepreco") + NumeroMaquina;
        RegistraEsquemaMaquina();
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\ajustepreco")));
        for (const char* t : {"empresa", "promocoes"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t)));
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao) values ('LOJA'),('FILIAL')"));
        sql(QStringLiteral("delete from promocoes"));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TEstoqueAjustePreco*>(w) || qobject_cast<TPromocoesTela*>(w)) delete w;
        AmbienteProdutos::TearDown();
    }
    static void enter(QWidget* w) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &k);
    }
    // Types the text key by key, as the user would.
    static void digita(QWidget* w, const QString& texto) {
        for (QChar c : texto) {
            QKeyEvent k(QEvent::KeyPress, c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &k);
        }
    }
};

}  // namespace

TEST_F(PrecosTelaTeste, ATypedProductAndPriceGoToTheListAndExecutarAppliesIt) {
    const QString p1 = produto(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("descricao='CANETA AZUL',precovenda=1234.5"));
    produto(QStringLiteral("LOJA"), QStringLiteral("P2"), QStringLiteral("descricao='LAPIS PRETO',codigofornecedor='FAB2'"));
    QPointer<TEstoqueAjustePreco> t = new TEstoqueAjustePreco;
    t->MostraAjuste(false);
    EXPECT_EQ(t->CbEmpresa->currentText(), QStringLiteral("LOJA"));
    t->EdCodigo->setText(QStringLiteral("P1"));
    enter(t->EdCodigo);
    EXPECT_EQ(t->EdDescricao->text(), QStringLiteral("CANETA AZUL"));
    EXPECT_EQ(t->EdPrecoAtual->text(), QStringLiteral("1.234,50"));
    // A typed point becomes the decimal comma.
    digita(t->EdPrecoNovo, QStringLiteral("1300.9"));
    EXPECT_EQ(t->EdPrecoNovo->text(), QStringLiteral("1300,9"));
    enter(t->EdPrecoNovo);
    t->EdCodigo->setText(QStringLiteral("FAB2"));
    enter(t->EdCodigo);
    t->EdPrecoNovo->setText(QStringLiteral("0"));
    enter(t->EdPrecoNovo);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("o valor não pode ser menor ou igual a zero !!!")));
    t->EdPrecoNovo->setText(QStringLiteral("4,25"));
    enter(t->EdPrecoNovo);
    EXPECT_EQ(t->AjustePreco.totalRegistros(), 2);
    EXPECT_EQ(t->AjustePreco.campo(u"codigo").comoTexto(), QStringLiteral("P2"));  // newest first
    // The company cannot change while the list has rows.
    t->CbEmpresa->setCurrentText(QStringLiteral("FILIAL"));
    EXPECT_EQ(t->CbEmpresa->currentText(), QStringLiteral("LOJA"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Não é Permitido alterar a empresa")));
    SalvaCaptura(t, QStringLiteral("ajuste-preco"));
    t->AjusteSigaClick();
    EXPECT_EQ(Valor(QStringLiteral("select concat(precovenda+0e0,'|',ifnull(precovendaantigo,0)+0e0) from estoque where recno=") + p1),
              QStringLiteral("1300.9|1234.5"));
    EXPECT_EQ(Valor(QStringLiteral("select precovenda+0e0 from estoque where codigo='P2'")), QStringLiteral("4.25"));
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from ") + TabelaAjustePreco), QStringList{QStringLiteral("0")});
    QApplication::processEvents();
    EXPECT_TRUE(!t || !t->isVisible());
}

TEST_F(PrecosTelaTeste, TheMenuOpensBothScreensThroughTheRegistry) {
    RegistraTelaAjustePreco();
    RegistraTelaPromocoes();
    QWidget* a = CriaFormulario(QStringLiteral("TEstoqueAjustePreco"));
    ASSERT_TRUE(qobject_cast<TEstoqueAjustePreco*>(a));
    ChamaEntrada(a, QStringLiteral("TEstoqueAjustePreco"), PedidoEntrada{QStringLiteral("MostraAjuste")});
    EXPECT_TRUE(a->isVisible());
    QWidget* p = CriaFormulario(QStringLiteral("TPromocoesTela"));
    ASSERT_TRUE(qobject_cast<TPromocoesTela*>(p));
    ChamaEntrada(p, QStringLiteral("TPromocoesTela"), PedidoEntrada{QStringLiteral("Show")});
    EXPECT_TRUE(p->isVisible());
}

TEST_F(PrecosTelaTeste, APromotionWithItemsKeepsItsCompany) {
    produto(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("descricao='CANETA AZUL'"));
    sql(QStringLiteral("insert into promocoes (empresa,codigo,descricao,nomepromocao,datainicio,datafim,operador,datacriacao,"
                       "precovenda) values "
                       "('LOJA','','','SEMANA DO CLIENTE','2026-09-01','2026-09-15','ANA','2026-08-20 10:00:00',0),"
                       "('LOJA','P1','CANETA AZUL','SEMANA DO CLIENTE','2026-09-01','2026-09-15','ANA','2026-08-20 10:00:00',8.9)"));
    auto* t = new TPromocoesTela;
    t->Mostra(false);
    ASSERT_EQ(t->ArqPromo.totalRegistros(), 1);
    EXPECT_EQ(t->ArqPromoDet.totalRegistros(), 1);
    SalvaCaptura(t, QStringLiteral("promocoes"));
    t->EmpresaF3();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Não é possivel mudar a empresa quando tem itens associados a promoção!")));
    EXPECT_EQ(t->ArqPromo.campo(u"empresa").comoTexto(), QStringLiteral("LOJA"));
    EXPECT_EQ(t->ArqPromo.estado(), EstadoConsulta::Navegacao);
    // A typed code fills the item from the product.
    t->AlvoItens = true;
    t->BtIncluirClick();
    t->ArqPromoDet.campo(u"codigo").defineTexto(QStringLiteral("P1"));
    EXPECT_EQ(t->ArqPromoDet.campo(u"descricao").comoTexto(), QStringLiteral("CANETA AZUL"));
    EXPECT_EQ(t->ArqPromoDet.campo(u"nomepromocao").comoTexto(), QStringLiteral("SEMANA DO CLIENTE"));
}

// A new promotion's name typed in the header grid: the cell editor taking the
// focus is no leaving of the grid, so nothing is saved nor refused while the
// name is typed.  Leaving the grid for the items saves the header after that
// focus change; a refusal comes once, with no cell editor open, and the focus
// goes back to the header, where it is corrected.
TEST_F(PrecosTelaTeste, APromotionsHeaderIsSavedWhenItsGridIsLeftNotWhileItsCellIsTyped) {
    using Pessoa::Aperta;
    using Pessoa::Clica;
    using Pessoa::Digita;
    using Pessoa::Espera;
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    QPointer<TPromocoesTela> t = new TPromocoesTela;
    t->Mostra(false);
    QApplication::setActiveWindow(t);
    Espera();
    Consulta& c = t->ArqPromo;
    c.anexa();
    c.campo(u"empresa").define(QStringLiteral("LOJA"));
    t->DbgPromo->setFocus();
    t->DbgPromo->selecionaColuna(QStringLiteral("nomepromocao"));
    Espera();
    Digita(QStringLiteral("VERAO"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(t);
    EXPECT_EQ(c.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(c.campo(u"nomepromocao").comoTexto(), QStringLiteral("VERAO"));
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();

    // Without its period the header is refused once, on leaving the grid.
    Clica(t->DbgPromoDet->viewport(), QPoint(20, 10));
    ASSERT_TRUE(t);
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("Preencha o período da promoção!")});
    EXPECT_FALSE(modal.semFim());
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_EQ(c.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(QApplication::focusWidget(), t->DbgPromo);

    // Given its period, leaving the grid saves it.
    c.campo(u"datainicio").defineTexto(QStringLiteral("01/09/2026"));
    c.campo(u"datafim").defineTexto(QStringLiteral("15/09/2026"));
    Clica(t->DbgPromoDet->viewport(), QPoint(20, 10));
    EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
    EXPECT_EQ(c.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from promocoes where nomepromocao='VERAO' and empresa='LOJA'")),
              QStringLiteral("1"));
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

// The list's new price typed in the grid: Enter stores it and takes the cell,
// and the list's row with it, to the next product's price, where the next
// price typed goes.  A price is shown with the installation's decimals and
// rounded to them as it is typed, in the grid and on the entry line: never
// shown one way and stored another.
TEST_F(PrecosTelaTeste, EnterOnANewPriceStoresItAndTheNextPriceGoesToTheNextProduct) {
    using Pessoa::Aperta;
    using Pessoa::Digita;
    using Pessoa::Espera;
    produto(QStringLiteral("LOJA"), QStringLiteral("P4"), QStringLiteral("descricao='BORRACHA',precovenda=2.5"));
    const struct {
        const char* decimais;
        const char *mostrado, *gravado, *atual;
    } casos[] = {{"2", "8,79", "8.79", "2,50"}, {"3", "8,789", "8.789", "2,500"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.decimais);
        proceda->Decimais = QString::fromLatin1(c.decimais);
        local->executa(QStringLiteral("delete from ") + TabelaAjustePreco);
        for (int i = 1; i <= 3; ++i)
            local->executa(QStringLiteral("insert into %1 (recno,empresa,codigo,descricao,precoatual,preconovo,id_estoque)"
                                          " values (%2,'LOJA','P%2','PRODUTO %2',%2,0,%2)")
                               .arg(TabelaAjustePreco)
                               .arg(i));
        const auto precos = [this] {
            return local->consulta(QStringLiteral("select group_concat(concat(codigo,'=',preconovo+0e0) order by recno) from ") +
                                   TabelaAjustePreco);
        };
        ApresentadorModal modal;
        QPointer<TEstoqueAjustePreco> t = new TEstoqueAjustePreco;
        t->MostraAjuste(false);
        QApplication::setActiveWindow(t);
        Espera();
        GradeDados* g = t->DbgEspecial;
        const int coluna = g->colunaDoCampo(QStringLiteral("preconovo"));
        g->setFocus();
        g->selecionaColuna(QStringLiteral("preconovo"));
        Espera();
        // Newest first: P3, P2, P1.
        Digita(QStringLiteral("8,789"));
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
        Espera();
        EXPECT_EQ(g->currentIndex().row(), 1);
        EXPECT_EQ(g->campoAtual(), QStringLiteral("preconovo"));
        EXPECT_EQ(t->AjustePreco.campo(u"codigo").comoTexto(), QStringLiteral("P2"));
        Digita(QStringLiteral("5"));
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
        Espera();
        EXPECT_EQ(precos(), QStringList{QStringLiteral("P1=0,P2=5,P3=") + QLatin1String(c.gravado)});
        EXPECT_EQ(g->opcaoDaCelula(0, coluna).text, QLatin1String(c.mostrado));
        // The last row: stored, and the cell stays on it.
        Digita(QStringLiteral("7"));
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
        Espera();
        EXPECT_EQ(g->currentIndex().row(), 2);
        EXPECT_EQ(precos(), QStringList{QStringLiteral("P1=7,P2=5,P3=") + QLatin1String(c.gravado)});
        EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();

        // The entry line: the current price shown, the new one stored, with the same decimals.
        t->EdCodigo->setText(QStringLiteral("P4"));
        enter(t->EdCodigo);
        EXPECT_EQ(t->EdPrecoAtual->text(), QLatin1String(c.atual));
        t->EdPrecoNovo->setText(QStringLiteral("8,789"));
        enter(t->EdPrecoNovo);
        EXPECT_EQ(local->consulta(QStringLiteral("select preconovo+0e0 from ") + TabelaAjustePreco +
                                  QStringLiteral(" where codigo='P4'")),
                  QStringList{QLatin1String(c.gravado)});
        delete t;
    }
}

// A new promotion's header is pending without its period when the person
// leaves the grid and the window goes: by "Saída" (the click that takes the
// focus from the grid closes the window before the save queued by that focus
// change runs) or freed at once.  Nothing is saved or refused on a window
// that has gone, and what frees the window while a message is shown (a timer
// inside its loop emptying the deferred deletions) finds nothing running on
// it.  Freed memory is scribbled over meanwhile, so that a step taken on the
// freed window falls over here.
TEST_F(PrecosTelaTeste, APendingHeaderIsNeitherSavedNorRefusedOnceItsWindowHasGone) {
    using Pessoa::Clica;
    using Pessoa::Espera;
    const struct {
        const char* caso;
        bool pelaSaida;
    } casos[] = {{"closed by Saída", true}, {"freed before the loop runs", false}};
    mallopt(M_PERTURB, 0x5a);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ApresentadorModal modal;
        modal.dentro = [](QWidget*) { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
        QPointer<TPromocoesTela> t = new TPromocoesTela;
        t->Mostra(false);
        QApplication::setActiveWindow(t);
        Espera();
        Consulta& c = t->ArqPromo;
        c.anexa();
        c.campo(u"empresa").define(QStringLiteral("LOJA"));
        c.campo(u"nomepromocao").define(QStringLiteral("INVERNO"));
        t->DbgPromo->setFocus();
        Espera();
        ASSERT_EQ(QApplication::focusWidget(), t->DbgPromo);
        if (caso.pelaSaida) {
            Clica(t->BtSaida, t->BtSaida->rect().center());
        } else {
            t->BtGravar->setFocus(Qt::TabFocusReason);
            delete t.data();
        }
        Espera();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Espera();
        EXPECT_TRUE(t.isNull());
        EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from promocoes where nomepromocao='INVERNO'")), QStringLiteral("0"));
    }
    mallopt(M_PERTURB, 0);
}
