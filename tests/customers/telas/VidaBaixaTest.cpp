// The desk's settlement counter offscreen: "Baixar" opens the real panel on
// the current item or, with two marks, the distribution; the panel posts the
// settlement and asks for the receipt only afterwards; a refused discount,
// a desk without the customer-payment account, and a distribution typed on
// the payment lines grid that posts itself once the lines cover the value;
// then the desk's other actions: booklet, statement, invoice, contract,
// boletos and the paid page.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "customers/telas/Vida.h"
#include "customers/PaginasVida.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "platform/report/Relatorio.h"
#include "support/PastaTeste.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QProcess>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Fixture for the desk's tests. SetUp rebuilds the tables and the global state, recebivel adds
// open items, and abre builds the desk on customer JOSE. The tests insert their receivables before
// calling abre, so the desk finds them when it is prepared. Amounts and dates are checked in the
// database with um or banco().consulta, messages through apresentador_, and printed text through
// impressos_.
class TelaBaixa : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp leaves just that function, so it has to be
        // checked again here; otherwise the statements below would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "contat"));
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, while
        // TearDown still runs and must cope with a desk that was never built.
        for (const char* chave : {"recpag", "caixa", "formapag", "conta"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), chave))) << chave;
        for (const char* chave : {"tmp\\recpagtp", "tmp\\pagartmp"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), chave))) << chave;
        // The second argument names the table to create; it has to match the value given to
        // TabelaMarca below, and the tests count the marks in it.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        // The deletes come first so that these three tables hold nothing but the rows inserted
        // here. Fine and interest are zero, so an item of 100 is worth 100,00 until a test updates
        // cliente. DINHEIRO points to the account CAIXA while BOLETO has none, which is why the
        // tests change the form before settling.
        for (const char* sql : {
                 "delete from cliente", "delete from formapag", "delete from conta",
                 "insert into cliente (id_cliente,fantasia,nome,codigo,limitecredito,tipocli,juros,multa,diasjuros) "
                 "values (1,'JOSE','JOSE DA SILVA','0000000001',1000,'BOM',0,0,0)",
                 "insert into formapag (descricao,administracao,dias,clienteconta,qtdediv,DebitarLimiteCreditoCliente) "
                 "values ('DINHEIRO',0,0,'CAIXA',1,'N'),('BOLETO',0,0,'',1,'S')",
                 "insert into conta (clienteconta) values ('CAIXA')",
             })
            banco().executa(QString::fromUtf8(sql));
        TabelaMarca = QStringLiteral("marca");
        // Starts from default settings, so that a discount limit or a cleared account set by one
        // test does not reach the next.
        ConfigGlobal = TConfigGlobal{};
        ConfigGlobal.VendaContaCliente = QStringLiteral("CAIXA");
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // Variaveis is a plain global pointer and the fixture owns the object behind it, so
        // TearDown has to null the pointer before the member is destroyed.
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        // The list is sorted before it is stored; keep that when adding a right. The booklet
        // right, vidagerarcarne, is not in it, so the booklet test enables its button by hand.
        QStringList direitos{QStringLiteral("vidaverfinanceiro"), QStringLiteral("vidabaixareceberdesconto")};
        direitos.sort();
        proceda().ListaDireitos = direitos;
        // Empties the registry before the desk's own forms go in. Tests add entries whose lambdas
        // hold references to their local variables, so TearDown empties it again before such an
        // entry could be called after its test.
        LimpaRegistroFormularios();
        RegistraTelasVida();
    }
    void TearDown() override {
        // The desk goes first, while the registry, Variaveis and the database are still in place.
        // If no desk was built the pointer is null, and deleting null does nothing.
        delete tela.data();
        LimpaRegistroFormularios();
        Variaveis = nullptr;
        SqlTeste::TearDown();
    }
    // Due dates are counted from this clock while the document date comes from the server's
    // curdate(), so the day counts expected below need both to be on the same date.
    static QDate hoje() { return QDate::currentDate(); }
    // Inserts an open item, tipo '2', billed as BOLETO, and returns its recno as text, ready to be
    // joined to a where clause.
    QString recebivel(const char* doc, double valor, const QDate& venc) {
        banco().executa(QStringLiteral("insert into recpag (empresa,cliente,tipo,documento,datadocumento,datavencimento,"
                                       "valorprevisto,formapagamento) values ('MATRIZ','JOSE','2',") +
                        Aspas(QString::fromLatin1(doc)) + QStringLiteral(",curdate(),") +
                        Aspas(venc.toString(QStringLiteral("yyyy-MM-dd"))) + u',' + QString::number(valor) +
                        QStringLiteral(",'BOLETO')"));
        // The highest recno is taken for the row just inserted; this holds as long as recno grows
        // with each insert and nothing else writes to the table.
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    // Builds the desk and returns a plain pointer for convenience. The fixture keeps ownership, so
    // a test must not delete it, and a second call in one test would lose track of the first desk.
    // The window is left hidden; tests that check isVisible call show themselves.
    TVidaCliente* abre() {
        tela = new TVidaCliente;
        tela->resize(1000, 640);
        // Takes the place of the printer: the text is kept as one string and the kind and font
        // size as another, for example "generica/10".
        tela->imprimeMemo = [this](const QStringList& linhas, const QString& tipo, int fonte) {
            impressos_ << linhas.join(u'\n');
            tipos_ << tipo + u'/' + QString::number(fonte);
        };
        acao([&] { tela->Prepara(QStringLiteral("JOSE"), QStringLiteral("MATRIZ"), QString(), QString(),
                                 QStringLiteral("C"), QStringLiteral("movimento")); });
        return tela;
    }
    // Runs an action and swallows AbortoSilencioso alone; other exceptions still reach GoogleTest
    // and fail the test. Nothing reports that an abort happened, so the caller has to check the
    // state that was left.
    template <class F>
    void acao(F f) {
        try {
            f();
        } catch (const AbortoSilencioso&) {
        }
    }
    // A QPointer turns null by itself if the desk is destroyed earlier, which keeps the delete in
    // TearDown from running twice on one object.
    QPointer<TVidaCliente> tela;
    std::unique_ptr<TVariaveis> variaveis_;
    // Filled in step: tipos_[i] describes the text in impressos_[i].
    QStringList impressos_, tipos_;
};

TEST_F(TelaBaixa, BaixarOpensTheRealPanelAndSettlesTheCurrentItem) {
    const QString recno = recebivel("VN-100-F01", 100, hoje());
    TVidaCliente* t = abre();
    // The window is not shown yet, so isVisible would be false whatever the grid's state;
    // isVisibleTo asks whether the grid would appear once its page does.
    ASSERT_TRUE(t->DbgDebitos->isVisibleTo(t->PgDebitos));
    t->show();
    t->ImBaixa->click();
    ASSERT_TRUE(t->PnBaixa->isVisible());
    // Due today with no fine or interest, the item's expected value and the value to pay both stay
    // at the face value of 100.
    EXPECT_EQ(t->DbValorPrevisto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(t->EdValorReal->text(), QStringLiteral("100,00"));
    EXPECT_EQ(t->EdForma->text(), QStringLiteral("BOLETO"));
    EXPECT_EQ(t->EdQtde->text(), QStringLiteral("1"));
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    SalvaCaptura(t, QStringLiteral("vida-cliente-baixa"));
    // The receipt is declined: asked after the posting, logged.
    t->BtSigaBaixa->click();
    EXPECT_FALSE(t->PnBaixa->isVisible());
    // The same row changes from tipo 2 to 4 and takes the typed form instead of its own BOLETO.
    // Note that concat_ws leaves out nulls, so a missing value would shorten the string and fail
    // the comparison.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2),formapagamento) from recpag where recno=") +
                 recno),
              QStringLiteral("4|100.00|DINHEIRO"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", Deseja imprimir recibo de pagamento ? ")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Não imprimiu recibo de pagamento do cliente = JOSE")));
    EXPECT_TRUE(impressos_.isEmpty());
    // The settled item left the open list.
    EXPECT_EQ(t->RecPag.totalRegistros(), 0);
}

TEST_F(TelaBaixa, AcceptedReceiptPrintsTwiceAndEmptiesTheMarks) {
    recebivel("VN-101", 100, hoje());
    recebivel("VN-102", 50, hoje().addDays(30));
    TVidaCliente* t = abre();
    t->show();
    // The answer has to be given before the click, because the click runs the posting, the
    // question and the printing before it returns.
    apresentador_.responde(QStringLiteral("SIM"));
    t->ImBaixa->click();
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    t->BtSigaBaixa->click();
    // An ASSERT, since the lines below index both prints and would read past the list if one were
    // missing.
    ASSERT_EQ(impressos_.size(), 2);
    EXPECT_EQ(impressos_[0], impressos_[1]);
    EXPECT_EQ(tipos_[0], QStringLiteral("generica/10"));
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral("Recibo de Pagamento de Faturas")));
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral(" VN-101  ")));
    // The balance still owed is the other item.
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral("  R$ 50,00"))) << impressos_[0].toStdString();
    // Once the receipt is out, the marks and the receipt lines are both gone, so neither can turn
    // up in the next receipt.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpagtp")), QStringLiteral("0"));
}

// The receipt's line refused by the scratch table: the settlement stands and
// the person is told, once its unit is over and before the receipt is
// offered, that the receipt comes without that line.
TEST_F(TelaBaixa, AReceiptLineThatCannotBeWrittenIsToldBeforeTheReceiptIsOffered) {
    const QString recno = recebivel("VN-104", 100, hoje());
    // The check refuses a row that has a document, so writing the receipt line fails while recpag
    // and caixa are left alone. That separates a failure of the receipt from a failure of the
    // settlement.
    banco().executa(QStringLiteral("alter table recpagtp add constraint sem_linhas check (documento is null)"));
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    ASSERT_TRUE(t->PnBaixa->isVisible());
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    t->BtSigaBaixa->click();
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + recno), QStringLiteral("4"));
    const QStringList textos = apresentador_.textos();
    // Gives the position of the first message containing the text, or -1, so that the order of two
    // messages can be compared.
    const auto indice = [&](const QString& trecho) {
        for (int i = 0; i < textos.size(); ++i)
            if (textos[i].contains(trecho)) return i;
        return -1;
    };
    const int aviso = indice(QStringLiteral(", a baixa foi gravada, mas a linha do recibo do documento [VN-104] não"));
    const int pergunta = indice(QStringLiteral(", Deseja imprimir recibo de pagamento ? "));
    // Needed before the order is compared: a missing warning gives -1, which would count as coming
    // before the question. A missing question also gives -1 and then fails the second check.
    EXPECT_GE(aviso, 0) << textos.join(u'\n').toStdString();
    EXPECT_LT(aviso, pergunta) << textos.join(u'\n').toStdString();
}

TEST_F(TelaBaixa, WithoutTheCustomerPaymentAccountThePanelDoesNotOpen) {
    recebivel("VN-103", 100, hoje());
    // Cleared before the desk is built, so the setting is already empty whenever the desk reads
    // it.
    ConfigGlobal.VendaContaCliente.clear();
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    EXPECT_FALSE(t->PnBaixa->isVisible());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existe conta corrente definida para onde vai o recebimento")));
}

TEST_F(TelaBaixa, DiscountAboveTheLimitIsRefused) {
    const QString recno = recebivel("VN-104", 100, hoje());
    // A limit of 5 % against the 10,00 typed below on an item of 100, which is 10 %.
    ConfigGlobal.DescontoMaximo = 5;
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    t->EdForma->setText(QStringLiteral("DINHEIRO"));
    t->EdBaixaDesconto->setText(QStringLiteral("10,00"));
    t->BtSigaBaixa->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("[5%]")));
    // The refusal comes before anything is written: the item is still open and the cash table has
    // no row.
    EXPECT_EQ(um(QStringLiteral("select tipo from recpag where recno=") + recno), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
    // With 10 % the paid value becomes 90,00 and cannot be edited.
    ConfigGlobal.DescontoMaximo = 10;
    // The panel is not filled in again, so the posting shows that the refusal kept the typed
    // discount. It is now exactly 10 % against a limit of 10, so the limit itself is allowed, and
    // 100 - 10 gives the 90.00 expected below.
    t->BtSigaBaixa->click();
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,round(valorreal,2)) from recpag where recno=") + recno),
              QStringLiteral("4|90.00"));
}

TEST_F(TelaBaixa, TwoMarksOpenTheDistributionAndItsLinesPostIt) {
    const QString a = recebivel("VN-200", 100, hoje().addDays(-10));
    const QString b = recebivel("VN-201", 50, hoje().addDays(5));
    // Sets a 2 % fine and 1 % interest a day. VN-200, ten days late, then owes 100 + 2 + 10 = 112,
    // and VN-201, due in five days, stays at 50.
    banco().executa(QStringLiteral("update cliente set multa=2,juros=1"));
    TVidaCliente* t = abre();
    t->show();
    // Records are counted from 1 here, and the double click marks the current one, so the cursor
    // has to be moved before each mark.
    t->RecPag.vaiPara(1);
    t->DbgDebitosDblClick();
    t->RecPag.vaiPara(2);
    t->DbgDebitosDblClick();
    // The same button that opens the settlement panel for a single item; the two marks are what
    // lead to the distribution instead.
    t->ImBaixa->click();
    ASSERT_TRUE(t->PnDistribuir->isVisible());
    EXPECT_FALSE(t->PnBaixa->isVisible());
    // 100 + 2 + 10 overdue, 50 not yet due.
    EXPECT_EQ(t->DtValorAtual->text(), QStringLiteral("162,00"));
    SalvaCaptura(t, QStringLiteral("vida-cliente-distribuir"));
    // One payment line of the whole total, paid today: the distribution
    // runs by itself; the receipt is declined.
    apresentador_.responde(QStringLiteral("SIM"));
    // The test sets just the form and the account on the new line. Its value is left as the desk
    // proposes it, and saving the line is enough to post the distribution, with no further click.
    t->IncluirClick();
    t->PagarTmp.campo(u"formapagamento").define(QStringLiteral("DINHEIRO"));
    t->PagarTmp.campo(u"clienteconta").define(QStringLiteral("CAIXA"));
    acao([&] { t->GravarClick(); });
    EXPECT_FALSE(t->PnDistribuir->isVisible());
    // The two items are settled at their corrected values and a third row, named after VN-201,
    // carries the payment itself: 112 + 50 = 162. Ordering by document keeps the comparison
    // stable.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,round(valorreal,2),tipolancamento) "
                                              "from recpag order by documento")),
              (QStringList{QStringLiteral("VN-200|4|112.00|DISTRIBUIDO"), QStringLiteral("VN-201|4|50.00|DISTRIBUIDO"),
                           QStringLiteral("VN-201D01|4|162.00|DISTRIBUIDOR")}));
    Q_UNUSED(a);
    Q_UNUSED(b);
    // The total to distribute is kept on Baixa between steps, so it has to be back at zero or it
    // would carry over into the next distribution.
    EXPECT_EQ(t->Baixa.ValorDistribuirMultiplo, Dinheiro());
}

TEST_F(TelaBaixa, DueDateChangeProroguesTheItemAndOffersItsReceipt) {
    const QString recno = recebivel("VN-700", 100, hoje().addDays(-10));
    banco().executa(QStringLiteral("update cliente set multa=2,juros=1"));
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    // Ten days late at a 2 % fine and 1 % a day: 100 + 2 + 10.
    ASSERT_EQ(t->EdValorReal->text(), QStringLiteral("112,00"));
    // Confirmed: the face value rises to the corrected one at once.
    apresentador_.responde(QStringLiteral("SIM"));
    t->EdDataVencimento->setText(DataParaTexto(hoje().addDays(20)));
    // The change handler is called directly, within acao, so that a silent abort inside it does
    // not end the test.
    acao([&] { t->EdDataVencimentoChange(); });
    // From here the panel postpones the item instead of settling it: the payment date disappears,
    // and SigaBaixaClick below writes a new due date rather than a payment.
    EXPECT_TRUE(t->Baixa.Prorrogando);
    EXPECT_FALSE(t->EdDataPagamento->isVisible());
    // Already in the database before SigaBaixaClick is called, so confirming the new date is
    // itself a write.
    EXPECT_EQ(um(QStringLiteral("select round(valorprevisto,2) from recpag where recno=") + recno), QStringLiteral("112.00"));
    // Executed: the item stays open with the new date; the receipt is printed.
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->SigaBaixaClick(); });
    // The item keeps tipo 2 and its row; the face value stays at 112.00 and is not corrected a
    // second time.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,datavencimento,round(valorprevisto,2)) from recpag where recno=") +
                 recno),
              QStringLiteral("2|") + hoje().addDays(20).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|112.00"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
    // Two different copies, one for the customer and one for the cashier, unlike the payment
    // receipt, whose two prints are identical.
    ASSERT_EQ(impressos_.size(), 2);
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral("Via do Cliente")));
    EXPECT_TRUE(impressos_[1].contains(QStringLiteral("Via do Caixa")));
    EXPECT_TRUE(impressos_[0].contains(QStringLiteral(" VN-700 ")));
}

TEST_F(TelaBaixa, PaymentLineRulesOfTheGrid) {
    recebivel("VN-600", 100, hoje());
    TVidaCliente* t = abre();
    t->show();
    t->ImBaixa->click();
    // The other way into the distribution: from the settlement panel, with one item and no marks.
    t->BtDistribuir->click();
    ASSERT_TRUE(t->PnDistribuir->isVisible());
    // The booklet button is off while the distribution is open; the end of the test checks what
    // leaving it restores.
    EXPECT_FALSE(t->ImCarne->isEnabled());
    EXPECT_EQ(t->DtValorAtual->text(), QStringLiteral("100,00"));
    t->IncluirClick();
    // A new line starts with the item's own form and the whole amount still to be covered.
    EXPECT_EQ(t->PagarTmp.campo(u"formapagamento").comoTexto(), QStringLiteral("BOLETO"));
    EXPECT_EQ(t->PagarTmp.campo(u"valorprevisto").comoReal(), 100.0);
    // A payment date later than today is emptied with a message.
    t->DbgPagarTmp->selecionaColuna(QStringLiteral("datapagamento"));
    acao([&] { t->DbgPagarTmp->gravaTextoCelula(DataParaTexto(hoje().addDays(1))); });
    EXPECT_TRUE(t->PagarTmp.campo(u"datapagamento").isNull());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", a Data do Pagamento não pode ser maior que a data de hoje !!!")));
    // Paying more shows the change; the next key cuts it back.
    acao([&] { t->PagarTmp.campo(u"valorreal").defineReal(120); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" Troco = 20,00")));
    EXPECT_FALSE(t->PagarTmp.campo(u"datapagamento").isNull());
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and the field can be read on the next line.
    QApplication::sendEvent(t->DbgPagarTmp, &tecla);
    EXPECT_EQ(t->PagarTmp.campo(u"valorreal").comoReal(), 100.0);
    acao([&] { t->SaidaDistribuirClick(); });
    // Leaving restores what the user's right allows and does not simply enable the button, hence
    // the comparison with TemDireito.
    EXPECT_TRUE(t->ImCarne->isEnabled() == TemDireito(QStringLiteral("vidagerarcarne")));
}

// ---- the other actions ------------------------------------------------------------------------------

TEST_F(TelaBaixa, BookletPresetsTheSaleAndFillsTheConfigurableCoupons) {
    // The fixture does not create this table, so it is dropped and built here, free of rows from
    // an earlier run.
    banco().executa(QStringLiteral("drop table if exists impcarne"));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
    banco().executa(QStringLiteral(
        "create table impcarne (recno int auto_increment primary key, Cli1 varchar(60), end1 varchar(100), emi1 date, "
        "ven1 date, doc1 varchar(40), tot1 double(16,4), val1 double(16,4), Cli2 varchar(60), end2 varchar(100), emi2 "
        "date, ven2 date, doc2 varchar(40), tot2 double(16,4), val2 double(16,4), Cli3 varchar(60), end3 varchar(100), "
        "emi3 date, ven3 date, doc3 varchar(40), tot3 double(16,4), val3 double(16,4), Cli4 varchar(60), end4 "
        "varchar(100), emi4 date, ven4 date, doc4 varchar(40), tot4 double(16,4), val4 double(16,4))"));
    // The temporary made by toLatin1 lives until the end of the full expression, so the pointer
    // stays valid throughout the call.
    for (int i = 1; i <= 5; ++i)
        recebivel(QStringLiteral("VN-000123-F0%1").arg(i).toLatin1().constData(), 100, hoje().addMonths(i));
    recebivel("VN-0001234-F01", 70, hoje().addMonths(1));  // a longer sale number: not in this booklet
    QStringList chamadas;
    // A plain widget stands in for the preview form, and its entry records the query it is given.
    // The entry also disposes of the widget, with deleteLater so that it survives until control is
    // back in the event loop.
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoCarne"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoCarne"), QStringLiteral("VendaNotaPreview"),
                    [&](QWidget* w, const PedidoEntrada& p) {
                        chamadas << p.argumentos.value(0);
                        w->deleteLater();
                    });
    TVidaCliente* t = abre();
    t->show();
    // The booklet's sale comes from the current record: VN-000123-F02 must preset VN-000123,
    // without the instalment suffix.
    ASSERT_TRUE(t->RecPag.localiza(QStringLiteral("documento"), QStringLiteral("VN-000123-F02")));
    t->ImCarne->setEnabled(true);
    t->BtCarneClick();
    ASSERT_TRUE(t->PnTipoCarne->isVisible());
    EXPECT_EQ(t->CarneVenda->text(), QStringLiteral("VN-000123"));
    acao([&] { SalvaCaptura(t, QStringLiteral("vida-cliente-carne")); });
    t->CbTipoCarne->setCurrentIndex(1);
    // setCurrentIndex does not send Qt's activated signal, which is kept for choices made by the
    // user, so the handler is called directly.
    t->CbTipoCarneClick();
    EXPECT_FALSE(t->NomeImpressora->isVisible());
    acao([&] { t->SigaImprimeCarneClick(); });
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("select * from impcarne")});
    // Each row holds two instalments, in doc1 and doc3, so five fill three rows and leave the last
    // half empty. The ifnull is needed because concat_ws would drop the null and hide the gap.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',doc1,ifnull(doc3,'-')) from impcarne order by recno")),
              (QStringList{QStringLiteral("VN-000123-F01|VN-000123-F02"), QStringLiteral("VN-000123-F03|VN-000123-F04"),
                           QStringLiteral("VN-000123-F05|-")}));

    // The pre-printed kind reaches its report form with the desk's statements.
    QStringList argumentos;
    RegistraFormulario(QStringLiteral("TCarneConfigurado"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TCarneConfigurado"), QStringLiteral("Imprime"), [&](QWidget* w, const PedidoEntrada& p) {
        argumentos = p.argumentos;
        w->deleteLater();
    });
    // The focus may have gone back to the search, which hides the account.
    t->DbgDebitos->show();
    acao([&] { t->BtCarneClick(); });
    t->CbTipoCarne->setCurrentIndex(0);
    acao([&] { t->SigaImprimeCarneClick(); });
    ASSERT_EQ(argumentos.size(), 3);
    // The dash before the wildcard is what keeps VN-0001234-F01 out; without it the shorter number
    // would match as a prefix.
    EXPECT_TRUE(argumentos[0].contains(QStringLiteral("documento like 'VN-000123-%'"))) << argumentos[0].toStdString();
    EXPECT_TRUE(argumentos[1].contains(QStringLiteral("fantasia='JOSE'")));
}

TEST_F(TelaBaixa, StatementAppliesFineInterestAndProjection) {
    recebivel("VN-300", 100, hoje().addDays(-10));
    recebivel("VN-301", 100, hoje().addDays(5));
    banco().executa(QStringLiteral("update cliente set multa=2,juros=1"));
    QStringList linhas;
    QString titulo;
    TVidaCliente* t = abre();
    // Replaces the statement window and copies its lines and title into locals, which are declared
    // earlier so that they outlive the call.
    t->mostraExtrato = [&](const QStringList& l, const QString& tt) {
        linhas = l;
        titulo = tt;
    };
    t->CkProjetar->setChecked(true);
    t->BtExtratoClick();
    EXPECT_EQ(titulo, QStringLiteral("Extrato financeiro de JOSE"));
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("  VN-300              "))) << texto.toStdString();
    // VN-300 is ten days late: 100 + 2 + 10. The leading spaces keep a longer amount such as
    // 1.112,00 from matching.
    EXPECT_TRUE(texto.contains(QStringLiteral("   112,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("   102,00"))) << texto.toStdString();
}

TEST_F(TelaBaixa, InvoiceOfThreeMarksContractAndBoletos) {
    recebivel("VN-400-F01", 100, hoje());
    recebivel("VN-400-F02", 100, hoje().addMonths(1));
    recebivel("VN-400-F03", 100, hoje().addMonths(2));
    TVidaCliente* t = abre();
    t->show();
    int previas = 0, linhas = 0;
    QString tabela;
    // The rows are counted inside the hook because the table exists just while the preview runs;
    // afterwards the test checks that it is gone.
    t->mostraFatura = [&](const QString& tb) {
        ++previas;
        tabela = tb;
        linhas = um(QStringLiteral("select count(*) from ") + tb).toInt();
    };
    // No mark: nothing is made.
    acao([&] { t->ImFaturaClick(); });
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", selecione primeiro os lançamentos a serem impressos !!!")));
    // With nothing marked, this marks all three items of the list, which gives the invoice its
    // three rows.
    acao([&] { t->SelecionarClick(); });
    t->ImFaturaClick();
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(linhas, 3);
    EXPECT_FALSE(existeTabela(tabela));
    // The marks stay for the next action.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("3"));

    QString registro;
    RegistraFormulario(QStringLiteral("TZelvarContrato"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TZelvarContrato"), QStringLiteral("AtivarContrato"), [&](QWidget* w, const PedidoEntrada& p) {
        registro = p.argumentos.value(0);
        w->deleteLater();
    });
    t->ImContratoClick();
    // The contract form is given the customer's recno, not that of the current receivable.
    EXPECT_EQ(registro, um(QStringLiteral("select recno from cliente where fantasia='JOSE'")));

    QString sqlBoleto;
    Vida::GerarBoletosGancho = [&](const QString& sql, const QString&, QString&) { sqlBoleto = sql; };
    t->BtBoletoClick();
    // The boletos are made from the same query that fills the open list, so they cover the items
    // the desk is showing.
    EXPECT_EQ(sqlBoleto, t->RecPag.sql());
}

TEST_F(TelaBaixa, PaidPageShowsPunctualityAndRefusesSortingByIt) {
    const QString recno = recebivel("VN-500", 100, hoje().addDays(-5));
    // The item is paid directly in the table, so this test does not depend on the settlement
    // panel. Due five days ago and paid today, it shows the delay padded to four digits, 0005, in
    // red.
    banco().executa(QStringLiteral("update recpag set tipo='4',valorreal=100,datapagamento=curdate() where recno=") + recno);
    TVidaCliente* t = abre();
    t->show();
    t->Page->setCurrentWidget(t->PgPago);
    ASSERT_EQ(t->Pago.totalRegistros(), 1);
    EXPECT_EQ(t->Pago.campo(u"situacao").comoTexto(), QStringLiteral("Atraso  = 0005"));
    EXPECT_EQ(t->DbgPago->coresDaCelula(0, 0).texto, QColor(255, 0, 0));
    t->DbgPagoTitleClick(QStringLiteral("situacao"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", essa coluna não pode ser Ordenada !!!")));
    // An ordinary column is accepted after the refusal, and the paid item is still listed once the
    // order has changed.
    t->DbgPagoTitleClick(QStringLiteral("valorreal"));
    EXPECT_EQ(t->Pago.totalRegistros(), 1);
}

TEST_F(TelaBaixa, PurchaseHistoryListsTheDocumentsWithTheirLinesAndSummary) {
    // The sales tables and the report's scratch tables are created here because the other tests do
    // without them.
    for (const char* t : {"venda", "vendadet"})
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t))) << t;
    // This table's name ends in the machine number, so it has to be created under the full name.
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "sangria"), QStringLiteral("sangria") + NumeroMaquina));
    for (const char* t : {"tmp\\moviment", "tmp\\recetmp"})
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), t))) << t;
    // One sale of 200 dated today, with a single line of 2 x 100 and an instalment named after it,
    // so the report's total can be checked by hand.
    banco().executa(QStringLiteral("insert into venda (empresa,numero,cliente,data,tipo,total,nf,vendedor) values "
                                   "('MATRIZ','VN-9','JOSE',curdate(),'1',200,'','RUI')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total) "
                                   "values ('MATRIZ','VN-9','0001','CANETA AZUL',2,100,200)"));
    recebivel("VN-9-F01", 200, hoje().addDays(30));
    TVidaCliente* t = abre();
    t->show();
    PastaTeste pasta;
    QString texto;
    // Instead of showing the report, the hook writes it to a PDF and reads the text back with
    // pdftotext, where "-" sends the output to the pipe. A failed ASSERT leaves just the lambda;
    // texto then stays empty and the checks below fail as well.
    t->mostraRelatorio = [&](Relatorio& r) {
        const QString pdf = pasta.caminho(QStringLiteral("historico.pdf"));
        ASSERT_TRUE(r.gravaPdf(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        texto = QString::fromUtf8(p.readAllStandardOutput());
    };
    t->RelatoClick();
    // The period runs from thirty days ago to today, so the sale falls on its last day and shows
    // that the end date is included.
    t->InicioRelato->setText(DataParaTexto(hoje().addDays(-30)));
    t->FimRelato->setText(DataParaTexto(hoje()));
    acao([&] { t->RelatoSigaClick(); });
    EXPECT_FALSE(t->PnRelatorio->isVisible());
    EXPECT_TRUE(texto.contains(QStringLiteral("Histórico de Compras do Cliente"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Doc: VN-9"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CANETA AZUL"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas: 200,00"))) << texto.toStdString();
}

}  // namespace
