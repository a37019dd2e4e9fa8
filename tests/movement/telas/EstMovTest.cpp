// The sales screen on the test server, offscreen: how it opens and lists a
// kind with its lines, the history, the list limit, the percentage discount,
// the include and item-grid entry, the invoice guard on delete, the
// hand-overs through the registry, and the stock menu's button.
#include "../AmbienteMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "movement/telas/EstMov.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "shell/FramesMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

class EstMovTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"movimentover", "vendaver", "compraver", "orcamentover", "osver", "vendaincluir",
                                  "vendaexcluir", "vendaalterar", "vendahistorico", "movimentolancarpagamento",
                                  "compraincluir"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        delete tela;
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    void venda(const QString& numero, const QString& tipo, double total, const QString& tabela = QStringLiteral("venda"),
               const QString& nf = QString()) {
        sql(QStringLiteral("insert into %1 (empresa, numero, tipo, cliente, total, descontototal, data, nf) values"
                           " ('LOJA', '%2', '%3', 'JOSE', %4, 0, curdate(), '%5')")
                .arg(tabela, numero, tipo, QString::number(total), nf));
    }
    void linha(const QString& numero, const QString& codigo, const QString& tabela = QStringLiteral("vendadet")) {
        sql(QStringLiteral("insert into %1 (empresa, numero, codigo, descricao, qtde, precovenda, total) values"
                           " ('LOJA', '%2', '%3', 'P %3', 1, 45, 45)")
                .arg(tabela, numero, codigo));
    }
    TEstoqueSaida* abre(const QStringList& argumentos = {}) {
        RegistraTelasMovimento();
        tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        PedidoEntrada p;
        p.entrada = QStringLiteral("Show");
        p.argumentos = argumentos;
        ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), p);
        return tela;
    }
    void tipo(const char16_t* nome) { tela->CbTipo->setCurrentText(QString::fromUtf16(nome)); }
    void entra(QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &e);
    }
    TImageGen* bt(const char* nome) { return tela->botao(QString::fromLatin1(nome)); }

    TEstoqueSaida* tela = nullptr;
};

TEST_F(EstMovTeste, OpensOnSaleAndListsTheKindWithItsLines) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    venda(QStringLiteral("VN-00000002/24"), QStringLiteral("1"), 45);
    venda(QStringLiteral("CP-00000001/24"), QStringLiteral("2"), 10);
    venda(QStringLiteral("OR-00000001/24"), QStringLiteral("3"), 20, QStringLiteral("os"));
    for (const char* numero : {"VN-00000001/24", "VN-00000002/24"}) linha(QString::fromLatin1(numero), QStringLiteral("1"));
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("2"));
    abre();
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Venda"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 2);
    EXPECT_EQ(tela->dados().tipo().TotalMovimentos, 2);
    const int itens = tela->dados().VendaDet.totalRegistros();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Venda de Produtos (Qtde Itens=%1) (Total 2 registros use filtro)").arg(itens));
    // Scrolling reloads the lines and the caption.
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    EXPECT_EQ(tela->dados().VendaDet.totalRegistros(), 2);
    EXPECT_TRUE(tela->windowTitle().startsWith(QStringLiteral("Venda de Produtos (Qtde Itens=2) (Total 2")));
    EXPECT_EQ(tela->DbgVendaDetalhe->consulta(), &tela->dados().VendaDet);

    tipo(u"Compra");
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("venda"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    EXPECT_TRUE(tela->dados().Venda.campo(u"numero").comoTexto().startsWith(QStringLiteral("CP-")));
    tipo(u"Orçamento");
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("os"));
    EXPECT_EQ(tela->dados().tipo().TabelaDetalhe, QStringLiteral("osdet"));
    EXPECT_EQ(tela->dados().DetalheAtivo, &tela->dados().OsDet);
    EXPECT_EQ(tela->DbgVendaDetalhe->consulta(), &tela->dados().OsDet);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
}

TEST_F(EstMovTeste, OpeningOnOneNumberOffersOnlyItsKind) {
    venda(QStringLiteral("OS-00000004/24"), QStringLiteral("0"), 10, QStringLiteral("os"));
    abre({QStringLiteral("CkDecrescente.Hint=OS-00000004/24")});
    ASSERT_EQ(tela->CbTipo->count(), 1);
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("os"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    tela->MontaTelaEspecial(QStringLiteral("VN-00000009/24 OS-00000004/24"));
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Venda"));
}

TEST_F(EstMovTeste, HistoryReadsTheHistoryTablesWithEditingOff) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), "movihst")));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), "dethst")));
    venda(QStringLiteral("VN-00000001/20"), QStringLiteral("1"), 5, QStringLiteral("movihst"));
    abre();
    ASSERT_TRUE(bt("BtIncluir")->isEnabled());
    tela->HistoricoClick();
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("movihst"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    for (const char* b : {"BtIncluir", "BtExcluir", "BtGravar", "BtCancelar", "BtComoPagar"}) EXPECT_FALSE(bt(b)->isEnabled()) << b;
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral("[ Histórico ]")));
    tela->AtivoClick();
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("venda"));
    EXPECT_TRUE(bt("BtIncluir")->isEnabled());
}

TEST_F(EstMovTeste, IncludesGrowTheListLimitAndEnteringTheItemsNumbersTheHeader) {
    abre();
    EXPECT_TRUE(tela->dados().Venda.sql().endsWith(QStringLiteral(" limit 0,10")));
    for (int i = 0; i < 2; ++i) {
        tela->IncluirClick();
        ASSERT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Insercao);
        tela->dados().Venda.campo(u"cliente").define(QStringLiteral("JOSE"));
        if (i == 0) {
            tela->GravarClick();
        } else {
            // Entering the item grid posts the pending header.
            entra(tela->DbgVendaDetalhe);
            EXPECT_EQ(tela->modoExclusao(), 2);
        }
        EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(tela->dados().Venda.campo(u"numero").comoTexto(),
                  QStringLiteral("VN-0000000%1/").arg(i + 1) + yy());
        entra(tela->DbgVenda);
    }
    EXPECT_EQ(tela->dados().tipo().LimiteLista, 12);
    tela->MontaMovimento(QStringLiteral("data"));
    EXPECT_TRUE(tela->dados().Venda.sql().endsWith(QStringLiteral(" limit 0,12"))) << tela->dados().Venda.sql().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("2"));
}

TEST_F(EstMovTeste, IncludeWithoutTheRightDoesNothing) {
    proceda().ListaDireitos.removeAll(QStringLiteral("vendaincluir"));
    abre();
    EXPECT_FALSE(bt("BtIncluir")->isEnabled());
    tela->IncluirClick();
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    // Nor does the grid's last row append one.
    tela->DbgVenda->setFocus();
    QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tela->DbgVenda, &baixo);
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
}

TEST_F(EstMovTeste, PercentageFieldSetsTheDiscountUnlessTheMovementIsPaid) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    abre();
    tela->DescontoPercentual->setText(QStringLiteral("10"));
    tela->DescontoPercentualExit();
    EXPECT_DOUBLE_EQ(tela->dados().Venda.campo(u"descontototal").comoReal(), 9.0);
    tela->dados().Venda.cancela();

    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                       " ('LOJA', 'VN-00000001/24-F01', 2, 'JOSE', 90)"));
    tela->dados().Debitos();
    apresentador_.limpa();
    tela->DescontoPercentual->setText(QStringLiteral("10"));
    try {
        tela->DescontoPercentualExit();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_DOUBLE_EQ(tela->dados().Venda.campo(u"descontototal").comoReal(), 0.0);
    EXPECT_EQ(tela->DescontoPercentual->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já tenha pagamentos associados")));
}

TEST_F(EstMovTeste, AMovementWithAnIssuedInvoiceIsNotDeleted) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90, QStringLiteral("venda"), QStringLiteral("123"));
    sql(QStringLiteral("insert into danfe (notafiscal) values ('00000123')"));
    abre();
    entra(tela->DbgVenda);
    apresentador_.limpa();
    try {
        tela->BtExcluirClick();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("existe Nota Fiscal Eletrônica associada")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
}

TEST_F(EstMovTeste, HandOversGoThroughTheRegistry) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    abre();
    QStringList chamadas;
    for (const char* par : {"TPagamentoVenda|PagamentoMostrar", "TEstoqueMovimentoConverter|Executar",
                            "TEstoqueMovimentoCancelamento|Executar", "TEstoqueEntrega|Ativar", "TGeralClonar|ExibirClonar",
                            "TVidracaria|Executar", "TEstoqueMovimentoTransferencia|MostraTransferencia"}) {
        const QStringList p = QString::fromLatin1(par).split(u'|');
        RegistraFormulario(p[0], [] { return new QWidget; });
        RegistraEntrada(p[0], p[1], [&chamadas, p](QWidget* f, const PedidoEntrada& pedido) {
            // The transfer's second argument is the line query; the others name the movement.
            chamadas << p[0] + u' ' + (p[0].endsWith(u"Transferencia") ? pedido.argumentos.value(2) : pedido.argumentos.value(1));
            delete f;
        });
    }
    tela->BtComoPagarClick();
    tela->BtConverterClick();
    tela->BtCancelaVendaClick();
    tela->BtEntregaClick();
    tela->BtClonarClick();
    tela->BtVidroClick();
    tela->BtTransfereClick();
    EXPECT_EQ(chamadas, (QStringList{"TPagamentoVenda VN-00000001/24", "TEstoqueMovimentoConverter venda",
                                     "TEstoqueMovimentoCancelamento Venda", "TEstoqueEntrega VN-00000001/24",
                                     "TGeralClonar venda", "TVidracaria M", "TEstoqueMovimentoTransferencia LOJA"}));
    apresentador_.limpa();
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("impressão do movimento ainda não está disponível")));
}

TEST_F(EstMovTeste, TheStockMenusButtonOpensTheScreenAndRaisesIt) {
    RegistraTelasMovimento();
    std::unique_ptr<TFrameMenu> frame(CriaFrameMenu(QStringLiteral("TFrameMenuEstoque"), nullptr));
    ASSERT_TRUE(frame);
    frame->MontaMenu();
    TImageGen* mov = frame->botao(QStringLiteral("Movimento"));
    ASSERT_TRUE(mov && mov->isEnabled());
    mov->click();
    auto abertas = [] {
        QList<TEstoqueSaida*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TEstoqueSaida*>(w); t && t->isVisible()) l << t;
        return l;
    };
    ASSERT_EQ(abertas().size(), 1);
    TEstoqueSaida* aberta = abertas().first();
    EXPECT_FALSE(EhFormularioProvisorio(aberta));
    aberta->setWindowState(Qt::WindowMinimized);
    mov->click();
    ASSERT_EQ(abertas().size(), 1);
    EXPECT_TRUE(aberta->windowState() & Qt::WindowMaximized);
    aberta->setAttribute(Qt::WA_DeleteOnClose, false);
    delete aberta;
}

}  // namespace
