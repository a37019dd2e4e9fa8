// The openers of the general lists on the test server (offscreen): every row
// of the catalogue opened through the form registry, with and without the
// user's rights, and the display modes the callers pass.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/ImageGen.h"
#include "registry/Abridores.h"
#include "registry/telas/TabelasAdmin.h"
#include "schema/CarregaConfiguracao.h"
#include "common/telas/AcessoRegistro.h"
#include "shell/FramesMenu.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// The expected captions hold accents, such as "Coleção", so literals are read as UTF-8; read as
// Latin-1 each accented letter would become two characters and the title comparisons would fail.
QString T(const char* t) { return QString::fromUtf8(t); }

// Fixture for the openers: SetUp fills the form registry, criaTabela makes the table an opener
// reads, and abre opens it by name and reports whether the window blocked its caller.
class Abridores : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The return leaves only SetUp: GoogleTest still calls TearDown afterwards, so the cleanup
        // there must also work when nothing was registered.
        if (!preparado()) return;
        // Cleared before registering, so entries of an earlier test do not mix with the ones under
        // test.
        LimpaRegistroFormularios();
        RegistraTelasTabelas();
    }
    void TearDown() override {
        // Deleting one window can take another with it. The QPointer of a window already gone
        // turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"TabelasAdmin") janelas << w;
        // Windows go first, while the database and the registry still stand. This also collects
        // the window of a test that stopped at a failed ASSERT before its own delete.
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    // The table of a row with two rows of its own: the columns every opener
    // of the general lists reads, and the one it orders by.
    void criaTabela(const DefinicaoAbridor& d) {
        // An opener that names no table reads the one called like its dataset, in lower case.
        const QString tabela = d.tabela.isEmpty() ? d.conjunto.toLower() : d.tabela;
        // Openers may share a table. Returning here keeps it at two rows, which the "2
        // Registro(s)" in the captions counts on.
        if (existeTabela(tabela)) return;
        QStringList colunas{T("recno int auto_increment primary key"), T("descricao varchar(40)"),
                            T("sigla varchar(5)"), T("codigo varchar(10)"), T("funcao text"), T("objetivo text")};
        // Only the first word of the order is a column: "nome desc" would give "nome" and add
        // "nome varchar(40)". The two names tested next are in the list already and would make a
        // duplicate column.
        const QString ordem = d.ordem.section(u' ', 0, 0);
        if (!ordem.isEmpty() && !QStringList({T("descricao"), T("codigo")}).contains(ordem))
            colunas << ordem + T(" varchar(40)");
        if (tabela == u"cep") colunas << T("cep varchar(9)");
        banco().executa(T("create table ") + tabela + T(" (") + colunas.join(u',') + T(")"));
        banco().executa(T("insert into ") + tabela + T(" (descricao) values ('UM'),('DOIS')"));
    }
    // Opens the row through the registry as a caller does; a modal window is
    // noted and closed as soon as it shows.
    TTabelasAdmin* abre(const QString& nome, const QStringList& argumentos, bool* modal) {
        QWidget* form = CriaFormulario(T("TTabelasAdmin"));
        // The opener may destroy its own window while it runs; the guard then turns null and abre
        // returns null instead of a dangling pointer.
        QPointer<QWidget> guarda(form);
        *modal = false;
        // Queued before the entry is called, because a modal opener does not return until its
        // window closes: the timer then fires inside that wait. For a non-modal window it fires in
        // processEvents below and leaves *modal false.
        QTimer::singleShot(0, form, [form, modal] {
            if (form->isModal() || form->windowModality() != Qt::NonModal) {
                *modal = true;
                // Hiding ends the modal wait without a close event, so a window set to be deleted
                // on close survives for the checks that follow.
                form->hide();
            }
        });
        ChamaEntrada(form, T("TTabelasAdmin"), PedidoEntrada{nome, argumentos, false});
        QCoreApplication::processEvents();
        return qobject_cast<TTabelasAdmin*>(guarda.data());
    }
};

// A button can be disabled for other reasons; the suffix on the tooltip ties it to the missing
// right.
bool Marcado(TImageGen* b) { return !b->isEnabled() && b->toolTip().endsWith(SufixoSemDireito); }

}  // namespace

// Each of the 31 rows is opened twice, first with all the rights keys and then with none, which
// makes 62 openings compared with the same expected values.
TEST_F(Abridores, EveryOpenerOfTheGeneralListsOpensItsTableWithItsCaptionRightsAndMode) {
    // The captions of EditarExtra1 to EditarExtra3 are "Tabela de " plus these names, so they must
    // be set before the openers run.
    ConfigGlobal.NomeExtra1 = T("Coleção");
    ConfigGlobal.NomeExtra2 = T("Marca");
    ConfigGlobal.NomeExtra3 = T("Linha");
    const struct {
        const char* nome;
        const char* legenda;
        bool modal;   // with an empty argument
        bool chaves;  // the buttons follow rights keys (not forced)
        bool imprime; // the print button shown with every right
    } casos[] = {
        {"EditarEstado", " Estados / Províncias - 2 Registro(s)", false, true, true},
        {"EditarCidade", " Tabela de cidades - 2 Registro(s)", true, false, false},
        {"EditarBairro", " Tabela de bairro - 2 Registro(s)", true, true, false},
        {"EditarLogradouro", " Tabela de ogradouro - 2 Registro(s)", true, true, false},
        {"EditarCep", " CEP - Mostrado apenas os 100 primeiros - 2 Registro(s)", false, true, false},
        {"EditarPais", " Tabela de países - 2 Registro(s)", false, true, false},
        {"EditarCivil", " Tabela de Estado Civil - 2 Registro(s)", true, false, true},
        {"EditarProfissao", " Tabela de Profissões - 2 Registro(s)", true, true, true},
        {"EditarSituacao", " Tabela de Situação - 2 Registro(s)", true, true, false},
        {"EditarAtividad", " Atividade de Cliente e Fornecedor - 2 Registro(s)", true, true, true},
        {"EditarTipoCli", " Tipo de Cliente - 2 Registro(s)", false, true, false},
        {"EditarTipoSer", " Tabela de Situação - 2 Registro(s)", false, true, true},
        {"EditarCiente", " Mídia de indicação - 2 Registro(s)", true, true, false},
        {"EditarIndica", " Quem está Indicando - 2 Registro(s)", false, true, true},
        {"EditarExtra1", " Tabela de Coleção - 2 Registro(s)", true, false, false},
        {"EditarExtra2", " Tabela de Marca - 2 Registro(s)", true, false, false},
        {"EditarExtra3", " Tabela de Linha - 2 Registro(s)", true, false, false},
        {"EditarDolar", " Dolar diário - 2 Registro(s)", false, true, true},
        {"EditarTabOcor", " Tabela de Ocorrência - 2 Registro(s)", false, true, false},
        {"EditarDescConvenio", " Desconto por convênio - 2 Registro(s)", false, true, false},
        {"EditarMotivoCancela", " Motivo cancelamento - 2 Registro(s)", false, true, false},
        {"EditarDestino", " Tabela de destino de produção - 2 Registro(s)", false, true, false},
        {"EditarJusTipo", " Tipo de contrato - 2 Registro(s)", true, true, false},
        {"EditarJusStatus", " Status de contrato - 2 Registro(s)", true, true, false},
        {"EditarGrupoBens", " Grupo de Bens - 2 Registro(s)", true, true, false},
        {"EditarSubGrupoBens", " Sub Grupo de Bens - 2 Registro(s)", true, true, false},
        {"EditarVendedorGrupoSalario", " Tabela de grupo de salário - 2 Registro(s)", true, true, true},
        {"EditarPontoOco", " Ocorrência de Registro de Frequência - 2 Registro(s)", false, true, false},
        {"EditarTransportadora", " Tabela de Transportadora - 2 Registro(s)", false, false, false},
        {"EditarOrgaoExpedidor", " Orgão Expedidor - 2 Registro(s)", true, true, false},
        {"Editardocumento", " Documento Comprador - 2 Registro(s)", true, true, false},
    };
    // The general lists come first in the catalogue; the other groups are
    // checked with the tables their openers read (AbridoresGruposTest).
    for (size_t i = 0; i < std::size(casos); ++i) ASSERT_EQ(CatalogoAbridores()[i].nome, T(casos[i].nome));
    // The loop above has matched these names against the catalogue, so the lookup is dereferenced
    // directly here.
    for (const auto& c : casos) criaTabela(*ProcuraAbridor(T(c.nome)));
    for (const auto& c : casos) {
        const DefinicaoAbridor* d = ProcuraAbridor(T(c.nome));
        ASSERT_NE(d, nullptr) << c.nome;
        for (bool comDireitos : {true, false}) {
            // Set before abre, since the buttons take their state while the window opens.
            proceda().ListaDireitos = comDireitos ? ChavesAbridores() : QStringList();
            bool modal = false;
            TTabelasAdmin* w = abre(T(c.nome), {QString()}, &modal);
            ASSERT_NE(w, nullptr) << c.nome;
            EXPECT_FALSE(EhFormularioProvisorio(w)) << c.nome;
            EXPECT_EQ(w->windowTitle(), T(c.legenda)) << c.nome;
            EXPECT_EQ(modal, c.modal) << c.nome;
            // EditarCidade has chaves false, so its buttons stay enabled in both passes.
            // EditarEstado has it true: enabled with the keys, disabled and marked without them.
            const bool livre = comDireitos || !c.chaves;
            for (const char* b : {"BtIncluir", "BtExcluir", "BtEditar"}) {
                EXPECT_EQ(w->botao(T(b))->isEnabled(), livre) << c.nome << ' ' << b << ' ' << comDireitos;
                if (!livre) EXPECT_TRUE(Marcado(w->botao(T(b)))) << c.nome << ' ' << b;
            }
            // Without rights the print button may show only where the opener carries this option;
            // with every right the imprime column decides.
            const bool imprimeSemChave = d->opcoes & AbrImprimeLivre;
            // isHidden reads the button's own flag. isVisible would be false for every button of a
            // modal window, since abre has already hidden that window.
            EXPECT_EQ(!w->botao(T("BtImprimir"))->isHidden(), comDireitos ? c.imprime : imprimeSemChave) << c.nome;
            EXPECT_EQ(!w->botao(T("BtFiltro"))->isHidden(), !d->filtro.isEmpty()) << c.nome;
            w->close();
            delete w;
        }
    }
}

TEST_F(Abridores, MenuModeLeavesTheCallerFreeAndTheRegistryModeBlocksIt) {
    criaTabela(*ProcuraAbridor(T("EditarEstado")));
    // Empty, as the tables menu passes it: shown at once, the caller goes on.
    bool modal = true;
    // modal starts out true and abre sets it to false before opening, so the check below cannot
    // pass on the initial value.
    TTabelasAdmin* w = abre(T("EditarEstado"), {QString()}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(modal);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Tabela().TabGen.ativo());
    delete w;
    // "M": the caller waits until the window has closed.
    w = abre(T("EditarEstado"), {T("M")}, &modal);
    EXPECT_TRUE(modal);
    // No null check is needed: if the window went away during its modal run, abre returned null
    // and the delete does nothing.
    delete w;
    // Any other text: modal, titled with a blank and the caption only, the
    // dataset left as the opener left it (not opened).
    w = abre(T("EditarEstado"), {T("X")}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(modal);
    EXPECT_EQ(w->windowTitle(), T(" Estados / Províncias"));
    EXPECT_FALSE(w->Tabela().TabGen.ativo());
    delete w;
}

TEST_F(Abridores, AnOpenerWithoutComplementaryColumnsShowsNoComplementaryPageAfterOneWithThem) {
    banco().executa(T("create table versao (recno int auto_increment primary key, modulo varchar(30), versao int, "
                      "versaocompleta varchar(20), nomeresumido varchar(15), dataprimeiraversao date, dataversaoatual "
                      "datetime, so varchar(10), local varchar(60), exibir char(1), link varchar(120), descricao text)"));
    banco().executa(T("insert into versao (modulo, versao) values ('ERP', 490)"));
    criaTabela(*ProcuraAbridor(T("EditarOrgaoExpedidor")));
    // One window object is used for both openings, so whatever the first leaves behind would show
    // in the second.
    TTabelasAdmin w;
    w.EditarVersao();
    ASSERT_FALSE(w.CamposComplementares[0].isEmpty());
    ASSERT_TRUE(w.Pg->isTabVisible(w.Pg->indexOf(w.PgComplemento)));
    w.hide();
    // EditarOrgaoExpedidor opens modal, so the hide has to be waiting before AbreTabela is called,
    // or the call would not come back.
    QTimer::singleShot(0, &w, [&w] { w.hide(); });
    w.AbreTabela(*ProcuraAbridor(T("EditarOrgaoExpedidor")));
    EXPECT_TRUE(w.CamposComplementares[0].isEmpty());
    EXPECT_FALSE(w.Pg->isTabVisible(w.Pg->indexOf(w.PgComplemento)));
    // Asked relative to the window, because the window itself is hidden by now and a plain
    // isVisible would be false in any case.
    EXPECT_FALSE(w.Lb[0]->isVisibleTo(&w));
    EXPECT_TRUE(w.Pg->isHidden());
    EXPECT_EQ(w.windowTitle(), T(" Orgão Expedidor - 2 Registro(s)"));
}

TEST_F(Abridores, ExtraTableWithoutAConfiguredNameIsCaptionedTabelaDe) {
    criaTabela(*ProcuraAbridor(T("EditarExtra1")));
    ConfigGlobal.NomeExtra1.clear();
    bool modal = false;
    TTabelasAdmin* w = abre(T("EditarExtra1"), {T("M")}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TituloTabela, T("Tabela de "));
    // The two blanks before the dash are the one that ends "Tabela de " and the one that starts
    // the count, with the empty name between them.
    EXPECT_EQ(w->windowTitle(), T(" Tabela de  - 2 Registro(s)"));
    delete w;
}

TEST_F(Abridores, TheWindowOptionMaxMaximisesTheWindow) {
    criaTabela(*ProcuraAbridor(T("EditarIndica")));
    bool modal = false;
    TTabelasAdmin* w = abre(T("EditarIndica"), {QString()}, &modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ModoJanela, T("max"));
    // The window state is a set of flags, so the maximised bit is tested by itself and not by
    // equality.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    delete w;
}

TEST_F(Abridores, CityTableOpensTheRealFormFromTheMenuAndThroughTheRegistryRoutine) {
    banco().executa(T("create table cidade (recno int auto_increment primary key, cidadecodigo varchar(10), "
                      "cidade varchar(40), uf varchar(2))"));
    // Four rows, so the titles at the end count 4 and cannot be confused with the two-row tables
    // of criaTabela.
    banco().executa(T("insert into cidade (cidadecodigo, cidade, uf) values ('3509502','Campinas','SP'),"
                      "('3526902','Limeira','SP'),('3523909','Itu','SP'),('2927408','Salvador','BA')"));
    proceda().ListaDireitos = QStringList{T("cidadever")};
    std::unique_ptr<TFrameMenu> menu(CriaFrameMenu(T("TFrameMenuTabelas"), nullptr));
    ASSERT_TRUE(menu);
    menu->MontaMenu();
    ASSERT_NE(menu->botao(T("Cidade")), nullptr);
    QStringList vistos;
    // Must be called before each opening: the city table opens modal, so the timer has to be
    // pending to note the title and close the window from inside the wait.
    auto observa = [&vistos] {
        QTimer::singleShot(0, [&vistos] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* t = qobject_cast<TTabelasAdmin*>(w);
                // A form from the first opening may still exist though closed; only the one on
                // screen counts.
                if (!t || !t->isVisible()) continue;
                vistos << t->windowTitle();
                t->resize(760, 420);
                SalvaCaptura(t, T("tabelas-cidades"));
                t->close();
            }
        });
    };
    observa();
    menu->botao(T("Cidade"))->click();
    observa();
    AbreTabelaCadastro(T("cidade"), QString(), QString(), nullptr, QString());
    // Both routes must give the same title, once each. A route that opened nothing would leave the
    // list one short.
    EXPECT_EQ(vistos, (QStringList{T(" Tabela de cidades - 4 Registro(s)"), T(" Tabela de cidades - 4 Registro(s)")}));
}
