// The after-sales window: overdue rows in red, the insertion right on the
// button and the Insert key, generation from its panel.

#include "crm/AmbienteCrm.h"
#include "crm/telas/PosVenda.h"
#include "common/PesquisaF3.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Executores.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"
#include "support/ImprimeQString.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QApplication>

namespace {

// Tests the after-sales window on four seeded contacts and one sale that has no contact yet. Abre
// grants the rights a test passes in, creates the window through the form registry and enters it;
// the tests then use its buttons, keys and dataset and compare the rows on screen with those in
// the database. PesquisaF3Gancho replaces the customer search and is reset in TearDown. Two tests
// open the window twice, without and then with a right, and free it themselves at the end of each
// pass.
class PosVendaTela : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"posvenda", "os", "venda", "cliente", "configventro", "situacao", "vendedor"});
        DataHoje = QDate(2024, 4, 10);
        // With today at 10/04/2024 only VN-1 is overdue: its day has passed and its description is
        // blank. VN-2 has the same day but a description, VN-3 has no day and VN-4 lies ahead.
        // Several tests count on these being exactly four rows.
        Sql(QStringLiteral("insert into posvenda (Numero,Fantasia,DataPosVenda,DescricaoProblema) VALUES "
                           "('VN-1','Atrasado','2024-04-09',''),('VN-2','Atendido','2024-04-09','Sem queixas'),"
                           "('VN-3','Sem Data',null,''),('VN-4','Futuro','2024-04-20','')"));
        // A sale on 03/04 with no after-sales row of its own, so any VN-9 contact found later was
        // written by the generation.
        Sql(QStringLiteral("insert into venda (numero,cliente,vendedor,data,tipo) VALUES ('VN-9','Mercado Sol','Ana','2024-04-03',1)"));
        LimpaRegistroFormularios();
        RegistraTelasPosVenda();
    }
    void TearDown() override {
        PesquisaF3Gancho = nullptr;
        if (tela) tela->close();
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCrm::TearDown();
    }
    void Abre(QStringList direitos) {
        // The rights are put in ascending order before they are handed over, so a test may name
        // them in any order. The list is taken by value, which leaves the caller's copy as it was.
        std::sort(direitos.begin(), direitos.end());
        proceda->ListaDireitos = direitos;
        QWidget* f = CriaFormulario(QStringLiteral("TAgendaPosVenda"));
        tela = qobject_cast<TAgendaPosVenda*>(f);
        ASSERT_TRUE(tela) << "the registry still opens a stand-in";
        ChamaEntrada(f, QStringLiteral("TAgendaPosVenda"), PedidoEntrada{QStringLiteral("EditarCliente"), {}});
    }
    // Searches the dataset, not the grid, and returns a row counted from 0. The colour test passes
    // that number on as the grid's row, so both must keep the same order.
    int Linha(const QString& fantasia) {
        for (int r = 0; r < tela->PosVenda.totalRegistros(); ++r)
            if (tela->PosVenda.textoNaLinha(r, tela->PosVenda.indiceCampo(u"Fantasia")) == fantasia) return r;
        return -1;
    }
    // Some tests delete the window inside their loop; the pointer then turns null by itself and
    // TearDown has nothing left to close or delete.
    QPointer<TAgendaPosVenda> tela;
};

TEST_F(PosVendaTela, OverdueWithoutOccurrenceIsRed) {
    Abre({QStringLiteral("clienteposvendaincluir"), QStringLiteral("clienteposvendaimprimir")});
    ASSERT_FALSE(HasFatalFailure());
    // The number after the equals sign is the count of listed rows; after generating two contacts
    // the same title ends in 6.
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Acompanhamento Pós Venda =4"));
    const QColor vermelho(255, 0, 0);
    struct Caso {
        const char* fantasia;
        bool vermelha;
    } casos[] = {{"Atrasado", true}, {"Atendido", false}, {"Sem Data", false}, {"Futuro", false}};
    for (const Caso& c : casos) {
        const int linha = Linha(QString::fromUtf8(c.fantasia));
        ASSERT_GE(linha, 0) << c.fantasia;
        // Compares two booleans, so a row that should not be red may have any other colour.
        EXPECT_EQ(tela->DbgPosVenda->coresDaCelula(linha, 0).fundo == vermelho, c.vermelha) << c.fantasia;
    }
    tela->resize(1000, 640);
    SalvaCaptura(tela, QStringLiteral("pos-venda"));
}

TEST_F(PosVendaTela, InsertionNeedsTheRightOnButtonAndKey) {
    // The pass without the right comes first and must leave the table at 4 rows, which is the
    // starting count the second pass needs: 4 + 1 from the button + 1 from the key = 6.
    for (bool comDireito : {false, true}) {
        Abre(comDireito ? QStringList{QStringLiteral("clienteposvendaincluir"), QStringLiteral("clienteposvendaalterar")}
                        : QStringList{QStringLiteral("clienteposvendaalterar")});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(tela->BtInsert->isEnabled(), comDireito);
        tela->BtInsert->click();
        tela->DbgPosVenda->setFocus();
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QApplication::sendEvent(tela->DbgPosVenda, &tecla);
        // The button and the key each add a row, or neither does.
        EXPECT_EQ(tela->PosVenda.totalRegistros(), comDireito ? 6 : 4) << comDireito;
        if (!comDireito) EXPECT_EQ(Conta(QStringLiteral("posvenda")), 4);
        // Drops the row still being inserted before the window closes. The window is then deleted
        // here, because the next Abre overwrites tela and TearDown would free only the last one.
        tela->PosVenda.cancela();
        tela->close();
        delete tela.data();
    }
}

// F3 on the customer column opens the customer search; its choice goes into
// the row, and without the right to change rows nothing is searched.
TEST_F(PosVendaTela, F3OnTheCustomerColumnPutsTheChosenCustomerInTheRow) {
    QList<ArgumentosPesquisaF3> pedidos;
    // Takes the place of the search window: it records the request, writes the choice into the
    // field it was given, if that is valid, and returns it. The apostrophe in the name checks that
    // the row can still be saved.
    PesquisaF3Gancho = [&pedidos](const ArgumentosPesquisaF3& a) {
        pedidos << a;
        const QString escolha = QStringLiteral("Mercado D'Sol");
        if (a.campo.valido()) a.campo.define(escolha);
        return escolha;
    };
    for (bool comDireito : {false, true}) {
        SCOPED_TRACE(comDireito);
        pedidos.clear();
        Abre(comDireito ? QStringList{QStringLiteral("clienteposvendaalterar")} : QStringList{});
        ASSERT_FALSE(HasFatalFailure());
        // F3 acts on the current row and column, so both are set first: the dataset on VN-4, the
        // grid on Fantasia.
        ASSERT_TRUE(tela->PosVenda.localiza(QStringLiteral("Fantasia"), QStringLiteral("Futuro")));
        tela->DbgPosVenda->selecionaColuna(QStringLiteral("Fantasia"));
        tela->DbgPosVenda->setFocus();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(tela->DbgPosVenda, &f3);
        // Fatal because the next lines read pedidos[0], which must exist.
        ASSERT_EQ(pedidos.size(), comDireito ? 1 : 0);
        if (comDireito) {
            EXPECT_EQ(pedidos[0].tabela, QStringLiteral("Cliente"));
            EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Relação de Clientes"));
            EXPECT_EQ(pedidos[0].direito, QStringLiteral("aeivercliente"));
            ASSERT_TRUE(tela->PosVenda.grava());
        }
        // The server receives D\'Sol, an escaped apostrophe. Without the right the count must be
        // 0: neither a search nor a change.
        EXPECT_EQ(Conta(QStringLiteral("posvenda"), QStringLiteral("numero='VN-4' and fantasia='Mercado D\\'Sol'")),
                  comDireito ? 1 : 0);
        tela->close();
        delete tela.data();
    }
}

TEST_F(PosVendaTela, GenerationPanelWritesAndRelists) {
    Abre({QStringLiteral("clienteposvendaincluir")});
    ASSERT_FALSE(HasFatalFailure());
    tela->BtGerar->click();
    EXPECT_TRUE(tela->PainelGerar->isVisible());
    // The period from 01/04 to 10/04 takes in the sale of 03/04.
    tela->EdInicio->setText(QStringLiteral("01/04/2024"));
    tela->EdFim->setText(QStringLiteral("10/04/2024"));
    // Days until each contact, where 0 asks for none. They are not counted from the sale's 03/04
    // but from 10/04, here both today and the end of the period: 10/04 + 3 gives 13/04 and 10/04 +
    // 30 gives 10/05.
    tela->EdDias[0]->setText(QStringLiteral("3"));
    tela->EdDias[1]->setText(QStringLiteral("0"));
    tela->EdDias[2]->setText(QStringLiteral("30"));
    tela->PosVendaSigaClick();
    EXPECT_FALSE(tela->PainelGerar->isVisible());
    EXPECT_EQ(Rede(QStringLiteral("select DataPosVenda from posvenda where numero='VN-9' order by DataPosVenda")),
              (QStringList{QStringLiteral("2024-04-13"), QStringLiteral("2024-05-10")}));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Acompanhamento Pós Venda =6"));
}

// The contact day typed into the list: a real day is stored, a day the
// calendar lacks is told and clears the field, a blank mask clears it.
TEST_F(PosVendaTela, TypedContactDayFollowsTheDateRule) {
    Abre({QStringLiteral("clienteposvendaalterar")});
    ASSERT_FALSE(HasFatalFailure());
    struct Caso {
        const char* texto;
        const char* gravado;
        bool avisa;
    } casos[] = {{"15/04/2024", "2024-04-15", false}, {"31/02/2024", "", true}, {"  /  /    ", "", false}};
    // The cases share one row and their order matters: the first leaves 2024-04-15 in it, so the
    // second proves that an impossible day empties the field and does not keep the old value.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Clears the messages of the case before, so that avisa is judged on this save alone.
        apresentador.limpa();
        ASSERT_TRUE(tela->PosVenda.localiza(QStringLiteral("Fantasia"), QStringLiteral("Futuro")));
        tela->PosVenda.edita();
        tela->PosVenda.campo(u"DataPosVenda").defineTexto(QString::fromLatin1(c.texto));
        ASSERT_TRUE(tela->PosVenda.grava());
        // ifnull turns a cleared date into an empty text, which can be compared with gravado.
        EXPECT_EQ(Rede(QStringLiteral("select ifnull(DataPosVenda,'') from posvenda where numero='VN-4'")),
                  QStringList{QString::fromLatin1(c.gravado)});
        EXPECT_EQ(apresentador.algumContem(QStringLiteral("Data Invalida !!!")), c.avisa);
    }
}

TEST_F(PosVendaTela, RightClickOpensTheControlsHelpAndInputHoldsOffTheIdleFilm) {
    // Opened with no rights at all: the help and the idle reset must not depend on them.
    Abre({});
    ASSERT_FALSE(HasFatalFailure());
    const ConvencoesVistas visto = ConfereConvencoesJanela(tela, tela->DbgPosVenda);
    EXPECT_EQ(visto.ajudas, QStringList{QStringLiteral("DbgPosVenda")});
    EXPECT_TRUE(visto.teclaReinicia);
    EXPECT_TRUE(visto.mouseReinicia);
}

} // namespace

namespace {

// The listing's viewer outlives the click that opened it: closing it later
// (Sair) frees the report form and puts the focus back without touching
// freed memory, and the window goes on with its rows.
TEST_F(PosVendaTela, ClosingTheListingViewerLeavesTheWindowWhole) {
    Abre({QStringLiteral("clienteposvendaimprimir")});
    ASSERT_FALSE(HasFatalFailure());
    // The call returns with the viewer still open. The viewer is held in a QPointer so that the
    // test can see the moment it is freed.
    tela->SigaImprimirClick();
    QPointer<TPreImprime> v = VisualizadorAtual();
    ASSERT_TRUE(v) << "the listing opens its viewer";
    ASSERT_TRUE(v->paginasPreparadas());
    QStringList textos;
    // Pages are numbered from 1, so the last one is total() itself.
    for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) textos << v->paginasPreparadas()->textos(p);
    EXPECT_TRUE(textos.contains(QStringLiteral("Atrasado"))) << textos.join(u'|').toStdString();
    QApplication::processEvents();
    v->reject();
    // A deferred delete waits for control to return to the event loop, and processEvents alone
    // does not guarantee it; asking for this event type frees the viewer now, so the checks below
    // see the state after it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v) << "the viewer is freed once closed";
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->PosVenda.ativo());
    EXPECT_EQ(tela->PosVenda.totalRegistros(), 4);
}

}  // namespace
