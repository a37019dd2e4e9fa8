// The users register offscreen with the scripted presenter: opened from the
// registry as the menus open it, a user typed and saved, a refused save,
// the rename through a save, the rights tab and the remote-password test.

#include "support/TelaCadastroTeste.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"

#include "common/VerificacoesNegocio.h"
#include "common/PesquisaF3.h"
#include "core/RotinasTexto.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "registry/DireitosUsuario.h"
#include "registry/telas/CadVend.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaUsuarios.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTableView>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QMouseEvent>
#include <QPushButton>
#include "platform/ui/ControlesDados.h"
#include <QFocusEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Fixture for the users register with two people: ANA (id 7, salary 1500, named in a sale) and RUI
// (id 8, no salary, no sale). The tests open the form with abre, then move and type through
// vaiPara and define, which both act on the form opened last.
class TelaVendedor : public TelaCadastroTeste<TCadastroVendedor> {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure inside SqlTeste::SetUp returns only from that function, so it
        // has to be asked for here before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        // The user tables come from the program's own declarations, so the register meets its real
        // columns. The tables further down are cut to a few columns.
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "usuario"));
        // Several tests compare whole result lists or count all rows, so the two people inserted
        // below must be the only ones.
        banco().executa(QStringLiteral("delete from vendedor"));
        for (const char* sql : {
                 "create table cfblob (recno int auto_increment primary key, nome varchar(60), status char(1))",
                 "create table setor (recno int auto_increment primary key, descricao varchar(40))",
                 "create table revenda (recno int auto_increment primary key, id_revenda int)",
                 "create table venda (recno int auto_increment primary key, numero varchar(10), vendedor varchar(40))"
                 " engine=InnoDB",
                 "create table recpag (recno int auto_increment primary key, documento varchar(20), cliente varchar(60),"
                 " tipo varchar(1)) engine=InnoDB",
             })
            banco().executa(QString::fromUtf8(sql));
        // The id 61 that NewUserTypedAndSaved expects goes with this 60; counting on from the
        // highest person stored, 8, would give 9.
        banco().executa(QStringLiteral("insert into revenda (id_revenda) values (60)"));
        banco().executa(QStringLiteral("insert into setor (descricao) values ('Vendas'),('Caixa')"));
        // The values are relied on later: code 0007 is the duplicate in the refused save, 1500 is
        // the salary on the payroll, and RUI's 0 keeps him out of it.
        banco().executa(QStringLiteral(
            "insert into vendedor (id_vendedor,empresa,nome,apelido,sexo,tipo,tipousuario,codigo,salario) values"
            " (7,'MATRIZ','Ana Souza','ANA','F','VENDEDOR','SUPERVISOR','0007',1500),"
            " (8,'MATRIZ','Rui Dias','RUI','M','CAIXA','NORMAL','0008',0)"));
        // The sale refers to the person by full name, not by id. The rename test expects this text
        // to be rewritten, and the delete test expects it to block the removal.
        banco().executa(QStringLiteral("insert into venda (numero,vendedor) values ('100','Ana Souza')"));
        novaEstacao();
        Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ")};
        // A new person gets this company without typing it: the saved row of NewUserTypedAndSaved
        // holds MATRIZ.
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // The salary right is left out on purpose of the tab test, which first expects PgSalario
        // hidden and then grants vendedorsalariover.
        direitos({QStringLiteral("VendedorIncluir"), QStringLiteral("VendedorAlterar"), QStringLiteral("VendedorExcluir"),
                  QStringLiteral("utilitariodireitos"), QStringLiteral("vendedorcomplementover"),
                  QStringLiteral("vendedorcomplementoalterar"), QStringLiteral("vendedoroperacionalver"),
                  QStringLiteral("vendedoroperacionalalterar"), QStringLiteral("vendedorinternetver")});
        // Starts from an empty registry, so a window that one test registers under a name of its
        // own does not reach the next test.
        LimpaRegistroFormularios();
        RegistraTelasCadastroUsuarios();
    }
    // Opens the register as the utilities entry "Usuários e Direitos" does.
    TCadastroVendedor* abre() {
        // The cast gives null when the registry answers with another kind of widget, and the
        // callers' ASSERT_NE stops the test there. On success tela points to the new form, so a
        // second abre also redirects vaiPara and define.
        QWidget* f = CriaFormulario(QStringLiteral("TCadastroVendedor"));
        tela = qobject_cast<TCadastroVendedor*>(f);
        if (!tela) return nullptr;
        ChamaEntrada(f, QStringLiteral("TCadastroVendedor"),
                     PedidoEntrada{QStringLiteral("EditarFuncionario"),
                                   {QString(), QStringLiteral("TreeDir"), QStringLiteral("senha")}});
        return tela;
    }
    // Returns whether the person was found, and moves the dataset there. A dismissed person is not
    // in the list and cannot be reached this way.
    bool vaiPara(const char* apelido) {
        return tela->Vendedor.localiza(QStringLiteral("apelido"), QString::fromLatin1(apelido));
    }
    // Writes to the dataset field, not to the control on the form. That is enough to run the
    // field's own checks: a code already taken gives its message right here, before any save.
    void define(const char* campo, const QString& texto) { tela->Vendedor.campo(QString::fromLatin1(campo)).defineTexto(texto); }
};

TEST_F(TelaVendedor, UtilitiesEntryOpensTheRealRegisterOnTheInternetTab) {
    // Dismissed before the form opens, so the list holds ANA alone and the title counts 1 of the 2
    // stored.
    banco().executa(QStringLiteral("update vendedor set demissao='2020-01-01' where apelido='RUI'"));
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr) << "the registry still answers with the stand-in";
    EXPECT_FALSE(EhFormularioProvisorio(t));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Funcionário(s)"));
    EXPECT_EQ(t->PgVendedor->currentWidget(), t->Abas.value(QStringLiteral("PgInternet")));
    // Takes t by reference, so after the second abre it asks the new form and not the closed one.
    const auto visivel = [&t](const char* aba) {
        return t->PgVendedor->isTabVisible(t->PgVendedor->indexOf(t->Abas.value(QString::fromLatin1(aba))));
    };
    EXPECT_FALSE(visivel("PgSalario"));
    EXPECT_TRUE(visivel("PgDireito"));
    t->close();

    // The form is opened again after the right is granted, and the tab is then checked on the new
    // window.
    direitos({QStringLiteral("vendedorsalariover")});
    t = abre();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(visivel("PgSalario"));

    // Runs only when the environment variable names a folder. It writes a picture, and apart from
    // finding ANA it checks nothing.
    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        direitos({QStringLiteral("utilitariodireitos"), QStringLiteral("vendedorsalariover"),
                  QStringLiteral("vendedorcomplementover"), QStringLiteral("vendedorinternetver")});
        CarregaCatalogos(proceda());
        // Brings RUI back to the list, so the picture shows both people.
        banco().executa(QStringLiteral("update vendedor set demissao=null"));
        t->close();
        t = abre();
        t->resize(1360, 740);
        t->show();
        ASSERT_TRUE(vaiPara("ANA"));
        // A person without rights rows has an empty tree, so the rows are created before the tab
        // is shown.
        CriarPrimeiroDireito(QStringLiteral("ANA"), QStringLiteral("T"));
        t->PgVendedor->setCurrentWidget(t->Abas.value(QStringLiteral("PgDireito")));
        t->LbTree->setCurrentRow(5);
        // Choosing a row in code is not a click, so the handler that fills the tree is called by
        // hand.
        t->LbTreeClick();
        QCoreApplication::processEvents();
        t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("usuarios-direitos.png")));
    }
}

// Follows each typed value to the stored row: names get capitals except "da", " f " becomes F,
// code 5 becomes 0005, and 00:30 becomes 00:30:00.
TEST_F(TelaVendedor, NewUserTypedAndSaved) {
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    acao([&] { t->IncluirClick(); });
    ASSERT_EQ(t->Vendedor.estado(), EstadoConsulta::Insercao);
    define("nome", QStringLiteral("bia da silva"));
    define("apelido", QStringLiteral("bia"));
    define("sexo", QStringLiteral(" f "));
    define("tipo", QStringLiteral("VENDEDOR"));
    define("codigo", QStringLiteral("5"));
    define("segentradaturnoum", QStringLiteral("00:30"));
    // This is the time mask with nothing typed in it; it must be stored as null, not as midnight
    // or as a refused value.
    define("segsaidaturnoum", QStringLiteral("  :  "));
    // The password is typed into its own box, not into a dataset field, and the save takes it from
    // there.
    t->EditSenha->setText(QStringLiteral("SEGREDO"));
    acao([&] { t->SalvarClick(); });
    // The save speaks only when it objects, so an empty list of messages means it went through;
    // the messages are printed if it did not.
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(t->Vendedor.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(t->Status->text(), QStringLiteral("Gravado"));
    // concat_ws skips null arguments together with their separator. The ifnull turns an empty
    // leaving time into "-", so the null shows as the last part of the text.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',nome,apelido,sexo,codigo,empresa,id_vendedor,segentradaturnoum,"
                                "ifnull(segsaidaturnoum,'-')) from vendedor where apelido='Bia'")),
              QStringLiteral("Bia da Silva|Bia|F|0005|MATRIZ|61|00:30:00|-"));
    // The column must hold the encoded form of the password, never the text as typed.
    EXPECT_EQ(um(QStringLiteral("select direitosenha from vendedor where apelido='Bia'")),
              CodificaSenha(QStringLiteral("SEGREDO"), 20));
}

// The function (tipo) is the one value left out compared with the saved user's basic data, and the
// message names it. The form opened on the internet tab, so PgOperacional in front shows that the
// refusal moved it.
TEST_F(TelaVendedor, RefusedSaveShowsItsTabAndKeepsTheRowInEdit) {
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    acao([&] { t->IncluirClick(); });
    define("nome", QStringLiteral("Caio Reis"));
    define("apelido", QStringLiteral("caio"));
    define("sexo", QStringLiteral("M"));
    acao([&] { t->SalvarClick(); });
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, Defina a função !!!")});
    EXPECT_EQ(t->PgVendedor->currentWidget(), t->Abas.value(QStringLiteral("PgOperacional")));
    EXPECT_EQ(t->Vendedor.estado(), EstadoConsulta::Insercao);
    // The row must stay in the form only: the refusal has to come before anything is written to
    // the table.
    EXPECT_EQ(um(QStringLiteral("select count(*) from vendedor where apelido='Caio'")), QStringLiteral("0"));

    // A code another row has: the field keeps what it had.
    define("codigo", QStringLiteral("12"));
    // The message of the refused save is still listed; without this the exact comparison below
    // would find two.
    apresentador_.limpa();
    // 7 is padded to 0007, which is ANA's code, so the new value is refused and the field goes
    // back to 0012, the padded form of the 12 typed before.
    acao([&] { define("codigo", QStringLiteral("7")); });
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("Código já Cadastrado !!!")});
    EXPECT_EQ(t->Vendedor.campo(u"codigo").comoTexto(), QStringLiteral("0012"));
    // Leaves insert mode, so the form does not end the test with an unsaved row.
    acao([&] { t->CancelarClick(); });
}

// A click on another person of the list, with the one in the form in edit,
// saves that one through the register's own save and takes list, form and
// highlight to the person clicked; a save the register refuses (told once)
// leaves all of them on the person in edit.
TEST_F(TelaVendedor, AClickOnAnotherPersonWithAnEditUnderWaySavesItAndTakesListAndFormThere) {
    // The order of the cases matters: the refused one runs first and must find 0007 still stored,
    // while the second changes it to 0005 for good.
    const struct {
        const char* caso;
        const char* tipo;     // the function typed in ANA's record (empty: refused)
        const char* onde;     // the nickname list and form end on
        const char* codigo;   // ANA's code stored
        const char* mensagens;
    } casos[] = {
        {"recusado", "", "ANA", "0007", "ANA, Defina a função !!!"},
        {"gravado", "CAIXA", "RUI", "0005", ""},
    };
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    banco().executa(QStringLiteral("update vendedor set demissao=null"));
    t->resize(1366, 768);
    t->show();
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    // The name box is watched beside the dataset, to show that the form itself follows the move
    // and not just the cursor behind it.
    auto* nome = qobject_cast<QLineEdit*>(t->Campos.value(QStringLiteral("DbNome")));
    ASSERT_NE(nome, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        apresentador_.limpa();
        // Both cases start from ANA, wherever the one before ended.
        ASSERT_TRUE(vaiPara("ANA"));
        acao([&] { t->AlterarClick(); });
        ASSERT_EQ(t->Vendedor.estado(), EstadoConsulta::Edicao);
        define("codigo", QStringLiteral("5"));
        define("tipo", QString::fromLatin1(c.tipo));
        // The row is found by reading the lines without moving the cursor. vaiPara would leave the
        // row in edit and so do the very step that the click is meant to cause.
        int rui = -1;
        const int iApelido = t->Vendedor.indiceCampo(u"apelido");
        for (int l = 0; l < t->Vendedor.totalRegistros(); ++l)
            if (t->Vendedor.textoNaLinha(l, iApelido) == u"RUI") rui = l;
        ASSERT_GE(rui, 0);
        // Dataset line and grid row are taken as the same number; the check of currentIndex
        // against posicaoAtual below rests on that too.
        const QModelIndex clicada = t->DbgVendedor->model()->index(rui, 2);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table view around it.
        Pessoa::Clica(t->DbgVendedor->viewport(), t->DbgVendedor->visualRect(clicada).center());
        SalvaCaptura(t, QStringLiteral("usuarios-clique-em-outra-linha-") + QString::fromUtf8(c.caso));
        // Joined with a bar, no message gives an empty text and a message told twice would show up
        // as two parts.
        EXPECT_EQ(apresentador_.textos().join(u'|'), QString::fromUtf8(c.mensagens));
        EXPECT_EQ(t->Vendedor.campo(u"apelido").comoTexto(), QString::fromLatin1(c.onde));
        EXPECT_EQ(nome->text(), t->Vendedor.campo(u"nome").comoTexto());
        EXPECT_EQ(t->DbgVendedor->currentIndex().row(), t->Vendedor.posicaoAtual());
        // Exactly one cell may be highlighted, the current one. A click that was turned back must
        // not leave RUI's cell selected beside ANA's.
        EXPECT_EQ(t->DbgVendedor->selectionModel()->selectedIndexes(), QModelIndexList{t->DbgVendedor->currentIndex()});
        EXPECT_EQ(um(QStringLiteral("select codigo from vendedor where apelido='ANA'")), QString::fromLatin1(c.codigo));
        // Only the refused case is still in edit here; it is cancelled so that the next
        // AlterarClick starts from a row at rest.
        if (t->Vendedor.estado() != EstadoConsulta::Navegacao) acao([&] { t->CancelarClick(); });
    }
}

// Two saves on one form: ANA's new name must reach the sale that names her, and RUI, turned into a
// MODELO, must lose the password typed for him.
TEST_F(TelaVendedor, SavingARenamedPersonRewritesTheMovementAndAModelKeepsNoPassword) {
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(vaiPara("ANA"));
    acao([&] { t->AlterarClick(); });
    define("nome", QStringLiteral("Ana Lima"));
    acao([&] { t->SalvarClick(); });
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    // The sale still read "Ana Souza" before the save, so the new name here can only come from the
    // register rewriting it.
    EXPECT_EQ(um(QStringLiteral("select vendedor from venda")), QStringLiteral("Ana Lima"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from vendedor where nome='Ana Lima'")), QStringLiteral("1"));

    ASSERT_TRUE(vaiPara("RUI"));
    acao([&] { t->AlterarClick(); });
    define("tipousuario", QStringLiteral("MODELO"));
    // Typed in the same edit that sets MODELO, to show that the save drops it and does not store
    // it.
    t->EditSenha->setText(QStringLiteral("SEGREDO"));
    acao([&] { t->SalvarClick(); });
    // concat gives null as soon as one part is null. With the ifnull a null password and an empty
    // one both read "MODELO|".
    EXPECT_EQ(um(QStringLiteral("select concat(tipousuario,'|',ifnull(direitosenha,'')) from vendedor where apelido='RUI'")),
              QStringLiteral("MODELO|"));
    // The log of the change never holds the password's code.
    EXPECT_FALSE(detalhesLog().join(u'\n').contains(CodificaSenha(QStringLiteral("SEGREDO"), 20)));
}

TEST_F(TelaVendedor, RightsTabCreatesTogglesOneRowAndSearches) {
    // Loaded before the form opens, because the list of groups and the rights lines come from the
    // catalogues.
    CarregaCatalogos(proceda());
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(vaiPara("ANA"));
    t->PgVendedor->setCurrentWidget(t->Abas.value(QStringLiteral("PgDireito")));
    EXPECT_EQ(t->LbTree->count(), 32);
    // ANA has no rights rows yet, so the tree is empty and the click below can only say so.
    EXPECT_EQ(t->TreeDir->topLevelItemCount(), 0);
    acao([&] { t->TreeDirClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("esse funcionário ainda não tem nenhum direito definido")));

    // Creates one row per right for person 7, all with status F; the later checks for status T
    // rely on nothing being granted at this point.
    acao([&] { t->Criardireitoszeradosparafediniragora1Click(); });
    const QString total = um(QStringLiteral("select count(*) from vensenblob where id_vendedor=7"));
    EXPECT_GT(total.toInt(), 100);
    EXPECT_EQ(um(QStringLiteral("select count(*) from vensenblob where id_vendedor=7 and status<>'F'")), QStringLiteral("0"));

    // "Todos" shows its own catalogue lines only.
    t->LbTree->setCurrentRow(0);
    t->LbTreeClick();
    int folhasTodos = 0;
    // Leaves are told from groups by the "[" that opens their text; this loop and the one for
    // "Estoque" both depend on that.
    for (QTreeWidgetItemIterator it(t->TreeDir); *it; ++it)
        if ((*it)->text(0).startsWith(u'[')) ++folhasTodos;
    EXPECT_EQ(QString::number(folhasTodos),
              um(QStringLiteral("select count(*) from vensenblob where id_vendedor=7 and principal='Todos'")));
    EXPECT_LT(folhasTodos, total.toInt() / 4);

    // The position in GruposDireitos is used as the row of LbTree, so the two must keep the same
    // order.
    t->LbTree->setCurrentRow(int(GruposDireitos().indexOf(QStringLiteral("Estoque"))));
    t->LbTreeClick();
    ASSERT_GT(t->TreeDir->topLevelItemCount(), 0);
    QTreeWidgetItem* grupo = t->TreeDir->topLevelItem(0);
    QTreeWidgetItem* folha = nullptr;
    // Stops at the first leaf found, in tree order, which may lie below more than one level of
    // groups.
    for (QTreeWidgetItemIterator it(t->TreeDir); *it && !folha; ++it)
        if ((*it)->text(0).startsWith(u'[')) folha = *it;
    ASSERT_NE(folha, nullptr);
    const QString id = IdDoNoDireito(folha->text(0));
    // A double click on a group must not grant the rights under it: the count of T has to stay at
    // 0.
    t->TreeDir->setCurrentItem(grupo);
    acao([&] { t->TreeDirDblClick(); });
    EXPECT_EQ(um(QStringLiteral("select count(*) from vensenblob where status='T'")), QStringLiteral("0"));
    t->TreeDir->setCurrentItem(folha);
    acao([&] { t->TreeDirDblClick(); });
    // The query covers the whole table, so the one expected id also shows that no other right
    // changed. toInt drops any leading zeros in the id taken from the text.
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_cfblob from vensenblob where status='T'")),
              QStringList{QString::number(id.toInt())});
    // The leaf is not selected again: it must still be the current item after the first double
    // click, which lets the second one take the right back.
    acao([&] { t->TreeDirDblClick(); });
    EXPECT_EQ(um(QStringLiteral("select count(*) from vensenblob where status='T'")), QStringLiteral("0"));

    QTreeWidgetItem* ultimo = nullptr;
    // There is no break, so ultimo ends as the last item with the word. The search is expected to
    // stop there and not at the first match, and to ignore case, since the text typed is in small
    // letters.
    for (QTreeWidgetItemIterator it(t->TreeDir); *it; ++it)
        if ((*it)->text(0).toUpper().contains(QStringLiteral("ESTOQUE"))) ultimo = *it;
    ASSERT_NE(ultimo, nullptr);
    t->EdBusca->setText(QStringLiteral("estoque"));
    acao([&] { t->BtLocalizarClick(); });
    EXPECT_EQ(t->TreeDir->currentItem(), ultimo);
}

TEST_F(TelaVendedor, CopyProfilePicksTheSourceFromAListRunsTheGaugeAndCanBeRefused) {
    // The source list offers only people with a password, and RUI had none.
    banco().executa(QStringLiteral("update vendedor set direitosenha='x' where apelido='RUI'"));
    // RUI has three rights with mixed status, and ANA has one called "velho" that the copy must
    // remove.
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,principal,nome,status) values"
                                   " (8,'Estoque','a','T'),(8,'Estoque','b','F'),(8,'Todos','c','T'),(7,'Estoque','velho','T')"));
    QList<ArgumentosPesquisaCombo> listas;
    // The hook takes the place of the search window and keeps what it was asked for. It holds a
    // reference to a local list, so it must not outlive the test.
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    struct Desliga {
        // Runs on every way out, a failed ASSERT included; otherwise a later search would write
        // into a list that no longer exists.
        ~Desliga() { PesquisaComboGancho = nullptr; }
    } desliga;
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    t->show();
    ASSERT_TRUE(vaiPara("ANA"));
    t->MenuItem1Click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(t->PnPesquisar->isVisible());
    // Entering the box opens the list, whether the panel's own focus did it or the user tabs in.
    listas.clear();
    // The focus event is sent by hand, so the check does not depend on the window being active on
    // an offscreen platform.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(t->EdVendedorClone, &entrada);
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0].tabela, QStringLiteral("vendedor"));
    EXPECT_EQ(listas[0].coluna, QStringLiteral("apelido"));
    EXPECT_EQ(listas[0].controle, t->EdVendedorClone);
    // Active users with a password only.
    EXPECT_EQ(banco().consulta(QStringLiteral("select apelido from vendedor") + listas[0].filtro),
              QStringList{QStringLiteral("RUI")});

    t->EdVendedorClone->setText(QStringLiteral("RUI"));
    // The answer is scripted before the click, because the question is asked and answered inside
    // it.
    apresentador_.responde(QStringLiteral("NAO"));
    acao([&] { t->BtEscolherVendedorSigaClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Operação não efetivada, cancelada pelo usuário")));
    // After a refusal the old right must be the only one: neither the delete nor any insert may
    // have run.
    EXPECT_EQ(banco().consulta(QStringLiteral("select nome from vensenblob where id_vendedor=7")),
              QStringList{QStringLiteral("velho")});
    EXPECT_TRUE(t->PnPesquisar->isVisible());

    int maximo = 0;
    QList<int> passos;
    // The maximum is read at each step and not at the end, because the gauge goes back to 0 when
    // the copy is done.
    QObject::connect(t->PrgClone, &QProgressBar::valueChanged, [&](int v) {
        passos << v;
        maximo = t->PrgClone->maximum();
    });
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->BtEscolherVendedorSigaClick(); });
    // Ordered by recno, the copies appear in the order they were inserted, each with the status it
    // had for RUI.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(nome,'=',status) from vensenblob where id_vendedor=7 order by recno")),
              (QStringList{QStringLiteral("a=T"), QStringLiteral("b=F"), QStringLiteral("c=T")}));
    // The delete, three inserts and the id update, then back to 0.
    EXPECT_EQ(maximo, 5);
    EXPECT_TRUE(passos.contains(5));
    EXPECT_EQ(t->PrgClone->value(), 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Operação de clonagem de direito concluída")));
    PesquisaComboGancho = nullptr;
}

// The append window and the SMS window stand in as registered entries that
// record what the register hands them.
TEST_F(TelaVendedor, NotesOpenTheAppendWindowAndTheMobileCaptionQueuesAnSms) {
    QList<QStringList> notas, torpedos;
    // Decides whether the registered note window writes a note or just closes, so one window
    // serves both parts of the test.
    bool escreve = false;
    const auto fabrica = [] {
        auto* w = new QWidget;
        // The window frees itself when the entry closes it, so the test keeps no pointer to it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    // The entries hold references to this test's locals and are meant to run only while it lasts;
    // the next SetUp of the fixture empties the registry.
    RegistraFormulario(QStringLiteral("TFrmComplementarMemo"), fabrica);
    RegistraEntrada(QStringLiteral("TFrmComplementarMemo"), QStringLiteral("Ativar"), [&](QWidget* w, const PedidoEntrada& p) {
        notas << p.argumentos;
        // The fourth argument is the row's recno, as the comparison with notas[0] below confirms.
        if (escreve)
            banco().executa(QStringLiteral("update vendedor set observacao='nota nova' where recno=") + p.argumentos.value(3));
        // The answer tells the register whether a note was written; a caller that wants none
        // passes a null pointer.
        if (p.resposta) *p.resposta = escreve;
        w->close();
    });
    RegistraFormulario(QStringLiteral("TGeralTorpedo"), fabrica);
    RegistraEntrada(QStringLiteral("TGeralTorpedo"), QStringLiteral("Executar"), [&](QWidget* w, const PedidoEntrada& p) {
        torpedos << p.argumentos;
        w->close();
    });
    banco().executa(QStringLiteral("update vendedor set fonecelular='11987654321' where apelido='ANA'"));
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    t->show();
    ASSERT_TRUE(vaiPara("ANA"));
    const QString recno = um(QStringLiteral("select recno from vendedor where apelido='ANA'"));
    auto* memo = qobject_cast<MemoDados*>(t->Campos.value(QStringLiteral("DbObservacao")));
    ASSERT_NE(memo, nullptr);

    // Keys that only move or are held with one modifier do not open it; a
    // closed window without a note changes nothing.
    tecla(memo, Qt::Key_Down);
    tecla(memo, Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    EXPECT_TRUE(notas.isEmpty());
    // A plain letter opens the note window instead of going into the memo, so the text in the box
    // is not typed over.
    tecla(memo, Qt::Key_A, QStringLiteral("a"));
    ASSERT_EQ(notas.size(), 1);
    // Table, field, caption and row: the window gets all it needs to write the note itself,
    // without the form's dataset.
    EXPECT_EQ(notas[0], (QStringList{QStringLiteral("vendedor"), QStringLiteral("observacao"), QStringLiteral("Observação"), recno}));
    EXPECT_NE(memo->toPlainText(), QStringLiteral("nota nova"));

    // A pending edit is saved before the note; the written note is shown.
    escreve = true;
    auto* incluir = t->findChild<QPushButton*>(QStringLiteral("BtIncluirObs"));
    ASSERT_NE(incluir, nullptr);
    acao([&] { t->AlterarClick(); });
    define("salario", QStringLiteral("1800"));
    // ANA is in edit with a new salary at this point, so the button has to save the row before the
    // note goes straight to the table.
    incluir->click();
    EXPECT_EQ(notas.size(), 2);
    // Compared as a number, because the text of a decimal column may carry trailing zeros.
    EXPECT_EQ(um(QStringLiteral("select salario from vendedor where apelido='ANA'")).toDouble(), 1800.0);
    // Showing the new note means reading the row again, and that must not move the form to another
    // person.
    EXPECT_EQ(t->Vendedor.campo(u"recno").comoTexto(), recno);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("nota nova"));

    auto* celular = t->findChild<QLabel*>(QStringLiteral("LbCelular"));
    ASSERT_NE(celular, nullptr);
    // The caption is a label and has no click of its own, so a left press is built two pixels
    // inside its corner and sent to it.
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), celular->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(celular, &clique);
    ASSERT_EQ(torpedos.size(), 1);
    EXPECT_EQ(torpedos[0].value(0), QStringLiteral("vendedor"));
    EXPECT_EQ(torpedos[0].value(2), QStringLiteral("Comunicação com funcionário"));
    EXPECT_EQ(torpedos[0].value(3), QStringLiteral("11987654321"));
    EXPECT_EQ(torpedos[0].value(4), QStringLiteral("Funcionário"));
    EXPECT_EQ(torpedos[0].value(8), QStringLiteral("Ana Souza"));
    // The id goes along with the name and the number, so the message can be tied to the person.
    EXPECT_EQ(torpedos[0].value(9), QStringLiteral("7"));
}

// ANA's charges are set apart by kind: the first listing adds all of them, and the monthly one
// keeps only salary and meals, 1.500 + 300 = 1.800.
TEST_F(TelaVendedor, LabourExpensesPrintThePayrollOnTheirOwnTemplateMonthlyWithoutTheYearlyCharges) {
    banco().executa(QStringLiteral("update vendedor set fgts=120, alimentacao=300, ferias=500 where apelido='ANA'"));
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    struct Caso {
        const char* escolha;
        std::vector<const char*> textos;
    } casos[] = {
        // 1.500 salary + 120 FGTS + 300 meals + 500 holidays; RUI earns nothing and is left out.
        {"Despesas trabalhistas com funcionário", {"Despesas com Funcionarios", "Ana Souza", "1.500,00", "120,00", "500,00", "2.420,00"}},
        {"Despesas trabalhistas mensal", {"Despesas com Funcionarios", "Ana Souza", "1.500,00", "300,00", "1.800,00"}},
    };
    for (const Caso& caso : casos) {
        // Looked up by its text, so a choice that was renamed or removed fails here with its name
        // instead of printing another listing.
        const int i = t->CbTipoListagem->findText(QString::fromUtf8(caso.escolha));
        ASSERT_GE(i, 0) << caso.escolha;
        t->CbTipoListagem->setCurrentIndex(i);
        QStringList textos;
        // The preview holds the caller until it closes, so the reader has to be queued before the
        // print button's handler is called. Pages are counted from 1.
        QTimer::singleShot(0, [&] {
            if (TPreImprime* v = PreImprimeFastAtual()) {
                for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) textos << v->paginasPreparadas()->textos(p);
                v->reject();
            }
        });
        t->SigaImprimirClick();
        const QString texto = textos.join(u'|');
        for (const char* s : caso.textos) EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << caso.escolha << ": " << s << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Rui Dias"))) << caso.escolha;
        // The full total must be there in the first case and absent in the second: only the first
        // choice ends in "funcionário", the other ends in "mensal".
        EXPECT_EQ(texto.contains(QStringLiteral("2.420,00")), QString::fromUtf8(caso.escolha).endsWith(u"funcionário")) << texto.toStdString();
        EXPECT_EQ(DbFrp(), nullptr) << "the report queries are released";
    }
}

// "Listagem Analítica" chosen on the print panel and "Siga": a card per
// listed person with the sixteen captions and values, under the title and
// the count of the list; over an empty list the preview has no page at all.
TEST_F(TelaVendedor, AnalyticListingPrintsTheCardOfSixteenFields) {
    // Fills nearly every field with a text of its own, so a value printed on the card can be
    // traced to one column. Dates and numbers are stored in SQL form and expected as printed:
    // 1990-05-17 as 17/05/1990 and 2.5 as 2,50.
    banco().executa(QStringLiteral(
        "update vendedor set identidade='12.345.678-9', cpf='123.456.789-09', aniversario='1990-05-17',"
        " endereco='Rua das Flores 10', bairro='Jardim Azul', estado='Bahia', cep='40000-000', cidade='Salvador',"
        " email='ana@loja.com.br', fonecomercial='71 3333-1111', foneresidencial='71 3333-2222',"
        " historico='Caixa da manhã', percentual=2.5, valorfixo=300, admissao='2020-02-03' where apelido='ANA'"));
    const struct {
        bool vazia;  // every person dismissed: the register lists nobody
        std::vector<const char*> textos;
    } casos[] = {
        {false,
         {"Cadastro de Vendedores", "((Ativos)) (Total de Vendedores 2)", "Nome", "Ana Souza", "Identidade",
          "12.345.678-9", "CPF:", "123.456.789-09", "Nascimento", "17/05/1990", "Endereço:", "Rua das Flores 10",
          "Bairro:", "Jardim Azul", "Estado:", "Bahia", "CEP:", "40000-000", "Cidade:", "Salvador", "Email:",
          "ana@loja.com.br", "Telefones", "71 3333-1111", "71 3333-2222", "Histórico:", "Caixa da manhã",
          "% Comissão:", "2,50", "Valor Fixo:", "300,00", "Admissão:", "03/02/2020", "Rui Dias"}},
        {true, {}},
    };
    for (const auto& caso : casos) {
        // The dismissal is not undone, so the empty case has to come last.
        if (caso.vazia) banco().executa(QStringLiteral("update vendedor set demissao='2020-01-01'"));
        TCadastroVendedor* t = abre();
        ASSERT_NE(t, nullptr);
        // Opens the print panel first, as a user would; the listing is then chosen and "Siga"
        // clicked on the real button.
        t->ImprimirClick();
        t->CbTipoListagem->setCurrentIndex(t->CbTipoListagem->findText(QStringLiteral("Listagem Analítica")));
        auto* siga = t->findChild<QPushButton*>(QStringLiteral("SigaImprimir"));
        ASSERT_NE(siga, nullptr);
        // Starts at -1, so a preview with no pages (0) can be told from a preview that never
        // opened.
        int paginas = -1;
        QString texto;
        QTimer vigia;
        // Asks every 20 ms instead of once, because the report may still be in preparation when
        // the event loop first runs.
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* janela = qobject_cast<TPreImprime*>(QApplication::activeModalWidget());
            if (!janela) return;
            // Stopped before the pages are read, so a later tick cannot come in and handle the
            // same window twice.
            vigia.stop();
            paginas = janela->paginas();
            QStringList t_;
            // The prepared pages may be null, in which case the text stays empty and only the page
            // count is judged.
            if (const auto& p = janela->paginasPreparadas()) {
                for (int pg = 1; pg <= p->total(); ++pg) t_ << p->textos(pg);
                // The picture is taken of page 1, so it needs at least one page; the empty list
                // has none.
                if (p->total() > 0) SalvaCaptura(p->imagem(1, 110.0), QStringLiteral("cadastro-vendedor-analitica"));
            }
            texto = t_.join(u'|');
            janela->reject();
        });
        vigia.start();
        siga->click();
        QCoreApplication::processEvents();
        // Needed when no preview appeared: the timer would otherwise still be running.
        vigia.stop();
        if (caso.vazia) EXPECT_EQ(paginas, 0) << texto.toStdString();
        else EXPECT_GE(paginas, 1);
        for (const char* s : caso.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
        t->close();
    }
}

// The letters A, B and C stand for the first three digits of the number shown. With 34512 the code
// reads "3+4*5" and the result is 23, since the product comes before the sum; the last two digits
// play no part in this formula.
TEST_F(TelaVendedor, FormulaTestShowsTheNumberAndTheCodeItGives) {
    banco().executa(QStringLiteral("update vendedor set algoritimo='A+B*C' where apelido='ANA'"));
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(vaiPara("ANA"));
    acao([&] { t->TestarFormulaClick(); });
    // The expected texts are built from the number on the form, so the test holds for whatever
    // digits it shows.
    const QString n = t->LbNumero->text();
    ASSERT_EQ(n.size(), 5);
    EXPECT_FALSE(n.contains(u'0'));
    EXPECT_EQ(t->Transformado->text(), n.mid(0, 1) + u'+' + n.mid(1, 1) + u'*' + n.mid(2, 1));
    EXPECT_EQ(t->LbSenhaCalculo->text(), QString::number(n.mid(0, 1).toInt() + n.mid(1, 1).toInt() * n.mid(2, 1).toInt()));
}

// The same action on two people: ANA is named in sale 100 and stays, with that number in the
// message, while RUI is in no sale and goes.
TEST_F(TelaVendedor, DeleteRefusedWhileASaleNamesThePerson) {
    TCadastroVendedor* t = abre();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(vaiPara("ANA"));
    acao([&] { t->ExcluirClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Este Registro está sendo Utilizado em Movimento de Estoque [100]")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from vendedor")), QStringLiteral("2"));
    ASSERT_TRUE(vaiPara("RUI"));
    acao([&] { t->ExcluirClick(); });
    // Listing the names left, and not just counting them, shows that the right person was removed.
    EXPECT_EQ(banco().consulta(QStringLiteral("select apelido from vendedor")), QStringList{QStringLiteral("ANA")});
}

}  // namespace
