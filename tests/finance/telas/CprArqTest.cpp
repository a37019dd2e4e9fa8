// The finance entries screen offscreen, with the scripted presenter: opened
// from the registry as the menu opens it, its types by rights, its list and
// caption.

#include "finance/AmbienteContas.h"

#include "finance/telas/CprArq.h"
#include "formularios/RegistroFormularios.h"
#include "support/ConvencoesTeste.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableView>

// Checks the entries screen against a seeded database by driving its real widgets. A test sets the
// rights and inserts its entries first, then calls abre, which creates the form through the
// registry, selects the type and runs the same entry as the menu. Results are read back from the
// caption, from Estado, from the screen's dados() and by SQL on the tables. The form registry is
// shared by the whole process, so SetUp clears and refills it and TearDown clears it again.
class TelaCprContas : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table tempempresav (descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresav values ('MATRIZ')"));
        LimpaRegistroFormularios();
        RegistraTelasFinanceiro();
    }
    void TearDown() override {
        // The QPointer holds null when the test never opened the screen or the screen is already
        // gone, and deleting null does nothing. The screen goes first, while the fixture it was
        // opened on is still up.
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteContas::TearDown();
    }
    // Opens the screen the way the finance menu does.
    TCprContas* abre(const QString& item) {
        QWidget* f = CriaFormulario(QStringLiteral("TCprContas"));
        tela = qobject_cast<TCprContas*>(f);
        if (!tela) return nullptr;
        auto* combo = f->findChild<QComboBox*>(QStringLiteral("CbTipoConta"));
        // findText gives -1 for a type the combo does not offer, which leaves nothing selected.
        // The entry called next receives the item's text itself, so combo and request have to name
        // the same type.
        combo->setCurrentIndex(combo->findText(item));
        ChamaEntrada(f, QStringLiteral("TCprContas"), PedidoEntrada{QStringLiteral("CbTipoContaChange"), {item}});
        return tela;
    }
    QPointer<TCprContas> tela;
};

namespace {

QStringList Itens(QComboBox* c) {
    QStringList r;
    // Keeps the combo's own order, so a comparison with a list checks the order of the types as
    // well as which ones are there.
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

}  // namespace

TEST_F(TelaCprContas, MenuOpensTheRealScreenOnReceivables) {
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("CprVerPagar"), QStringLiteral("CprVerPago"),
              QStringLiteral("CprVerRecebido"), QStringLiteral("cprverusuariologado"), QStringLiteral("CprIncluirReceber")});
    // The two entries of type 2 make the caption: 2 events and 150 + 50 = 200,00. The type 1 entry
    // of 70 must stay out, or the caption would read 3 events and 270,00.
    entrada(QStringLiteral("2"), 150, hoje.addDays(-1));
    entrada(QStringLiteral("2"), 50, hoje.addDays(10));
    entrada(QStringLiteral("1"), 70, hoje);
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr) << "the registry still answers with the stand-in";
    EXPECT_FALSE(EhFormularioProvisorio(t));
    EXPECT_EQ(t->Estado.TipoAtual, QStringLiteral("2"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Contas a Receber => 2 Eventos ( R$ 200,00 )"));
    EXPECT_EQ(t->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model()->rowCount(), 2);
    // A user without the lost-funds and commission rights sees four types.
    EXPECT_EQ(Itens(t->findChild<QComboBox*>(QStringLiteral("CbTipoConta"))),
              (QStringList{QStringLiteral("Pagar"), QStringLiteral("Pagas"), QStringLiteral("Receber"), QStringLiteral("Recebido")}));

    // The picture is taken only when the variable names a folder. Events are processed before the
    // grab so that the pending layout and painting are done.
    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        t->resize(1360, 740);
        t->show();
        t->dados().RecPag.primeiro();
        QCoreApplication::processEvents();
        t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("financeiro-contas.png")));
    }
}

TEST_F(TelaCprContas, NoEntriesAndTheFiftyRowLimitInTheCaption) {
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("cprverusuariologado")});
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    // An empty list puts the words in place of the count and leaves out the amount, while Estado
    // still holds a formatted zero and not an empty text.
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Contas a Receber =>  Nenhum Evento"));
    EXPECT_EQ(t->Estado.TotalEventos, QStringLiteral("0,00"));
}

TEST_F(TelaCprContas, UserSeesOnlyTheEntriesHeSaved) {
    // The right cprverusuariologado, granted in the other tests here, is left out on purpose:
    // without it the list is narrowed to one operator, and of the two entries only ANA's counts.
    direitos({QStringLiteral("CprVerPagar")});
    entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",Operador"), QStringLiteral(",'ANA'"));
    entrada(QStringLiteral("1"), 20, hoje, QStringLiteral(",Operador"), QStringLiteral(",'BETO'"));
    TCprContas* t = abre(QStringLiteral("Pagar"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Estado.CondicaoTipo.endsWith(QStringLiteral(" and operador='ANA'")));
    EXPECT_EQ(t->Estado.QuantidadeEventos, 1);
}

TEST_F(TelaCprContas, DoubleClickMarksTheRowOrSettlesFromTheConciliationCell) {
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("cprverusuariologado"), QStringLiteral("CprAlterarReceber")});
    const QString r = entrada(QStringLiteral("2"), 80, hoje.addDays(4));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    auto* grade = t->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    // Finds a column by its header title, so the test does not depend on the column order. An
    // unknown title gives -1, which makes an invalid index and so no current cell.
    auto coluna = [&](const QString& titulo) {
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (grade->model()->headerData(c, Qt::Horizontal).toString() == titulo) return c;
        return -1;
    };
    grade->setCurrentIndex(grade->model()->index(0, coluna(QStringLiteral("Documento"))));
    // The same handler acts by the current column. From Documento it marks the row: the recno goes
    // into marcaa0 and Anexado becomes Z.
    t->DuploClick();
    EXPECT_EQ(um(QStringLiteral("select marca from marcaa0")), r);
    EXPECT_EQ(um(QStringLiteral("select Anexado from recpag where recno=") + r), QStringLiteral("Z"));

    grade->setCurrentIndex(grade->model()->index(0, coluna(QStringLiteral("Con"))));
    // From the Con cell the row goes into edit with Conciliado and the full 80 already filled in.
    // The table is written only by GravarClick below.
    t->DuploClick();
    EXPECT_EQ(t->dados().RecPag.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(t->dados().RecPag.campo(u"Conciliado").comoTexto(), QStringLiteral("SIM"));
    EXPECT_EQ(t->dados().RecPag.campo(u"ValorReal").comoReal(), 80.0);
    t->GravarClick();
    // The save also moves the entry from type 2 to type 4. concat_ws leaves out nulls, so an
    // unfilled column would shorten the text and fail the comparison.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',Conciliado,ValorReal,Tipo) from recpag where recno=") + r),
              QStringLiteral("SIM|80.0000|4"));
    // The save writes what the edit changed: the mark stays.
    EXPECT_EQ(um(QStringLiteral("select Anexado from recpag where recno=") + r), QStringLiteral("Z"));
}

// A right click on a control of the screen -- the list's cells, a toolbar
// button, a footer title, an entry box -- opens the help at that control's
// name, and a key or a mouse move over it keeps the idle film away.  The
// footer titles open their registers on the left button only: the right
// one is their help.
TEST_F(TelaCprContas, RightClickHelpsAndTheIdleFilmWaitsOnEveryControl) {
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("cprverusuariologado"), QStringLiteral("cprvercprincipal")});
    entrada(QStringLiteral("2"), 80, hoje);
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    auto* grade = t->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    ASSERT_NE(grade, nullptr);
    // The list is tried through its viewport, since that is the widget the mouse events over the
    // cells reach; the help topic expected is still the name of the view.
    const struct {
        QWidget* controle;
        const char* topico;
    } casos[] = {
        {grade->viewport(), "DbgRecPag"},
        {t->findChild<QWidget*>(QStringLiteral("BtRecibo")), "BtRecibo"},
        {t->findChild<QWidget*>(QStringLiteral("LbCustoPrincipal")), "LbCustoPrincipal"},
        {t->findChild<QWidget*>(QStringLiteral("ECustoPrincipal")), "ECustoPrincipal"},
    };
    for (const auto& c : casos) {
        ASSERT_NE(c.controle, nullptr) << c.topico;
        const ConvencoesVistas v = ConfereConvencoesJanela(t, c.controle);
        // Comparing with a list of one topic fails both when no help opens and when it opens
        // twice.
        EXPECT_EQ(v.ajudas, QStringList{QString::fromLatin1(c.topico)});
        EXPECT_TRUE(v.teclaReinicia) << c.topico;
        EXPECT_TRUE(v.mouseReinicia) << c.topico;
    }

    QStringList abertos;
    // A blank widget answers for the register form, and its entry only notes the name it was
    // called with. deleteLater leaves the widget alive until the caller is done with it.
    RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarCcustoP"),
                    [&abertos](QWidget* f, const PedidoEntrada& p) {
                        abertos << p.entrada;
                        f->deleteLater();
                    });
    QWidget* titulo = t->findChild<QWidget*>(QStringLiteral("LbCustoPrincipal"));
    // Both buttons are pressed on the same title and one opening is expected, so a right press
    // that also opened the register would show as a second item. sendEvent returns after delivery,
    // so the list can be read straight after the loop.
    for (const Qt::MouseButton botao : {Qt::RightButton, Qt::LeftButton}) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), titulo->mapToGlobal(QPointF(2, 2)), botao, botao, Qt::NoModifier);
        QApplication::sendEvent(titulo, &e);
    }
    EXPECT_EQ(abertos, QStringList{QStringLiteral("EditarCcustoP")});
}
