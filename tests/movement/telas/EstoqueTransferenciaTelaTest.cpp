// The transfer screen, offscreen, opened through the form registry as the
// stock menu opens it: capture, the edit check, marking and posting.
#include "../AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstoqueTransferencia.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaUsuarios.h"
#include "printing/telas/Executores.h"
#include "support/CapturaTela.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

// Fixture for the transfer screen. It offers two companies and a single product group, and item()
// writes the same product in both companies with different balances and minimums, which is what
// the capture compares.
class TransferenciaTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped or failed environment
        // is checked before SQL is sent.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "transfere"}, {&DeclaracoesProdutos(), "grupo"}, {&DeclaracoesProdutos(), "subgrupo"},
                 {&DeclaracoesProdutos(), "estoqueunidade"}, {&DeclaracoesClientes(), "fornec"},
                 {&DeclaracoesUsuarios(), "empresa"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao) values ('LOJA'),('FILIAL')"));
        sql(QStringLiteral("delete from grupo"));
        // The one group that item() gives its products; it also fixes the count of 1 expected in
        // the screen's group list.
        sql(QStringLiteral("insert into grupo (descricao) values ('G1')"));
        ConfigGlobal.EstoqueNegativo = true;
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    // The weight is 1 per unit, so the total weight shown on the screen equals the number of units
    // suggested for transfer.
    void item(const QString& empresa, const QString& codigo, double saldo, double minimo) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,saldo,minimo,precocusto,peso,grupo,ativo,tipoproduto,"
                           "unidade) values ('%1','%2','P %2',%3,%4,2,1,'G1','S','Produto','UN')")
                .arg(empresa, codigo, QString::number(saldo), QString::number(minimo)));
    }
};

}  // namespace

// The whole path on two products. FILIAL lacks 6 of each to reach its minimum of 10, but LOJA has
// just 3 of A and 20 of B, so the capture suggests 3 and 6.
TEST_F(TransferenciaTelaTeste, CapturesChecksEditsMarksAndPosts) {
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, 0);
    item(QStringLiteral("FILIAL"), QStringLiteral("A"), 4, 10);
    item(QStringLiteral("LOJA"), QStringLiteral("B"), 20, 0);
    item(QStringLiteral("FILIAL"), QStringLiteral("B"), 4, 10);
    // Set before the form's entry is called, since the reminder about the count is shown while it
    // runs.
    apresentador_.responde(QStringLiteral("NAO"));
    QWidget* f = CriaFormulario(QStringLiteral("TEstoqueTransferencia"));
    ChamaEntrada(f, QStringLiteral("TEstoqueTransferencia"), PedidoEntrada{QStringLiteral("MostraTransfere")});
    QPointer<TEstoqueTransferencia> tela = qobject_cast<TEstoqueTransferencia*>(f);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("se você vai transferir produtos lembre antes de fazer a contagem")));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral(" Transferência de Produtos entre Filiais"));
    EXPECT_EQ(tela->CkGrupo->count(), 1);
    EXPECT_EQ(tela->CkGrupo->item(0)->checkState(), Qt::Checked);

    tela->Capturar->click();
    // Origin and destination are chosen after Capturar is clicked and before SigaCapClick(), which
    // builds the list from them.
    tela->CbCapOrigem->setCurrentText(QStringLiteral("LOJA"));
    tela->CbCapDestino->setCurrentText(QStringLiteral("FILIAL"));
    tela->SigaCapClick();
    ASSERT_EQ(tela->Transfere.totalRegistros(), 2);
    EXPECT_EQ(tela->CbDestino->currentText(), QStringLiteral("FILIAL"));
    // 3 units of A and 6 of B at weight 1 make 9.
    EXPECT_EQ(tela->EdPeso->text(), QStringLiteral("9"));
    SalvaCaptura(tela, QStringLiteral("estoque-transferencia"));

    // A suggestion above the origin balance is refused and not saved.
    ASSERT_TRUE(tela->Transfere.localiza(QStringLiteral("codigo"), QStringLiteral("A")));
    tela->Transfere.edita();
    // LOJA holds 3 of A, so 4 is the smallest whole number over the limit.
    tela->Transfere.campo(u"sugestao").defineReal(4);
    // The check belongs to saving the row: setting the field passes, and grava() throws.
    EXPECT_THROW(tela->Transfere.grava(), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o saldo sugerido não pode ser maior que o disponivel na Origem !!!")));
    // Drops the refused 4 and ends the edit, so that moving to B starts from an unedited row and A
    // keeps its suggestion of 3.
    tela->Transfere.cancela();
    // Space marks B out.
    ASSERT_TRUE(tela->Transfere.localiza(QStringLiteral("codigo"), QStringLiteral("B")));
    QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // sendEvent() delivers the key at once and does not take ownership, so the event may live on
    // the stack and the result can be read on the next line.
    QCoreApplication::sendEvent(tela->DbgOrigem, &espaco);
    EXPECT_EQ(tela->Transfere.campo(u"transfere").comoTexto(), QStringLiteral("N"));
    // Without the 6 units of B, the 3 of A remain.
    EXPECT_EQ(tela->EdPeso->text(), QStringLiteral("3"));

    tela->Siga->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Transferência efetivada com Sucesso")));
    // A goes from 4 to 7 with the 3 units sent. B was marked out and stays at 4.
    EXPECT_EQ(valor(QStringLiteral("select round(saldo) from estoque where empresa='FILIAL' and codigo='A'")), QStringLiteral("7"));
    EXPECT_EQ(valor(QStringLiteral("select round(saldo) from estoque where empresa='FILIAL' and codigo='B'")), QStringLiteral("4"));
    // The list is emptied as a whole, including the line of B that was not transferred.
    EXPECT_EQ(tela->Transfere.totalRegistros(), 0);
    tela->SaidaTransfereClick();
}

namespace {

// What the stack held once a click has returned is written over.
[[gnu::noinline]] void EsfregaPilhaTransferencia() {
    // Large enough to cover frames left by the click; volatile makes the writes happen although
    // nothing reads them.
    volatile unsigned char lixo[1 << 16];
    for (auto& b : lixo) b = 0xA5;
}

}  // namespace

// The preview opens without waiting: the rows it lists, and reads again when
// it closes, outlive the click that opened it.
TEST_F(TransferenciaTelaTeste, ThePreviewsRowsOutliveItsClickUntilItCloses) {
    item(QStringLiteral("LOJA"), QStringLiteral("A"), 3, 0);
    item(QStringLiteral("FILIAL"), QStringLiteral("A"), 4, 10);
    apresentador_.responde(QStringLiteral("NAO"));
    QWidget* f = CriaFormulario(QStringLiteral("TEstoqueTransferencia"));
    ChamaEntrada(f, QStringLiteral("TEstoqueTransferencia"), PedidoEntrada{QStringLiteral("MostraTransfere")});
    QPointer<TEstoqueTransferencia> tela = qobject_cast<TEstoqueTransferencia*>(f);
    ASSERT_TRUE(tela);
    tela->Capturar->click();
    tela->CbCapOrigem->setCurrentText(QStringLiteral("LOJA"));
    tela->CbCapDestino->setCurrentText(QStringLiteral("FILIAL"));
    tela->SigaCapClick();
    // A single product is below its minimum at FILIAL, so one row is captured, and the preview
    // must list the same one.
    ASSERT_EQ(tela->Transfere.totalRegistros(), 1);

    tela->PreviewTransfereClick();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->relatorioRegistrado());
    Consulta* dados = v->relatorioRegistrado()->consulta();
    ASSERT_TRUE(dados);
    // From here on the query is used after the click's stack area has been overwritten, so it
    // gives the right row only if it is kept elsewhere.
    EsfregaPilhaTransferencia();
    ASSERT_TRUE(dados->ativo());
    EXPECT_EQ(dados->totalRegistros(), 1);
    EXPECT_EQ(dados->campo(u"codigo").comoTexto(), QStringLiteral("A"));
    v->reject();
    // Carries out the viewer's pending release now, with the transfer screen still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(VisualizadorAtual());
    tela->SaidaTransfereClick();
}
