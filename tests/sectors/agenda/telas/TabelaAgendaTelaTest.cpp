// The appointment agenda offscreen: the week shown, a booking through the
// panel with its spreading, a refused step, the transfer marks and the
// relabelled entry of the customer menus.

#include "support/CapturaTela.h"
#include "support/DevolucaoJanela.h"
#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "printing/telas/Executores.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaOdonto.h"
#include "schema/EsquemaTemporarias.h"
#include "sectors/agenda/telas/TabelaAgenda.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Drives the agenda window offscreen against database tables and checks both what it shows and
// what it writes. SetUp creates the tables, a week of sample slots and the globals the window
// works with; abre() then opens the window through the form registry, as the menus do by name and
// entry. Tests call its handlers or click its buttons, and read the result from the grids, from
// the SQL helper um() or from the messages kept by apresentador_. Rows a test changes by SQL are
// changed before abre(), so the window loads them when it opens.
class TelaAgenda : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"dentista", "radiog", "radiogdt", "segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo", "agnhst", "espera",
                              "motivo", "tmp\\agendatmp", "tmp\\diasemana"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesOdonto(), t))) << t;
        // The table is created under the name held in this global, so it has to be set before the
        // declaration runs. The transfer test counts the rows of marca3 directly.
        TabelaMarca = QStringLiteral("marca3");
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), TabelaMarca));
        // The customers' and prospects' tables are written by hand with a reduced set of columns.
        // JOAO is the only customer, and CONSULTA lasts 30 minutes while RETORNO has no duration;
        // the spreading tests depend on these figures.
        banco().executa(QStringLiteral(
            "create table cliente (Recno int auto_increment primary key, Fantasia varchar(60), FoneResidencial "
            "varchar(20),"
            " FoneComercial varchar(20), PlanoSaude varchar(20), Vendedor varchar(40), DiasBloqueio int, Endereco "
            "varchar(60),"
            " Indicacao varchar(40), Foto longblob);"
            "create table clipot (Recno int auto_increment primary key, Fantasia varchar(60), FoneResidencial "
            "varchar(20),"
            " FoneComercial varchar(20), Celular varchar(20), PlanoSaude varchar(20));"
            "insert into cliente (fantasia,foneresidencial,fonecomercial,planosaude,vendedor) values "
            "('JOAO','3333','4444','UNIMED','CARLA');"
            "delete from dentista; insert into dentista (nome) values ('DR ANA'),('DR BIA');"
            "delete from motivo; insert into motivo (descricao,duracao) values ('CONSULTA',30),('RETORNO',0);"
            "create table configgrl (recno int, tamanhocelulaagenda varchar(3)); insert into configgrl values (1,'')"));
        // The configuration has one row with a blank column width; the width test rewrites that
        // row.
        TabelaConfigGrl = QStringLiteral("configgrl");
        QStringList linhas;
        // DR ANA gets four free slots a quarter of an hour apart on Monday. DR BIA's single slot
        // makes five when everyone is shown.
        for (const char* h : {"09:00", "09:15", "09:30", "09:45"}) linhas << QStringLiteral("('DR ANA','2024-03-04 %1:00')").arg(QLatin1String(h));
        linhas << QStringLiteral("('DR BIA','2024-03-04 09:00:00')");
        // Wednesday holds one confirmed booking. MARIA is deliberately in neither the customers'
        // nor the prospects' table, which the profile test uses for its "não encontrado" message.
        banco().executa(QStringLiteral("insert into segunda (dentista,data) values ") + linhas.join(u',') +
                        QStringLiteral(";insert into quarta (dentista,data,paciente,motivo,datahoraconfirmado) values "
                                       "('DR ANA','2024-03-06 10:00:00','MARIA','RETORNO','2024-03-05 10:00:00')"));
        // The global is a bare pointer; the fixture owns the object and has to outlive the
        // window's use of it.
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        NomeModulo = QStringLiteral("DENTALZELVAR");
        // A Sunday: the agenda shows the week that begins the next day.
        DataHoje = QDate(2024, 3, 3);
        DataHoraHoje = QDateTime(DataHoje, QTime(9, 0));
        // This code is expected back in the empresa column of booked and added rows.
        proceda().EmpresaPadrao = QStringLiteral("01");
    }
    // Order matters: the preview is dismissed first, then the window goes, and only then are the
    // registry and the globals it may use taken down. The global pointer is cleared before its
    // object is freed, so it never dangles, and the base class comes last.
    void TearDown() override {
        if (TPreImprime* v = VisualizadorAtual()) v->reject();
        if (janela) delete janela.data();
        LimpaRegistroFormularios();
        Variaveis = nullptr;
        variaveis_.reset();
        SqlTeste::TearDown();
    }
    // Registers the forms on each call, since TearDown empties the registry. If the form is
    // missing or of another class the cast gives null and the entry is not called, hence the
    // ASSERT in the tests. A second call overwrites janela without closing the earlier window, so
    // a test that opens several must delete each one itself.
    TTabelaAgenda* abre(const QString& entrada = QStringLiteral("Mostrar")) {
        RegistraTelasAgenda();
        QWidget* w = CriaFormulario(QStringLiteral("TTabelaAgenda"));
        janela = qobject_cast<TTabelaAgenda*>(w);
        if (janela) ChamaEntrada(w, QStringLiteral("TTabelaAgenda"), PedidoEntrada{entrada, {}, false});
        return janela;
    }
    // Lists a day (0 = Monday) as "hour=patient", so a free slot reads "09:00=". It walks the
    // window's own cursor and leaves it past the last row: reposition with primeiro() or vaiPara()
    // before calling anything that works on the current row.
    QStringList pacientes(int dia) {
        QStringList l;
        Consulta& q = *janela->Dia[dia];
        for (q.primeiro(); !q.eof(); q.proximo()) l << q.campo(u"Hora").comoTexto() + u'=' + q.campo(u"Paciente").comoTexto();
        return l;
    }
    // A picture of one colour, as the database keeps pictures.
    static QByteArray Png(QSize tamanho, QColor cor) {
        // PNG keeps the colours exactly, so a pixel read back later can be compared for equality.
        QImage i(tamanho, QImage::Format_RGB32);
        i.fill(cor);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "PNG");
        return bytes;
    }
    // Becomes null by itself when the window is destroyed, so TearDown does not delete it twice.
    QPointer<TTabelaAgenda> janela;
    std::unique_ptr<TVariaveis> variaveis_;
};

TEST_F(TelaAgenda, TheWeekOfTheProfessionalOrOfEveryone) {
    if (!preparado()) return;
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Agenda marcação de consulta"));
    EXPECT_EQ(f->LbProfissional->text(), QStringLiteral("Dentista"));
    // Today is Sunday 3 March, so the week runs from Monday the 4th to Sunday the 10th.
    EXPECT_EQ(f->BtDia[0]->text(), QStringLiteral("&Seg 04/03/2024"));
    EXPECT_EQ(f->BtDia[6]->text(), QStringLiteral("&Dom 10/03/2024"));
    EXPECT_FALSE(f->Grade[5]->isVisible());
    EXPECT_EQ(f->CbProfissional->currentText(), QStringLiteral("DR ANA"));
    EXPECT_EQ(pacientes(0), (QStringList{"09:00=", "09:15=", "09:30=", "09:45="}));
    EXPECT_EQ(pacientes(2), (QStringList{"10:00=MARIA"}));
    // The confirmed row is drawn blue.
    EXPECT_EQ(f->Grade[2]->coresDaCelula(0, 1).texto, QColor(Qt::blue));
    f->CbProfissional->setCurrentText(QStringLiteral("TODOS"));
    EXPECT_EQ(pacientes(0).size(), 5);
    // The handler toggles. Once Saturday is shown, the tooltip offers the opposite action.
    f->AtivarSabadoClick();
    EXPECT_TRUE(f->Grade[5]->isVisible());
    EXPECT_EQ(f->BtSabado->toolTip(), QStringLiteral("Desativar Sábado"));
    SalvaCaptura(f, QStringLiteral("agenda-consulta"));
}

// The agenda hands itself over to the prospects' register ("Cliente
// Potencial"), which holds the keyboard without holding up the call: the
// agenda is minimised while the register is up and comes back maximised,
// in front and with the keyboard, once it has left the screen by any road.
// It came back at once, under the register just opened.
TEST_F(TelaAgenda, TheAgendaComesBackOnceTheProspectsRegisterIsGoneByEveryRoad) {
    ASSERT_NE(abre(), nullptr);
    // A plain test window takes the register's name, so the agenda opens it through the registry
    // without the real register being involved.
    RegistraFormulario(QStringLiteral("TClientePotencial"), [] { return new JanelaEntregue; });
    // As the register shows itself asked for "Modal": over every window, without waiting.
    RegistraEntrada(QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), [](QWidget* f, const PedidoEntrada&) {
        // show() with application modality blocks input to the other windows but returns straight
        // away, unlike exec(). The agenda therefore cannot rely on the call returning to know that
        // the register has gone.
        f->setWindowModality(Qt::ApplicationModal);
        f->show();
    });
    const auto ehRegistro = [](QWidget* w) { return dynamic_cast<JanelaEntregue*>(w) != nullptr; };
    // One pass for each way of leaving: the button, Esc and closing the window. The trace names
    // the pass that failed.
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        // Each pass starts from a maximised agenda, and the pending events are processed so that
        // the state has settled before the click.
        janela->showMaximized();
        QApplication::processEvents();
        const DevolucaoVista v = ConfereDevolucao(janela, [&] { janela->BtClientePotencial->click(); }, ehRegistro,
                                                  saida, QStringLiteral("BtSaida"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString();
        // The window state is a set of flags, so the maximised bit is tested by itself instead of
        // comparing the whole value.
        EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
    }
}

TEST_F(TelaAgenda, BookingThroughThePanelSpreadsTheReasonAndRefusedStepsResetTheirBox) {
    if (!preparado()) return;
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    // Saving without a reason, then without a name.
    f->AbreMarcacao(0);
    ASSERT_TRUE(f->PnMarcacao->isVisible());
    // Index -1 leaves the box with no reason chosen.
    f->CbMotivo->setCurrentIndex(-1);
    f->GravarClick();
    f->CbMotivo->setCurrentText(QStringLiteral("CONSULTA"));
    f->GravarClick();
    // Each attempt yields a single message. The reason is checked before the name, so the second
    // message appears only once a reason is chosen.
    EXPECT_EQ(apresentador_.textos(), (QStringList{"ANA, o motivo não pode ficar em branco !!!", "ANA, defina o nome do paciente !!!"}));

    f->EdPaciente->setText(QStringLiteral("JOAO"));
    f->PacienteDigitado();
    // Leaving the patient's field looks the name up and joins both of the customer's phones into
    // one text.
    EXPECT_EQ(f->EdTelefone->text(), QStringLiteral("Res.3333 Com.4444"));
    f->GravarClick();
    EXPECT_FALSE(f->PnMarcacao->isVisible());
    // Thirty minutes on a fifteen-minute grid: two slots.
    EXPECT_EQ(pacientes(0), (QStringList{"09:00=JOAO", "09:15=JOAO", "09:30=", "09:45="}));
    // The attendant is copied from the customer's Vendedor, while the person who booked is the
    // current user, ANA.
    EXPECT_EQ(um(QStringLiteral("select concat(atendente,'/',quemmarcou,'/',empresa) from segunda where time(data)='09:00:00' and dentista='DR ANA'")),
              QStringLiteral("CARLA/ANA/01"));

    // Attendance before arrival: refused, its box unticked again.
    apresentador_.limpa();
    // pacientes() above left Monday's cursor at the end, so it goes back to the 09:00 row before
    // the panel is opened again.
    f->Dia[0]->primeiro();
    f->AbreMarcacao(0);
    f->CkAtendimento->click();
    EXPECT_FALSE(f->CkAtendimento->isChecked());
    EXPECT_EQ(apresentador_.textos(), QStringList{"ANA, não é possível o paciente ser atendido sem ter chegado !!!"});
    f->CkConfirmado->click();
    // Confirming from one slot marks both rows that the 30-minute booking occupies.
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where paciente='JOAO' and quemconfirmou='ANA'")), QStringLiteral("2"));
}

TEST_F(TelaAgenda, TransferMarksAreRedUntilDroppedAndGoneWhenTheAgendaCloses) {
    if (!preparado()) return;
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    f->Grade[2]->setFocus();
    f->BtDia[2]->click();
    // The same handler serves both halves of a transfer: with nothing marked it marks the current
    // booking, and with a mark pending it drops that booking on the current row.
    f->TransferirClick();
    EXPECT_EQ(f->Grade[2]->coresDaCelula(0, 1).fundo, QColor(Qt::red));
    // Dropped on Monday 09:30.
    f->BtDia[0]->click();
    // Positions count from 1, so the third row is 09:30.
    f->Dia[0]->vaiPara(3);
    f->TransferirClick();
    // RETORNO has no duration, so the moved booking takes one slot and 09:45 stays free.
    EXPECT_EQ(pacientes(0), (QStringList{"09:00=", "09:15=", "09:30=MARIA", "09:45="}));
    // The source row is kept and only emptied. value(0) gives an empty string for an empty list,
    // so a deleted row would fail the check without reading out of range.
    EXPECT_TRUE(pacientes(2).value(0).endsWith(u'='));
    // A mark left open is cleared with the window.
    f->Dia[0]->vaiPara(3);
    f->TransferirClick();
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca3")), QStringLiteral("1"));
    f->close();
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca3")), QStringLiteral("0"));
}

TEST_F(TelaAgenda, TheProfileShowsTheOpenTreatmentAndTakesAProcedureAsTheReason) {
    if (!preparado()) return;
    // T0 is the budget and T1 the open treatment. The procedures of T1 are inserted in reverse,
    // CANAL as sequence 2 before RETORNO as 1, so that the order of the list can be checked.
    banco().executa(QStringLiteral(
        "update cliente set endereco='RUA A, 1', indicacao='RADIO';"
        "insert into radiog (numero,cliente,tipo,dentista) values ('T0','JOAO','1','DR ANA'),('T1','JOAO','3','DR ANA');"
        "insert into radiogdt (numero,tipo,sequencia,ocorrencia) values ('T1','3','2','CANAL'),('T1','3','1','RETORNO'),"
        " ('T0','1','1','ORCADO')"));
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    // The current slot has no patient, which gives the first message. MARIA's slot on Wednesday
    // gives the second, as she is not a registered customer.
    f->PerfilClick();
    f->Dia[2]->primeiro();
    f->BtDia[2]->click();
    f->PerfilClick();
    EXPECT_EQ(apresentador_.textos(), (QStringList{"ANA, é necessário focar / preencher o nome do paciente !!!",
                                                   "ANA, paciente [MARIA] não encontrado !!!"}));
    EXPECT_FALSE(f->PnPerfil->isVisible());

    f->AbreMarcacao(0);
    // With the booking panel open the profile takes the name in the edit; the slot itself is still
    // free.
    f->EdPaciente->setText(QStringLiteral("JOAO"));
    f->PerfilClick();
    ASSERT_TRUE(f->PnPerfil->isVisible());
    EXPECT_EQ(f->EdPerfilEndereco->text(), QStringLiteral("RUA A, 1"));
    EXPECT_EQ(f->LbPerfilIndicacao->text(), QStringLiteral("RADIO"));
    // The budget's procedures are not the treatment's.
    QStringList procedimentos;
    // Expect sequence order, RETORNO then CANAL, and no ORCADO from the budget.
    for (f->Procedimentos.primeiro(); !f->Procedimentos.eof(); f->Procedimentos.proximo())
        procedimentos << f->Procedimentos.campo(u"ocorrencia").comoTexto();
    EXPECT_EQ(procedimentos, (QStringList{"RETORNO", "CANAL"}));
    EXPECT_TRUE(f->GradePerfil->isVisible());

    f->EdPerfilTelefone->setText(QStringLiteral("9999"));
    f->PerfilGravarClick();
    EXPECT_EQ(f->LbPerfilStatus->text(), QStringLiteral("Atualizado"));
    // Only the phone was edited; the address has to come through the save unchanged.
    EXPECT_EQ(um(QStringLiteral("select concat(foneresidencial,'/',endereco) from cliente")), QStringLiteral("9999/RUA A, 1"));

    apresentador_.limpa();
    // Row 2 is CANAL, which has no entry of that description among the reasons, so it cannot
    // become one and the handler refuses it.
    f->Procedimentos.vaiPara(2);
    f->ProcedimentoEscolhido();
    EXPECT_EQ(apresentador_.textos(),
              QStringList{"ANA, não existe correlação do procedimento [CANAL] na tabela de motivo da conculta !!! Verifique !!!"});
    f->Procedimentos.primeiro();
    f->ProcedimentoEscolhido();
    // RETORNO exists as a reason: it is chosen, the booking takes the phone just saved in the
    // profile, and the profile closes.
    EXPECT_EQ(f->CbMotivo->currentText(), QStringLiteral("RETORNO"));
    EXPECT_EQ(f->EdTelefone->text(), QStringLiteral("9999"));
    EXPECT_FALSE(f->PnPerfil->isVisible());
}

TEST_F(TelaAgenda, ThePatientEditsOpenTheirPickLists) {
    if (!preparado()) return;
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    QStringList listas;
    // The hook receives the request in place of the pick list, so no dialog opens. It notes the
    // table, column and filter, and which of the two edits is to receive the choice.
    PesquisaComboGancho = [&](const ArgumentosPesquisaCombo& a) {
        listas << a.tabela + u'.' + a.coluna + a.filtro + (a.controle == f->EdPaciente ? QStringLiteral(" >paciente") : QStringLiteral(" >potencial"));
    };
    f->AbreMarcacao(0);
    f->AbreListaPaciente(false);
    f->AbreListaPaciente(true);
    // The hook is global and its lambda refers to locals of this test, so it is cleared before
    // they go out of scope.
    PesquisaComboGancho = nullptr;
    // The flag selects the list: false searches the customers, true the prospects.
    EXPECT_EQ(listas, (QStringList{"cliente.fantasia order by fantasia >paciente", "clipot.fantasia order by fantasia >potencial"}));
}

TEST_F(TelaAgenda, AnExtraTimeBelongsToTheChosenProfessionalAndIsRefusedUnderTodos) {
    if (!preparado()) return;
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    f->CbProfissional->setCurrentText(QStringLiteral("TODOS"));
    f->BtDia[0]->click();
    ASSERT_TRUE(f->Dia[0]->localiza(QStringLiteral("Dentista"), QStringLiteral("DR BIA")));
    const QString antes = um(QStringLiteral("select count(*) from segunda"));
    f->AdicionarClick();
    EXPECT_FALSE(f->PnHorario->isVisible());
    EXPECT_EQ(apresentador_.textos(), QStringList{"ANA, para adicionar horário extra escolha primeiro o profissional !!!"});
    // Nor when "TODOS" is chosen while the time panel is already open.
    apresentador_.limpa();
    f->CbProfissional->setCurrentText(QStringLiteral("DR BIA"));
    f->BtDia[0]->click();
    f->AdicionarClick();
    ASSERT_TRUE(f->PnHorario->isVisible());
    // The choice changes after the panel was opened, so the confirming step has to check it again.
    // It closes the panel and adds no row.
    f->CbProfissional->setCurrentText(QStringLiteral("TODOS"));
    f->EdHora->setText(QStringLiteral("11:30"));
    f->HoraSigaClick();
    EXPECT_FALSE(f->PnHorario->isVisible());
    EXPECT_EQ(apresentador_.textos(), QStringList{"ANA, para adicionar horário extra escolha primeiro o profissional !!!"});
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda")), antes);

    apresentador_.limpa();
    f->CbProfissional->setCurrentText(QStringLiteral("DR BIA"));
    f->BtDia[0]->click();
    f->AdicionarClick();
    ASSERT_TRUE(f->PnHorario->isVisible());
    // The hour stops at 23:59, so 24:00 is refused and a corrected time can be entered straight
    // after.
    f->EdHora->setText(QStringLiteral("24:00"));
    f->HoraSigaClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{"ANA, hora incorreta !!!"});
    f->EdHora->setText(QStringLiteral("11:30"));
    f->HoraSigaClick();
    EXPECT_FALSE(f->PnHorario->isVisible());
    // The new slot goes to DR BIA, the professional chosen, and carries the default company.
    EXPECT_EQ(um(QStringLiteral("select concat(dentista,'/',empresa) from segunda where time(data)='11:30:00'")), QStringLiteral("DR BIA/01"));
    // A day without rows has no time to add to.
    f->BtDia[3]->click();
    f->AdicionarClick();
    f->EdHora->setText(QStringLiteral("08:00"));
    f->HoraSigaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não é possível adicionar horário neste dia")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from quinta")), QStringLiteral("0"));
}

TEST_F(TelaAgenda, TheCustomerMenusRelabelTheAgenda) {
    if (!preparado()) return;
    // The same window is opened through another entry, which changes captions and hides fields.
    TTabelaAgenda* f = abre(QStringLiteral("MostrarLocal"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LbProfissional->text(), QStringLiteral("Nome"));
    EXPECT_EQ(f->LbMotivo->text(), QStringLiteral("Local"));
    EXPECT_EQ(f->LbMarcaPaciente->text(), QStringLiteral("Digite o Cliente + (Enter)"));
    // isHidden() looks at the widget's own flag. The booking panel is closed at this point, so
    // isVisible() would be false for its children in any case and prove nothing.
    EXPECT_TRUE(f->EdPotencial->isHidden());
    EXPECT_TRUE(f->CkAtendimento->isHidden());
}

TEST_F(TelaAgenda, TheConfirmationListingPrintsTheNoteAndTheConfirmationTime) {
    if (!preparado()) return;
    // The note and the confirmation sit past the columns the layout fills itself.
    banco().executa(QStringLiteral("update quarta set observacao='TRAZER RX', telefone='3333'"));
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    f->ImprimirClick();
    // The suggested period covers the days shown, Monday to Friday, from one minute past midnight
    // to one minute before it.
    EXPECT_EQ(f->EdInicio->displayText(), QStringLiteral("04/03/2024 00:01"));
    EXPECT_EQ(f->EdFim->displayText(), QStringLiteral("08/03/2024 23:59"));
    // Rows count from 0, so this picks the third listing, the one with confirmation.
    f->LsListagem->setCurrentRow(2);
    f->BtImprimirSiga->click();
    // The preview stays open while the test reads its prepared pages; TearDown dismisses it.
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    QString texto;
    for (const auto& p : v->paginasPreparadas()->paginas) texto += p.textos;
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Sintética dos Pacientes com Confirmação")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("TRAZER RX"))) << texto.toStdString();
    // This is the moment of confirmation, the day before the appointment itself on 6 March at the
    // same hour, so the two cannot be confused.
    EXPECT_TRUE(texto.contains(QStringLiteral("05/03/2024 10:00"))) << texto.toStdString();
}

TEST_F(TelaAgenda, TheDayColumnsTakeTheMachinesWidthOrShareTheWindow) {
    if (!preparado()) return;
    const struct {
        const char* configurada;
        int largura;  // 0: the days share the window
    } casos[] = {{"", 0}, {"abc", 0}, {"-5", 0}, {"300", 300}};
    for (const auto& c : casos) {
        banco().executa(
            QStringLiteral("update configgrl set tamanhocelulaagenda='%1'").arg(QLatin1String(c.configurada)));
        // A new window is opened for each case, after the configuration has been rewritten, so
        // that it starts from the new width.
        TTabelaAgenda* f = abre();
        ASSERT_TRUE(f);
        f->resize(1200, 700);
        QApplication::processEvents();
        EXPECT_EQ(f->LarguraDia(), c.largura) << c.configurada;
        if (c.largura == 0) {
            // Sharing the pixels may leave a remainder, hence the tolerance of 2. With 1200 for
            // five days each gets at most 240, and over 200 is left after the borders.
            EXPECT_LE(std::abs(f->Grade[0]->width() - f->Grade[4]->width()), 2) << c.configurada;
            EXPECT_GT(f->Grade[0]->width(), 200) << c.configurada;
            // A maximum of 0 means there is nothing to scroll.
            EXPECT_EQ(f->RolagemDias->horizontalScrollBar()->maximum(), 0) << c.configurada;
        } else {
            // Five days of 300 do not fit in 1200: the pane scrolls.
            EXPECT_EQ(f->Grade[0]->width(), 300);
            EXPECT_EQ(f->Grade[3]->width(), 300);
            // The last day shown may stretch to fill the pane, so it is only held to a minimum.
            EXPECT_GE(f->Grade[4]->width(), 300);
            EXPECT_GT(f->RolagemDias->horizontalScrollBar()->maximum(), 0);
            // With Saturday shown Friday keeps the width and Saturday is last.
            f->AtivarSabadoClick();
            QApplication::processEvents();
            // Friday is no longer the last day, so its width must now be exactly the configured
            // one, and Saturday takes the looser check.
            EXPECT_EQ(f->Grade[4]->width(), 300);
            EXPECT_GE(f->Grade[5]->width(), 300);
            EXPECT_GE(f->PnDias->width(), 6 * 300);
        }
        // Only one window is tracked at a time; without this the next abre() would lose sight of
        // this one and leave it open.
        delete janela.data();
    }
}

TEST_F(TelaAgenda, TheModulesPicturesDressTheButtonsAndTheLabelOpensTheCalendar) {
    if (!preparado()) return;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The folder and the module are set and the files written before the window is opened, since
    // its buttons take their pictures from there.
    DefinePastaPrograma(pasta.path());
    PastaModulo = QStringLiteral("odonto");
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("btn/odonto")));
    for (const char* n : {"peqsair1.png", "peqsair2.png"}) {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("btn/odonto/") + QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(QSize(96, 40), Qt::red));
    }
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    // A red pixel shows that the file was used. The search button has no file in this folder and
    // gets a drawn picture in its own colour instead.
    EXPECT_EQ(f->BtSair->Picture1().toImage().pixelColor(5, 5), QColor(Qt::red));
    // Without its pictures a button still says what it does.
    EXPECT_EQ(f->BtBusca->Picture1().toImage().pixelColor(5, 5), QColor(0x2F, 0x4F, 0x7F));
    EXPECT_EQ(f->BtBusca->toolTip(), QStringLiteral("Localizar Paciente"));

    // "Escolher dia": the day chosen on the calendar shows its week.
    TCalendario* aberto = nullptr;
    // The calendar is modal and holds up the click until it closes. The timer is therefore queued
    // beforehand and fires inside the calendar's own event loop, where it picks the day and
    // confirms.
    QTimer::singleShot(0, [&aberto] {
        aberto = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
        if (!aberto) return;
        aberto->CalendarioData->setSelectedDate(QDate(2024, 3, 13));
        aberto->BtOk->click();
    });
    const QPointF ponto(2, 2);
    QMouseEvent clique(QEvent::MouseButtonRelease, ponto, f->LbEscolherDia->mapToGlobal(ponto), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->LbEscolherDia, &clique);
    // The pointer is only compared with null here, as the calendar may already have been
    // destroyed.
    ASSERT_NE(aberto, nullptr);
    EXPECT_EQ(f->EdData->text(), QStringLiteral("13/03/2024"));
    // 13 March 2024 is a Wednesday, so the week shown starts on Monday the 11th.
    EXPECT_EQ(f->BtDia[0]->text(), QStringLiteral("&Seg 11/03/2024"));
}

TEST_F(TelaAgenda, TheReasonsSymbolPrecedesThePatientAndTheCustomersPhotoIsShown) {
    if (!preparado()) return;
    // The pictures go in as hexadecimal literals, which the database stores as their bytes, with
    // no escaping needed.
    banco().executa(
        QStringLiteral("update motivo set simbolo=0x") + QString::fromLatin1(Png(QSize(14, 14), Qt::green).toHex()) +
        QStringLiteral(" where descricao='CONSULTA';update cliente set foto=0x") +
        QString::fromLatin1(Png(QSize(200, 100), Qt::blue).toHex()) + QStringLiteral(" where fantasia='JOAO'"));
    // Two rows for contrast: a customer whose reason has a symbol, and a prospect whose reason has
    // none.
    banco().executa(QStringLiteral(
        "insert into clipot (fantasia) values ('PEDRO');"
        "update segunda set paciente='JOAO', motivo='CONSULTA' where time(data)='09:00:00' and dentista='DR ANA';"
        "update segunda set paciente='PEDRO', motivo='RETORNO' where time(data)='09:15:00' and dentista='DR ANA'"));
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    const QPixmap simbolo = f->Grade[0]->coresDaCelula(0, 1).figura;
    ASSERT_FALSE(simbolo.isNull());
    EXPECT_EQ(simbolo.toImage().pixelColor(7, 7), QColor(Qt::green));
    EXPECT_TRUE(f->Grade[0]->coresDaCelula(0, 0).figura.isNull());  // the time column
    EXPECT_TRUE(f->Grade[0]->coresDaCelula(1, 1).figura.isNull());  // a reason without symbol

    f->Dia[0]->primeiro();
    f->AbreMarcacao(0);
    const QPixmap foto = f->ImFoto->pixmap();
    ASSERT_FALSE(foto.isNull());
    // The centre is worked out from the pixmap on screen, so the check holds even if the photo was
    // scaled to fit.
    EXPECT_EQ(foto.toImage().pixelColor(foto.width() / 2, foto.height() / 2), QColor(Qt::blue));
    SalvaCaptura(f, QStringLiteral("agenda-marcacao"));
    f->FechaMarcacao();
    // A prospect has no photo here.
    f->Dia[0]->vaiPara(2);
    f->AbreMarcacao(0);
    EXPECT_EQ(f->EdPotencial->text(), QStringLiteral("PEDRO"));
    EXPECT_TRUE(f->ImFoto->pixmap().isNull());
}

TEST_F(TelaAgenda, TheDayByDayListingPrintsEachDayWithItsSlotsBelowIt) {
    if (!preparado()) return;
    banco().executa(QStringLiteral("update quarta set dentista='DR ANA', observacao='TRAZER RX', telefone='3333'"));
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    f->ImprimirClick();
    // The day-by-day listing is the one selected when the print panel opens, so the test confirms
    // without choosing.
    EXPECT_EQ(f->LsListagem->currentRow(), 0);
    f->BtImprimirSiga->click();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    QString texto;
    for (const auto& p : v->paginasPreparadas()->paginas) texto += p.textos;
    EXPECT_TRUE(texto.contains(QStringLiteral("Agenda Dr(a) DR ANA (04/03/2024 00:01 até 08/03/2024 23:59)")))
        << texto.toStdString();
    // Monday's four free slots come under Monday, Wednesday's booking under Wednesday.
    const qsizetype segunda = texto.indexOf(QStringLiteral("Segunda")),
                    quarta = texto.indexOf(QStringLiteral("Quarta"));
    // 09:45 is Monday's last slot, so its place in the text shows that the whole of Monday comes
    // before Wednesday's heading.
    const qsizetype livre = texto.indexOf(QStringLiteral("09:45")),
                    maria = texto.indexOf(QStringLiteral("MARIA (3333)(RETORNO)"));
    ASSERT_GE(segunda, 0) << texto.toStdString();
    // A text that was not found has position -1 and would break this chain of comparisons, so only
    // the first position needs its own check.
    EXPECT_LT(segunda, livre);
    EXPECT_LT(livre, quarta);
    EXPECT_LT(quarta, maria);
    EXPECT_TRUE(texto.contains(QStringLiteral("(TRAZER RX)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("06/03/2024"))) << texto.toStdString();
}

TEST_F(TelaAgenda, APatientTypedIntoTheGridFollowsThePatientRuleAndSpreads) {
    if (!preparado()) return;
    banco().executa(
        QStringLiteral("update segunda set motivo='CONSULTA' where time(data)='09:15:00' and dentista='DR ANA'"));
    TTabelaAgenda* f = abre();
    ASSERT_TRUE(f);
    f->Grade[0]->setFocus();
    // Row 1, column 1 is the patient cell of the 09:15 slot.
    f->Grade[0]->setCurrentIndex(f->Grade[0]->model()->index(1, 1));
    ASSERT_TRUE(f->Grade[0]->gravaTextoCelula(QStringLiteral("JOAO")));
    f->Dia[0]->primeiro();  // leaving the row saves it
    QApplication::processEvents();
    // concat_ws leaves out null values, so a missing field would shorten the text and fail the
    // comparison. The final 0 says that the booking time was filled in.
    EXPECT_EQ(um(QStringLiteral(
                  "select concat_ws('|',paciente,telefone,atendente,quemmarcou,isnull(datahoramarcou)) from segunda "
                  "where time(data)='09:15:00' and dentista='DR ANA'")),
              QStringLiteral("JOAO|Res.3333 Com.4444|CARLA|ANA|0"));
    // Thirty minutes from 09:15: the next slot is taken too.
    EXPECT_EQ(pacientes(0), (QStringList{"09:00=", "09:15=JOAO", "09:30=JOAO", "09:45="}));
    // The rule runs silently: neither the lookup nor the spreading to the next slot may raise a
    // message.
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();

    // A name that is neither customer nor prospect is kept without a phone.
    f->Grade[0]->setCurrentIndex(f->Grade[0]->model()->index(3, 1));
    ASSERT_TRUE(f->Grade[0]->gravaTextoCelula(QStringLiteral("VISITANTE")));
    f->Dia[0]->primeiro();
    QApplication::processEvents();
    // The dashes stand for null, so the expected text tells an empty phone, which was written,
    // from an attendant that was never set.
    EXPECT_EQ(um(QStringLiteral(
                  "select concat_ws('|',paciente,ifnull(telefone,'-'),ifnull(atendente,'-'),quemmarcou) from segunda "
                  "where time(data)='09:45:00' and dentista='DR ANA'")),
              QStringLiteral("VISITANTE||-|ANA"));
}

}  // namespace
