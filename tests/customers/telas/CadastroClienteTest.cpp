// The customer register offscreen with the scripted presenter: opened as the
// menus and other screens open it, a customer included by name and saved, the
// rights that guard editing and saving, the keys, the F3 look-up of the
// animals and the list cut at a hundred rows.

#include "support/TelaCadastroTeste.h"
#include "support/Pessoa.h"
#include "support/ServidorFtpsTeste.h"

#include "common/PesquisaF3.h"
#include "common/telas/AjudaSql.h"
#include "common/telas/ComboSql.h"
#include "common/telas/Calendario.h"
#include "core/Servicos.h"
#include "core/Globais.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/ArquivosCliente.h"
#include "exchange/telas/Transferir.h"
#include "customers/telas/CadastroCliente.h"
#include "printing/DadosRelatorio.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/telas/Executores.h"
#include "schema/EsquemaUsuarios.h"
#include "schema/EsquemaFinanceiro.h"
#include "customers/SaidasCadastro.h"
#include "platform/sys/Caminhos.h"
#include "printing/telas/Genericos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/DisplayZelvar.h"
#include "support/CapturaTela.h"
#include "platform/ui/GradeDados.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/ImageGen.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"
#include "schema/EsquemaPet.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

namespace {

// Drives the customer register against a test database, with questions answered from a queue and
// messages recorded by the presenter. The fixture seeds two customers, JOSE with the logged user
// as seller and MARIA with another, and grants the usual rights. A test typically prepares its
// tables and globals, opens the screen with abre, places the cursor with localiza, queues the
// answer to the edit's question and runs the click inside acao. What happened is then read from
// the query's state, the presenter's texts and the database. The look-up hooks and the module name
// are shared by the whole process, so they have to be put back after use.
class TelaCliente : public TelaCadastroTeste<TCadastroCliente> {
protected:
    // Stops early when the base class has skipped or failed, as the statements below need a
    // working connection.
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornec"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "contat"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesPet(), "petanimal"));
        // The two customers inserted below must be the only ones: tests rely on a total of 2 and
        // on 3 being the next id_cliente.
        banco().executa(QStringLiteral("delete from cliente"));
        // Tables the register reads but that these tests don't take from the schema. The limit of
        // 300 is what a new customer is expected to start with, and the two professionals serve
        // the F3 look-up.
        for (const char* sql : {
                 "create table cfblob (recno int auto_increment primary key, nome varchar(60), status char(1))",
                 "create table configtavimax (recno int auto_increment primary key, LimiteInicialCliente double(10,2))",
                 "create table dentista (recno int auto_increment primary key, nome varchar(50))",
                 "insert into configtavimax (LimiteInicialCliente) values (300)",
                 "insert into dentista (nome) values ('DR CAIO'),('DRA VERA')",
                 "insert into cliente (id_cliente,fantasia,nome,empresa,ativo,vendedor,limitecredito) values"
                 " (1,'JOSE','JOSE DA SILVA','MATRIZ','S','Ana Souza',100),(2,'MARIA','MARIA LUZ','MATRIZ','N','Rui Dias',0)",
             })
            banco().executa(QString::fromUtf8(sql));
        // Kept because several tests switch the module to see the screen change.
        moduloAntes_ = NomeModulo;
        novaEstacao();
        ConfigModulo = ChavesModulo{};
        // Both seeded customers belong to this company, so the company condition of the list lets
        // them through.
        Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ")};
        Variaveis->EmpresaGrupo = {QStringLiteral("MATRIZ")};
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // The same name as the seller of JOSE, which decides what a user restricted to his own
        // customers can see. Messages address the user by the first word of it, in capitals.
        NomeUsuario = QStringLiteral("Ana Souza");
        // The last right lets the user see other sellers' customers; tests call direitos again
        // with a shorter list to take rights away.
        direitos({QStringLiteral("AeiIncluirCliente"), QStringLiteral("AeiAlterarCliente"),
                  QStringLiteral("AeiExcluirCliente"), QStringLiteral("ClienteAlterarCampos"),
                  QStringLiteral("cliveroutrovendedor")});
        // The registry is emptied first and filled afterwards; in the other order the register
        // just registered would be lost.
        LimpaRegistroFormularios();
        RegistraTelasClientes();
    }
    // The hooks hold lambdas that capture a test's local variables by reference, so they must not
    // outlive the test. PesquisaComboGancho is reset by the tests that set it.
    void TearDown() override {
        PesquisaF3Gancho = nullptr;
        AbreAjudaGancho = nullptr;
        NomeModulo = moduloAntes_;
        TelaCadastroTeste::TearDown();
    }
    // Opens the register as the menus and other screens open it.
    TCadastroCliente* abre(const QStringList& argumentos, std::function<void(TCadastroCliente*)> durante = {}) {
        // The arguments are positional: name, company, CPF and mode. The callback receives the
        // open screen, which is where the tests look at a register opened modally.
        return abreCadastro(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"), argumentos, durante);
    }
    // Sends the press alone, straight to the widget and with no release. A control that reacts on
    // release will not notice this click.
    void clique(QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The queued calls and posted events handled, as the event loop would.
    static void processa() {
        // Several rounds, because handling one queued call can post another, for instance a focus
        // change that then opens a list.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The pick list open now, if any.
    static TF3ComboSql* lista() { return qobject_cast<TF3ComboSql*>(QApplication::activePopupWidget()); }
    // Shows the register's page that holds the control.
    static void mostraPaginaDe(TCadastroCliente* t, QWidget* controle) {
        // The control may sit deep inside a page, so the page is found by ancestry and not by
        // direct parent.
        for (int i = 0; i < t->Pagina->count(); ++i)
            if (t->Pagina->widget(i)->isAncestorOf(controle)) t->Pagina->setCurrentIndex(i);
    }
    // Copies the captions in display order, so that a comparison checks order as well as content.
    static QStringList itens(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // The module name found before the test, written back in TearDown.
    QString moduloAntes_;
};

// Opening without arguments gives the whole list in a window that does not block the caller.
TEST_F(TelaCliente, MenuOpensTheRealRegisterWithoutBlocking) {
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr) << "the registry still answers with the stand-in";
    EXPECT_FALSE(EhFormularioProvisorio(t));
    EXPECT_FALSE(modal_);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("2 Cliente(s)"));
    EXPECT_EQ(t->Cliente.totalRegistros(), 2);
    // The animals' page and the restaurant's page belong to particular modules and stay hidden
    // here.
    EXPECT_FALSE(t->Pagina->isTabVisible(t->Pagina->indexOf(t->Abas.value(QStringLiteral("Animal")))));
    EXPECT_FALSE(t->Pagina->isTabVisible(t->Pagina->indexOf(t->PgMorneta)));
    // Moving past the last row appends nothing; Insert does.
    t->Cliente.ultimo();
    // The cursor stands on the last row, so Down has nowhere to go; a grid that appended on Down
    // would switch the query to insertion.
    tecla(t->DbgCliente, Qt::Key_Down);
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(t->Cliente.totalRegistros(), 2);
    tecla(t->DbgCliente, Qt::Key_Insert);
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
    // Cancelling takes back the row that Insert opened, leaving the two stored customers.
    acao([&] { t->CancelarClick(); });
    EXPECT_EQ(t->Cliente.totalRegistros(), 2);

    // Runs only when the environment names a folder, so an ordinary run neither shows the window
    // nor writes an image.
    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        t->resize(1360, 760);
        t->show();
        t->Cliente.primeiro();
        t->Pagina->setCurrentWidget(t->Abas.value(QStringLiteral("Condições Comerciais")));
        QCoreApplication::processEvents();
        t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("cadastro-cliente.png")));
    }
}

// A name that exists narrows the register to that one record and opens it modally, as another
// screen needs when it waits for the edit to end.
TEST_F(TelaCliente, ExistingNameShowsOnlyThatCustomerModally) {
    QString titulo;
    int linhas = 0;
    // Title and row count are copied out inside the callback and compared after the call.
    abre({QStringLiteral("JOSE"), QStringLiteral("MATRIZ")}, [&](TCadastroCliente* t) {
        titulo = t->windowTitle();
        linhas = t->Cliente.totalRegistros();
    });
    EXPECT_TRUE(modal_);
    EXPECT_EQ(titulo, QStringLiteral(" Edição de Cliente Específico"));
    EXPECT_EQ(linhas, 1);

    // Mode "M" without a name: the list, modally.
    delete tela.data();
    // With an empty name the fourth argument decides: "M" asks for the modal window although the
    // list is not narrowed.
    abre({QString(), QStringLiteral("MATRIZ"), QString(), QStringLiteral("M")});
    EXPECT_TRUE(modal_);
}

// A name not found in the table turns the opening into an insertion, prefilled from the arguments
// and from the defaults.
TEST_F(TelaCliente, UnknownNameOpensANewCustomerThatIsSavedAndKept) {
    // The third argument is the CPF, which must arrive in the new record along with the name.
    abre({QStringLiteral("PEDRO"), QStringLiteral("MATRIZ"), QStringLiteral("111.444.777-35")}, [&](TCadastroCliente* t) {
        // An assertion inside the callback leaves just the callback, so the checks after abre
        // still run.
        ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
        const auto v = [t](const char* c) { return t->Cliente.campo(QString::fromLatin1(c)).comoTexto(); };
        // The single name passed in fills both the trade name and the full name.
        EXPECT_EQ(v("fantasia"), QStringLiteral("PEDRO"));
        EXPECT_EQ(v("nome"), QStringLiteral("PEDRO"));
        EXPECT_EQ(v("tipocli"), QStringLiteral("BOM"));
        EXPECT_EQ(v("cpf"), QStringLiteral("111.444.777-35"));
        EXPECT_EQ(v("ativo"), QStringLiteral("S"));
        EXPECT_EQ(v("contribuinte"), QStringLiteral("T"));
        EXPECT_EQ(t->Cliente.campo(u"clientedesde").comoData(), QDate::currentDate());
        // Not a fixed default: the 300 comes from configtavimax, filled in SetUp.
        EXPECT_EQ(t->Cliente.campo(u"limitecredito").comoReal(), 300.0);
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Inclusão de Clientes"));
        // Saving may end with the silent abort exception, which is swallowed here. Whether the
        // save worked is judged by the query's state and by the stored row.
        try {
            t->GravarClick();
        } catch (const AbortoSilencioso&) {
        }
        EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
        // After the save the register stands on the new customer and not on some other row of a
        // list read again.
        EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("PEDRO"));
    });
    EXPECT_TRUE(modal_);
    // A plain inclusion has to go through without any question or message.
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    // The new id_cliente is 3, the next after the seeded 1 and 2.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',nome,tipocli,id_cliente) from cliente where fantasia='PEDRO'")),
              QStringLiteral("PEDRO|BOM|3"));
}

// Without the right to see other sellers the list is limited to customers whose seller is the
// logged user, which leaves JOSE.
TEST_F(TelaCliente, UserWithoutTheRightSeesOnlyHisOwnCustomers) {
    direitos({QStringLiteral("AeiAlterarCliente")});
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Cliente.totalRegistros(), 1);
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("JOSE"));
    // The seller box of the filter is locked, otherwise the user could type another seller's name
    // and get round the limit.
    EXPECT_TRUE(t->Filtros.value(QStringLiteral("EdVendedor"))->isReadOnly());
    // Clearing the filter boxes has to spare this one: an emptied seller would widen the list to
    // everybody.
    acao([&] { t->LimpaCamposClick(); });
    EXPECT_EQ(t->Filtros.value(QStringLiteral("EdVendedor"))->text(), QStringLiteral("Ana Souza"));
}

// The right to alter is missing, so the refusal must come at the first key, before the query goes
// into edit.
TEST_F(TelaCliente, EditingIsRefusedWithoutTheRightBeforeAnyFieldChanges) {
    direitos({QStringLiteral("cliveroutrovendedor")});
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    QWidget* nome = t->Campos.value(QStringLiteral("nome"));
    // A key typed in a field of a browsed record is what normally starts an edit.
    tecla(nome, Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você não tem direito a alterar este arquivo, operação abortada !!!")));

    // Alt+S with the save button disabled does nothing, even over an edit.
    EXPECT_FALSE(t->Botoes.value(QStringLiteral("BtGravar"))->isEnabled());
    // The edit is started by code here, so that there is a pending change the shortcut could save
    // if it ignored the button.
    t->Cliente.edita();
    t->Cliente.campo(u"nome").define(QStringLiteral("OUTRO NOME"));
    // Emitting the signal directly calls the handler whatever the button looks like, so the
    // handler has to look at the button's state itself.
    auto* salvar = t->findChild<QShortcut*>(QStringLiteral("AtalhoBtGravar"));
    ASSERT_NE(salvar, nullptr);
    emit salvar->activated();
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    // The stored name is read from the table, since the query still holds the unsaved one.
    EXPECT_EQ(um(QStringLiteral("select nome from cliente where fantasia='JOSE'")), QStringLiteral("JOSE DA SILVA"));
    t->Cliente.cancela();
}

// The numeric boxes use the Brazilian comma; a typed point has to become one instead of being
// refused or kept.
TEST_F(TelaCliente, PointInTheLimitBoxIsTheDecimalComma) {
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    auto* limite = qobject_cast<QLineEdit*>(t->Campos.value(QStringLiteral("limitecredito")));
    ASSERT_NE(limite, nullptr);
    apresentador_.responde(QStringLiteral("SIM"));  // the edit's question
    // This first key serves to get through the question and into the edit; its text is replaced
    // two lines below.
    tecla(limite, Qt::Key_1, QStringLiteral("1"));
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    // From "12" with the cursor at the end, the point and the 5 give "12,5".
    limite->setText(QStringLiteral("12"));
    tecla(limite, Qt::Key_Period, QStringLiteral("."));
    tecla(limite, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(limite->text(), QStringLiteral("12,5"));
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    t->Cliente.cancela();
}

// The grid shows the veterinarian's name, but the record keeps the recno of that person, so the
// look-up has to write one and show the other.
TEST_F(TelaCliente, F3OnTheVeterinarianStoresItsRecno) {
    // This module makes the animals' page visible; it is set before the screen opens.
    NomeModulo = QStringLiteral("VARODEVERO");
    banco().executa(QStringLiteral("insert into petanimal (id_animal,id_cliente,nome,sexo) values (1,1,'REX','M')"));
    ArgumentosPesquisaF3 pedido;
    // Takes the place of the look-up window. It keeps the request for the checks below, writes the
    // chosen recno into the field it was given and returns it.
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        pedido = a;
        const QString recno = QString::number(
            um(QStringLiteral("select recno from dentista where nome='DRA VERA'")).toLongLong());
        a.campo.define(recno);
        return recno;
    };
    TCadastroCliente* t = abre({QStringLiteral("JOSE")}, [&](TCadastroCliente* t) {
        t->Pagina->setCurrentWidget(t->Abas.value(QStringLiteral("Animal")));
        ASSERT_EQ(t->PetAnimal.totalRegistros(), 1);
        // The column decides which table F3 searches, so it is selected before the key is sent to
        // the grid.
        t->DbgPetAnimal->selecionaColuna(QStringLiteral("veterinario"));
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(t->DbgPetAnimal, &f3);
        EXPECT_EQ(pedido.tabela, QStringLiteral("dentista"));
        EXPECT_EQ(pedido.titulo, QStringLiteral("Tabela de Veterinário"));
        // The field was given a number, but read as text it shows the name that belongs to it.
        EXPECT_EQ(t->PetAnimal.campo(u"veterinario").comoTexto(), QStringLiteral("DRA VERA"));
        try {
            // Saving acts on the active table. Without this line the click could be taken as a
            // save of the customer instead of the animal.
            t->TabelaAtiva = &t->PetAnimal;
            t->GravarClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    ASSERT_NE(t, nullptr);
    // Joins through the stored number, which proves that id_veterinario holds the recno and not
    // the name.
    EXPECT_EQ(um(QStringLiteral("select d.nome from petanimal p join dentista d on d.recno=p.id_veterinario")),
              QStringLiteral("DRA VERA"));
    // Still one animal: the save changed the existing row and did not add another.
    EXPECT_EQ(um(QStringLiteral("select count(*) from petanimal")), QStringLiteral("1"));
}

// Renaming a customer also changes the name in the sales. When that second step fails, neither
// table may keep a part of the change.
TEST_F(TelaCliente, FailedRenameLeavesTheRecordInEditWithAMessage) {
    // InnoDB is asked for by name because the test depends on a transaction that can be rolled
    // back.
    banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, numero varchar(10),"
                                   " cliente varchar(60), tipo varchar(1)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into venda (numero,cliente,tipo) values ('V1','JOSE','1')"));
    // Lets the sale be read but refuses its update, so the failure comes in the middle of the
    // save.
    banco().executa(QStringLiteral("create trigger venda_falha before update on venda for each row "
                                   "signal sqlstate '45000' set message_text='venda bloqueada'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    apresentador_.responde(QStringLiteral("SIM"));
    // The key is there to raise the edit's question, answered by the queued "SIM"; the new name
    // itself is set through the field.
    tecla(t->Campos.value(QStringLiteral("fantasia")), Qt::Key_J, QStringLiteral("J"));
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    t->Cliente.campo(u"fantasia").defineTexto(QStringLiteral("jose silva"));
    acao([&] { t->GravarClick(); });
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    // The field turned the typed text into capitals, and after the failure it still holds the new
    // name, so the user can try again without retyping.
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("JOSE SILVA"));
    // Told in Portuguese; the server's own text is the activity log's.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o cliente não foi gravado, nada foi alterado: ")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("venda bloqueada")));
    // The technical reason goes to the log, where support can find it, while the user sees the
    // Portuguese message.
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("venda bloqueada")));
    // Both tables still carry the old name: the customer was not renamed ahead of the sales.
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE'")), QStringLiteral("1"));
    EXPECT_EQ(um(QStringLiteral("select cliente from venda")), QStringLiteral("JOSE"));
    t->Cliente.cancela();
}

// The seller's label works as a link to the sellers' register, and that link is guarded by a right
// this user was not given.
TEST_F(TelaCliente, SellerLabelWithoutTheRightIsRefused) {
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    QLabel* vendedor = t->Rotulos.value(QStringLiteral("vendedor"));
    ASSERT_NE(vendedor, nullptr);
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vendedor, &clique);
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, Você não tem direito a ver a tabela de vendedor !!!")});
    // The refusal comes before the form is created, not after it has been opened.
    EXPECT_EQ(InstanciaFormulario(QStringLiteral("TCadastroVendedor")), nullptr);
}

// Two separate helpers of the address and e-mail pages: the postal code look-up and the stamp of
// who confirmed the address.
TEST_F(TelaCliente, CepFillsTheAddressAndEmailIsConfirmedOnce) {
    // The street type is stored apart from the street, and the street here already begins with it;
    // the expected address is "AV SETE", not "AV AV SETE".
    banco().executa(QStringLiteral("create table cep (recno int auto_increment primary key, cep varchar(12), bairro varchar(30),"
                                   " tipologradouro varchar(10), logradouro varchar(60), uf varchar(2), cidade varchar(30))"));
    banco().executa(QStringLiteral("create table bairro (recno int auto_increment primary key, bairro varchar(30))"));
    banco().executa(QStringLiteral("insert into cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values"
                                   " ('40000-000','BARRA','AV','AV SETE','BA','SALVADOR')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    t->Cliente.edita();
    // Setting the field is enough to start the look-up; no key or button is involved.
    t->Cliente.campo(u"cep").defineTexto(QStringLiteral("40000-000"));
    const auto v = [t](const char* c) { return t->Cliente.campo(QString::fromLatin1(c)).comoTexto(); };
    EXPECT_EQ(v("endereco") + u'|' + v("bairro") + u'|' + v("uf") + u'|' + v("cidade"), QStringLiteral("AV SETE|BARRA|BA|SALVADOR"));
    // The bairro table was empty, so the district found through the postal code is also added to
    // it.
    EXPECT_EQ(um(QStringLiteral("select bairro from bairro")), QStringLiteral("BARRA"));
    // The edit is dropped before the second part, which must start from a browsed record.
    t->Cliente.cancela();

    apresentador_.responde(QStringLiteral("SIM"));  // the edit's question
    QWidget* quando = t->Campos.value(QStringLiteral("emailconfirmadoquando"));
    QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click on the confirmation date opens the edit, writes the user and the moment, and
    // saves, all in one step.
    QApplication::sendEvent(quando, &duplo);
    EXPECT_EQ(um(QStringLiteral("select concat(emailconfirmadoquem,'|',emailconfirmadoquando is not null) from cliente"
                                " where fantasia='JOSE'")),
              QStringLiteral("ANA|1"));
    // Back to browsing without a click on the save button.
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    apresentador_.limpa();
    // The second double click finds the address confirmed and gives a single message; the edit's
    // question is not asked again.
    QApplication::sendEvent(quando, &duplo);
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, esse email já foi confirmado !!!")});
}

// Three behaviours on one open register: deletion blocked by sales, sorting refused during an
// insertion, and the CPF search.
TEST_F(TelaCliente, DeletionTellsWhyAndSortingWaitsForTheEdit) {
    banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, numero varchar(10),"
                                   " cliente varchar(60), tipo varchar(1)) engine=InnoDB"));
    // One sale of JOSE is enough to block his deletion; its number must appear in the message so
    // the user can find it.
    banco().executa(QStringLiteral("insert into venda (numero,cliente,tipo) values ('V77','JOSE','1')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    acao([&] { t->ExcluirClick(); });  // without "confirmaexclusao" no question
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA, Impossível excluir. Registro usado em movimentação de estoque [V77 !!!")});
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("2"));
    // MARIA has no sale, so the same click removes her.
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA")));
    acao([&] { t->ExcluirClick(); });
    EXPECT_EQ(um(QStringLiteral("select group_concat(fantasia) from cliente")), QStringLiteral("JOSE"));
    EXPECT_EQ(t->Cliente.totalRegistros(), 1);

    // A title click while a customer is being typed is refused; the order stays.
    apresentador_.limpa();
    acao([&] { t->IncluirClick(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
    const QString antes = t->CampoOrdem;
    // Sorting reads the list again, which would lose the record being typed, so the order must
    // stay as it was.
    acao([&] { t->DbgClienteTitleClick(2); });
    EXPECT_EQ(t->CampoOrdem, antes);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é possível redefinir order de exibição !!!")));
    acao([&] { t->CancelarClick(); });

    // A CPF search for a customer outside the list reports nothing found.
    banco().executa(QStringLiteral("insert into cliente (fantasia,empresa,cpf) values ('LONGE','FILIAL','111.444.777-35')"));
    apresentador_.limpa();
    t->BcCpf->setText(QStringLiteral("111.444.777-35"));
    // The number exists in the table, but that customer's company is not among the visible ones:
    // no message appears and the register stays on JOSE.
    acao([&] { t->SigaPesquisarClick(); });
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("JOSE"));
    // Nobody has this number, and now the search says so.
    t->BcCpf->setText(QStringLiteral("222.333.444-05"));
    acao([&] { t->SigaPesquisarClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi localizado nada parecido")));
}

// A list the server does not give back is told, not shown as an empty
// register; read again, the customers are there.
TEST_F(TelaCliente, ARefreshTheServerRefusesIsToldAndTheNextOneReadsTheList) {
    // The first opening has to succeed, so that what is tested is the refresh of a list already on
    // screen.
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Cliente.totalRegistros(), 2);
    ilegivel(QStringLiteral("cliente"));
    apresentador_.limpa();
    // The table can't be read at this moment. Access is given back on the next line, before any
    // assertion, so a failing check does not leave it blocked.
    acao([&] { t->Botoes.value(QStringLiteral("BtRefresh"))->click(); });
    legivel(QStringLiteral("cliente"));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    // Only the beginning is compared, because the reason in the parentheses depends on the server.
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.startsWith(
        QStringLiteral("ANA, a lista de clientes não pôde ser lida de novo do servidor (")))
        << apresentador_.pedidos()[0].texto.toStdString();
    apresentador_.limpa();
    // The second refresh must work without reopening the screen, so the failed one may not leave
    // the query in an unusable state.
    acao([&] { t->Botoes.value(QStringLiteral("BtRefresh"))->click(); });
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(t->Cliente.totalRegistros(), 2);
}

// The customer stores the number of a price table; the label beside the box shows its description.
TEST_F(TelaCliente, PriceTableShowsItsName) {
    banco().executa(QStringLiteral("create table estoquepreco (recno int auto_increment primary key, tabelacodigo int,"
                                   " descricao varchar(40))"));
    banco().executa(QStringLiteral("insert into estoquepreco (tabelacodigo,descricao) values (7,'ATACADO')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    t->Cliente.edita();
    // The label follows the field as soon as it changes, with no save in between.
    t->Cliente.campo(u"tabelapreco").defineTexto(QStringLiteral("7"));
    EXPECT_EQ(t->LbTabelaPreco->text(), QStringLiteral("ATACADO"));
    // Table 8 does not exist. The label has to be emptied, or it would go on showing the name of
    // table 7.
    t->Cliente.campo(u"tabelapreco").defineTexto(QStringLiteral("8"));
    EXPECT_EQ(t->LbTabelaPreco->text(), QString());
    t->Cliente.cancela();
}

// Without any filter the list is cut to keep the opening fast, and the title tells that more
// customers exist.
TEST_F(TelaCliente, UnfilteredRegisterShowsAHundredOfMany) {
    // The sequence table of MariaDB gives 248 rows, which with the two seeded ones makes the 250
    // of the title.
    banco().executa(QStringLiteral("insert into cliente (fantasia,empresa,ativo) select concat('C',seq),'MATRIZ','S' from seq_1_to_248"));
    // A user who sees every company and ticks none: no company condition.
    Variaveis->EmpresaVisivel.clear();
    // Both company lists are emptied before the opening, since a company condition would count as
    // a filter.
    Variaveis->EmpresaGrupo.clear();
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    // 100 is the number of rows loaded; the full count reaches the user through the title alone.
    EXPECT_EQ(t->Cliente.totalRegistros(), 100);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("250 Cliente(s) Mostrado apenas 100 - Use Filtro"));
}

// Help is asked for in three ways, and the hook notes topic and file instead of opening anything.
TEST_F(TelaCliente, HelpByF1AndTheRightButton) {
    QStringList pedidos;
    AbreAjudaGancho = [&](const QString& topico, const QString& arquivo) { pedidos << topico + u'|' + arquivo; };
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    auto* f1 = t->findChild<QShortcut*>(QStringLiteral("AtalhoAjuda"));
    ASSERT_NE(f1, nullptr);
    // F1 asks for the general topic and leaves the file empty.
    emit f1->activated();
    QWidget* nome = t->Campos.value(QStringLiteral("nome"));
    // The box is given a context number, which the right button must pass on as the topic.
    nome->setProperty("helpContext", 22);
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(nome, &direito);
    QContextMenuEvent naGrade(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    // Sent to the viewport, because that is the part of a grid that receives the mouse. Without a
    // number of its own it asks for topic 0, and the help file is a different one.
    QApplication::sendEvent(t->DbgCliente->viewport(), &naGrade);
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("COMOUSAR|"), QStringLiteral("22|help_varodevero"),
                                    QStringLiteral("0|help_zelvar_operacional")}));
}

// The captions of the filter panel act as buttons: one ticks or unticks the companies, two fetch
// dates from the calendar.
TEST_F(TelaCliente, FilterCaptionsTickCompaniesAndOpenTheCalendar) {
    // Two companies are needed to tell "all ticked" from "some ticked"; both lists are set before
    // the opening, as the boxes are filled from them.
    Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ"), QStringLiteral("FILIAL")};
    Variaveis->EmpresaGrupo = Variaveis->EmpresaVisivel;
    // JOSE falls inside March 2024 and MARIA more than a year before, so the period chosen below
    // separates them.
    banco().executa(QStringLiteral("update cliente set clientedesde=if(fantasia='JOSE','2024-03-10','2023-01-01')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    // Counts the ticked companies, so that a click on the caption can be checked by a single
    // number.
    const auto marcadas = [t] {
        int n = 0;
        for (int i = 0; i < t->CbEmpresa->count(); ++i) n += t->CbEmpresa->item(i)->checkState() == Qt::Checked;
        return n;
    };
    ASSERT_EQ(t->CbEmpresa->count(), 2);
    // Starts from a mixed state with one company unticked. The first click therefore completes the
    // ticks and the next one clears them.
    t->CbEmpresa->item(0)->setCheckState(Qt::Unchecked);
    clique(t->LbFt14);  // the first click ticks them all
    EXPECT_EQ(marcadas(), 2);
    clique(t->LbFt14);  // the next unticks them all
    EXPECT_EQ(marcadas(), 0);
    clique(t->LbFt14);
    EXPECT_EQ(marcadas(), 2);

    // The "cliente desde" captions fill their boxes from the calendar.
    const auto escolhe = [](QDate data) {
        // The click blocks while the calendar is open, so the answer must be scheduled beforehand.
        // The timer fires inside the calendar's own event loop, selects the day and confirms.
        QTimer::singleShot(0, [data] {
            auto* janela = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            if (!janela) return;
            janela->CalendarioData->setSelectedDate(data);
            janela->Confirma();
        });
    };
    escolhe(QDate(2024, 3, 1));
    // The captions are found by object name, so renaming them in the screen breaks this line.
    clique(t->PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataInicio")));
    escolhe(QDate(2024, 3, 31));
    clique(t->PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataFim")));
    // The boxes receive the date in the Brazilian form, day first.
    EXPECT_EQ(t->Filtros.value(QStringLiteral("DataInicio"))->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(t->Filtros.value(QStringLiteral("DataFim"))->text(), QStringLiteral("31/03/2024"));
    // With 1 to 31 March as limits, the 10 March of JOSE is inside and the list comes down to one
    // row.
    acao([&] { t->SigaFiltroClick(true); });
    ASSERT_EQ(t->Cliente.totalRegistros(), 1);
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("JOSE"));
}

// "Contribuinte que paga ICMS" is a box of the commercial conditions over
// the customer's column: ticked for a taxpayer ("T"); one click on a stored
// customer asks the edit's question and, answered "Sim", unticks it -- the
// question's window takes the button's release, so only the press reaches
// the box -- and the save stores "F", which the notes read
// (docs/screenshots/cadastro-cliente-contribuinte.png).  Answered "Não", the
// box and the record stay as they were.
TEST_F(TelaCliente, TheTaxpayerBoxStoresWhetherTheCustomerPaysIcms) {
    // Starts ticked, so the click has to untick the box and the saved letter must change from T to
    // F.
    banco().executa(QStringLiteral("update cliente set contribuinte='T' where fantasia='JOSE'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    auto* caixa = t->findChild<QCheckBox*>(QStringLiteral("DbContribuinte"));
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->text(), QStringLiteral("Contribuinte que paga ICMS"));
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    EXPECT_TRUE(caixa->isChecked());
    // The page is brought to the front and the window shown, so the box is clicked as a visible
    // control.
    t->Pagina->setCurrentWidget(t->Abas.value(QStringLiteral("Condições Comerciais")));
    t->resize(1366, 768);
    t->show();
    apresentador_.responde(QStringLiteral("NAO"));  // the edit's question, declined
    // With the question declined, the press must not leave the box unticked over an unchanged
    // record.
    clique(caixa);
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(caixa->isChecked());
    apresentador_.responde(QStringLiteral("SIM"));  // the edit's question
    clique(caixa);
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    // The edit was opened by this same press; the box must already carry the new state, without a
    // second click.
    EXPECT_FALSE(caixa->isChecked()) << "the click answered \"Sim\" is lost: the box needs a second one";
    SalvaCaptura(t, QStringLiteral("cadastro-cliente-contribuinte"));
    // Names the customer as the table the save is meant for.
    t->TabelaAtiva = &t->Cliente;
    acao([&] { t->GravarClick(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    // The column stores a letter, F, not an empty value or a number.
    EXPECT_EQ(um(QStringLiteral("select contribuinte from cliente where fantasia='JOSE'")), QStringLiteral("F"));
    // another customer's row shows its own standing
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA")));
    // Moving to another record refreshes the box: MARIA was given no T, so it shows unticked.
    EXPECT_FALSE(caixa->isChecked());
}

// Two pick boxes of the commercial page: the price level, stored as a number, and the additional
// sellers, collected into one text.
TEST_F(TelaCliente, PriceLevelAndExtraSellersArePickedFromLists) {
    // The captions of the levels are configurable, so the list must show these names after the
    // fixed numbers. They are set before the screen is built.
    ConfigGlobal.NomePrecoVenda = QStringLiteral("VAREJO");
    ConfigGlobal.NomePrecoPromocao = QStringLiteral("PROMOÇÃO");
    ConfigGlobal.NomePrecoRevenda = QStringLiteral("ATACADO");
    ConfigGlobal.NomePrecoPromocaoRevenda = QStringLiteral("PROMO ATACADO");
    // The type decides who is offered: both kinds of seller are, the cashier is not.
    banco().executa(QStringLiteral("create table vendedor (recno int auto_increment primary key, nome varchar(40), tipo varchar(30))"));
    banco().executa(QStringLiteral("insert into vendedor (nome,tipo) values ('Caio Reis','VENDEDOR EXTERNO'),('Bia Lima','CAIXA'),"
                                   "('Ana Souza','VENDEDOR')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(itens(t->DbPreco), (QStringList{QStringLiteral("0 - Todos"), QStringLiteral("1 - VAREJO"),
                                              QStringLiteral("2 - PROMOÇÃO"), QStringLiteral("3 - ATACADO"),
                                              QStringLiteral("4 - PROMO ATACADO")}));
    // Sorted by name and not by insertion, so index 0 and index 1 used below are known.
    EXPECT_EQ(itens(t->CbVendedorAdicional), (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Caio Reis")}));

    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    apresentador_.responde(QStringLiteral("SIM"));  // the edit's question
    t->CbVendedorAdicional->setCurrentIndex(1);
    // Enter adds the seller chosen in the box to the record. On a browsed customer it first raises
    // the edit's question, answered above.
    tecla(t->CbVendedorAdicional, Qt::Key_Return);
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    // A second seller is added to the first and does not replace it.
    t->CbVendedorAdicional->setCurrentIndex(0);
    tecla(t->CbVendedorAdicional, Qt::Key_Return);
    t->DbPreco->setCurrentIndex(3);
    // Changing the index by code does not emit activated, which Qt keeps for the user's choice, so
    // the signal is sent by hand.
    emit t->DbPreco->activated(3);
    t->TabelaAtiva = &t->Cliente;
    acao([&] { t->GravarClick(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    // The level is stored as its bare number. The sellers follow in the order they were picked,
    // each one closed by a line break.
    EXPECT_EQ(um(QStringLiteral("select concat(preco,'|',vendedoradicional) from cliente where fantasia='JOSE'")),
              QStringLiteral("3|Caio Reis\nAna Souza\n"));
    EXPECT_EQ(t->DbPreco->currentText(), QStringLiteral("3 - ATACADO"));

    // "0 - Todos" is kept as no level.
    apresentador_.responde(QStringLiteral("SIM"));
    // This time the press on the price box raises the question. The list it may have opened is
    // closed again before the choice is made by code.
    clique(t->DbPreco);
    t->DbPreco->hidePopup();
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    t->DbPreco->setCurrentIndex(0);
    emit t->DbPreco->activated(0);
    acao([&] { t->GravarClick(); });
    EXPECT_EQ(um(QStringLiteral("select coalesce(preco,'') from cliente where fantasia='JOSE'")), QString());
}

// This module adds a compact page with its own boxes, brings it to the front and saves from its
// last box.
TEST_F(TelaCliente, RestaurantModuleOpensOnTheCounterLayout) {
    NomeModulo = QStringLiteral("DEDIZED");
    // Each payment form fails a different condition: CHEQUE is active but not for sales, PIX is
    // for sales but inactive. Only DINHEIRO passes both.
    for (const char* sql : {
             "create table formapag (recno int auto_increment primary key, descricao varchar(30), usarvenda char(1),"
             " ativo char(1))",
             "insert into formapag (descricao,usarvenda,ativo) values ('DINHEIRO','S','S'),('CHEQUE','N','S'),('PIX','S','N')",
             "create table tipocli (recno int auto_increment primary key, tipo varchar(10))",
             "insert into tipocli (tipo) values ('VIP'),('BOM')",
         })
        banco().executa(QString::fromUtf8(sql));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Pagina->isTabVisible(t->Pagina->indexOf(t->PgMorneta)));
    EXPECT_EQ(t->Pagina->currentWidget(), t->PgMorneta);
    EXPECT_EQ(itens(t->FormaPagamentoDedized), QStringList{QStringLiteral("DINHEIRO")});
    // The customer types come sorted, not in the order they were inserted.
    EXPECT_EQ(itens(t->TipoClienteDedized), (QStringList{QStringLiteral("BOM"), QStringLiteral("VIP")}));

    // Leaves the compact page first, so that finding it in front after the inclusion proves that
    // the click brought it back.
    t->Pagina->setCurrentIndex(1);
    acao([&] { t->IncluirClick(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(t->Pagina->currentWidget(), t->PgMorneta);
    // A new customer starts with the type BOM, and the box of this page has to show it too.
    EXPECT_EQ(t->TipoClienteDedized->currentText(), QStringLiteral("BOM"));
    t->Cliente.campo(u"fantasia").defineTexto(QStringLiteral("mesa dez"));
    // A payment form not allowed in sales is refused on this layout.
    t->Cliente.campo(u"formapagamento").define(QStringLiteral("CHEQUE"));
    // This page has boxes of its own for the same columns, kept in a separate map from the boxes
    // of the other pages.
    QWidget* desde = t->CamposRestaurante.value(QStringLiteral("clientedesde"));
    ASSERT_NE(desde, nullptr);
    // Enter in this box is the save. The payment form was written straight into the field, past
    // the pick box, so the check has to be made when saving.
    tecla(desde, Qt::Key_Return);
    // The refused record stays in insertion with what was typed, ready to be corrected.
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("forma de pagamento não autorizada para uso comercial")));
    // Enter in its last box stores the customer.
    t->FormaPagamentoDedized->setCurrentIndex(0);
    emit t->FormaPagamentoDedized->activated(0);
    // With an allowed form chosen, the same key now stores the customer.
    tecla(desde, Qt::Key_Return);
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    // The name typed in small letters is found in capitals.
    EXPECT_EQ(um(QStringLiteral("select formapagamento from cliente where fantasia='MESA DEZ'")), QStringLiteral("DINHEIRO"));
}

// Each sector module names the register's boxes its own way; the first
// module that claims the screen wins (the restaurant over the others).
TEST_F(TelaCliente, SectorModulesNameTheirOwnBoxes) {
    // One row for each module: whether the animals' page shows, and the captions of the
    // professional, the clinic page and the seller.
    struct Caso {
        const char* modulo;
        bool animal;
        const char* profissional;
        const char* clinica;
        const char* vendedor;
    };
    // The first row has no module and gives the common captions; each following row differs from
    // it in one or two places.
    for (const Caso& c : {Caso{"", false, "Dentista / Médico", "Clínica", "Vendedor"},
                          Caso{"PARVIM", false, "Advogado", "Parvim", "Vendedor"},
                          Caso{"VARODEVERO", true, "Dentista / Médico", "Clínica", "Vendedor"},
                          Caso{"DENTAL ZELVAR", false, "Dentista / Médico", "Clínica", "Atendente"}}) {
        SCOPED_TRACE(c.modulo);
        // The screen reads the module while it is being built, so the name is set before abre.
        NomeModulo = QString::fromUtf8(c.modulo);
        TCadastroCliente* t = abre({});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Pagina->isTabVisible(t->Pagina->indexOf(t->Abas.value(QStringLiteral("Animal")))), c.animal);
        EXPECT_EQ(t->Rotulos.value(QStringLiteral("dentista"))->text(), QString::fromUtf8(c.profissional));
        EXPECT_EQ(t->Pagina->tabText(t->Pagina->indexOf(t->Abas.value(QStringLiteral("Clínica")))),
                  QString::fromUtf8(c.clinica));
        EXPECT_EQ(t->Rotulos.value(QStringLiteral("vendedor"))->text(), QString::fromUtf8(c.vendedor));
        // Each pass needs a newly built register; one left open would keep the captions of the
        // previous module.
        delete t;
    }
}

// Follows a label run from the refusals to a filled sheet, then changes the sheet's settings to a
// width the work table can't hold.
TEST_F(TelaCliente, LabelRunFillsTheSheetOrRefusesSenderLabels) {
    // The label settings of the station; the second column, EtqColuna, is the number of labels
    // across.
    banco().executa(QStringLiteral("create table configgrl (recno int, EtqColuna int, EtqAltura int, EtqComprimento int,"
                                   " EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, EtqAlturaPapel double(12,4),"
                                   " EtqLarguraPapel double(12,4))"));
    banco().executa(QStringLiteral("insert into configgrl values (1,3,80,250,15,10,5,60,0,0)"));
    // Six label columns, which is why a sheet may be from one to six across.
    banco().executa(QStringLiteral("create table etiqueta (recno int auto_increment primary key, tipo varchar(10),"
                                   " etiqueta1 blob, etiqueta2 blob, etiqueta3 blob, etiqueta4 blob, etiqueta5 blob,"
                                   " etiqueta6 blob)"));
    // Five more customers bring the list to seven, a number that leaves the last row of three
    // incomplete.
    for (const char* nome : {"ANA", "BETO", "CAIO", "DIRCE", "EDU"})
        banco().executa(QStringLiteral("insert into cliente (fantasia,nome,empresa,ativo) values ('%1','%1','MATRIZ','S')")
                            .arg(QString::fromLatin1(nome)));
    QList<PedidoEntrada> folhas;
    RegistraFormulario(QStringLiteral("TMalaDireta"), [] { return new QWidget; });
    // The printing form is replaced by an empty widget whose entry notes the request and deletes
    // the widget. No printing takes place, and the number of requests shows how often a run got
    // that far.
    RegistraEntrada(QStringLiteral("TMalaDireta"), QStringLiteral("ImprimeEtiqueta"),
                    [&folhas](QWidget* f, const PedidoEntrada& p) {
                        folhas << p;
                        delete f;
                    });
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Cliente.totalRegistros(), 7);
    // Sender labels: no quantity, then more than one customer listed.
    t->CkRemetente->setChecked(true);
    // With the quantity box empty, the sender run is refused before anything is written.
    acao([&] { t->GerarMalaDiretaClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário informar a quantidade de etiquetas a emitir !!!")));
    t->QtdeEtiqueta->setText(QStringLiteral("4"));
    // A quantity is now given, but sender labels need a single customer on the list and there are
    // seven.
    acao([&] { t->GerarMalaDiretaClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("que apenas um registro esteja filtrado no Arquivo")));
    EXPECT_TRUE(folhas.isEmpty());
    // Neither refusal may leave rows behind in the work table.
    EXPECT_EQ(um(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("0"));
    // To every listed customer: seven on three across make three rows.
    t->CkDestinatario->setChecked(true);
    acao([&] { t->GerarMalaDiretaClick(); });
    ASSERT_EQ(folhas.size(), 1) << apresentador_.textos().join(u'\n').toStdString();
    // The number of columns travels to the printing form as an argument, so both use the same
    // layout.
    EXPECT_TRUE(folhas[0].argumentos.contains(QStringLiteral("EtqColuna=3")));
    // Seven customers fill 3 + 3 + 1 places. In the query a 1 marks an empty place, so the last
    // row has its second and third label empty.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(etiqueta2 is null or etiqueta2='',etiqueta3 is null or "
                                              "etiqueta3='') from etiqueta order by recno")),
              (QStringList{QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("11")}));
    // A setting above six across is refused with a message.
    banco().executa(QStringLiteral("update configgrl set EtqColuna=7"));
    apresentador_.limpa();
    // Seven across does not fit the six columns, so the run stops with the allowed range and no
    // second print request follows.
    acao([&] { t->GerarMalaDiretaClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("(de 1 a 6)")));
    EXPECT_EQ(folhas.size(), 1);
    // "Configurar" opens the exchange form's label settings, edited under
    // the normal cursor.
    QStringList configuracoes;
    RegistraFormulario(QStringLiteral("TAutoria"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TAutoria"), QStringLiteral("ConfigurarEtiqueta"),
                    [&configuracoes](QWidget* f, const PedidoEntrada& p) {
                        // Notes two things at the moment of the call: whether it was modal and
                        // whether a waiting cursor was set. "1|0" means modal, under the normal
                        // cursor.
                        configuracoes << QStringLiteral("%1|%2").arg(p.modal).arg(QApplication::overrideCursor() != nullptr);
                        delete f;
                    });
    QPushButton* configurar = nullptr;
    // The button is found by its caption, as the panel gives it no name the test could use.
    for (QPushButton* b : t->PnMalaDireta->findChildren<QPushButton*>())
        if (b->text() == u"Configurar") configurar = b;
    ASSERT_NE(configurar, nullptr);
    configurar->click();
    EXPECT_EQ(configuracoes, QStringList{QStringLiteral("1|0")});
    // No waiting cursor may remain after the settings are closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Checks how the print reports are put together, without printing: the panel, the card and one
// listing in columns.
TEST_F(TelaCliente, ListingsAreLaidOutOverTheListedCustomers) {
    banco().executa(QStringLiteral("update cliente set codigo='0000000042' where fantasia='JOSE'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    acao([&] { t->ImprimirClick(); });
    ASSERT_EQ(t->CbTipoListagem->count(), 7);
    EXPECT_EQ(t->CbTipoListagem->currentRow(), 0);
    // While the print panel is open the save button is off; closing the panel gives it back.
    EXPECT_FALSE(t->Botoes.value(QStringLiteral("BtGravar"))->isEnabled());
    acao([&] { t->SaidaImprimirClick(); });
    EXPECT_TRUE(t->Botoes.value(QStringLiteral("BtGravar"))->isEnabled());
    // The filter's description becomes the first part of the subtitle, with the number of listed
    // customers after it.
    t->FiltroDescricao = QStringLiteral("Todo o Arquivo");
    auto card = t->MontaImpressao();
    EXPECT_EQ(card->TituloTerciario().texto, QStringLiteral("Todo o Arquivo, Total de Clientes 2"));
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    // The expression is evaluated against the current row, so moving the cursor is enough to
    // change what the card shows. The code loses its leading zeros here.
    EXPECT_EQ(card->Db(1).expressao(), QStringLiteral("42 - JOSE"));
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA")));
    // MARIA has no code, so her name stands alone without a separator.
    EXPECT_EQ(card->Db(1).expressao(), QStringLiteral("MARIA"));
    const std::vector<ListagemCliente> tipos = ListagensCliente(QStringLiteral("Razão Social"));
    // The sixth listing is built for the caption chosen above, which must turn up as the heading
    // of its second column.
    auto colunas = t->MontaImpressao1N(tipos[5]);
    EXPECT_EQ(colunas->TituloPrincipal().texto, QStringLiteral("Cadastro de Clientes Sintético com Limite de Crédito"));
    EXPECT_EQ(colunas->Lb(2).texto, QStringLiteral("Razão Social"));
}

// The individual record draws from three tables, and other customers' rows are present in two of
// them to show that they are kept out.
TEST_F(TelaCliente, IndividualRecordPrintsTheCustomerItsDependentsAndItsFinance) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "recpag"));
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "empresa"));
    banco().executa(QStringLiteral("insert into empresa (descricao,empresanomecompleto) values ('MATRIZ','LOJA MATRIZ LTDA')"));
    banco().executa(QStringLiteral("insert into contat (fantasia,contato,cargo,telefone) values"
                                   " ('JOSE','ANA DA SILVA','FILHA','7533330000'),('MARIA','OUTRO','PAI','')"));
    // DOC-2 is stored before DOC-1 but falls due a month later, so the printed order can't be the
    // stored one. DOC-9 belongs to MARIA.
    banco().executa(QStringLiteral("insert into recpag (tipo,empresa,cliente,documento,datavencimento,valorprevisto) values"
                                   " ('R','MATRIZ','JOSE','DOC-2','2026-12-20',50),('R','MATRIZ','JOSE','DOC-1','2026-11-20',100.5),"
                                   " ('R','MATRIZ','MARIA','DOC-9','2026-10-01',7)"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    acao([&] { t->ImprimirClick(); });
    // Exact match, so the trailing blank of the item's text is required.
    const auto itens = t->CbTipoListagem->findItems(QStringLiteral("Ficha individual com dependente e financeiro "), Qt::MatchExactly);
    ASSERT_EQ(itens.size(), 1);
    t->CbTipoListagem->setCurrentItem(itens[0]);
    QStringList textos;
    // The preview blocks the print call, so reading and closing it are scheduled before the click.
    // Pages are counted from 1.
    QTimer::singleShot(0, [&] {
        if (TPreImprime* v = PreImprimeFastAtual()) {
            for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) textos << v->paginasPreparadas()->textos(p);
            if (!PastaCapturas().isEmpty()) SalvaCaptura(v->paginasPreparadas()->imagem(1, 96), QStringLiteral("ficha-individual"));
            // Closes the preview, without which the print call would not come back.
            v->reject();
        }
    });
    acao([&] { t->SigaImprimirClick(); });
    ASSERT_FALSE(textos.isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // The company's full name heads it; the dependents, then the entries by
    // due date with their total; nothing of another customer.
    const QString tudo = textos.join(u'|');
    // The texts in the order they must appear; the last is the sum of both entries, 100.50 +
    // 50.00, written with a comma.
    const QStringList ordem{QStringLiteral("LOJA MATRIZ LTDA"), QStringLiteral("JOSE DA SILVA"),
                            QStringLiteral("DEPENDENTES E CONTATOS"), QStringLiteral("ANA DA SILVA"),
                            QStringLiteral("FINANCEIRO"), QStringLiteral("DOC-1"), QStringLiteral("DOC-2"), QStringLiteral("150,50")};
    qsizetype desde = 0;
    // Each text is searched from where the one before it was found, so a text that appears earlier
    // on the page does not count. After a miss the position stays, and the following texts are
    // still checked.
    for (const QString& trecho : ordem) {
        const qsizetype onde = tudo.indexOf(trecho, desde);
        EXPECT_GE(onde, 0) << trecho.toStdString() << " in order in " << tudo.toStdString();
        if (onde >= 0) desde = onde;
    }
    EXPECT_FALSE(tudo.contains(QStringLiteral("DOC-9")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("OUTRO")));
    // The report's shared module must be released once the preview is closed.
    EXPECT_EQ(DbFrp(), nullptr) << "the report module is freed";
}

// The e-mail list is made from the panel the user opens, first for the customers, then for the
// contacts of the current one.
TEST_F(TelaCliente, EmailListIsWrittenUnderTheProgramFolder) {
    QTemporaryDir pasta;
    // The program folder is shared by the whole process, so the old value is kept and set again at
    // the end.
    const QString antes = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    banco().executa(QStringLiteral("update cliente set email='jose@x.com' where fantasia='JOSE'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    acao([&] { t->ListaEmailClick(QStringLiteral("Cliente")); });
    // Without a name for the list nothing can be written, and the user is told.
    acao([&] { t->SigaListaEmailClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você deve colocar um nome da Lista que será Gerada !!!")));
    t->NomeLista->setText(QStringLiteral("clientes"));
    acao([&] { t->SigaListaEmailClick(); });
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("txt/clientes.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // MARIA has no address and is left out. The file name typed without an ending received ".txt".
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("JOSE<jose@x.com>;"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Arquivo [clientes.txt] Gerado na Pasta [")));
    // From the contacts page: refused while the customer has none.
    apresentador_.limpa();
    t->Pagina->setCurrentWidget(t->Abas.value(QStringLiteral("Contatos / Dependentes")));
    // Here the refusal comes when the panel is asked for, before any name is requested.
    acao([&] { t->ListaEmailClick(QStringLiteral("Contato")); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existem contatos para gerar arquivo para email !!!")));
    DefinePastaPrograma(antes);
}

// A clone gets a fixed trade name that the user is expected to change. As long as one still has
// it, a second clone is not made.
TEST_F(TelaCliente, SecondCloneIsRefusedAndTheGridShowsThePendingOne) {
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->BtClienteClonarClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Clone Gerado com Sucesso !!!")));
    // After cloning, the list is narrowed to the clone, so the user lands on the record to be
    // completed.
    ASSERT_EQ(t->Cliente.totalRegistros(), 1);
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA"));
    // Back on the whole list, a second clone is refused and shows the first.
    acao([&] { t->CancelaFiltroClick(); });
    // Moves away from the clone, so that the refused second attempt has to bring the grid back to
    // it.
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA")));
    apresentador_.limpa();
    acao([&] { t->BtClienteClonarClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Existe um Clone gerado pendente de alteração no nome Fantasia")));
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA"));
    // JOSE, MARIA and the one clone: the second click added nothing.
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("3"));
}

// Pictures are converted when they are stored. The test uses the customer's photo and signature
// and then the animal's photo, which has a table of its own.
TEST_F(TelaCliente, PhotoFromABitmapFileIsStoredAsJpeg) {
    QTemporaryDir pasta;
    QImage imagem(20, 20, QImage::Format_RGB32);
    // A small plain picture in BMP, a format whose first bytes differ from those of a JPEG.
    imagem.fill(Qt::green);
    const QString bmp = QDir(pasta.path()).filePath(QStringLiteral("foto.bmp"));
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA")));
    // A file no longer there is ignored.
    acao([&] { t->CapturarFotoClick(QStringLiteral("foto"), QDir(pasta.path()).filePath(QStringLiteral("sumiu.bmp"))); });
    // The missing file neither stores anything nor stops the register, so the next picture can be
    // taken at once.
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where foto is not null")), QStringLiteral("0"));
    acao([&] { t->CapturarFotoClick(QStringLiteral("assinatura"), bmp); });
    // FFD8 are the two bytes every JPEG file starts with, so this proves the conversion and not
    // just that something was stored.
    EXPECT_EQ(um(QStringLiteral("select concat(fantasia,'|',hex(left(assinatura,2))) from cliente where assinatura is not null")),
              QStringLiteral("MARIA|FFD8"));
    // Clearing sets the column back to null, leaving the customer itself alone.
    acao([&] { t->LimparImagemClick(QStringLiteral("assinatura")); });
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where assinatura is not null")), QStringLiteral("0"));

    // The animal's photo: a customer without animals gets a new one holding
    // the picture; its refusal (no name yet) keeps the picture in the edit.
    t->Pagina->setCurrentWidget(t->Abas.value(QStringLiteral("Animal")));
    // The animals' query must be open and empty, since that is the case in which a photo has to
    // create the animal.
    ASSERT_TRUE(t->PetAnimal.ativo());
    ASSERT_TRUE(t->PetAnimal.vazio());
    apresentador_.limpa();
    // The picture starts an insertion, and the save that follows is refused because the animal has
    // no name.
    acao([&] { t->CapturarFotoClick(QStringLiteral("animal"), bmp); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nome do animal não pode ficar em branco")));
    // The insertion stays open with the picture in it, while the table still has no row.
    ASSERT_EQ(t->PetAnimal.estado(), EstadoConsulta::Insercao);
    EXPECT_FALSE(t->ImAnimal->imagem().isNull());
    EXPECT_EQ(um(QStringLiteral("select count(*) from petanimal")), QStringLiteral("0"));
    t->PetAnimal.campo(u"nome").define(QStringLiteral("TOTO"));
    t->PetAnimal.campo(u"sexo").define(QStringLiteral("M"));
    // With name and sex given, the same pending record is stored together with its picture.
    acao([&] { t->PetAnimal.grava(); });
    EXPECT_EQ(um(QStringLiteral("select concat(nome,'|',hex(left(foto,2))) from petanimal")), QStringLiteral("TOTO|FFD8"));
    EXPECT_FALSE(t->ImAnimal->imagem().isNull());
    SalvaCaptura(t, QStringLiteral("cadastro-cliente-animal"));
    acao([&] { t->LimparImagemClick(QStringLiteral("animal")); });
    // Asking for the length covers both ways of being empty, null and zero bytes.
    EXPECT_EQ(um(QStringLiteral("select count(*) from petanimal where length(foto)>0")), QStringLiteral("0"));
    EXPECT_TRUE(t->ImAnimal->imagem().isNull());
}

// The transfer windows shown while the register works: whether the register
// had stepped aside when each appeared, and each one's protocol lines as it
// closed.
struct VigiaTransferencias : QObject {
    // The register being watched; while it is null, the window counts as not minimized.
    QWidget* registro = nullptr;
    // One entry for each transfer window shown, in the order they appeared.
    QList<bool> registroMinimizado;
    // The protocol lines of each window, so its size is also the number of transfers that have
    // ended.
    QList<QStringList> linhas;
    // Installed on the application, so it sees the events of all objects and picks out the
    // transfer windows. It returns false throughout, as it only observes and must not stop an
    // event.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* t = qobject_cast<TTransferir*>(o);
        if (!t) return false;
        if (e->type() == QEvent::Show) registroMinimizado << (registro && registro->isMinimized());
        // The lines are copied at the closing, while the window and its list still exist; the test
        // reads them after the window is gone.
        if (e->type() == QEvent::Close) {
            QStringList l;
            for (int i = 0; i < t->DebugListBox->count(); ++i) l << t->DebugListBox->item(i)->text();
            linhas << l;
        }
        return false;
    }
};

// Sends a document to a local FTPS server, views it and fetches it back, and then tries once more
// without a login.
TEST_F(TelaCliente, CloudDocumentTravelsThroughTheTransferWindow) {
    ServidorFtpsTeste ftp;
    // The server may not be available on this machine; the test is then skipped with the reason
    // instead of failing.
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    QTemporaryDir pasta;
    const QString antes = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    // The customer files live under the program folder: keep them in this test's folder.
    DriveSistema.clear();
    PastaSistema = pasta.path();
    {
        QFile ini(QDir(pasta.path()).filePath(QStringLiteral("atualizacao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Names the certificate of the test's own authority, so that the secure connection to the
        // local server can be verified.
        ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
    }
    // The connection settings are written into the configuration before the register opens, which
    // shows the address on its page.
    ConfigGlobal.FtpEnderecoCliente = ftp.host();
    ConfigGlobal.FtpPastaCliente = QStringLiteral("docs");
    ConfigGlobal.FtpUsuarioCliente = ftp.usuario();
    ConfigGlobal.FTPSenhaCliente = ftp.senha();
    // Sending, fetching and viewing each need a right of their own.
    direitos({QStringLiteral("clientenuvemenviar"), QStringLiteral("clientenuvemtrazer"), QStringLiteral("clientenuvemver")});
    RegistraTelasTransferir();
    // The desktop's PDF viewer: a browser that only notes what it was given.
    QTextBrowser visor;
    // File addresses opened on the desktop go to this browser instead of a real viewer, so its
    // source tells which file was opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &visor, "setSource");
    VigiaTransferencias vigia;
    qApp->installEventFilter(&vigia);
    // Undoes the global changes in its destructor, which also runs when an assertion leaves the
    // test early. It is declared after the filter and the browser, so it is destroyed before them.
    struct Limpa {
        VigiaTransferencias* vigia;
        QString pasta;
        ~Limpa() {
            qApp->removeEventFilter(vigia);
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            // Deletes the windows still waiting for deletion before the program folder is set
            // back.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            DefinePastaPrograma(pasta);
        }
    } limpa{&vigia, antes};
    // Each click ends in the event loop, where the closed window goes.
    const auto clica = [&](auto f) {
        acao(f);
        // A window closed with deleteLater would stay alive, as the test never returns to an event
        // loop. The pending deletions are carried out here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QString escolhido = QDir(pasta.path()).filePath(QStringLiteral("escolhido.pdf"));
    {
        QFile f(escolhido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A recognisable content, compared byte by byte after the way to the server and back.
        f.write("%PDF-1.4 documento do JOSE");
    }
    // Returns the file opened last and resets the browser. An address that is not a file gives an
    // empty path, so the next call reports only something opened since.
    const auto aberto = [&] {
        const QString a = visor.source().toLocalFile();
        visor.setSource(QUrl(QStringLiteral("about:blank")));
        return a;
    };

    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    // From here on the filter can tell whether the register was minimized when a transfer window
    // appeared.
    vigia.registro = t;
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    t->Pagina->setCurrentWidget(t->PgFtp);
    EXPECT_EQ(t->EdFtpEndereco->text(), ftp.host());
    const QString local = PastaNuvemClientes();

    // Sending: both local files stay, the archive goes, through one window.
    clica([&] { t->BtNetEnviarClick(escolhido); });
    // The archive reached the server; the text compared with is what the test server returns for a
    // missing file.
    EXPECT_NE(ftp.le(QStringLiteral("docs/arq1.zip")), QByteArray("<ausente>"));
    EXPECT_TRUE(QFile::exists(local + QStringLiteral("arq1.pdf")));
    EXPECT_TRUE(QFile::exists(local + QStringLiteral("arq1.zip")));
    ASSERT_EQ(vigia.linhas.size(), 1) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(vigia.linhas[0].contains(QStringLiteral(" Transferência completa.")));
    // The protocol is shown to the user, so the password must not turn up in any of its lines.
    for (const QString& l : vigia.linhas[0]) EXPECT_FALSE(l.contains(ftp.senha())) << l.toStdString();
    SalvaCaptura(t, QStringLiteral("cadastro-cliente-nuvens"));

    // Viewing with only the archive here: unpacked and opened, no transfer.
    QFile::remove(local + QStringLiteral("arq1.pdf"));
    // The archive is still here, so the document is unpacked from it and no connection is made.
    clica([&] { t->BtNetVerClick(); });
    EXPECT_EQ(aberto(), local + QStringLiteral("arq1.pdf"));
    // The count of transfer windows is unchanged since the sending.
    EXPECT_EQ(vigia.linhas.size(), 1);

    // Fetching with nothing here: the archive comes, is unpacked and opened.
    QFile::remove(local + QStringLiteral("arq1.pdf"));
    QFile::remove(local + QStringLiteral("arq1.zip"));
    // With both local files removed, the document can come only from the server.
    clica([&] { t->BtNetTrazerClick(); });
    // One transfer for the sending and one for the fetching; the viewing added none.
    ASSERT_EQ(vigia.linhas.size(), 2);
    EXPECT_EQ(aberto(), local + QStringLiteral("arq1.pdf"));
    QFile pdf(local + QStringLiteral("arq1.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 documento do JOSE"));
    // The register stepped aside for each transfer and came back.
    EXPECT_EQ(vigia.registroMinimizado, (QList<bool>{true, true}));
    EXPECT_FALSE(t->isMinimized());

    // Without a login nothing is transferred and the missing setting is told.
    ConfigGlobal.FtpUsuarioCliente.clear();
    apresentador_.limpa();
    // The missing login is noticed before a transfer window opens: the count stays at two and no
    // file is opened.
    clica([&] { t->BtNetTrazerClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("qual o login na web para armazenar os arquivos !!!")));
    EXPECT_EQ(vigia.linhas.size(), 2);
    EXPECT_TRUE(aberto().isEmpty());

}

}  // namespace

namespace {

// The notes of the complement and of the credit analysis, the e-mail
// questions with their pick lists and the days 4 to 7 are edited and saved
// from their tabs.
TEST_F(TelaCliente, NotesQuestionsAndTheLastPaymentDaysAreEditedOnTheirTabs) {
    QList<ArgumentosPesquisaCombo> listas;
    // Replaces the pick list by a note of what was asked for. It captures a local list, so it is
    // taken away again on the last line of the test.
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    // The two notes are kept in a map apart from the ordinary boxes; a missing control stops the
    // test here instead of failing on a null pointer later.
    for (const char* c : {"historico", "historicocomercial"}) ASSERT_NE(t->Notas.value(QString::fromLatin1(c)), nullptr) << c;
    for (const char* c : {"diaspagar4", "diaspagar7", "email1pergunta1", "email1resposta3"})
        ASSERT_NE(t->Campos.value(QString::fromLatin1(c)), nullptr) << c;

    // Imitates arriving with the Tab key by sending the event alone, so the real focus does not
    // have to move.
    const auto entra = [](QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    };
    // Browsing, entering a question box lists nothing.
    entra(t->Campos.value(QStringLiteral("email1pergunta2")));
    // A browsed record can't take a choice, so no list may open over it.
    EXPECT_TRUE(listas.isEmpty());
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->Cliente.edita(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    entra(t->Campos.value(QStringLiteral("email1pergunta2")));
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0].tabela, QStringLiteral("emailpergunta"));
    EXPECT_EQ(listas[0].coluna, QStringLiteral("pergunta"));
    // After a choice the focus goes to the answer with the same number, here from question 2 to
    // answer 2.
    EXPECT_EQ(listas[0].focoEscolha, t->Campos.value(QStringLiteral("email1resposta2")));

    // Typed and left, as the user does.
    for (const auto& [campo, texto] : {std::pair{"historico", "Prefere entrega à tarde"},
                                       std::pair{"historicocomercial", "Paga sempre em dia"}}) {
        MemoDados* m = t->Notas.value(QString::fromLatin1(campo));
        m->setPlainText(QString::fromUtf8(texto));
        // Leaving the note is part of the typing: the event is sent because the text was set by
        // code while the focus was elsewhere.
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(m, &sai);
    }
    t->Cliente.campo(u"diaspagar7").defineTexto(QStringLiteral("90"));
    t->Cliente.campo(u"email1pergunta1").defineTexto(QStringLiteral("Nome do primeiro animal?"));
    t->TabelaAtiva = &t->Cliente;
    acao([&] { t->GravarClick(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    // Reads the four values from the table, accents included, to show that the boxes of different
    // tabs are saved by the same click.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',historico,historicocomercial,diaspagar7,email1pergunta1) from cliente "
                                "where fantasia='JOSE'")),
              QStringLiteral("Prefere entrega à tarde|Paga sempre em dia|90|Nome do primeiro animal?"));
    PesquisaComboGancho = nullptr;
}

}  // namespace

namespace {

// The seller box lists the active resellers and sellers, read afresh into
// the workstation's list when the box is entered while the customer is
// edited (browsing, nothing opens), and the choice moves on to the home
// phone.  The pictures beside the three questions open the questions'
// register after its right and put the focus on their question; without
// the right the refusal is told and nothing opens.
TEST_F(TelaCliente, SellerBoxListsTheActiveStaffAndTheQuestionPicturesOpenTheirRegister) {
    // One person in each table has left and carries a dismissal date; those two must not be
    // offered.
    for (const char* sql : {"create table revenda (recno int auto_increment primary key, id_revenda int, nome varchar(40),"
                            " demissao date)",
                            "create table vendedor (recno int auto_increment primary key, id_vendedor int, nome varchar(40),"
                            " demissao date)",
                            "insert into revenda (id_revenda,nome,demissao) values (1,'LOJA PARCEIRA',null),"
                            "(2,'REVENDA ANTIGA','2020-01-01')",
                            "insert into vendedor (id_vendedor,nome,demissao) values (7,'ANA SOUZA',null),"
                            "(8,'RUI DIAS','2021-03-01')"})
        banco().executa(QString::fromUtf8(sql));
    // The list is kept in a table of the local temporary database, whose name belongs to the
    // workstation.
    ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("create table ") + TabelaVentp + QStringLiteral(" (id varchar(10),nome varchar(60))")));
    // A leftover from an earlier reading; it has to disappear when the box is entered.
    ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaVentp + QStringLiteral(" values ('9','Saiu Ontem')")));
    QList<ArgumentosPesquisaCombo> listas;
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    QWidget* vendedor = t->Campos.value(QStringLiteral("vendedor"));
    ASSERT_NE(vendedor, nullptr);
    const auto entra = [](QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    };
    entra(vendedor);
    // A browsed record opens no list, so the old contents do no harm yet.
    EXPECT_TRUE(listas.isEmpty()) << "browsing";
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->Cliente.edita(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    entra(vendedor);
    ASSERT_EQ(listas.size(), 1);
    // The list reads the local copy over the "tmp" connection and not the server's tables.
    EXPECT_EQ(listas[0].tabela, TabelaVentp);
    EXPECT_EQ(listas[0].conexao, QStringLiteral("tmp"));
    EXPECT_EQ(listas[0].coluna, QStringLiteral("nome"));
    EXPECT_EQ(listas[0].campo.nome().toLower(), QStringLiteral("vendedor"));
    EXPECT_EQ(listas[0].focoEscolha, t->Campos.value(QStringLiteral("foneresidencial")));
    // Both sources are joined and the names written with initial capitals. The old entry and the
    // two dismissed ones are gone.
    EXPECT_EQ(um(QStringLiteral("select group_concat(nome order by nome separator '|') from ") + TabelaVentp),
              QStringLiteral("Ana Souza|Loja Parceira"));
    PesquisaComboGancho = nullptr;
    // The edit ends here, so the picture clicks below start from a browsed customer.
    t->Cliente.cancela();

    QStringList abertos;
    RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarEmailPergunta"),
                    [&abertos](QWidget* f, const PedidoEntrada& p) {
                        abertos << p.entrada;
                        // Deleted later and not at once, because the call that received the widget
                        // is still running.
                        f->deleteLater();
                    });
    t->show();
    QApplication::setActiveWindow(t);
    const struct {
        int pergunta;
        bool direito;
    } casos[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : casos) {
        // Rights change between the passes while the register stays open, so they must be looked
        // up at the click and not remembered from the opening.
        direitos(c.direito ? QStringList{QStringLiteral("sitetobrixemailperguntaver")} : QStringList{});
        apresentador_.limpa();
        abertos.clear();
        QLabel* figura = t->ImPergunta[c.pergunta - 1];
        ASSERT_NE(figura, nullptr);
        // The picture's page is brought to the front first, as a control on a hidden page can't
        // take the focus.
        for (int i = 0; i < t->Pagina->count(); ++i)
            if (t->Pagina->widget(i)->isAncestorOf(figura)) t->Pagina->setCurrentIndex(i);
        clique(figura);
        QCoreApplication::processEvents();
        // With the right, exactly one call to open the register; without it, none.
        EXPECT_EQ(abertos, c.direito ? QStringList{QStringLiteral("EditarEmailPergunta")} : QStringList()) << c.pergunta;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("você não tem direito a ver essa")), !c.direito) << c.pergunta;
        // The focus goes to the question in both cases, with or without the right.
        EXPECT_EQ(QApplication::focusWidget(), t->Campos.value(QStringLiteral("email1pergunta%1").arg(c.pergunta))) << c.pergunta;
    }

    // Produces pictures for the documentation and is skipped when no folder is given. The
    // recording hooks are exchanged for the real lists meanwhile and put back at the end.
    if (!PastaCapturas().isEmpty()) {
        // The seller's list open under its box, and the questions with their pictures.
        const auto comboAntes = PesquisaComboGancho;
        const auto f3Antes = PesquisaF3Gancho;
        InstalaPesquisasF3();
        t->resize(1366, 768 - 30);
        apresentador_.responde(QStringLiteral("SIM"));
        acao([&] { t->Cliente.edita(); });
        for (int i = 0; i < t->Pagina->count(); ++i)
            if (t->Pagina->widget(i)->isAncestorOf(vendedor)) t->Pagina->setCurrentIndex(i);
        vendedor->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QImage imagem = t->grab().toImage();
        // The picture of the window does not include the list, which is a window of its own, so it
        // is painted over at the matching position.
        if (QWidget* lista = QApplication::activePopupWidget()) {
            QPainter pintor(&imagem);
            pintor.drawPixmap(t->mapFromGlobal(lista->mapToGlobal(QPoint(0, 0))), lista->grab());
            pintor.end();
            lista->close();
        }
        SalvaCaptura(imagem, QStringLiteral("cadastro-cliente-vendedor"));
        t->Cliente.cancela();
        for (int i = 0; i < t->Pagina->count(); ++i)
            if (t->Pagina->widget(i)->isAncestorOf(t->ImPergunta[0])) t->Pagina->setCurrentIndex(i);
        SalvaCaptura(t, QStringLiteral("cadastro-cliente-email"));
        PesquisaComboGancho = comboAntes;
        PesquisaF3Gancho = f3Antes;
    }
}

// The pick-list boxes read their column at entry.  Rows reopened without
// it (a narrower statement, or a reopening that failed and left the rows
// closed) give the seller box, and any other, nothing to fill: entering it
// opens no list and raises nothing.
TEST_F(TelaCliente, PickListBoxesEnteredOverRowsWithoutTheirColumnOpenNoList) {
    // The workstation's list exists, so a list that fails to open can't be put down to a missing
    // table.
    ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("create table ") + TabelaVentp + QStringLiteral(" (id varchar(10),nome varchar(60))")));
    QList<ArgumentosPesquisaCombo> listas;
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    const auto entra = [](QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    };
    const struct {
        const char* caso;
        // Tells the two cases apart: rows that lack the column, and no open rows at all.
        bool fecha;  // the rows closed altogether, as a failed reopening leaves them
    } casos[] = {{"narrower statement", false}, {"closed rows", true}};
    for (const auto& c : casos) {
        listas.clear();
        // A statement with four columns, none of which belongs to the boxes entered below.
        t->Cliente.setSql(QStringLiteral("select recno,id_cliente,fantasia,nome from cliente"));
        ASSERT_TRUE(t->Cliente.abre()) << c.caso;
        // Makes sure the column is really missing, or the check that no list opens would prove
        // nothing.
        ASSERT_FALSE(t->Cliente.temCampo(u"vendedor")) << c.caso;
        ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE"))) << c.caso;
        t->Cliente.edita();
        // The list opens only during an edit, so the record must be in one; otherwise browsing
        // alone would explain the silence.
        ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao) << c.caso;
        if (c.fecha) t->Cliente.fecha();
        // The seller box and two ordinary pick boxes, since the rule is the same for all of them.
        for (const char* coluna : {"vendedor", "tipocli", "bairro"}) {
            QWidget* caixa = t->Campos.value(QString::fromUtf8(coluna));
            ASSERT_NE(caixa, nullptr) << coluna;
            EXPECT_NO_THROW(entra(caixa)) << c.caso << ' ' << coluna;
        }
        EXPECT_TRUE(listas.isEmpty()) << c.caso;
        // Cancelling needs open rows; in the second case the query was closed above.
        if (t->Cliente.ativo()) t->Cliente.cancela();
    }
    PesquisaComboGancho = nullptr;
    // Rows of every column again: the seller's list opens as before.
    t->Cliente.setSql(QStringLiteral("select * from cliente"));
    ASSERT_TRUE(t->Cliente.abre());
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    t->Cliente.edita();
    entra(t->Campos.value(QStringLiteral("vendedor")));
    // The earlier passes leave no lasting effect on the box: with the column back, the list opens
    // once.
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0].campo.nome().toLower(), QStringLiteral("vendedor"));
    PesquisaComboGancho = nullptr;
    t->Cliente.cancela();
}

// The address boxes open their pick lists on entry.  Escape closes the list
// and leaves the focus on the next box without opening that one's list, so a
// second Escape reaches the window; a district typed into an empty list is
// the new value, and after a choice the next box's list opens as before.
TEST_F(TelaCliente, AddressListsCloseWithEscapeAndKeepATypedNewDistrict) {
    // Installs the real pick lists in place of the hooks, as their keys and focus are what is
    // tested.
    InstalaPesquisasF3();
    // Small tables with known contents for the three address lists: district, city and state.
    for (const char* sql : {"create table bairro (recno int auto_increment primary key, bairro varchar(40))",
                            "create table cidade (recno int auto_increment primary key, cidade varchar(40))",
                            "insert into bairro (bairro) values ('CENTRO'),('PITUBA')",
                            "create table estado (recno int auto_increment primary key, codigo varchar(2),"
                            " descricao varchar(40))",
                            "insert into cidade (cidade) values ('SALVADOR')",
                            "insert into estado (codigo, descricao) values ('BA','BAHIA'),('SE','SERGIPE')"})
        banco().executa(QString::fromUtf8(sql));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    t->show();
    // Offscreen no window becomes active by itself, and without an active one the focus calls
    // below have no effect.
    QApplication::setActiveWindow(t);
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->Cliente.edita(); });
    ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    QWidget* bairro = t->Campos.value(QStringLiteral("bairro"));
    QWidget* cidade = t->Campos.value(QStringLiteral("cidade"));
    QWidget* uf = t->Campos.value(QStringLiteral("uf"));
    ASSERT_TRUE(bairro && cidade && uf);
    mostraPaginaDe(t, bairro);

    // Setting the focus posts the opening of the list, which appears once the events are
    // processed.
    bairro->setFocus(Qt::TabFocusReason);
    processa();
    ASSERT_NE(lista(), nullptr);
    // The key goes to the list's search box, where the cursor stands while the list is open.
    tecla(lista()->EditF2, Qt::Key_Escape);
    processa();
    EXPECT_EQ(lista(), nullptr);
    // The focus moves on to the city, but its list stays closed; otherwise each Escape would open
    // another list.
    EXPECT_EQ(QApplication::focusWidget(), cidade);
    EXPECT_TRUE(t->Cliente.campo(u"bairro").comoTexto().isEmpty());

    // Back in the district: its list opens again on entry; a new district,
    // absent from the table, is typed and kept.
    bairro->setFocus(Qt::TabFocusReason);
    processa();
    ASSERT_NE(lista(), nullptr);
    TF3ComboSql* l = lista();
    l->EditF2->setText(QStringLiteral("VILA NOVA"));
    // Setting the text by code emits textChanged but not textEdited, so the signal of a person's
    // typing is sent by hand.
    Q_EMIT l->EditF2->textEdited(l->EditF2->text());
    tecla(l->EditF2, Qt::Key_Return);
    processa();
    // The text is stored although no row of the table matches it.
    EXPECT_EQ(t->Cliente.campo(u"bairro").comoTexto(), QStringLiteral("VILA NOVA"));
    // The choice moves on to the city, whose list opens as it always did.
    // Escape there moves on to the state without its list; a letter typed
    // in the state asks for that list, the letter in its search box.
    ASSERT_NE(lista(), nullptr);
    // The statement of the open list tells which box it belongs to.
    EXPECT_TRUE(lista()->ComandoAtual().contains(QStringLiteral(" from cidade"))) << lista()->ComandoAtual().toStdString();
    tecla(lista()->EditF2, Qt::Key_Escape);
    processa();
    ASSERT_EQ(lista(), nullptr);
    // Once more the focus has moved on with no list, this time to the state.
    ASSERT_EQ(QApplication::focusWidget(), uf);
    // A letter typed in the box is the second way to open its list, and it must not be lost on the
    // way.
    tecla(uf, Qt::Key_S, QStringLiteral("S"));
    processa();
    ASSERT_NE(lista(), nullptr);
    EXPECT_EQ(lista()->EditF2->text(), QStringLiteral("S"));
    // The letter already narrows the list, so the rows offered begin with S.
    EXPECT_TRUE(lista()->ComandoAtual().contains(QStringLiteral("like 'S%'"))) << lista()->ComandoAtual().toStdString();
    lista()->close();
    processa();
    // The address page at the common laptop's size, for the documentation.
    t->resize(1366, 740);
    processa();
    SalvaCaptura(t, QStringLiteral("cadastro-cliente-endereco"));
    // Nothing of this edit is to be stored; the cancelling also leaves the query in browsing.
    acao([&] { t->CancelarClick(); });
}

// The city's list, opened as the district's choice moves on, stands on the
// customer's city wherever it stands among the shipped municipalities, and
// Enter keeps it: the first page alone had the first city current, which
// Enter wrote over a city of another state.
TEST_F(TelaCliente, CityListOpensOnTheCustomersCityAndEnterKeepsIt) {
    InstalaPesquisasF3();
    // The table comes from the schema with its municipalities, so the customer's city is not
    // simply the first row.
    ASSERT_TRUE(ExecutaDaLista(DeclaracoesEnderecos(), "cidade"));
    for (const char* sql : {"create table bairro (recno int auto_increment primary key, bairro varchar(40))",
                            "insert into bairro (bairro) values ('BARRA'),('CENTRO')",
                            "create table estado (recno int auto_increment primary key, codigo varchar(2),"
                            " descricao varchar(40))",
                            "insert into estado (codigo, descricao) values ('BA','BAHIA'),('MG','MINAS GERAIS')",
                            "update cliente set cidade='Belo Horizonte', uf='MG' where fantasia='JOSE'",
                            "update cliente set cidade='SALVADOR', uf='BA' where fantasia='MARIA'"})
        banco().executa(QString::fromUtf8(sql));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1366, 740);
    t->show();
    QApplication::setActiveWindow(t);
    QWidget* bairro = t->Campos.value(QStringLiteral("bairro"));
    ASSERT_TRUE(bairro);
    mostraPaginaDe(t, bairro);

    // Customer, stored city, city expected after Enter, and state. The second case is stored in
    // capitals and comes back in the table's own spelling, so the comparison with the list ignores
    // case.
    for (const auto& [cliente, guardada, fica, uf_] : {std::tuple{"JOSE", "Belo Horizonte", "Belo Horizonte", "MG"},
                                                       std::tuple{"MARIA", "SALVADOR", "Salvador", "BA"}}) {
        SCOPED_TRACE(guardada);
        ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QLatin1String(cliente)));
        apresentador_.responde(QStringLiteral("SIM"));
        // The edit has to be open before the district is entered, since its list does not open
        // over a browsed record.
        acao([&] { t->Cliente.edita(); });
        ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);

        // CENTRO typed in the district and Enter: on to the city, whose list opens.
        bairro->setFocus(Qt::TabFocusReason);
        processa();
        ASSERT_NE(lista(), nullptr);
        TF3ComboSql* l = lista();
        // Chosen through the district's list so that the city is entered as in real work, carried
        // on by the choice.
        l->EditF2->setText(QStringLiteral("CENTRO"));
        Q_EMIT l->EditF2->textEdited(l->EditF2->text());
        tecla(l->EditF2, Qt::Key_Return);
        processa();
        EXPECT_EQ(t->Cliente.campo(u"bairro").comoTexto(), QStringLiteral("CENTRO"));
        l = lista();
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->ComandoAtual().contains(QStringLiteral(" from cidade"))) << l->ComandoAtual().toStdString();
        // The search box holds the stored spelling, while the current row below holds the table's.
        EXPECT_EQ(l->EditF2->text(), QString::fromUtf8(guardada));
        const QModelIndex atual = l->Lista->currentIndex();
        // A list without a current row would make Enter keep or store something else, so this is
        // checked before the name.
        ASSERT_TRUE(atual.isValid());
        EXPECT_EQ(l->Lista->model()->data(atual).toString(), QString::fromUtf8(fica));
        // One picture is enough, so only the first case takes it. On an X11 screen the whole
        // screen is grabbed; elsewhere the list has to be painted onto the window's picture.
        if (QString::fromUtf8(guardada) == u"Belo Horizonte") {
            // The register with the city's list open over it, as the person sees it.
            QImage imagem = QGuiApplication::platformName() == u"xcb"
                                ? QGuiApplication::primaryScreen()->grabWindow(0).toImage()
                                : t->grab().toImage();
            if (QGuiApplication::platformName() != u"xcb") {
                QPainter pintor(&imagem);
                pintor.drawPixmap(t->mapFromGlobal(l->mapToGlobal(QPoint(0, 0))), l->grab());
            }
            SalvaCaptura(imagem, QStringLiteral("cadastro-cliente-cidade"));
        }
        // Enter without any typing: the city under the cursor is written back.
        tecla(l->EditF2, Qt::Key_Return);
        processa();
        EXPECT_EQ(t->Cliente.campo(u"cidade").comoTexto(), QString::fromUtf8(fica));
        // The state must still be the customer's own, which shows that no city of another state
        // was taken.
        EXPECT_EQ(t->Cliente.campo(u"uf").comoTexto(), QLatin1String(uf_));
        // On to the state, whose list opens in its turn.
        ASSERT_NE(lista(), nullptr);
        EXPECT_TRUE(lista()->ComandoAtual().contains(QStringLiteral(" from estado"))) << lista()->ComandoAtual().toStdString();
        lista()->close();
        processa();
        // Leaves the edit, so that the next case can move to another customer.
        acao([&] { t->CancelarClick(); });
    }
}

}  // namespace

namespace {

// "Localizar" finds a customer by CPF or CNPJ whether the register stored the
// number masked or as bare digits, typed into the search's masked boxes.
TEST_F(TelaCliente, LocateFindsTheCpfOrCnpjWhicheverFormItWasStoredIn) {
    // JOSE is stored with bare digits and MARIA with the punctuation, so every typed form meets
    // both ways of storing.
    banco().executa(QStringLiteral("update cliente set cpf='52998224725', cgc='11222333000181' where fantasia='JOSE'"));
    banco().executa(QStringLiteral("update cliente set cpf='111.444.777-35', cgc='11.444.777/0001-61' where fantasia='MARIA'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    // Each box is tried with digits and with the written form, for both customers: eight cases in
    // all.
    const struct {
        QLineEdit* caixa;
        const char *digitado, *fantasia;
    } casos[] = {
        {t->BcCpf, "52998224725", "JOSE"},
        {t->BcCpf, "11144477735", "MARIA"},
        {t->BcCnpj, "11222333000181", "JOSE"},
        {t->BcCnpj, "11444777000161", "MARIA"},
        // typed with the points, dash and slash of the written forms
        {t->BcCpf, "529.982.247-25", "JOSE"},
        {t->BcCpf, "111.444.777-35", "MARIA"},
        {t->BcCnpj, "11.222.333/0001-81", "JOSE"},
        {t->BcCnpj, "11.444.777/0001-61", "MARIA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        apresentador_.limpa();
        // Starts on the other customer, so that ending on the expected one proves that the search
        // moved the cursor.
        t->Cliente.localiza(QStringLiteral("fantasia"), QString::fromLatin1(c.fantasia) == u"JOSE" ? QStringLiteral("MARIA")
                                                                                                  : QStringLiteral("JOSE"));
        acao([&] { t->PesquisarClick(); });
        c.caixa->setFocus();
        // In a masked box the typing has to begin at the first place, wherever the focus left the
        // cursor.
        c.caixa->home(false);
        // Qt's key codes of digits and ASCII punctuation are their characters.
        for (const char d : QByteArray(c.digitado)) tecla(c.caixa, int(d), QString(QLatin1Char(d)));
        acao([&] { t->SigaPesquisarClick(); });
        // The search must succeed silently; a message here would mean that the number was not
        // found.
        EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
        EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QString::fromLatin1(c.fantasia));
    }
}

// Enter in a filled search box of "Localizar" searches by it at once; in an
// empty one it walks on to the next box.
TEST_F(TelaCliente, EnterInAFilledSearchBoxSearches) {
    // Stored with punctuation, while the digits are typed bare below.
    banco().executa(QStringLiteral("update cliente set cpf='529.982.247-25' where fantasia='JOSE'"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->show();
    QApplication::setActiveWindow(t);
    const struct {
        QLineEdit* caixa;
        // The second and third texts are just beginnings of the names, so Enter has to find a
        // customer by a part of the name too.
        const char* digitado;
    } casos[] = {{t->BcCpf, "52998224725"}, {t->EdCliente, "JOS"}, {t->EdRazaoSocial, "JOSE DA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        apresentador_.limpa();
        t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("MARIA"));
        acao([&] { t->PesquisarClick(); });
        c.caixa->setFocus();
        c.caixa->home(false);
        for (const char d : QByteArray(c.digitado)) tecla(c.caixa, int(d), QString(QLatin1Char(d)));
        // The key is sent to the box and not to the panel's button; the search has to start from
        // the box itself.
        acao([&] { tecla(c.caixa, Qt::Key_Return, QStringLiteral("\r")); });
        QCoreApplication::processEvents();
        EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
        // A successful search closes its panel, so the found customer is in view.
        EXPECT_FALSE(t->PnPesquisar->isVisible());
        EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("JOSE"));
    }
    // An empty box: the cursor goes on, nothing is searched.
    acao([&] { t->PesquisarClick(); });
    t->EdCliente->clear();
    t->EdCliente->setFocus();
    acao([&] { tecla(t->EdCliente, Qt::Key_Return, QStringLiteral("\r")); });
    // The panel is still open and the focus has left the box, so Enter only walked on.
    EXPECT_TRUE(t->PnPesquisar->isVisible());
    EXPECT_NE(QApplication::focusWidget(), t->EdCliente);
}

// Customers written without a company (the sample customer of a new
// database, the stock adjustment's partner, one written by another screen)
// are in the register's list, not only in the pickers.
TEST_F(TelaCliente, CustomersWithoutACompanyAreListed) {
    // The company is not among the columns, so it keeps the table's default; the second customer
    // has an empty text instead. Both ways of having none must be listed.
    banco().executa(QStringLiteral("insert into cliente (Fantasia,Nome,TipoCli,Cidade,UF,Estado)   VALUES "
                                   "('AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE','BOM','SALVADOR','BA','BAHIA')"));
    banco().executa(QStringLiteral("insert into cliente (fantasia,nome,empresa,ativo) values ('SEM EMPRESA','SEM EMPRESA','','S')"));
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    // Two seeded customers and the two without a company.
    EXPECT_EQ(t->windowTitle(), QStringLiteral("4 Cliente(s)"));
    for (const char* nome : {"AJUSTE DE ESTOQUE", "SEM EMPRESA", "JOSE", "MARIA"})
        EXPECT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QString::fromLatin1(nome))) << nome;
    if (!PastaCapturas().isEmpty()) {
        t->resize(1366, 768);
        t->show();
        t->Cliente.primeiro();
        SalvaCaptura(t, QStringLiteral("cadastro-cliente-sem-empresa"));
    }
}

// A new customer typed as a person types it is saved by the first click on
// "Salvar", whatever box the typing ended in; one whose pick list opened
// with the typing (the district) keeps what was typed there.
// With a value typed in a box of one customer's form, a click on another
// customer's row saves the first (the register stores it itself and reads
// its list again) and takes grid, form and highlight to the customer
// clicked: the next value typed goes to that one, never to the one saved.
TEST_F(TelaCliente, AClickOnAnotherCustomerWithAnEditUnderWayTakesGridAndFormToIt) {
    // The steps are made through the Pessoa helpers, because it is the mouse click on the grid
    // that has to trigger the save.
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1366, 768);
    t->show();
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    // The fax receives the typed value; the trade name shows which customer the form is
    // displaying.
    auto* fax = qobject_cast<QLineEdit*>(t->Campos.value(QStringLiteral("fax")));
    auto* fantasia = qobject_cast<QLineEdit*>(t->Campos.value(QStringLiteral("fantasia")));
    ASSERT_NE(fax, nullptr);
    ASSERT_NE(fantasia, nullptr);
    mostraPaginaDe(t, fax);
    // Opens an edit by typing in the fax box. The answer is queued first, since the question comes
    // with the first key, and the old text is selected so that it is replaced.
    const auto digitaNoFax = [&](const char* texto) {
        apresentador_.responde(QStringLiteral("SIM"));  // the edit's question
        Pessoa::Clica(fax, QPoint(4, fax->height() / 2));
        fax->selectAll();
        Pessoa::Digita(QString::fromLatin1(texto));
        ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Edicao);
    };
    digitaNoFax("1234");
    // MARIA's row, wherever the list has it.
    GradeDados* grade = t->DbgCliente;
    // The row is looked up by name, as its position depends on the order of the list.
    int maria = -1;
    const int iFantasia = t->Cliente.indiceCampo(u"fantasia");
    for (int l = 0; l < t->Cliente.totalRegistros(); ++l)
        if (t->Cliente.textoNaLinha(l, iFantasia) == u"MARIA") maria = l;
    ASSERT_GE(maria, 0);
    const QModelIndex clicada = grade->modelo()->index(maria, grade->colunaDoCampo(QStringLiteral("nome")));
    // The click lands in the middle of MARIA's name cell while the value of JOSE is still unsaved.
    Pessoa::Clica(grade->viewport(), grade->visualRect(clicada).center());
    SalvaCaptura(t, QStringLiteral("cliente-clique-em-outra-linha"));
    // The click itself stored the value; the save button was not touched.
    EXPECT_EQ(um(QStringLiteral("select fax from cliente where fantasia='JOSE'")), QStringLiteral("1234"));
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
    // Query and form both have to follow. If only the form or only the cursor moved, the next
    // value would go to the wrong customer.
    EXPECT_EQ(t->Cliente.campo(u"fantasia").comoTexto(), QStringLiteral("MARIA"));
    EXPECT_EQ(fantasia->text(), QStringLiteral("MARIA"));
    // The list was read again during the save, so the highlighted row is compared with the query's
    // position and not with the row number clicked.
    EXPECT_EQ(grade->currentIndex().row(), t->Cliente.posicaoAtual());
    // The clicked column stays the current one after the reload.
    EXPECT_EQ(grade->campoAtual().toLower(), QStringLiteral("nome"));
    // Exactly one cell is selected, so no highlight remains on the old row.
    EXPECT_EQ(grade->selectionModel()->selectedIndexes(), QModelIndexList{grade->currentIndex()});
    digitaNoFax("7777");
    acao([&] { t->GravarClick(); });
    // The second value went to MARIA alone: the fax of JOSE is still the first one.
    EXPECT_EQ(um(QStringLiteral("select fax from cliente where fantasia='JOSE'")), QStringLiteral("1234"));
    EXPECT_EQ(um(QStringLiteral("select fax from cliente where fantasia='MARIA'")), QStringLiteral("7777"));
}

// Typing into a box of a browsed customer asks once, at the first key,
// whether to alter the record, in the program's own window.  The letters
// typed on while it is up (an S, an N, a blank among them) answer nothing;
// answered with Alt+S, the first key and all of them reach the box in their
// order, and the record is saved as typed: over the whole text, or after it.
TEST_F(TelaCliente, TypingOverABrowsedCustomerAsksOnceAndKeepsEveryKey) {
    // First case: the stored name is selected and replaced. Second: the cursor stands at the end,
    // and the first key is the blank before the surname.
    const struct {
        const char* caso;
        const char* antes;  // the box's text, the cursor at its end (empty: the stored name, selected)
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"sobre o nome", "", "JOAO PEREIRA DOS SANTOS", "JOAO PEREIRA DOS SANTOS"},
        {"depois do nome", "JOAO PEREIRA", " SANTOS", "JOAO PEREIRA SANTOS"},
    };
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1366, 768);
    t->show();
    QApplication::setActiveWindow(t);
    Pessoa::Espera();
    auto* nome = qobject_cast<QLineEdit*>(t->Campos.value(QStringLiteral("nome")));
    ASSERT_NE(nome, nullptr);
    // A presenter that opens the real question window, in place of the one with queued answers.
    ApresentadorDialogo dialogo;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString antes = QString::fromUtf8(c.antes);
        // Each case sets its own starting name directly in the table, which is why the list is
        // refreshed before the customer is looked up.
        banco().executa(QStringLiteral("update cliente set nome='") + (antes.isEmpty() ? QStringLiteral("JOSE DA SILVA") : antes) +
                        QStringLiteral("' where fantasia='JOSE'"));
        acao([&] { t->RefreshClick(); });
        ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
        Pessoa::Clica(nome, QPoint(4, nome->height() / 2));
        if (antes.isEmpty()) nome->selectAll();
        else nome->end(false);
        const QString texto = QString::fromUtf8(c.digitado);
        QStringList perguntas;
        bool abertaDepois = false;
        // The first key blocks inside the question, so a timer has to play the person who goes on
        // typing. It ticks every 20 milliseconds until the window is there.
        QTimer relogio;
        relogio.setInterval(20);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            // A guarded pointer, because a letter taken as an answer would close the window and
            // might destroy it during the loop.
            QPointer<TDisplayZelvar> d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget());
            // Waits until the window has a focused control, and leaves a question already dealt
            // with alone, so the letters are not sent twice.
            if (!d || !d->focusWidget() || perguntas.contains(d->MemoMensagem->toPlainText().trimmed())) return;
            perguntas << d->MemoMensagem->toPlainText().trimmed();
            QApplication::setActiveWindow(d);
            // From the second character on; the first is the key that raised the question.
            for (const QChar letra : texto.mid(1)) {
                if (!d) break;
                // For capital letters Qt's key code equals the character, and the blank is named
                // explicitly.
                const int tecla = letra == u' ' ? int(Qt::Key_Space) : int(letra.unicode());
                QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, QString(letra));
                QApplication::sendEvent(d->focusWidget(), &aperta);
                if (!d) break;
                QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(letra));
                QApplication::sendEvent(d->focusWidget(), &solta);
            }
            // Noted before the answer is given: the window must have survived all the letters, the
            // S and the N among them.
            abertaDepois = d && d->isVisible();
            SalvaCaptura(CapturaDaTela(), QStringLiteral("cliente-pergunta-na-digitacao"));
            // Alt+S is the answer "Sim"; without the Alt key the letter is text.
            if (d) QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
        });
        DefineApresentador(&dialogo);
        relogio.start();
        // Does not return until the question has been answered, so the timer is started before it.
        QTest::keyClick(nome, texto.at(0).toLatin1());
        relogio.stop();
        Pessoa::Espera();
        // The scripted presenter returns before the checks, as the save below runs with it.
        DefineApresentador(&apresentador_);
        EXPECT_EQ(perguntas, QStringList{QStringLiteral("ANA, deseja realmente alterar este arquivo ?")});
        EXPECT_TRUE(abertaDepois) << "a letter of the name answered the question";
        // First key and held-back letters together, in their order and without loss.
        EXPECT_EQ(nome->text(), QString::fromUtf8(c.gravado));
        acao([&] { t->GravarClick(); });
        EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'|').toStdString();
        EXPECT_EQ(um(QStringLiteral("select nome from cliente where fantasia='JOSE'")), QString::fromUtf8(c.gravado));
        // Runs only after a failed save, so that the next case does not start inside an edit.
        if (t->Cliente.estado() != EstadoConsulta::Navegacao) acao([&] { t->CancelarClick(); });
    }
}

// Adds four customers in a row, the typing ending each time in a different kind of box: none
// besides the name, a masked one, a pick list and a note.
TEST_F(TelaCliente, FirstSaveClickOfANewCustomerSaves) {
    banco().executa(QStringLiteral("create table bairro (recno int auto_increment primary key, bairro varchar(40))"));
    // The table has "CENTRO VELHO" but not "CENTRO", so the district typed below must not be
    // completed to the similar entry.
    banco().executa(QStringLiteral("insert into bairro (bairro) values ('CENTRO VELHO'),('PITUBA')"));
    InstalaPesquisasF3();
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1366, 768);
    t->show();
    QApplication::setActiveWindow(t);
    QCoreApplication::processEvents();
    // A click as the window system delivers it: to the window that has the
    // pointer grabbed (an open pick list) or the screen's own, so that a list
    // open at the time closes as it would under a person's click.
    const auto clica = [](QWidget* w) {
        const QPointF global = w->mapToGlobal(QRectF(w->rect()).center());
        // The target is chosen again for the release, because the press may have closed the open
        // list.
        for (const auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QWidget* destino = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w->window();
            QWindow* janela = destino->windowHandle();
            ASSERT_NE(janela, nullptr);
            // The position is converted for the window that receives the event, which can be the
            // list and not the register.
            const QPointF local = janela->mapFromGlobal(global.toPoint());
            QMouseEvent e(tipo, local, local, global, Qt::LeftButton,
                          tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(janela, &e);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        }
    };
    // Keys go where the focus is, as a keyboard's would: a pick list that
    // opens with the first letter gets the rest.
    const auto digita = [this](const QString& texto) {
        for (const QChar c : texto) {
            // The focus is asked for at each letter, as the first one may open a list that takes
            // over the keyboard.
            tecla(QApplication::focusWidget(), 0, QString(c));
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        }
    };
    // The box is named by its column; an empty name means that the typing ends in the trade name.
    const struct {
        const char *fantasia, *caixa, *texto;
    } casos[] = {
        {"PEDRO", "", ""},
        {"PAULO", "cpf", "111.444.777-35"},
        {"LUCAS", "bairro", "CENTRO"},
        {"MATEUS", "historico", "cliente novo"},
    };
    // Counts the customers stored, starting with the two seeded ones.
    int gravados = 2;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fantasia);
        apresentador_.limpa();
        clica(t->Botoes.value(QStringLiteral("BtIncluir")));
        ASSERT_EQ(t->Cliente.estado(), EstadoConsulta::Insercao);
        clica(t->Campos.value(QStringLiteral("fantasia")));
        digita(QString::fromLatin1(c.fantasia));
        const QString coluna = QString::fromLatin1(c.caixa);
        if (!coluna.isEmpty()) {
            // A note is not among the ordinary boxes, so the second map is tried when the first
            // does not have the column.
            QWidget* caixa = t->Campos.contains(coluna) ? t->Campos.value(coluna) : t->Notas.value(coluna);
            ASSERT_NE(caixa, nullptr);
            // Walks up from the box until a widget is found that is itself a page of the tab
            // control.
            for (QWidget* w = caixa; w; w = w->parentWidget())
                if (t->Pagina->indexOf(w) >= 0) {
                    t->Pagina->setCurrentWidget(w);
                    break;
                }
            QCoreApplication::processEvents();
            clica(caixa);
            digita(QString::fromLatin1(c.texto));
        }
        // The single click under test: it must close an open list, take over the last typed text
        // and save.
        clica(t->Botoes.value(QStringLiteral("BtGravar")));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'|').toStdString();
        // The counter goes up inside the comparison, which evaluates its arguments once, so the
        // title check below uses the new number.
        EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")).toInt(), ++gravados)
            << apresentador_.textos().join(u'|').toStdString();
        // The title counts the customer just saved.
        EXPECT_EQ(t->windowTitle(), QString::number(gravados) + QStringLiteral(" Cliente(s)"));
        // The typed value must be stored exactly, the CPF with its punctuation and the district
        // without completion.
        if (!coluna.isEmpty())
            EXPECT_EQ(um(QStringLiteral("select ") + coluna + QStringLiteral(" from cliente where fantasia='") +
                         QString::fromLatin1(c.fantasia) + u'\''),
                      QString::fromLatin1(c.texto));
        if (t->Cliente.estado() != EstadoConsulta::Navegacao) acao([&] { t->CancelarClick(); });
    }
}

// "Localizar" and "Filtrar" show their panels laid out: each field of the
// panel inside it and wide enough to type into, the panel inside the window.
TEST_F(TelaCliente, SearchAndFilterPanelsShowTheirFields) {
    TCadastroCliente* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1300, 700);
    t->show();
    QCoreApplication::processEvents();
    // Pairs each button's method, given as a member pointer, with its panel and one field of it.
    struct Caso {
        const char* botao;
        void (TCadastroCliente::*clique)();
        QFrame* painel;
        QWidget* campo;
    } casos[] = {{"Localizar", &TCadastroCliente::PesquisarClick, t->PnPesquisar, t->EdCliente},
                 {"Filtrar", &TCadastroCliente::BtFiltroClick, t->PnFiltro, t->Filtros.value(QStringLiteral("EdNomeCliente"))}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        ASSERT_TRUE(c.painel && c.campo);
        // Called through the member pointer, so both panels go through the same checks.
        acao([&] { (t->*c.clique)(); });
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.painel->isVisible());
        EXPECT_TRUE(c.campo->isVisible());
        // A field squeezed by a missing layout would be far narrower than 100 pixels and still
        // count as visible.
        EXPECT_GE(c.campo->width(), 100);
        // The field's geometry is given relative to its parent, so it can be compared directly
        // with the panel's own rectangle.
        EXPECT_TRUE(c.painel->rect().contains(c.campo->geometry())) << c.campo->geometry().x() << ',' << c.campo->geometry().y();
        EXPECT_TRUE(t->rect().contains(c.painel->geometry()));
        // The panel is closed and also hidden explicitly, so the first does not cover the second.
        acao([&] { t->SaidaFiltrarClick(); });
        c.painel->hide();
    }
}

}  // namespace
