// The professionals register offscreen: variants, the template's time rules,
// the generation panel, the delete guard and a rename through a save.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaOdonto.h"
#include "sectors/agenda/telas/TabelaDentista.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the professionals window offscreen against a real database, with scripted answers in
// place of the person's. SetUp makes the tables, one professional and the globals the window
// reads; abre() then makes the window and calls its entry, which opens its list. The tests act
// through fields, buttons and click handlers, and compare the messages, widget states and stored
// rows that follow. Returning early from SetUp does not stop a test body, so each test asks
// preparado() again before touching the database.
class TelaDentista : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        // A fatal failure here keeps the test body from running. The weekday tables are needed
        // because the generated slots are stored per day: the Monday ones are read back from
        // segunda.
        for (const char* t : {"dentista", "radiog", "radiogdt", "espdente", "segunda", "terca", "quarta", "quinta", "sexta", "sabado",
                              "domingo"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesOdonto(), t))) << t;
        // The only professional has a Monday morning from 08:00 to 09:00 with 30 as its interval.
        // The radiog row repeats the name, which lets the rename test see the new name carried to
        // another table.
        banco().executa(QStringLiteral("delete from dentista; insert into dentista (id_dentista,nome,SegManIni,SegManFim,SegManInt,SegManCad)"
                                       " values (1,'DR ANA','08:00','09:00',30,1);"
                                       "insert into radiog (dentista) values ('DR ANA')"));
        // Variaveis is a plain global pointer to the object that variaveis_ owns, so it is valid
        // only between here and TearDown.
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        NomeModulo = QStringLiteral("DENTALZELVAR");
        // A fixed day and hour keep the run date out of the results.
        DataHoje = QDate(2024, 3, 4);
        DataHoraHoje = QDateTime(DataHoje, QTime(9, 0));
        proceda().ListaDireitos = {QStringLiteral("DentistaVer"), QStringLiteral("DentistaAlterar"), QStringLiteral("DentistaExcluir"),
                                   QStringLiteral("DentistaIncluir"), QStringLiteral("doutorver")};
    }
    void TearDown() override {
        // The window goes first, while the globals and the database it works with still exist. The
        // QPointer is null if the test has already deleted the window, so nothing is deleted
        // twice.
        if (janela) delete janela.data();
        Variaveis = nullptr;
        variaveis_.reset();
        SqlTeste::TearDown();
    }
    // Overwrites janela without deleting the window it held, so a test that opens several must
    // delete each one before the next call.
    TTabelaDentista* abre() {
        janela = new TTabelaDentista;
        janela->EditarDentista();
        return janela;
    }
    // Tells a refusal from a success by the quiet abort alone; another kind of exception passes
    // through and fails the test.
    template <class F>
    static bool recusou(F&& f) {
        try {
            f();
        } catch (const AbortoSilencioso&) {
            return true;
        }
        return false;
    }
    QPointer<TTabelaDentista> janela;
    std::unique_ptr<TVariaveis> variaveis_;
};

TEST_F(TelaDentista, TheModuleNamesTheRegistryColumnAndShowsChairsOnlyInTheDentalClinic) {
    if (!preparado()) return;
    // The chairs follow the module and not the active system: the third row gets the CRO title
    // with "Dental" as its system, yet its chairs stay hidden.
    const struct {
        const char* modulo;
        const char* sistema;
        const char* titulo;
        bool cadeiras;
    } casos[] = {{"DENTALZELVAR", "", "CRO", true}, {"VARODEVERO", "", "CRMV", false}, {"ZELVAR ERP", "Dental", "CRO", false}};
    for (const auto& c : casos) {
        NomeModulo = QString::fromLatin1(c.modulo);
        Variaveis->SistemaAtivo = QString::fromLatin1(c.sistema);
        proceda().ListaDireitos << QStringLiteral("petveterinariover");
        TTabelaDentista* f = abre();
        EXPECT_EQ(f->DbgDentista->model()->headerData(2, Qt::Horizontal).toString(), QString::fromLatin1(c.titulo)) << c.modulo;
        // isHidden() reads the widget's own flag, while isVisible() would also depend on its
        // parents being shown.
        EXPECT_EQ(!f->EdCadeiras[0][0]->isHidden(), c.cadeiras) << c.modulo;
        delete janela.data();
    }
    // Without the view right the window says so and closes.
    NomeModulo = QStringLiteral("ZELVAR ERP");
    proceda().ListaDireitos.clear();
    // The check below compares the whole list of messages, so earlier ones must be gone.
    apresentador_.limpa();
    janela = new TTabelaDentista;
    EXPECT_FALSE(janela->EditarDentista());
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, você não tem direito a ver a tabela de médicos !!!")});
}

TEST_F(TelaDentista, TemplateTimesFollowTheirRules) {
    if (!preparado()) return;
    TTabelaDentista* f = abre();
    f->Dentista.edita();
    // A start in the hour after midnight empties the start and its end.
    f->Dentista.campo(QStringLiteral("SegManIni")).defineTexto(QStringLiteral("00:30"));
    // The rule runs when the text is assigned, with no save: both fields are already null here,
    // though only the start was written.
    EXPECT_TRUE(f->Dentista.campo(QStringLiteral("SegManIni")).isNull());
    EXPECT_TRUE(f->Dentista.campo(QStringLiteral("SegManFim")).isNull());
    f->Dentista.campo(QStringLiteral("SegManIni")).defineTexto(QStringLiteral("08:00"));
    // The start was put back to 08:00, so an equal end of 08:00 is refused with one message, while
    // 08:30 is accepted.
    EXPECT_TRUE(recusou([&] { f->Dentista.campo(QStringLiteral("SegManFim")).defineTexto(QStringLiteral("08:00")); }));
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, A Hora Fim não Pose ser menor ou igual a Inicial !!!")});
    EXPECT_FALSE(recusou([&] { f->Dentista.campo(QStringLiteral("SegManFim")).defineTexto(QStringLiteral("08:30")); }));
}

TEST_F(TelaDentista, GeneratedSlotsBlockTheDeletionAndARenameFollowsTheSave) {
    if (!preparado()) return;
    TTabelaDentista* f = abre();
    f->MontarAgendaClick();
    EXPECT_EQ(f->LbProfissional->text(), QStringLiteral("Dentista: DR ANA"));
    f->BtMontarEnter->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Geração de Agenda realizada com Sucesso !!!")));
    // 08:00 to 09:00 every 30 minutes gives three rows, which fits 08:00, 08:30 and 09:00 with the
    // end included.
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where dentista='DR ANA'")), QStringLiteral("3"));
    f->Pg->setCurrentWidget(f->TabAgendaTotal);
    SalvaCaptura(f, QStringLiteral("tabela-dentista"));

    apresentador_.limpa();
    // With a "SIM" ready, the deletion cannot stop merely for lack of a confirmation; the slots
    // generated above are what block it.
    apresentador_.responde(QStringLiteral("SIM"));
    f->ExcluirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Impossível Excluir, Pois existem dados em Marcação de Agenda")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from dentista")), QStringLiteral("1"));

    // The other tables refer to the professional by name, so the save must rewrite that name in
    // them or their rows would be orphaned.
    f->Dentista.edita();
    f->Dentista.campo(u"nome").defineTexto(QStringLiteral("DRA ANA LIMA"));
    f->GravarClick();
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where dentista='DRA ANA LIMA'")), QStringLiteral("3"));
    EXPECT_EQ(um(QStringLiteral("select dentista from radiog")), QStringLiteral("DRA ANA LIMA"));
    EXPECT_EQ(f->LbStatus->text(), QStringLiteral("Gravado"));
}

// Made and shown without its entry the window has nothing to add to, change
// or delete: the buttons are off and neither they nor the Insert key reach
// the closed list.  Its entry turns them on.
TEST_F(TelaDentista, WithoutItsListTheButtonsAndInsertKeyStayOff) {
    if (!preparado()) return;
    janela = new TTabelaDentista;
    janela->show();
    EXPECT_FALSE(janela->Dentista.ativo());
    for (QPushButton* b : {janela->BtIncluir, janela->BtEditar, janela->BtExcluir}) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Calling the handler directly goes round the disabled button, so this checks that the handler
    // itself copes with a closed list.
    EXPECT_NO_THROW(janela->IncluirClick());
    janela->DbgDentista->setFocus();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(janela->DbgDentista, &tecla));
    EXPECT_FALSE(janela->Dentista.ativo());

    janela->EditarDentista();
    ASSERT_TRUE(janela->Dentista.ativo());
    for (QPushButton* b : {janela->BtIncluir, janela->BtEditar, janela->BtExcluir}) EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    janela->DbgDentista->setFocus();
    QApplication::sendEvent(janela->DbgDentista, &tecla);
    EXPECT_EQ(janela->Dentista.estado(), EstadoConsulta::Insercao);
    // Ends the insertion so that the window is not destroyed with a row pending.
    janela->Dentista.cancela();
}

TEST_F(TelaDentista, TheCustomerRegisterOpensItThroughTheRegistry) {
    if (!preparado()) return;
    RegistraTelasDentista();
    QWidget* w = CriaFormulario(QStringLiteral("TTabelaDentista"));
    // The cast gives null when the registry made some other class, and the assertion then stops
    // the test before the pointer is used.
    janela = qobject_cast<TTabelaDentista*>(w);
    ASSERT_TRUE(janela);
    ChamaEntrada(w, QStringLiteral("TTabelaDentista"), PedidoEntrada{QStringLiteral("EditarDentista"), {}, false});
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("1 Destista"));
    // The registry outlives the test, so it is emptied for the ones that follow in the same
    // process.
    LimpaRegistroFormularios();
}

}  // namespace
