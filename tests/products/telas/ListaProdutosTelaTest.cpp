// The product pick list on the test server, driven offscreen as the user
// would: typing, the reader and reference boxes, the price panel, the other
// companies and the choice handed back through FormProceda.
#include "formularios/RegistroFormularios.h"
#include "products/AmbienteProdutos.h"
#include "products/telas/GradeSaldo.h"
#include "products/telas/ProdCx.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "platform/ui/GradeDados.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>

namespace lista_produtos_teste {

// A key pressed and released on the widget, as the keyboard would send it.
void Tecla(QWidget* w, int tecla, const QString& texto = QString()) {
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the widget's handlers have run when Tecla returns. Work those handlers post for later
    // still waits for processEvents.
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &release);
}
void Teclas(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        // Qt numbers a letter's key by its capital, so 'a' goes out as key 65 (Qt::Key_A) while
        // the text sent with it stays "a". Digits and signs such as '%' use their own character
        // code as the key.
        const int tecla = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        Tecla(w, tecla, QString(c));
    }
}

// Fixture for the pick list. A test writes its products, options and settings first and then calls
// abre(), since the list is read as it is shown. The choice comes back through the shared
// FormProceda, not through a return value.
class ListaProdutosTela : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or a fatal failure in the base SetUp returns here as an ordinary call, so it has
        // to be asked for before any statement goes to the server.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"formapag", "tmp\\fimdia", "cfblob"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        // The price panel has one row per payment form, so rows left in this table would upset the
        // count a test expects.
        sql(QStringLiteral("delete from formapag"));
        ConfigGlobal.ExibirSaldo = true;
        ConfigGlobal.EstoqueNegativo = false;
    }
    // Runs after a failed or skipped SetUp too. Tests keep plain pointers to their windows and
    // leave them to be freed here, before the registry and the base environment are taken down.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TListaProdutosCaixa*>(w)) delete w;
        LimpaRegistroFormularios();
        AmbienteProdutos::TearDown();
    }
    // Opens the list for LOJA and returns it still shown, so the test goes on working it.
    // PrecoHabilitado is set before Mostrar. With captura "N" the choice of another company's
    // product is refused; with an empty string it is accepted.
    TListaProdutosCaixa* abre(const QString& captura = QStringLiteral("N"), bool preco = false) {
        auto* t = new TListaProdutosCaixa;
        t->PrecoHabilitado = preco;
        t->Mostrar(QStringLiteral("LOJA"), QStringLiteral("ZELVAR ERP"), QString(), captura, false);
        QApplication::processEvents();
        return t;
    }
    // Walks the list's own cursor and leaves it on the first row. A row picked earlier with
    // localiza is lost, and a later Escolher or CapturaClick works on the first row.
    QStringList codigos(TListaProdutosCaixa* t) {
        QStringList r;
        for (t->Lista.primeiro(); !t->Lista.eof(); t->Lista.proximo()) r << t->Lista.campo(u"codigo").comoTexto();
        t->Lista.primeiro();
        return r;
    }
    // The keys are sent back to back and the event loop runs once, after the last one, which is
    // why typing "AB" counts as one search. The text is added to what the box already holds, so a
    // test clears the box when it wants a fresh search.
    void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        Teclas(e, texto);
        QApplication::processEvents();
    }
    void captura(QWidget* w, const char* nome) { SalvaCaptura(w, QString::fromLatin1(nome)); }
};

// LOJA gets 62 active products (60 ITEM, AB1 and AC1), more than the 50 shown on opening. AB2 is
// inactive and AB3 belongs to FILIAL, so both match the typed "AB" and must still stay out.
TEST_F(ListaProdutosTela, AbreCom50AtivosEBuscaSemLimiteAoDigitar) {
    for (int i = 0; i < 60; ++i) produto(QStringLiteral("LOJA"), QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("descricao='ITEM %1'").arg(i, 3, 10, QLatin1Char('0')));
    produto(QStringLiteral("LOJA"), QStringLiteral("AB1"), QStringLiteral("descricao='ABACATE'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("AB2"), QStringLiteral("descricao='ABOBORA', ativo='N'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("AC1"), QStringLiteral("descricao='ACEROLA'"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("AB3"), QStringLiteral("descricao='ABIU'"));
    auto* t = abre();
    EXPECT_EQ(t->Lista.totalRegistros(), 50) << "opening without typing shows at most 50";
    EXPECT_EQ(FormProceda->Produto, QString()) << "cleared when shown";
    captura(t, "lista-produtos");

    // Counted from here, so that a search made by the opening itself does not matter.
    const int antes = t->BuscasExecutadas;
    digita(t->DescricaoProduto, QStringLiteral("AB"));
    EXPECT_EQ(t->BuscasExecutadas, antes + 1) << "the search of the first key was superseded by the second";
    EXPECT_TRUE(t->Lista.sql().contains(QLatin1String("descricao like  'AB%'"))) << t->Lista.sql().toStdString();
    EXPECT_EQ(codigos(t), QStringList{QStringLiteral("AB1")}) << "inactive and other companies' products are not listed";
    // The box is left holding "A" though no search ran for it. The next search, started from the
    // code box, picks that text up.
    Tecla(t->DescricaoProduto, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(t->BuscasExecutadas, antes + 1) << "Backspace does not search again";

    // Both boxes now hold "A" and their conditions are joined by "and": ABACATE and ACEROLA
    // satisfy both, while the ITEM products fail both.
    digita(t->CodProduto, QStringLiteral("A"));
    EXPECT_TRUE(t->Lista.sql().contains(QLatin1String("descricao like  'A%' and  codigo like  'A%'"))) << t->Lista.sql().toStdString();
    EXPECT_EQ(codigos(t), (QStringList{QStringLiteral("AB1"), QStringLiteral("AC1")}));
    // The code box still holds "A", and the products whose code begins so are described as ABACATE
    // and ACEROLA, so nothing is left to list.
    digita(t->DescricaoProduto, QStringLiteral("ITEM"));
    EXPECT_EQ(t->Lista.totalRegistros(), 0);
    // Both boxes have to be emptied: an "A" left in the code box would still shut out the ITEM
    // rows, whose codes begin with C.
    t->DescricaoProduto->clear();
    t->CodProduto->clear();
    digita(t->DescricaoProduto, QStringLiteral("I"));
    EXPECT_EQ(t->Lista.totalRegistros(), 60) << "a later search has no row limit";
}

// Wildcards are paired with a neighbour that would slip in if they were not escaped: '%' would let
// "50%" find 50X OFF too, and '_' would let "A_" find AXB. The quote and the backslash would
// instead upset the SQL text itself.
TEST_F(ListaProdutosTela, TextoDigitadoCasaLiteralmente) {
    produto(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("descricao='50% OFF'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("P2"), QStringLiteral("descricao='50X OFF'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("P3"), QStringLiteral("descricao='A_B'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("P4"), QStringLiteral("descricao='AXB'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("P5"), QStringLiteral("descricao='O''BRIEN'"));
    // Escaped twice: C++ turns the four backslashes into two and the server's string literal turns
    // those into one, so the stored text is C, one backslash, D.
    produto(QStringLiteral("LOJA"), QStringLiteral("P6"), QStringLiteral("descricao='C\\\\D'"));
    auto* t = abre();
    const struct {
        const char* digitado;
        const char* codigo;
    } casos[] = {{"50%", "P1"}, {"A_", "P3"}, {"O'", "P5"}, {"C\\", "P6"}};
    for (const auto& c : casos) {
        t->DescricaoProduto->clear();
        digita(t->DescricaoProduto, QString::fromLatin1(c.digitado));
        EXPECT_EQ(codigos(t), QStringList{QString::fromLatin1(c.codigo)}) << c.digitado;
    }
}

// Code 789 and supplier code 789 sit on different products, and 7890 shares their first digits, so
// a prefix search by the reader would show three rows instead of two.
TEST_F(ListaProdutosTela, LeitorReferenciaEOrdemPorSaldo) {
    produto(QStringLiteral("LOJA"), QStringLiteral("L1"), QStringLiteral("codigofornecedor='789', saldo=1"));
    produto(QStringLiteral("LOJA"), QStringLiteral("789"), QStringLiteral("saldo=9"));
    produto(QStringLiteral("LOJA"), QStringLiteral("7890"), QStringLiteral("saldo=5"));
    // produto returns the new row's key, which ties the reference to the product. R1 is inactive
    // and belongs to FILIAL, so an ordinary search from LOJA would not list it.
    const QString inativo = produto(QStringLiteral("FILIAL"), QStringLiteral("R1"), QStringLiteral("ativo='N'"));
    sql(QStringLiteral("insert into estoquereferencia (id_estoque,codigobarra) values (") + inativo + QStringLiteral(",'REF9')"));
    opcao("listaprodutosaldomaior");
    auto* t = abre();
    EXPECT_EQ(codigos(t), (QStringList{QStringLiteral("789"), QStringLiteral("7890"), QStringLiteral("L1")}))
        << "the highest balance first";
    // setText sends no key, so the test calls the box's Enter handler itself; the reference box
    // below is worked the same way through ReferenciaSaida.
    t->EdLeitor->setText(QStringLiteral("789"));
    t->LeitorEnter();
    EXPECT_EQ(codigos(t), (QStringList{QStringLiteral("789"), QStringLiteral("L1")})) << "code or supplier code, exactly";
    EXPECT_EQ(FormProceda->Produto, QString()) << "the reader does not choose by itself";
    // The reference look-up ignores company and activity.
    t->EdReferencia->setText(QStringLiteral("REF9"));
    t->ReferenciaSaida();
    EXPECT_EQ(codigos(t), QStringList{QStringLiteral("R1")});
    // Choosing with text in the reference box takes the product and removes
    // the reference, logged first.
    t->Escolher();
    EXPECT_TRUE(t->PnEscolha->isVisible());
    // Escolher opens the choice panel; it is this step that the test follows with the product
    // handed over, the reference row gone and one log line naming both.
    t->TransfereClick();
    EXPECT_EQ(FormProceda->Produto, QStringLiteral("R1"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoquereferencia")), QStringLiteral("0"));
    const QStringList log = Log(QStringLiteral("Referência excluída"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QLatin1String("REF9")) && log[0].contains(QLatin1String("R1"))) << log[0].toStdString();
}

// The boxes the options hide go with their titles: a title left alone would
// name a box that is not there.
TEST_F(ListaProdutosTela, ABoxAnOptionHidesTakesItsTitleWithIt) {
    // ConfigGlobal is shared by the whole program, so the value found is kept and put back at the
    // end.
    const bool fornecedor = ConfigGlobal.ExibirFornecedor;
    for (bool ligadas : {false, true}) {
        SCOPED_TRACE(ligadas ? "options on" : "options off");
        for (const char* o : {"listaprodutoexibirreferencia", "listaprodutoexibirsubgrupo", "listaprodutoexibirembalagem",
                              "listaprodutoexibirextra1"})
            opcao(o, ligadas);
        ConfigGlobal.ExibirFornecedor = ligadas;
        auto* t = abre();
        int caixas = 0;
        for (QLabel* titulo : t->findChildren<QLabel*>()) {
            // The buddy is what ties a title to its box; labels without one are not titles and are
            // passed over.
            if (!titulo->buddy()) continue;
            ++caixas;
            // isVisibleTo asks whether the widget would show along with the window, so one hidden
            // on its own account is told apart from one merely inside a hidden parent.
            EXPECT_EQ(titulo->isVisibleTo(t), titulo->buddy()->isVisibleTo(t)) << titulo->text().toStdString();
        }
        // Guards the loop above: a title that lost its buddy would be skipped there without a
        // failure.
        EXPECT_EQ(caixas, 12);  // eight search boxes and four fields
        for (QWidget* w : {static_cast<QWidget*>(t->EdReferencia), static_cast<QWidget*>(t->SubGrupo),
                           static_cast<QWidget*>(t->CodExtra1), static_cast<QWidget*>(t->EdFornecedor)})
            EXPECT_EQ(w->isVisibleTo(t), ligadas) << w->objectName().toStdString();
        captura(t, ligadas ? "lista-produtos-caixas-todas" : "lista-produtos-caixas-ocultas");
        // The next pass needs a window built under the other options.
        delete t;
    }
    // Reached because the loop uses EXPECT checks; a fatal ASSERT among them would leave the test
    // with the setting changed.
    ConfigGlobal.ExibirFornecedor = fornecedor;
}

// The panel raises the price by the form's percentage: 100 with 10% gives 110,00 for CARTAO, and
// with 0% stays 100,00 for DINHEIRO. With prices enabled, Escolher stops at this panel before the
// choice panel.
TEST_F(ListaProdutosTela, PainelDePrecosPorFormaDePagamento) {
    sql(QStringLiteral("insert into formapag (descricao,percentualpreco) values ('CARTAO',10),('DINHEIRO',0)"));
    produto(QStringLiteral("LOJA"), QStringLiteral("V1"), QStringLiteral("precovenda=100, precorevenda=0"));
    auto* t = abre(QStringLiteral("N"), true);
    t->Escolher();
    ASSERT_TRUE(t->PnPreco->isVisible());
    ASSERT_EQ(t->GradePreco->rowCount(), 2);
    EXPECT_EQ(t->GradePreco->item(0, 0)->text(), QStringLiteral("CARTAO"));
    EXPECT_EQ(t->GradePreco->item(0, 1)->text(), QStringLiteral("110,00"));
    EXPECT_EQ(t->GradePreco->item(1, 1)->text(), QStringLiteral("100,00"));
    captura(t, "lista-produtos-precos");
    t->GradePreco->setCurrentCell(0, 1);
    // Key 2 asks for the resale price of the current row. V1 has none, so the sale price is used
    // with the row's 10%, and the choice panel follows.
    Tecla(t->GradePreco, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(FormProceda->FormaPagamento, QStringLiteral("CARTAO"));
    EXPECT_EQ(FormProceda->PrecoVenda, QStringLiteral("110,00")) << "a zero resale price gives the sale price";
    EXPECT_FALSE(t->PnPreco->isVisible());
    EXPECT_TRUE(t->PnEscolha->isVisible());
    t->TransfereClick();
    EXPECT_EQ(FormProceda->Produto, QStringLiteral("V1"));
}

TEST_F(ListaProdutosTela, CapturaDoPdvListaMasRecusa) {
    produto(QStringLiteral("LOJA"), QStringLiteral("K1"), QStringLiteral("saldo=0"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("K1"), QStringLiteral("saldo=4"));
    produto(QStringLiteral("LOJA"), QStringLiteral("K2"), QStringLiteral("saldo=0"));
    auto* t = abre(QStringLiteral("N"));
    // CapturaClick works on the list's current row, so the cursor is put on the product first.
    ASSERT_TRUE(t->Lista.localiza(QStringLiteral("codigo"), QStringLiteral("K1")));
    t->CapturaClick();
    ASSERT_TRUE(t->PnCaptura->isVisible());
    ASSERT_EQ(t->DbgCaptura->rowCount(), 1);
    EXPECT_EQ(t->DbgCaptura->item(0, 0)->text(), QStringLiteral("FILIAL"));
    // The balances found are left in fimdia, read here through the tmp connection; round drops the
    // decimals, so the 4 compares as plain text.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(empresa,'=',round(total)) from fimdia")).join(u','), QStringLiteral("FILIAL=4"));
    Tecla(t->DbgCaptura, Qt::Key_Return);
    ASSERT_FALSE(apresentador.pedidos().isEmpty());
    EXPECT_TRUE(ultimaMensagem().contains(QString::fromUtf8("a captura de produtos de outra empresa só funciona nos módulos de PDV")))
        << ultimaMensagem().toStdString();
    EXPECT_EQ(FormProceda->EmpresaCaptura, QString());
    EXPECT_FALSE(t->PnCaptura->isVisible());
    // No other company holds K2.
    ASSERT_TRUE(t->Lista.localiza(QStringLiteral("codigo"), QStringLiteral("K2")));
    Recusou([&] { t->CapturaClick(); });
    EXPECT_TRUE(ultimaMensagem().contains(QString::fromUtf8("não existe disponível em outras Empresas"))) << ultimaMensagem().toStdString();
}

// The counterpart of the refusal above: with captura empty, Enter on FILIAL's row fills both
// company fields and goes on to the choice panel. The list holds just LOJA's K1, so no localiza is
// needed.
TEST_F(ListaProdutosTela, CapturaPermitidaEntregaAEmpresa) {
    produto(QStringLiteral("LOJA"), QStringLiteral("K1"), QStringLiteral("saldo=0"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("K1"), QStringLiteral("saldo=4"));
    auto* t = abre(QString());
    t->CapturaClick();
    Tecla(t->DbgCaptura, Qt::Key_Return);
    EXPECT_EQ(FormProceda->EmpresaCaptura, QStringLiteral("FILIAL"));
    EXPECT_EQ(FormProceda->EmpresaBaixa, QStringLiteral("FILIAL"));
    EXPECT_TRUE(t->PnEscolha->isVisible());
    EXPECT_EQ(t->LbEmpresaEscolha->text(), QStringLiteral("FILIAL"));
}

// The registry opens the real list from the sales screen's call.
TEST_F(ListaProdutosTela, RegistradaComMostrar) {
    RegistraTelasProdutos();
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TListaProdutosCaixa"), QStringLiteral("Mostrar")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TEstoqueCadastro"), QStringLiteral("Show")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TEstoqueCadastro"), QStringLiteral("FiltroSigaClick")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TEstoqueReferencia"), QStringLiteral("Executar")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TGradeSaldoForm"), QStringLiteral("ExibirSaldoGrade")));
    produto(QStringLiteral("LOJA"), QStringLiteral("Z1"));
    // The modal list is worked while it is shown: the first row, Enter, Enter.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TListaProdutosCaixa*>(w)) {
                t->DbgProduto->setFocus();
                Tecla(t->DbgProduto, Qt::Key_Return);
                Tecla(t->DbgProduto, Qt::Key_Return);
            }
    });
    QWidget* f = CriaFormulario(QStringLiteral("TListaProdutosCaixa"));
    // A provisional form would mean the registration did not reach the real class, and the call
    // below would prove nothing.
    ASSERT_FALSE(EhFormularioProvisorio(f));
    ChamaEntrada(f, QStringLiteral("TListaProdutosCaixa"),
                 PedidoEntrada{QStringLiteral("Mostrar"), {QStringLiteral("LOJA"), QStringLiteral("ZELVAR ERP"), QString(), QStringLiteral("N")},
                               true});
    EXPECT_EQ(FormProceda->Produto, QStringLiteral("Z1"));
}

}  // namespace lista_produtos_teste
