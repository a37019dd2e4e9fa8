/*
 * Drives two product windows against a test database: one reached by name through the form
 * registry, the other built directly. The fixture creates the tables from the declared schemas and
 * seeds one company, one product and a purchase line CP-1 of three units. Serials go in through
 * the window's own fields and clicks, and the tests then read the serie table to see what was
 * kept. Answers to questions come from apresentador_, so each one is set before the click that
 * asks.
 */
#include "formularios/RegistroFormularios.h"
#include "movement/AmbienteMovimento.h"
#include "products/telas/SeriaisTelas.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "schema/EsquemaConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/EsquemaTeste.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace seriais_telas_teste {

class SeriaisTelas : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so this override
        // has to stop by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto d = DeclaracoesDasListas({&DeclaracoesConfiguracao(), &DeclaracoesUsuarios(), &DeclaracoesProdutos(), &DeclaracoesFiscal(), &DeclaracoesMovimento(), &DeclaracoesGrades(), &DeclaracoesFinanceiro(), &DeclaracoesClientes()});
        // The first table that cannot be created ends SetUp here, so the seeds below never run on
        // a partial schema.
        for (const char* t : {"empresa", "serie", "seriecp", "serievn", "validade", "cfblob"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(d, QString::fromLatin1(t)))) << t;
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao) values ('LOJA')"));
        produto(QStringLiteral("P1"), 0);
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde,tipo) values ('LOJA','CP-1','P1',3,'2')"));
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
};

// The registry opens the real windows, not stand-ins.
TEST_F(SeriaisTelas, RegistradasNoRegistroDeFormularios) {
    RegistraTelasProdutos();
    for (const char* c : {"TLancSeriais", "TEstoqueSerial", "TGeralValidade"})
        EXPECT_TRUE(FormularioRegistrado(QString::fromLatin1(c))) << c;
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TLancSeriais"), QStringLiteral("LancamentoSerial")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TGeralValidade"), QStringLiteral("ExecutarValidade")));
    // A line without a batch answers "LT" and shows nothing.
    QVariant resposta;
    QWidget* w = CriaFormulario(QStringLiteral("TGeralValidade"));
    EXPECT_FALSE(EhFormularioProvisorio(w));
    QPointer<QWidget> guarda(w);
    // The empty third argument is the batch. The answer is written through the pointer to
    // resposta, which must therefore outlive the call.
    ChamaEntrada(w, QStringLiteral("TGeralValidade"),
                 PedidoEntrada{QStringLiteral("ExecutarValidade"),
                               {QStringLiteral("P1"), QStringLiteral("LOJA"), QString(), QStringLiteral("Compra")}, true, 0,
                               &resposta});
    EXPECT_EQ(resposta.toString(), QStringLiteral("LT"));
    QApplication::processEvents();
    // The QPointer turns null if the window was destroyed meanwhile, and deleting null does
    // nothing.
    delete guarda.data();
}

TEST_F(SeriaisTelas, LancamentoDeSeriaisDeUmaCompra) {
    auto* t = new TLancSeriais;
    QPointer<TLancSeriais> guarda(t);
    t->LancamentoSerial(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-1"), QStringLiteral("a3"),
                        QStringLiteral("P1"), valor(QStringLiteral("select recno from vendadet")), QStringLiteral("P P1"),
                        QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("LOJA"), false);
    EXPECT_TRUE(t->BtSugerir->isVisibleTo(t)) << "an entry line can have its serials suggested";
    for (const char* s : {"SN0001", "SN0002"}) {
        // Each click stores its serial at once: the table already holds 2 rows while the window is
        // open, one short of the line's 3 units.
        t->EdtCodigoBarra->setText(QString::fromLatin1(s));
        t->IncluirClick();
    }
    EXPECT_EQ(t->Grade->rowCount(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from serie")), QStringLiteral("2"));
    SalvaCaptura(t, QStringLiteral("lancamento-serial"));
    // Closing with one serial missing asks; "no" keeps the window.
    apresentador_.responde(QStringLiteral("NAO"));
    t->SaidaClick();
    EXPECT_TRUE(t->isVisible());
    apresentador_.responde(QStringLiteral("SIM"));
    t->SaidaClick();
    QApplication::processEvents();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from serie")), QStringLiteral("0")) << "abandoned: serials deleted";
    delete guarda.data();
}

}  // namespace seriais_telas_teste
