// The stock adjustment screen, offscreen, opened through the form registry as
// the stock menu opens it: the company box, typed lines and their refusals,
// the scan page and "Executar".
#include "../AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "movement/AjusteEstoque.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstoqueAjuste.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "printing/telas/Executores.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaUsuarios.h"
#include "schema/Esquemas.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Fixture for the adjustment screen. SetUp adds the stock, company and per-machine tables to the
// base environment, item() writes products, abre() opens the screen through the registry, and
// lista() reads the adjustment table back with SQL, so the tests compare what was stored and not
// just what the screen shows.
class AjusteTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be asked for here; without this the statements below would run with no prepared
        // database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tables come from different declaration lists, so each pair carries its list and its
        // key. The assertion leaves SetUp at the first declaration that fails and prints its key.
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "grade"}, {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesProdutos(), "unidade"},
                 {&DeclaracoesProdutos(), "estoquereferencia"}, {&DeclaracoesClientes(), "fornec"},
                 {&DeclaracoesUsuarios(), "vendedor"}, {&DeclaracoesUsuarios(), "empresa"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // The adjustment table carries the machine number in its name. lista() and the inserts
        // made directly by the tests build their SQL from this same variable.
        TabelaAjuste = QStringLiteral("ajuste") + NumeroMaquina;
        RegistraEsquemaMaquina();
        ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\ajuste"));
        // A second database, named as the test one plus "tmp", is created by hand here and dropped
        // again in TearDown.
        sql(QStringLiteral("create database if not exists ") + banco().nome() + QStringLiteral("tmp"));
        // "like" copies the structure of grademovimento without its rows, so the grid table starts
        // empty.
        sql(QStringLiteral("create table ") + TabelaGradeAjuste() + QStringLiteral(" like grademovimento"));
        // The companies are replaced so that LOJA and FILIAL are the whole choice, with LOJA
        // inserted first.
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao) values ('LOJA'),('FILIAL')"));
        // The registry is reached through free functions and is shared by the tests of the
        // process, so it is emptied before the movement screens are registered.
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        // TearDown also runs after a skipped or failed SetUp, hence the question. The drop comes
        // before the base TearDown because it still needs banco() for the name and the connection.
        if (preparado()) sql(QStringLiteral("drop database if exists ") + banco().nome() + QStringLiteral("tmp"));
        AmbienteMovimento::TearDown();
    }
    // Writes one product with selling price 10 and purchase price 4. %2 is used twice, so code P1
    // gets the description "P P1". The price matters to the expected lists: a difference of 4
    // units is worth 40.
    void item(const QString& codigo, double saldo, const QString& ativo = QStringLiteral("S"),
              const QString& empresa = QStringLiteral("LOJA")) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,saldo,tipoproduto,precocompra,precovenda,unidade,"
                           "ativo) values ('%1','%2','P %2',%3,'Produto',4,10,'UN','%4')")
                .arg(empresa, codigo, QString::number(saldo), ativo));
    }
    // As the stock menu does, without blocking; the recount is declined.
    TEstoqueAjuste* abre() {
        // The answer is set before the entry is called, because the question about the recount
        // comes up while the entry runs.
        apresentador_.responde(QStringLiteral("NAO"));
        QWidget* f = CriaFormulario(QStringLiteral("TEstoqueAjuste"));
        ChamaEntrada(f, QStringLiteral("TEstoqueAjuste"), PedidoEntrada{QStringLiteral("MostraAjuste")});
        // The cast gives null when the registry hands back a widget of another class, which is why
        // the tests assert the pointer before using it.
        return qobject_cast<TEstoqueAjuste*>(f);
    }
    QStringList lista() {
        // One string per line in the order of insertion, with amounts rounded to whole numbers,
        // such as "LOJA|P1|P P1|3|7|4|40". concat_ws leaves out null columns, so a null would
        // shorten the string and not show as an empty part.
        return banco().consulta(QStringLiteral("select concat_ws('|',empresa,codigo,descricao,round(saldoatual),"
                                               "round(saldodesejado),round(saldodiferenca),round(valor)) from ") +
                                TabelaAjuste + QStringLiteral(" order by recno"));
    }
    // Runs a screen action that may end in a refusal.
    template <class F>
    bool recusou(F f) {
        // Only AbortoSilencioso counts as a refusal. Another exception passes through and fails
        // the test, and false means the action ran to its end.
        try {
            f();
        } catch (const AbortoSilencioso&) {
            return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(AjusteTelaTeste, OpensOnTheListsCompanyAndKeepsIt) {
    EXPECT_FALSE(EhFormularioProvisorio(CriaFormulario(QStringLiteral("TEstoqueAjuste"))));
    item(QStringLiteral("P1"), 2, QStringLiteral("S"), QStringLiteral("FILIAL"));
    // The line is in the table before the screen opens. FILIAL must therefore come from the list
    // itself, since LOJA is the first company in the table.
    sql(QStringLiteral("insert into ") + TabelaAjuste +
        QStringLiteral(" (empresa,codigo,descricao,saldoatual,saldodesejado,saldodiferenca) values ('FILIAL','P1','P P1',2,5,3)"));
    QPointer<TEstoqueAjuste> tela = abre();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Deseja fazer a contagem agora ?")));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral(" Ajuste de Estoque"));
    EXPECT_EQ(tela->CbEmpresa->currentText(), QStringLiteral("FILIAL"));
    EXPECT_EQ(tela->Ajuste.totalRegistros(), 1);
    // The change is turned back while the signal is handled: by the next line the box already
    // shows FILIAL again, because the list still holds a line waiting to be posted.
    tela->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    EXPECT_EQ(tela->CbEmpresa->currentText(), QStringLiteral("FILIAL"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Não é Permitido alterar a empresa enquanto não for feita")));
    SalvaCaptura(tela, QStringLiteral("estoque-ajuste"));
    tela->AjusteSaidaClick();
}

// One product is typed and saved, then a series of refused inputs follows. The saved line is
// compared at the start and again near the end, to show that the refusals left it alone.
TEST_F(AjusteTelaTeste, TypedLinesTakeTheProductAndRefuseBadInputLosingNothing) {
    item(QStringLiteral("P1"), 3);
    item(QStringLiteral("P2"), 1, QStringLiteral("N"));
    item(QStringLiteral("Q9"), 1, QStringLiteral("S"), QStringLiteral("FILIAL"));
    QPointer<TEstoqueAjuste> tela = abre();
    ASSERT_TRUE(tela);
    Consulta& a = tela->Ajuste;
    tela->IncluirClick();
    // Typed in lower case on purpose: the saved line must hold the code as P1.
    a.campo(u"codigo").defineTexto(QStringLiteral("p1"));
    a.campo(u"saldodesejado").defineTexto(QStringLiteral("7"));
    // The difference is worked out as soon as the wanted balance is set, before saving: 7 wanted
    // less 3 in stock is 4.
    EXPECT_DOUBLE_EQ(a.campo(u"saldodiferenca").comoReal(), 4);
    tela->GravarClick();
    // The last number is the value, the difference of 4 at the selling price of 10.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("LOJA|P1|P P1|3|7|4|40")});

    // Another company's code, an inactive product, a duplicate line: each
    // refused with its message, the saved line untouched.
    struct Caso {
        // Q9 exists, but for FILIAL while the screen works on LOJA; P2 belongs to LOJA but has
        // ativo 'N'.
        const char* codigo;
        const char* mensagem;
    } casos[] = {{"Q9", " código do produto não existe para Empresa [LOJA] !!!"},
                 {"P2", " código do produto está inativado, impossível fazer ajuste !!!"}};
    for (const Caso& c : casos) {
        tela->IncluirClick();
        // Earlier messages are dropped, so the check below can only be met by a message of this
        // case.
        apresentador_.limpa();
        // These refusals come when the code is set, before there is an attempt to save.
        EXPECT_TRUE(recusou([&] { a.campo(u"codigo").defineTexto(QString::fromLatin1(c.codigo)); })) << c.codigo;
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.mensagem))) << c.codigo;
        // The refused line is still being inserted; cancelling it lets the next round begin with a
        // new one.
        tela->CancelarClick();
    }
    tela->IncluirClick();
    // Unlike the cases above, a repeated code is accepted when typed. The refusal comes at
    // GravarClick, so this line stands outside recusou().
    a.campo(u"codigo").defineTexto(QStringLiteral("P1"));
    a.campo(u"saldodesejado").defineTexto(QStringLiteral("1"));
    apresentador_.limpa();
    EXPECT_TRUE(recusou([&] { tela->GravarClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, esse código já foi lançado verifique !!!")));
    tela->CancelarClick();
    // A line without description is dropped instead of saved.
    tela->IncluirClick();
    // No code was typed, so the line has no description. Saving ends in the silent abort, and the
    // list below must still hold just the first line.
    EXPECT_TRUE(recusou([&] { tela->GravarClick(); }));
    EXPECT_EQ(lista(), QStringList{QStringLiteral("LOJA|P1|P P1|3|7|4|40")});
    // Typing into the grey column is refused.
    a.edita();
    EXPECT_TRUE(recusou([&] { a.campo(u"saldoatual").defineTexto(QStringLiteral("9")); }));
    // The refused value leaves the row in edit, so the edit is cancelled before the screen is
    // closed.
    a.cancela();
    tela->AjusteSaidaClick();
}

TEST_F(AjusteTelaTeste, TheScanPageShowsOnlyTheLineReadAndExecutarPostsAndCloses) {
    item(QStringLiteral("P1"), 3);
    item(QStringLiteral("P2"), 0);
    QPointer<TEstoqueAjuste> tela = abre();
    ASSERT_TRUE(tela);
    // Changing to the second page empties the view; the lines reappear one at a time as codes are
    // read.
    tela->Pg->setCurrentIndex(1);
    EXPECT_EQ(tela->Ajuste.totalRegistros(), 0);
    // Each reading adds one unit to the wanted balance. P1 is read twice, so 3 becomes 5, a
    // difference of 2 worth 20; P2 goes from 0 to 1, worth 10.
    for (const char* lido : {"P1", "P2", "P1"}) {
        tela->EdCodigo->setText(QString::fromLatin1(lido));
        tela->EdCodigoEnter();
    }
    // The table holds two lines by now, but the view shows the one for the code read last, P1.
    EXPECT_EQ(tela->Ajuste.totalRegistros(), 1);
    EXPECT_EQ(tela->Ajuste.campo(u"codigo").comoTexto(), QStringLiteral("P1"));
    EXPECT_TRUE(tela->EdCodigo->text().isEmpty());
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("LOJA|P1|P P1|3|5|2|20"), QStringLiteral("LOJA|P2|P P2|0|1|1|10")}));
    tela->AjusteSiga->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Ajuste de Estoque Realizado com Sucesso")));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 5);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 1);
    // Posting also empties the list, so the same differences are not left there to be posted
    // again.
    EXPECT_TRUE(lista().isEmpty());
    // A widget released with deleteLater() is freed when this event is handled. It is sent by hand
    // because no event loop is running in the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome counts as closed: the QPointer is null once the widget has been freed, and
    // otherwise the widget must be hidden.
    EXPECT_TRUE(!tela || !tela->isVisible());
}

// As it was seen: a product no movement ever reached (its balance empty),
// put on the list at four units and posted with "Executar".  While the
// success message is on the display the product already holds the four
// units the message announces.
TEST_F(AjusteTelaTeste, WhenTheSuccessMessageShowsTheProductHoldsItsNewBalance) {
    item(QStringLiteral("P9"), 0);
    // item() writes a number, so the empty balance has to be set afterwards.
    sql(QStringLiteral("update estoque set saldo=null where codigo='P9'"));
    QPointer<TEstoqueAjuste> tela = abre();
    ASSERT_TRUE(tela);
    tela->resize(980, 560);
    Consulta& a = tela->Ajuste;
    tela->IncluirClick();
    a.campo(u"codigo").defineTexto(QStringLiteral("P9"));
    a.campo(u"saldodesejado").defineTexto(QStringLiteral("4"));
    tela->GravarClick();
    // The null balance is taken as 0, so the difference is the full 4 units, worth 40.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("LOJA|P9|P P9|0|4|4|40")});

    // The program's message window over the screen, as the person sees it.
    struct NaTela final : ApresentadorMensagem {
        // Called from inside apresenta(), so that each balance is read at the moment its message
        // is shown. Reading after the click could not tell whether the posting came before or
        // after the message.
        std::function<QString()> leSaldo;
        QStringList textos, saldos;
        QString apresenta(const PedidoMensagem& p) override {
            textos << p.texto;
            saldos << leSaldo();
            // On the heap: the window it shows over may be one an earlier
            // test left to be freed, which takes its children with it while
            // the events run.
            QPointer<TDisplayZelvar> janela = new TDisplayZelvar(QApplication::activeWindow());
            janela->Pergunta(p);
            janela->show();
            // The window has to handle its show and paint events before the screen is captured.
            QApplication::processEvents();
            SalvaCaptura(CapturaDaTela(), QStringLiteral("estoque-ajuste-resultado"));
            // If the parent was freed while events ran, it took this window with it and the
            // QPointer is null; deleting null does nothing.
            delete janela.data();
            return QStringLiteral("OK");
        }
    } naTela;
    naTela.leSaldo = [this] {
        // A balance that is still null comes back as "vazio", so it cannot be mistaken for zero.
        return valor(QStringLiteral("select coalesce(concat(round(saldo)),'vazio') from estoque where codigo='P9'"));
    };
    ApresentadorMensagem* anterior = Apresentador();
    DefineApresentador(&naTela);
    tela->AjusteSiga->click();
    // naTela is local to this test, so the earlier presenter must be back in place before it goes
    // out of scope.
    DefineApresentador(anterior);
    // Exactly one message is required; the assertion also protects the two index accesses that
    // follow.
    ASSERT_EQ(naTela.textos.size(), 1) << naTela.textos.join(u'\n').toStdString();
    EXPECT_EQ(naTela.textos[0],
              QStringLiteral("ANA, Ajuste de Estoque Realizado com Sucesso, o saldo dos produtos foram ajustados !!!"));
    EXPECT_EQ(naTela.saldos[0], QStringLiteral("4"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!tela || !tela->isVisible());
}

namespace {

// What the stack held once a click has returned is written over.
[[gnu::noinline]] void EsfregaPilhaAjuste() {
    // The call takes a frame of 64 KB in the region the returned click had used. noinline gives it
    // a frame of its own, and volatile keeps the writes from being dropped as unused.
    volatile unsigned char lixo[1 << 16];
    for (auto& b : lixo) b = 0xA5;
}

}  // namespace

// The adjustment's listing opens without waiting: the rows it lists, and
// reads again when it closes, outlive the click that opened it.
TEST_F(AjusteTelaTeste, TheListingsRowsOutliveItsClickUntilItCloses) {
    item(QStringLiteral("P1"), 2);
    sql(QStringLiteral("insert into ") + TabelaAjuste +
        QStringLiteral(" (empresa,codigo,descricao,saldoatual,saldodesejado,saldodiferenca) values ('LOJA','P1','P P1',2,5,3)"));
    QPointer<TEstoqueAjuste> tela = abre();
    ASSERT_TRUE(tela);
    tela->CbTipoListagem->setCurrentIndex(0);
    tela->ImpressaoSigaClick();
    // ImpressaoSigaClick() has already returned while the viewer is still open, so what the viewer
    // reads from here on must not live in the click's own frame.
    TPreImprime* v = VisualizadorAtual();
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->relatorioRegistrado());
    Consulta* dados = v->relatorioRegistrado()->consulta();
    ASSERT_TRUE(dados);
    // The stack is overwritten before the query is used. A query that had lived in the click's
    // frame would now hold 0xA5 bytes and fail the checks below.
    EsfregaPilhaAjuste();
    ASSERT_TRUE(dados->ativo());
    EXPECT_EQ(dados->totalRegistros(), 1);
    EXPECT_EQ(dados->campo(u"codigo").comoTexto(), QStringLiteral("P1"));
    v->reject();
    // The viewer's release is carried out here, so the next line can check that no current viewer
    // remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(VisualizadorAtual());
    tela->close();
}
