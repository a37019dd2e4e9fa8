// The record access rules: which editor each table and record kind asks for,
// the rights refusal, and the finance and movement records read from the
// database.

#include "common/telas/AcessoRegistro.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// What the stand-ins were asked, in order, each "class.Entry(args)" with
// " modal" when shown modally; modal ones are closed as soon as they show.
class Pedidos {
public:
    template <typename F>
    QStringList durante(F&& acao) {
        // Only the descriptions start afresh. The window pointers are kept, so a window still
        // alive from an earlier run is not reported a second time.
        vistos_.clear();
        ativo_ = true;
        // The watch has to be queued before the action, because a modal window keeps acao from
        // returning and only its nested event loop can fire the timer.
        olha();
        acao();
        ativo_ = false;
        // Windows shown without modality are still visible at this point, while a modal one was
        // noted and closed by the watch.
        colhe();
        // Closes what the action left open, so that the next run does not find it visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (EhFormularioProvisorio(w) && w->isVisible()) w->close();
        return vistos_;
    }

private:
    void olha() {
        QTimer::singleShot(0, &contexto_, [this] {
            if (!ativo_) return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (EhFormularioProvisorio(w) && w->isVisible() && w->isModal()) {
                    // Noted before closing, since the description and the modal mark are read from
                    // the window as it was shown.
                    anota(w);
                    w->close();
                    return;
                }
            olha();
        });
    }
    void colhe() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (EhFormularioProvisorio(w) && w->isVisible()) anota(w);
    }
    void anota(QWidget* w) {
        // The same window can be met by the watch and again by the gathering after the action; it
        // counts once.
        if (vistos_pointers_.contains(w)) return;
        vistos_pointers_ << w;
        vistos_ << DescricaoProvisorio(w) + (w->isModal() ? QStringLiteral(" modal") : QString());
    }
    QStringList vistos_;
    // Guarded pointers turn null when their window is deleted, so a new window that happens to get
    // the same address is not mistaken for one already noted.
    QList<QPointer<QWidget>> vistos_pointers_;
    bool ativo_ = false;
    QObject contexto_;  // the watch ends with the test
};

// Adds to the database fixture a cleared form registry and a TVariaveis of its own, reached
// through the global Variaveis. Both are undone after each test, so registrations made by one test
// do not reach the next.
class AcessoRegistro : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Without a prepared base the globals stay untouched, and derived fixtures have to make
        // the same check themselves.
        if (!preparado()) return;
        LimpaRegistroFormularios();
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
    }
    void TearDown() override {
        // Windows are closed while Variaveis still points to a live object.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        // variaveis_ is destroyed with the fixture, after this method, so the global is cleared
        // first and does not dangle.
        Variaveis = nullptr;
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    Pedidos pedidos_;
    std::unique_ptr<TVariaveis> variaveis_;
};

// A plain lookup that needs no fixture. The rows show that the case of the name does not matter,
// that most TTabelasAdmin editors get "M" whatever mode is passed ("natureza" with "S" still gives
// "M"), and that extra2 and extra3 hand on the mode as it came. An empty class means that no
// editor exists.
TEST(AcessoRegistroTabelas, EachTableAsksItsEditorWithItsDisplayMode) {
    struct Caso {
        const char* tabela;
        const char* modo;
        const char* classe;
        const char* entrada;
        // A list holding one empty string, as for extra2, differs from an empty list, as for
        // justipo: the first still passes an argument.
        QStringList argumentos;
    } casos[] = {
        {"Cidade", "", "TTabelasAdmin", "EditarCidade", {QStringLiteral("M")}},
        {"cidade", "", "TTabelasAdmin", "EditarCidade", {QStringLiteral("M")}},
        {"NaturezaOperacao", "", "TTabelasAdmin", "EditarNatureza", {QStringLiteral("M")}},
        {"natureza", "S", "TTabelasAdmin", "EditarNatureza", {QStringLiteral("M")}},
        {"tabcest", "", "TTabelasAdmin", "EditarTabCEST", {QStringLiteral("M")}},
        {"IBPTAX", "", "TTabelasAdmin", "Editaribptax", {QStringLiteral("M")}},
        {"ccustos", "", "TTabelasAdmin", "EditarCcustoS", {QStringLiteral("M")}},
        {"origemindicacao", "", "TTabelasAdmin", "EditarCiente", {QStringLiteral("M")}},
        {"extra2", "", "TTabelasAdmin", "EditarExtra2", {QString()}},
        {"extra3", "M", "TTabelasAdmin", "EditarExtra3", {QStringLiteral("M")}},
        {"justipo", "M", "TTabelasAdmin", "EditarJusTipo", {}},
        {"documentoidentificacao", "M", "TTabelasAdmin", "Editardocumento", {}},
        {"cliente", "", "TCadastroCliente", "EditarCliente", {}},
        {"dentista", "", "TTabelaDentista", "EditarDentista", {}},
        {"vendedor", "M", "", "", {}},
        {"certificacaomodulo", "M", "", "", {}},
        {"venda", "M", "", "", {}},
    };
    for (const Caso& c : casos) {
        const EditorTabela e = EditorTabelaCadastro(QString::fromUtf8(c.tabela), QString::fromUtf8(c.modo));
        EXPECT_EQ(e.classe, QString::fromUtf8(c.classe)) << c.tabela;
        EXPECT_EQ(e.entrada, QString::fromUtf8(c.entrada)) << c.tabela;
        EXPECT_EQ(e.argumentos, c.argumentos) << c.tabela;
    }
    // Every listed table but the two without an editor has one.
    for (const QString& t : TabelasCadastro.split(u','))
        if (t != u"vendedor" && t != u"certificacaomodulo")
            EXPECT_FALSE(EditorTabelaCadastro(t, QString()).classe.isEmpty()) << t.toStdString();
}

// Follows one call from the table name to the window shown, then the rights key in three states:
// refused without a control, refused with one, and granted.
TEST_F(AcessoRegistro, TableOpensThroughTheRegistryAndTheRightsKeyGuardsIt) {
    EXPECT_EQ(pedidos_.durante([] { AbreTabelaCadastro(QStringLiteral("Cidade"), QString(), QString(), nullptr); }),
              QStringList{QStringLiteral("TTabelasAdmin.EditarCidade(M) modal")});
    // extra2 keeps the empty mode it was given, so its window comes up without modality and its
    // single empty argument prints as "()".
    EXPECT_EQ(pedidos_.durante([] { AbreTabelaCadastro(QStringLiteral("extra2"), QString(), QString(), nullptr); }),
              QStringList{QStringLiteral("TTabelasAdmin.EditarExtra2()")});
    // "vendedor" passes the list but has no editor; "venda" is not listed.
    for (const char* t : {"vendedor", "venda"})
        EXPECT_TRUE(pedidos_.durante([t] {
                        AbreTabelaCadastro(QString::fromLatin1(t), QStringLiteral("M"), QString(), nullptr);
                    }).isEmpty());

    // Both refusals below use this text; at this point the list of rights does not yet hold
    // "cidadever".
    const QString recusa =
        QStringLiteral("ANA, você não tem direito a ver essa tabela, fale com seu SUPERVISOR !!!");
    // Without a control: the refusal, nothing opened, the caller goes on.
    EXPECT_TRUE(pedidos_.durante([] {
                    AbreTabelaCadastro(QStringLiteral("cidade"), QStringLiteral("M"), QStringLiteral("cidadever"), nullptr);
                }).isEmpty());
    EXPECT_EQ(apresentador_.textos(), QStringList{recusa});
    // With one: the focus goes there and the caller's action ends.
    QWidget tela;
    auto* campo = new QLineEdit(&tela);
    tela.show();
    bool abortou = false;
    EXPECT_TRUE(pedidos_.durante([&] {
                    // Caught inside the action so that the exception does not cut short durante,
                    // which still has to stop its watch and gather the windows.
                    try {
                        AbreTabelaCadastro(QStringLiteral("cidade"), QStringLiteral("M"), QStringLiteral("cidadever"),
                                           campo);
                    } catch (const AbortoSilencioso&) {
                        abortou = true;
                    }
                }).isEmpty());
    EXPECT_TRUE(abortou);
    // The texts add up over the test: the refusal without a control and this one make 2.
    EXPECT_EQ(apresentador_.textos().size(), 2);

    // The right is stored in lower case and asked for as "CidadeVer", so the match must ignore
    // case.
    proceda().ListaDireitos << QStringLiteral("cidadever");
    EXPECT_EQ(pedidos_.durante([] {
                  AbreTabelaCadastro(QStringLiteral("cidade"), QString(), QStringLiteral("CidadeVer"), nullptr);
              }).size(),
              1);
}

// Puts its own form and entry in the registry, to see the real lifetime of the window and the name
// each call hands over.
TEST_F(AcessoRegistro, OpenCustomerRegisterIsFreedWithoutPausingTheScreen) {
    RegistraFormulario(QStringLiteral("TCadastroCliente"), [] {
        auto* w = new QWidget();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(QStringLiteral("CadastroCliente"));
        return w;
    });
    QStringList nomes;
    RegistraEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                    [&nomes](QWidget* f, const PedidoEntrada& p) {
                        // value(0) gives an empty string when no argument came, so a missing name
                        // shows up in the comparison below instead of stopping the run.
                        nomes << p.argumentos.value(0);
                        ExibeFormulario(f, false);
                    });
    AbreTabelaCadastro(QStringLiteral("cliente"), QString(), QString(), nullptr, QStringLiteral("JOAO"));
    // A guarded pointer, because the check after the second call is whether this window still
    // exists. One merely closed and waiting for a deferred delete would leave it set.
    QPointer<QWidget> primeiro = InstanciaFormulario(QStringLiteral("TCadastroCliente"));
    ASSERT_TRUE(primeiro);
    AbreTabelaCadastro(QStringLiteral("cliente"), QString(), QString(), nullptr, QStringLiteral("MARIA"));
    EXPECT_FALSE(primeiro);  // gone before the new one was made
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("JOAO"), QStringLiteral("MARIA")}));
    EXPECT_TRUE(esperas_.empty());
}

// Seeds the records the tests look up: 4567 (type 2) and 4568 (type 7) in recpag, 4570 only in
// hstconta, and sale 31 in venda. 9999 and sale 32 are left out on purpose as the missing ones.
class AcessoRegistroFinanceiro : public AcessoRegistro {
protected:
    void SetUp() override {
        AcessoRegistro::SetUp();
        // The return in the base SetUp ends only that method, so the check is repeated before the
        // database is used.
        if (!preparado()) return;
        for (const char* t : {"recpag", "hstconta"})
            banco().executa(QStringLiteral("create table ") + QLatin1String(t) +
                            QStringLiteral(" (recno int not null auto_increment primary key, tipo char(1)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into recpag (recno,tipo) values (4567,'2'),(4568,'7')"));
        banco().executa(QStringLiteral("insert into hstconta (recno,tipo) values (4570,'2')"));
        banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                       " tipo char(1), numero varchar(20)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into venda (recno,tipo,numero) values (31,'1','VN-00000031/24')"));
    }
};

// The number is looked for in recpag, where type 2 selects "Receber" and type 7 has no item. 4570,
// found only in hstconta, and 9999, found in neither, open nothing and give one message each, in
// that order.
TEST_F(AcessoRegistroFinanceiro, EntryOpensTheLedgerOnItsRecordArchivedOrMissingOnesOnlyTell) {
    QWidget chamador;
    chamador.show();
    EXPECT_EQ(pedidos_.durante([&] { AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("4567"), &chamador); }),
              QStringList{QStringLiteral("TCprContas.CbTipoContaChange(Receber, RegistroFilter=4567, "
                                         "RegistroFilter.ReadOnly=S, CbTipoConta.Enabled=N, CbTipoConta=Receber)")});
    EXPECT_TRUE(chamador.windowState() & Qt::WindowMaximized);
    // A code without an item leaves the type as it is.
    EXPECT_EQ(pedidos_.durante([&] { AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("4568")); }),
              QStringList{QStringLiteral("TCprContas.CbTipoContaChange(, RegistroFilter=4568, "
                                         "RegistroFilter.ReadOnly=S, CbTipoConta.Enabled=N)")});

    EXPECT_TRUE(pedidos_.durante([] { AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("4570")); }).isEmpty());
    EXPECT_TRUE(pedidos_.durante([] { AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("9999")); }).isEmpty());
    EXPECT_EQ(apresentador_.textos(),
              (QStringList{QStringLiteral("ANA, este registro está no Arquivo de Histórico e não pode ser Alterado !!!"),
                           QStringLiteral("ANA, Registro não encontrado !!!")}));
    EXPECT_EQ(apresentador_.pedidos().first().titulo, QStringLiteral("Atenção  !!!"));

    // A receivable of the collection desk opens on the desk.
    EXPECT_EQ(pedidos_.durante([] { AbreRegistro(QStringLiteral("Cobrança"), QStringLiteral("4567")); }),
              QStringList{QStringLiteral("TCobranca.EditarCobranca(4567)")});

    // The first call left the caller maximized, so it is minimized here to make the check below
    // mean something. The caller is maximized even though this kind opens no window.
    chamador.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(pedidos_.durante([&] { AbreRegistro(QStringLiteral("Produção"), QStringLiteral("1"), &chamador); })
                    .isEmpty());
    EXPECT_TRUE(chamador.windowState() & Qt::WindowMaximized);
}

// A text in place of a record number goes to EdPrincipal, and the ledger is filtered by period.
// Code 24 fills the planned dates and offers Receber and Recebido; code 36 fills the realized
// dates and offers Pagas and Comiss Paga.
TEST_F(AcessoRegistroFinanceiro, ResultCentreListsTheEntriesOfThePeriod) {
    banco().executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                  QStringLiteral(" (recno int not null auto_increment primary key, descricao varchar(15))"));
    banco().executa(QStringLiteral("insert into ") + TabelaTempEmpresaV +
                  QStringLiteral(" (descricao) values ('LOJA 1'),('LOJA 2')"));
    // Both companies in the table are listed, but only the one named here comes ticked.
    Variaveis->CkFiltro = {QStringLiteral("LOJA 2")};
    EXPECT_EQ(pedidos_.durante([] {
                  AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("VENDAS"), nullptr, QStringLiteral("24"),
                               QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
              }).join(u'|').toStdString(),
              "TCprContas.CbTipoContaChange(Receber, EdPrincipal=VENDAS, RegistroFilter.ReadOnly=S, "
              "CbEmpresa=LOJA 1;LOJA 2, CbEmpresa.Checked=LOJA 2, InicioPrevisto=01/03/2024, "
              "FimPrevisto=31/03/2024, CbTipoConta.Items=Receber;Recebido, CbTipoConta=Receber)");
    // value(0) yields an empty string when nothing opened, so the check fails without reading past
    // the list.
    EXPECT_EQ(pedidos_.durante([] {
                  AbreRegistro(QStringLiteral("Financeiro"), QStringLiteral("VENDAS"), nullptr, QStringLiteral("36"),
                               QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
              }).value(0).contains(QStringLiteral("InicioRealizado=01/03/2024, FimRealizado=31/03/2024, "
                                                  "CbTipoConta.Items=Pagas;Comiss Paga, CbTipoConta=Pagas")),
              true);
}

// Sale 31 is found in venda and its numero travels in the hint next to the record filter, while 32
// has no row and only gives the message. The last call takes a table name as the kind, and its
// record number becomes the second argument, after "M".
TEST_F(AcessoRegistroFinanceiro, MovementOpensTheSalesScreenModallyOnItsRecord) {
    EXPECT_EQ(pedidos_.durante([] { AbreRegistro(QStringLiteral("Movimento"), QStringLiteral("31")); }),
              QStringList{QStringLiteral(
                  "TEstoqueSaida.Show(CkDecrescente.Hint=VN-00000031/24, RecnoFiltro=31) modal")});
    EXPECT_TRUE(pedidos_.durante([] { AbreRegistro(QStringLiteral("Movimento"), QStringLiteral("32")); }).isEmpty());
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("ANA, Registro não encontrado !!!")});
    EXPECT_EQ(pedidos_.durante([] { AbreRegistro(QStringLiteral("sindicatodespesa"), QStringLiteral("77")); }),
              QStringList{QStringLiteral("TTabelasAdmin.EditarSindicatoDespesa(M, 77) modal")});
}

}  // namespace
