// The detail of a CT-e or MDF-e record: its child lists opened for the
// record, the include buttons calling the registration window with the
// record's key and kind, the deletes that take only the current row, the
// chain of referenced documents and its moves, the CT-e lists edited in
// place, and the MDF-e totals.
#include "core/Globais.h"
#include "core/Proceda.h"
#include "fiscal/DetalheTransporte.h"
#include "fiscal/telas/FormTransporte.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/CapturaTela.h"
#include "support/DocumentosTransporteTeste.h"
#include "support/EsquemaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

using fiscal::ListaTransporte;
using fiscal::NivelCadeia;
using fiscal::TipoTransporte;

namespace detalhe_transporte_teste {

// Decodes the literal as UTF-8, so accented text such as "Veículo Tração" reaches the SQL and the
// comparisons intact. The fromLatin1 calls elsewhere carry plain ASCII names only.
QString Q(const char* t) { return QString::fromUtf8(t); }

// One call of the registration window's openers.
struct ChamadaAbridor {
    QString abridor;
    // In the order the opener got them: the key of the parent row, the kind ("CTe" or "MDFe") and,
    // for some openers, a destination such as "T", "C" or "Cabeçalho".
    QStringList argumentos;
};

// Each test seeds its rows, opens a record with abre, acts on the form, and then looks in one of
// four places: the child lists, the calls kept in chamadas_, the messages in the inherited
// apresentador_, or the database itself. Rows the form must show on opening have to be inserted
// before abre; rows inserted later appear only once a list is read again.
class DetalheTransporte : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        // The function answers with an error text, and an empty one means the tables were created.
        ASSERT_EQ(CriaTabelasDesksTransporte(), QString());
        banco().executa(Q("delete from empresa"));
        banco().executa(Q("insert into empresa (descricao, seriecte, rntrc) values ('LOJA','3','RN1')"));
        banco().executa(Q("create table ") + TabelaTempEmpresaV +
                        Q(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
        banco().executa(Q("insert into ") + TabelaTempEmpresaV + Q(" (Descricao) values ('LOJA')"));
        // The same company name stands in the empresa row, the temporary table and both seeded
        // documents, so a change here has to be made in all of them.
        proceda().EmpresaPadrao = Q("LOJA");
        banco().executa(Q("insert into danfecte (id_cte, empresa, serie, nf, autorizacao, operador, modalidade) values "
                          "(3, 'LOJA', '1', '500', '', 'ANA', 'Rodoviário')"));
        banco().executa(Q("insert into danfemdfe (id_mdfe, empresa, serie, id_veiculo, autorizacao) values "
                          "(9, 'LOJA', '1', 1, '')"));
        banco().executa(Q("insert into veiculofiscal (id_veiculo, tipoveiculo, placa, ufveiculo) values "
                          "(1, 'Veículo Tração', 'ABC1D23', 'SP'), (2, 'Reboque', 'XYZ9K88', 'SP')"));
        // Both drivers have id_tabela 3 and differ only in tipo. A query or delete that left the
        // kind out would touch two rows instead of one, which the driver checks below would
        // notice.
        banco().executa(Q("insert into condutores (id_tabela, tipo, nome) values (3, 'CTe', 'JOSE'), (3, 'MDFe', 'OUTRO')"));
        banco().executa(Q("insert into relacaoreboque (id_tabela, tipo, id_veiculo, placa) values (3, 'CTe', 2, 'XYZ9K88')"));
        LimpaRegistroFormularios();
        RegistraTelasTransporte();
        // The registration window stands here as its openers' calls: each
        // one stores what its caller's key and kind say, as the window would.
        RegistraFormulario(Q("TTabelasAdmin"), [] { return new QWidget; });
        // Only the openers named here are recorded. A form that calls a new one needs its name
        // added, or chamadas_ will not show the call.
        for (const char* nome : {"EditarCondutores", "EditarRelacaoReboque", "EditarValePedagio", "EditarLacres",
                                 "EditarCpfCnpjAutorizado", "EditarReferenciada", "EditarunidadeTransporteCarga",
                                 "Editarlocalcargadescarga", "EditarUfPercurso", "EditarVeiculoFiscal"})
            RegistraEntrada(Q("TTabelasAdmin"), QString::fromLatin1(nome), [this](QWidget* w, const PedidoEntrada& p) {
                // The call is recorded before the hook runs, and the window goes by deleteLater,
                // so it still exists while the code that opened it finishes with it.
                chamadas_.push_back({p.entrada, p.argumentos});
                if (aoAbrir_) aoAbrir_(p);
                w->deleteLater();
            });
    }
    void TearDown() override {
        // The desks' own windows (the answer viewer) go with them.
        QList<QPointer<QWidget>> desks;
        // The windows are gathered first and deleted afterwards, because deleting one changes the
        // set of top-level widgets being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormTransporte*>(w)) desks << w;
        // Deleting one window can take another in the list with it. The QPointer is then null, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : desks) delete w.data();
        // The registered entries captured this fixture's pointer, so they must not outlive it.
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }

    // Opens the detail of the row whose column holds the given id. Gives null when the class does
    // not produce a TFormTransporte or the row is not found, so callers assert on the result
    // before using it. The form is not the caller's to delete: TearDown finds it among the
    // top-level windows.
    TFormTransporte* abre(const QString& classe, const char* coluna, const char* id) {
        auto* f = qobject_cast<TFormTransporte*>(CriaFormulario(classe));
        if (!f) return nullptr;
        f->resize(1280, 720);
        f->show();
        QApplication::processEvents();
        // The detail opens for the current row of Lista, so the row has to be found before
        // DetalharClick.
        if (!f->Lista.localiza(QString::fromLatin1(coluna), QString::fromLatin1(id))) return nullptr;
        f->DetalharClick();
        return f;
    }
    // Collects one field from every row without moving the list's current row by localiza, which
    // would change what the dependent lists show. A closed list gives the same empty result as an
    // open one with no rows, so only a non-empty expectation proves that the list is open.
    QStringList coluna(Consulta& c, const char* campo) {
        QStringList r;
        if (!c.ativo()) return r;
        const int i = c.indiceCampo(QString::fromLatin1(campo));
        for (int n = 0; n < c.totalRegistros(); ++n) r << c.textoNaLinha(n, i);
        return r;
    }
    // Results come back as text, which is why counts are compared with strings such as "1".
    QString um(const QString& sql) { return banco().consulta(sql).value(0); }
    // The search starts at PnDetalhe, so a button of the same name outside the detail panel is not
    // pressed. The assertion leaves only this helper; the calling test records the failure and
    // goes on.
    void clica(TFormTransporte* f, const char* nome) {
        auto* b = f->PnDetalhe->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        b->click();
    }

    std::vector<ChamadaAbridor> chamadas_;
    // Empty unless a test sets it, hence the check before it is called. It lets a test store rows
    // while the opener runs, as a user would in the real window.
    std::function<void(const PedidoEntrada&)> aoAbrir_;
};

TEST_F(DetalheTransporte, DetalheAbreAsListasDoRegistroEOsIncluirChamamOCadastroComChaveETipo) {
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->PnDetalhe->isVisible());
    // The chain starts at the unloading level for the CT-e too, although its include does nothing
    // there.
    EXPECT_EQ(f->TagCadeia, NivelCadeia::Descarregamento);
    // The driver with the same id but kind 'MDFe' must not appear.
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::Condutores), "nome"), QStringList{Q("JOSE")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::Reboque), "placa"), QStringList{Q("XYZ9K88")});
    SalvaCaptura(f, Q("cte-detalhe"));

    // Each include button opens its list in the registration window with
    // the record's id and kind, and shows what was stored there.
    aoAbrir_ = [this](const PedidoEntrada& p) {
        // The new row is built from the arguments received, not from constants. It shows up in the
        // list only if the button passed id 3 and kind "CTe" and the form read the list again
        // afterwards.
        if (p.entrada == u"EditarCondutores")
            banco().executa(Q("insert into condutores (id_tabela, tipo, nome) values (%1, '%2', 'MARIA')")
                                .arg(p.argumentos.value(0), p.argumentos.value(1)));
    };
    f->BtnIncluirMotoristaClick();
    f->btnLacresCabecalhoClick();
    f->btnIncluirDownloadAutorizadosClick();
    f->btnIncluirValePedagioClick();
    // Fatal on purpose, since the lines below index the vector.
    ASSERT_EQ(chamadas_.size(), 4u);
    EXPECT_EQ(chamadas_[0].abridor, u"EditarCondutores");
    EXPECT_EQ(chamadas_[0].argumentos, (QStringList{Q("3"), Q("CTe")}));
    EXPECT_EQ(chamadas_[1].argumentos, (QStringList{Q("3"), Q("CTe"), Q("Cabeçalho")}));
    EXPECT_EQ(chamadas_[2].abridor, u"EditarCpfCnpjAutorizado");
    EXPECT_EQ(chamadas_[3].abridor, u"EditarValePedagio");
    QStringList nomes = coluna(f->Filha(ListaTransporte::Condutores), "nome");
    // Sorted because the check is about which drivers are listed, not their order.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{Q("JOSE"), Q("MARIA")}));

    // The CT-e e-mail button sends nothing.
    apresentador_.limpa();
    clica(f, "ImEmail");
    EXPECT_TRUE(apresentador_.algumContem(Q("ANA, ainda não implementado! Previsto em próximas versões.")));
}

TEST_F(DetalheTransporte, ExcluirReboqueTiraSoOVinculoEOCondutorSoComSim) {
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);
    // The answer is set before the click, because the question is asked and answered inside it.
    apresentador_.responde(Q("NAO"));
    f->imgExcluirCondutoresClick();
    EXPECT_EQ(um(Q("select count(*) from condutores where tipo='CTe'")), Q("1"));
    apresentador_.responde(Q("SIM"));
    f->imgExcluirCondutoresClick();
    EXPECT_EQ(um(Q("select count(*) from condutores where tipo='CTe'")), Q("0"));
    EXPECT_EQ(um(Q("select count(*) from condutores")), Q("1"));  // the MDF-e's driver stays

    apresentador_.responde(Q("SIM"));
    f->btnExcluirReboqueClick();
    EXPECT_EQ(um(Q("select count(*) from relacaoreboque")), Q("0"));
    // The trailer's row in relacaoreboque only links vehicle 2 to the CT-e. The vehicle itself may
    // serve other documents and must survive.
    EXPECT_EQ(um(Q("select count(*) from veiculofiscal where id_veiculo=2")), Q("1"));
    EXPECT_TRUE(f->Filha(ListaTransporte::Reboque).vazio());
}

// The chain: a cargo unit needs a transport unit, seals need their unit; a
// move in a list shows the rows of its current row only; a delete takes only
// the current row and leaves what hangs from it.
TEST_F(DetalheTransporte, CadeiaDeDocumentosUnidadesELacres) {
    banco().executa(Q("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values "
                      "(3, 'CTe', 1, '35261212345678000195550010000000011000000010'), "
                      "(3, 'CTe', 2, '35261212345678000195550010000000021000000020')"));
    // The column id_referencia has two meanings: for destino 'T' it holds the referenced
    // document's id, for 'C' the transport unit's id. The tree is document 1 > unit 10 > cargo 20,
    // and document 2 > units 11 and 12 > cargo 21 and 22 respectively.
    banco().executa(Q("insert into unidadetransportecarga (id_undtransporte, id_referencia, tipo, destino, identificacao) values "
                      "(10, 1, 'CTe', 'T', 'CARRETA1'), (11, 2, 'CTe', 'T', 'CARRETA2'), (12, 2, 'CTe', 'T', 'CARRETA3'), "
                      "(20, 10, 'CTe', 'C', 'PALLET1'), (21, 11, 'CTe', 'C', 'PALLET2'), (22, 12, 'CTe', 'C', 'PALLET3')"));
    // Unit 12 and cargo units 21 and 22 get no seals, so that moving to unit 12 must empty the
    // seal list rather than leave the previous unit's rows in it.
    banco().executa(Q("insert into lacres (id_undtransporte, tipo, numerolacre, destinolacre) values "
                      "(10, 'CTe', 'L10', 'Transporte'), (11, 'CTe', 'L11', 'Transporte'), (20, 'CTe', 'L20', 'Carga')"));
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);

    // In the CT-e, nothing entered yet: the chain's include does nothing.
    f->btnLocalDescarregamentoClick();
    EXPECT_TRUE(chamadas_.empty());

    // The documents page opens the chain for the first referenced document.
    auto* documentos = f->PgDetalhe->widget(3);
    f->PgDetalhe->setCurrentWidget(documentos);
    // These references are taken once and checked after every move, so the form must refill the
    // same list objects instead of replacing them.
    Consulta& ref = f->Filha(ListaTransporte::Referenciada);
    Consulta& transp = f->Filha(ListaTransporte::UnidadeTransporte);
    Consulta& carga = f->Filha(ListaTransporte::UnidadeDeCarga);
    // One move has to run down the whole chain: document 1 brings unit 10, which brings seal L10
    // and cargo unit 20, which in turn brings seal L20.
    ASSERT_TRUE(ref.localiza(Q("id_referencia"), Q("1")));
    EXPECT_EQ(coluna(transp, "identificacao"), QStringList{Q("CARRETA1")});
    EXPECT_EQ(coluna(carga, "identificacao"), QStringList{Q("PALLET1")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::LacresUnidadeTransp), "numerolacre"), QStringList{Q("L10")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::LacresUnidadeCarga), "numerolacre"), QStringList{Q("L20")});
    SalvaCaptura(f, Q("cte-detalhe-documentos"));

    // Another referenced document: its units only.
    ASSERT_TRUE(ref.localiza(Q("id_referencia"), Q("2")));
    QStringList unidades = coluna(transp, "identificacao");
    unidades.sort();
    EXPECT_EQ(unidades, (QStringList{Q("CARRETA2"), Q("CARRETA3")}));
    // Another transport unit: its seals and its cargo units only.
    ASSERT_TRUE(transp.localiza(Q("id_undtransporte"), Q("12")));
    // PALLET3 is cargo unit 22, whose id_referencia is 12. PALLET2 belongs to unit 11 and must be
    // gone, although both units hang from the same document.
    EXPECT_EQ(coluna(carga, "identificacao"), QStringList{Q("PALLET3")});
    EXPECT_TRUE(f->Filha(ListaTransporte::LacresUnidadeTransp).vazio());
    ASSERT_TRUE(transp.localiza(Q("id_undtransporte"), Q("11")));
    EXPECT_EQ(coluna(carga, "identificacao"), QStringList{Q("PALLET2")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::LacresUnidadeTransp), "numerolacre"), QStringList{Q("L11")});

    // Entering a grid chooses the level the buttons act on; the includes
    // hand the key of the row above.
    const struct {
        NivelCadeia nivel;
        const char* abridor;
        // The key is the row's directly above the level: the CT-e's id 3 for a document, document
        // 2 for a transport unit, unit 11 for its seals and cargo units, and cargo unit 21 for
        // cargo seals.
        QStringList argumentos;
    } casos[] = {
        {NivelCadeia::Referenciada, "EditarReferenciada", {Q("3"), Q("CTe")}},
        {NivelCadeia::UnidadeTransporte, "EditarunidadeTransporteCarga", {Q("2"), Q("CTe"), Q("T")}},
        {NivelCadeia::LacresTransporte, "EditarLacres", {Q("11"), Q("CTe"), Q("Transporte")}},
        {NivelCadeia::UnidadeCarga, "EditarunidadeTransporteCarga", {Q("11"), Q("CTe"), Q("C")}},
        {NivelCadeia::LacresCarga, "EditarLacres", {Q("21"), Q("CTe"), Q("Carga")}},
    };
    for (const auto& c : casos) {
        // Cleared in each round so that the size check counts this round's click alone.
        chamadas_.clear();
        f->EntraGradeCadeia(c.nivel);
        // The rows are chosen again in each round, so the expected keys do not depend on where the
        // previous include left the lists.
        ASSERT_TRUE(ref.localiza(Q("id_referencia"), Q("2")));
        ASSERT_TRUE(transp.localiza(Q("id_undtransporte"), Q("11")));
        f->btnLocalDescarregamentoClick();
        ASSERT_EQ(chamadas_.size(), 1u) << c.abridor;
        EXPECT_EQ(chamadas_[0].abridor, QString::fromLatin1(c.abridor));
        EXPECT_EQ(chamadas_[0].argumentos, c.argumentos) << c.abridor;
    }
    // Entering a grid of the chain sets its level.
    // (The CT-e's cargo quantities point them at the referenced documents.)
    for (auto [lista, nivel] : {std::pair{ListaTransporte::InfQtdeCarga, NivelCadeia::Referenciada},
                                std::pair{ListaTransporte::LacresUnidadeCarga, NivelCadeia::LacresCarga},
                                std::pair{ListaTransporte::UnidadeTransporte, NivelCadeia::UnidadeTransporte}}) {
        // The focus event is sent straight to the grid, which makes the check independent of
        // whether the test window really holds the keyboard focus. sendEvent returns after
        // delivery, so TagCadeia can be read at once.
        QFocusEvent entrada(QEvent::FocusIn);
        QApplication::sendEvent(f->GradeFilha(lista), &entrada);
        EXPECT_EQ(f->TagCadeia, nivel);
    }

    // Deleting a transport unit leaves its cargo units and seals.
    f->EntraGradeCadeia(NivelCadeia::UnidadeTransporte);
    // The delete takes whatever row is current, so landing on unit 11 must be certain before the
    // button is pressed.
    ASSERT_TRUE(transp.localiza(Q("id_undtransporte"), Q("11")));
    apresentador_.limpa();
    apresentador_.responde(Q("SIM"));
    f->imgExcluirAbaDescarregaClick();
    EXPECT_TRUE(apresentador_.algumContem(Q("Deseja excluir aunidade de transporte selecionada?")));
    EXPECT_EQ(um(Q("select count(*) from unidadetransportecarga where id_undtransporte=11")), Q("0"));
    // This is PALLET2, left pointing at a transport unit that no longer exists. Seal L11 stays in
    // the same way.
    EXPECT_EQ(um(Q("select count(*) from unidadetransportecarga where id_referencia=11 and destino='C'")), Q("1"));
    EXPECT_EQ(um(Q("select count(*) from lacres where id_undtransporte=11")), Q("1"));
    // Deleting a referenced document leaves its units.
    f->EntraGradeCadeia(NivelCadeia::Referenciada);
    ASSERT_TRUE(ref.localiza(Q("id_referencia"), Q("1")));
    apresentador_.responde(Q("SIM"));
    f->imgExcluirAbaDescarregaClick();
    EXPECT_EQ(um(Q("select count(*) from notareferencia where id_referencia=1")), Q("0"));
    // Unit 10 is the row counted: it still names document 1 after that document is gone.
    EXPECT_EQ(um(Q("select count(*) from unidadetransportecarga where id_referencia=1")), Q("1"));
}

TEST_F(DetalheTransporte, UnidadeDeCargaSemUnidadeDeTransporteAvisaENaoAbreNada) {
    // A document with no units under it, so both the transport and the cargo levels are missing
    // their parent row.
    banco().executa(Q("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values (3, 'CTe', 1, '3526')"));
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);
    f->PgDetalhe->setCurrentIndex(3);
    const struct {
        NivelCadeia nivel;
        const char* mensagem;
    } casos[] = {
        {NivelCadeia::UnidadeCarga, "ANA, é necessário incluir uma unidade de transporte antes de incluir a unidade de carga!"},
        {NivelCadeia::LacresCarga, "ANA, é necessário incluir uma unidade de carga antes de continuar!"},
    };
    for (const auto& c : casos) {
        apresentador_.limpa();
        f->EntraGradeCadeia(c.nivel);
        f->btnLocalDescarregamentoClick();
        EXPECT_TRUE(apresentador_.algumContem(Q(c.mensagem))) << c.mensagem;
    }
    // Seals of a transport unit with none: nothing at all.
    f->EntraGradeCadeia(NivelCadeia::LacresTransporte);
    f->btnLocalDescarregamentoClick();
    // The calls are never cleared in this test, so this covers the two warned clicks as well as
    // the silent one.
    EXPECT_TRUE(chamadas_.empty());
}

// A page reads its list again each time it is shown, also when it was
// already the current page of its group and the group comes back.
TEST_F(DetalheTransporte, PaginasDoCTeRelemSuasListasAoAparecer) {
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);
    const struct {
        const char* pagina;     // the page of PgDetalhe
        const char* subpagina;  // its own page, or none
        ListaTransporte lista;
        // Run after the detail is open. The header seal uses the CT-e's own id 3 in
        // id_undtransporte, where the chain's seals hold a unit's id.
        const char* insercao;
    } casos[] = {
        {"Rodoviário", "Veículo Tração/Reboque", ListaTransporte::LacresCabecalho,
         "insert into lacres (id_undtransporte, tipo, numerolacre, destinolacre) values (3, 'CTe', 'L1', 'Cabeçalho')"},
        {"Download", nullptr, ListaTransporte::CpfCnpjDownload,
         "insert into autorizadownload (id_tabela, tipo, cpf_cnpj) values (3, 'CTe', '52998224725')"},
        {"Inf. Documentos", nullptr, ListaTransporte::Referenciada,
         "insert into notareferencia (id_tabela, tipo, id_referencia, chave) values (3, 'CTe', 7, '3526')"},
    };
    // Looks a page up by its visible title, so the test does not depend on page positions; gives
    // -1 when no title matches.
    const auto pagina = [](QTabWidget* t, const char* nome) {
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == QString::fromUtf8(nome)) return i;
        return -1;
    };
    for (const auto& c : casos) {
        // Going back to the first page makes the later setCurrentIndex(i) a real change.
        // QTabWidget reports no change when the index is already current, and nothing would be
        // read again.
        f->PgDetalhe->setCurrentIndex(0);
        const int i = pagina(f->PgDetalhe, c.pagina);
        ASSERT_GE(i, 0) << c.pagina;
        if (c.subpagina) {
            auto* grupo = qobject_cast<QTabWidget*>(f->PgDetalhe->widget(i));
            ASSERT_NE(grupo, nullptr);
            // The inner page is chosen while its group is still hidden. When the group comes back
            // its inner index does not change, so the reading must be triggered by the outer page.
            grupo->setCurrentIndex(pagina(grupo, c.subpagina));
        }
        // Stored meanwhile, by another station.
        banco().executa(QString::fromUtf8(c.insercao));
        // The row was stored after the detail opened, so a count of 1 proves the list was read
        // again now.
        f->PgDetalhe->setCurrentIndex(i);
        EXPECT_EQ(f->Filha(c.lista).totalRegistros(), 1) << c.pagina;
    }
}

// The MDF-e's unit and seal buttons act on their own level and leave the
// chain's buttons on the grid the user entered.
TEST_F(DetalheTransporte, BotoesDeUnidadeDoMDFeNaoMudamOQuadroDaCadeia) {
    // In the MDF-e, referenced documents hang from an unloading place, not from the MDF-e itself.
    banco().executa(Q("insert into localcargadescarga (id_tabela, tipo, cargadescarga, cidade, uf) values "
                      "(9, 'MDFe', 'D', 'CAMPINAS', 'SP')"));
    // The place's recno is read back rather than assumed, because it becomes the id_tabela of the
    // document below.
    const QString campinas = um(Q("select recno from localcargadescarga where cidade='CAMPINAS'"));
    banco().executa(Q("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values (%1, 'MDFe', 4, '3526')")
                        .arg(campinas));
    banco().executa(Q("insert into unidadetransportecarga (id_undtransporte, id_referencia, tipo, destino, identificacao) "
                      "values (40, 4, 'MDFe', 'T', 'CARRETA')"));
    TFormTransporte* f = abre(Q("TFormMDFe"), "id_mdfe", "9");
    ASSERT_NE(f, nullptr);
    f->EntraGradeCadeia(NivelCadeia::Referenciada);
    // The level stands on the referenced documents, yet the call must carry transport unit 40 and
    // "C", as the cargo unit level would.
    f->btnUnidadeCargaClick();
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].abridor, u"EditarunidadeTransporteCarga");
    EXPECT_EQ(chamadas_[0].argumentos, (QStringList{Q("40"), Q("MDFe"), Q("C")}));
    apresentador_.limpa();
    // No cargo unit was seeded under unit 40, so the seals have no parent and the warning takes
    // the place of a call.
    f->btnLacresCarcaClick();
    EXPECT_TRUE(apresentador_.algumContem(Q("ANA, é necessário incluir uma unidade de carga antes de continuar!")));
    EXPECT_EQ(f->TagCadeia, NivelCadeia::Referenciada);
}

TEST_F(DetalheTransporte, ListasDoCTeEditadasNoLugarLevamIdETipo) {
    TFormTransporte* f = abre(Q("TFormCTe"), "id_cte", "3");
    ASSERT_NE(f, nullptr);
    // An observation for the tax office carries the CT-e's id and kind.
    f->IncluiLinhaCte(ListaTransporte::ObsFisco);
    Consulta& fisco = f->Filha(ListaTransporte::ObsFisco);
    // The test fills only these two fields; id_tabela and tipo in the stored row have to come from
    // the form.
    fisco.define(u"xcampo", Q("Campo"));
    fisco.define(u"xtexto", Q("Texto ao fisco"));
    apresentador_.limpa();
    EXPECT_TRUE(f->GravaLinhaCte(ListaTransporte::ObsFisco));
    EXPECT_TRUE(apresentador_.algumContem(Q("ANA, alterações foram salvas!")));
    // concat_ws leaves out null values, so a missing id or kind would shorten the text and fail
    // the comparison.
    EXPECT_EQ(um(Q("select concat_ws('|', id_tabela, tipo, xtexto) from obsfisco")), Q("3|CTe|Texto ao fisco"));
    // Saving with nothing being edited does nothing.
    apresentador_.limpa();
    // The result is true with nothing to save as well, so the empty message list is what shows
    // that no save was announced.
    EXPECT_TRUE(f->GravaLinhaCte(ListaTransporte::ObsFisco));
    EXPECT_TRUE(apresentador_.textos().isEmpty());

    // A collection order left in insert is stored by "Gravar" of the detail.
    f->IncluiLinhaCte(ListaTransporte::OrdemColeta);
    f->Filha(ListaTransporte::OrdemColeta).define(u"nocc", Q("123"));
    // The line was never saved through GravaLinhaCte, so the detail's save button has to post
    // pending child rows too.
    clica(f, "btnSalvarDetalhe");
    EXPECT_EQ(um(Q("select concat_ws('|', id_tabela, tipo, nocc) from ordemcoleta")), Q("3|CTe|123"));

    // A passage goes without a question; an insurance line only on "SIM".
    f->IncluiLinhaCte(ListaTransporte::Passagem);
    f->Filha(ListaTransporte::Passagem).define(u"xpass", Q("CAMPINAS"));
    EXPECT_TRUE(f->GravaLinhaCte(ListaTransporte::Passagem));
    apresentador_.limpa();
    f->ExcluiLinhaCte(ListaTransporte::Passagem);
    // No answer was prepared for this delete, and no message may appear.
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    EXPECT_EQ(um(Q("select count(*) from codpass")), Q("0"));

    // The modal list takes only "Rodoviário".
    apresentador_.limpa();
    auto* modal = f->PnDetalhe->findChild<QComboBox*>(Q("DbComboModalidade"));
    ASSERT_NE(modal, nullptr);
    modal->setCurrentIndex(modal->findText(Q("Aquaviário")));
    // Setting the index from code does not emit activated, which Qt reserves for the user's
    // choice, so the signal is emitted by hand.
    Q_EMIT modal->activated(modal->currentIndex());
    EXPECT_TRUE(apresentador_.algumContem(Q("ANA, no momento usar somente [RODOVIÁRIO]!")));
    // The refused choice must not reach the record, whatever the combo box was set to.
    EXPECT_EQ(f->Lista.campo(u"modalidade").comoTexto(), u"Rodoviário");

    // Leaving asks to save a record being edited.
    f->Lista.edita();
    f->Lista.define(u"xrota", Q("ROTA 1"));
    apresentador_.limpa();
    apresentador_.responde(Q("SIM"));
    clica(f, "btnSaidaConfig");
    EXPECT_TRUE(apresentador_.algumContem(Q("salvar as alterações?")));
    // Read from the table, since the form's own copy would hold the new value even if nothing had
    // been stored.
    EXPECT_EQ(um(Q("select xrota from danfecte where id_cte=3")), Q("ROTA 1"));
    EXPECT_FALSE(f->PnDetalhe->isVisible());
    EXPECT_FALSE(f->Filha(ListaTransporte::Condutores).ativo());
}

TEST_F(DetalheTransporte, TotaisDoMDFeContamChavesPorModeloEOsLocaisSeguemADescarga) {
    // Three places separate the filters: an unloading and a loading place of MDF-e 9, and an
    // unloading place of MDF-e 8 that must show up nowhere.
    banco().executa(Q("insert into localcargadescarga (id_tabela, tipo, cargadescarga, cidade, uf) values "
                      "(9, 'MDFe', 'D', 'CAMPINAS', 'SP'), (9, 'MDFe', 'C', 'SANTOS', 'SP'), (8, 'MDFe', 'D', 'OUTRA', 'SP')"));
    const QString campinas = um(Q("select recno from localcargadescarga where cidade='CAMPINAS'"));
    const QString outra = um(Q("select recno from localcargadescarga where cidade='OUTRA'"));
    // Digits 21 and 22 of an access key are the document model. The first place gets two keys of
    // model 55, one of 57 and one of 65; the other MDF-e's place gets one more of model 57.
    banco().executa(Q("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values "
                      "(%1, 'MDFe', 1, '35261212345678000195550010000000011000000010'), "
                      "(%1, 'MDFe', 2, '35261212345678000195550010000000021000000020'), "
                      "(%1, 'MDFe', 3, '35261212345678000195570010000000031000000030'), "
                      "(%1, 'MDFe', 4, '35261212345678000195650010000000041000000040'), "
                      "(%2, 'MDFe', 5, '35261212345678000195570010000000051000000050')")
                        .arg(campinas, outra));
    banco().executa(Q("insert into condutores (id_tabela, tipo, nome) values (9, 'MDFe', 'MOTORISTA'), (9, 'CTe', 'OUTRO')"));
    TFormTransporte* f = abre(Q("TFormMDFe"), "id_mdfe", "9");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::Carregamento), "cidade"), QStringList{Q("SANTOS")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::Descarregamento), "cidade"), QStringList{Q("CAMPINAS")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::VeiculoTracao), "placa"), QStringList{Q("ABC1D23")});
    EXPECT_EQ(coluna(f->Filha(ListaTransporte::Condutores), "nome"), QStringList{Q("MOTORISTA")});
    EXPECT_EQ(f->Filha(ListaTransporte::Referenciada).totalRegistros(), 4);
    SalvaCaptura(f, Q("mdfe-detalhe"));

    // The totals page is found through the parent of one of its fields, so its position among the
    // tabs does not matter.
    f->PgDetalhe->setCurrentIndex(f->PgDetalhe->indexOf(f->EdtQtdeCt->parentWidget()));
    // Only the key of document 3 counts: document 5 is also model 57 but belongs to MDF-e 8. The
    // NF-e total is 2 for documents 1 and 2, and the model 65 key adds to neither total, although
    // the list holds 4 rows.
    EXPECT_EQ(f->EdtQtdeCt->text(), u"1");
    EXPECT_EQ(f->EdtQtdeNFe->text(), u"2");
    SalvaCaptura(f, Q("mdfe-detalhe-totalizadores"));
    f->PgDetalhe->setCurrentIndex(1);
    SalvaCaptura(f, Q("mdfe-detalhe-documentos"));

    // The chain's include on the unloading places opens them with the kind
    // and "D"; the referenced documents need a place.
    f->EntraGradeCadeia(NivelCadeia::Descarregamento);
    f->btnLocalDescarregamentoClick();
    ASSERT_EQ(chamadas_.size(), 1u);
    EXPECT_EQ(chamadas_[0].abridor, u"Editarlocalcargadescarga");
    EXPECT_EQ(chamadas_[0].argumentos, (QStringList{Q("9"), Q("MDFe"), Q("D")}));
    f->EntraGradeCadeia(NivelCadeia::Referenciada);
    chamadas_.clear();
    f->btnLocalDescarregamentoClick();
    ASSERT_EQ(chamadas_.size(), 1u);
    // The key is now the place's recno, not the MDF-e's 9, as the documents are stored under the
    // place.
    EXPECT_EQ(chamadas_[0].argumentos, (QStringList{campinas, Q("MDFe")}));
    apresentador_.responde(Q("SIM"));
    f->EntraGradeCadeia(NivelCadeia::Descarregamento);
    f->imgExcluirAbaDescarregaClick();
    EXPECT_TRUE(f->Filha(ListaTransporte::Descarregamento).vazio());
    // The place's documents stay in their table; the list follows the place.
    EXPECT_EQ(um(Q("select count(*) from notareferencia where id_tabela=") + campinas), Q("4"));
    // The list may be closed or open with no rows; only an open list still showing the deleted
    // place's documents fails.
    EXPECT_FALSE(f->Filha(ListaTransporte::Referenciada).ativo() && !f->Filha(ListaTransporte::Referenciada).vazio());
    apresentador_.limpa();
    f->EntraGradeCadeia(NivelCadeia::Referenciada);
    f->btnLocalDescarregamentoClick();
    EXPECT_TRUE(apresentador_.algumContem(Q("ANA, é necessário incluir um município para que seja referênciada uma nota!")));

    // Loading places and states crossed.
    chamadas_.clear();
    f->btnIncluirCarregamentoClick();
    f->ImgIncluirUfPercursoClick();
    ASSERT_EQ(chamadas_.size(), 2u);
    EXPECT_EQ(chamadas_[0].argumentos, (QStringList{Q("9"), Q("MDFe"), Q("C")}));
    EXPECT_EQ(chamadas_[1].abridor, u"EditarUfPercurso");

    // Leaving the MDF-e's detail asks nothing and closes the lists.
    apresentador_.limpa();
    clica(f, "btnSaidaConfig");
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    EXPECT_FALSE(f->Filha(ListaTransporte::Carregamento).ativo());
}

// Needs no fixture: these functions only build text, so the rules are checked without a database.
TEST(DetalheTransporteRegras, ConsultasDasListasCitamChaveETipo) {
    EXPECT_EQ(fiscal::SqlListaTransporte(TipoTransporte::CTe, ListaTransporte::Condutores, Q("5")),
              Q("select *from condutores where id_tabela='5' and tipo='CTe'"));
    // Header seals are keyed by id_undtransporte and also filtered by destination. The quote in
    // x'y must come out with a backslash before it (the doubled backslash here is one character),
    // or it would end the SQL string early.
    EXPECT_EQ(fiscal::SqlListaTransporte(TipoTransporte::MDFe, ListaTransporte::LacresCabecalho, Q("x'y")),
              Q("select *from lacres where id_undtransporte='x\\'y' and tipo='MDFe' and destinolacre='Cabeçalho'"));
    // An empty table name is a valid answer that callers must expect for the trailer list.
    EXPECT_TRUE(fiscal::TabelaListaTransporte(ListaTransporte::Reboque).isEmpty());
}

}  // namespace detalhe_transporte_teste
