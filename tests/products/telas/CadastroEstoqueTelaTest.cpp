// The product register, its filter, the alternate references and the grid
// balance windows on the test server, offscreen.
#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calendario.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "products/AmbienteProdutos.h"
#include "products/EstDb.h"
#include "products/telas/EstCad.h"
#include "products/telas/EstReferencia.h"
#include "products/telas/GradeSaldo.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "schema/CarregaConfigLocal.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace cadastro_estoque_teste {

// Fixture of the tests below. Each test seeds its rows with sql or produto, builds a window and
// drives it through its own methods or through events sent to its widgets. It then compares the
// window's state, the last message given and what Valor reads back from the tables.
class CadastroEstoqueTela : public AmbienteProdutos {
protected:
    // The base goes first because the statements and rights below need its connection and its
    // proceda. GoogleTest's fatal macros return only from the function they stand in, so a skip or
    // failure inside the base has to be asked for here before going on.
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A failure here returns before the rights are granted, and GoogleTest then leaves the
        // test body out; TearDown still runs.
        for (const char* t : {"cfblob", "formapag"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        // These are the rights a test starts with. A test about a missing right removes one before
        // opening the window, and one that needs more, such as estreferenciaincluir or vergrupo,
        // calls direitos again.
        direitos({"EstIncluirEstoque", "EstAlterarEstoque", "EstExcluirEstoque", "EstImprimirEstoque", "estreferenciaver"});
    }
    // Tests may leave their windows open, also when an ASSERT returns early. They are deleted
    // here, before the base takes down the environment they work on.
    void TearDown() override {
        // topLevelWidgets returns a list of its own, so deleting a window does not change the list
        // being walked. Other top-level widgets are left alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TEstoqueCadastro*>(w) || qobject_cast<TEstoqueReferencia*>(w) || qobject_cast<TEstoqueGradeSaldo*>(w))
                delete w;
        // Forms and entries registered by one test must not reach the next: the entry registered
        // for the group editor, for instance, holds a reference to a local of its test.
        LimpaRegistroFormularios();
        AmbienteProdutos::TearDown();
    }
    // Adds to the rights already held, so calls within a test accumulate. Keys are stored in lower
    // case and the list is kept sorted without regard to case, and it is put back whole only when
    // both are done.
    void direitos(std::initializer_list<const char*> chaves) {
        QStringList l = proceda->ListaDireitos;
        for (const char* c : chaves) l << QString::fromLatin1(c).toLower();
        l.sort(Qt::CaseInsensitive);
        proceda->ListaDireitos = l;
    }
    // The window has no parent and belongs to the test: it is deleted there or else by TearDown. A
    // failed Abre is only an EXPECT, so the caller still receives the window. The events are run
    // so that what showing it queued is done before the first check.
    TEstoqueCadastro* abre() {
        auto* t = new TEstoqueCadastro;
        EXPECT_TRUE(t->Abre());
        t->show();
        QApplication::processEvents();
        return t;
    }
    // Writes n products in one insert, one group of values per product, instead of one statement
    // each. For i = 7 the group is ('LOJA','7','D7','UND','Produto','S',1). n must be at least 1,
    // since with 0 the statement would end after "values".
    void muitos(int n) {
        QString s = QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda) values ");
        // The comma goes before each group but the first, so none trails at the end. arg fills
        // both %1 marks of the group with the same number, which keeps the codes distinct.
        for (int i = 0; i < n; ++i)
            s += (i ? QStringLiteral(",") : QString()) + QStringLiteral("('LOJA','%1','D%1','UND','Produto','S',1)").arg(i);
        sql(s);
    }
    void captura(QWidget* w, const char* nome) { SalvaCaptura(w, QString::fromLatin1(nome)); }
};

TEST_F(CadastroEstoqueTela, AbreCom100ETituloListaTodos) {
    muitos(5000);
    auto* t = abre();
    // Only 100 of the 5000 rows are loaded on opening, while the title below still tells the full
    // count, so the two numbers come from different places.
    EXPECT_EQ(t->Arquivos->Estoque.totalRegistros(), 100);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  5000 Registro(s) "
                                               "Mostrado últimos 100 - Use Filtro"));
    captura(t, "cadastro-estoque");
    // The click does two things checked below: it makes the column the order and drops the limit
    // of 100. The title then changes to its "Itens" form, as nothing is held back.
    t->DbgEstoqueTitleClick(QStringLiteral("descricao"));
    EXPECT_EQ(t->Arquivos->Estoque.totalRegistros(), 5000) << "a title click lists every product";
    EXPECT_EQ(t->OrdemCampo, QStringLiteral("descricao"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  5000 Itens"));
}

TEST_F(CadastroEstoqueTela, IncluirSemDireitoDeAlterarDigitaPrecoNaoDescricao) {
    // Written in lower case because direitos stores the keys that way and removeAll compares
    // exactly. It is removed before abre so that the window is built without the right.
    proceda->ListaDireitos.removeAll(QStringLiteral("estalterarestoque"));
    produto(QStringLiteral("LOJA"), QStringLiteral("E1"));
    auto* t = abre();
    EXPECT_FALSE(t->Botoes.value(QStringLiteral("BtAlterar"))->isEnabled());
    EXPECT_TRUE(t->Botoes.value(QStringLiteral("BtAlterar"))->toolTip().endsWith(QString::fromUtf8(" [você não tem direito]")));
    // The result of Recusou is dropped on purpose: what counts is the state asked for below,
    // whether or not a message came along.
    Recusou([&] { t->BtIncluirClick(); });
    Consulta& e = t->Arquivos->Estoque;
    ASSERT_EQ(e.estado(), EstadoConsulta::Insercao);
    // The text carries a decimal comma, and the field turns "12,50" into 12.5. The price is open
    // to typing in a new product even without the right to alter; the description, two checks
    // below, is not.
    EXPECT_FALSE(Recusou([&] { e.campo(u"precovenda").defineTexto(QStringLiteral("12,50")); })) << ultimaMensagem().toStdString();
    EXPECT_EQ(e.campo(u"precovenda").comoReal(), 12.5);
    EXPECT_TRUE(Recusou([&] { e.campo(u"descricao").defineTexto(QStringLiteral("NOVO")); }));
    EXPECT_TRUE(ultimaMensagem().contains(QString::fromUtf8("você não pode alterar este campo"))) << ultimaMensagem().toStdString();
    // An existing product does not go into edit by typing into it either.
    t->CancelarClick();
    // The cancel has to bring the dataset back to navigation first, otherwise edita would be tried
    // on the pending insertion and not on the saved E1.
    ASSERT_EQ(e.estado(), EstadoConsulta::Navegacao);
    // A refused edita must leave the state as it was; a dataset left in edit would let later
    // typing through.
    EXPECT_TRUE(Recusou([&] { e.edita(); }));
    EXPECT_EQ(e.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(ultimaMensagem(), QString::fromUtf8("ANA você não tem direito a alterar esse arquivo !!!"));
}

TEST_F(CadastroEstoqueTela, FiltroDoPainelECondicaoCompartilhada) {
    // With the filter used below, each of the other products fails on one point: AB2 on the price
    // (5 is under 12.5), AB3 on the company and X%1 on the code. Only AB1 is left.
    produto(QStringLiteral("LOJA"), QStringLiteral("AB1"), QStringLiteral("precovenda=20"));
    produto(QStringLiteral("LOJA"), QStringLiteral("AB2"), QStringLiteral("precovenda=5"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("AB3"), QStringLiteral("precovenda=20"));
    produto(QStringLiteral("LOJA"), QStringLiteral("X%1"), QStringLiteral("precovenda=20"));
    auto* t = abre();
    // The pointers are compared, not the contents: a condition set by the panel is the one the
    // data module filters with, with no copying between them.
    EXPECT_EQ(t->Filtro.get(), t->Arquivos->tela.Filtro.get()) << "one condition for the screen and the data module";
    t->BtFiltroClick();
    ASSERT_TRUE(t->PnFiltro->isVisible());
    captura(t, "cadastro-estoque-filtro");
    // The code is taken as a prefix, so "AB" becomes like 'AB%', and the price typed with a comma
    // goes into the condition with a point, as 12.5.
    t->CodigoFiltro->setText(QStringLiteral("AB"));
    t->MenorVenda->setText(QStringLiteral("12,50"));
    t->ImEmpresaEstoqueClick();  // unticks every company
    // With the companies unticked, LOJA alone is ticked again. It is looked up by its text, so the
    // test does not depend on the order of the list.
    for (int i = 0; i < t->CbEmpresaEstoque->count(); ++i)
        if (t->CbEmpresaEstoque->item(i)->text() == u"LOJA") t->CbEmpresaEstoque->item(i)->setCheckState(Qt::Checked);
    // The argument is the control that asked for the filter. With nullptr the filter is applied
    // and the panel stays; further down the FiltroSiga button is passed and the panel closes.
    t->FiltroSigaClick(nullptr);
    EXPECT_TRUE(t->PnFiltro->isVisible()) << "without a sender the panel stays open";
    // The whole text is compared, so the order of the parts and the brackets round the company
    // list matter. Ativo='S' is there although the test did not touch that box: it is what the
    // panel starts with.
    EXPECT_EQ(t->Filtro->texto(), QStringLiteral(" where Codigo like 'AB%' and Ativo='S' and PrecoVenda>=12.5 and (Empresa='LOJA')"))
        << t->Filtro->texto().toStdString();
    EXPECT_EQ(t->Arquivos->Estoque.totalRegistros(), 1);
    EXPECT_EQ(t->Arquivos->Estoque.campo(u"codigo").comoTexto(), QStringLiteral("AB1"));
    EXPECT_TRUE(t->Arquivos->tela.FiltroAtivo);
    EXPECT_EQ(t->Botoes.value(QStringLiteral("BtFiltro"))->toolTip(), QStringLiteral("Filtro ativo"));
    // A typed wildcard matches literally.
    t->LimpaCamposClick();
    // The product X%1 begins with these two characters, so it is found with the percent sign
    // standing for itself.
    t->CodigoFiltro->setText(QStringLiteral("X%"));
    t->FiltroSigaClick(t->FiltroSiga);
    EXPECT_FALSE(t->PnFiltro->isVisible());
    EXPECT_EQ(t->Arquivos->Estoque.totalRegistros(), 1);
    // Cancelling: every product, no heading.
    t->BtFiltroClick();
    t->CancelaFiltroClick();
    EXPECT_FALSE(t->Filtro->ativa());
    // Four is the number of products written at the top, so cancelling also brings back those of
    // FILIAL.
    EXPECT_EQ(t->Arquivos->Estoque.totalRegistros(), 4);
}

TEST_F(CadastroEstoqueTela, AbertoFiltradoPelaTelaDeVendas) {
    // The window is created below by its class name, as another screen would do it, so the product
    // screens must be registered first. The check on the provisional form then makes sure that the
    // real one was built.
    RegistraTelasProdutos();
    // The three products make both arguments count: A1 exists in two companies, and LOJA has a
    // second code. Dropping either the code or the company from the filter would give two rows
    // instead of one.
    produto(QStringLiteral("LOJA"), QStringLiteral("A1"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("A1"));
    produto(QStringLiteral("LOJA"), QStringLiteral("A2"));
    QWidget* f = CriaFormulario(QStringLiteral("TEstoqueCadastro"));
    ASSERT_FALSE(EhFormularioProvisorio(f));
    auto* t = qobject_cast<TEstoqueCadastro*>(f);
    ASSERT_TRUE(t);
    // The request carries the entry's name and its arguments as "name=value" texts. The page is
    // chosen by its full caption, so renaming the tab breaks callers that pass it this way.
    ChamaEntrada(f, QStringLiteral("TEstoqueCadastro"),
                 PedidoEntrada{QStringLiteral("Show"),
                               {QStringLiteral("CodigoFiltro=A1"), QStringLiteral("Empresa=LOJA"),
                                QStringLiteral("Pagina=6 - Calcular preço / promoção")},
                               false});
    QApplication::processEvents();
    EXPECT_FALSE(t->PnFiltro->isVisible());
    ASSERT_EQ(t->Arquivos->Estoque.totalRegistros(), 1);
    EXPECT_EQ(t->Arquivos->Estoque.campo(u"empresa").comoTexto(), QStringLiteral("LOJA"));
    EXPECT_EQ(t->Pagina->tabText(t->Pagina->currentIndex()), QStringLiteral("6 - Calcular preço / promoção"));
    // The single row is counted in the "Itens" form of the title, not in the form that announces
    // the last 100.
    EXPECT_TRUE(t->windowTitle().endsWith(QLatin1String("1 Itens"))) << t->windowTitle().toStdString();
}

TEST_F(CadastroEstoqueTela, ReferenciasUnicasEntreEmpresas) {
    // produto gives back the new product's id as text. FAB1 is the supplier code of this very
    // product, OUTRO a product code of FILIAL and USADA a reference of a FILIAL product, so the
    // refusals below reach across companies.
    const QString p1 = produto(QStringLiteral("LOJA"), QStringLiteral("R1"), QStringLiteral("codigofornecedor='FAB1'"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("OUTRO"));
    const QString p2 = produto(QStringLiteral("FILIAL"), QStringLiteral("R2"));
    sql(QStringLiteral("insert into estoquereferencia (id_estoque,codigobarra) values (") + p2 + QStringLiteral(",'USADA')"));
    // Only the right to include is given; estreferenciaexcluir stays out, which is what keeps
    // BtExcluir off below.
    direitos({"estreferenciaincluir"});
    auto* t = new TEstoqueReferencia;
    t->Executar(p1, QStringLiteral("P R1"), false);
    EXPECT_FALSE(t->BtExcluir->isEnabled()) << "without estreferenciaexcluir";
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" Referência associada a P R1"));
    // One row per rule the save keeps: what is typed and the message expected after the user's
    // name, ANA. The blank code comes first, then a clash with a product code, with a supplier
    // code and with another reference.
    const struct {
        const char* codigo;
        const char* mensagem;
    } casos[] = {{"", ", código não pode ficar em branco !!!"},
                 {"OUTRO", ", código já existe no cadastro de estoque impossivel incluir !!!"},
                 {"FAB1", ", já existe um código de fornecedor cadastrado no estoque impossivel incluir !!!"},
                 {"USADA", ", código já existe !!!"}};
    for (const auto& c : casos) {
        // Earlier messages are cleared so that the one compared below can only come from this
        // case.
        apresentador.limpa();
        // A refused save leaves the insertion open, so Incluir is pressed only when the dataset is
        // back in navigation. The later cases type over the code that was refused.
        if (t->Referencias.estado() == EstadoConsulta::Navegacao) t->IncluirClick();
        t->Referencias.campo(u"codigobarra").define(QString::fromLatin1(c.codigo));
        EXPECT_TRUE(Recusou([&] { t->SalvarClick(); })) << c.codigo;
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA") + QString::fromUtf8(c.mensagem)) << c.codigo;
    }
    // No new Incluir here: the value goes into the insertion still open after the last refusal,
    // which shows that a refused reference can be corrected and saved.
    t->Referencias.campo(u"codigobarra").define(QStringLiteral("NOVA"));
    EXPECT_FALSE(Recusou([&] { t->SalvarClick(); }));
    // The reference must be tied to the product handed to Executar, so its id is compared and not
    // merely the existence of the row.
    EXPECT_EQ(Valor(QStringLiteral("select id_estoque from estoquereferencia where codigobarra='NOVA'")), p1);
    // Saving the same reference again, unchanged, is accepted.
    t->Referencias.edita();
    // The same code is set again to bring the duplicate check into play. It must not take the
    // record being edited for a clash with itself, and the count of 1 shows that no second row was
    // written.
    t->Referencias.campo(u"codigobarra").define(QStringLiteral("NOVA"));
    EXPECT_FALSE(Recusou([&] { t->SalvarClick(); }));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoquereferencia where codigobarra='NOVA'")), QStringLiteral("1"));
    delete t;
}

// Opened without a product (its entry not called), the references window
// refuses Incluir with a message and writes nothing.
TEST_F(CadastroEstoqueTela, ReferenciasSemProdutoRecusamIncluir) {
    // With the right granted, the refusal below can only come from the missing product.
    direitos({"estreferenciaincluir"});
    auto* t = new TEstoqueReferencia;
    t->show();
    // Recusou is false although nothing is inserted: the click shows its message and returns
    // normally, without an exception reaching the caller.
    EXPECT_NO_THROW(EXPECT_FALSE(Recusou([&] { t->IncluirClick(); })));
    EXPECT_EQ(ultimaMensagem(),
              QStringLiteral("ANA, nenhum produto foi escolhido, abra as referências pelo cadastro de estoque !!!"));
    // The dataset must not even start an insertion, since a row begun here would have no product
    // to belong to.
    EXPECT_NE(t->Referencias.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoquereferencia")), QStringLiteral("0"));
    delete t;
}

TEST_F(CadastroEstoqueTela, SaldosDeGradePorCelula) {
    const QString p = produto(QStringLiteral("LOJA"), QStringLiteral("G1"), QStringLiteral("saldo=5"));
    // Both description tables are emptied so that the ids 1 to 3 are free for the rows below and
    // the second description has none, which the hidden column at the end depends on.
    sql(QStringLiteral("delete from gradedesc1"));
    sql(QStringLiteral("delete from gradedesc2"));
    sql(QStringLiteral("insert into gradedesc1 (recno,gradedesc1) values (1,'P'),(2,'M'),(3,'G')"));
    // Three cells of the same product, 11, 12 and 13, for P, M and G. Their id_gradedesc2 of 0
    // points to no row.
    sql(QStringLiteral("insert into grade (recno,id_estoque,id_gradedesc1,id_gradedesc2) values (11,%1,1,0),(12,%1,2,0),(13,%1,3,0)").arg(p));
    // The type gives the sign: type '2' with 3 makes cell 11 worth +3, and type '0' with 1 makes
    // cell 13 worth -1. Cell 12 has no movement and must still be listed, with 0.
    sql(QStringLiteral("insert into grademovimento (empresa,codigo,id_grade,tipo,qtde) values "
                       "('LOJA','G1',11,'2',3),('LOJA','G1',13,'0',1)"));
    auto* t = new TEstoqueGradeSaldo;
    ASSERT_TRUE(t->MontaGrade(p, QStringLiteral("LOJA"), QStringLiteral("G1"), QStringLiteral("P G1"), QStringLiteral("5"), false));
    ASSERT_EQ(t->Grade->rowCount(), 3);
    QStringList linhas;
    // Column 0 holds the first description and column 2 the balance, joined as "P=3" so that one
    // comparison covers names, numbers and order. The rows come as P, M, G, which is not
    // alphabetical order.
    for (int r = 0; r < 3; ++r) linhas << t->Grade->item(r, 0)->text() + u'=' + t->Grade->item(r, 2)->text();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("P=3"), QStringLiteral("M=0"), QStringLiteral("G=-1")}));
    // The 5 is the product balance passed to MontaGrade; the other is the sum of the cells, 3 + 0
    // - 1 = 2. The two are shown side by side and may differ.
    EXPECT_EQ(t->LbSaldo->text(), QStringLiteral("Saldo Produto = 5     Saldo grade = 2"));
    EXPECT_TRUE(t->Grade->isColumnHidden(1)) << "no gradedesc2 rows";
    delete t;
    // Without grid movement in the company: only the message.
    auto* u = new TEstoqueGradeSaldo;
    // The product and its cells are the same as above, but both movements belong to LOJA, so for
    // FILIAL there is nothing to build and MontaGrade answers false.
    EXPECT_FALSE(u->MontaGrade(p, QStringLiteral("FILIAL"), QStringLiteral("G1"), QStringLiteral("P G1"), QStringLiteral("0"), false));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, não movimentação de grade para (FILIAL - G1)(P G1) !!!"));
    // Whatever the refused window has queued runs here. It is not deleted by the test, so TearDown
    // removes it if it still exists.
    QApplication::processEvents();
}

// A Simples Nacional company's product is led to its CSOSN: entering the box
// opens the list of the Simples Nacional situations (origin and three
// digits) of the company or of none, and the choice is the product's CSOSN;
// another company's box opens nothing by itself, its label the same list.
TEST_F(CadastroEstoqueTela, SimplesNacionalCompanyChoosesTheProductsCsosnFromItsList) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("empresa")));
    // The companies are replaced by two of known regime: LOJA in Simples Nacional ('T') and FILIAL
    // not ('F').
    sql(QStringLiteral("delete from empresa"));
    sql(QStringLiteral("insert into empresa (descricao,empresasimplesnacional) values ('LOJA','T'),('FILIAL','F')"));
    // The same code 0199 is given to both companies, so a search that ignored the company would
    // show it twice.
    sql(QStringLiteral("insert into tributo (empresa,codigo,descricao) values ('FILIAL','0199','DA FILIAL'),"
                       "('LOJA','0199','DA LOJA')"));
    produto(QStringLiteral("LOJA"), QStringLiteral("S1"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("N1"));
    QList<ArgumentosPesquisaF3> pesquisas;
    // Stands in for the search window: it keeps the arguments for the checks below and answers as
    // if 0102 had been chosen, writing it into the field as well as returning it. It holds
    // references to locals, hence the reset at the end of the test.
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        pesquisas << a;
        if (a.campo.valido()) a.campo.defineTexto(QStringLiteral("0102"));
        return QStringLiteral("0102");
    };
    // An empty hook, so that passing through a box with a combo list neither opens one nor counts
    // as a search.
    PesquisaComboGancho = [](const ArgumentosPesquisaCombo&) {};
    auto* t = abre();
    t->activateWindow();
    Consulta& e = t->Arquivos->Estoque;
    // Entering a box is what starts the search, so the box gets the focus and the events are run.
    // The second round takes up what the first one may have posted. An ASSERT inside the lambda
    // only leaves the lambda, not the test.
    const auto entra = [&](const char* nome) {
        QWidget* w = t->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_TRUE(w) << nome;
        w->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    };
    ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("S1")));
    // The focus is parked on the product grid so that going to DbCodTrib afterwards is a real
    // entry.
    t->DbgEstoque->setFocus();
    // The answer is given in advance: choosing a CSOSN changes a saved product, and the question
    // about editing it comes up while the events run.
    apresentador.responde(QStringLiteral("SIM"));
    entra("DbCodTrib");
    ASSERT_EQ(pesquisas.size(), 1);
    EXPECT_EQ(pesquisas[0].titulo, QStringLiteral("CSOSN (Simples Nacional) - LOJA"));
    EXPECT_EQ(pesquisas[0].tabela, QStringLiteral("tributo"));
    EXPECT_EQ(pesquisas[0].campo.nome().toLower(), QStringLiteral("tributariasimples"));
    // The rows it offers, as the search reads them with a typed "0" too: the
    // thirty situations of no company and the company's own, no CST.
    for (const QString& digitado : {QString(), QStringLiteral("0")}) {
        // Runs the command the search itself would build, with the filter the window handed over,
        // once with nothing typed and once with "0".
        const QStringList linhas = rede->consulta(ComandoPesquisa(QStringLiteral("codigo"), QStringLiteral("tributo"),
                                                          pesquisas[0].filtro, QStringLiteral("codigo"), digitado,
                                                          QStringLiteral("codigo"), QString()));
        // With nothing typed: the 30 situations of no company plus LOJA's own 0199 make 31. With
        // "0": ten of those plus 0199 make 11. FILIAL's 0199 would make it one more in both cases.
        EXPECT_EQ(linhas.size(), digitado.isEmpty() ? 31 : 11) << digitado.toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("0102"))) << linhas.join(u',').toStdString();
        // Origin and three digits make four characters, so a three-digit CST such as 040 in the
        // list would fail here.
        for (const QString& c : linhas) EXPECT_EQ(c.size(), 4) << c.toStdString();
    }
    // The condition is appended with "and", which binds tighter than "or". A result of 0 therefore
    // also shows that the filter keeps its own alternatives in brackets; otherwise the company
    // would limit only the last of them.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from tributo") + pesquisas[0].filtro + QStringLiteral(" and empresa='FILIAL'")),
              QStringLiteral("0"));
    EXPECT_EQ(e.campo(u"tributariasimples").comoTexto(), QStringLiteral("0102"));
    // After the choice the cursor goes on to the Simples Nacional switch instead of staying in the
    // box, where a new entry would start the search again.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QStringLiteral("CkCobrarIcmsSN"));
    // Drops the edit started by the choice, so that the move to N1 does not begin with a change
    // pending.
    t->CancelarClick();

    ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("N1")));
    t->DbgEstoque->setFocus();
    entra("DbCodTrib");
    // The count stays at the one search made for LOJA: for a company marked 'F', entering the box
    // starts none.
    EXPECT_EQ(pesquisas.size(), 1) << "a company of the normal regime is not led there";
    QWidget* rotulo = t->findChild<QWidget*>(QStringLiteral("LbCsosn"));
    ASSERT_TRUE(rotulo);
    apresentador.responde(QStringLiteral("SIM"));
    // The press is sent straight to the label, near its corner, so neither the position of the
    // pointer nor the focus plays a part.
    QMouseEvent m(QEvent::MouseButtonPress, QPointF(2, 2), rotulo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(rotulo, &m);
    ASSERT_EQ(pesquisas.size(), 2);
    EXPECT_EQ(pesquisas[1].titulo, QStringLiteral("CSOSN (Simples Nacional) - FILIAL"));
    t->CancelarClick();
    // Both hooks are global, and the first refers to locals of this test, so they are cleared
    // before those go out of scope.
    PesquisaF3Gancho = nullptr;
    PesquisaComboGancho = nullptr;
}

// Entering a box opens its table's list; the tax situation search, F3 on a
// page grid, the labels' table editors, Enter along the product grid, the
// decimal comma and the filter's date check.
TEST_F(CadastroEstoqueTela, CaixasRotulosEGradesAbremSuasPesquisas) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("grusub")));
    // Only BEBIDAS gets a sub-group of its own. G2's group, LIMPEZA, has none, and this decides
    // which table the sub-group box offers below.
    sql(QStringLiteral("insert into grusub (grupo,subgrupo) values ('BEBIDAS','SUCOS')"));
    produto(QStringLiteral("LOJA"), QStringLiteral("G2"), QStringLiteral("grupo='LIMPEZA'"));
    produto(QStringLiteral("LOJA"), QStringLiteral("G1"), QStringLiteral("grupo='BEBIDAS'"));
    // A commission row for G1 with a seller already in it, so that the F3 on that grid has a line
    // to change.
    sql(QStringLiteral("insert into vendedorcom (empresa,codigo,nome,comper) values ('LOJA','G1','ANTIGO',1)"));
    QList<ArgumentosPesquisaCombo> listas;
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    QList<ArgumentosPesquisaF3> pesquisas;
    // Read by the hook at the moment of each search, so it must be set before the action that
    // starts one.
    QString escolha;
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        pesquisas << a;
        if (a.campo.valido()) a.campo.defineTexto(escolha);
        return escolha;
    };
    auto* t = abre();
    t->activateWindow();
    Consulta& e = t->Arquivos->Estoque;
    // Same steps as a person entering the box. A missing widget is reported and the lambda
    // returns, so setFocus is not called on a null pointer.
    const auto entra = [&](const char* nome) {
        QWidget* w = t->findChild<QWidget*>(QString::fromLatin1(nome));
        EXPECT_TRUE(w) << nome;
        if (!w) return;
        w->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    };
    ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("G1")));
    entra("DbGrupo");
    // An exact count also catches a list that opens twice for one entry; the same holds for the
    // counts further down.
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0].tabela, QStringLiteral("grupo"));
    EXPECT_EQ(listas[0].coluna, QStringLiteral("descricao"));
    EXPECT_EQ(listas[0].campo.nome().toLower(), QStringLiteral("grupo"));
    // The arguments carry both ways out of the list: on to the sub-group box after a choice, back
    // to the product grid when it is given up.
    ASSERT_TRUE(listas[0].focoEscolha);
    EXPECT_EQ(listas[0].focoEscolha->objectName(), QStringLiteral("DbSubGrupo"));
    EXPECT_EQ(listas[0].focoCancela, t->DbgEstoque);
    // BEBIDAS has rows in grusub, so the list comes from there, limited to that group.
    entra("DbSubGrupo");
    ASSERT_EQ(listas.size(), 2);
    EXPECT_EQ(listas[1].tabela, QStringLiteral("grusub")) << "the group has its own sub-groups";
    EXPECT_EQ(listas[1].filtro, QStringLiteral(" where grupo='BEBIDAS'"));
    // Leaving for the grid before changing product makes the next entry into DbSubGrupo a new one;
    // without it the box would already hold the focus.
    t->DbgEstoque->setFocus();
    ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("G2")));
    entra("DbSubGrupo");
    ASSERT_EQ(listas.size(), 3);
    // LIMPEZA has nothing in grusub, so the box falls back to the general subgrupo table with no
    // filter.
    EXPECT_EQ(listas[2].tabela, QStringLiteral("subgrupo"));
    EXPECT_TRUE(listas[2].filtro.isEmpty());
    PesquisaComboGancho = nullptr;

    // The tax situation: the edit question first, the company's rows, then
    // the classification box.
    ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("G1")));
    t->DbgEstoque->setFocus();
    // The answer to the edit question and the choice must both be in place before entra, since the
    // question and the search happen within it.
    apresentador.responde(QStringLiteral("SIM"));
    escolha = QStringLiteral("040");
    entra("DbTributo");
    ASSERT_EQ(pesquisas.size(), 1);
    EXPECT_EQ(pesquisas[0].titulo, QString::fromUtf8("Situação tributária - LOJA"));
    // The rows offered are those of the product's company and those of none, whether that is
    // stored as null or as an empty text.
    EXPECT_EQ(pesquisas[0].filtro, QStringLiteral(" where tributo.empresa='LOJA' or tributo.empresa is null or empresa=''"));
    EXPECT_EQ(pesquisas[0].direito, QStringLiteral("vertributo"));
    EXPECT_EQ(e.campo(u"tributaria").comoTexto(), QStringLiteral("040"));
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              QStringLiteral("DbClassificacaoFiscal"));
    captura(t, "cadastro-estoque-fiscal");
    // The chosen 040 was only needed on screen; the edit is dropped so that the following steps
    // start from navigation.
    t->CancelarClick();

    // F3 on the commission grid's seller: the seller, and the cursor on "Comissão %".
    t->Arquivos->MontaComissao();
    // PesquisaGrade works on the column the grid stands on, so the seller's name is selected
    // first.
    t->DbgComissao->selecionaColuna(QStringLiteral("nome"));
    escolha = QStringLiteral("JOAO");
    t->PesquisaGrade(t->DbgComissao);
    ASSERT_EQ(pesquisas.size(), 2);
    EXPECT_EQ(pesquisas[1].titulo, QStringLiteral("Vendedores"));
    // The seller ANTIGO gives way to the choice in the dataset, and the cursor moves to comper,
    // the commission percentage, ready for typing.
    EXPECT_EQ(t->Arquivos->VendedorCom.campo(u"nome").comoTexto(), QStringLiteral("JOAO"));
    EXPECT_EQ(t->DbgComissao->campoDaColuna(t->DbgComissao->currentIndex().column()).toLower(), QStringLiteral("comper"));
    // The change is not saved: the commission row is given up, and the hook, which refers to
    // locals, is cleared after its last use.
    t->Arquivos->VendedorCom.cancela();
    PesquisaF3Gancho = nullptr;

    // A label opens its table's editor after the right.
    QStringList abertos;
    // The class and entry names are asked of the same function that names the table's editor, so
    // the registrations below match what the label looks for.
    const EditorTabela editor = EditorTabelaCadastro(QStringLiteral("grupo"), QString());
    RegistraFormulario(editor.classe, [] { return new QWidget; });
    // Takes the place of the editor: it notes which entry was called and deletes the widget, which
    // has no parent and is not of a type TearDown deletes.
    RegistraEntrada(editor.classe, editor.entrada, [&abertos](QWidget* f, const PedidoEntrada& p) {
        abertos << p.entrada;
        delete f;
    });
    const auto clica = [&](const char* nome) {
        QWidget* w = t->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_TRUE(w) << nome;
        QMouseEvent m(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &m);
    };
    clica("LbGrupo");
    // Without vergrupo the click must give a message and create nothing; after the right is
    // granted, the same click calls the entry exactly once.
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(ultimaMensagem().contains(QString::fromUtf8("você não tem direito a ver essa tabela"))) << ultimaMensagem().toStdString();
    direitos({"vergrupo"});
    clica("LbGrupo");
    EXPECT_EQ(abertos, QStringList{editor.entrada});
    EXPECT_TRUE(t->DbgEstoque->hasFocus());

    // Enter along the product grid: "Sd hst" to "Reservado", then the first page's type box.
    t->DbgEstoque->selecionaColuna(QStringLiteral("saldohistorico"));
    // Sends the key directly to the given widget, whatever holds the focus. The text has to be
    // given for keys that type something, since the event does not derive it from the key code.
    const auto tecla = [](QWidget* w, int k, const QString& texto = QString()) {
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &ev);
    };
    tecla(t->DbgEstoque, Qt::Key_Return);
    EXPECT_EQ(t->DbgEstoque->campoDaColuna(t->DbgEstoque->currentIndex().column()), QStringLiteral("reservado"));
    // Reservado is the last stop of this walk along the grid: the second Enter leaves it for the
    // first page and its type box.
    tecla(t->DbgEstoque, Qt::Key_Return);
    EXPECT_EQ(t->Pagina->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QStringLiteral("CbTipo"));

    // "." is the decimal comma in a price box, and anywhere while the grid stands on "Mínimo".
    Recusou([&] { t->BtIncluirClick(); });
    ASSERT_EQ(e.estado(), EstadoConsulta::Insercao);
    auto* venda = t->findChild<QLineEdit*>(QStringLiteral("PrecoVenda"));
    auto* obs = t->findChild<QLineEdit*>(QStringLiteral("Obs"));
    venda->setText(QStringLiteral("12"));
    // The full stop must reach the price box as a comma, so "12" becomes "12," and the decimals
    // can follow.
    tecla(venda, Qt::Key_Period, QStringLiteral("."));
    EXPECT_EQ(venda->text(), QStringLiteral("12,"));
    obs->clear();
    tecla(obs, Qt::Key_Period, QStringLiteral("."));
    // In an ordinary text box the full stop stays as typed, as long as the grid is on a column
    // that does not ask for the comma.
    EXPECT_EQ(obs->text(), QStringLiteral("."));
    // From here the grid's current column decides, not the box typed in: the same key now adds a
    // comma to the earlier full stop, giving ".,".
    t->DbgEstoque->selecionaColuna(QStringLiteral("minimo"));
    tecla(obs, Qt::Key_Period, QStringLiteral("."));
    EXPECT_EQ(obs->text(), QStringLiteral(".,"));
    t->CancelarClick();

    // Leaving a filter date: a wrong one is refused, an empty one is not checked.
    t->BtFiltroClick();
    apresentador.limpa();
    // An empty date means no limit, so leaving the box gives neither a refusal nor a message,
    // which the empty list of requests confirms.
    t->InicioCompraFiltro->clear();
    EXPECT_FALSE(Recusou([&] { t->TesteData(t->InicioCompraFiltro); }));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    // Well formed as day, month and year, but February has no 31st: the check is on the calendar,
    // not only on the pattern.
    t->InicioCompraFiltro->setText(QStringLiteral("31/02/2024"));
    EXPECT_TRUE(Recusou([&] { t->TesteData(t->InicioCompraFiltro); }));
    EXPECT_EQ(ultimaMensagem(), QString::fromUtf8("ANA a Data está Incorreta, por favor Verifique."));
    t->InicioCompraFiltro->clear();
}

// The filter panel's own keys and drag, the date labels' calendar, the
// company's F3 on the product grid without the edit question, Alt+2, and the
// idle film and help of the whole register.
TEST_F(CadastroEstoqueTela, TeclasDoFiltroArrasteCalendarioEOcioso) {
    produto(QStringLiteral("LOJA"), QStringLiteral("AB1"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("AB2"));
    auto* t = abre();
    t->activateWindow();
    // As in the test above, with modifiers added for the Alt keys. The event goes to the named
    // widget, so each shortcut is tried from that control.
    const auto tecla = [](QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = QString()) {
        QKeyEvent ev(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(w, &ev);
    };
    t->BtFiltroClick();
    ASSERT_TRUE(t->PnFiltro->isVisible());
    t->CodigoFiltro->setText(QStringLiteral("AB"));
    tecla(t->CbAtivo, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(t->PnFiltro->isVisible()) << "Alt+F on a filter list filters and leaves the panel open";
    // No company was unticked, so the condition has no company part; only the typed code and the
    // panel's initial Ativo='S' remain.
    EXPECT_EQ(t->Filtro->texto(), QStringLiteral(" where Codigo like 'AB%' and Ativo='S'"));
    // Delete on a filter list takes the choice away altogether: index -1 is no item, not the first
    // one.
    tecla(t->CbTipoProduto, Qt::Key_Delete);
    EXPECT_EQ(t->CbTipoProduto->currentIndex(), -1);
    t->FornecedorFiltro->setText(QStringLiteral("ACME"));
    // Enter moves the typed supplier into the memo, where several can be gathered. Delete in the
    // memo then empties both it and the box.
    tecla(t->FornecedorFiltro, Qt::Key_Return);
    EXPECT_EQ(t->FornecedorMemo->toPlainText(), QStringLiteral("ACME"));
    tecla(t->FornecedorMemo, Qt::Key_Delete);
    EXPECT_TRUE(t->FornecedorMemo->toPlainText().isEmpty());
    EXPECT_TRUE(t->FornecedorFiltro->text().isEmpty());

    // Dragged by its background, the panel moves as far as the mouse did.
    const QPoint antes = t->PnFiltro->pos();
    // Takes screen positions and maps them to the panel at each call, so the points stay right
    // wherever the panel is. A release reports no button still held, as Qt does for a real one.
    const auto mouse = [&](QEvent::Type tipo, QPoint global) {
        const QPointF local = t->PnFiltro->mapFromGlobal(QPointF(global));
        QMouseEvent m(tipo, local, QPointF(global), Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t->PnFiltro, &m);
    };
    const QPoint inicio = t->PnFiltro->mapToGlobal(QPoint(4, 4));
    // Towards the side where the panel has room in a window that fits the
    // display.
    const int direita = t->PnFiltro->parentWidget()->width() - t->PnFiltro->width() - antes.x();
    const QPoint arrasto(direita >= 8 ? qMin(30, direita) : -qMin(30, antes.x()), 12);
    // Ends the test when neither side leaves at least 8 pixels, as a shorter drag would show
    // little.
    ASSERT_GE(qAbs(arrasto.x()), 8);
    mouse(QEvent::MouseButtonPress, inicio);
    mouse(QEvent::MouseMove, inicio + arrasto);
    // During the move the panel keeps its place; its position changes only on release, by exactly
    // the distance dragged.
    EXPECT_EQ(t->PnFiltro->pos(), antes) << "only the rectangle follows the mouse";
    mouse(QEvent::MouseButtonRelease, inicio + arrasto);
    EXPECT_EQ(t->PnFiltro->pos(), antes + arrasto);

    // A date label opens the calendar for its box.
    QTimer::singleShot(0, [] {
        // The calendar holds the click until it is closed, so this has to be queued beforehand; it
        // runs inside the calendar's own event loop and confirms it. Without it the click below
        // would wait for a person.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TCalendario*>(w); c && c->isVisible()) c->Confirma();
    });
    QLabel* rotulo = t->findChild<QLabel*>(QStringLiteral("LbInicioCompraFiltro"));
    ASSERT_TRUE(rotulo);
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), rotulo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rotulo, &clique);
    // The calendar was confirmed without a day being picked, so the box receives today's date, in
    // the dd/MM/yyyy form the date check reads.
    EXPECT_EQ(t->InicioCompraFiltro->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Emptied so that the Alt+S just below does not filter by today's purchase date.
    t->InicioCompraFiltro->clear();
    tecla(t->CbAtivo, Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(t->PnFiltro->isVisible()) << "Alt+S on a filter list filters and closes";

    // F3 on the company column: the group's companies, no edit question.
    sql(QStringLiteral("create table if not exists ") + TabelaTempEmpresaV +
        QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60))"));
    // This hook also does the checking: the table and title are compared at the moment F3 calls
    // it. It captures nothing, unlike the others.
    PesquisaF3Gancho = [](const ArgumentosPesquisaF3& a) {
        EXPECT_EQ(a.tabela, TabelaTempEmpresaV);
        EXPECT_EQ(a.titulo, QStringLiteral("Empresas do Grupo"));
        a.campo.defineTexto(QStringLiteral("FILIAL"));
        return QStringLiteral("FILIAL");
    };
    // Cleared just before the key, so that the empty list of requests below proves that no edit
    // question was asked.
    apresentador.limpa();
    ASSERT_TRUE(t->Arquivos->Estoque.localiza(QStringLiteral("codigo"), QStringLiteral("AB1")));
    t->DbgEstoque->selecionaColuna(QStringLiteral("empresa"));
    tecla(t->DbgEstoque, Qt::Key_F3);
    PesquisaF3Gancho = nullptr;
    EXPECT_TRUE(apresentador.pedidos().isEmpty()) << ultimaMensagem().toStdString();
    // The choice alone puts AB1 into edit; the new company is pending until saved, and the cancel
    // that follows drops it.
    EXPECT_EQ(t->Arquivos->Estoque.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(t->Arquivos->Estoque.campo(u"empresa").comoTexto(), QStringLiteral("FILIAL"));
    t->CancelarClick();

    // Alt+2: the fiscal page and its tax code box.
    t->activateWindow();
    // The activation of the window is let through first, since Alt+2 is judged by which box ends
    // up with the focus.
    QApplication::processEvents();
    tecla(t->DbgEstoque, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(t->Pagina->tabText(t->Pagina->currentIndex()), QStringLiteral("2 - Fiscal"));
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              QStringLiteral("DbCodigoTributario"));

    // Any key restarts the idle film; a right click opens the help at the control's context.
    Variaveis->TempoFilme.setEnabled(false);
    // The timer was switched off just above, so finding it on afterwards can only be the work of
    // this key press.
    tecla(t->CodigoFiltro, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(Variaveis->TempoFilme.enabled());
    QStringList ajudas;
    AbreAjudaGancho = [&ajudas](const QString& topico, const QString& arquivo) { ajudas << topico + u'|' + arquivo; };
    // A number put on the grid itself, so the help must be opened with 42, the context of the
    // control clicked. The file after the bar is the one used for the whole register.
    t->DbgEstoque->setProperty("helpContext", 42);
    QMouseEvent direito(QEvent::MouseButtonPress, QPointF(2, 2), t->DbgEstoque->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(t->DbgEstoque, &direito);
    AbreAjudaGancho = nullptr;
    EXPECT_EQ(ajudas, QStringList{QStringLiteral("42|help_zelvar_operacional")});
}

}  // namespace cadastro_estoque_teste

namespace cadastro_estoque_teste {

// The balance is refused when typed, unless this workstation's option
// allows it; then the typed balance is what is saved.
TEST_F(CadastroEstoqueTela, BalanceIsTypedOnlyWithTheWorkstationsOption) {
    produto(QStringLiteral("LOJA"), QStringLiteral("S1"), QStringLiteral("saldo=4"));
    // The order matters, as both rounds use the same product: the refused one leaves the balance
    // at 4, and the second then saves 9.
    for (const bool permite : {false, true}) {
        // Set before the window opens, and each round opens a new one, so no state of the first
        // window reaches the second.
        ConfigLocal.estoquealterarsaldo = permite;
        auto* t = abre();
        Consulta& e = t->Arquivos->Estoque;
        ASSERT_TRUE(e.localiza(QStringLiteral("codigo"), QStringLiteral("S1")));
        Recusou([&] { t->BtAlterarClick(); });
        ASSERT_EQ(e.estado(), EstadoConsulta::Edicao) << permite;
        const bool recusou = Recusou([&] { e.campo(u"saldo").defineTexto(QStringLiteral("9")); });
        if (!permite) {
            EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("não é possível alterar o saldo diretamente"))) << permite;
            Recusou([&] { t->CancelarClick(); });
            // The cast drops the decimals, so the text compared is "4" whatever scale the column
            // has.
            EXPECT_EQ(Valor(QStringLiteral("select cast(saldo as signed) from estoque where codigo='S1'")), QStringLiteral("4"));
        } else {
            EXPECT_FALSE(recusou) << ultimaMensagem().toStdString();
            Recusou([&] { t->BtGravarClick(); });
            EXPECT_EQ(Valor(QStringLiteral("select cast(saldo as signed) from estoque where codigo='S1'")), QStringLiteral("9"));
        }
        delete t;
    }
    // ConfigLocal outlives the test, so the option is put back to off for the tests that follow.
    ConfigLocal.estoquealterarsaldo = false;
}

// Opened by the XML purchase's association: the product is in edit at once,
// the filter and the commands that would leave it are off, and leaving with
// the edit pending asks first.
TEST_F(CadastroEstoqueTela, XmlPurchaseOpenerEditsAtOnceAndAsksBeforeLeaving) {
    RegistraTelasProdutos();
    produto(QStringLiteral("LOJA"), QStringLiteral("N1"));
    QWidget* f = CriaFormulario(QStringLiteral("TEstoqueCadastro"));
    auto* t = qobject_cast<TEstoqueCadastro*>(f);
    ASSERT_TRUE(t);
    // ImportacaoXml=S is what sets this opening apart; code and company narrow the list to the one
    // product that goes into edit.
    ChamaEntrada(f, QStringLiteral("TEstoqueCadastro"),
                 PedidoEntrada{QStringLiteral("Show"),
                               {QStringLiteral("CodigoFiltro=N1"), QStringLiteral("Empresa=LOJA"),
                                QStringLiteral("ImportacaoXml=S")},
                               false});
    QApplication::processEvents();
    // The dataset is already in edit without a question having been answered here, unlike the same
    // step in a normal opening.
    EXPECT_EQ(t->Arquivos->Estoque.estado(), EstadoConsulta::Edicao);
    // Each of these would leave the product or start another while the import waits for it, so
    // they are off as long as the window serves it.
    for (const char* b : {"BtFiltro", "BtEstoqueClonar", "BtImprimir", "BtExcluir", "BtConfig", "BtIncluir"})
        EXPECT_FALSE(t->Botoes.value(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(t->DbgEstoque->colunaCinza(t->DbgEstoque->colunaDoCampo(QStringLiteral("codigo"))));

    // Answered with no, the window must stay with its edit; only the yes to the same question,
    // below, closes it.
    apresentador.responde(QStringLiteral("NAO"));
    t->Botoes.value(QStringLiteral("BtSaida"))->click();
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("não será efetivada a importação do Xml !!! deseja realmente sair ?")))
        << ultimaMensagem().toStdString();
    EXPECT_TRUE(t->isVisible());
    apresentador.responde(QStringLiteral("SIM"));
    t->Botoes.value(QStringLiteral("BtSaida"))->click();
    EXPECT_FALSE(t->isVisible());
}

}  // namespace cadastro_estoque_teste

namespace cadastro_estoque_teste {

// A new product is saved with the register's own "Gravar" button; saved
// without its unit, it is refused with one message (not one per dataset the
// button posts) and stays in insertion for the unit to be typed.
TEST_F(CadastroEstoqueTela, GravarSavesANewProductAndTellsAMissingUnitOnce) {
    auto* t = abre();
    QPushButton* incluir = t->Botoes.value(QStringLiteral("BtIncluir"));
    QPushButton* gravar = t->Botoes.value(QStringLiteral("BtGravar"));
    ASSERT_TRUE(incluir && gravar);
    Recusou([&] { incluir->click(); });
    Consulta& e = t->Arquivos->Estoque;
    ASSERT_EQ(e.estado(), EstadoConsulta::Insercao) << ultimaMensagem().toStdString();
    // The unit is left blank on purpose; the other values are complete, so it is the only reason
    // to refuse. The pair's names are copied into the lambda by name, because C++17 does not let a
    // lambda capture structured bindings directly.
    for (const auto& [campo, texto] : {std::pair{"codigo", "N1"}, std::pair{"descricao", "PRODUTO NOVO"},
                                       std::pair{"precovenda", "12,50"}, std::pair{"unidade", ""}})
        ASSERT_FALSE(Recusou([&, campo = campo, texto = texto] { e.campo(QString::fromLatin1(campo)).defineTexto(QString::fromLatin1(texto)); }))
            << ultimaMensagem().toStdString();
    // Marks how many messages came before the save, so that only those after it are counted.
    const int antes = int(apresentador.pedidos().size());
    Recusou([&] { gravar->click(); });
    int avisos = 0;
    // Only messages about the unit are counted, so another question in between does not disturb
    // the result. A message for each dataset posted would give more than 1.
    for (int i = antes; i < int(apresentador.pedidos().size()); ++i)
        if (apresentador.pedidos().at(i).texto.contains(QStringLiteral("unidade não pode ficar em branco"))) ++avisos;
    EXPECT_EQ(avisos, 1) << apresentador.textos().mid(antes).join(u'\n').toStdString();
    EXPECT_EQ(e.estado(), EstadoConsulta::Insercao);

    // The product typed before is still there, so adding the unit is enough: nothing else is
    // entered again before the second save.
    ASSERT_FALSE(Recusou([&] { e.campo(u"unidade").defineTexto(QStringLiteral("UND")); })) << ultimaMensagem().toStdString();
    EXPECT_FALSE(Recusou([&] { gravar->click(); })) << ultimaMensagem().toStdString();
    EXPECT_EQ(e.estado(), EstadoConsulta::Navegacao) << ultimaMensagem().toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',descricao,unidade) from estoque where codigo='N1'")),
              QStringLiteral("PRODUTO NOVO|UND"));
}

// The fiscal page carries the ICMS switch beside the rate: a product saved
// taxed in full at 18 % with the switch off is saved and the person warned;
// a click on "Cobrar ICMS" stores it on ("T") and the save warns no more.
TEST_F(CadastroEstoqueTela, TheFiscalPagesIcmsSwitchIsStoredAndItsAbsenceWarnedAtTheSave) {
    auto* t = abre();
    t->resize(1366, 768);
    Recusou([&] { t->Botoes.value(QStringLiteral("BtIncluir"))->click(); });
    Consulta& e = t->Arquivos->Estoque;
    ASSERT_EQ(e.estado(), EstadoConsulta::Insercao) << ultimaMensagem().toStdString();
    // The ICMS switch is not among the values, so the product keeps it off while the rate is 18
    // and the situation 000, the combination the save warns about.
    for (const auto& [campo, texto] : {std::pair{"codigo", "T18"}, std::pair{"descricao", "PRODUTO TRIBUTADO"},
                                       std::pair{"unidade", "UND"}, std::pair{"precovenda", "10,00"},
                                       std::pair{"icms", "18"}, std::pair{"tributaria", "000"}})
        ASSERT_FALSE(Recusou([&, campo = campo, texto = texto] { e.campo(QString::fromLatin1(campo)).defineTexto(QString::fromLatin1(texto)); }))
            << ultimaMensagem().toStdString();
    const int antes = int(apresentador.pedidos().size());
    // The warning is not a refusal: Recusou must be false and the dataset back in navigation, with
    // the row written.
    EXPECT_FALSE(Recusou([&] { t->Botoes.value(QStringLiteral("BtGravar"))->click(); })) << ultimaMensagem().toStdString();
    ASSERT_EQ(e.estado(), EstadoConsulta::Navegacao) << ultimaMensagem().toStdString();
    // The three columns come back as one text: the rate with its four decimals, the situation with
    // its leading zeros, and F for the switch that nobody turned on.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',icms,tributaria,cobraricms) from estoque where codigo='T18'")),
              QStringLiteral("18.0000|000|F"));
    // The group copies are offered first; the warning comes once, after the save.
    const auto avisos = [&](int desde) {
        // Counts the warnings from a given position on, so the same lambda serves the first save,
        // which must give one, and the second, which must give none.
        int n = 0;
        for (int i = desde; i < int(apresentador.pedidos().size()); ++i)
            n += apresentador.pedidos().at(i).texto.contains(QStringLiteral("\"Cobrar ICMS\" desmarcada")) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(avisos(antes), 1) << apresentador.textos().mid(antes).join(u'\n').toStdString();
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("\"Cobrar ICMS\" desmarcada"))) << ultimaMensagem().toStdString();

    // The switch, on the fiscal page beside the rate.
    QTabBar* abas = t->Pagina->tabBar();
    // The page is found by its caption, not by position.
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == u"2 - Fiscal") t->Pagina->setCurrentIndex(i);
    auto* chave = t->findChild<QCheckBox*>(QStringLiteral("CkCobrarIcms"));
    ASSERT_NE(chave, nullptr);
    ASSERT_NE(t->findChild<QCheckBox*>(QStringLiteral("CkCobrarIcmsSN")), nullptr);
    EXPECT_EQ(chave->text(), QStringLiteral("Cobrar ICMS"));
    EXPECT_FALSE(chave->isChecked());
    // Pessoa works as a person would, so the window has to be the active one for focus and clicks
    // to land in it.
    QApplication::setActiveWindow(t);
    // A click on a saved product's box asks to change it.
    apresentador.responde(QStringLiteral("SIM"));
    // The click lands 8 pixels from the left edge, on the tick box itself and not on the caption
    // or the empty space beside it.
    EXPECT_FALSE(Recusou([&] { Pessoa::Clica(chave, QPoint(8, chave->height() / 2)); })) << ultimaMensagem().toStdString();
    EXPECT_TRUE(chave->isChecked()) << apresentador.textos().join(u'\n').toStdString();
    if (!PastaCapturas().isEmpty()) captura(t, "cadastro-estoque-cobrar-icms");
    // A new mark after the edit question and the click, so that the final count looks only at the
    // second save.
    const int depois = int(apresentador.pedidos().size());
    EXPECT_FALSE(Recusou([&] { t->Botoes.value(QStringLiteral("BtGravar"))->click(); })) << ultimaMensagem().toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select cobraricms from estoque where codigo='T18'")), QStringLiteral("T"));
    EXPECT_EQ(avisos(depois), 0) << apresentador.textos().mid(depois).join(u'\n').toStdString();
}

// A click on the page of the related units saves the product being edited
// first, after that click: refused (a product without its price), the
// message comes once, the focus goes to the price, and neither the focus the
// message gives back nor the page's grid saves it again.
TEST_F(CadastroEstoqueTela, APageThatSavesTheProductFirstRefusesItOnce) {
    auto* t = abre();
    Recusou([&] { t->Botoes.value(QStringLiteral("BtIncluir"))->click(); });
    Consulta& e = t->Arquivos->Estoque;
    ASSERT_EQ(e.estado(), EstadoConsulta::Insercao) << ultimaMensagem().toStdString();
    // The price is left out: it is what the save must refuse. The other values are there so that
    // no other refusal comes first.
    for (const auto& [campo, texto] : {std::pair{"codigo", "N2"}, std::pair{"descricao", "SEM PRECO"},
                                       std::pair{"unidade", "UND"}, std::pair{"tipoproduto", "Produto"}})
        ASSERT_FALSE(Recusou([&, campo = campo, texto = texto] { e.campo(QString::fromLatin1(campo)).defineTexto(QString::fromLatin1(texto)); }))
            << ultimaMensagem().toStdString();
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    // From here the messages are read from this presenter and no longer from the fixture's
    // apresentador.
    ApresentadorModal modal;
    QTabBar* abas = t->Pagina->tabBar();
    // Starts at -1, so a tab that was renamed or removed stops the test below instead of sending
    // the click to a wrong place.
    int unidade = -1;
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == u"4 - Unidade Relacionada") unidade = i;
    ASSERT_GE(unidade, 0);
    Pessoa::Clica(abas, abas->tabRect(unidade).center());
    Pessoa::Espera();
    // An empty list would mean that the page changed without trying to save, so the later checks
    // would say nothing.
    ASSERT_FALSE(modal.textos().isEmpty()) << "the product was not saved";
    EXPECT_TRUE(modal.textos().first().contains(QStringLiteral("valor menor ou igual a zero não é permitido")))
        << modal.textos().join(u'|').toStdString();
    EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
    EXPECT_FALSE(modal.semFim());
    EXPECT_EQ(e.estado(), EstadoConsulta::Insercao);
    // The page asked for is not kept: after the refusal the first page is shown, with the focus on
    // the price that needs filling in.
    EXPECT_EQ(t->Pagina->tabText(t->Pagina->currentIndex()), QStringLiteral("1 - Dados Complementares"));
    QWidget* foco = QApplication::focusWidget();
    // The expected box is taken from the map of editors by field name. The failure text allows for
    // no widget having the focus, in which case the pointer is null.
    EXPECT_EQ(foco, t->Editores.value(QStringLiteral("precovenda")))
        << (foco ? foco->objectName().toStdString() : std::string("nenhum"));

    // The focus coming back to the page's grid with its window (a message
    // closed over it) is no entry into the page: it saves nothing again.
    modal.limpa();
    QWidget* grade = t->findChild<QWidget*>(QStringLiteral("DbgEstoqueUnidade"));
    ASSERT_TRUE(grade);
    // The reason is what matters: ActiveWindowFocusReason is how Qt tells that the window became
    // active again, as opposed to a click or Tab into the grid.
    QFocusEvent volta(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(grade, &volta);
    Pessoa::Espera();
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
    EXPECT_EQ(e.estado(), EstadoConsulta::Insercao);
}

// A value typed into a box of a saved product and saved at once, without
// leaving the box, is stored: by "Gravar" (a button that takes no focus) and
// by Alt+S, the location on the first page and the CSOSN on the fiscal page.
TEST_F(CadastroEstoqueTela, AValueTypedAndSavedWithoutLeavingItsBoxIsStored) {
    // A product already saved, so each case below starts in navigation and has to go into edit
    // through the typing itself.
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,localizacao,"
                       "tributariasimples) values ('LOJA','P1','PRODUTO','UND','Produto','S',10,'GONDOLA','102')"));
    auto* t = abre();
    t->resize(1366, 740);
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    QPushButton* gravar = t->Botoes.value(QStringLiteral("BtGravar"));
    ASSERT_NE(gravar, nullptr);
    // Each box is tried twice, once per way of saving. The values differ from one case to the
    // next, so a row left over from the previous case cannot pass for a new save.
    const struct {
        const char* pagina;
        const char* caixa;
        const char* coluna;
        const char* valor;
        bool atalho;
    } casos[] = {
        {"1 - Dados Complementares", "DbLocalizacao", "localizacao", "PRATELEIRA1", false},
        {"1 - Dados Complementares", "DbLocalizacao", "localizacao", "PRATELEIRA2", true},
        {"2 - Fiscal", "DbCodTrib", "tributariasimples", "500", false},
        {"2 - Fiscal", "DbCodTrib", "tributariasimples", "900", true},
    };
    for (const auto& c : casos) {
        // Names the case in each failure message, since the checks are the same for the four.
        SCOPED_TRACE(std::string(c.caixa) + (c.atalho ? " / Alt+S" : " / Gravar"));
        QTabBar* abas = t->Pagina->tabBar();
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i) == QString::fromUtf8(c.pagina)) t->Pagina->setCurrentIndex(i);
        auto* caixa = t->findChild<QLineEdit*>(QString::fromLatin1(c.caixa));
        ASSERT_NE(caixa, nullptr);
        // Only a box on the current page is visible, so this also confirms that the page was found
        // and shown.
        ASSERT_TRUE(caixa->isVisible());
        apresentador.limpa();
        // The answer to the edit question must be ready before the click or the typing brings it
        // up.
        apresentador.responde(QStringLiteral("SIM"));
        Pessoa::Clica(caixa, QPoint(4, caixa->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), caixa);
        // With the old text selected, typing replaces it, so the box ends with the new value
        // alone.
        caixa->selectAll();
        Pessoa::Digita(QString::fromLatin1(c.valor));
        ASSERT_EQ(caixa->text(), QString::fromLatin1(c.valor));
        // Nothing moves the focus between typing and saving: what is still only in the box must be
        // taken to the field by the save itself.
        if (c.atalho) Pessoa::Aperta(Qt::Key_S, QStringLiteral("s"), Qt::AltModifier);
        else Pessoa::Clica(gravar, gravar->rect().center());
        EXPECT_EQ(Valor(QStringLiteral("select %1 from estoque where codigo='P1'").arg(QLatin1String(c.coluna))),
                  QString::fromLatin1(c.valor))
            << apresentador.textos().join(u'\n').toStdString();
        // Navigation and the "Gravado" status show that the save was completed, not only that the
        // value reached the table.
        EXPECT_EQ(t->Arquivos->Estoque.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(t->StatusPainel->text(), QStringLiteral("Gravado"));
    }
}

}  // namespace cadastro_estoque_teste

namespace cadastro_estoque_teste {

// Alt+S saves once, wherever the keyboard is, and the box the person typed
// in keeps what was typed: after a save (which ends the post silently) and
// after a refused one, told once, from a box, the product grid and a cell
// being typed in the grid.
TEST_F(CadastroEstoqueTela, AltSSavesOnceAndLeavesTheBoxAsTyped) {
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,localizacao) "
                       "values ('LOJA','P1','PRODUTO','UND','Produto','S',10,'GONDOLA')"));
    auto* t = abre();
    t->resize(1366, 740);
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    Consulta& e = t->Arquivos->Estoque;
    auto* local = t->findChild<QLineEdit*>(QStringLiteral("DbLocalizacao"));
    ASSERT_NE(local, nullptr);
    // Counts the messages about quotes since the last limpa. A save tried twice would show up as
    // 2.
    const auto aspas = [&] {
        const QStringList textos = apresentador.textos();
        return std::count_if(textos.cbegin(), textos.cend(),
                             [](const QString& m) { return m.contains(QStringLiteral("não é permitido usar aspas")); });
    };
    // Where the keyboard is when Alt+S is pressed: still in the box, on the product grid, or in an
    // open cell editor of that grid.
    enum Onde { Caixa, Grade, Celula };
    const struct {
        const char* nome;
        Onde onde;
        bool recusada;  // the description holds a quote
    } casos[] = {
        {"caixa, gravado", Caixa, false},
        {"caixa, recusado", Caixa, true},
        {"grade, recusado", Grade, true},
        {"célula, recusado", Celula, true},
    };
    int vez = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // PRATELEIRA1 to PRATELEIRA4, a new text for each case, so the box and the table cannot
        // match by what an earlier case left.
        const QString digitado = QStringLiteral("PRATELEIRA%1").arg(++vez);
        // A refused case ends with its edit still pending; it is given up here so that the next
        // one starts from the saved product.
        if (e.estado() != EstadoConsulta::Navegacao) e.cancela();
        apresentador.limpa();
        // Several answers are queued in advance so that a question asked along the way does not
        // find the queue empty.
        for (int i = 0; i < 4; ++i) apresentador.responde(QStringLiteral("SIM"));
        if (c.recusada) {
            // The edit is opened by the test itself, because the description is set straight in
            // the dataset. The quote in it makes the save fail for a reason unrelated to the box
            // typed in.
            e.edita();
            e.campo(u"descricao").defineTexto(QStringLiteral("PRODUTO'S"));
        }
        Pessoa::Clica(local, QPoint(4, local->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), local);
        local->selectAll();
        Pessoa::Digita(digitado);
        ASSERT_EQ(local->text(), digitado);
        if (c.onde == Grade) {
            // The focus leaves the box with its text not yet saved, so the grid is where the
            // keyboard is when the save comes.
            t->DbgEstoque->focaGrade();
            Pessoa::Espera();
        } else if (c.onde == Celula) {
            t->DbgEstoque->selecionaColuna(QStringLiteral("precovenda"));
            t->DbgEstoque->focaGrade();
            Pessoa::Espera();
            // F2 opens the editor of the price cell. The two checks after it make sure that the
            // focus is in a line edit inside the grid, not in a box of the page.
            Pessoa::Aperta(Qt::Key_F2);
            ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no cell editor";
            ASSERT_TRUE(t->DbgEstoque->isAncestorOf(QApplication::focusWidget()));
        }
        Pessoa::Aperta(Qt::Key_S, QStringLiteral("s"), Qt::AltModifier);
        // Checked for the saved and the refused cases alike: the save must not refill the box with
        // the stored location.
        EXPECT_EQ(local->text(), digitado);
        if (c.recusada) {
            EXPECT_EQ(aspas(), 1) << apresentador.textos().join(u'\n').toStdString();
            // After a refusal the edit stays pending, so the description can be corrected without
            // typing the location again.
            EXPECT_NE(e.estado(), EstadoConsulta::Navegacao);
        } else {
            EXPECT_EQ(Valor(QStringLiteral("select localizacao from estoque where codigo='P1'")), digitado)
                << apresentador.textos().join(u'\n').toStdString();
            EXPECT_EQ(e.estado(), EstadoConsulta::Navegacao);
        }
    }
}

}  // namespace cadastro_estoque_teste
