// The CT-e and MDF-e desks: registered in place of the menu's stand-ins, the
// list and its filter, a new record through F3 and "Gravar", the keyboard
// that never appends, and the supervised delete.
#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "fiscal/telas/FormTransporte.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/DocumentosTransporteTeste.h"
#include "support/EsquemaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using fiscal::TipoTransporte;

namespace desk_transporte_teste {

// Gives each test a company LOJA, three CT-e rows with ids 1 to 3, one driver attached to id 3,
// and a form registry holding the transport desks. The F3 search and the supervisor's release are
// answered by hooks: each records what was asked, then replies from respostaF3_ or liberar_, which
// a test sets before the click. Tests open a desk with abre(), call its handlers or send it
// events, and compare the list, the messages and the database. Both hooks capture the fixture, so
// TearDown has to clear them.
class DeskTransporte : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Every child list, since storing a new record goes on to its detail.
        ASSERT_EQ(CriaTabelasDesksTransporte(), QString());
        // LOJA must be the only company. Its series 3 and RNTRC RN1 differ from the series 1 of
        // the rows below, so a new record shows that it took them from here.
        banco().executa(QStringLiteral("delete from empresa"));
        banco().executa(QStringLiteral("insert into empresa (descricao, seriecte, rntrc) values ('LOJA','3','RN1')"));
        banco().executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                        QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
        banco().executa(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao) values ('LOJA')"));
        proceda().EmpresaPadrao = QStringLiteral("LOJA");
        // The numbers and keys are picked for the filter cases: "12" occurs in 120 and 0012 but
        // not in 500, two keys begin with 2926, and each row has its own status.
        const char* linhas[][4] = {{"1", "120", "35261212345678000195570010000001201000001200", "Autorizado"},
                                   {"2", "0012", "29261212345678000195570010000000121000000120", "Cancelado"},
                                   {"3", "500", "29261212345678000195570010000005001000005000", "Pendente"}};
        // The ids are written explicitly, 1 to 3, so the record added by the F3 test is expected
        // to get 4.
        for (const auto& l : linhas)
            banco().executa(QStringLiteral("insert into danfecte (id_cte, empresa, serie, nf, CHV_CTe, autorizacao, ambiente, "
                                           "operador, emissao) values (%1, 'LOJA', '1', '%2', '%3', '%4', 'Homologação', 'ANA', "
                                           "'2026-12-10 10:00')")
                                .arg(QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]),
                                     QString::fromLatin1(l[3])));
        // The only driver of the CT-e rows. The detail test expects to see him on id 3, and the
        // delete test expects him to remain.
        banco().executa(QStringLiteral("insert into condutores (id_tabela, tipo, nome) values (3, 'CTe', 'JOSE')"));
        // The reply is read when the search is called, not when the hook is set, so a test may
        // change respostaF3_ between two clicks.
        PesquisaF3Gancho = [this](const ArgumentosPesquisaF3& a) {
            pesquisas_ << a.titulo;
            return respostaF3_;
        };
        // Refuses until a test sets liberar_ to true.
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            liberacoes_ << p.chave;
            return liberar_;
        };
        // The registry is emptied first. In the other order the desks just registered would be
        // wiped too.
        LimpaRegistroFormularios();
        RegistraTelasTransporte();
    }
    void TearDown() override {
        // The hooks are globals that outlive the fixture. Left set, they would call into a
        // destroyed object from the next test.
        PesquisaF3Gancho = nullptr;
        LiberacaoSupervisorGancho = nullptr;
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }

    // Returns null when the registry gives no TFormTransporte for the name, so callers assert on
    // the result before using it. Pending events are run so that the shown form has settled before
    // a test touches it.
    TFormTransporte* abre(const QString& classe) {
        QWidget* w = CriaFormulario(classe);
        auto* f = qobject_cast<TFormTransporte*>(w);
        if (!f) return nullptr;
        f->show();
        QApplication::processEvents();
        return f;
    }
    // The numbers are sorted as text, which makes the comparison independent of the list's own
    // order: "0012" comes before "120", then "500".
    QStringList nfs(TFormTransporte* f) {
        QStringList r;
        const int nf = f->Lista.indiceCampo(u"nf");
        for (int i = 0; i < f->Lista.totalRegistros(); ++i) r << f->Lista.textoNaLinha(i, nf);
        r.sort();
        return r;
    }

    // Filled in call order and compared as whole lists, so one search or release too many fails a
    // test as surely as a missing one.
    QStringList pesquisas_, liberacoes_;
    QString respostaF3_;
    bool liberar_ = false;
};

TEST_F(DeskTransporte, RegistradasNoLugarDosProvisorios) {
    for (const char* classe : {"TFormCTe", "TFormMDFe"}) {
        QWidget* w = CriaFormulario(QString::fromLatin1(classe));
        EXPECT_FALSE(EhFormularioProvisorio(w)) << classe;
        auto* f = qobject_cast<TFormTransporte*>(w);
        ASSERT_NE(f, nullptr) << classe;
        // The expected type is worked out from the class name, so two names registered to the same
        // desk would fail on one of them.
        EXPECT_EQ(f->tipo(), QString::fromLatin1(classe) == u"TFormCTe" ? TipoTransporte::CTe : TipoTransporte::MDFe);
        delete w;
    }
}

TEST_F(DeskTransporte, FiltroDaListaDoCTe) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Conhecimento de tranporte eletrônico");
    EXPECT_EQ(nfs(f), (QStringList{QStringLiteral("0012"), QStringLiteral("120"), QStringLiteral("500")}));
    SalvaCaptura(f, QStringLiteral("cte-desk"));

    // A start date alone: the period message, the list as it was.
    f->DanfFiltroOnClick();
    EXPECT_TRUE(f->PnFiltro->isVisible());
    // An empty status leaves the lone start date as the only thing the filter could object to.
    f->NotaFiscalStatus->setCurrentText(QString());
    f->EmissaoInicio->setText(QStringLiteral("01/12/2026 00:00"));
    // Comparing the query text, not only the rows, shows that a refused filter did not even
    // rebuild the query.
    const QString sqlAntes = f->Lista.sql();
    f->FiltroSigaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, quando escolher o período defina o início e fim")));
    EXPECT_EQ(f->Lista.sql(), sqlAntes);
    // The panel stays open after the refusal, so the user can complete the period.
    EXPECT_TRUE(f->PnFiltro->isVisible());

    struct Caso {
        const char* status;
        const char* numero;
        const char* chave;
        QStringList esperado;
    };
    // A number matches anywhere, so "12" finds both 0012 and 120. A key matches only from its
    // first character: "2926" finds ids 2 and 3, while "1234", which starts at the seventh
    // character of all three keys, finds none. Expected lists are in text order because nfs()
    // sorts.
    const QList<Caso> casos = {
        {"", "12", "", {QStringLiteral("0012"), QStringLiteral("120")}},
        {"", "", "2926", {QStringLiteral("0012"), QStringLiteral("500")}},
        {"", "", "1234", {}},  // inside the key, not at its start
        {"Autorizado", "", "", {QStringLiteral("120")}},
    };
    // With the start date still there, each case below would end in the period message instead of
    // filtering.
    f->EmissaoInicio->clear();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero + std::string("/") + c.chave + "/" + c.status);
        // Each case writes all three fields, blanks included, so nothing carries over from the
        // case before.
        f->NotaFiscalStatus->setCurrentText(QString::fromLatin1(c.status));
        f->NotaFiscalNumero->setText(QString::fromLatin1(c.numero));
        f->EdtChaveAcesso->setText(QString::fromLatin1(c.chave));
        f->FiltroSigaClick();
        EXPECT_EQ(nfs(f), c.esperado);
        // An accepted filter closes the panel even when it finds no row, as in the "1234" case.
        EXPECT_FALSE(f->PnFiltro->isVisible());
    }
    // The last case left one row, so a count of three proves the filter was lifted.
    f->CancelaFiltroClick();
    EXPECT_EQ(nfs(f).size(), 3);
    f->close();
}

TEST_F(DeskTransporte, SetaParaBaixoNaUltimaLinhaNaoAcrescenta) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    // Only on the last row does Down have nowhere to go, which is where a grid could append a
    // blank record.
    f->Lista.ultimo();
    f->DbgNFE->focaGrade();
    // The second Down comes after Insert, to catch a row that Insert might have opened.
    for (int tecla : {int(Qt::Key_Down), int(Qt::Key_Insert), int(Qt::Key_Down)}) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(f->DbgNFE, &e);
    }
    EXPECT_EQ(f->Lista.totalRegistros(), 3);
    // The count alone could miss a record begun but not stored, so the state is checked as well.
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
    f->close();
}

TEST_F(DeskTransporte, NovoRegistroPorF3EGravar) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    // Set before the click, because btnIncluirClick itself runs the company search.
    respostaF3_ = QStringLiteral("LOJA");
    f->btnIncluirClick();
    EXPECT_EQ(pesquisas_, QStringList{QStringLiteral("Empresas do Grupo")});
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Insercao);
    // Typing the company is refused; the F3 choice stays.
    EXPECT_FALSE(f->DbgNFE->gravaTextoCelula(QStringLiteral("OUTRA")) && f->Lista.campo(u"empresa").comoTexto() == u"OUTRA");
    EXPECT_EQ(f->Lista.campo(u"empresa").comoTexto(), u"LOJA");
    f->btnSalvarDetalheClick();
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
    // Only the new row has a null nf. The text "4|3|RN1|ANA" is the next id, the company's series
    // and RNTRC, and the operator. concat_ws skips nulls, so a field left unset would shorten the
    // text and fail.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', id_cte, serie, rntrc, operador) from danfecte where nf is null")),
              QStringList{QStringLiteral("4|3|RN1|ANA")});
    // A new record stored goes on to its detail.
    EXPECT_TRUE(f->PnDetalhe->isVisible());
    f->btnSaidaConfigClick();

    // An MDF-e without its traction vehicle is not stored: the message, and the record stays in insert.
    TFormTransporte* m = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(m, nullptr);
    respostaF3_.clear();
    m->btnIncluirClick();
    // The company is put straight into the field with the list's events suspended, since the
    // search was given an empty answer. They are resumed before saving.
    m->Lista.suspendeEventos();
    m->Lista.campo(u"empresa").define(QStringLiteral("LOJA"));
    m->Lista.retomaEventos();
    // Drops earlier messages, so the text found below can only come from this save.
    apresentador_.limpa();
    // Through the button, as the user saves: the refusal ends the action quietly.
    m->findChild<QPushButton*>(QStringLiteral("btnSalvarDanfe"))->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o veículo deve ser informado!")));
    EXPECT_EQ(m->Lista.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from danfemdfe")).value(0), u"0");
    // The refused record is still in insert, so it is cancelled before the form closes.
    m->BtCancelarClick();
    m->close();
    f->close();
}

// A saved record's detail opens again from its row, by the mouse and by
// the keyboard, with that row's lists; a double click opens no cell editor.
TEST_F(DeskTransporte, DetalheDeUmRegistroGravadoAbreDeNovoPelaLinha) {
    // Gives the MDF-e desk a row with a driver of its own. Drivers are told apart by id_tabela and
    // tipo together, here 9 and 'MDFe'.
    banco().executa(QStringLiteral("insert into danfemdfe (id_mdfe, empresa, serie, nf, id_veiculo) values (9, 'LOJA', '1', '77', 1)"));
    banco().executa(QStringLiteral("insert into condutores (id_tabela, tipo, nome) values (9, 'MDFe', 'MARIA')"));
    // Sends the four events of a real double click to the grid's viewport, at the centre of the
    // current cell. The caller must have selected a cell first.
    const auto duploClique = [](TFormTransporte* f) {
        const QModelIndex i = f->DbgNFE->currentIndex();
        QWidget* area = f->DbgNFE->viewport();
        const QPoint p = f->DbgNFE->visualRect(i).center();
        for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The last button argument is what is still held down after the event, hence no button
            // on a release.
            QMouseEvent e(tipo, p, area->mapToGlobal(p), Qt::LeftButton,
                          tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &e);
        }
    };
    // Alt+D is the bar button's mnemonic: the window in front takes it
    // wherever its focus is, the list included, and clicks the button.
    const auto altD = [](TFormTransporte* f) {
        // Qt matches shortcuts against the active window, so the form is made active before the
        // key is sent.
        QApplication::setActiveWindow(f);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
        QApplication::sendEvent(f->DbgNFE, &e);
        // A mnemonic clicks its button through a short animation, so the detail opens a little
        // later. Events are run until it shows, for two seconds at most.
        QElapsedTimer relogio;
        relogio.start();
        while (!f->PnDetalhe->isVisible() && relogio.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // ASSERT_NE ends only this lambda. If the button is missing, the caller goes on and its own
    // check of the panel fails too.
    const auto botao = [](TFormTransporte* f) {
        auto* b = f->findChild<QPushButton*>(QStringLiteral("Detalhar"));
        ASSERT_NE(b, nullptr);
        b->click();
    };
    const struct {
        const char *classe, *coluna, *id, *nome;
    } desks[] = {{"TFormCTe", "id_cte", "3", "JOSE"}, {"TFormMDFe", "id_mdfe", "9", "MARIA"}};
    const std::pair<const char*, std::function<void(TFormTransporte*)>> maneiras[] = {
        {"duplo clique", duploClique}, {"Alt+D", altD}, {"botão", botao}};
    // Two desks by three ways of opening make six passes, each on a form created and deleted
    // within the pass.
    for (const auto& d : desks)
        for (const auto& [maneira, abreDetalhe] : maneiras) {
            SCOPED_TRACE(std::string(d.classe) + " " + maneira);
            TFormTransporte* f = abre(QString::fromLatin1(d.classe));
            ASSERT_NE(f, nullptr);
            f->resize(1280, 720);
            ASSERT_TRUE(f->Lista.localiza(QString::fromLatin1(d.coluna), QString::fromLatin1(d.id)));
            f->DbgNFE->focaGrade();
            // The selected cell is the one the double click lands on, so a cell editor would open
            // here if the grid allowed it.
            f->DbgNFE->selecionaColuna(QStringLiteral("serie"));
            abreDetalhe(f);
            QApplication::processEvents();
            EXPECT_TRUE(f->PnDetalhe->isVisible());
            EXPECT_FALSE(AlgumEditorDeCelulaAberto());
            // The reference belongs to the form, so it is read before the form is deleted. Row 0
            // is read only once the query is known to be open.
            const Consulta& condutores = f->Filha(fiscal::ListaTransporte::Condutores);
            ASSERT_TRUE(condutores.ativo());
            EXPECT_EQ(condutores.textoNaLinha(0, condutores.indiceCampo(u"nome")), QString::fromLatin1(d.nome));
            EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
            f->btnSaidaConfigClick();
            EXPECT_FALSE(f->PnDetalhe->isVisible());
            delete f;
        }
}

// The vehicle's look-up hands back what was typed in it and accepted: a
// text that is no vehicle's id is refused naming the column, before the
// record is touched, where the conversion's error was shown as the system's.
TEST_F(DeskTransporte, ATypedTextThatIsNoVehiclesIdIsRefusedNamingTheColumn) {
    banco().executa(QStringLiteral("insert into danfemdfe (id_mdfe, empresa, serie, nf, id_veiculo) values (9, 'LOJA', '1', '77', 1)"));
    TFormTransporte* f = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(f->Lista.localiza(QStringLiteral("id_mdfe"), QStringLiteral("9")));
    f->DbgNFE->focaGrade();
    f->DbgNFE->selecionaColuna(QStringLiteral("id_veiculo"));
    // The search replies with text that cannot be an id, as when someone types a name and accepts
    // it.
    respostaF3_ = QStringLiteral("CAMINHAO");
    apresentador_.limpa();
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(f->DbgNFE, &f3);
    QApplication::processEvents();
    EXPECT_EQ(pesquisas_, QStringList{QStringLiteral("Veículo")});
    // The whole message list is compared, so a second message, such as a conversion error, would
    // fail the test.
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("O campo \"id_veiculo [F3]\" não aceita \"CAMINHAO\": digite um número.")});
    EXPECT_EQ(f->Lista.estado(), EstadoConsulta::Navegacao);
    // The cursor stays on the refused column, ready for another try, and the stored vehicle is
    // still 1.
    EXPECT_EQ(f->DbgNFE->campoAtual(), QStringLiteral("id_veiculo"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_veiculo from danfemdfe where id_mdfe=9")), QStringList{QStringLiteral("1")});
    delete f;
}

TEST_F(DeskTransporte, ExcluirPedeLiberacaoEDeixaOsFilhos) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    // Row 500 is id 3, the one with a driver, so the last check can tell whether the delete
    // reached the child rows.
    ASSERT_TRUE(f->Lista.localiza(QStringLiteral("nf"), QStringLiteral("500")));
    f->ImExcluirClick();
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("notaeletronicaexcluirdanfe")});
    EXPECT_EQ(f->Lista.totalRegistros(), 3);
    // The first click was refused and left three rows. The same click with the release granted
    // removes one.
    liberar_ = true;
    f->ImExcluirClick();
    EXPECT_EQ(banco().consulta(QStringLiteral("select nf from danfecte order by nf")),
              (QStringList{QStringLiteral("0012"), QStringLiteral("120")}));
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from condutores where id_tabela=3")).value(0), u"1");
    f->close();
}

}  // namespace desk_transporte_teste
