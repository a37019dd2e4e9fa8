// The payment dialog driven as a user does, reached through the form
// registry as the sales screen reaches it; and the sales screen's money
// commands around it (opening refusals, the freight payable).

#include "movement/AmbientePagamento.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/TiposMovimento.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/PagamentoVenda.h"
#include "platform/ui/Cores.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTemporarias.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QDir>

namespace {

// The number shared by the seeded sale and the expectations. Its finance rows are told apart by
// suffix: -F01, -F02 and so on for instalments, -FR for the freight payable.
const QString kVenda = QStringLiteral("VN-00000001/24");

// Prepares customers, defaults and form registry so that the dialog can be reached by its
// registered name. A test calls venda() first to seed the sale, then either drives the sales
// screen or builds the dialog itself.
class PagamentoTelaTeste : public AmbientePagamento {
protected:
    void SetUp() override {
        AmbientePagamento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The plans below count on three instalments, and this sets the third payment day. There
        // is no where clause, so it holds for every customer.
        sql(QStringLiteral("update cliente set diaspagar3=90"));
        // These four defaults travel from the screen to the dialog. The argument list test expects
        // them back in this order at positions 2 to 5.
        ConfigGlobal.VendaCustoPrincipal = QStringLiteral("VENDAS");
        ConfigGlobal.VendaCustoSecundario = QStringLiteral("MERCADORIAS");
        ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA");
        ConfigGlobal.VendaFormaPagamento = QStringLiteral("BOLETO");
        // The registry outlives a single test, so it is emptied before registering here and again
        // in TearDown.
        LimpaRegistroFormularios();
        RegistraTelasPagamento();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    // The sales screen's data module on a sale of 100,00.
    std::unique_ptr<TEstoqueArq> venda(const QString& total = QStringLiteral("100")) {
        // The total is spliced into the statement as SQL text, so callers write it with a decimal
        // point, as in "1250.90".
        sql(QStringLiteral("insert into venda (numero,empresa,cliente,total,descontototal,tipo,data,vendedor,maquina) "
                           "values ('") + kVenda + QStringLiteral("','LOJA','JOSE',") + total +
            QStringLiteral(",0,'1','2024-01-10','BETO','a3')"));
        auto arq = std::make_unique<TEstoqueArq>();
        auto& t = arq->tipo();
        t.TextoTipo = QStringLiteral("Venda");
        const TipoMovimentoDef* def = TipoPorNome(t.TextoTipo);
        t.TipoMovimento = def->codigo;
        t.TabelaMovimento = def->tabela;
        t.TabelaDetalhe = def->detalhe;
        // The select has no filter, so the module stands on the intended sale only while venda
        // holds that one row. EXPECT is used because ASSERT cannot return from a function that
        // yields a value.
        EXPECT_TRUE(AbreSql(arq->Venda, rede(), QStringLiteral("select * from venda")));
        return arq;
    }
};

// The sales screen's "Forma de Pagamento" opens the registered dialog; the
// user picks the plan tab, distributes the customer's three days and posts.
TEST_F(PagamentoTelaTeste, SalesScreenCommandOpensTheDialogWhichPostsThePlan) {
    // Only the inserted row is wanted here. The returned module is dropped at once, since the
    // screen opens its own.
    venda();
    for (const char* chave : {"movimentover", "vendaver", "vendaincluir", "vendaalterar", "movimentolancarpagamento",
                              "vendaretroativo"})
        proceda().ListaDireitos << QString::fromLatin1(chave);
    RegistraTelasMovimento();
    std::unique_ptr<TEstoqueSaida> tela(qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida"))));
    ASSERT_TRUE(tela);
    // The unique_ptr owns the screen, so closing it must not delete it as well.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    // The screen is shown through its registered entry, as the program does it, and the assertion
    // below makes sure it stands on the seeded sale before any command is given.
    PedidoEntrada mostra;
    mostra.entrada = QStringLiteral("Show");
    ChamaEntrada(tela.get(), QStringLiteral("TEstoqueSaida"), mostra);
    ASSERT_EQ(tela->dados().Venda.campo(u"Numero").comoTexto(), kVenda);
    // An ASSERT inside the lambda leaves only the lambda, and a dialog that never opens would
    // leave it unrun. This flag turns both cases into a failure of the test.
    bool visto = false;
    // Queued before the click because the dialog is modal: BtComoPagarClick does not return until
    // the dialog closes, and this code runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TPagamentoVenda*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Lançar Recebimentos [") + kVenda + QStringLiteral("] [LOJA]"));
        d->findChild<QTabWidget*>()->setCurrentIndex(1);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("F7 Distribuir")) b->click();
        // One row for each of the customer's three payment days.
        EXPECT_EQ(d->grade()->model()->rowCount(), 3);
        // A successful posting closes the dialog, which ends the modal loop and lets the click
        // below return.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text().startsWith(QLatin1String("F8"))) b->click();
    });
    tela->BtComoPagarClick();
    EXPECT_TRUE(visto);
    // 100.00 in three gives 33.33 twice, 66.66 together, and the last instalment takes the
    // remaining 33.34 so that the sum matches the sale exactly.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,format(valorprevisto,2)) from recpag "
                                              "order by documento")),
              (QStringList{kVenda + QStringLiteral("-F01|2|33.33"), kVenda + QStringLiteral("-F02|2|33.33"),
                           kVenda + QStringLiteral("-F03|2|33.34")}));
    // Each posted instalment also writes its row in caixa.
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 3);
    // Posted instalments now refuse a second payment, through the same button.
    apresentador_.limpa();
    tela->BtComoPagarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existem pagamentos associados a esta nota")));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 3);
}

TEST_F(PagamentoTelaTeste, PostedInstalmentsRefuseANewPaymentButTheFreightPayableAloneDoesNot) {
    struct Caso {
        const char* documento;
        bool abre;
    } casos[] = {{"-F01", false}, {"-FR", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        // venda() inserts the same number on every pass, and a finance row left by the previous
        // case would decide this one, so both tables are emptied first.
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        sql(QStringLiteral("insert into recpag (empresa,cliente,documento,tipo,valorprevisto) values ('LOJA','JOSE','") +
            kVenda + QLatin1String(c.documento) + QStringLiteral("','2',10)"));
        auto arq = venda();
        apresentador_.limpa();
        // An empty optional is the refusal. The message has to appear in exactly the cases where
        // no value is returned.
        EXPECT_EQ(PreparaPagamento(*arq).has_value(), c.abre);
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("já existem pagamentos associados a esta nota")), !c.abre);
    }
}

TEST_F(PagamentoTelaTeste, FreightPayableIsPostedOnce) {
    auto arq = venda();
    apresentador_.responde(QStringLiteral("SIM"));
    auto frete = ImFreteClick(QStringLiteral("LOJA"), kVenda, 50, QStringLiteral("TRANSPORTES SA"), true);
    ASSERT_TRUE(frete.has_value());
    EXPECT_EQ(frete->historico, QStringLiteral("Pagamento Frete Doc.: ") + kVenda);
    // ImFreteClick only proposes the posting. The account and the payment date are filled in here
    // as the clerk would, and nothing is written until SigaFreteClick.
    frete->conta = QStringLiteral("CAIXA");
    frete->pagamento = QStringLiteral("10/01/2024");
    ASSERT_TRUE(SigaFreteClick(QStringLiteral("LOJA"), kVenda, *frete));
    // The row is a payable of type 3 whose paid value equals the foreseen one, and its partner is
    // the carrier rather than the customer of the sale.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,format(valorprevisto,2),"
                                              "format(valorreal,2),cliente) from recpag")),
              QStringList{kVenda + QStringLiteral("-FR|3|50.00|50.00|TRANSPORTES SA")});
    apresentador_.limpa();
    // Both steps are guarded. The proposal is refused, and so is posting the entry prepared
    // earlier, so a proposal kept from before the first posting cannot produce a second payable.
    EXPECT_FALSE(ImFreteClick(QStringLiteral("LOJA"), kVenda, 50, QStringLiteral("TRANSPORTES SA"), true).has_value());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existe lançamento de frete para esse movimento !!!")));
    EXPECT_FALSE(SigaFreteClick(QStringLiteral("LOJA"), kVenda, *frete));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 1);
}

// The sales screen on its sale, with the dialog's entry replaced by one that
// keeps what it was handed.
class FinanceiroTelaTeste : public PagamentoTelaTeste {
protected:
    void SetUp() override {
        PagamentoTelaTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The table declared as tmp\marca is created under the plain name marca, and TabelaMarca
        // has to name the same table, as the screen writes its marks there and the tests read them
        // back.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        TabelaMarca = QStringLiteral("marca");
        // The sale worked here is of a past day: the clerk may see it.
        for (const char* chave : {"movimentover", "vendaver", "vendaincluir", "vendaalterar", "movimentolancarpagamento",
                                  "EmitirRecibo", "vendaretroativo"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        LimpaRegistroFormularios();
        RegistraFormulario(QStringLiteral("TPagamentoVenda"), [] { return new QWidget; });
        RegistraEntrada(QStringLiteral("TPagamentoVenda"), QStringLiteral("PagamentoMostrar"),
                        [this](QWidget* f, const PedidoEntrada& pedido) {
                            // The arguments are kept for the test, and the widget is deleted here
                            // because the entry is handed it and no dialog will run to its close.
                            entregue << pedido.argumentos;
                            delete f;
                        });
    }
    // Needs the sale seeded beforehand, since it checks that the screen stands on it. The pointer
    // returned stays owned by tela_ and is good until tela_ is reset.
    TEstoqueSaida* abre() {
        RegistraTelasMovimento();
        tela_.reset(qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida"))));
        tela_->setAttribute(Qt::WA_DeleteOnClose, false);
        PedidoEntrada mostra;
        mostra.entrada = QStringLiteral("Show");
        ChamaEntrada(tela_.get(), QStringLiteral("TEstoqueSaida"), mostra);
        EXPECT_EQ(tela_->dados().Venda.campo(u"Numero").comoTexto(), kVenda);
        return tela_.get();
    }
    void TearDown() override {
        // The screen goes first, while the registry and the environment under its open queries
        // still exist.
        tela_.reset();
        PagamentoTelaTeste::TearDown();
    }
    // One element for each time the payment entry was reached, so its size counts the openings and
    // an unchanged size proves a refusal.
    QList<QStringList> entregue;
    std::unique_ptr<TEstoqueSaida> tela_;
};

TEST_F(FinanceiroTelaTeste, FormaDePagamentoHandsTheDialogTheWholeArgumentList) {
    venda();
    // Only the first two lines count: 5 with an empty tipo and 3 with a null one give 8,00. The 10
    // is on a line marked 'R' and the 50 on another document. The null line matters because in SQL
    // a bare tipo<>'R' is not true for null and would lose the 3.
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde,vldesconto,tipo) values "
                       "('LOJA','") + kVenda + QStringLiteral("','1',1,5,''),('LOJA','") + kVenda +
        QStringLiteral("','2',1,3,null),('LOJA','") + kVenda + QStringLiteral("','3',1,10,'R'),"
                                                              "('LOJA','VN-00000009/24','4',1,50,'')"));
    abre()->BtComoPagarClick();
    ASSERT_EQ(entregue.size(), 1);
    const QStringList a = entregue.first();
    // The arguments are known by position only. The size is asserted first because reading past
    // the end of the list would abort the run instead of failing the test.
    ASSERT_EQ(a.size(), 14);
    EXPECT_EQ(a.mid(0, 2), (QStringList{QStringLiteral("LOJA"), kVenda}));
    EXPECT_EQ(a.mid(2, 4), (QStringList{QStringLiteral("VENDAS"), QStringLiteral("MERCADORIAS"), QStringLiteral("CAIXA"),
                                        QStringLiteral("BOLETO")}));
    EXPECT_EQ(a.at(6), QStringLiteral("Vista-Pre-Cartao-Conta"));
    EXPECT_EQ(a.mid(7, 2), (QStringList{QStringLiteral("JOSE"), QStringLiteral("BETO")}));
    EXPECT_EQ(a.at(10), QStringLiteral("8,00")) << "removed lines and other documents give no discount";
    EXPECT_EQ(a.at(11), QStringLiteral("a3"));
    // The dialog is given the statement that finds the header, keyed by number and company
    // together, rather than the row itself.
    EXPECT_EQ(a.at(12), QStringLiteral("select * from venda where Numero='") + kVenda + QStringLiteral("' and Empresa='LOJA'"));
    EXPECT_EQ(a.at(13), QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas"));

    // A refusal never reaches the dialog.
    sql(QStringLiteral("insert into recpag (empresa,cliente,documento,tipo,valorprevisto) values ('LOJA','JOSE','") + kVenda +
        QStringLiteral("-F01','2',10)"));
    apresentador_.limpa();
    tela_->BtComoPagarClick();
    EXPECT_EQ(entregue.size(), 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existem pagamentos associados a esta nota")));
}

TEST_F(FinanceiroTelaTeste, LeavingTheHeaderDiscountOffersThePaymentOnlyWithoutFinanceRows) {
    venda();
    abre();
    // The answer is set before the call, because the question is asked and answered inside it. SIM
    // carries on to the payment, which is why one opening is recorded.
    apresentador_.responde(QStringLiteral("SIM"));
    tela_->DescontoTotalExit();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existem pagamentos associados")));
    EXPECT_EQ(entregue.size(), 1) << "SIM opens the payment";

    sql(QStringLiteral("insert into recpag (empresa,cliente,documento,tipo,valorprevisto) values ('LOJA','JOSE','") + kVenda +
        QStringLiteral("-F01','2',10)"));
    apresentador_.limpa();
    // With an instalment on file the question is not asked at all, and the count stays at the one
    // opening from the first half.
    tela_->DescontoTotalExit();
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("não existem pagamentos associados")));
    EXPECT_EQ(entregue.size(), 1);
}

// Double-clicking the same receivable twice leaves it unmarked, and the
// receipt then asks for a mark; a payable takes no mark.
TEST_F(FinanceiroTelaTeste, ReceiptMarksToggleOnReceivablesOnly) {
    venda();
    // The record numbers are fixed so that the rows can be located later: 7 is a receivable of
    // type 2, 8 a payable of type 3.
    sql(QStringLiteral("insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto) values "
                       "(7,'LOJA','JOSE','") + kVenda + QStringLiteral("-F01','2','2024-02-09',10),"
                       "(8,'LOJA','JOSE','") + kVenda + QStringLiteral("-FR','3','2024-02-09',5)"));
    sql(QStringLiteral("update venda set frete=5"));  // the freight payable is listed with a freight only
    abre();
    ASSERT_TRUE(tela_->PnRecibo->isVisible());
    // This is the screen's own query, not a copy. Locating a row in it decides which row the
    // double click acts on.
    Consulta& r = tela_->dados().RecPag;
    ASSERT_TRUE(r.localiza(QStringLiteral("recno"), QStringLiteral("7")));
    tela_->DbgRecPagDblClick();
    EXPECT_EQ(banco().consulta(QStringLiteral("select marca from marca")), QStringList{QStringLiteral("7")});
    // The mark has to show as well as be stored, so the colour is read from the cell at the
    // query's current position.
    const int linha = r.posicaoAtual();
    EXPECT_EQ(tela_->DbgRecPag->coresDaCelula(linha, tela_->DbgRecPag->colunaDoCampo(QStringLiteral("valorprevisto"))).fundo,
              CorDeInteiro(CorAmarela));
    tela_->DbgRecPagDblClick();
    // Unmarking deletes the row from marca, so an empty table means that nothing is marked.
    EXPECT_EQ(contagem(QStringLiteral("marca")), 0);
    ASSERT_TRUE(r.localiza(QStringLiteral("recno"), QStringLiteral("8")));
    tela_->DbgRecPagDblClick();
    EXPECT_EQ(contagem(QStringLiteral("marca")), 0) << "a payable takes no receipt mark";
    bool impresso = false;
    // Takes the place of the real receipt. The assignment both records the call and returns true,
    // telling the caller that the receipt was made.
    MontaReciboGancho = [&](const QString&, const QString&) { return impresso = true; };
    apresentador_.limpa();
    tela_->BtRecPagReciboClick();
    // With no mark the button stops at the message and the hook is not called. Once row 7 is
    // marked again, the same button reaches it.
    EXPECT_FALSE(impresso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você tem que dar duplo click sobre o Recebimento")));
    ASSERT_TRUE(r.localiza(QStringLiteral("recno"), QStringLiteral("7")));
    tela_->DbgRecPagDblClick();
    tela_->BtRecPagReciboClick();
    EXPECT_TRUE(impresso);
    // The screen with its finance page, for the screenshot.
    if (!PastaCapturas().isEmpty()) {
        tela_->resize(1280, 720);
        tela_->DbgVenda->setFocus();
        SalvaCaptura(tela_.get(), QStringLiteral("movimento-venda"));
    }
}

TEST_F(FinanceiroTelaTeste, FreightPanelPostsThePaidPayableOnce) {
    venda();
    // The panel takes its value from the freight on the sale, so this has to be set before the
    // screen opens. It is shown with a decimal comma, 50,00, while the database formats it as
    // 50.00.
    sql(QStringLiteral("update venda set frete=50"));
    abre();
    apresentador_.responde(QStringLiteral("SIM"));
    tela_->ImFreteClick();
    ASSERT_TRUE(tela_->PnFrete->isVisible());
    EXPECT_EQ(tela_->ValorFrete->text(), QStringLiteral("50,00"));
    EXPECT_EQ(tela_->HistoricoFrete->text(), QStringLiteral("Pagamento Frete Doc.: ") + kVenda);
    // The account is blanked to provoke the refusal. The panel has to stay open with nothing
    // posted, so that the clerk can fill in the account and press again without starting over.
    tela_->ContaFrete->setEditText(QString());
    tela_->PagamentoFrete->setText(QStringLiteral("10/01/2024"));
    apresentador_.limpa();
    tela_->SigaFreteClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("A Conta de Saque não pode ficar em Branco.")));
    EXPECT_TRUE(tela_->PnFrete->isVisible());
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    tela_->ContaFrete->setEditText(QStringLiteral("CAIXA"));
    tela_->SigaFreteClick();
    EXPECT_FALSE(tela_->PnFrete->isVisible());
    // The payable is posted as paid from CAIXA but not yet reconciled: a payment date alone does
    // not set conciliado.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,format(valorreal,2),clienteconta,"
                                              "conciliado) from recpag")),
              QStringList{kVenda + QStringLiteral("-FR|3|50.00|CAIXA|NÃO")});
    // Counted in the screen's own query, which shows that the posting refreshed it.
    EXPECT_EQ(tela_->dados().RecPag.totalRegistros(), 1) << "the grid shows the new payable";
    apresentador_.limpa();
    // The second attempt ends at the opening step, before the panel appears.
    tela_->ImFreteClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já existe lançamento de frete para esse movimento !!!")));
    EXPECT_FALSE(tela_->PnFrete->isVisible());
}

TEST_F(FinanceiroTelaTeste, QuotationInstalmentIsDeletedOnlyOnYes) {
    sql(QStringLiteral("insert into recpag (recno,empresa,cliente,documento,tipo,valorprevisto) values "
                       "(5,'LOJA','JOSE','OR-1-F01','0',1234.5)"));
    // The row is inserted once for both cases, so NAO has to come first: it leaves the row that
    // SIM then deletes.
    struct Caso {
        const char* resposta;
        int restam;
    } casos[] = {{"NAO", 1}, {"SIM", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        apresentador_.limpa();
        apresentador_.responde(QString::fromLatin1(c.resposta));
        BtRecPagExcluirClick(QStringLiteral("5"), QStringLiteral("OR-1-F01"), 1234.5);
        // The question names the document and shows 1234.5 as 1.234,50, with a point for thousands
        // and a comma for decimals.
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("deseja excluir o financeiro desse orçamento "
                                                             "documento=OR-1-F01 Valor 1.234,50 ?")));
        EXPECT_EQ(contagem(QStringLiteral("recpag")), c.restam);
    }
}

// Checks the row colours as a plain function, with no database. Several rules can match one row
// and the later one wins: the written-off row is also overdue and history, yet it ends black with
// white text instead of grey with red. A mark overrides everything on a receivable and changes
// nothing on a payable.
TEST(CoresFinanceiroTeste, LaterRulesWin) {
    const QDate hoje(2024, 1, 10), ontem = hoje.addDays(-1), amanha = hoje.addDays(1);
    // The integers hold blue in the high byte and red in the low one, so 0xFF0000 is blue, not
    // red, and 32768, which is 0x008000, is green.
    constexpr long long cinza = 12632256, verde = 32768, azul = 0xFF0000, fucsia = 0xFF00FF;
    struct Caso {
        const char* nome;
        const char* tipo;
        QDate vencimento, pagamento;
        bool historico, marcada;
        long long fundo, texto;
    } casos[] = {
        {"due today, open", "2", hoje, {}, false, false, CorBranca, CorPreta},
        {"overdue", "2", ontem, {}, false, false, CorBranca, CorVermelha},
        {"due later", "1", amanha, {}, false, false, CorBranca, verde},
        {"paid though overdue", "4", ontem, hoje, false, false, CorBranca, azul},
        {"history row", "2", amanha, {}, true, false, cinza, verde},
        {"written off", "8", ontem, {}, true, false, CorPreta, CorBranca},
        {"quotation instalment", "0", ontem, {}, false, false, CorBranca, fucsia},
        {"marked receivable", "2", ontem, {}, true, true, CorAmarela, CorPreta},
        {"marked payable keeps its colours", "3", ontem, {}, false, true, CorBranca, CorVermelha},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Today is passed in rather than read from the clock, so "overdue" and "due later" mean
        // the same on whatever day the test runs.
        const CoresFinanceiro r = CoresLinhaFinanceiro(QString::fromLatin1(c.tipo), c.vencimento, c.pagamento, c.historico,
                                                       c.marcada, hoje);
        EXPECT_EQ(r.fundo, c.fundo);
        EXPECT_EQ(r.texto, c.texto);
    }
}

// What the sales screen hands the dialog for the sale.
ArgumentosPagamento ArgumentosVenda() {
    // These values repeat the defaults set in SetUp and the row inserted by venda(), so a change
    // to either has to be made here too.
    ArgumentosPagamento a;
    a.empresa = QStringLiteral("LOJA");
    a.numero = kVenda;
    a.principal = QStringLiteral("VENDAS");
    a.secundario = QStringLiteral("MERCADORIAS");
    a.conta = QStringLiteral("CAIXA");
    a.forma = QStringLiteral("BOLETO");
    a.abas = QStringLiteral("Vista-Pre-Cartao-Conta");
    a.parceiro = QStringLiteral("JOSE");
    a.vendedor = QStringLiteral("BETO");
    a.emissao = QDate(2024, 1, 10);
    a.maquina = QStringLiteral("a3");
    a.sqlCabecalho = QStringLiteral("select * from venda where Numero='") + kVenda + QStringLiteral("' and Empresa='LOJA'");
    a.rotuloF8 = QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas");
    return a;
}

// The grid's "Conc" column is picked from its list, and the value picked
// meets the row rules; "Plano de Contas" offers the entries of the result
// centre chosen above it.
TEST_F(PagamentoTelaTeste, PickListsOfTheGridAndTheDefaults) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "prisec")));
    // Leftover entries would appear in the lists. Clearing them down to VENDAS lets the contents
    // be compared exactly.
    for (const char* t : {"delete from ccustos", "delete from prisec", "delete from ccustop where descricao<>'VENDAS'"})
        sql(QString::fromLatin1(t));
    // Both entries exist, but only MERCADORIAS is linked to VENDAS. That difference is what lets
    // the test tell a filtered list from a full one.
    sql(QStringLiteral("insert into ccustos (descricao,tipox) values ('MERCADORIAS','R'),('SERVICOS','R')"));
    sql(QStringLiteral("insert into prisec (principal,secundario) values ('VENDAS','MERCADORIAS')"));
    venda();
    std::unique_ptr<TPagamentoVenda> d(new TPagamentoVenda);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Prepara(ArgumentosVenda());
    auto itens = [](QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r;
    };
    auto* principal = qobject_cast<QComboBox*>(d->controle(QStringLiteral("CbPrincipal")));
    auto* secundario = qobject_cast<QComboBox*>(d->controle(QStringLiteral("CbSecundario")));
    ASSERT_TRUE(principal && secundario);
    EXPECT_EQ(itens(principal), QStringList{QStringLiteral("VENDAS")});
    EXPECT_EQ(itens(secundario), QStringList{QStringLiteral("MERCADORIAS")});
    EXPECT_EQ(secundario->currentText(), QStringLiteral("MERCADORIAS")) << "the default stays shown";
    // A centre with no linked entries falls back to the whole list, so SERVICOS appears as well.
    // Going back to VENDAS restores the state the rest of the test starts from.
    principal->setCurrentText(QStringLiteral("OUTRO"));
    EXPECT_EQ(itens(secundario), (QStringList{QStringLiteral("MERCADORIAS"), QStringLiteral("SERVICOS")}));
    principal->setCurrentText(QStringLiteral("VENDAS"));
    EXPECT_EQ(itens(qobject_cast<QComboBox*>(d->controle(QStringLiteral("CbForma")))),
              (QStringList{QStringLiteral("BOLETO"), QStringLiteral("DINHEIRO"), QStringLiteral("MASTER"), QStringLiteral("VISA")}));

    d->findChild<QTabWidget*>()->setCurrentIndex(1);
    d->SigaPagamentoClick();
    GradeDados* g = d->grade();
    ASSERT_EQ(g->model()->rowCount(), 3);
    // Colours: even record numbers light, the locked columns grey on every row.
    const int recno2 = valor(QStringLiteral("select recno from pagartmp order by recno limit 1,1")).toInt();
    // The shading follows the record number, not the grid line. The second row has to be number 2,
    // and so even, for the colours below to hold.
    ASSERT_EQ(recno2 % 2, 0) << "the work table numbers its rows from 1";
    // An invalid QColor means the cell has no background of its own, as on the odd first row. The
    // locked columns are grey on both rows, so there the lock wins over the shading.
    struct Cor {
        int linha;
        const char* campo;
        QColor fundo;
    } cores[] = {{0, "valorprevisto", QColor()}, {1, "valorprevisto", CorDeInteiro(16773087)},
                 {1, "custoprincipal", CorDeInteiro(13158600)}, {0, "custosecundario", CorDeInteiro(13158600)}};
    for (const auto& c : cores) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(g->coresDaCelula(c.linha, g->colunaDoCampo(QLatin1String(c.campo))).fundo, c.fundo) << c.linha;
    }
    EXPECT_EQ(g->palette().color(QPalette::Highlight), CorDeInteiro(CorAmarela));
    // The grid column offers as many payment forms as the CbForma list above it: BOLETO, DINHEIRO,
    // MASTER and VISA.
    EXPECT_EQ(g->listaColuna(QStringLiteral("formapagamento")).size(), 4);
    d->show();
    struct Caso {
        const char* escolha;
        bool aceito;
    } casos[] = {{"SIM", false}, {"NÃO", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolha);
        apresentador_.limpa();
        g->setCurrentIndex(g->model()->index(0, g->colunaDoCampo(QStringLiteral("conciliado"))));
        // Opens the editor in the cell, where indexWidget can then find it. A null result would
        // mean that the column is not picked from a list.
        g->QAbstractItemView::edit(g->currentIndex());
        auto* combo = qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()));
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(QString::fromUtf8(c.escolha));
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so it is emitted by hand to complete the pick.
        emit combo->activated(i);
        d->GravarPagarClick();
        // The planned rows carry no payment date, so SIM is refused when the row is saved, while
        // NÃO is accepted and read back from the table.
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("conciliado (Sim) tem que ter data de pagamento")), !c.aceito);
        if (c.aceito) {
            d->regras().PagarTmp.primeiro();
            EXPECT_EQ(valor(QStringLiteral("select conciliado from pagartmp order by recno limit 1")), QStringLiteral("NÃO"));
        }
        // The refused row is still being edited. Cancelling drops the SIM so that the next case
        // starts from a clean row.
        if (!c.aceito) d->regras().PagarTmp.cancela();
        g->setCurrentIndex(g->model()->index(0, g->colunaDoCampo(QStringLiteral("valorprevisto"))));  // the editor closes
    }
    d->close();
}

// A posting the ledger refuses leaves the dialog open on its work rows, so
// that F8 can be pressed again once the cause is gone.
TEST_F(PagamentoTelaTeste, RefusedPostingKeepsTheDialogOpenForAnotherTry) {
    venda();
    std::unique_ptr<TPagamentoVenda> d(new TPagamentoVenda);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Prepara(ArgumentosVenda());
    d->findChild<QTabWidget*>()->setCurrentIndex(1);
    d->SigaPagamentoClick();
    d->show();
    // Taking the table away makes the database itself refuse the posting. It is put back right
    // after the attempt, so that the second try finds it in place.
    sql(QStringLiteral("rename table caixa to caixa_fora"));
    d->EnviarParaContasClick();
    sql(QStringLiteral("rename table caixa_fora to caixa"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nenhum pagamento do documento [") + kVenda));
    // The instalments and their caixa rows stand or fall together: no recpag row is left from the
    // failed attempt, and the three work rows remain for the next one.
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    EXPECT_EQ(d->grade()->model()->rowCount(), 3);
    // The same work rows are posted with no new distribution, and only now does the dialog close.
    d->EnviarParaContasClick();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 3);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 3);
}

// The dialog on a plan of three instalments, for the screenshot (written
// when ZELVAR_CAPTURAS names a folder).
TEST_F(PagamentoTelaTeste, DialogOnAThreeInstalmentPlan) {
    venda(QStringLiteral("1250.90"));
    auto* d = new TPagamentoVenda;
    d->Prepara(ArgumentosVenda());
    d->findChild<QTabWidget*>()->setCurrentIndex(1);
    d->SigaPagamentoClick();
    EXPECT_EQ(d->grade()->model()->rowCount(), 3);
    // 1250.90 in three is 416.966..., cut down to 416.96 rather than rounded up. Two of those make
    // 833.92, and the last row takes the remaining 416.98.
    EXPECT_EQ(d->grade()->model()->index(2, 2).data().toString(), QStringLiteral("416,98"));
    d->show();
    // Lets the pending layout and painting finish, so that the picture shows the filled dialog.
    QApplication::processEvents();
    const QByteArray pasta = qgetenv("ZELVAR_CAPTURAS");
    if (!pasta.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(pasta));
        d->grab().save(QString::fromLocal8Bit(pasta) + QStringLiteral("/pagamento-venda.png"));
    }
    d->close();
    QApplication::processEvents();
}

}  // namespace
