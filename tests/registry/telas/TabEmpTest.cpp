// The companies window on the test server (offscreen): the menu opens it,
// a name typed in the grid is followed into the business tables, the edit
// right, no way out while the table is empty, the Enter walk through the grid
// and the edits, and the idle film kept away by keys and the mouse.  Draws
// docs/screenshots/tabela-empresa.png when ZV_CAPTURA_TELAS names a folder.

#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"
#include "support/SqlTeste.h"

#include "common/PesquisaF3.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/telas/TabEmp.h"
#include "registry/telas/TabelasAdmin.h"
#include "shell/FramesMenu.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

QString Te(const char* t) { return QString::fromUtf8(t); }

// Companies are tied to the business tables by name, so the fixture also makes a cliente table
// with one row for each company. The helpers open a window that has the keyboard, send it keys and
// click cells, and TearDown clears away whatever window a test leaves behind.
class JanelaEmpresa : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        banco().executa(Te("create table empresa (recno int auto_increment primary key, descricao varchar(15), "
                          "fantasia varchar(60), razaosocial varchar(60), cnpj varchar(30), cga varchar(30), ativo char(1), "
                          "Endereco varchar(100), Cidade varchar(40), InscricaoEstadual varchar(30), Telefone varchar(20), numerovenda int, numerocompra int, numeroorcamento int, "
                          "numeroordemservico int, numeropedido int, numnotafiscaleletronica int, "
                          "numnotafiscalconsumidoreletronica int, numerodav bigint, nummdfe int, "
                          "LOGOMARCA longblob, empresasimplesnacional char(1), spedfiscind_exp varchar(2), farmaciapagamento varchar(30))"));
        // MATRIZ gets recno 1 and FILIAL recno 2. The grid lists them by name, so FILIAL is row 0
        // there, and the tests that edit row 0 check the row with recno 2.
        banco().executa(Te("insert into empresa (descricao, fantasia, razaosocial, cnpj, ativo, numerovenda) values "
                          "('MATRIZ','Casa Central','CASA CENTRAL LTDA','12.345.678/0001-90','S',120), "
                          "('FILIAL','Casa Norte','CASA NORTE LTDA','12.345.678/0002-71','S',15)"));
        // There is no where clause, so both companies get the same counters.
        banco().executa(Te("update empresa set numerocompra=48, numeroorcamento=301, numeroordemservico=77, "
                           "numeropedido=12, numnotafiscaleletronica=5120, numnotafiscalconsumidoreletronica=20931, "
                           "numerodav=880, nummdfe=3"));
        banco().executa(Te("create table cliente (recno int auto_increment primary key, Empresa varchar(15))"));
        banco().executa(Te("insert into cliente (Empresa) values ('FILIAL'), ('MATRIZ')"));
        // The form registry outlives a test, so it is emptied here and again in TearDown. A test
        // that needs the registered screens registers them itself.
        LimpaRegistroFormularios();
    }
    // A shown window that has the keyboard, as on a desktop.
    TTabelaEmpresa* janelaAtiva() {
        // The window has no owner. Most tests delete it themselves, and TearDown finds the rest by
        // its object name. The activation and the event round after it let focusWidget() report a
        // control of this window.
        auto* w = new TTabelaEmpresa;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }
    static void tecla(QWidget* alvo, int k) {
        // Return carries its "\r" as a real keyboard would, and other keys carry no text. The
        // event goes straight to the given widget wherever the focus is, and the event round
        // afterwards lets posted work finish before the test looks at the result.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(alvo, &e);
        QApplication::processEvents();
    }
    // A click of the mouse on a cell of the companies' grid.
    static void clica(TTabelaEmpresa* w, int linha, int coluna) {
        GradeDados* g = w->DbgEmpresa;
        // visualRect() answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the grid. The columns used by the tests are 0 name, 1 fantasia, 2
        // razaosocial, 3 cnpj, 4 cga and 5 ativo.
        Pessoa::Clica(g->viewport(), g->visualRect(g->modelo()->index(linha, coluna)).center());
    }
    void TearDown() override {
        // Deleting a window deletes its pop-ups, top-level widgets too.
        QList<QPointer<QWidget>> janelas;
        // The windows are collected first and deleted afterwards, because deleting one may take
        // others on the list with it. Their QPointer is then null, and deleting null does nothing.
        // The base class's TearDown comes last, once the windows are gone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"TabelaEmpresa") janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
};

}  // namespace

TEST_F(JanelaEmpresa, MenuOpensTheCompaniesAndTheirScreenshot) {
    // The right to delete is left out on purpose of the check below: the insert button must be
    // enabled and the delete button not.
    proceda().ListaDireitos = QStringList{Te("empresaver"), Te("empresaalterar"), Te("empresaincluir")};
    // SetUp emptied the registry. Without this call the menu would have no registered companies
    // screen to open.
    RegistraTelasTabelas();
    std::unique_ptr<TFrameMenu> tabelas(CriaFrameMenu(Te("TFrameMenuTabelas"), nullptr));
    ASSERT_TRUE(tabelas);
    tabelas->MontaMenu();
    ASSERT_NE(tabelas->botao(Te("Empresa")), nullptr);
    QString titulo, primeiraColuna;
    // Each flag starts at the opposite of what is expected, so the checks fail if the timer finds
    // no window and leaves them untouched.
    bool provisorio = true, excluir = true, incluir = false;
    // The menu's click returns after the window is closed, so everything read from the window is
    // read here, inside its event loop, and copied out for the checks that follow.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TTabelaEmpresa*>(InstanciaFormulario(Te("TTabelaEmpresa")));
        if (!w) return;
        provisorio = EhFormularioProvisorio(w);
        titulo = w->windowTitle();
        primeiraColuna = w->modeloEmpresa()->headerData(0, Qt::Horizontal).toString();
        excluir = w->botao(Te("BtExcluir"))->isEnabled();
        incluir = w->botao(Te("BtIncluir"))->isEnabled();
        const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
        // The picture is taken only when a folder is named. The window is first brought to a fixed
        // size and to the page with the number grid.
        if (!pasta.isEmpty()) {
            w->showNormal();
            w->resize(1100, 640);
            w->PgConfig->setCurrentIndex(w->PgConfig->indexOf(w->DbgNumero));
            QApplication::processEvents();
            w->grab().save(pasta + Te("/tabela-empresa.png"));
        }
        // Ends the wait of the menu's click.
        w->close();
    });
    tabelas->botao(Te("Empresa"))->click();
    EXPECT_FALSE(provisorio);
    EXPECT_EQ(titulo, Te(" Tabela de Empresas do Grupo ( Total = 2 )"));
    EXPECT_EQ(primeiraColuna, Te("Nome Empresa"));
    EXPECT_FALSE(excluir);
    EXPECT_TRUE(incluir);
}

TEST_F(JanelaEmpresa, ANameTypedInTheGridIsFollowedAndNeedsTheRight) {
    proceda().ListaDireitos = QStringList{Te("empresaalterar")};
    auto* w = janelaAtiva();
    ModeloConsulta* m = w->modeloEmpresa();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), Te("FILIAL"));
    clica(w, 0, 0);
    // The blanks around the name are typed on purpose: the stored name is expected without them,
    // in the company row and in the customers alike.
    Pessoa::Digita(Te(" Filial Sul "));
    Pessoa::Enter();
    w->botao(Te("BtGravar"))->click();
    EXPECT_EQ(banco().consulta(Te("select descricao from empresa order by recno")),
              (QStringList{Te("MATRIZ"), Te("Filial Sul")}));
    // The customer that held FILIAL now holds the new name, and MATRIZ's customer is untouched.
    EXPECT_EQ(banco().consulta(Te("select Empresa from cliente order by recno")),
              (QStringList{Te("Filial Sul"), Te("MATRIZ")}));
    // `ativo` upper-cased; another letter refused at the save and nothing stored.
    ASSERT_TRUE(w->Empresa.localiza(Te("descricao"), Te("Filial Sul")));
    // The row is looked up by its new name and its position asked for, since a renamed company
    // need not stay at the same place in a list sorted by name.
    clica(w, w->Empresa.posicaoAtual(), 5);
    Pessoa::Digita(Te("n"));
    Pessoa::Enter();
    w->botao(Te("BtGravar"))->click();
    EXPECT_EQ(banco().consulta(Te("select ativo from empresa where recno=2")), QStringList{Te("N")});
    apresentador_.limpa();
    clica(w, w->Empresa.posicaoAtual(), 5);
    Pessoa::Digita(Te("X"));
    Pessoa::Enter();
    w->botao(Te("BtGravar"))->click();
    // The cell accepts the X; the refusal comes at the save, and the N stored before stays on the
    // server.
    EXPECT_EQ(apresentador_.textos(), QStringList{Te("ANA ativo só pode ser (S=Sim ou N=Não) !!!")});
    EXPECT_EQ(banco().consulta(Te("select ativo from empresa where recno=2")), QStringList{Te("N")});
    EXPECT_EQ(w->DbgEmpresa->campoAtual(), Te("ativo")) << "the refusal shows its column";
    delete w;

    // The first window is gone before the right is taken away, and a new one is opened without it.
    proceda().ListaDireitos.clear();
    w = janelaAtiva();
    apresentador_.limpa();
    clica(w, 0, 1);
    Pessoa::Digita(Te("Outra"));
    Pessoa::Enter();
    // No save button is pressed in this part. The typing alone brings the refusal, and the query
    // is still in navigation afterwards.
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Te("ANA você não tem direito a alterar esta tabela, operação Abortada !!!")});
    EXPECT_EQ(w->Empresa.estado(), EstadoConsulta::Navegacao);
    delete w;
}

TEST_F(JanelaEmpresa, AnEmptyTableKeepsTheWindowOpenWhicheverWayItIsClosed) {
    auto* w = new TTabelaEmpresa;
    // Closing may delete the window, so it is watched through a QPointer instead of being trusted
    // to exist.
    QPointer<TTabelaEmpresa> vivo(w);
    w->show();
    // The rows go directly on the server while the window is open. The refusal below therefore
    // cannot rest on the two rows read at the opening.
    banco().executa(Te("delete from empresa"));
    apresentador_.limpa();
    w->close();  // the close box
    EXPECT_TRUE(vivo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Te("ANA, a tabela de empresa tem que ter no mínimo (1) uma empresa cadastrada !!!")});
    banco().executa(Te("insert into empresa (descricao) values ('MATRIZ')"));
    w->SaidaClick();
    QApplication::processEvents();
    // Accepts both ends, a window deleted or one merely hidden.
    EXPECT_FALSE(vivo && vivo->isVisible());
}

TEST_F(JanelaEmpresa, DeleteAsksAndIsRefusedWhileACustomerUsesTheCompany) {
    proceda().ListaDireitos = QStringList{Te("empresaexcluir")};
    // A company that no customer names, for the delete that must succeed.
    banco().executa(Te("insert into empresa (descricao) values ('VAZIA')"));
    auto* w = new TTabelaEmpresa;
    QPointer<TTabelaEmpresa> vivo(w);
    ASSERT_TRUE(w->Empresa.localiza(Te("descricao"), Te("FILIAL")));
    apresentador_.limpa();
    apresentador_.responde(Te("SIM"));
    // The abort comes after both messages: the question is asked first, and the customers are
    // looked at once the answer is SIM.
    EXPECT_THROW(w->ExcluirClick(), AbortoSilencioso);
    EXPECT_EQ(apresentador_.textos(),
              (QStringList{Te("ANA, Deseja Excluir este Registro ?"),
                           Te("ANA, Impossível Excluir, Empresa utilizada no Arquivo de Clientes !!!")}));
    ASSERT_TRUE(w->Empresa.localiza(Te("descricao"), Te("VAZIA")));
    apresentador_.limpa();
    // One answer serves one question, so it is queued again for the second delete.
    apresentador_.responde(Te("SIM"));
    w->ExcluirClick();
    EXPECT_EQ(banco().consulta(Te("select descricao from empresa order by recno")),
              (QStringList{Te("MATRIZ"), Te("FILIAL")}));
    delete vivo.data();
}

TEST_F(JanelaEmpresa, PharmacyPaymentMethodIsPickedFromThePaymentMethods) {
    QList<ArgumentosPesquisaCombo> pedidos;
    // The hook is global and this lambda refers to a local list. It is set back to null before the
    // test ends, or a later focus would write to a list that no longer exists.
    PesquisaComboGancho = [&pedidos](const ArgumentosPesquisaCombo& a) { pedidos << a; };
    auto* w = new TTabelaEmpresa;
    w->show();
    auto* ed = w->findChild<QWidget*>(Te("Dbfarmaciapagamento"));
    ASSERT_NE(ed, nullptr);
    // The focus event is sent by hand, so the test does not depend on the window being the active
    // one. One entry must make exactly one request.
    QFocusEvent entrada(QEvent::FocusIn);
    QApplication::sendEvent(ed, &entrada);
    ASSERT_EQ(pedidos.size(), 1);
    // The request names the table and column to choose from, and the next check the company field
    // that receives the choice.
    EXPECT_EQ(pedidos[0].tabela + u'.' + pedidos[0].coluna, Te("formapag.descricao"));
    EXPECT_EQ(pedidos[0].campo.nome(), Te("farmaciapagamento"));
    // The height follows the edit's own, seven times over, whatever the style makes it.
    EXPECT_EQ(pedidos[0].altura, ed->height() * 7);
    PesquisaComboGancho = nullptr;
    delete w;
}

TEST_F(JanelaEmpresa, EnterWalksTheGridAndTheEditsAndTheTelephoneStoresTheCompany) {
    proceda().ListaDireitos = QStringList{Te("empresaalterar")};
    auto* w = janelaAtiva();
    ModeloConsulta* m = w->modeloEmpresa();
    QTableView* g = w->DbgEmpresa;
    // Over the grid: the next column, the last one staying put.
    const struct {
        // Column 3 is missing from the pairs because Enter on the CNPJ leaves the grid, which is
        // checked just below. From 5, the last one, the cursor stays where it is.
        int de, para;
    } colunas[] = {{0, 1}, {1, 2}, {4, 5}, {5, 5}};
    for (const auto& c : colunas) {
        g->setCurrentIndex(m->index(1, c.de));
        g->setFocus();
        tecla(g, Qt::Key_Return);
        EXPECT_EQ(g->currentIndex().column(), c.para) << c.de;
        EXPECT_EQ(g->currentIndex().row(), 1) << c.de;
    }
    // From the CNPJ to the state registration, on its page.
    auto* ie = w->findChild<QWidget*>(Te("DbInscricaoEstadual"));
    ASSERT_NE(ie, nullptr);
    // Row 0 is FILIAL, so what is typed on the pages from here on belongs to that company.
    g->setCurrentIndex(m->index(0, 3));
    g->setFocus();
    tecla(g, Qt::Key_Return);
    // The page has to come to the front along with the focus, since a control on a hidden page
    // cannot hold the keyboard.
    EXPECT_TRUE(w->PgConfig->currentWidget()->isAncestorOf(ie));
    EXPECT_EQ(QApplication::focusWidget(), ie);
    // In an edit: the next control, and what was typed is in the row.
    auto* ed = static_cast<QLineEdit*>(ie);
    ed->setText(Te("123456"));
    // setText() does not emit textEdited, which real typing does. It is emitted by hand so that
    // the edit takes the text as typed.
    emit ed->textEdited(ed->text());
    tecla(ed, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), ie);
    // The value is in the row held by the window, and no save has been asked for yet.
    EXPECT_EQ(w->Empresa.campo(u"InscricaoEstadual").comoTexto(), Te("123456"));
    // The telephone stores the row at once and hands the typing to the grid.
    auto* fone = w->findChild<QLineEdit*>(Te("DbTelefone"));
    ASSERT_NE(fone, nullptr);
    fone->setFocus();
    fone->setText(Te("1933334444"));
    emit fone->textEdited(fone->text());
    tecla(fone, Qt::Key_Return);
    EXPECT_EQ(w->Empresa.estado(), EstadoConsulta::Navegacao);
    // One save stores both fields: the state registration left waiting in the row goes to the
    // server together with the telephone.
    EXPECT_EQ(banco().consulta(Te("select concat(InscricaoEstadual,'/',Telefone) from empresa where descricao='FILIAL'")),
              QStringList{Te("123456/1933334444")});
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentIndex().column(), 0);
    // The cursor is back on the name of the same company, not on whichever row a reopening might
    // leave current.
    EXPECT_EQ(m->index(g->currentIndex().row(), 0).data().toString(), Te("FILIAL"));
    delete w;
}

TEST_F(JanelaEmpresa, EnterEndingACellsEditStoresItAndWalksOnUnlessRefused) {
    proceda().ListaDireitos = QStringList{Te("empresaalterar")};
    auto* w = janelaAtiva();
    GradeDados* g = w->DbgEmpresa;
    clica(w, 0, 1);
    Pessoa::Digita(Te("Casa Sul"));
    Pessoa::Enter();
    EXPECT_EQ(w->Empresa.campo(u"fantasia").comoTexto(), Te("Casa Sul"));
    // Enter closes the editor, puts the text into the row and moves from column 1 to 2. The server
    // gets it at the save button.
    EXPECT_EQ(g->currentIndex().column(), 2);
    w->botao(Te("BtGravar"))->click();
    EXPECT_EQ(banco().consulta(Te("select fantasia from empresa where descricao='FILIAL'")), QStringList{Te("Casa Sul")});
    // A name the save refuses: its column is selected and nothing is stored.
    apresentador_.limpa();
    clica(w, 0, 0);
    // The apostrophe is accepted while typing and refused at the save, with the cursor put back on
    // the name.
    Pessoa::Digita(Te("D'X"));
    Pessoa::Enter();
    w->botao(Te("BtGravar"))->click();
    EXPECT_EQ(apresentador_.textos(), QStringList{Te("ANA, não é permitido Apóstrofo no Nome da Empresa !!!")});
    EXPECT_EQ(g->currentIndex().column(), 0);
    EXPECT_EQ(banco().consulta(Te("select descricao from empresa order by recno")), (QStringList{Te("MATRIZ"), Te("FILIAL")}));
    delete w;
}

// A CNPJ typed into the company row is refused by name unless it is 14
// digits whose check digits hold; its column is selected for the correction
// and nothing is stored.  A right one is stored.
TEST_F(JanelaEmpresa, ATypedCnpjIsRefusedUnlessItsCheckDigitsHold) {
    proceda().ListaDireitos = QStringList{Te("empresaalterar")};
    auto* w = janelaAtiva();
    GradeDados* g = w->DbgEmpresa;
    const struct {
        // The CNPJ as typed and the reason expected in the message.
        const char* cnpj;
        const char* motivo;
    } recusados[] = {
        {"abc11222333000181", "só pode ter números"},
        {"11.222.333/0001-80", "os dígitos verificadores não conferem"},
        {"1122233300018", "deve ter 14 dígitos"},
    };
    for (const auto& caso : recusados) {
        apresentador_.limpa();
        clica(w, 0, 3);
        Pessoa::Digita(Te(caso.cnpj));
        Pessoa::Enter();
        w->botao(Te("BtGravar"))->click();
        ASSERT_EQ(apresentador_.textos().size(), 1) << caso.cnpj;
        const QString texto = apresentador_.textos().first();
        // The message must quote the number exactly as typed, punctuation and letters included.
        EXPECT_TRUE(texto.contains(Te("CNPJ [") + Te(caso.cnpj) + Te("] da empresa é inválido: ") + Te(caso.motivo)))
            << texto.toStdString();
        EXPECT_EQ(g->currentIndex().column(), 3) << caso.cnpj;
        EXPECT_EQ(banco().consulta(Te("select cnpj from empresa where descricao='FILIAL'")),
                  QStringList{Te("12.345.678/0002-71")});
        // Undoes the refused row, so the next case starts again from the stored number.
        w->botao(Te("BtCancelar"))->click();
    }
    apresentador_.limpa();
    clica(w, 0, 3);
    Pessoa::Digita(Te("11.222.333/0001-81"));
    Pessoa::Enter();
    w->botao(Te("BtGravar"))->click();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // The number is stored with the punctuation it was typed with.
    EXPECT_EQ(banco().consulta(Te("select cnpj from empresa where descricao='FILIAL'")), QStringList{Te("11.222.333/0001-81")});
    delete w;
}

// Editing a company row with the keyboard: Tab goes to the next column with
// what was typed kept in its own column; the name (the key every business
// table holds) takes typing only where the person clicked; Cancelar undoes
// the row; Enter on a cell whose save is refused leaves the program standing
// with the message shown after the editor closed.
TEST_F(JanelaEmpresa, TabWalksTheRowTheKeyIsTypedOnlyWhereClickedAndCancelUndoes) {
    proceda().ListaDireitos = QStringList{Te("empresaalterar"), Te("empresaincluir")};
    auto* w = janelaAtiva();
    // From here on the messages are read from this object and not from apresentador_. It also
    // tells which of them appeared while a cell's editor was still open.
    ApresentadorModal modal;
    // Gathers the warnings of the grid's view; the test expects none.
    AvisosDeVisao avisos;
    GradeDados* g = w->DbgEmpresa;
    // The program leaves the cursor on the first company's name (as the
    // telephone's Enter does): typing there at once goes to the next column,
    // never into the name.
    g->setCurrentIndex(g->model()->index(0, 0));
    g->setFocus();
    // The cursor stands on the name but was put there by the program, so the text lands in
    // fantasia. Each Tab then moves one column on, through razaosocial and cnpj to cga, while the
    // name keeps FILIAL.
    Pessoa::Digita(Te("Loja Um"));
    Pessoa::Aperta(Qt::Key_Tab);
    Pessoa::Digita(Te("Loja Um Comercio"));
    Pessoa::Aperta(Qt::Key_Tab);
    Pessoa::Digita(Te("12.345.678/0002-71"));
    Pessoa::Aperta(Qt::Key_Tab);
    EXPECT_EQ(g->campoAtual(), Te("cga"));
    EXPECT_EQ(w->Empresa.campo(u"descricao").comoTexto(), Te("FILIAL"));
    EXPECT_EQ(w->Empresa.campo(u"fantasia").comoTexto(), Te("Loja Um"));
    EXPECT_EQ(w->Empresa.campo(u"razaosocial").comoTexto(), Te("Loja Um Comercio"));
    EXPECT_EQ(w->Empresa.campo(u"cnpj").comoTexto(), Te("12.345.678/0002-71"));
    if (!PastaCapturas().isEmpty()) {
        w->showNormal();
        w->resize(1366, 768 - 30);
        QApplication::processEvents();
        SalvaCaptura(w, Te("empresas-linha-digitada-com-tab"));
    }
    w->botao(Te("BtCancelar"))->click();
    EXPECT_EQ(w->Empresa.estado(), EstadoConsulta::Navegacao);
    // The row is back to what was stored, and the query below shows that the server's copy had not
    // changed in the meantime.
    EXPECT_EQ(w->Empresa.campo(u"fantasia").comoTexto(), Te("Casa Norte"));
    EXPECT_EQ(banco().consulta(Te("select concat_ws('|',descricao,fantasia,razaosocial,cnpj) from empresa where recno=2")),
              QStringList{Te("FILIAL|Casa Norte|CASA NORTE LTDA|12.345.678/0002-71")});
    // A name clicked into takes the typing; Enter on it with a name the save
    // refuses, then Salvar: the message once, no editor under it.
    clica(w, 0, 0);
    Pessoa::Digita(Te("MATRIZ"));
    Pessoa::Enter();
    // The row takes the duplicate name when the cell is left. That MATRIZ already exists is found
    // at the save.
    EXPECT_EQ(w->Empresa.campo(u"descricao").comoTexto(), Te("MATRIZ"));
    w->botao(Te("BtGravar"))->click();
    // Exactly one message is expected, although both the Enter and the save button could have
    // brought it up.
    EXPECT_EQ(modal.textos(), QStringList{Te("ANA, nome de Empresa já existe !!!")});
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_EQ(g->campoAtual(), Te("descricao"));
    w->botao(Te("BtCancelar"))->click();
    EXPECT_EQ(banco().consulta(Te("select descricao from empresa order by recno")), (QStringList{Te("MATRIZ"), Te("FILIAL")}));
    delete w;
}

TEST_F(JanelaEmpresa, KeysAndMouseMovesRestartTheIdleFilm) {
    TVariaveis variaveis;
    // The global points to a local object, so it is set back to null before the test returns.
    Variaveis = &variaveis;
    // Time moves only when the test advances it, so the 60 seconds cost no waiting.
    UsaRelogioManualTemporizadores(true);
    auto* w = janelaAtiva();
    Temporizador& filme = variaveis.TempoFilme;
    filme.setInterval(60000);
    // Lets 50 of the 60 seconds pass, makes the gesture and asks when the film is due. Restarted,
    // it is due 60000 ms from now; left alone, it would be due in 10000. A film that the gesture
    // stopped altogether also counts as a failure.
    const auto espera = [&](const std::function<void()>& gesto) {
        filme.setEnabled(true);
        AvancaRelogioTemporizadores(50000);
        gesto();
        return filme.enabled() && filme.proximoDisparo() == AgoraTemporizadores() + 60000;
    };
    EXPECT_TRUE(espera([&] { tecla(w->DbgEmpresa, Qt::Key_Right); }));
    auto* cidade = w->findChild<QWidget*>(Te("DbCidade"));
    ASSERT_NE(cidade, nullptr);
    EXPECT_TRUE(espera([&] { tecla(cidade, Qt::Key_A); }));
    // A mouse move goes to the widget under the pointer, so the window, the grid's viewport, the
    // pages and a button are tried one by one. The casts give the list a single element type.
    for (QWidget* alvo : {static_cast<QWidget*>(w), w->DbgEmpresa->viewport(), static_cast<QWidget*>(w->PgConfig),
                          static_cast<QWidget*>(w->botao(Te("BtGravar")))}) {
        EXPECT_TRUE(espera([&] {
            // No button is held: moving the mouse is enough to restart the film.
            QMouseEvent mov(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(alvo, &mov);
        })) << alvo->objectName().toStdString();
    }
    // The window goes first, then the timers are switched off, and the global is cleared last,
    // while the object it points to still exists.
    delete w;
    DesligaTemporizadores();
    Variaveis = nullptr;
}

TEST_F(JanelaEmpresa, AnEditOnThePagesStartsNoEditWithoutTheRight) {
    proceda().ListaDireitos.clear();
    auto* w = janelaAtiva();
    apresentador_.limpa();
    // The edit is started on the query itself, without the grid, so the refusal is shown to lie in
    // the query's own way into edit. The window is left for TearDown to delete.
    EXPECT_THROW(w->Empresa.edita(), AbortoSilencioso);
    EXPECT_EQ(w->Empresa.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(apresentador_.textos(), QStringList{Te("ANA você não tem direito a alterar esta tabela, operação Abortada !!!")});
}

// A text longer than its column is refused naming the box by the caption the
// person reads over it ("Nat Operação"), not by the column's name.
TEST_F(JanelaEmpresa, ALengthRefusalNamesTheBoxByItsCaption) {
    // The column is added before the window is opened, so the window finds it with its width of
    // one character.
    banco().executa(Te("alter table empresa add CodigoNatureza varchar(1)"));
    proceda().ListaDireitos = QStringList{Te("empresaalterar")};
    auto* w = janelaAtiva();
    auto* natureza = w->findChild<EditDados*>(Te("DbCodigoNatureza"));
    ASSERT_NE(natureza, nullptr);
    // Brings the page that holds the edit to the front, so that the edit can take the focus.
    for (int i = 0; i < w->PgConfig->count(); ++i)
        if (w->PgConfig->widget(i)->isAncestorOf(natureza)) w->PgConfig->setCurrentIndex(i);
    QApplication::processEvents();
    apresentador_.limpa();
    natureza->setFocus();
    for (const QChar c : Te("55")) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. Two characters go into a column of one.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(natureza, &e);
    }
    tecla(natureza, Qt::Key_Return);
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Te("O campo \"Nat Operação\" não aceita um texto de 2 caracteres: use no máximo 1.")});
    // The refused text stays in the box, so the person can shorten it instead of typing it again.
    EXPECT_EQ(natureza->text(), Te("55"));
    delete w;
}

