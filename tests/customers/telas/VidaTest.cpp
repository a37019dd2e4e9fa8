// The customer account desk offscreen with the scripted presenter: how it
// opens, the search bar, the two Enters of the credit gate with what they
// hand over, the open receivables (marks, fine and interest) and the
// registry entry the sales screen reaches.

#include "support/DevolucaoJanela.h"
#include "support/TelaCadastroTeste.h"

#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "customers/ArquivosCliente.h"
#include "platform/sys/Caminhos.h"
#include "customers/telas/Vida.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QFile>
#include <QWindow>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Exercises the customer desk against the test database, with the scripted presenter answering its
// dialogs and a hook answering its requests for a supervisor's release. SetUp fills the tables
// with six customers and one prospect; a test then sets its rights, settings and receivables first
// and opens the desk with abre afterwards, since opening already reads them. Input goes in as key
// and mouse events or as direct calls to the desk's handlers. Results are read back from the
// widgets, from the tables through um, and from the globals that carry the choice to the calling
// screen, such as FormProceda and IdClienteEscolhido.
class TelaVida : public TelaCadastroTeste<TVidaCliente> {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure inside the base set-up only returns from that function, so
        // this one has to stop by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "contat"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "recpag"));
        // Leaves the rows inserted below as the whole table; the name lists and counts expected by
        // the tests depend on that.
        banco().executa(QStringLiteral("delete from cliente"));
        // The rows differ on purpose and tests lean on the details. JOSE has a limit of 1000, fine
        // 2, interest 1, due day 5 and the payment form BOLETO, which debits the limit; MARIA
        // alone has a code with letters and a phone beginning with 4444; D'ÁVILA brings the
        // apostrophe and the CNPJ; JOSEFA contains JOSE. Six rows are also one more than the desk
        // lists on opening. Changing a value or adding a customer can shift several expectations.
        for (const char* sql : {
                 "create table marca (marca varchar(200))",
                 "create table formapag (recno int auto_increment primary key, Descricao varchar(30),"
                 " DebitarLimiteCreditoCliente varchar(1))",
                 "insert into formapag (Descricao,DebitarLimiteCreditoCliente) values ('BOLETO','S')",
                 "insert into cliente (id_cliente,fantasia,nome,codigo,cpf,cgc,foneresidencial,fonecomercial,"
                 "limitecredito,tipocli,apelido,formapagamento,vendedor,preco,vencimento,atividade,juros,multa) values"
                 " (1,'JOSE','JOSE DA SILVA','0000000123','012.345.678-90','','3333-1111','3333-2222',1000,'BOM',"
                 "'ZE','BOLETO','RUI','2',5,'COMERCIO',1,2),"
                 " (2,'MARIA','MARIA LUZ','AB12','222.333.444-55','','4444-1111','','0','BOM','','','','0',10,'',0,0),"
                 " (3,'D''ÁVILA','DAVILA LTDA','0000000003','','11.222.333/0001-44','','',0,'BOM','','','','0',1,'',0,0),"
                 " (4,'JOSEFA','JOSEFA MELO','0000000004','','','','',0,'BOM','','','','0',1,'',0,0),"
                 " (5,'ANTONIO','ANTONIO REIS','0000000005','','','','',0,'BOM','','','','0',1,'',0,0),"
                 " (6,'BENTO','BENTO REIS','0000000006','','','','',0,'BOM','','','','0',1,'',0,0)",
             })
            banco().executa(QString::fromUtf8(sql));
        // The prospects carry the desk's columns.
        banco().executa(QStringLiteral("create table clipot as select ") + Vida::ColunasCliente() +
                        QStringLiteral(" from cliente limit 0"));
        // recno 1 and id_cliente 9 differ so that a test can tell which of the two is handed over
        // for a prospect.
        banco().executa(QStringLiteral("insert into clipot (recno,id_cliente,fantasia,nome) values (1,9,'PROSPECTO','P LTDA')"));
        // Points the desk at the marca table created above, where the tests count the marked
        // receivables.
        TabelaMarca = QStringLiteral("marca");
        novaEstacao();
        // The rights every test starts with. A later call replaces the list instead of adding to
        // it, so a test that wants one more right has to repeat this one.
        direitos({QStringLiteral("vidaverfinanceiro")});
        // Emptied before the desk registers itself, because some tests register entries whose
        // lambdas capture their own locals by reference and must not be reached once that test is
        // over.
        LimpaRegistroFormularios();
        RegistraTelasVida();
        // Each request is recorded before it is answered, so a test can check both how many were
        // made and what they said. The answer is liberar_, which stays false here: every release
        // asked for is refused.
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            liberacoes_ << p;
            return liberar_;
        };
    }
    void TearDown() override {
        // The hook is global and its lambda holds this fixture, so it has to go before the fixture
        // does.
        LiberacaoSupervisorGancho = nullptr;
        TelaCadastroTeste::TearDown();
    }
    // Inserts one open receivable, payable by BOLETO so that it counts against the credit limit.
    // The name goes through Aspas because one customer has an apostrophe. The amount is written
    // with QString::number's default six significant digits, enough for the small values used here
    // but not for something like 1234567.
    void recebivel(const QString& cliente, const char* tipo, const QDate& venc, double valor, const char* doc = "D1") {
        banco().executa(QStringLiteral("insert into recpag (cliente,tipo,datavencimento,valorprevisto,formapagamento,"
                                       "documento) values (") +
                        Aspas(cliente) + u',' + Aspas(QString::fromLatin1(tipo)) + u',' +
                        Aspas(venc.toString(QStringLiteral("yyyy-MM-dd"))) + u',' + QString::number(valor) +
                        QStringLiteral(",'BOLETO',") + Aspas(QString::fromLatin1(doc)) + u')');
    }
    // Creates the desk and lets Prepara load it, with the same argument order the sales screen's
    // entry uses. The new desk replaces the one held in tela without deleting it; a test that
    // needs the former desk gone deletes it first.
    TVidaCliente* abre(const QString& cliente, const QString& tipo = QStringLiteral("C"),
                       const QString& modulo = QStringLiteral("movimento")) {
        tela = new TVidaCliente;
        acao([&] { tela->Prepara(cliente, QStringLiteral("MATRIZ"), QString(), QString(), tipo, modulo); });
        return tela;
    }
    void enter(QWidget* w) { tecla(w, Qt::Key_Return, QStringLiteral("\r")); }
    // The program's today: the server's date, as the connection reads it.
    static QDate hoje() { return QDate::currentDate(); }
    // Reads the listed names by row index, which leaves the current record where it was, so a test
    // can call it between two gestures. A query that is not open gives an empty list.
    QStringList fantasias() {
        QStringList l;
        Consulta& c = tela->Cliente;
        if (!c.ativo()) return l;
        for (int i = 0; i < c.totalRegistros(); ++i) l << c.textoNaLinha(i, c.indiceCampo(u"fantasia"));
        return l;
    }
    QList<PedidoLiberacao> liberacoes_;
    bool liberar_ = false;
};

// ---- opening ---------------------------------------------------------------------------------------

TEST_F(TelaVida, OpeningWithoutNameListsFiveAndHidesTheAccount) {
    TVidaCliente* t = abre(QString());
    // Six customers are stored, so five shows that the opening list is cut short and not simply
    // the whole table.
    EXPECT_EQ(t->Cliente.totalRegistros(), 5);
    // isVisibleTo asks whether the widget would show if the desk did, so the check also holds
    // while the desk itself is not on screen.
    EXPECT_FALSE(t->PnSaldo->isVisibleTo(t));
    EXPECT_FALSE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    EXPECT_EQ(t->Page->tabText(0), QStringLiteral("&1 - ( Enter sobre no Nome do Cliente para Ver Débitos )"));
    EXPECT_EQ(t->DbgCliente->colunas().size(), 6);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cliente"));
}

TEST_F(TelaVida, NameWithoutExactMatchListsThoseContainingIt) {
    TVidaCliente* t = abre(QStringLiteral("OSE"));
    // OSE is inside both names but equal to neither, so the desk stays on the list and opens no
    // account.
    EXPECT_EQ(fantasias(), (QStringList{QStringLiteral("JOSE"), QStringLiteral("JOSEFA")}));
    EXPECT_FALSE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
}

TEST_F(TelaVida, ExactMatchInAnyCaseShowsTheAccountAtOnce) {
    // The receivable has to exist before the desk opens, because an exact name loads the account
    // during Prepara.
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(10), 100);
    TVidaCliente* t = abre(QStringLiteral("jose"));
    EXPECT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    EXPECT_TRUE(t->PnSaldo->isVisibleTo(t));
    EXPECT_EQ(t->RecPag.totalRegistros(), 1);
    EXPECT_EQ(t->Saldo->text(), QStringLiteral("100,00 "));
    // The limit of 1000 less the 100 still open, as BOLETO debits the limit. The trailing space
    // belongs to the text shown and the comparison is exact.
    EXPECT_EQ(t->SaldoDisponivel->text(), QStringLiteral("900,00 "));
    // Fine and interest come from the customer's own row, multa 2 and juros 1, formatted with two
    // decimals.
    EXPECT_EQ(t->EdMulta->text(), QStringLiteral("2,00"));
    EXPECT_EQ(t->EdJuros->text(), QStringLiteral("1,00"));
    EXPECT_EQ(t->Page->tabText(0), QStringLiteral("&1 - Pagamentos em Aberto ( Barra de Espaço Seleciona )"));
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty()) << "shown, not handed over yet";
}

TEST_F(TelaVida, PhoneModeAndProspectDesk) {
    // Set before opening, since the desk chooses its columns and labels while it is being
    // prepared.
    proceda().ListaConfigRede = {QStringLiteral("vidaclientebuscatelefone")};
    TVidaCliente* t = abre(QString());
    // Two more than the six of the ordinary desk; the next check finds the phones at positions 2
    // and 3.
    EXPECT_EQ(t->DbgCliente->colunas().size(), 8);
    EXPECT_EQ(t->DbgCliente->colunas().mid(2, 2),
              (QStringList{QStringLiteral("foneresidencial"), QStringLiteral("fonecomercial")}));
    EXPECT_EQ(t->LbCPF->text(), QStringLiteral("Fone Residen"));
    // The CPF edit searches the residential phone.
    t->CpfCliente->setText(QStringLiteral("4444"));
    enter(t->CpfCliente);
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("MARIA")});
    delete t;

    // Back to the ordinary mode, so that the prospects' desk opens without the phone setting.
    proceda().ListaConfigRede.clear();
    t = abre(QString(), QStringLiteral("P"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cliente Potencial"));
    EXPECT_EQ(t->TabelaCliente, QStringLiteral("clipot"));
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("PROSPECTO")});
}

// The prospects' desk hands itself over to the prospect's register, which
// holds the keyboard without holding up the call: the desk is minimised
// while the register is up and comes back maximised, in front and with the
// keyboard, once it has left the screen by any road.  It came back at once,
// under the register just opened.
TEST_F(TelaVida, TheDeskComesBackOnceTheProspectsRegisterIsGoneByEveryRoad) {
    RegistraFormulario(QStringLiteral("TClientePotencial"), [] { return new JanelaEntregue; });
    // As the register shows itself asked for "Modal": over every window, without waiting.
    RegistraEntrada(QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), [](QWidget* f, const PedidoEntrada&) {
        // A modal window that is shown, not executed: show returns at once, so the click that
        // opened the register ends while the register is still up.
        f->setWindowModality(Qt::ApplicationModal);
        f->show();
    });
    TVidaCliente* t = abre(QString(), QStringLiteral("P"));
    // Tells the register apart from other windows by its C++ type, so the check does not depend on
    // a title or an object name.
    const auto ehRegistro = [](QWidget* w) { return dynamic_cast<JanelaEntregue*>(w) != nullptr; };
    // The same desk goes through all three ways out, so each round also starts from what the
    // previous one left behind.
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        // Maximised and with its events delivered before the click, so that the maximised state
        // found at the end can be compared with a known start.
        t->showMaximized();
        QApplication::processEvents();
        t->NomePesquisaCliente->setText(QStringLiteral("PROSPECTO"));
        // The first lambda makes the click that opens the register, ehRegistro recognises it and
        // saida says how it is left; BtSaida names the button for the round that leaves by button.
        // A failure prints the description together with what the presenter was told.
        const DevolucaoVista v =
            ConfereDevolucao(t, [&] { t->ImAcessoCompleto->click(); }, ehRegistro, saida, QStringLiteral("BtSaida"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString() << apresentador_.textos().join(u'|').toStdString();
        EXPECT_TRUE(t->windowState() & Qt::WindowMaximized);
    }
}

// ---- search ----------------------------------------------------------------------------------------

TEST_F(TelaVida, SearchByCodeCpfAndLegalName) {
    TVidaCliente* t = abre(QString());
    struct Caso {
        const char* codigo;
        const char* achado;
    } casos[] = {{"123", "JOSE"}, {"ab12", "MARIA"}};
    // A code of digits is filled with zeros to ten places, so 123 finds 0000000123. One with
    // letters is not filled, and its case does not matter: ab12 finds AB12.
    for (const Caso& c : casos) {
        t->CodigoCliente->setText(QString::fromLatin1(c.codigo));
        enter(t->CodigoCliente);
        EXPECT_EQ(fantasias(), QStringList{QString::fromLatin1(c.achado)}) << c.codigo;
    }
    // Forgets the messages of the searches above, so the one checked next can only come from the
    // empty code.
    apresentador_.limpa();
    t->CodigoCliente->clear();
    enter(t->CodigoCliente);
    // An empty code is filled like any other number, which makes ten zeros; the desk searches for
    // that and reports it as not found.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Código [0000000000] não encontrado.")));

    // A CPF beginning with 0 is looked up; Enter again leaves the rows found.
    t->CpfCliente->setText(QStringLiteral("012"));
    enter(t->CpfCliente);
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("JOSE")});
    enter(t->CpfCliente);
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("JOSE")});

    // Typing searches by prefix; the apostrophe is only a character.
    t->NomePesquisaCliente->setText(QStringLiteral("D"));
    // setText sends no key, so the D alone starts no typed search; the apostrophe arrives as a
    // real key and the desk searches for both characters together. Unquoted in the SQL it would
    // end the string early.
    tecla(t->NomePesquisaCliente, Qt::Key_Apostrophe, QStringLiteral("'"));
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("D'ÁVILA")});
}

TEST_F(TelaVida, DocumentNumberListsEachCustomerOnce) {
    // Both documents begin with NF100 and belong to MARIA, so a search that gave one row per
    // receivable would list her twice.
    recebivel(QStringLiteral("MARIA"), "2", hoje().addDays(10), 10, "NF100-1");
    recebivel(QStringLiteral("MARIA"), "2", hoje().addDays(40), 10, "NF100-2");
    TVidaCliente* t = abre(QString());
    t->DocumentoFinanceiro->setText(QStringLiteral("NF100"));
    enter(t->DocumentoFinanceiro);
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("MARIA")});
}

// ---- the gate ----------------------------------------------------------------------------------------

TEST_F(TelaVida, SecondEnterHandsTheCustomerOverAndCloses) {
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(10), 100);
    TVidaCliente* t = abre(QString());
    // Narrows the grid to JOSE, which makes his the current row for the two Enters that follow.
    t->CodigoCliente->setText(QStringLiteral("123"));
    enter(t->CodigoCliente);
    // First Enter on the row: the account; second: the gate.
    enter(t->DbgCliente);
    ASSERT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    // The account is on screen but the choice is not made yet; handing over already at this point
    // would skip the gate.
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
    enter(t->DbgCliente);
    EXPECT_EQ(FormProceda->VidaCliente, QStringLiteral("JOSE"));
    EXPECT_EQ(FormProceda->ClienteLiberado, QStringLiteral("T"));
    EXPECT_EQ(IdClienteEscolhido, QStringLiteral("1"));
    // The customer's due day is stored as 5 and handed over with two digits.
    EXPECT_EQ(FormProceda->VencimentoFidelidade, QStringLiteral("05"));
    // The remaining limit travels as the text shown on the desk, trailing space included, not as a
    // number.
    EXPECT_EQ(FormProceda->LimiteRestante, QStringLiteral("900,00 "));
    EXPECT_TRUE(t->resultado().escolhido);
    // The result is read after the hand-over, so the desk must keep it, and itself, alive at least
    // until the caller has looked.
    EXPECT_EQ(t->resultado().aberto, Dinheiro::deDouble(100));
    EXPECT_FALSE(t->isVisible());
}

// What a person tries on the desk to take a customer: a double click on the
// row (or Enter on the name) shows the account, and then a double click, the
// Siga button or Enter where the person already is hands it over; the desk
// says how in a line of its own.
TEST_F(TelaVida, TheCustomerIsTakenByTheGesturesAPersonTriesAfterItsAccount) {
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(10), 100);
    enum class Gesto { Duplo, Siga, EnterNoNome };
    const struct {
        const char* nome;
        Gesto primeiro, segundo;
    } casos[] = {
        {"duplo clique e duplo clique", Gesto::Duplo, Gesto::Duplo},
        {"duplo clique e Siga", Gesto::Duplo, Gesto::Siga},
        {"Enter no nome e Enter no nome", Gesto::EnterNoNome, Gesto::EnterNoNome},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Left over from the previous round, the name would break the later check that the first
        // gesture hands nothing over.
        FormProceda->VidaCliente.clear();
        // The desk of the previous round may already be gone; tela is then null and deleting null
        // does nothing.
        delete tela.data();
        TVidaCliente* t = abre(QString());
        t->show();
        // Keyboard focus is given only within the active window, so without this the setFocus in
        // the name gesture might not take effect.
        QApplication::setActiveWindow(t);
        const auto* como = t->findChild<QLabel*>(QStringLiteral("LbComoEscolher"));
        ASSERT_NE(como, nullptr);
        EXPECT_TRUE(como->isVisibleTo(t));
        for (const char* trecho : {"Enter", "duplo clique", "Siga", "Saída"})
            EXPECT_TRUE(como->text().contains(QString::fromUtf8(trecho))) << trecho;
        const QStringList nomes = fantasias();
        // The row is looked up, not assumed, because the double click needs the position JOSE has
        // in the list on screen.
        const int linha = int(nomes.indexOf(QStringLiteral("JOSE")));
        ASSERT_GE(linha, 0);
        // Performs one gesture on the open desk. The double click is built from events sent to the
        // grid's viewport, since that is where an item view receives the mouse.
        const auto faz = [&](Gesto g) {
            if (g == Gesto::Siga) {
                t->ImSiga->click();
            } else if (g == Gesto::EnterNoNome) {
                t->NomePesquisaCliente->setFocus();
                enter(t->NomePesquisaCliente);
            } else {
                QWidget* v = t->DbgCliente->viewport();
                const QPoint p = t->DbgCliente->visualRect(t->DbgCliente->model()->index(linha, 0)).center();
                // The sequence a real double click produces: press, release, double click,
                // release. Each release reports no button held, because the buttons of a mouse
                // event are those still down after it.
                for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                          QEvent::MouseButtonRelease}) {
                    QMouseEvent e(tipo, QPointF(p), v->mapToGlobal(QPointF(p)), Qt::LeftButton,
                                  tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(v, &e);
                }
            }
            // Lets queued work run before the checks, such as a close or deletion that was put off
            // to the event loop.
            QCoreApplication::processEvents();
        };
        if (c.primeiro == Gesto::EnterNoNome) {
            // Enter on the empty name takes the grid's current row.
            t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE"));
            t->NomePesquisaCliente->clear();
        }
        faz(c.primeiro);
        // Checks that the first gesture did not destroy the desk before the raw pointer t is used
        // again.
        ASSERT_TRUE(tela);
        EXPECT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
        EXPECT_EQ(t->NomePesquisaCliente->text(), QStringLiteral("JOSE"));
        EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
        faz(c.segundo);
        EXPECT_EQ(FormProceda->VidaCliente, QStringLiteral("JOSE"));
        // The desk may be closed or already deleted by now. Testing tela first keeps t from being
        // read when it is gone.
        EXPECT_TRUE(!tela || !t->isVisible());
    }
}

TEST_F(TelaVida, ApostropheNameOverdueIsStoppedNeverReleasedSilently) {
    ConfigGlobal.DiasAtrasoBloqueio = 5;
    FormProceda->CampoSenhaLiberacao = QStringLiteral("SUPERVISOR");
    // Forty days late against the five allowed above, so the customer is well past the block.
    recebivel(QStringLiteral("D'ÁVILA"), "2", hoje().addDays(-40), 50);
    TVidaCliente* t = abre(QStringLiteral("D'ÁVILA"));
    ASSERT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    // The row is found only if the apostrophe was quoted in the receivables query too; otherwise
    // the customer would look free of debt and pass the gate.
    EXPECT_EQ(t->RecPag.totalRegistros(), 1);
    // The exact name has already opened the account, so one Enter is enough to reach the gate.
    enter(t->DbgCliente);
    // Exactly one request reached the supervisor and the hook refused it, hence the F and the
    // empty name below.
    ASSERT_EQ(liberacoes_.size(), 1);
    EXPECT_EQ(liberacoes_[0].texto, QStringLiteral("Liberada Venda / Pedido para o Cliente(a) D'ÁVILA"));
    EXPECT_EQ(FormProceda->ClienteLiberado, QStringLiteral("F"));
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
    // The desk stays open on the same customer.
    EXPECT_EQ(t->NomePesquisaCliente->text(), QStringLiteral("D'ÁVILA"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("com pendência Financeira em aberto")));
}

TEST_F(TelaVida, ProspectIsHandedOverByItsOwnId) {
    // A customer left from an earlier choice. Handing over a prospect has to clear it, or the
    // caller would hold the ids of two people.
    IdClienteEscolhido = QStringLiteral("1");
    TVidaCliente* t = abre(QStringLiteral("PROSPECTO"), QStringLiteral("P"));
    ASSERT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    EXPECT_EQ(t->RecPag.totalRegistros(), 0);
    enter(t->DbgCliente);
    EXPECT_EQ(FormProceda->VidaCliente, QStringLiteral("PROSPECTO"));
    // The prospect's id_cliente, not its recno, which is 1.
    EXPECT_EQ(IdClipotEscolhido, QStringLiteral("9"));
    EXPECT_TRUE(IdClienteEscolhido.isEmpty());
}

TEST_F(TelaVida, CustomerOutsideTheProfileIsNotTaken) {
    // All customers seeded are of type BOM, so this profile shuts every one of them out.
    FormProceda->ExibirTipoCliente = QStringLiteral("VIP");
    TVidaCliente* t = abre(QString());
    t->CnpjCliente->setText(QStringLiteral("11.222.333/0001-44"));
    enter(t->CnpjCliente);
    // The search still lists the row found; what the profile prevents is opening its account and
    // handing it over.
    EXPECT_EQ(fantasias(), QStringList{QStringLiteral("D'ÁVILA")});
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", [Nome Fantasia] fora do perfil da configuração !!!")));
    EXPECT_FALSE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Cliente"));
}

TEST_F(TelaVida, AltTwoOnTheFirstPageDoesNothing) {
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    ASSERT_EQ(t->Page->currentIndex(), 0);
    EXPECT_TRUE(tecla(t->DbgCliente, Qt::Key_2, QStringLiteral("2"), Qt::AltModifier));
    EXPECT_EQ(t->Page->currentIndex(), 0);
    // The digit counts pages from one and the tab index from zero, so Alt+2 leads to index 1. From
    // index 2 it moves; from the first page, checked above, it does not.
    t->Page->setCurrentIndex(2);
    tecla(t->DbgCliente, Qt::Key_2, QStringLiteral("2"), Qt::AltModifier);
    EXPECT_EQ(t->Page->currentIndex(), 1);
}

TEST_F(TelaVida, CommercialAddressIsSavedByEnterOnTheZipCode) {
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    t->Page->setCurrentWidget(t->PgAssinatura);
    // The order matters: Enter on the address comes first and Enter on the zip code last, which
    // saves both fields together.
    for (const auto& [campo, texto] : {std::pair{static_cast<QWidget*>(t->DbEnderecoComercial), QStringLiteral("RUA A")},
                                       std::pair{static_cast<QWidget*>(t->EdCep), QStringLiteral("40000-000")}}) {
        auto* e = static_cast<QLineEdit*>(campo);
        e->clear();
        // Typed character by character, as text without a key code. Key events count as the user's
        // editing, which a setText does not.
        for (QChar c : texto) tecla(e, 0, QString(c));
        enter(e);
    }
    // Joins both columns into one value to compare. concat_ws leaves nulls out along with their
    // separator, so an address that was not saved would show as a missing bar.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',enderecocomercial,cepcomercial) from cliente where fantasia='JOSE'")),
              QStringLiteral("RUA A|40000-000"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Gravado informação em Cliente !!!")));
    EXPECT_EQ(t->Page->currentIndex(), 0);
    // The record is out of edit mode again, so nothing is left pending once the desk is back on
    // its first page.
    EXPECT_EQ(t->Cliente.estado(), EstadoConsulta::Navegacao);
}

TEST_F(TelaVida, EscLeavesNoCustomer) {
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    // Both globals are filled with an old choice first; otherwise finding them empty after Esc
    // would prove nothing.
    FormProceda->VidaCliente = QStringLiteral("VELHO");
    IdClienteEscolhido = QStringLiteral("9");
    tecla(t->NomePesquisaCliente, Qt::Key_Escape);
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
    EXPECT_TRUE(IdClienteEscolhido.isEmpty());
}

TEST_F(TelaVida, UnknownNameIsRegisteredAndHandedOver) {
    direitos({QStringLiteral("vidaverfinanceiro"), QStringLiteral("AeiIncluirCliente")});
    QStringList pedidos;
    // The register is replaced by a bare widget; its entry below inserts the customer itself and
    // deletes the widget, so the desk finds the new row as soon as the call returns.
    RegistraFormulario(QStringLiteral("TCadastroCliente"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                    [&](QWidget* f, const PedidoEntrada& p) {
                        pedidos << p.argumentos.join(u'|');
                        banco().executa(QStringLiteral("insert into cliente (id_cliente,fantasia,nome,tipocli,"
                                                       "foneresidencial) values (7,") +
                                        Aspas(p.argumentos.value(0)) + u',' + Aspas(p.argumentos.value(0)) +
                                        QStringLiteral(",'BOM',") + Aspas(p.argumentos.value(2)) + u')');
                        delete f;
                    });
    TVidaCliente* t = abre(QString());
    t->NomePesquisaCliente->setText(QStringLiteral("NOVO CLIENTE"));
    // The answer has to be queued before the Enter, because the question comes up while the key is
    // being handled.
    apresentador_.responde(QStringLiteral("SIM"));
    enter(t->NomePesquisaCliente);
    ASSERT_EQ(pedidos.size(), 1);
    // The arguments start with the name typed and the company; the third is the one the entry
    // above stores as the residential phone.
    EXPECT_TRUE(pedidos[0].startsWith(QStringLiteral("NOVO CLIENTE|MATRIZ|")));
    // One Enter covers it all: after the registration the desk hands the new customer over without
    // showing the account first.
    EXPECT_EQ(FormProceda->VidaCliente, QStringLiteral("NOVO CLIENTE"));
    EXPECT_EQ(IdClienteEscolhido, QStringLiteral("7"));
    EXPECT_EQ(FormProceda->ClienteLiberado, QStringLiteral("T"));

    // Without the right: refused, nothing handed over.
    direitos({QStringLiteral("vidaverfinanceiro")});
    t = abre(QString());
    t->NomePesquisaCliente->setText(QStringLiteral("OUTRO"));
    enter(t->NomePesquisaCliente);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("[OUTRO] não Encontrado !!!")));
    // The first half of the test left NOVO CLIENTE here, so an empty name shows that the old
    // choice does not survive the refusal.
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
    EXPECT_EQ(FormProceda->ClienteLiberado, QStringLiteral("F"));
}

TEST_F(TelaVida, RegisterButtonOpensTheCustomerOrANewOne) {
    QStringList pedidos;
    RegistraFormulario(QStringLiteral("TCadastroCliente"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                    [&](QWidget* f, const PedidoEntrada& p) {
                        pedidos << p.argumentos.join(u'|');
                        delete f;
                    });
    TVidaCliente* t = abre(QString());
    // Three calls of the same handler: with no name, with a known one and with an unknown one.
    // Each adds one line to pedidos, compared in order at the end.
    acao([&] { t->AcessoCompletoClick(); });
    t->NomePesquisaCliente->setText(QStringLiteral("MARIA"));
    acao([&] { t->AcessoCompletoClick(); });
    // Unknown, without the right to register: the list without a name.
    t->NomePesquisaCliente->setText(QStringLiteral("NINGUEM"));
    acao([&] { t->AcessoCompletoClick(); });
    // Four arguments joined by bars. With a customer the name comes first and the last is empty;
    // without one the name is empty and the last is M. The unknown name gives the same line as the
    // blank one.
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("|MATRIZ||M"), QStringLiteral("MARIA|MATRIZ||"),
                                    QStringLiteral("|MATRIZ||M")}));
    EXPECT_TRUE(FormProceda->VidaCliente.isEmpty());
}

// ---- receivables -------------------------------------------------------------------------------------

TEST_F(TelaVida, SpaceMarksAndSelectAllClears) {
    // Inserted out of date order on purpose. Sorted by due date the rows become B (yesterday), A
    // (today) and C (in thirty days), which is how the checks below count them.
    recebivel(QStringLiteral("JOSE"), "2", hoje(), 100, "A");
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(-1), 40, "B");
    // Type 8 decides the status here: the row is due only in thirty days and still shows as Lista
    // Negra.
    recebivel(QStringLiteral("JOSE"), "8", hoje().addDays(30), 10, "C");
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    ASSERT_EQ(t->RecPag.totalRegistros(), 3);
    // Status of each row, in due-date order.
    const int s = t->RecPag.indiceCampo(u"situacao");
    EXPECT_EQ(t->RecPag.textoNaLinha(0, s), QStringLiteral("Vencido"));
    EXPECT_EQ(t->RecPag.textoNaLinha(1, s), QStringLiteral("Vence Hoje"));
    EXPECT_EQ(t->RecPag.textoNaLinha(2, s), QStringLiteral("Lista Negra"));
    EXPECT_EQ(t->DbgDebitos->coresDaCelula(0, 0).texto, QColor(255, 0, 0));
    EXPECT_EQ(t->DbgDebitos->coresDaCelula(2, 0).fundo, QColor(255, 0, 0));
    EXPECT_EQ(t->DbgDebitos->coresDaCelula(2, 0).texto, QColor(255, 255, 0));

    // vaiPara counts from one, while textoNaLinha and coresDaCelula count from zero. This goes to
    // A, the row of 100, whose colour is read below as row 1.
    t->RecPag.vaiPara(2);
    const QString recno = t->RecPag.campo(u"recno").comoTexto();
    tecla(t->DbgDebitos, Qt::Key_Space, QStringLiteral(" "));
    // A mark is kept in two places, the receivable's anexado column and a row in the marks table;
    // the sum on the desk has to follow both.
    EXPECT_EQ(um(QStringLiteral("select anexado from recpag where recno=") + recno), QStringLiteral("C"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("1"));
    EXPECT_EQ(t->EdSelecionado->text(), QStringLiteral("100,00"));
    EXPECT_EQ(t->DbgDebitos->coresDaCelula(1, 0).fundo, QColor(0xFF, 0xB1, 0x64));
    tecla(t->DbgDebitos, Qt::Key_Space, QStringLiteral(" "));
    // Unmarking empties the column again. An empty and a null string compare equal in Qt, so
    // either passes.
    EXPECT_EQ(um(QStringLiteral("select anexado from recpag where recno=") + recno), QString());
    EXPECT_EQ(t->EdSelecionado->text(), QStringLiteral("0,00"));

    // Select all: none marked marks all; some marked clears all.
    acao([&] { t->SelecionarClick(); });
    // All three rows: 100 + 40 + 10.
    EXPECT_EQ(t->EdSelecionado->text(), QStringLiteral("150,00"));
    t->DbgDebitosDblClick();
    // Rows are still marked when this second click comes, so it clears them all instead of marking
    // the rest.
    acao([&] { t->SelecionarClick(); });
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
    EXPECT_EQ(t->EdSelecionado->text(), QStringLiteral("0,00"));
}

TEST_F(TelaVida, FineAndInterestChangesAndProjection) {
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(7), 100, "A");
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(-10), 100, "B");
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    ASSERT_EQ(t->EdJuros->text(), QStringLiteral("1,00"));

    // Interest changed without the right and without a release.
    t->EdJuros->setText(QStringLiteral("2,00"));
    // setText does not move the focus, so the exit handler is called directly. Without the right
    // it asks for a release, the hook refuses, and the customer's 1,00 is put back.
    acao([&] { t->EdJurosExit(); });
    EXPECT_EQ(t->EdJuros->text(), QStringLiteral("1,00"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Juros não foi alterado !!!")));
    ASSERT_FALSE(liberacoes_.isEmpty());
    EXPECT_EQ(liberacoes_.last().chave, QStringLiteral("LiberaJuros"));
    EXPECT_FALSE(liberacoes_.last().motivo);

    // A fine of 0 refuses the projection.
    t->EdMulta->setText(QStringLiteral("0,00"));
    // The handler reads the box's state, and setChecked changes that without emitting clicked, so
    // the box is set first and the handler called after it.
    t->CkProjetar->setChecked(true);
    acao([&] { t->CkProjetarClick(); });
    // The refusal also takes the tick back, so the box does not claim a projection that was not
    // made.
    EXPECT_FALSE(t->CkProjetar->isChecked());

    // Fine 2 %, interest 1 % a day: 102,00 for next week, 112,00 ten days late.
    t->EdMulta->setText(QStringLiteral("2,00"));
    t->CkProjetar->setChecked(true);
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->CkProjetarClick(); });
    // A is not yet due and takes only the fine: 100 + 2 = 102. B is ten days late and adds ten
    // days at 1 %: 100 + 2 + 10 = 112. Rounding to four places keeps the text independent of the
    // column's own decimals.
    EXPECT_EQ(um(QStringLiteral("select group_concat(round(valorprevisto,4) order by documento) from recpag")),
              QStringLiteral("102.0000,112.0000"));
    // Projected rows are not charged again.
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->CkProjetarClick(); });
    EXPECT_EQ(um(QStringLiteral("select group_concat(round(valorprevisto,4) order by documento) from recpag")),
              QStringLiteral("102.0000,112.0000"));
}

// The projection is stored with each entry: the desk closed and opened again
// (or another workstation's) does not charge the fine a second time, and an
// entry added since is projected on its own.
TEST_F(TelaVida, ProjectionAfterReopeningTheDeskChargesOnce) {
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(7), 100, "A");
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(-10), 100, "B");
    // One whole visit to the desk: open, project, delete. As each visit has a new desk, nothing
    // kept in a widget can prevent a second charge; only what is stored in the table can.
    const auto projeta = [&] {
        TVidaCliente* t = abre(QStringLiteral("JOSE"));
        t->EdMulta->setText(QStringLiteral("2,00"));
        t->CkProjetar->setChecked(true);
        apresentador_.responde(QStringLiteral("SIM"));
        acao([&] { t->CkProjetarClick(); });
        delete tela.data();
    };
    const QString valores = QStringLiteral("select group_concat(round(valorprevisto,4) order by documento) from recpag");
    projeta();
    EXPECT_EQ(um(valores), QStringLiteral("102.0000,112.0000"));
    projeta();
    EXPECT_EQ(um(valores), QStringLiteral("102.0000,112.0000"));
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(7), 50, "C");
    projeta();
    // Only C changes, by the fine alone as it is not yet due: 50 + 1 = 51. The two projected
    // earlier keep their values.
    EXPECT_EQ(um(valores), QStringLiteral("102.0000,112.0000,51.0000"));
    // Every row now has a value in MultaProjetada, including C, which was added between two
    // visits.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where MultaProjetada is null")), QStringLiteral("0"));
}

// ---- country, workstation and product texts, focus colours, film, help and pictures ----------------

TEST_F(TelaVida, AngolaPatientsAndDentalTextsReachTheWindow) {
    banco().executa(QStringLiteral("update cliente set planosaude='UNIMED' where fantasia='JOSE'"));
    // Country, label and product are read while the desk opens, so they are set before abre.
    proceda().GlobalPais = QStringLiteral("ANGOLA");
    ConfigGlobal.AngolaNif = QStringLiteral("NIF/BI");
    ConfigModulo.paisvidatitular = true;
    Variaveis->SistemaAtivo = QStringLiteral("Dental Zelvar");
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    // Put back right after opening, before any check can end the test, as these globals outlive
    // it. The texts checked below were already fixed by then.
    proceda().GlobalPais = QStringLiteral("BRASIL");
    ConfigModulo.paisvidatitular = false;
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" Situação dos Pacientes"));
    EXPECT_EQ(t->LbFantasia->text(), QStringLiteral("Digite [Nome Paciente] + Enter"));
    EXPECT_EQ(t->LbRazaoSocial->text(), QStringLiteral("Digite [Nome Titular] + Enter"));
    EXPECT_EQ(t->LbIdentidade->text(), QStringLiteral("NIF/BI"));
    for (QWidget* w : std::initializer_list<QWidget*>{t->LbCPF, t->CpfCliente, t->LbCnpj, t->CnpjCliente})
        EXPECT_FALSE(w->isVisibleTo(t)) << w->objectName().toStdString();
    // Finds the heading by field name, so the check does not depend on the column's position.
    const auto titulo = [t](const char* campo) {
        return t->DbgCliente->model()->headerData(t->DbgCliente->colunaDoCampo(QString::fromLatin1(campo)),
                                                  Qt::Horizontal).toString();
    };
    EXPECT_EQ(titulo("fantasia"), QStringLiteral("Nome Paciente"));
    EXPECT_EQ(titulo("nome"), QStringLiteral("Nome Titular"));
    EXPECT_EQ(titulo("identidade"), QStringLiteral("NIF/BI"));
    EXPECT_FALSE(t->DbgCliente->colunaVisivel(QStringLiteral("cpf")));
    EXPECT_FALSE(t->DbgCliente->colunaVisivel(QStringLiteral("cgc")));
    // The dental product shows the health plan where the activity was.
    EXPECT_EQ(t->LbAtividade->text(), QStringLiteral(" Plano Saúde:"));
    EXPECT_EQ(t->DbAtividade->text(), QStringLiteral("UNIMED"));
    // Messages name the field by its shown label.
    t->NomePesquisaCliente->clear();
    acao([&] { t->SigaClienteClick(); });
    // The message puts the label in brackets of its own, so the brackets already in the label end
    // up nested.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o [Digite [Nome Paciente] + Enter] não pode ficar em Branco.")));
}

TEST_F(TelaVida, EveryBoundControlTakesTheFocusColours) {
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    const QColor amarelo(255, 255, 128), prata(192, 192, 192), branco(255, 255, 255), vermelho(255, 0, 0);
    const auto base = [](QWidget* w) { return w->palette().color(QPalette::Base); };
    // Paints the widget red, a colour the desk uses for neither state, so that the yellow or
    // silver found later can only come from the focus event.
    const auto pinta = [&](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, vermelho);
        w->setPalette(p);
    };
    // The event is sent straight to the widget, so the test needs no active window and the real
    // focus stays where it is.
    const auto foco = [](QWidget* w, QEvent::Type tipo) {
        QFocusEvent e(tipo, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &e);
    };
    // Edits: light yellow while in, silver once left.
    for (QWidget* w : std::initializer_list<QWidget*>{
             t->NomePesquisaCliente, t->RazaoSocialCliente, t->DocumentoFinanceiro, t->CodigoCliente,
             t->IdentidadeCliente, t->CpfCliente, t->CnpjCliente, t->EdMulta, t->EdJuros, t->DbEnderecoComercial,
             t->DBEdit33, t->EdCep, t->DBEdit31, t->DBEdit30}) {
        SCOPED_TRACE(w->objectName().toStdString());
        pinta(w);
        foco(w, QEvent::FocusIn);
        EXPECT_EQ(base(w), amarelo);
        foco(w, QEvent::FocusOut);
        EXPECT_EQ(base(w), prata);
    }
    // Grids are coloured when left.
    for (GradeDados* g : {t->DbgCliente, t->DbgDebitos, t->DbgPago, t->DbgContato, t->DbgPetAnimal}) {
        SCOPED_TRACE(g->objectName().toStdString());
        pinta(g);
        foco(g, QEvent::FocusOut);
        // Either colour passes, silver or white; what must not remain is the red painted before.
        EXPECT_TRUE(base(g) == prata || base(g) == branco);
    }
}

TEST_F(TelaVida, ActivityDelaysTheIdleFilmAndTheExitButtonOpensItsHelp) {
    // With the manual clock the timers advance only when told to, so the waits below are exact and
    // take no real time.
    UsaRelogioManualTemporizadores(true);
    Temporizador& filme = Variaveis->TempoFilme;
    filme.setInterval(60000);
    filme.setEnabled(true);
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    AvancaRelogioTemporizadores(30000);
    // Thirty seconds without activity have not moved the moment of firing: it is still 60000 on
    // the clock.
    ASSERT_EQ(filme.proximoDisparo(), 60000);
    tecla(t->DbgDebitos, Qt::Key_Down);
    // At 30000 on the clock, the key moves the film to 90000. After ten more seconds the mouse
    // will move it to 100000.
    EXPECT_EQ(filme.proximoDisparo(), AgoraTemporizadores() + 60000) << "a key restarts the wait";
    AvancaRelogioTemporizadores(10000);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t->LbFantasia, &move);
    EXPECT_EQ(filme.proximoDisparo(), AgoraTemporizadores() + 60000) << "so does the mouse over a label";
    // Activity may restart a running wait but must not turn on a film that somebody switched off.
    filme.setEnabled(false);
    tecla(t->EdCep, Qt::Key_A, QStringLiteral("a"));
    EXPECT_FALSE(filme.enabled()) << "a film switched off stays off";
    // The clock mode is shared by all timers, so real time is restored as soon as the film checks
    // are done.
    UsaRelogioManualTemporizadores(false);

    QStringList topicos;
    // The hook captures the local list by reference, so it is removed right after the click below.
    AbreAjudaGancho = [&](const QString& topico, const QString&) { topicos << topico; };
    QMouseEvent direito(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
    QApplication::sendEvent(t->SaidaCliente, &direito);
    AbreAjudaGancho = nullptr;
    // The right button opens the help under the control's own name; the exit button is not
    // pressed.
    EXPECT_EQ(topicos, QStringList{QStringLiteral("SaidaCliente")});
}

TEST_F(TelaVida, PhotoAndSignatureFollowTheCurrentCustomer) {
    QImage im(8, 8, QImage::Format_RGB32);
    im.fill(Qt::red);
    QByteArray png;
    // The picture is encoded as PNG in memory, so the test needs no image file.
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    im.save(&b, "PNG");
    // The bytes go into the statement as a hexadecimal literal, which needs no quoting whatever
    // they contain.
    const QString hex = QStringLiteral("0x") + QString::fromLatin1(png.toHex());
    banco().executa(QStringLiteral("update cliente set foto=") + hex + QStringLiteral(",assinatura=") + hex +
                    QStringLiteral(" where fantasia='JOSE'"));
    // Lists both JOSE and JOSEFA, so the test can move from one to the other without a new search
    // in between.
    TVidaCliente* t = abre(QStringLiteral("OSE"));
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSE")));
    EXPECT_FALSE(t->ImFoto->pixmap().isNull());
    EXPECT_FALSE(t->ImAss->pixmap().isNull());
    ASSERT_TRUE(t->Cliente.localiza(QStringLiteral("fantasia"), QStringLiteral("JOSEFA")));
    // JOSEFA has no picture stored, so the label has to be cleared on the move and not merely left
    // unwritten.
    EXPECT_TRUE(t->ImFoto->pixmap().isNull()) << "no photo of the previous customer on this one";
    EXPECT_TRUE(t->ImAss->pixmap().isNull());
}

// ---- the registry ------------------------------------------------------------------------------------

TEST_F(TelaVida, SalesScreenEntryOpensTheRealDeskModally) {
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(-3), 120, "NF 1001-1");
    recebivel(QStringLiteral("JOSE"), "2", hoje(), 80, "NF 1001-2");
    recebivel(QStringLiteral("JOSE"), "2", hoje().addDays(27), 80, "NF 1001-3");
    const QString classe = QStringLiteral("TVidaCliente");
    QWidget* f = CriaFormulario(classe);
    // The registry can also give a provisional form; this makes sure the class name leads to the
    // real desk before its entry is called.
    ASSERT_FALSE(EhFormularioProvisorio(f));
    ASSERT_NE(qobject_cast<TVidaCliente*>(f), nullptr);
    bool modal = false;
    QString sobre;
    // Acts once the desk is on screen, modal.
    std::function<void()> age;
    age = [&, f] {
        auto* t = qobject_cast<TVidaCliente*>(f);
        if (!t->isVisible()) {
            // Tries again every 5 ms until the desk is visible. With f as context, a pending call
            // is dropped if the desk is destroyed.
            QTimer::singleShot(5, f, age);
            return;
        }
        // Copied into locals while the desk exists, because after the modal call returns f may no
        // longer be valid.
        modal = t->isModal() || t->windowModality() != Qt::NonModal;
        sobre = t->NomePesquisaCliente->text();
        // Only with this variable set is a picture saved. The desk is taken out of the maximised
        // state first, so that the fixed size applies.
        if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
            t->showNormal();
            t->resize(1200, 720);
            QCoreApplication::processEvents();
            t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("vida-cliente.png")));
        }
        // The second Enter hands the customer over and closes the desk.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // JOSE matches exactly and his account is already open, so this single Enter is the one
        // that passes the gate. Without it the modal call below would not return.
        QApplication::sendEvent(t->DbgCliente, &e);
    };
    // Scheduled before the entry is called: that call runs its own event loop until the desk
    // closes, and only from there can the lambda act.
    QTimer::singleShot(0, f, age);
    QVariant resposta;
    // The six arguments follow Prepara's order: customer, company, two blanks, type C and module.
    // The answer is written to resposta, which is read once the desk has closed.
    ChamaEntrada(f, classe,
                 PedidoEntrada{QStringLiteral("VidaMostrar"),
                               {QStringLiteral("JOSE"), QStringLiteral("MATRIZ"), QString(), QString(),
                                QStringLiteral("C"), QStringLiteral("movimento")},
                               true, 0, &resposta});
    QCoreApplication::processEvents();
    EXPECT_TRUE(modal);
    EXPECT_EQ(sobre, QStringLiteral("JOSE"));
    EXPECT_EQ(FormProceda->VidaCliente, QStringLiteral("JOSE"));
    const QVariantMap m = resposta.toMap();
    EXPECT_TRUE(m.value(QStringLiteral("escolhido")).toBool());
    EXPECT_TRUE(m.value(QStringLiteral("liberado")).toBool());
}

TEST_F(TelaVida, LocalDocumentOpensWithTheDeskStillShownBelowIt) {
    QTemporaryDir pasta;
    const QString antes = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    // The customer files live under the program folder: keep them in this test's folder.
    DriveSistema.clear();
    PastaSistema = pasta.path();
    QTextBrowser visor;
    // A file address opened through QDesktopServices now reaches the browser's setSource, so no
    // external viewer starts and the test can read which file was asked for.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &visor, "setSource");
    // Undoes the global changes in a destructor, so it also runs when an ASSERT leaves the test
    // early. Declared after visor, limpa is destroyed before it, and the handler is gone while its
    // receiver still exists.
    struct Limpa {
        QString pasta;
        ~Limpa() {
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            DefinePastaPrograma(pasta);
        }
    } limpa{antes};
    QDir().mkpath(PastaNuvemClientes());
    const QString pdf = PastaNuvemClientes() + QStringLiteral("arq1.pdf");
    {
        // The inner block closes the file, and so writes it out in full, before the desk goes
        // looking for it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 do JOSE");
    }
    TVidaCliente* t = abre(QStringLiteral("JOSE"));
    t->show();
    // Makes sure the desk does start on top of other windows; otherwise finding the flag gone
    // later would prove nothing.
    ASSERT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    acao([&] { t->ImUploadClick(); });
    EXPECT_EQ(visor.source().toLocalFile(), pdf);
    EXPECT_TRUE(t->isVisible());
    // Asks the native window, not the widget, as that is what the screen obeys. Changing a
    // widget's own flags hides it until it is shown again, hence the check of visibility just
    // before.
    EXPECT_FALSE(t->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
