// The recount window, offscreen, opened through the form registry the way the
// stock menu and the callers after other work open it.
#include "../AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "movement/telas/ContagemEstoqueTela.h"
#include "movement/telas/EstMov.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaProdutos.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Adds to the base environment the two tables the recount window also needs, a freshly filled form
// registry and a logged user, so each test opens the window by its registered name.
class ContagemTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it is
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesProdutos(), "unidade"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
        // The name reappears at the start of the completion message that the first test compares.
        UsuarioLogado = QStringLiteral("ANA");
    }
    // As the menu does: create, then show without blocking.
    QWidget* abre() {
        // Callers keep the result in a QPointer, because the window may delete itself on closing
        // and a plain pointer would then dangle.
        QWidget* f = CriaFormulario(QStringLiteral("TFrmContagemEstoque"));
        ChamaEntrada(f, QStringLiteral("TFrmContagemEstoque"),
                     PedidoEntrada{QStringLiteral("MostraContagem"), {QString(), QString()}});
        return f;
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
};

}  // namespace

TEST_F(ContagemTelaTeste, TheButtonRunsTheFullCountAndACallWithoutItTheShortOne) {
    // The stored balance starts at 99 while the only movement is 6 units of type 2, so a balance
    // of 6 proves it was rebuilt from the movements.
    produto(QStringLiteral("P1"), 99);
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,data) values ('LOJA','CP-1','2','P1',6,curdate())"));
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','CP-1','2',curdate())"));

    QPointer<QWidget> f = abre();
    auto* tela = qobject_cast<TFrmContagemEstoque*>(f.data());
    ASSERT_TRUE(tela);
    EXPECT_FALSE(tela->CkContarHistorico->isChecked());
    EXPECT_EQ(tela->BtSiga->toolTip(), QStringLiteral("Executar ( Alt + S )"));
    tela->BtSiga->click();
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 6);
    EXPECT_TRUE(tela->LbProgresso->text().startsWith(
        QStringLiteral("ANA, contagem concluída com sucesso !!! duração da contagem = ")))
        << tela->LbProgresso->text().toStdString();
    EXPECT_TRUE(tela->TempoSaida.isActive());
    EXPECT_EQ(tela->TempoSaida.interval(), 20000);
    SalvaCaptura(tela, QStringLiteral("contagem-estoque"));
    tela->BtSaida->click();
    QApplication::processEvents();
    // processEvents does not deliver a deferred delete posted outside an event loop, so it is
    // flushed by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());

    // The callers after other work: a short count, the window closing at once.
    sql(QStringLiteral("update estoque set saldo=50"));
    QPointer<QWidget> g = abre();
    ASSERT_TRUE(g);
    // Calling the entry by name runs the count without the button, and this path closes the window
    // itself: no exit click is needed before the flush. The balance goes from the forced 50 back
    // to 6.
    ChamaEntrada(g, QStringLiteral("TFrmContagemEstoque"), PedidoEntrada{QStringLiteral("BtSigaClick"), {}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g.isNull());
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 6);
}

// The count's progress lets events through: a second run asked meanwhile, by
// Alt+S or a click, starts nothing (it would wait on the server's lock the
// first holds, on the same thread) and the first ends as it would alone.
TEST_F(ContagemTelaTeste, ASecondRunAskedWhileTheCountRunsStartsNothing) {
    produto(QStringLiteral("P1"), 99);
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,data) values ('LOJA','CP-1','2','P1',6,curdate())"));
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','CP-1','2',curdate())"));
    QPointer<QWidget> f = abre();
    auto* tela = qobject_cast<TFrmContagemEstoque*>(f.data());
    ASSERT_TRUE(tela);
    int pedidos = 0;
    // Starts as true so that the later check fails if the timer's step did not run.
    bool habilitado = true;
    // The zero timer can fire only when events are processed, which first happens inside the click
    // below, so this step lands in the middle of the running count.
    QTimer::singleShot(0, tela, [&] {
        ++pedidos;
        habilitado = tela->BtSiga->isEnabled();
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier);
        QApplication::sendEvent(tela, &alt);
        tela->BtSiga->click();
    });
    tela->BtSiga->click();
    // Checked before any other event processing, so a value of 1 means the step ran during the
    // count and not after it.
    EXPECT_EQ(pedidos, 1);
    EXPECT_FALSE(habilitado);
    // Had the second request run the short count, its pending deletion would take effect here; the
    // assertion after it also guards the later uses of tela.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(f.isNull()) << "the short count asked meanwhile closed the window";
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 6);
    EXPECT_TRUE(tela->LbProgresso->text().contains(QStringLiteral("contagem concluída com sucesso")))
        << tela->LbProgresso->text().toStdString();
    EXPECT_TRUE(tela->BtSiga->isEnabled());
    tela->BtSaida->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
