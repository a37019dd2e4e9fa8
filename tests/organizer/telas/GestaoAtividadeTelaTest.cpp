// The organizer's windows driven offscreen: the register with its panels,
// the quick activity, the memo complement, the responsibilities and the
// compatibility windows, through the form registry as the menus open them.

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "common/Sessao.h"
#include "core/Datas.h"
#include "crm/AmbienteCrm.h"
#include "formularios/RegistroFormularios.h"
#include "movement/PagamentoVenda.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "organizer/telas/QxVelocidade.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Executores.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"
#include "support/PastaTeste.h"
#include "support/ImprimeQString.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Drives the organizer's windows offscreen with the clock held at this moment, so deadlines,
// signatures and return dates can be compared as fixed values. A test seeds its rows by SQL, opens
// the register through the form registry, acts through the window's own methods or through Qt
// events, and then checks three places: the widgets, the messages gathered in `apresentador`, and
// the rows read back from the database. Windows that would lead elsewhere are replaced by registry
// entries or hooks that only record what they were handed. Messages accumulate within a test, so
// an index such as `value(1)` counts from its start or from the last `limpa()`. Registry, hooks
// and open windows are global, so the fixture clears them around the tests.
const QDateTime Agora(QDate(2024, 4, 10), QTime(9, 30));

// Gives the tests one small world: three people in two sectors, an empty form registry refilled
// with the organizer's windows, and a frozen clock. ANA is the user who acts, as the messages
// addressed to her show, so each test chooses creator and responsible relative to her.
class OrganizadorTela : public AmbienteCrm {
protected:
    // Builds on the base environment and then adds the organizer's own tables, people and windows.
    // The order matters: the rows need the tables, and the tests need the registry filled before
    // they call abre().
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure raised in the base only returns from the base's own SetUp.
        // Without this check the lines below would run SQL against an environment that was not
        // prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        // These tables are shared by the tests; one that touches others, such as hstconta or
        // versao, names them in a Tabelas call of its own.
        Tabelas({"atendcli", "andamat", "concluid", "andamhs", "contador", "vendedor", "cfblob", "recpag", "icatividade",
                 "priori", "vendedoratividade"});
        // The same moment is set in three forms: as text, as a day and as the clock function. They
        // have to agree, because the expectations mix them: a memo signature uses the text, a
        // payment's issue date the day, and a type's deadline is counted from Agora.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        DataHoje = QDate(2024, 4, 10);
        DefineRelogioDatas([] { return Agora; });
        // BETO's vacation, 9 to 11 April, encloses the frozen day, so he is missing from the lists
        // of names while his sector remains through ANA. CAIO is alone in VENDAS, which lets a
        // test tell the responsible's sector from the user's.
        Sql(QStringLiteral("insert into vendedor (apelido,setor,direitosenha,feriasinicio,feriasfim) values "
                           "('ANA','SUPORTE','x',null,null),('BETO','SUPORTE','x','2024-04-09','2024-04-11'),"
                           "('CAIO','VENDAS','x',null,null)"));
        LimpaRegistroFormularios();
        RegistraTelasGestaoAtividade();
    }
    // Takes the windows down first, while the database and the registry still exist, then clears
    // the globals, and leaves the base for last.
    void TearDown() override {
        // Parentless windows only: popups go with their owners.
        QList<QPointer<QWidget>> janelas;
        // The windows are gathered before any is deleted, since deleting while walking would
        // change the set of top-level widgets. Deleting one may also take another with it; its
        // QPointer then turns null, and deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        LimpaRegistroFormularios();
        // The hooks and the registry entries may hold lambdas that captured a finished test's
        // local lists by reference. Left in place, a later call would write into variables that
        // are gone.
        RegistraAtividadeOrganizadorGancho = nullptr;
        PesquisaF3Gancho = nullptr;
        PesquisaComboGancho = nullptr;
        ConfigGlobal.VendaContaCliente.clear();
        DefineRelogioDatas({});
        AmbienteCrm::TearDown();
    }
    // Switches one named option on. The old row is deleted first so that a single row carries the
    // name, whatever was there before. The tests call this before abre(), and a window that should
    // show the new option is opened afterwards.
    void opcao(const char* nome) {
        Sql(QStringLiteral("delete from cfblob where nome='%1'").arg(QLatin1String(nome)));
        Sql(QStringLiteral("insert into cfblob (nome,status) values ('%1','T')").arg(QLatin1String(nome)));
    }
    // Opens the register the way a menu does: created by class name, then shown through its
    // "MostraTela" entry. Returns null if the name is not registered or yields another type, hence
    // the ASSERT in the callers. The caller does not delete the window; what is still open at the
    // end goes in TearDown.
    TParlexOrganizerGestaoAtividade* abre() {
        const QString c = QStringLiteral("TParlexOrganizerGestaoAtividade");
        auto* t = qobject_cast<TParlexOrganizerGestaoAtividade*>(CriaFormulario(c));
        if (t) ChamaEntrada(t, c, PedidoEntrada{QStringLiteral("MostraTela"), {QStringLiteral("0")}});
        return t;
    }
    // Returns the texts in list order, so one comparison checks content, order and the absence of
    // extra names together.
    static QStringList Itens(QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    // Returns the tab texts as set, shortcut ampersand included: a page is looked up as "&4
    // Solução", not as it appears on screen.
    static QStringList Abas(QTabWidget* t) {
        QStringList r;
        for (int i = 0; i < t->count(); ++i) r << t->tabText(i);
        return r;
    }
    // Ticks the entries whose text matches exactly, as a user would tick a participant. A name
    // that is not in the list is passed over silently, so the test notices only through its later
    // expectations.
    static void Marca(QListWidget* l, const QString& nome) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == nome) l->item(i)->setCheckState(Qt::Checked);
    }
};

// Opens the register twice, without and with the option, because the solution page is decided when
// the window opens. Between the two it checks the lists built from the people on file.
TEST_F(OrganizadorTela, RegisterFollowsTheOptionsAndLeavesPeopleOnVacationOutOfTheNames) {
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(Abas(t->PgEsquerdo).contains(QStringLiteral("&4 Solução")));
    // BETO is left out of both lists although his sector SUPORTE still appears below, because ANA
    // belongs to it too.
    EXPECT_EQ(Itens(t->ListaNomes), (QStringList{"ANA", "CAIO"}));
    EXPECT_EQ(Itens(t->EncNomes), (QStringList{"ANA", "CAIO"}));
    EXPECT_EQ(Itens(t->ListaSetores), (QStringList{"SUPORTE", "VENDAS"}));
    EXPECT_EQ(t->BtAtivo->text(), QStringLiteral("Concluído"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" 0 Atividade(s) "));
    t->close();

    // The option is written with the first window closed, and a fresh one has to pick it up.
    opcao("parlexsolucaovisivel");
    t = abre();
    EXPECT_TRUE(Abas(t->PgEsquerdo).contains(QStringLiteral("&4 Solução")));
}

// Follows one activity from the creation panel to the database and back to the tree. The customer
// carries an apostrophe and the description double quotes, so the text must survive being written
// by SQL unchanged.
TEST_F(OrganizadorTela, CreationPanelWritesTheActivityAndTheTreeShowsIt) {
    opcao("parlexsolucaovisivel");
    // The type brings a deadline of two days; from 10 April 09:30 that makes 12 April 09:30, the
    // value expected in the box and later in the row.
    Sql(QStringLiteral("insert into icatividade (nomeatividade,prazo) values ('INSTALAR',2)"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->IncluirClick();
    ASSERT_TRUE(t->PnInclusao->isVisible());
    t->IncluirCliente->setText(QStringLiteral("Mercado D'Ávila"));
    // The deadline's calendar opens from the box while no type fixes it.
    const auto cliqueCalendario = [t] {
        QTest::mouseClick(t->IncluirPrazo, Qt::LeftButton, {},
                          QPoint(t->IncluirPrazo->width() - 4, t->IncluirPrazo->height() / 2));
        QWidget* aberto = QApplication::activePopupWidget();
        if (aberto) aberto->close();
        return aberto != nullptr;
    };
    EXPECT_TRUE(cliqueCalendario());
    // Setting the type's name is enough to fix the deadline: the box becomes read-only and its
    // calendar stops opening.
    t->IncluirProblema->setText(QStringLiteral("INSTALAR"));
    // The type's deadline cannot be typed over nor chosen on the calendar.
    EXPECT_TRUE(t->IncluirPrazo->isReadOnly());
    EXPECT_FALSE(cliqueCalendario());
    EXPECT_EQ(t->IncluirPrazo->dateTime(), Agora.addDays(2));
    t->IncluirDescricaoProblema->setPlainText(QStringLiteral("Trocar o cabo \"azul\""));
    // CAIO answers for the activity, so the row is expected in his sector VENDAS and not in
    // SUPORTE, the sector of ANA who creates it.
    t->IncluirResponsavel->setCurrentText(QStringLiteral("CAIO"));
    Marca(t->ListaNomes, QStringLiteral("ANA"));
    t->SigaInclusaoClick();
    // No message may appear on success; if one does, its text is printed with the failure, which
    // usually tells which field was refused.
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'\n').toStdString();
    EXPECT_FALSE(t->PnInclusao->isVisible());
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',cliente,responsavel,setor,prazoconclusao,problema) from atendcli")),
              QStringList{"Mercado D'Ávila|CAIO|VENDAS|2024-04-12 09:30:00|Trocar o cabo \"azul\""});
    // Reading by recno gives the order of insertion. Three progress rows are expected, two of them
    // ANA's: she creates the activity and is also ticked as a participant, and the second row is
    // not merged into the first.
    EXPECT_EQ(Rede(QStringLiteral("select atendente from andamat order by recno")), (QStringList{"ANA", "CAIO", "ANA"}));
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" 1 Atividade(s) "));

    // The number is generated by the program, so the entry is looked for by the "AT-" prefix,
    // recursively because activities sit below sector and person.
    const QList<QTreeWidgetItem*> achados =
        t->TreeAtividade->findItems(QStringLiteral("AT-"), Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_FALSE(achados.isEmpty());
    // Making the entry current is what loads the details: the left panel shows up and the progress
    // grid holds the three rows written above.
    t->TreeAtividade->setCurrentItem(achados.first());
    EXPECT_TRUE(t->PgEsquerdo->isVisibleTo(t));
    EXPECT_EQ(t->andamentos()->totalRegistros(), 3);
    t->showNormal();
    t->resize(1280, 740);
    t->PgEsquerdo->setCurrentIndex(0);
    SalvaCaptura(t, QStringLiteral("organizador"));
}

// Runs the same drag and close over seven panels, finding the title and button of each by name:
// the panel's object name followed by "Titulo" or "Fechar". A renamed panel therefore fails at the
// ASSERT, with its name in the message.
TEST_F(OrganizadorTela, FloatingPanelsAreDraggedByTheirTitleAndTheirCloseButtonsReturnToTheTree) {
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    // The window is made large so that the panels have room to be moved.
    t->showNormal();
    t->resize(1600, 1200);
    for (QFrame* painel : {t->PnFiltro, t->PnImprimir, t->PnAndamento, t->PnNovoAndamento, t->PnInclusao,
                           t->PnPrimeiroLembrete, t->PnConclusao}) {
        const std::string nome = painel->objectName().toStdString();
        auto* titulo = painel->findChild<QLabel*>(painel->objectName() + QStringLiteral("Titulo"));
        auto* fechar = painel->findChild<QToolButton*>(painel->objectName() + QStringLiteral("Fechar"));
        ASSERT_TRUE(titulo && fechar) << nome;
        painel->adjustSize();
        // A known starting point, from which the position after the drag is computed.
        painel->move(40, 30);
        painel->show();
        painel->raise();
        // The focus is parked on another control, so finding it on the tree at the end proves that
        // the close button moved it there.
        t->BtSalvar->setFocus();

        // The panel stays put while the mouse moves and jumps on release. The distance is measured
        // from the press: (131,58) minus (6,6) is (125,52), and added to (40,30) it gives
        // (165,82).
        QTest::mousePress(titulo, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseMove(titulo, QPoint(20, 15));
        EXPECT_EQ(painel->pos(), QPoint(40, 30)) << nome;
        QTest::mouseRelease(titulo, Qt::LeftButton, {}, QPoint(131, 58));
        EXPECT_EQ(painel->pos(), QPoint(165, 82)) << nome;

        QTest::mouseClick(fechar, Qt::LeftButton);
        EXPECT_TRUE(painel->isHidden()) << nome;
        EXPECT_EQ(t->focusWidget(), t->TreeAtividade) << nome;
    }
}

// Clicks the picture beside each date field and answers the modal calendar from a timer. Each
// round checks where the calendar opened and what it left in the field.
TEST_F(OrganizadorTela, CalendarPicturesOpenTheCalendarBesideThemAndFillTheirDateField) {
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->showNormal();
    t->resize(1280, 740);
    // An expected text that ends in a space belongs to a field with an hour. The time itself is
    // not compared, but the space shows that something follows the date.
    const struct {
        QFrame* painel;
        QLineEdit* campo;
        QDate escolhida;
        const char* esperado;  // the text begins so
    } casos[] = {
        {t->PnFiltro, t->InicioAbertura, QDate(2024, 3, 15), "15/03/2024"},
        {t->PnFiltro, t->FimConclusao, QDate(2024, 3, 31), "31/03/2024"},
        // Fields with an hour get the time of the choice too.
        {t->PnFiltro, t->FimAlerta, QDate(2024, 4, 9), "09/04/2024 "},
        {t->PnPrimeiroLembrete, t->AlertaData, QDate(2024, 4, 13), "13/04/2024 "},
        {t->PnAndamento, t->EdNovoPrazo, QDate(2024, 4, 20), "20/04/2024 "},
        {t->PnNovoAndamento, t->PrazoAcompanhamento, QDate(2024, 5, 2), "02/05/2024 "},
    };
    // The size is needed to compute the expected place; 1024 by 768 serves only when the platform
    // reports no primary screen.
    QSize tela(1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) tela = s->geometry().size();
    for (const auto& c : casos) {
        const std::string nome = c.campo->objectName().toStdString();
        // All four panels are hidden before one is shown, so no other panel covers the picture
        // about to be clicked.
        for (QFrame* p : {t->PnFiltro, t->PnPrimeiroLembrete, t->PnAndamento, t->PnNovoAndamento}) p->hide();
        c.painel->adjustSize();
        c.painel->move(10, 10);
        c.painel->show();
        c.painel->raise();
        // The picture is tied to its field by name alone: "ImCalendario" plus the field's object
        // name.
        auto* imagem = c.painel->findChild<QLabel*>(QStringLiteral("ImCalendario") + c.campo->objectName());
        ASSERT_NE(imagem, nullptr) << nome;
        ASSERT_FALSE(imagem->pixmap().isNull()) << nome;
        // The picture's top right corner in screen coordinates, the reference from which the
        // calendar's place is worked out.
        const QPoint canto = imagem->mapToGlobal(QPoint(imagem->width(), 0));

        // The two points start out different, (-1,-1) against (0,0). If the calendar never opens,
        // neither is assigned and the comparison fails instead of passing by chance.
        QPoint onde(-1, -1), esperado;
        // The click does not return while the modal calendar runs, so the answer is queued first
        // and fires inside the calendar's own loop. The captured locals are still alive then,
        // because the click below is waiting.
        QTimer::singleShot(0, [&] {
            auto* calendario = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            if (!calendario) return;
            onde = calendario->pos();
            // Note the order of the arguments: the vertical coordinate comes before the horizontal
            // one.
            esperado = PosicaoCalendario(calendario->PnCalendario->size(), tela, canto.y(), canto.x());
            calendario->CalendarioData->setSelectedDate(c.escolhida);
            calendario->BtOk->click();
        });
        QTest::mouseClick(imagem, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(onde, esperado) << nome;
        EXPECT_TRUE(c.campo->text().startsWith(QString::fromLatin1(c.esperado)))
            << nome << ": " << c.campo->text().toStdString();
    }
    for (QFrame* p : {t->PnPrimeiroLembrete, t->PnAndamento, t->PnNovoAndamento}) p->hide();
    t->FiltroOff->click();
    SalvaCaptura(t, QStringLiteral("organizador-filtro"));
}

// Sets the filter panel's fields case by case and reads the number of matches from the window's
// caption, then checks what the clear button leaves alone.
TEST_F(OrganizadorTela, FilterPanelPeriodsAndAlertRangeSelectTheActivities) {
    // Opened on 1, 20 March and 5 April; the second concluded on 25 March.
    const char* atividades[][3] = {{"AT-1/24", "2024-03-01 10:00:00", "null"},
                                   {"AT-2/24", "2024-03-20 10:00:00", "'2024-03-25 17:00:00'"},
                                   {"AT-3/24", "2024-04-05 10:00:00", "null"}};
    // The conclusion is put into the SQL without quotes, because it is either the word null or a
    // date that brings its own quotes.
    for (const auto& a : atividades)
        Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,fim,privado) "
                           "values ('%1','ANA','ANA','SUPORTE','CLIENTE','%2',%3,'F')")
                .arg(QLatin1String(a[0]), QLatin1String(a[1]), QLatin1String(a[2])));
    // ANA's unseen rows alerting at 8:00 on the 6th and the 9th of April.
    Sql(QStringLiteral("insert into andamat (numero,atendente,inicio,alerta,andamento) values "
                       "('AT-1/24','ANA','2024-03-01 10:00:00','2024-04-06 08:00:00','x'),"
                       "('AT-3/24','ANA','2024-04-05 10:00:00','2024-04-09 08:00:00','x')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    // Traced over the rows: 15 to 31 March keeps only AT-2; with the end left empty the period is
    // open and AT-3 joins it. A conclusion from 25 to 25 March finds the one made at 17:00, so the
    // last day counts whole. The alert range ends exactly at 9 April 08:00 and still includes
    // AT-3's alert at that minute, while AT-1's on the 6th falls before it.
    const struct {
        const char* aberturaDe;
        const char* aberturaAte;
        const char* conclusaoDe;
        const char* conclusaoAte;
        const char* alertaDe;
        const char* alertaAte;
        bool naoVisto;
        const char* caption;
    } casos[] = {
        {"15/03/2024", "31/03/2024", "", "", "", "", false, " 1 Atividade(s) "},
        {"15/03/2024", "", "", "", "", "", false, " 2 Atividade(s) "},
        {"", "", "25/03/2024", "25/03/2024", "", "", false, " 1 Atividade(s) "},
        // The alert range applies to the participant's rows.
        {"", "", "", "", "08/04/2024 00:00", "09/04/2024 08:00", true, " 1 Atividade(s) "},
        {"", "", "", "", "", "", false, " 3 Atividade(s) "},
    };
    // Each round writes every field, the empty ones too, so that no case inherits a limit from the
    // one before. The participant and the unseen choice are set only for the alert case, which
    // needs them.
    for (const auto& c : casos) {
        t->InicioAbertura->setText(QString::fromLatin1(c.aberturaDe));
        t->FimAbertura->setText(QString::fromLatin1(c.aberturaAte));
        t->InicioConclusao->setText(QString::fromLatin1(c.conclusaoDe));
        t->FimConclusao->setText(QString::fromLatin1(c.conclusaoAte));
        t->Inicioalerta->setText(QString::fromLatin1(c.alertaDe));
        t->FimAlerta->setText(QString::fromLatin1(c.alertaAte));
        t->FtAcompanhamento->setCurrentText(c.naoVisto ? QStringLiteral("ANA") : QString());
        t->RbNaoVisto->setChecked(c.naoVisto);
        t->FiltrarClick();
        // Only the beginning of the caption is compared, since more text may follow the count.
        EXPECT_TRUE(t->windowTitle().startsWith(QString::fromLatin1(c.caption)))
            << c.aberturaDe << c.conclusaoDe << c.alertaDe << ": " << t->windowTitle().toStdString();
    }
    // "&Limpar" empties the periods and keeps the alert range.
    t->InicioAbertura->setText(QStringLiteral("15/03/2024"));
    t->Inicioalerta->setText(QStringLiteral("08/04/2024 00:00"));
    t->BtLimpar->click();
    // An emptied date field reads "//", the separators of its mask, and not an empty string.
    EXPECT_EQ(t->InicioAbertura->text(), QStringLiteral("//"));
    EXPECT_EQ(t->Inicioalerta->text(), QStringLiteral("08/04/2024 00:00"));
}

// Places one responsible in two sectors. The tree should gather his activities under the first
// sector only, while each sector still counts its own and has a late branch even when that is
// empty.
TEST_F(OrganizadorTela, TreeGivesEverySectorItsLateBranchAndAResponsibleInTwoSectorsOnce) {
    // On 10 April only number 51 is late: its deadline was 2 April, number 52 has none and that of
    // 53 is 30 April. BETO is on vacation, which keeps him out of the lists of names but not out
    // of the tree.
    Sql(QStringLiteral(
        "insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,prazoconclusao,privado) values "
        "('AT-00000051/24','ANA','BETO','SUPORTE','LOJA','2024-04-01 08:00:00','2024-04-02 08:00:00','F'),"
        "('AT-00000052/24','ANA','BETO','VENDAS','LOJA','2024-04-02 08:00:00',null,'F'),"
        "('AT-00000053/24','ANA','CAIO','VENDAS','LOJA','2024-04-03 08:00:00','2024-04-30 08:00:00','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    // Sectors and their branches, each with the number of entries under it.
    const auto ramos = [t] {
        QStringList r;
        QTreeWidgetItem* raiz = t->TreeAtividade->topLevelItem(0);
        for (int i = 0; raiz && i < raiz->childCount(); ++i) {
            QTreeWidgetItem* setor = raiz->child(i);
            for (int j = 0; j < setor->childCount(); ++j)
                r << setor->text(0) + u'/' + setor->child(j)->text(0) + u'=' + QString::number(setor->child(j)->childCount());
        }
        return r;
    };
    // BETO's branch under SUPORTE holds both his activities, 51 and 52, though 52 belongs to
    // VENDAS. The sector figures follow the activities' own sectors, so SUPORTE shows 1 and VENDAS
    // 2, and BETO does not appear again under VENDAS.
    EXPECT_EQ(ramos(), (QStringList{"SUPORTE ( 1 )/Atrasado ( 1 )=1", "SUPORTE ( 1 )/Beto ( 2 )=2",
                                   "VENDAS ( 2 )/Atrasado ( 0 )=0", "VENDAS ( 2 )/Caio ( 1 )=1"}));
    EXPECT_EQ(t->windowTitle(), QStringLiteral(" 3 Atividade(s) "));

    // A filter that matches nothing must also remove the branches of the previous listing, and not
    // just set the caption to zero.
    t->FtCliente->setText(QStringLiteral("NINGUÉM"));
    t->FiltrarClick();
    EXPECT_TRUE(ramos().isEmpty());
    EXPECT_TRUE(t->windowTitle().startsWith(QStringLiteral(" 0 Atividade(s) "))) << t->windowTitle().toStdString();
}

// Opens the statistics from the register's button, checks that nothing is computed on opening, and
// then charts a period holding a single concluded activity.
TEST_F(OrganizadorTela, SpeedButtonOpensTheStatisticsWhichChartThePeriod) {
    Tabelas({"velocidade"});
    Sql(QStringLiteral("insert into icatividade (nomeatividade,pontuacao) values ('INSTALAR',9)"));
    // The return comes five minutes after the start; with one row in the period the company's
    // average is exactly 05m 00s.
    Sql(QStringLiteral("insert into concluid (numero,cliente,empresa,atendente,responsavel,resumoproblema,inicio,"
                       "retornocliente) values ('C1','CLIENTE','MATRIZ','ANA','CAIO','instalar','2024-04-02 08:00:00',"
                       "'2024-04-02 08:05:00')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->Velocidade->click();
    TQxVelocidade* v = nullptr;
    // The button returns no pointer, so the new window is picked out of the top-level widgets by
    // its type.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* q = qobject_cast<TQxVelocidade*>(w)) v = q;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral(" Statistica de Atividades da Zelvar"));
    // The server's month so far; nothing computed before "&Siga".
    EXPECT_EQ(v->GraficoInicio->text(), QStringLiteral("01/") + DataAtual.mid(3, 7) + QStringLiteral(" 00:00:01"));
    EXPECT_EQ(v->GraficoFim->text(), DataHoraAtual);
    // A grid without a model and a grid with an empty one both count as nothing computed yet.
    EXPECT_EQ(v->DbgRanking->model() ? v->DbgRanking->model()->rowCount() : 0, 0);
    // The period is typed in so that it surely contains the row of 2 April, whatever month the
    // window proposed on opening.
    v->GraficoInicio->setText(QStringLiteral("01/04/2024 00:00:01"));
    v->GraficoFim->setText(QStringLiteral("10/04/2024 23:59:59"));
    v->SigaGraficoClick();
    EXPECT_EQ(v->PnMediaEmpresa->text(), QStringLiteral("Média da Empresa = 05m 00s"));
    ASSERT_NE(v->DbgResponsavel->model(), nullptr);
    EXPECT_EQ(v->DbgResponsavel->model()->rowCount(), 1);
    EXPECT_EQ(v->DbgAtividades->model()->rowCount(), 1);
    // Chart titles are searched for a part only; the dates appear there without the hours typed in
    // the fields.
    EXPECT_TRUE(v->GrRanking->chart()->title().contains(QStringLiteral("Ranking Melhor Técnico de 01/04/2024 até 10/04/2024")))
        << v->GrRanking->chart()->title().toStdString();
    EXPECT_TRUE(v->GrConcluido->chart()->title().contains(QStringLiteral("Concluído de 01/04/2024 até 10/04/2024 = 1")));
    v->showNormal();
    v->resize(1280, 740);
    SalvaCaptura(v, QStringLiteral("organizador-estatistica"));
    v->close();
}

// The same two keys behave by context: Escape closes an open panel before it would concern the
// window, and Insert opens the creation panel only where activities may be created.
TEST_F(OrganizadorTela, InsertOnTheArchiveDoesNothingAndEscapeClosesOnlyThePanel) {
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    QPointer<QWidget> janela = t;
    t->IncluirClick();
    // The key events go straight to the window, so the result does not depend on which control has
    // the focus offscreen.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(t, &esc);
    EXPECT_FALSE(t->PnInclusao->isVisible());
    EXPECT_TRUE(t->isVisible());

    // Switches from the open activities to the archive, which is another table: the window's table
    // set now points at concluid, and the button that assigns a responsible is disabled.
    t->AtivoClick();
    EXPECT_EQ(t->tabelas().atividade, QStringLiteral("concluid"));
    EXPECT_FALSE(t->BtResponsabilizar->isEnabled());
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(t, &ins);
    EXPECT_FALSE(t->PnInclusao->isVisible());
}

// An activity with a value can be concluded only after its payment has been launched. The solution
// is filled in on purpose, so that the refusal can come only from the missing receivable.
TEST_F(OrganizadorTela, ConcludingAValuedActivityWithoutAReceivableIsRefused) {
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,total,solucao,privado) values "
                       "('AT-00000009/24','ANA','ANA','SUPORTE','LOJA','2024-04-01 08:00:00',100,'Feito','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000009/24"));
    t->ConcluirPelosDetalhes();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("é necessário lançar o Pagamento antes de concluir a Atividade")));
    // The refusal must come before anything is written: the end date is still null in the row
    // itself.
    EXPECT_EQ(Valor(QStringLiteral("select fim is null from atendcli")), QStringLiteral("1"));
}

// Registers a return to the customer by double-clicking fields of the details. Three activities
// separate the rules: who may do it, that a conclusion comes first, and whether the activity then
// stays on the open list or moves to the archive.
TEST_F(OrganizadorTela, ReturnToTheCustomerNeedsTheRightPersonAConclusionAndArchivesWhenNothingIsOpen) {
    // ANA created 11, which is not concluded yet. Number 12 is concluded, but she is neither its
    // creator nor its responsible. Number 13 is hers and concluded, so the permission and the
    // conclusion are both met.
    Sql(QStringLiteral(
        "insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,fim,solucao,problema,privado) values "
        "('AT-00000011/24','ANA','CAIO','SUPORTE','LOJA','2024-04-01 08:00:00',null,'Feito','Trocar a fonte','F'),"
        "('AT-00000012/24','BETO','CAIO','SUPORTE','LOJA','2024-04-01 08:00:00','2024-04-02 08:00:00','Feito','x','F'),"
        "('AT-00000013/24','ANA','CAIO','SUPORTE','LOJA','2024-04-01 08:00:00','2024-04-02 08:00:00','Feito','y','F')"));
    // The progress row of 11 is read, acknowledged and finished, while the one of 13 has none of
    // these. That difference alone decides later which of the two is archived.
    Sql(QStringLiteral("insert into andamat (numero,atendente,inicio,lido,ciente,fim) values "
                       "('AT-00000011/24','CAIO','2024-04-01 08:00:00','2024-04-01 08:00:00','2024-04-01 08:00:00',"
                       "'2024-04-02 08:00:00'),('AT-00000013/24','CAIO','2024-04-01 08:00:00',null,null,null)"));
    // The event is delivered straight to the field, which also works while its page is not the one
    // in front.
    const auto duploClique = [](QWidget* w) {
        QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &duplo);
    };
    // A null return reads as an empty text, so one comparison serves for "not returned".
    const auto retorno = [this](const char* n) {
        return Valor(QStringLiteral("select ifnull(retornocliente,'') from atendcli where numero='%1'").arg(QLatin1String(n)));
    };

    // The return sits beside the conclusion: without it, double-clicks do nothing.
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    // Number 13 would pass the other rules, so the silence here can come only from the missing
    // solution page.
    t->SelecionaAtividade(QStringLiteral("AT-00000013/24"));
    duploClique(t->findChild<QLineEdit*>(QStringLiteral("Contato")));
    EXPECT_EQ(retorno("AT-00000013/24"), QString());
    EXPECT_TRUE(apresentador.textos().isEmpty());
    t->close();

    opcao("parlexsolucaovisivel");
    t = abre();
    t->SelecionaAtividade(QStringLiteral("AT-00000012/24"));
    duploClique(t->findChild<QLineEdit*>(QStringLiteral("Contato")));
    // Messages pile up through the test: index 0 is the refusal for 12, index 1 the one for 11.
    EXPECT_EQ(apresentador.textos().value(0),
              QStringLiteral("ANA, só é possível dar Retorno ao Cliente o Responsável, Criador ou Supervisor !!!"));
    t->SelecionaAtividade(QStringLiteral("AT-00000011/24"));
    duploClique(t->findChild<QLineEdit*>(QStringLiteral("Setor")));
    EXPECT_EQ(apresentador.textos().value(1), QStringLiteral("ANA, Não é possível dar Retorno ao Cliente sem Concluir Primeiro !!!"));
    EXPECT_EQ(retorno("AT-00000012/24") + retorno("AT-00000011/24"), QString());

    // From the conclusion panel's own field: only the date; a row still open keeps it on the open list.
    t->SelecionaAtividade(QStringLiteral("AT-00000013/24"));
    duploClique(t->findChild<QLineEdit*>(QStringLiteral("PnRetornoCliente")));
    EXPECT_EQ(retorno("AT-00000013/24"), QStringLiteral("2024-04-10 09:30:00"));
    EXPECT_EQ(Valor(QStringLiteral("select problema from atendcli where numero='AT-00000013/24'")), QStringLiteral("y"));

    // From another field the description tells who returned it, and with nothing open it is archived.
    Sql(QStringLiteral("update atendcli set fim='2024-04-09 17:00:00' where numero='AT-00000011/24'"));
    t->SelecionaAtividade(QStringLiteral("AT-00000011/24"));
    duploClique(t->findChild<QLineEdit*>(QStringLiteral("Contato")));
    // Archiving moves the row: it disappears from atendcli and is found in concluid, with the
    // signed description and the return date.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from atendcli where numero='AT-00000011/24'")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("select concat(problema,'|',retornocliente is not null) from concluid where "
                                   "numero='AT-00000011/24'")),
              QStringLiteral("Trocar a fonte\r\n[ Retorno Cliente = ANA]|1"));
    // Both successful returns were silent; the two earlier refusals are still the only messages.
    EXPECT_EQ(apresentador.textos().size(), 2);
}

TEST_F(OrganizadorTela, PaymentPageChargesInInstalmentsOnceAndListsTheSettledReceivables) {
    Tabelas({"hstconta"});
    // The account the payment is charged to; TearDown empties it again, since it is a global
    // setting.
    ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA LOJA");
    // The payment dialog stands in: it writes one receivable for what it was handed.
    QList<ArgumentosPagamento> pedidos;
    RegistraFormulario(QStringLiteral("TPagamentoVenda"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TPagamentoVenda"), QStringLiteral("PagamentoMostrar"),
                    [&](QWidget* w, const PedidoEntrada& p) {
                        const ArgumentosPagamento a = ArgumentosPagamento::deLista(p.argumentos);
                        pedidos << a;
                        // This row is what makes the next payment a duplicate. Its document is the
                        // activity's number followed by "-1", by which the register finds it.
                        EXPECT_TRUE(ExecutaSql(
                            QStringLiteral(
                                "insert into recpag (documento,cliente,empresa,valorprevisto,datavencimento) "
                                "values ('%1-1','%2','%3',1500.5,'2024-05-10')")
                                .arg(a.numero, a.parceiro, a.empresa)));
                        delete w;
                    });
    // Number 21 has a value and nothing charged, 22 has a value of zero, and 23 has a value that
    // was already settled in hstconta.
    Sql(QStringLiteral(
        "insert into atendcli (numero,atendente,responsavel,setor,cliente,empresa,inicio,total,problema,privado) values "
        "('AT-00000021/24','CAIO','ANA','VENDAS','LOJA','SUPORTE','2024-04-01 08:00:00',1500.5,'Instalar','F'),"
        "('AT-00000022/24','ANA','ANA','SUPORTE','LOJA','SUPORTE','2024-04-01 08:00:00',0,'Visita','F'),"
        "('AT-00000023/24','ANA','ANA','SUPORTE','LOJA','SUPORTE','2024-04-01 08:00:00',80,null,'F')"));
    // The two settled rows differ in document and company; only the one of SUPORTE, the activity's
    // own company, may be listed.
    Sql(QStringLiteral("insert into hstconta (documento,cliente,empresa,valorprevisto,valorreal,datapagamento) values "
                       "('AT-00000023/24-1','LOJA','SUPORTE',80,80,'2024-04-05'),"
                       "('AT-00000023/24-2','LOJA','MATRIZ',80,80,'2024-04-05')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Abas(t->PgSub).value(2), QStringLiteral("Pagamento"));
    t->SelecionaAtividade(QStringLiteral("AT-00000021/24"));
    // Brings the page with the receivables grid to the front; it has nothing to list before the
    // payment.
    t->PgSub->setCurrentWidget(t->DbgRecPag->parentWidget());
    EXPECT_EQ(t->recebimentos()->totalRegistros(), 0);

    t->PagamentoClick();
    ASSERT_EQ(pedidos.size(), 1);
    const ArgumentosPagamento& a = pedidos.first();
    EXPECT_EQ(a.abas, QStringLiteral("Pre"));
    EXPECT_EQ(a.numero, QStringLiteral("AT-00000021/24"));
    EXPECT_EQ(a.empresa, QStringLiteral("SUPORTE"));  // the user's sector
    EXPECT_EQ(a.parceiro, QStringLiteral("LOJA"));
    EXPECT_EQ(a.vendedor, QStringLiteral("CAIO"));  // the creator
    EXPECT_EQ(a.conta, QStringLiteral("CAIXA LOJA"));
    EXPECT_EQ(a.emissao, DataHoje);  // the server's day, as the register read it
    EXPECT_EQ(a.sqlCabecalho, QStringLiteral("select * from atendcli where Numero='AT-00000021/24'"));
    EXPECT_EQ(a.rotuloF8, QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas"));
    // The note is appended to the description with no separator, hence "InstalarPagamento", and
    // the amount 1500.5 is written as 1.500,50.
    EXPECT_EQ(Valor(QStringLiteral("select problema from atendcli where numero='AT-00000021/24'")),
              QStringLiteral("InstalarPagamento AT-00000021/24-1 R$ 1.500,50  Usuário:ANA"));
    // The grid shows the new receivable without the activity being selected again, so the payment
    // itself refreshed it.
    EXPECT_EQ(t->recebimentos()->totalRegistros(), 1);
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'|').toStdString();
    // Through the tree, as the user picks it: a tree with no current entry takes its first when shown again.
    const QList<QTreeWidgetItem*> achados =
        t->TreeAtividade->findItems(QStringLiteral("AT-00000021/24"), Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_FALSE(achados.isEmpty());
    t->TreeAtividade->setCurrentItem(achados.first());
    t->showNormal();
    t->resize(1280, 740);
    SalvaCaptura(t, QStringLiteral("organizador-pagamento"));

    // A second payment would charge the activity twice.
    t->PagamentoClick();
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_EQ(apresentador.textos().value(0),
              QStringLiteral("ANA não é possível gerar pagamento pois já existem pagamentos associados a este Atendimento, "
                             "para tal é necessário excluir todos os pagamentos referentes a [AT-00000021/24] no Módulo "
                             "Financeiro."));
    t->SelecionaAtividade(QStringLiteral("AT-00000022/24"));
    t->PagamentoClick();
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_EQ(apresentador.textos().value(1), QStringLiteral("ANA não é possível gerar pagamento com Valor zerado !!!"));

    // Nothing open: the settled ones of the activity's company are listed, and are no payment to make again.
    t->SelecionaAtividade(QStringLiteral("AT-00000023/24"));
    EXPECT_EQ(t->recebimentos()->totalRegistros(), 1);
    EXPECT_EQ(t->recebimentos()->campo(u"documento").comoTexto(), QStringLiteral("AT-00000023/24-1"));
    t->PagamentoClick();
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_EQ(apresentador.textos().size(), 3);
}

TEST_F(OrganizadorTela, BoletosNeedTheCustomerOnFileAndAnOpenReceivable) {
    Tabelas({"hstconta", "cliente"});
    QStringList aberturas;
    RegistraFormulario(QStringLiteral("TBoletoBancario"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TBoletoBancario"), QStringLiteral("MostraBoletos"),
                    [&](QWidget* w, const PedidoEntrada& p) {
                        aberturas << p.argumentos.join(u',');
                        delete w;
                    });
    // The customer of 31 has an open receivable but is not on file; the one of 32 is on file but
    // has only a settled receivable.
    Sql(QStringLiteral(
        "insert into atendcli (numero,atendente,responsavel,setor,cliente,empresa,inicio,total,privado) values "
        "('AT-00000031/24','ANA','ANA','SUPORTE','SEM CADASTRO','SUPORTE','2024-04-01 08:00:00',80,'F'),"
        "('AT-00000032/24','ANA','ANA','SUPORTE','LOJA','SUPORTE','2024-04-01 08:00:00',80,'F')"));
    Sql(QStringLiteral("insert into recpag (documento,cliente,empresa,valorprevisto) values "
                       "('AT-00000031/24-1','SEM CADASTRO','SUPORTE',80)"));
    Sql(QStringLiteral("insert into hstconta (documento,cliente,empresa,valorprevisto,valorreal) values "
                       "('AT-00000032/24-1','LOJA','SUPORTE',80,80)"));
    Sql(QStringLiteral("insert into cliente (fantasia,nome) values ('LOJA','LOJA LTDA')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000031/24"));
    t->BoletoClick();
    EXPECT_EQ(apresentador.textos().value(0),
              QStringLiteral("ANA, Cliente [SEM CADASTRO] não encontrado no arquivo de clientes !!!"));
    // Settled receivables have nothing left to collect.
    t->SelecionaAtividade(QStringLiteral("AT-00000032/24"));
    t->BoletoClick();
    EXPECT_TRUE(apresentador.textos().value(1).contains(QStringLiteral("não foram encontrados registros")))
        << apresentador.textos().join(u'|').toStdString();
    // Neither attempt got as far as the window.
    EXPECT_TRUE(aberturas.isEmpty());
}

// What the preview an action opens shows (every page), the preview closed
// once read; empty when none opened.
QString TextoDaPrevia(const std::function<void()>& acao) {
    // Shared, because the queued read may run only after this function has returned, when the
    // action opened no loop of its own. The lambda therefore keeps its own hold on the text
    // instead of a reference to a local.
    auto visto = std::make_shared<QString>();
    // Remembers the preview that was already there, so that an old one is not taken for the result
    // of this action.
    const QPointer<TPreImprime> anterior = VisualizadorAtual();
    // Reads the new preview once. It runs up to twice, from the timer and after the action, and
    // does nothing if there is no new preview or the text was already taken.
    const auto le = [visto, anterior] {
        TPreImprime* v = VisualizadorAtual();
        if (!v || v == anterior || !visto->isEmpty()) return;
        QStringList t;
        // Pages count from 1. Their texts are joined with a bar, so a caller can search the whole
        // document or count how often a text appears in it.
        for (int p = 1; v->paginasPreparadas() && p <= v->paginasPreparadas()->total(); ++p)
            t << v->paginasPreparadas()->textos(p);
        *visto = t.join(u'|');
        // Closing the preview also ends its modal loop, without which the action would not return.
        v->reject();
    };
    QTimer::singleShot(0, le);  // a modal preview is read from inside its loop
    acao();
    // Covers the preview that does not block: it is open by now, and the timer may not have fired
    // yet.
    le();
    return *visto;
}

// Prints the three listings and the service note through the preview and checks which kinds are
// offered. The data is built so that a repeated row, a wrong limit or a wrong order changes the
// count or the numbers found.
TEST_F(OrganizadorTela, ListingsFollowTheFilterOnceEachWithinTheLimitAndTheNoteNeedsAnActivity) {
    PastaTeste pasta;
    // 52 public activities, each with two progress rows of CAIO.
    Sql(QStringLiteral(
        "insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,resumoproblema,problema,privado) "
        "with recursive s(n) as (select 1 union all select n+1 from s where n<52) "
        "select concat('AT-',lpad(n,8,'0'),'/24'),'ANA','CAIO','SUPORTE',concat('CLIENTE ',n),"
        "'2024-04-01 08:00:00' + interval n minute,'VISITA',concat('Problema ',n),'F' from s"));
    // Two rows of CAIO for each activity, an hour apart. Filtering by participant through a plain
    // join would list each activity twice.
    Sql(QStringLiteral("insert into andamat (numero,atendente,inicio) select numero,'CAIO',inicio from atendcli "
                       "union all select numero,'CAIO',inicio + interval 1 hour from atendcli"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->FtAcompanhamento->setCurrentText(QStringLiteral("CAIO"));
    t->FiltrarClick();

    // Without the external order's template it is not offered.
    t->PreviewClick();
    t->showNormal();
    t->resize(1280, 740);
    SalvaCaptura(t, QStringLiteral("organizador-impressao"));
    EXPECT_EQ(Itens(t->CbTipoListagem), (QStringList{"Listagem Sintética", "Listagem Sintética com assunto",
                                                    "Listagem Sintética com Resumo da Atividade", "Nota de Serviço"}));
    const struct {
        int linha;
        const char* titulo;
        bool detalhe;
    } casos[] = {{0, "Registro de Atividades Sintético", false},
                 {1, "Listagem Sintética com assunto", true},
                 {2, "Listagem Sintética com Resumo da Atividade", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        t->PreviewClick();
        t->CbTipoListagem->setCurrentRow(c.linha);
        // The print action runs inside the helper, which reads the preview and closes it before
        // the checks below.
        const QString texto = TextoDaPrevia([&] { t->SigaImprimirClick(); });
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo)));
        // The 50 newest, each once, although each has two rows of the participant.
        EXPECT_EQ(texto.count(QStringLiteral("AT-")), 50);
        EXPECT_TRUE(texto.contains(QStringLiteral("AT-00000052/24")));
        EXPECT_TRUE(texto.contains(QStringLiteral("AT-00000003/24")));
        EXPECT_FALSE(texto.contains(QStringLiteral("AT-00000002/24")));
        // Only the two listings with detail carry the description; the synthetic one must not.
        EXPECT_EQ(texto.contains(QStringLiteral("Problema 52")), c.detalhe);
        // The button has to be usable again after a listing, or a second print from the same panel
        // would be impossible.
        EXPECT_TRUE(t->SigaImprimir->isEnabled());
    }

    // The service note: nothing selected is told and prints nothing.
    t->PreviewClick();
    // Row 3, the fourth entry, is the service note, which concerns a single activity instead of
    // the filtered list.
    t->CbTipoListagem->setCurrentRow(3);
    EXPECT_TRUE(TextoDaPrevia([&] { t->SigaImprimirClick(); }).isEmpty());
    EXPECT_EQ(apresentador.textos().value(0), QStringLiteral("ANA você precisa entrar no Atendimento que quer imprimir !!!"));

    // A prospect's note takes its contact lines from the prospect.
    Tabelas({"clipot", "cliente"});
    Sql(QStringLiteral("insert into clipot (fantasia,contato,endereco,bairro,referencia,fonecomercial,foneresidencial) values "
                       "('CLIENTE 52','2024-04-08 14:00:00','RUA D''ÁGUA 5','CENTRO','PERTO DA PRAÇA','(11) 3333-4444','(11) 5555-6666')"));
    Sql(QStringLiteral("update atendcli set total=1500.5,solucao='Fonte trocada' where numero='AT-00000052/24'"));
    // Selected only after the update, so that the value and the solution on the note are the new
    // ones.
    t->SelecionaAtividade(QStringLiteral("AT-00000052/24"));
    t->PreviewClick();
    t->CbTipoListagem->setCurrentRow(3);
    const QString nota = TextoDaPrevia([&] { t->SigaImprimirClick(); });
    // Each fragment is expected exactly twice, because the note repeats its whole contents. One
    // occurrence would mean half the note is missing a field.
    for (const char* trecho : {"CLIENTE 52", "08/04/2024 14:00", "RUA D'ÁGUA 5 CENTRO, PERTO DA PRAÇA", "(11) 3333-4444 (11) 5555-6666",
                               "R$ 1.500,50", "Fonte trocada", "Problema 52", "AT-00000052/24"})
        EXPECT_EQ(nota.count(QString::fromUtf8(trecho)), 2) << trecho << " in " << nota.toStdString();
    EXPECT_EQ(apresentador.textos().size(), 1);

    // On the open list the installed template offers the external order; the archive does not.
    pasta.escreve(QStringLiteral("fastreport/virevi.fr3"), "<relatorio/>");
    t->PreviewClick();
    EXPECT_EQ(Itens(t->CbTipoListagem).value(4), QStringLiteral("Ordem de serviço externa"));
    t->AtivoClick();
    t->PreviewClick();
    // On the archive the list is back to four entries although the file still exists.
    EXPECT_EQ(t->CbTipoListagem->count(), 4);
}

TEST_F(OrganizadorTela, LabelsOpenTheirTablesForThoseWithTheRightAndF3PicksTheCustomerUntilSaved) {
    QStringList pedidos, liberacoes;
    for (const char* classe : {"TTabelasAdmin", "TProcedimentoOperacional", "TVidaCliente"})
        RegistraFormulario(QLatin1String(classe), [] { return new QWidget; });
    const auto entrada = [&](const char* classe, const char* nome, std::function<void(const PedidoEntrada&)> faz) {
        RegistraEntrada(QLatin1String(classe), QLatin1String(nome), [&pedidos, nome, faz](QWidget* w, const PedidoEntrada& p) {
            pedidos << QLatin1String(nome) + u'(' + p.argumentos.join(u',') + u')';
            if (faz) faz(p);
            delete w;
        });
    };
    entrada("TTabelasAdmin", "EditarAssunto", {});
    // Adds a priority while its window is supposedly open, to see whether the creation panel reads
    // its list again afterwards.
    entrada("TTabelasAdmin", "EditarPriori", [](const PedidoEntrada&) {
        EXPECT_TRUE(ExecutaSql(QStringLiteral("insert into priori (prioridade) values ('URGENTE')")));
    });
    entrada("TProcedimentoOperacional", "Show", {});
    // Notes the value of the release field at the moment of the call, then answers through the
    // request's own pointer with a map saying that a customer was chosen and which one. The caller
    // may pass no pointer, hence the check.
    entrada("TVidaCliente", "VidaMostrar", [&liberacoes](const PedidoEntrada& p) {
        liberacoes << FormProceda->CampoSenhaLiberacao;
        if (p.resposta)
            *p.resposta = QVariantMap{{QStringLiteral("escolhido"), true}, {QStringLiteral("cliente"), QStringLiteral("MERCADO D'ÁVILA")}};
    });
    // ANA is the responsible of 41 but the creator of 42, which separates the refused F3 from the
    // accepted one.
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,privado) values "
                       "('AT-00000041/24','CAIO','ANA','VENDAS','LOJA','2024-04-01 08:00:00','F'),"
                       "('AT-00000042/24','ANA','CAIO','VENDAS','LOJA','2024-04-01 08:00:00','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    // Labels have no click of their own, so a mouse press is sent to them directly. The ASSERT
    // ends only this lambda, not the test.
    const auto clica = [t](const char* rotulo) {
        QWidget* w = t->findChild<QLabel*>(QLatin1String(rotulo));
        ASSERT_NE(w, nullptr) << rotulo;
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    const auto tecla = [t](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(t->findChild<QLineEdit*>(QStringLiteral("Cliente")), &e);
    };

    // Without rights each label gives a refusal of its own and opens nothing.
    for (const char* rotulo : {"LbIncluirAssunto", "LbIncluirPrioridade", "LbFtResumoProblema"}) clica(rotulo);
    EXPECT_EQ(apresentador.textos(),
              (QStringList{"ANA, você não tem direito a ver a tabela de assuntos, fale com seu SUPERVISOR !!!",
                           "ANA, Você não tem Direito de Ver a Tabela de Prioridade !!!",
                           "ANA, você não tem direito a ver a tabela de atividade, fale com seu SUPERVISOR !!!"}));
    EXPECT_TRUE(pedidos.isEmpty());

    // From here on the same labels open their tables.
    proceda->ListaDireitos = {QStringLiteral("parlexassuntover"), QStringLiteral("parlexprioridadever"),
                              QStringLiteral("parlexatividadever")};
    t->IncluirClick();
    // The subject typed so far is handed to the table, hence "EditarAssunto(REDE)", while the
    // other two receive no argument.
    t->IncluirAssunto->setText(QStringLiteral("REDE"));
    for (const char* rotulo : {"LbIncluirAssunto", "LbIncluirPrioridade", "LbIncluirProblema"}) clica(rotulo);
    EXPECT_EQ(pedidos, (QStringList{"EditarAssunto(REDE)", "EditarPriori()", "Show()"}));
    EXPECT_GE(t->IncluirPrioridade->findText(QStringLiteral("URGENTE")), 0);  // the list read again
    t->PnInclusao->hide();

    // The customer is the creator's: another user's F3 is refused.
    pedidos.clear();
    t->SelecionaAtividade(QStringLiteral("AT-00000041/24"));
    tecla(Qt::Key_F3);
    EXPECT_EQ(apresentador.textos().value(3), QStringLiteral("ANA, esse campo só pode ser alterado por [CAIO] ou por um Supervisor !!!"));
    EXPECT_TRUE(pedidos.isEmpty());

    // F3 hands over the release and takes it back; the choice waits for "Salvar".
    FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    t->SelecionaAtividade(QStringLiteral("AT-00000042/24"));
    tecla(Qt::Key_F3);
    tecla(Qt::Key_F4);
    // The second call starts from MERCADO D'ÁVILA, so the first choice had already reached the
    // field, though not yet the database.
    EXPECT_EQ(pedidos, (QStringList{"VidaMostrar(LOJA,,,,C,)", "VidaMostrar(MERCADO D'ÁVILA,,,,C,)"}));
    // Only the F3 call sees the field replaced; during F4 it already holds the user's own value
    // again, as it does after both calls.
    EXPECT_EQ(liberacoes, (QStringList{"blfktfqghfueenitxrb", "Supervisor"}));
    EXPECT_EQ(FormProceda->CampoSenhaLiberacao, QStringLiteral("Supervisor"));
    EXPECT_EQ(t->findChild<QLineEdit*>(QStringLiteral("Cliente"))->text(), QStringLiteral("MERCADO D'ÁVILA"));
    // The row keeps LOJA until the save button writes it, so leaving without saving would lose
    // only the choice.
    EXPECT_EQ(Valor(QStringLiteral("select cliente from atendcli where numero='AT-00000042/24'")), QStringLiteral("LOJA"));
    t->BtSalvar->click();
    EXPECT_EQ(Valor(QStringLiteral("select cliente from atendcli where numero='AT-00000042/24'")),
              QStringLiteral("MERCADO D'ÁVILA"));
    EXPECT_EQ(apresentador.textos().size(), 4);
}

// Presses the picker keys in the creation panel's customer field and gives the focus to two other
// fields. The generic searches are replaced by hooks that log the table, columns and filter they
// were asked for.
TEST_F(OrganizadorTela, CreationCustomerKeysOpenTheirPickersAndEnteringFieldsOffersTheirNames) {
    QStringList pedidos, buscas;
    RegistraFormulario(QStringLiteral("TVidaCliente"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"), [&](QWidget* w, const PedidoEntrada& p) {
        // Logs the release field together with the arguments, which shows in one line whether a
        // key replaced it during the call.
        pedidos << p.argumentos.join(u',') + u'|' + FormProceda->CampoSenhaLiberacao;
        if (p.resposta)
            *p.resposta = QVariantMap{{QStringLiteral("escolhido"), true}, {QStringLiteral("cliente"), QStringLiteral("PADARIA")}};
        delete w;
    });
    // An empty answer means that nothing was chosen in the search.
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        buscas << a.tabela + u'|' + a.coluna1 + u'|' + a.coluna3 + u'|' + a.titulo + u'|' + a.filtro;
        return QString();
    };
    // Besides the query it logs the control that is to receive the focus after the choice, or
    // nothing when none was given.
    PesquisaComboGancho = [&](const ArgumentosPesquisaCombo& a) {
        buscas << a.tabela + u'|' + a.coluna + u'|' + a.filtro + u'|' + (a.focoEscolha ? a.focoEscolha->objectName() : QString());
    };
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    t->IncluirClick();
    t->IncluirCliente->setText(QStringLiteral("PAD"));
    const auto tecla = [t](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(t->IncluirCliente, &e);
    };
    tecla(Qt::Key_F3);
    EXPECT_EQ(t->IncluirCliente->text(), QStringLiteral("PADARIA"));
    tecla(Qt::Key_F4);
    tecla(Qt::Key_F5);
    tecla(Qt::Key_F6);
    // F3 and F4 open the same window and differ in the fifth argument, C or P. The second starts
    // from PADARIA, the answer the first one put into the field.
    EXPECT_EQ(pedidos, (QStringList{"PAD,,,,C,|blfktfqghfueenitxrb", "PADARIA,,,,P,|Supervisor"}));
    EXPECT_EQ(FormProceda->CampoSenhaLiberacao, QStringLiteral("Supervisor"));
    // The focus event is sent directly, because real focus changes are unreliable offscreen.
    for (QWidget* w : std::initializer_list<QWidget*>{t->IncluirProblema, t->IncluirAssunto}) {
        QFocusEvent e(QEvent::FocusIn);
        QApplication::sendEvent(w, &e);
    }
    // The first two lines come from F5 and F6 in the customer field, the last two from entering
    // the type and the subject. The type's search leaves out those marked as not visible.
    EXPECT_EQ(buscas, (QStringList{"Revenda|Fantasia|RazaoSocial|Relação de Revendedor| where Demissao='' or Demissao is null",
                                   "fornec|Fantasia|nome|Relação de Fornecedores|",
                                   "icatividade|nomeatividade| where visivel<>'N'|IncluirAssunto",
                                   "assunto|assunto||IncluirDescricaoProblema"}));
}

// ANA is the responsible here, but neither the sender of the attachment nor the creator of the
// activity, so even she is refused.
TEST_F(OrganizadorTela, AnAttachmentIsRemovedOnlyByItsSenderOrTheCreator) {
    Tabelas({"atendclianexo"});
    // The recno is fixed at 31 because the attachment points to the activity by that key and not
    // by its number.
    Sql(QStringLiteral("insert into atendcli (recno,numero,atendente,responsavel,setor,cliente,inicio,privado) values "
                       "(31,'AT-00000031/24','CAIO','ANA','SUPORTE','LOJA','2024-04-01 08:00:00','F')"));
    Sql(QStringLiteral("insert into atendclianexo (id_atendimento,atendente,arquivotipo) values (31,'BETO','AT0000003124')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000031/24"));
    // The attachment must be loaded first, since the removal acts on the current row of this grid.
    ASSERT_EQ(t->anexos()->totalRegistros(), 1);
    t->RemoverAnexoClick();
    EXPECT_EQ(apresentador.textos(),
              QStringList{"ANA só quem pode remover esse arquivo é [BETO] ou [CAIO] que é o responsável pelo atendimento !!!"});
    EXPECT_EQ(Conta(QStringLiteral("atendclianexo")), 1);
}

// Adds a complement to the description and checks its effect on the people involved: everyone has
// to see the activity again, but work already finished stays finished.
TEST_F(OrganizadorTela, AComplementOfTheDescriptionMakesEveryRowUnseenButKeepsConclusions) {
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,problema,privado) values "
                       "('AT-00000040/24','ANA','CAIO','VENDAS','LOJA','2024-04-01 08:00:00','Trocar','F')"));
    // CAIO has read, acknowledged and finished his part, while BETO has only read his. Between
    // them they show what is reset and what is kept.
    Sql(QStringLiteral("insert into andamat (numero,atendente,inicio,lido,ciente,fim,andamento) values "
                       "('AT-00000040/24','CAIO','2024-04-01 08:00:00','2024-04-02 08:00:00','2024-04-02 09:00:00',"
                       "'2024-04-03 08:00:00','<- Responsável Atenção ->'),"
                       "('AT-00000040/24','BETO','2024-04-01 08:00:00','2024-04-02 08:00:00',null,null,null)"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000040/24"));
    // Opens the panel that also serves for progress, under another title; the title is checked
    // because the confirm button is the same for both uses.
    t->ComplementarDescricao();
    ASSERT_TRUE(t->PnAndamento->isVisible());
    EXPECT_EQ(t->PnTitulo->text(), QStringLiteral("Complemento Atividade"));
    t->DadosAndamento->setPlainText(QStringLiteral("Levar 'escada'"));
    t->SigaComentarioClick();
    // The description keeps its text and gains the signed complement below it.
    const QString problema = Valor(QStringLiteral("select problema from atendcli"));
    EXPECT_TRUE(problema.startsWith(QStringLiteral("Trocar\r\n\r\n <- Complemento -> ANA - "))) << problema.toStdString();
    EXPECT_TRUE(problema.endsWith(QStringLiteral(")\r\nLevar 'escada'"))) << problema.toStdString();
    // The five parts are the person, unread, unacknowledged, finished and signed. CAIO keeps his
    // end date and BETO still has none, while both are unread again.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,lido is null,ciente is null,fim is not null,"
                                  "andamento like '%Complemento -> ANA%') from andamat order by recno")),
              (QStringList{"CAIO|1|1|1|1", "BETO|1|1|0|1"}));

    // Concluded: nobody complements it.
    Sql(QStringLiteral("update atendcli set fim='2024-04-05 10:00:00'"));
    // Selected again to read the conclusion. The panel is hidden and the messages are cleared, so
    // what is checked next can come only from the second attempt.
    t->SelecionaAtividade(QStringLiteral("AT-00000040/24"));
    t->PnAndamento->hide();
    apresentador.limpa();
    t->ComplementarDescricao();
    EXPECT_FALSE(t->PnAndamento->isVisible());
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Esse Atendimento já foi Concluído")));
}

// Records a quick activity in two ways: through the global hook, as other modules do without
// showing a window, and through the window's own button. Only the second may speak to the user.
TEST_F(OrganizadorTela, QuickActivityRecordsQuietlyWhenUsedHiddenAndTellsTheUserOtherwise) {
    ASSERT_TRUE(RegistraAtividadeOrganizadorGancho);
    // The arguments are title, responsible and description; the title lands in the customer
    // column.
    RegistraAtividadeOrganizadorGancho(QStringLiteral("Descartar Reserva"), QStringLiteral("BETO"), QStringLiteral("Reserva RS-1"));
    EXPECT_TRUE(apresentador.textos().isEmpty());
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',cliente,responsavel,problema) from atendcli")),
              QStringList{"Descartar Reserva|BETO|Reserva RS-1"});
    // The window that the hook used must be gone afterwards, or each call would leave a hidden one
    // behind.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TZelvarMegafone*>(w), nullptr);

    TZelvarMegafone m;
    m.TituloAtividade->setText(QStringLiteral("Ligar"));
    m.IncluirResponsavel->setCurrentText(QStringLiteral("CAIO"));
    m.IncluirDescricaoProblema->setPlainText(QStringLiteral("Hoje"));
    m.SigaInclusao->click();
    EXPECT_EQ(apresentador.textos(), QStringList{"ANA, Atividade Registrada !!!"});
    // The title is emptied after a success, ready for the next activity.
    EXPECT_TRUE(m.TituloAtividade->text().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 2);
}

// Makes the server refuse the insert and checks that the user is told, that the typed text remains
// and that nothing is half written.
TEST_F(OrganizadorTela, QuickActivityNotWrittenIsToldAndKeepsWhatWasTyped) {
    // The activity row, or one of its progress rows, refused by the server.
    for (const char* gatilho : {"before insert on atendcli", "before insert on andamat"}) {
        SCOPED_TRACE(gatilho);
        // A trigger raising SQLSTATE 45000, the state meant for user-defined errors, refuses the
        // insert with no need to damage the table.
        Sql(QStringLiteral("create trigger recusa %1 for each row signal sqlstate '45000' set message_text='recusado'")
                .arg(QLatin1String(gatilho)));
        TZelvarMegafone m;
        m.TituloAtividade->setText(QStringLiteral("Ligar"));
        m.IncluirResponsavel->setCurrentText(QStringLiteral("CAIO"));
        m.IncluirDescricaoProblema->setPlainText(QStringLiteral("Hoje"));
        apresentador.limpa();
        m.SigaInclusao->click();
        // Dropped before the checks, as the next round creates a trigger of the same name.
        Sql(QStringLiteral("drop trigger recusa"));
        EXPECT_EQ(apresentador.textos(), QStringList{"ANA, a atividade não foi registrada !!!"});
        EXPECT_EQ(m.TituloAtividade->text(), QStringLiteral("Ligar"));
        EXPECT_EQ(m.IncluirDescricaoProblema->toPlainText(), QStringLiteral("Hoje"));
        EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
        EXPECT_EQ(Conta(QStringLiteral("andamat")), 0);
    }
}

// Calls the memo dialog through the registry with table, field, title and record key, and expects
// the answer in the variable the request points to.
TEST_F(OrganizadorTela, MemoComplementAnswersTheLedgerThroughTheRegistry) {
    Sql(QStringLiteral("insert into recpag (historico) values ('Antes')"));
    const QString recno = Valor(QStringLiteral("select recno from recpag"));
    QVariant alterou;
    PedidoEntrada p{QStringLiteral("Ativar"),
                    {QStringLiteral("recpag"), QStringLiteral("historico"), QStringLiteral("Complementar histórico do financeiro"), recno},
                    true};
    p.resposta = &alterou;
    QString titulo;
    // Queued beforehand, because the dialog runs its own loop and the call below returns only once
    // it is closed.
    QTimer::singleShot(0, [&titulo] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFrmComplementarMemo*>(w)) {
                titulo = d->windowTitle();
                d->MemoDestino->setPlainText(QStringLiteral("Pago 'à vista' \\ ok"));
                d->BtSiga->click();
            }
    });
    ChamaEntrada(CriaFormulario(QStringLiteral("TFrmComplementarMemo")), QStringLiteral("TFrmComplementarMemo"), p);
    EXPECT_TRUE(alterou.toBool());
    EXPECT_EQ(titulo, QStringLiteral("Complementar histórico do financeiro"));
    // The new text goes above the old, signed with the moment and the user. The apostrophes and
    // the backslash have to come through the SQL intact.
    EXPECT_EQ(Valor(QStringLiteral("select historico from recpag")),
              QStringLiteral("[ 10/04/2024 09:30:00 - ANA ] Pago 'à vista' \\ ok\r\nAntes"));
}

// Leaves the dialog in each of its three ways; only the confirm button may write and answer true.
TEST_F(OrganizadorTela, MemoComplementLeftByEscOrSaidaOrSigaGivesItsCallerTheAnswerItChose) {
    // As the users register asks it: through the registry, which makes the
    // dialog free itself on close.  This program runs with freed memory
    // scribbled over, so an answer read from the freed dialog is garbage.
    const QString recno = Valor(QStringLiteral("select recno from vendedor where apelido='CAIO'"));
    struct Caso {
        const char* nome;
        const char* texto;  // typed before leaving
        bool escreveu;
    };
    const Caso casos[] = {{"Esc", "Não ligou", false}, {"Saída", "Não ligou", false}, {"Siga", "Ligou às 10h", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every round starts from the same text, so a write in one round cannot pass for the
        // result of the next.
        Sql(QStringLiteral("update vendedor set observacao='Antes\r\n' where recno=") + recno);
        QVariant escreveu;
        PedidoEntrada p{QStringLiteral("Ativar"),
                        {QStringLiteral("vendedor"), QStringLiteral("observacao"), QStringLiteral("Observação"), recno},
                        true};
        p.resposta = &escreveu;
        // The timer is bound to this object. If the dialog never opens and the round ends, the
        // pending call dies with it instead of using a case that no longer applies.
        QObject contexto;
        QTimer::singleShot(0, &contexto, [&c] {
            auto* d = qobject_cast<TFrmComplementarMemo*>(QApplication::activeModalWidget());
            if (!d) return;
            // Text is typed in all three cases, so leaving without writing is a real refusal and
            // not merely the lack of anything to save.
            d->MemoDestino->setPlainText(QString::fromUtf8(c.texto));
            SalvaCaptura(d, QStringLiteral("observacao-complementar"));
            if (QByteArray(c.nome) == "Esc")
                QTest::keyClick(d->MemoDestino, Qt::Key_Escape);
            else
                (QByteArray(c.nome) == "Siga" ? d->BtSiga : d->BtSaida)->click();
        });
        AbreEntrada(QStringLiteral("TFrmComplementarMemo"), p);
        EXPECT_EQ(escreveu.toBool(), c.escreveu);
        // On confirmation the signed line is put before the old text, which keeps its own line
        // ending; otherwise the field is exactly as it was.
        EXPECT_EQ(Valor(QStringLiteral("select observacao from vendedor where recno=") + recno),
                  c.escreveu ? QStringLiteral("[ 10/04/2024 09:30:00 - ANA ] Ligou às 10h\r\nAntes\r\n")
                             : QStringLiteral("Antes\r\n"));
        // And the dialog is gone, not left hidden.
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TFrmComplementarMemo*>(w), nullptr);
    }
}

// Checks the summary line of the responsibilities, the message for an activity without a
// procedure, and that the personal summary may be open several times at once.
TEST_F(OrganizadorTela, ResponsibilitiesShowTheShareWithProcedureAndSummariesOpenAsManyWindows) {
    Sql(QStringLiteral("insert into icatividade (recno,nomeatividade,linknuvempdf) values (201,'A','pdf201.zip'),(202,'B',null)"));
    Sql(QStringLiteral("insert into vendedoratividade (id_vendedor,id_atividade) values (7,201),(7,202)"));
    TFrmQxAtividade r;
    // Two activities are assigned and one has a document linked, so the share is 1 of 2, written
    // as 50,00 %.
    EXPECT_EQ(r.PnResumo->text(), QStringLiteral(" Qtde =2 com Procedimento =1 Concluído = 50,00 %"));
    // Row 1 is the second one, B, which has no document, so the double-click can only explain
    // that.
    r.DbgAtividade->setCurrentIndex(r.DbgAtividade->model()->index(1, 0));
    r.DbgAtividadeDblClick();
    EXPECT_EQ(apresentador.textos(), QStringList{"ANA não existe Procedimento para [B] cobre o gestor de qualidade !!!"});

    const QString c = QStringLiteral("TParlexOrganizerGestaoResumoPessoal");
    // Guarded pointers, because the windows free themselves after closing and the test has to see
    // that happen.
    QPointer<QWidget> um = CriaFormulario(c);
    ChamaEntrada(um, c, PedidoEntrada{QStringLiteral("Show"), {}});
    QPointer<QWidget> dois = CriaFormulario(c);
    ChamaEntrada(dois, c, PedidoEntrada{QStringLiteral("Show"), {}});
    ASSERT_TRUE(um && dois);
    EXPECT_NE(um.data(), dois.data());
    EXPECT_TRUE(um->isVisible() && dois->isVisible());
    um->close();
    dois->close();
    // The freeing is only scheduled on close, and no event loop runs here to carry it out, so the
    // pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(um.isNull());
    EXPECT_TRUE(dois.isNull());
}

}  // namespace

namespace {

// Types into a detail field as the user does: the page shown, the old text
// selected, the keys, then Enter.  An empty text clears the field.
QString Digita(TParlexOrganizerGestaoAtividade* t, const char* campo, const QString& texto) {
    QLineEdit* e = t->PgEsquerdo->findChild<QLineEdit*>(QLatin1String(campo));
    // A marker that no expectation equals, so a missing field shows up as a clear difference
    // instead of a crash.
    if (!e) return QStringLiteral("<sem campo>");
    // A field on a hidden page cannot take the focus, so the page that contains it is brought
    // forward first.
    for (int i = 0; i < t->PgEsquerdo->count(); ++i)
        if (t->PgEsquerdo->widget(i)->isAncestorOf(e)) t->PgEsquerdo->setCurrentIndex(i);
    e->setFocus();
    e->selectAll();
    // With the whole text selected, one Backspace empties the field and typed keys replace what
    // was there.
    if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
    else QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
    // The text is read after Enter, when the rules have run: the accepted value, possibly
    // rewritten, or the old one put back.
    return e->text();
}

// Sends a press straight to a label or picture. It returns nothing because ASSERT needs a void
// function, and a failure in it ends this helper, not the calling test.
void Clica(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Types into nine fields that each refuse the value for a reason of their own, then grants the
// rights and types values that are accepted. After the refusals, saving must leave the row as it
// was.
TEST_F(OrganizadorTela, TypingIntoTheDetailsIsRefusedByTheRulesAndLeavesTheRecordAsItWas) {
    opcao("parlexsolucaovisivel");
    Tabelas({"versao"});
    Sql(QStringLiteral("create table if not exists perfil (recno int auto_increment primary key, cliente varchar(60), perfil varchar(80))"));
    Sql(QStringLiteral("insert into versao (NomeResumido) values ('ERP')"));
    Sql(QStringLiteral("insert into priori (prioridade) values ('ALTA')"));
    // ANA answers for it, CAIO created it.
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,total,prioridade,privado) values "
                       "('AT-00000051/24','CAIO','ANA','SUPORTE','LOJA','2024-04-01 08:00:00',10,'','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000051/24"));
    // Nulls are turned into empty texts because concat_ws leaves nulls out: a column going from
    // null to a value would otherwise shift the others instead of showing in its place.
    const QString gravado = QStringLiteral(
        "select concat_ws('|',cliente,total,ifnull(prioridade,''),ifnull(resumoproblema,''),ifnull(prazoconclusao,''),"
        "ifnull(sistema,''),ifnull(fim,''),numero,ifnull(retornocliente,'')) from atendcli");
    const QString antes = Valor(gravado);

    struct Caso {
        const char* campo;
        const char* digitado;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"Cliente", "OUTRA", "ANA, esse campo só pode ser alterado por [CAIO] ou por um Supervisor !!!"},
        {"Total", "50,00", "ANA, esse campo só pode ser alterado por [CAIO] ou por um Supervisor !!!"},
        {"Prioridade", "ALTA", "ANA, esse campo só pode ser alterado por [CAIO] ou por um Supervisor !!!"},
        // The responsible passes the name's own rule; the record's validation asks the right.
        {"ResumoProblema", "NOVO",
         "ANA, esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!"},
        {"PrazoConclusao", "12/04/2024 10:00", "ANA, você não tem direito a alterar este campo !!!"},
        {"Sistema", "zz", "Código do Sistema não Encontrado !!!"},
        {"Fim", "1", "ANA os Campos em Cinza não podem ser Alterados !!!"},
        {"Numero", "9", "ANA os Campos em Cinza não podem ser Alterados !!!"},
        {"RetornoCliente", "10/04/2024 10:00", "O Campo de Solução deve ser Preenchido antes da Baixa da Atividade !!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // The text on screen and the value held by the record are both noted before typing, since
        // restoring one and not the other would still let a later save write the refused value.
        const QString mostrado = t->PgEsquerdo->findChild<QLineEdit*>(QLatin1String(c.campo))->text();
        const QString valor = t->atividade()->campo(QString::fromLatin1(c.campo)).comoTexto();
        EXPECT_EQ(Digita(t, c.campo, QLatin1String(c.digitado)), mostrado);
        // Looks at the newest message. If there is none the index is -1, for which value() gives
        // an empty text and the comparison simply fails.
        EXPECT_EQ(apresentador.textos().value(apresentador.textos().size() - 1), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(t->atividade()->campo(QString::fromLatin1(c.campo)).comoTexto(), valor);
    }
    // One message per case: Enter and the loss of focus must not both complain about the same
    // value.
    EXPECT_EQ(apresentador.textos().size(), int(std::size(casos)));
    t->BtSalvar->click();
    EXPECT_EQ(Valor(gravado), antes);

    // Taken: the system upper-cased, the subject; with the rights the name
    // (showing the customer's profile) and the deadline; a supervisor's customer.
    apresentador.limpa();
    Sql(QStringLiteral("insert into perfil (cliente,perfil) values ('LOJA','Varejo')"));
    // These two rights cover the activity's name and its deadline. The customer still needs more,
    // which is why the supervisor role is set only just before it is typed.
    proceda->ListaDireitos = {QStringLiteral("parlexalteraratividade"), QStringLiteral("parlexalterarprazo")};
    // Typed in lower case and returned in upper case, so the field is rewritten on acceptance.
    EXPECT_EQ(Digita(t, "Sistema", QStringLiteral("erp")), QStringLiteral("ERP"));
    EXPECT_EQ(Digita(t, "Assunto", QStringLiteral("REDE")), QStringLiteral("REDE"));
    EXPECT_EQ(Digita(t, "ResumoProblema", QStringLiteral("TROCA")), QStringLiteral("TROCA"));
    EXPECT_EQ(t->findChild<QLineEdit*>(QStringLiteral("Perfil"))->text(), QStringLiteral("Varejo"));
    Digita(t, "PrazoConclusao", QStringLiteral("12/04/2024 10:00"));
    TipoUsuarioLogado = QStringLiteral("SUPERVISOR");
    EXPECT_EQ(Digita(t, "Cliente", QStringLiteral("MERCADO")), QStringLiteral("MERCADO"));
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'\n').toStdString();
    t->BtSalvar->click();
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',cliente,sistema,assunto,resumoproblema,prazoconclusao) from atendcli")),
              QStringLiteral("MERCADO|ERP|REDE|TROCA|2024-04-12 10:00:00"));
}

// Clearing the end date of an open-list activity reopens it, while in the archive typing is
// stopped at the first key.
TEST_F(OrganizadorTela, ClearingTheConclusionReopensAndTheArchiveRefusesTheFirstKey) {
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,fim,privado) values "
                       "('AT-00000052/24','ANA','CAIO','SUPORTE','LOJA','2024-04-01 08:00:00','2024-04-09 10:00:00','F')"));
    Sql(QStringLiteral("insert into concluid (numero,atendente,responsavel,setor,cliente,inicio,fim,privado) values "
                       "('AT-00000053/24','ANA','CAIO','SUPORTE','LOJA','2024-04-01 08:00:00','2024-04-09 10:00:00','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->SelecionaAtividade(QStringLiteral("AT-00000052/24"));
    EXPECT_EQ(Digita(t, "Fim", QString()), QString());
    // Read without pressing save, so the reopening is written at once. A null and a zero date both
    // count as open.
    EXPECT_EQ(Valor(QStringLiteral("select ifnull(nullif(fim,0),'aberta') from atendcli")), QStringLiteral("aberta"));
    // The same activity has to remain loaded, so the user goes on where he was.
    EXPECT_EQ(t->atividade()->campo(QStringLiteral("numero")).comoTextoSql(), QStringLiteral("AT-00000052/24"));
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'\n').toStdString();

    t->AtivoClick();
    t->SelecionaAtividade(QStringLiteral("AT-00000053/24"));
    EXPECT_EQ(Digita(t, "Cliente", QStringLiteral("X")), QStringLiteral("LOJA"));
    // A single message, although the helper sends a letter and then Enter.
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA Atendimentos Concluídos não podem ser alterados !!!")});
    // Saving afterwards must not carry the refused letter into the archive.
    t->BtSalvar->click();
    EXPECT_EQ(Valor(QStringLiteral("select cliente from concluid")), QStringLiteral("LOJA"));
}

// Clicks the pictures that lead to a linked document and the label and picture of the profile. One
// activity has no document and the other has, so both answers are seen.
TEST_F(OrganizadorTela, DocumentImagesOpenTheLinkedDocumentAndProfileOpensItsTable) {
    QStringList pedidos;
    for (const char* classe : {"TQxAcessoModulo", "TTabelasAdmin"})
        RegistraFormulario(QLatin1String(classe), [] { return new QWidget; });
    // One loop registers both entries and picks the class by the entry's first letter: V for the
    // module access, anything else for the tables.
    for (const char* entrada : {"VerificarModulos", "EditarPerfilBase"})
        RegistraEntrada(QLatin1String(entrada[0] == 'V' ? "TQxAcessoModulo" : "TTabelasAdmin"), QLatin1String(entrada),
                        [&pedidos, entrada](QWidget* w, const PedidoEntrada& p) {
                            // Only the first two arguments are logged; the ones after them are not
                            // part of this check.
                            pedidos << QLatin1String(entrada) + u'(' + p.argumentos.mid(0, 2).join(u',') + u')';
                            delete w;
                        });
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,objeto,empresa,privado) values "
                       "('AT-00000061/24','CAIO','ANA','SUPORTE','LOJA','2024-04-01 08:00:00','','01','F'),"
                       "('AT-00000062/24','CAIO','ANA','SUPORTE','LOJA','2024-04-01 08:00:00','VN-000123[4567]','01','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    const char* imagens[] = {"CapturaDocumento", "ImDocumentoAssociado", "ImDocumentoAssociado1"};
    t->SelecionaAtividade(QStringLiteral("AT-00000061/24"));
    Clica(t->findChild<QLabel*>(QStringLiteral("ImDocumentoAssociado")));
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA não existem documentos associados a esta atividade !!!")});
    // The deadline's calendar is the creator's.
    Clica(t->findChild<QLabel*>(QStringLiteral("ImPrazoConclusao")));
    EXPECT_EQ(apresentador.textos().value(1), QStringLiteral("ANA só quem pode alterar o prazo é o criador [CAIO] !!!"));
    EXPECT_TRUE(pedidos.isEmpty());

    t->SelecionaAtividade(QStringLiteral("AT-00000062/24"));
    // Three pictures in different places must open the same document with the same arguments,
    // hence three equal lines.
    for (const char* im : imagens) Clica(t->findChild<QLabel*>(QLatin1String(im)));
    for (const char* p : {"LbPerfil", "ImPerfil"}) Clica(t->findChild<QLabel*>(QLatin1String(p)));
    EXPECT_EQ(pedidos, (QStringList{"VerificarModulos(VN-000123[4567],01)", "VerificarModulos(VN-000123[4567],01)",
                                    "VerificarModulos(VN-000123[4567],01)", "EditarPerfilBase()", "EditarPerfilBase()"}));
    EXPECT_EQ(apresentador.textos().size(), 2);
}

}  // namespace

// Keys and focus over the whole window: Ctrl shortcuts kept away, the point of
// the value fields typed as a comma, Enter moving on only from single-line
// fields, the focused field in light yellow, the creation value rewritten on
// leaving, and the shared idle and help conventions on its controls.
TEST_F(OrganizadorTela, KeysFocusColoursAndValueFollowTheWindowConventions) {
    Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,total,prioridade,privado) values "
                       "('AT-00000061/24','ANA','ANA','SUPORTE','LOJA','2024-04-01 08:00:00',10,'','F')"));
    TParlexOrganizerGestaoAtividade* t = abre();
    ASSERT_NE(t, nullptr);
    t->show();
    t->SelecionaAtividade(QStringLiteral("AT-00000061/24"));
    // The text travels with the key because a line edit inserts the event's text, not its key
    // code.
    const auto tecla = [](QObject* o, int k, Qt::KeyboardModifiers m, const QString& texto) {
        QKeyEvent e(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(o, &e);
    };
    // Sends the focus change and returns the field's background right after it, so colour and
    // event are checked in one call.
    const auto foco = [](QWidget* w, bool entra) {
        QFocusEvent e(entra ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
        return w->palette().color(QPalette::Base);
    };
    QLineEdit* valor = t->IncluirValor;

    // Ctrl+A would select the whole field; with Ctrl swallowed nothing happens.
    valor->setText(QStringLiteral("12"));
    valor->deselect();
    // Carries the control character that accompanies Ctrl+A, which must not end up in the field
    // either.
    tecla(valor, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_FALSE(valor->hasSelectedText());
    EXPECT_EQ(valor->text(), QStringLiteral("12"));

    // The point is written as a comma, in the creation value and in the details' value.
    QLineEdit* total = t->findChild<QLineEdit*>(QStringLiteral("Total"));
    ASSERT_NE(total, nullptr);
    struct Caso { QLineEdit* campo; QString esperado; };
    // The start text is the expected one without its last character: "12" plus a typed point has
    // to become "12,", and "3" becomes "3,". The cursor is put at the end so that the comma lands
    // there.
    for (const Caso& c : {Caso{valor, QStringLiteral("12,")}, Caso{total, QStringLiteral("3,")}}) {
        c.campo->setReadOnly(false);
        c.campo->setText(c.esperado.left(c.esperado.size() - 1));
        c.campo->setCursorPosition(c.campo->text().size());
        tecla(c.campo, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        EXPECT_EQ(c.campo->text(), c.esperado) << c.campo->objectName().toStdString();
    }

    // Enter leaves a single-line field for the next one, but a memo keeps it.
    t->PnInclusao->show();
    valor->setFocus();
    tecla(valor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_NE(t->focusWidget(), valor);
    t->MemoSolucao->setPlainText(QStringLiteral("a"));
    // The cursor goes to the end so that the new line comes after the "a".
    t->MemoSolucao->moveCursor(QTextCursor::End);
    t->MemoSolucao->setReadOnly(false);
    tecla(t->MemoSolucao, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(t->MemoSolucao->toPlainText(), QStringLiteral("a\n"));

    // Light yellow with the focus; back to white, or light grey when read-only.
    QLineEdit* numero = t->findChild<QLineEdit*>(QStringLiteral("Numero"));
    ASSERT_NE(numero, nullptr);
    // Set here explicitly, because the colour on leaving depends on it: 232 grey for a read-only
    // field, white for one that can be typed in.
    numero->setReadOnly(true);
    struct Cor { QWidget* campo; QColor dentro, fora; };
    for (const Cor& c : {Cor{valor, QColor(255, 255, 128), QColor(255, 255, 255)},
                         Cor{numero, QColor(255, 255, 128), QColor(232, 232, 232)}}) {
        EXPECT_EQ(foco(c.campo, true), c.dentro) << c.campo->objectName().toStdString();
        EXPECT_EQ(foco(c.campo, false), c.fora) << c.campo->objectName().toStdString();
    }

    // Leaving the creation value writes it with thousands and the configured decimals.
    const QString decimais = FormProceda->Decimais;
    FormProceda->Decimais = QStringLiteral("3");
    valor->setText(QStringLiteral("1234,5"));
    foco(valor, false);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,500"));
    FormProceda->Decimais = decimais;

    // Runs the shared check on a line field, a grid and a memo, three kinds of control that handle
    // keys and mouse differently. Help must be asked for exactly once, under the control's own
    // name, and both key and mouse must restart the idle count.
    for (QWidget* controle : std::initializer_list<QWidget*>{valor, t->DbgAcompanhamento, t->MemoDescricao}) {
        const ConvencoesVistas v = ConfereConvencoesJanela(t, controle);
        EXPECT_EQ(v.ajudas, QStringList{controle->objectName()});
        EXPECT_TRUE(v.teclaReinicia) << controle->objectName().toStdString();
        EXPECT_TRUE(v.mouseReinicia) << controle->objectName().toStdString();
    }
}
