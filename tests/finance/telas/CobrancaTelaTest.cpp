// The collection desk offscreen: opened as the menu opens it, its default
// list and caption, marking by double click, a renegotiation typed on the
// payment panel, and the documents of the print panel read back from their
// previews.

#include "finance/AmbienteCobranca.h"

#include "common/telas/Calculadora.h"
#include "core/Direitos.h"
#include "finance/telas/Cobranca.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Apresentador.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "schema/EsquemaModulos.h"
#include "schema/EsquemaUsuarios.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Joins the text of the prepared pages, counted from 1, with '|' between pages so that a phrase
// cannot match across a page break. A null preview, or one with no prepared pages yet, gives an
// empty string, so callers may pass what they found without checking it.
QString TextosPaginas(const TPreImprime* v) {
    QStringList t;
    for (int p = 1; v && v->paginasPreparadas() && p <= v->paginasPreparadas()->total(); ++p) t << v->paginasPreparadas()->textos(p);
    return t.join(u'|');
}

// What a modal preview opened by `acao` shows; empty when none opened.
// The preview is closed as soon as it has been read.
QString TextoDaPreviaModal(const std::function<void()>& acao) {
    // Both values are shared because the timer may outlive this call. When `acao` opens nothing
    // and returns without running an event loop, the lambda fires later, in whatever loop runs
    // next, and references to locals would dangle by then.
    auto visto = std::make_shared<QString>();
    auto ativo = std::make_shared<bool>(true);
    // A modal preview blocks inside `acao`, so it has to be read from its own event loop. A zero
    // timer queued beforehand runs as soon as that loop starts. It fires once, so the preview must
    // already be up when events are first processed.
    QTimer::singleShot(0, [visto, ativo] {
        if (!*ativo) return;
        auto* v = qobject_cast<TPreImprime*>(QApplication::activeModalWidget());
        // The active modal widget is asked first, because an earlier preview that does not block
        // may still be open. The current preview is the fallback when the modal widget is of
        // another class or there is none.
        if (!v) v = PreImprimeFastAtual();
        if (!v) return;
        *visto = TextosPaginas(v);
        // Keeps apart a preview that opened without text and no preview at all. The tests read an
        // empty result as "the desk refused to print", so a blank preview must not look the same.
        if (visto->isEmpty()) *visto = QStringLiteral("(vazia)");
        // Rejecting the preview ends its modal loop, which lets `acao` return. Without it the test
        // would hang waiting for an operator.
        v->reject();
    });
    // Runs synchronously and comes back after the timer has closed the preview, or at once if none
    // opened. The flag cleared next disarms a timer that has not fired yet, so it cannot close a
    // preview that a later action opens.
    acao();
    *ativo = false;
    // Filled by the timer while `acao` was blocked; still empty if no preview was found.
    return *visto;
}

}  // namespace

// Fixture that adds to the collection environment the company, rates, phones and letter data that
// the documents print. It opens one desk per test through the form registry. The tests then call
// the desk's handlers or click its buttons, and read the results from controls, datasets, tables
// and previews.
class TelaCobranca : public AmbienteCobranca {
protected:
    // Builds the data after the base environment is up. The expected texts and totals further down
    // come from these rows, so changing a value here means changing them too.
    void SetUp() override {
        AmbienteCobranca::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp. It has to be
        // asked for here, or the statements below would run against a database that was not
        // prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table tempempresav (descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresav values ('MATRIZ')"));
        banco().executa(QStringLiteral("insert into ccustop (Descricao, TipoX) values ('VENDAS','R')"));
        banco().executa(QStringLiteral("insert into ccustos (Descricao, TipoX) values ('CLIENTES','A')"));
        // JOAO gets rates of his own, a 2 % fine and 0,1 % a day, which the payment panel's
        // corrected total is computed from. The two phones are expected on the desk joined by a
        // slash. An update changes nothing if the row is absent, so JOAO must already exist at
        // this point.
        banco().executa(QStringLiteral("update cliente set FoneComercial='(11) 3333-4444', FoneResidencial='(11) 5555-6666',"
                                       " nome='JOAO DA SILVA', juros=0.1, multa=2 where fantasia='JOAO'"));
        // The table is created from the application's own schema declaration, so the test follows
        // the real columns. A failed ASSERT leaves SetUp, and the test body is then not run,
        // though TearDown still is.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
        // Emptied first so that the row inserted next is the sole company, whatever the table held
        // before.
        banco().executa(QStringLiteral("delete from empresa"));
        banco().executa(QStringLiteral("insert into empresa (descricao, razaosocial, endereco, cnpj) values"
                                       " ('MATRIZ', 'ZELVAR COMERCIO LTDA', 'RUA DAS FLORES, 10', '11.222.333/0001-44')"));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesModulos(), "configventro")));
        banco().executa(QStringLiteral("delete from configventro"));
        // These values come back in the printed documents: the city closes the agreement, while
        // address, postal code, e-mail and message are looked for in letter 1.
        banco().executa(QStringLiteral("insert into configventro (CobCidadeEstado, CobEndereco, CobCep, CobTelefone, CobEmail,"
                                       " CobMensagemCarta) values ('SALVADOR - BA', 'AV. SETE, 100', '40000-000', '(71) 3000-0000',"
                                       " 'cobranca@zelvar.com.br', 'Pague em dia.')"));
        LimpaRegistroFormularios();
        RegistraTelaCobranca();
    }
    // Takes things down from the outside in: the open preview, the desk, the registry, then the
    // base environment the desk worked on. It also runs after a failed ASSERT, so each step copes
    // with the preview or the desk not being there.
    void TearDown() override {
        // Some documents open without blocking, and their tests leave the preview open; it is
        // closed here before the desk goes.
        if (TPreImprime* v = VisualizadorAtual()) v->reject();
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCobranca::TearDown();
    }
    // Creates the desk by class name and then calls its EditarCobranca entry with no arguments,
    // the route a menu choice takes. It returns null, without calling the entry, if the registry
    // gives no TCobranca. Tests therefore assert on the result before touching `tela`.
    TCobranca* abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TCobranca"));
        tela = qobject_cast<TCobranca*>(f);
        if (!tela) return nullptr;
        ChamaEntrada(f, QStringLiteral("TCobranca"), PedidoEntrada{QStringLiteral("EditarCobranca"), {}, false, 2});
        return tela;
    }
    // Finds a control by object name among the desk's children. The result is null when the name
    // is missing or the control is of another type. `tela` must already be open.
    template <class W>
    W* filho(const char* nome) {
        return tela->findChild<W*>(QString::fromLatin1(nome));
    }
    // Turns null by itself if the desk is destroyed elsewhere, which keeps the delete in TearDown
    // from running twice on one window.
    QPointer<TCobranca> tela;
};

TEST_F(TelaCobranca, MenuOpensTheDeskOnTodaysCallBacks) {
    // `divida` takes the customer, the amount and the days overdue, and returns the record number
    // that `retornoHoje` and `localiza` use. Here 100,00 is 10 days late and 250,00 is 95 days
    // late.
    const QString a = divida(QStringLiteral("JOAO"), 100, 10);
    divida(QStringLiteral("JOAO"), 250, 95);
    divida(QStringLiteral("BETO"), 70, 40);  // no call-back today
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(tela));
    // One call-back brings two rows: it selects the customer, and all of that customer's overdue
    // debts are listed. That gives 100 + 250 = 350,00 in the caption, without BETO's 70.
    EXPECT_EQ(tela->dados().RecPag.totalRegistros(), 2);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de Cobrança => 2 Registro(s) ( Total Débitos R$: 350,00 )"));
    // The ageing captions split the same list by days overdue: 10 days falls in the first band and
    // 95 days in the last.
    EXPECT_EQ(tela->Ate30->text(), QStringLiteral(" Até 30 = 100,00"));
    EXPECT_EQ(tela->Maior90->text(), QStringLiteral(" Maior 90 = 250,00"));
    EXPECT_EQ(tela->Telefones->text(), QStringLiteral("(11) 3333-4444/(11) 5555-6666"));
    EXPECT_EQ(tela->BtFiltro->toolTip(), QStringLiteral("Filtrar débitos"));

    // The menu opened it on the scheduled call-backs; the filter panel
    // widens it to every overdue debt.
    tela->FiltroOffClick();
    EXPECT_TRUE(tela->PnFiltro->isVisible());
    // The panel still carries the call-back date the desk opened with. Clearing it drops that
    // condition, and BETO's debt joins the other two. The tooltip changes only now, because the
    // default selection does not count as a filter set by the operator.
    tela->DataRetorno->clear();
    tela->FiltroSigaClick();
    EXPECT_EQ(tela->dados().RecPag.totalRegistros(), 3);
    EXPECT_EQ(tela->BtFiltro->toolTip(), QStringLiteral("Filtro ativo"));
    EXPECT_FALSE(tela->PnFiltro->isVisible());
}

// With no call-back today the menu opens the desk on an empty list, and
// "more than five days" leaves out a debt due exactly five days ago.
TEST_F(TelaCobranca, MenuOpensEmptyWithoutCallBacksAndOnlyPastFiveDays) {
    const QString cinco = divida(QStringLiteral("JOAO"), 80, 5);
    divida(QStringLiteral("JOAO"), 60, 6);
    ASSERT_NE(abre(), nullptr);
    EXPECT_EQ(tela->dados().RecPag.totalRegistros(), 0);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de Cobrança => 0 Registro(s) ( Total Débitos R$: 0,00 )"));
    EXPECT_EQ(tela->Ate30->text(), QStringLiteral(" Até 30 = 0,00"));

    // The call-back hangs on the five-day debt, yet the list shows the six-day one. The call-back
    // picks the customer and the age rule then picks the debts, so the total is 60,00 and not
    // 140,00.
    retornoHoje(QStringLiteral("JOAO"), cinco);
    // Calling the entry again on the open desk runs the default selection anew, so the call-back
    // just inserted is seen without opening a second window.
    tela->EditarCobranca(QString());
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de Cobrança => 1 Registro(s) ( Total Débitos R$: 60,00 )"));
}

// The grid shows the corrected value to the cent while the field keeps all
// of it; a customer without rates of its own is corrected by the configured ones.
TEST_F(TelaCobranca, GridShowsTheCorrectedValueToTheCent) {
    // Set before the desk opens, since the correction is computed for the rows the list loads.
    // With the customer's own rates at zero these two apply.
    ConfigGlobal.MultaAtraso = 2;
    ConfigGlobal.JurosMora = 0.033;
    banco().executa(QStringLiteral("update cliente set juros=0, multa=0 where fantasia='JOAO'"));
    // Six days is the first age the default list accepts. The sum is 100 + 2,00 of fine + 6 ×
    // 0,033 of interest = 102,198, which has a third decimal for the grid to round away.
    const QString a = divida(QStringLiteral("JOAO"), 100, 6);
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    ASSERT_EQ(tela->dados().RecPag.totalRegistros(), 1);
    // 100 + 2 % + 0,033 % a day for 6 days
    EXPECT_NEAR(tela->dados().RecPag.campo(u"corrigido").comoReal(), 102.198, 1e-9);
    // The column is looked up by field name, so rearranging the grid does not break the check. The
    // text is what the cell would paint: 102,198 shown as 102,20.
    const int coluna = tela->DbgCobranca->colunaDoCampo(QStringLiteral("corrigido"));
    EXPECT_EQ(tela->DbgCobranca->opcaoDaCelula(0, coluna).text, QStringLiteral("102,20"));
}

// The agreement's payment clause counts the instalments and names the day of
// the last one's due date.
TEST_F(TelaCobranca, AgreementClauseNamesTheInstalmentsAndTheirDay) {
    const QString a = divida(QStringLiteral("JOAO"), 900, 10);
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    // Marking acts on the current record, so the dataset is moved to the debt first.
    ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), a));
    tela->MarcaClick();
    // The payment panel opens only with at least one debt marked, which is why the marking comes
    // before it.
    tela->BtPagamentoClick();
    ASSERT_TRUE(tela->PnPagamento->isVisible());
    tela->PagamentoParcelas->setText(QStringLiteral("3"));
    tela->PagamentoJuros->setText(QStringLiteral("0"));
    // The 15th exists in each month, so adding months does not shift the day and the last
    // instalment also falls on a 15th. A day such as the 31st would be clamped in shorter months,
    // and the expected clause would depend on when the test runs.
    tela->PrimeiraParcela->setText(DataParaTexto(QDate(hoje.year(), hoje.month(), 15).addMonths(1)));
    // Works out the instalments from the fields above; the agreement printed below counts them and
    // takes the day from the last one.
    tela->PagamentoSigaClick();
    tela->MemoOrigemDebito->setPlainText(QStringLiteral("compras de janeiro"));
    const QString acordo = TextoDaPreviaModal([&] { tela->BtParcelamentoClick(); });
    EXPECT_TRUE(acordo.contains(QStringLiteral("(3) parcelas, vincendas no dia 15 de cada mês"))) << acordo.toStdString();
    // The agreement can be previewed before the operator commits. The original receivable must
    // still be in the table, since replacing it belongs to EfetivarParcelamentoClick alone.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno=") + a), QStringLiteral("1")) << "printing commits nothing";
}

TEST_F(TelaCobranca, PaymentPanelRenegotiatesTheMarkedDebts) {
    const QString a = divida(QStringLiteral("JOAO"), 600, 10), b = divida(QStringLiteral("JOAO"), 400, 20);
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    // Without marks the handler tells the operator what is missing and then throws
    // AbortoSilencioso to stop the action. A test calling it directly has to expect the exception
    // as well as the message.
    EXPECT_THROW(tela->BtPagamentoClick(), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário dar duplo click nos registros")));
    EXPECT_FALSE(tela->PnPagamento->isVisible());

    // Both debts are marked one at a time, each made current before MarcaClick. Marks therefore
    // survive moving to another record.
    for (const QString& r : {a, b}) {
        ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), r));
        tela->MarcaClick();
    }
    // A fixed size keeps the saved capture comparable from run to run.
    tela->showNormal();
    tela->resize(1300, 740);
    SalvaCaptura(tela, QStringLiteral("cobranca"));
    tela->BtPagamentoClick();
    ASSERT_TRUE(tela->PnPagamento->isVisible());
    // The plain total is 600 + 400. The corrected one uses JOAO's own rates: 600 × 1,03 = 618,00
    // and 400 × 1,04 = 416,00, together 1.034,00.
    EXPECT_EQ(tela->PgValorDivida->text(), QStringLiteral("1.000,00"));
    // 600 × (1 + 2 % + 0,1 % × 10) + 400 × (1 + 2 % + 0,1 % × 20)
    EXPECT_EQ(tela->PgValorCorrigido->text(), QStringLiteral("1.034,00"));
    // A down payment of 34,00 leaves exactly 1.000,00 of the corrected 1.034,00. Split in two
    // without interest, that makes 500,00 each, so no cents have to be distributed.
    tela->PgValorEntrada->setText(QStringLiteral("34,00"));
    tela->DataEntrada->setText(DataParaTexto(hoje));
    tela->PagamentoParcelas->setText(QStringLiteral("2"));
    tela->PagamentoJuros->setText(QStringLiteral("0"));
    tela->PagamentoSigaClick();
    EXPECT_EQ(tela->TotalParcelamento->text(), QStringLiteral("Total Geral: 1.034,00"));
    tela->EdPrincipal->setCurrentIndex(0);
    tela->EdSecundario->setCurrentIndex(0);
    // Chosen by its text because its position in the list is not fixed by the test. The account
    // boxes above just take their first entry.
    tela->EdFormaPagamento->setCurrentIndex(tela->EdFormaPagamento->findText(QStringLiteral("DINHEIRO")));
    tela->MemoOrigemDebito->setPlainText(QStringLiteral("compras de janeiro"));
    SalvaCaptura(tela, QStringLiteral("cobranca-pagamento"));
    // The commit ends on the agreement the debtor signs: every instalment,
    // the down payment included, and the panel's total.
    const QString acordo = TextoDaPreviaModal([&] { tela->EfetivarParcelamentoClick(); });
    EXPECT_FALSE(tela->PnPagamento->isVisible());
    // The fragments are narrow literals with accents, so they are converted as UTF-8; a Latin-1
    // conversion would garble them and the search would fail. The three NP numbers are the down
    // payment, counted as 00, and the two instalments.
    for (const char* trecho : {"Instrumento Particular de Composição de Dívida", "ZELVAR COMERCIO LTDA", "11.222.333/0001-44",
                               "JOAO DA SILVA", "compras de janeiro", "NP-00/2", "NP-01/2", "NP-02/2", "4.1 - Total:", "1.034,00",
                               "em (2) parcelas", "SALVADOR - BA, "})
        EXPECT_TRUE(acordo.contains(QString::fromUtf8(trecho))) << trecho << " in " << acordo.toStdString();
    // Compares the whole table in one string: 34 + 500 + 500 = 1.034, and the two original debts
    // are no longer in recpag. Only the first 7 characters of the document are compared, which is
    // the length of "NP-00/2".
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(left(documento, 7), '|', cast(valorprevisto as decimal(10,2)))"
                                " order by documento) from recpag")),
              QStringLiteral("NP-00/2|34.00,NP-01/2|500.00,NP-02/2|500.00"));
    // Two history rows, as many as the debts that were renegotiated.
    EXPECT_EQ(um(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("2"));

    // The new receivables are not overdue, yet they stay in the list, also
    // when it is sorted again, until the operator filters.
    const auto documentos = [&] {
        QStringList d;
        const Consulta& q = tela->dados().RecPag;
        for (int i = 0; i < q.totalRegistros(); ++i) d << q.valorNaLinha(i, q.indiceCampo(u"documento")).toString().left(7);
        // Sorted so that the comparison tells which documents are listed and not in what order;
        // the title click below changes the grid's order.
        d.sort();
        return d;
    };
    const QStringList novas{QStringLiteral("NP-00/2"), QStringLiteral("NP-01/2"), QStringLiteral("NP-02/2")};
    EXPECT_EQ(documentos(), novas);
    tela->DbgCobrancaTitleClick(2, QStringLiteral("documento"));
    EXPECT_EQ(documentos(), novas);
    // Filtering selects from the table by the overdue rules again. The old debts were replaced and
    // the new ones are not overdue, so nothing is left.
    tela->FiltroOffClick();
    tela->FiltroSigaClick();
    EXPECT_EQ(documentos(), QStringList());
}

// Letters need a sender and a list the operator filtered; then they list
// exactly that list with its total.  Letter 4 is a notice without a table.
TEST_F(TelaCobranca, LettersListTheOperatorsFilteredListAndNeedASender) {
    // The amounts add up to exactly 150,00, the total expected in the letter. If BETO's 70 slipped
    // in, the total would be 220,00 and the check would fail.
    const QString a = divida(QStringLiteral("JOAO"), 100.5, 10, QStringLiteral("DOC-A")),
                  b = divida(QStringLiteral("JOAO"), 49.5, 20, QStringLiteral("DOC-B"));
    divida(QStringLiteral("BETO"), 70, 30, QStringLiteral("DOC-BETO"));
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    auto* enter = filho<QPushButton>("BtEnter");
    ASSERT_NE(enter, nullptr);
    tela->EscolheImpressao();
    EXPECT_TRUE(tela->PnImprimir->isVisible());
    EXPECT_EQ(tela->CbTipoListagem->currentItem()->text(), QStringLiteral("Listagem Sintética"));
    // The document is chosen by its row in the list: 0 synthetic listing, 1 analytic listing, 2
    // debit notice, 3 letter 1, 6 letter 4. Adding or moving an entry on the panel shifts these
    // numbers throughout the tests.
    tela->CbTipoListagem->setCurrentRow(3);
    // An empty result means that no preview opened; the message checked next gives the reason for
    // the refusal.
    EXPECT_EQ(TextoDaPreviaModal([&] { enter->click(); }), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário definir qual o nome do Remetente")));
    tela->EdRemetente->setText(QStringLiteral("MARIA COBRADORA"));
    // The desk opened on today's call-backs by itself: not a filter of the operator.
    EXPECT_EQ(TextoDaPreviaModal([&] { enter->click(); }), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é necessário filtrar os dados a serem impressos na carta")));

    tela->FiltroOffClick();
    // From here the list is the operator's own choice, which the letters demand. The customer's
    // name keeps BETO out, leaving JOAO's two debts.
    tela->DataRetorno->clear();
    tela->DiasFilter->setText(QStringLiteral("1"));
    tela->ClienteFilter->setText(QStringLiteral("JOAO"));
    tela->FiltroSigaClick();
    ASSERT_EQ(tela->dados().RecPag.totalRegistros(), 2);
    tela->showNormal();
    tela->resize(1300, 740);
    tela->EscolheImpressao();
    tela->CbTipoListagem->setCurrentRow(3);
    SalvaCaptura(tela, QStringLiteral("cobranca-impressao"));
    const QString carta1 = TextoDaPreviaModal([&] { enter->click(); });
    for (const char* trecho : {"Carta 1", "Cobrança Extra Judicial", "JOAO DA SILVA", "DOC-A", "DOC-B", "Total:", "150,00",
                               "MARIA COBRADORA", "AV. SETE, 100", "40000-000", "cobranca@zelvar.com.br", "Pague em dia.",
                               "Informamos que encontra-se em nosso poder"})
        EXPECT_TRUE(carta1.contains(QString::fromUtf8(trecho))) << trecho << " in " << carta1.toStdString();
    EXPECT_FALSE(carta1.contains(QStringLiteral("DOC-BETO")));
    // Printing closes the panel, so EscolheImpressao has to be called again before choosing the
    // next document.
    EXPECT_FALSE(tela->PnImprimir->isVisible());

    tela->EscolheImpressao();
    tela->CbTipoListagem->setCurrentRow(6);
    const QString carta4 = TextoDaPreviaModal([&] { enter->click(); });
    // Guards the checks for absent texts further down, which would all pass on an empty string.
    ASSERT_FALSE(carta4.isEmpty());
    EXPECT_TRUE(carta4.contains(QStringLiteral("Carta 4")));
    EXPECT_TRUE(carta4.contains(QStringLiteral("DEPARTAMENTO DE COBRANÇA")));
    EXPECT_TRUE(carta4.contains(QStringLiteral("MARIA COBRADORA")));
    for (const char* ausente : {"DOC-A", "Total:", "Forma de Pagamento", "150,00"})
        EXPECT_FALSE(carta4.contains(QString::fromUtf8(ausente))) << ausente;
    (void)b;
}

// With marks the synthetic listing takes only the marked receivables, and its
// corrected column uses the configured rates even for a customer with rates
// of its own (the grid uses the customer's).
TEST_F(TelaCobranca, SyntheticListingOfTheMarkedRowsWithConfiguredRates) {
    // A fine alone, without daily interest, makes the two sets of rates give different sums. The
    // configured ones give 102 + 204 = 306,00, while JOAO's own would give 103 + 208 = 311,00.
    ConfigGlobal.MultaAtraso = 2;
    ConfigGlobal.JurosMora = 0;
    const QString a = divida(QStringLiteral("JOAO"), 100, 10, QStringLiteral("DOC-A")),
                  b = divida(QStringLiteral("JOAO"), 200, 20, QStringLiteral("DOC-B"));
    divida(QStringLiteral("JOAO"), 70, 30, QStringLiteral("DOC-C"));
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    tela->FiltroOffClick();
    tela->DataRetorno->clear();
    tela->FiltroSigaClick();
    // All three debts must be listed before two are marked. Otherwise the absence of DOC-C in the
    // listing would prove nothing about the marks.
    ASSERT_EQ(tela->dados().RecPag.totalRegistros(), 3);
    for (const QString& r : {a, b}) {
        ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), r));
        tela->MarcaClick();
    }
    tela->EscolheImpressao();
    tela->CbTipoListagem->setCurrentRow(0);
    // This listing opens its preview without blocking, so the click returns and the preview is
    // fetched afterwards. The modal helper is not needed here.
    filho<QPushButton>("BtEnter")->click();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    const QString texto = TextosPaginas(v);
    for (const char* trecho : {"Listagem Sintética de Relação de Cobrança", "DOC-A", "DOC-B", "Total Previsto:", "300,00",
                               // 2 % of fine only: 102,00 + 204,00, not the customer's 0,1 % a day
                               "Corrigido:", "306,00", "(11) 3333-4444"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << " in " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("DOC-C")));

    // The analytic listing: every listed receivable with its customer's
    // occurrences, and the receivables' total.
    banco().executa(QStringLiteral("update ocorreu set ocorrencia='DEIXAMOS RECADO', contato='ESPOSA',"
                                   " observacao='ligar à tarde'"));
    // The marks have not been touched by the test and the synthetic preview has not been closed by
    // it. The analytic listing is modal, so the helper finds it as the active modal widget.
    tela->EscolheImpressao();
    tela->CbTipoListagem->setCurrentRow(1);
    const QString analitica = TextoDaPreviaModal([&] { filho<QPushButton>("BtEnter")->click(); });
    // The total is 100 + 200 + 70 = 370,00: unlike the synthetic listing, this one includes DOC-C,
    // which was not marked.
    for (const char* trecho : {"Listagem Analítica de Relação de Cobrança", "DEIXAMOS RECADO", "ESPOSA", "ligar à tarde",
                               "Total....:", "370,00"})
        EXPECT_TRUE(analitica.contains(QString::fromUtf8(trecho))) << trecho << " in " << analitica.toStdString();
}

// The receipt shows the CNPJ of a customer whose CPF holds only its mask,
// and an unregistered customer gets no receipt.
TEST_F(TelaCobranca, ReceiptOfTheCurrentReceivable) {
    banco().executa(QStringLiteral("update cliente set cpf='.   .  -', cgc='12.345.678/0001-95', endereco='RUA A',"
                                   " numero='5' where fantasia='JOAO'"));
    const QString a = divida(QStringLiteral("JOAO"), 123.45, 10, QStringLiteral("DOC-A"));
    // NINGUEM has a receivable but no customer record. The call-back given below is what brings
    // the row into the default list.
    const QString x = divida(QStringLiteral("NINGUEM"), 10, 10, QStringLiteral("DOC-X"));
    banco().executa(QStringLiteral("update recpag set historico='MENSALIDADE' where recno=") + a);
    retornoHoje(QStringLiteral("JOAO"), a);
    retornoHoje(QStringLiteral("NINGUEM"), x);
    ASSERT_NE(abre(), nullptr);
    ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), x));
    // The phone caption follows the current record, so moving the dataset is enough to change it.
    EXPECT_EQ(tela->Telefones->text(), QStringLiteral("Sem Telefone"));
    // The refusal here is a message with no exception, unlike the payment button's, and the print
    // panel stays closed.
    tela->BtReciboClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Cliente não Cadastrado, use F3 para Pesquisar Clientes.")));
    EXPECT_FALSE(tela->PnImprimir->isVisible());

    ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), a));
    // The receipt button prints nothing itself. It opens the print panel with "Recibo" already
    // selected, and BtEnter then prints as for the other documents.
    tela->BtReciboClick();
    ASSERT_TRUE(tela->PnImprimir->isVisible());
    EXPECT_EQ(tela->CbTipoListagem->currentItem()->text(), QStringLiteral("Recibo"));
    filho<QPushButton>("BtEnter")->click();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    const QString texto = TextosPaginas(v);
    // The reference month comes from the due date and not from today. On 5 April, a debt 10 days
    // late was due on 26 March, and the receipt has to say March.
    const QDate venc = hoje.addDays(-10);
    for (const QString& trecho :
         {QStringLiteral("RECIBO"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("JOAO DA SILVA"), QStringLiteral("MENSALIDADE"),
          QStringLiteral("123,45"), QStringLiteral("Mês de Referência"), MesExtenso(venc) + QStringLiteral(" de ") + AnoQuatroDigitos(venc),
          QStringLiteral("Este Recibo foi feito em duas vias de igual teor.")})
        EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << " in " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(".   .  -")));
}

// The debit notice lists the current receivable's customer's rows of the list
// by due date, with their corrected values.
TEST_F(TelaCobranca, DebitNoticeListsTheCurrentCustomersRowsByDueDate) {
    // The newer debt is inserted first on purpose: a notice that kept the insertion order would
    // put DOC-NOVO before DOC-VELHO and fail the check below.
    const QString a = divida(QStringLiteral("JOAO"), 100, 10, QStringLiteral("DOC-NOVO"));
    divida(QStringLiteral("JOAO"), 50, 40, QStringLiteral("DOC-VELHO"));
    divida(QStringLiteral("BETO"), 70, 30, QStringLiteral("DOC-BETO"));
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    tela->FiltroOffClick();
    tela->DataRetorno->clear();
    tela->FiltroSigaClick();
    // The notice is for the customer of the current record, so the record is positioned after the
    // filter has rebuilt the list.
    ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), a));
    tela->EscolheImpressao();
    tela->CbTipoListagem->setCurrentRow(2);
    const QString texto = TextoDaPreviaModal([&] { filho<QPushButton>("BtEnter")->click(); });
    // On failure the messages shown to the operator are printed, since a refusal to print would
    // explain itself there.
    ASSERT_FALSE(texto.isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("AVISO DE DÉBITO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("JOAO DA SILVA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("DOC-BETO")));
    // Positions in the joined text follow the print order. The old document must be found, and the
    // new one must come after it, which also proves that the new one is present.
    const qsizetype velho = texto.indexOf(QStringLiteral("DOC-VELHO")), novo = texto.indexOf(QStringLiteral("DOC-NOVO"));
    EXPECT_GE(velho, 0);
    EXPECT_GT(novo, velho) << "by due date";
    // Despite the field's name, what is expected in it after the notice is the customer's short
    // name.
    EXPECT_EQ(FormProceda->ClienteEmail, QStringLiteral("JOAO"));
    EXPECT_EQ(DbFrp(), nullptr) << "the report module is freed";
}

// The desk reaches the SMS composer, the organizer, the entries screen, the
// enlarged viewer and the customer register through the form registry, each
// on the current receivable.
TEST_F(TelaCobranca, ButtonsOpenOtherModulesOnTheCurrentReceivable) {
    // The two mobile numbers differ so that the two SMS buttons can be told apart: LbCelular must
    // send the first and LbCelularCob the second.
    banco().executa(QStringLiteral("update cliente set celular='71999998888', celularcob='71988887777' where fantasia='JOAO'"));
    const QString a = divida(QStringLiteral("JOAO"), 100, 10, QStringLiteral("DOC-A"));
    banco().executa(QStringLiteral("update recpag set historico='cliente viaja em março' where recno=") + a);
    retornoHoje(QStringLiteral("JOAO"), a);
    const QString idCliente = um(QStringLiteral("select id_cliente from cliente where fantasia='JOAO'"));
    ASSERT_NE(abre(), nullptr);
    ASSERT_TRUE(tela->dados().RecPag.localiza(QStringLiteral("recno"), a));

    // One recorded call: the form class, the entry asked for and its arguments in order.
    struct Pedido {
        QString classe, entrada;
        QStringList argumentos;
    };
    std::vector<Pedido> pedidos;
    for (const char* classe : {"TGeralTorpedo", "TParlexOrganizerGestaoAtividade", "TCprContas", "TVisualizar", "TCadastroCliente"}) {
        const QString c = QString::fromLatin1(classe);
        RegistraFormulario(c, [] { return new QWidget; });
        for (const char* entrada : {"Executar", "IncluirClick", "MostraTela", "CbTipoContaChange", "MostrarTexto", "EditarCliente"})
            RegistraEntrada(c, QString::fromLatin1(entrada), [&pedidos, c](QWidget* f, const PedidoEntrada& p) {
                pedidos.push_back({c, p.entrada, p.argumentos});
                // Deletion is deferred because the code that called the entry may still hold the
                // widget when the lambda returns.
                f->deleteLater();
            });
    }
    // The arguments are compared as whole lists, so their order counts too. Where the receivable
    // is identified, its record number is the one made current above.
    const struct {
        const char* botao;
        Pedido esperado;
    } casos[] = {
        {"LbCelularCob",
         {"TGeralTorpedo", "Executar",
          {"recpag", "recno", "Cobrando cliente", "71988887777", "Cobrança", "id_cliente", idCliente, "cliente", "JOAO", a}}},
        {"LbCelular",
         {"TGeralTorpedo", "Executar",
          {"recpag", "recno", "Cobrando cliente", "71999998888", "Cobrança", "id_cliente", idCliente, "cliente", "JOAO", a}}},
        {"BtParlex",
         {"TParlexOrganizerGestaoAtividade", "IncluirClick",
          {"FtRecno=0", "IncluirDocumento=Cob=DOC-A[" + a + "]", "IncluirCliente=JOAO"}}},
        {"BtServicoMaximizar", {"TVisualizar", "MostrarTexto", {"cliente viaja em março", "Observações do financeiro"}}},
        {"BitBtn1", {"TCadastroCliente", "EditarCliente", {"JOAO", "MATRIZ"}}},
    };
    for (const auto& c : casos) {
        // Cleared for each button, so that a size of one proves that the click opened a single
        // form.
        pedidos.clear();
        auto* b = filho<QPushButton>(c.botao);
        ASSERT_NE(b, nullptr) << c.botao;
        b->click();
        ASSERT_EQ(pedidos.size(), 1u) << c.botao;
        EXPECT_EQ(pedidos[0].classe, c.esperado.classe) << c.botao;
        EXPECT_EQ(pedidos[0].entrada, c.esperado.entrada) << c.botao;
        EXPECT_EQ(pedidos[0].argumentos, c.esperado.argumentos) << c.botao;
    }
    // The entries screen opens on the receivable alone.
    pedidos.clear();
    filho<QPushButton>("BtEditarFinanceiro")->click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].classe, QStringLiteral("TCprContas"));
    // Only this argument is checked, as the entry receives others too; it limits the entries
    // screen to the one receivable.
    EXPECT_TRUE(pedidos[0].argumentos.contains(QStringLiteral("RegistroFilter=") + a)) << pedidos[0].argumentos.join(u'|').toStdString();
    // The attendance page's summary, enlarged.
    banco().executa(QStringLiteral("create table atendcli (recno int not null auto_increment primary key, cliente varchar(60),"
                                   " inicio datetime, fim datetime, resumoproblema blob) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into atendcli (cliente, inicio, resumoproblema) values ('JOAO', now(), 'impressora não liga')"));
    // Changing to this page loads the customer's attendances, so the table and its row had to be
    // created before the switch.
    tela->PgSubCob->setCurrentIndex(3);
    EXPECT_EQ(tela->DbResumo->toPlainText(), QStringLiteral("impressora não liga"));
    pedidos.clear();
    filho<QPushButton>("ImResumo")->click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].classe, QStringLiteral("TVisualizar"));
    EXPECT_EQ(pedidos[0].argumentos, (QStringList{QStringLiteral("impressora não liga"), QStringLiteral("Resumo do atendimento")}));
    QApplication::processEvents();
}

// The record buttons act on the grid the operator is in: the occurrences
// take new rows, saves, cancels and deletes; the list and the attendances do
// not, so there the buttons show as without right and Insert does nothing.
TEST_F(TelaCobranca, RecordButtonsFollowTheFocusedGridAndActOnItsRows) {
    const QString a = divida(QStringLiteral("JOAO"), 100, 10);
    retornoHoje(QStringLiteral("JOAO"), a);
    // The attendances grid takes the focus in this test, so its table must exist before the desk
    // opens.
    banco().executa(QStringLiteral("create table atendcli (recno int not null auto_increment primary key, cliente varchar(60),"
                                   " inicio datetime, fim datetime, resumoproblema blob) engine=InnoDB"));
    ASSERT_NE(abre(), nullptr);
    // The focus event is sent straight to the control, because an offscreen window may not be
    // given real focus. It carries no matching FocusOut for the control that had it before.
    const auto foca = [](QWidget* w) {
        QFocusEvent f(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &f);
    };
    // Checks that the three buttons agree and that the tooltip carries the no-right mark exactly
    // when they are disabled, then returns the common state.
    const auto livres = [&] {
        const bool i = tela->BtIncluir->isEnabled(), g = tela->BtGravar->isEnabled(), e = tela->BtExcluir->isEnabled();
        EXPECT_TRUE(i == g && g == e);
        for (QPushButton* b : {tela->BtIncluir, tela->BtGravar, tela->BtExcluir})
            EXPECT_EQ(b->toolTip().contains(MarcaSemDireito), !i) << b->objectName().toStdString();
        return i;
    };
    Consulta& recpag = tela->dados().RecPag;
    Consulta& ocorreu = tela->dados().Ocorreu;
    EXPECT_EQ(tela->ConsultaAtiva(), &recpag) << "the desk opens on the list";
    EXPECT_FALSE(livres());

    // The order of the cases matters. Telefones leaves the buttons as they were, so its `true`
    // comes from the occurrence grid before it; placed after DbgCobranca it would have to be
    // `false`.
    const struct {
        QWidget* controle;
        QString consulta;  // the active dataset's name
        bool livres;
    } casos[] = {
        {tela->DbgOcorrencia, QStringLiteral("Ocorreu"), true},
        {tela->DbgAtendimento, QStringLiteral("Atendcli"), false},
        {tela->DbgOcorrenciaHst, QStringLiteral("Ocorreu"), true},
        // An edit of the desk works on the list and leaves the buttons be.
        {tela->Telefones, QStringLiteral("RecPag"), true},
        {tela->DbgCobranca, QStringLiteral("RecPag"), false},
        {tela->DbgTorpedo, QStringLiteral("Ocorreu"), true},
    };
    for (const auto& c : casos) {
        foca(c.controle);
        ASSERT_NE(tela->ConsultaAtiva(), nullptr);
        EXPECT_EQ(tela->ConsultaAtiva()->nome(), c.consulta) << c.controle->objectName().toStdString();
        EXPECT_EQ(livres(), c.livres) << c.controle->objectName().toStdString();
    }

    // The control typed in stands out until the focus leaves it.
    EXPECT_EQ(tela->Telefones->palette().color(QPalette::Base), QColor(255, 255, 128));
    // The grids focused after Telefones did not undo its colour, since `foca` sends no FocusOut.
    // Only this event brings the white back.
    QFocusEvent sai(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(tela->Telefones, &sai);
    EXPECT_EQ(tela->Telefones->palette().color(QPalette::Base), QColor(Qt::white));

    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    foca(tela->DbgCobranca);
    // Tab on the list's last column goes on to the next control, not round the row.
    tela->DbgCobranca->selecionaColuna(QStringLiteral("corrigido"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(tela->DbgCobranca, &tab);
    EXPECT_EQ(tela->DbgCobranca->campoAtual().toLower(), QStringLiteral("corrigido"));
    // The key goes to the window and not to the grid; the desk decides from the active dataset
    // whether Insert may add a row.
    QApplication::sendEvent(tela, &insert);
    EXPECT_EQ(ocorreu.estado(), EstadoConsulta::Navegacao) << "no occurrence from the list";
    // Deleting on the list is refused by its guard: the receivable stays.
    EXPECT_THROW(tela->ExcluirClick(), AbortoSilencioso);
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno=") + a), QStringLiteral("1"));

    // The same key now starts a new occurrence. Cancelling discards it, so the dataset returns to
    // browsing with the single row the call-back had created.
    foca(tela->DbgOcorrencia);
    ASSERT_EQ(ocorreu.totalRegistros(), 1);
    QApplication::sendEvent(tela, &insert);
    EXPECT_EQ(ocorreu.estado(), EstadoConsulta::Insercao);
    tela->BtCancelar->click();
    EXPECT_EQ(ocorreu.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(ocorreu.totalRegistros(), 1);

    // Another workstation's occurrence shows on "Atualizar".
    retornoHoje(QStringLiteral("JOAO"), a);
    tela->BtRefresh->click();
    EXPECT_EQ(ocorreu.totalRegistros(), 2);
    // Odd records on light blue, but a read-only column stays silver.
    EXPECT_EQ(tela->DbgOcorrencia->coresDaCelula(0, tela->DbgOcorrencia->colunaDoCampo(QStringLiteral("contato"))).fundo,
              QColor(223, 239, 255));
    // Rows count from 0, so row 0 is the first record and row 1 the second. An invalid colour
    // means that the cell is given no background of its own.
    EXPECT_FALSE(tela->DbgOcorrencia->coresDaCelula(1, tela->DbgOcorrencia->colunaDoCampo(QStringLiteral("contato"))).fundo.isValid());
    EXPECT_NE(tela->DbgOcorrencia->coresDaCelula(0, tela->DbgOcorrencia->colunaDoCampo(QStringLiteral("documento"))).fundo,
              QColor(223, 239, 255));
    // With confirmaexclusao off the occurrence goes at once.
    tela->BtExcluir->click();
    // One of the two occurrences is gone, and the receivable it belongs to is untouched.
    EXPECT_EQ(um(QStringLiteral("select count(*) from ocorreu")), QStringLiteral("1"));
    EXPECT_EQ(recpag.totalRegistros(), 1);

    // Enter past the last column writes the contact down and starts again at the first.
    ocorreu.edita();
    ocorreu.define(u"DATAHORARETORNAR", QDateTime(hoje.addDays(2), QTime(9, 0)));
    ocorreu.define(u"contato", QStringLiteral("ESPOSA"));
    // The document is the last column, so Enter has nowhere further to go in the row. That is what
    // triggers the save.
    tela->DbgOcorrencia->selecionaColuna(QStringLiteral("documento"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tela->DbgOcorrencia, &enter);
    EXPECT_EQ(ocorreu.estado(), EstadoConsulta::Navegacao);
    // Read from the table and not from the dataset, which proves that the edit was stored. A
    // single occurrence is left after the deletion, so the query needs no condition.
    EXPECT_EQ(um(QStringLiteral("select contato from ocorreu")), QStringLiteral("ESPOSA"));
    EXPECT_EQ(tela->DbgOcorrencia->campoAtual().toUpper(), QStringLiteral("DATAHORACONTATO"));
}

// Help at the control's name on the right button, the idle film restarted by
// keys and the mouse, and the calculator beside the desk.
TEST_F(TelaCobranca, RightButtonHelpsIdleFilmRestartsAndCalculatorStaysBeside) {
    const QString a = divida(QStringLiteral("JOAO"), 100, 10);
    retornoHoje(QStringLiteral("JOAO"), a);
    ASSERT_NE(abre(), nullptr);
    // The list type is spelled out because the three controls are pointers to different classes,
    // from which no common type would be deduced.
    for (QWidget* controle : std::initializer_list<QWidget*>{tela->DbgCobranca, tela->BtFiltro, tela->ClienteFilter}) {
        const ConvencoesVistas v = ConfereConvencoesJanela(tela, controle);
        // A toolbar button has the help menu on its press instead of a topic.
        EXPECT_EQ(v.ajudas, controle == tela->BtFiltro ? QStringList() : QStringList{controle->objectName()});
        EXPECT_TRUE(v.teclaReinicia) << controle->objectName().toStdString();
        EXPECT_TRUE(v.mouseReinicia) << controle->objectName().toStdString();
    }
    // The click returns while the calculator is open, which already shows that it does not block;
    // the checks below confirm it and that no other modal window is up.
    tela->BtCalculadora->click();
    QPointer<TCalculadora> calculadora = CalculadoraAberta();
    ASSERT_NE(calculadora, nullptr);
    EXPECT_FALSE(calculadora->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Deleted by the test so that no calculator window is left behind for the next one.
    delete calculadora.data();
}

// Captions and toolbar buttons answer the right button's press with the help
// menu of the operating help, for that very control; grids, panels and filter
// controls keep opening the topic of their name, and never the menu.
TEST_F(TelaCobranca, RightPressOnCaptionsAndToolbarButtonsPopsUpTheHelpMenu) {
    ASSERT_NE(abre(), nullptr);
    QList<QPair<QWidget*, QString>> menus;
    QStringList topicos;
    // The two hooks stand in for the real help and note what was asked: the control and help file
    // for the menu, the topic name for a help page.
    MenuAjudaGancho = [&](QWidget* controle, const QString& arquivo) { menus << qMakePair(controle, arquivo); };
    AbreAjudaGancho = [&](const QString& topico, const QString&) { topicos << topico; };
    // What the window system sends for a click: the press, the request of a
    // context menu (at the press, on this platform) and the release.
    const auto clica = [](QWidget* w, Qt::MouseButton botao) {
        const QPointF p(2, 2), g = w->mapToGlobal(p);
        QMouseEvent aperta(QEvent::MouseButtonPress, p, g, botao, botao, Qt::NoModifier);
        QApplication::sendEvent(w, &aperta);
        // Only the right button asks for a context menu. Sending the request after the press
        // checks that one click is not answered twice.
        if (botao == Qt::RightButton) {
            QContextMenuEvent pede(QContextMenuEvent::Mouse, p.toPoint(), g.toPoint());
            QApplication::sendEvent(w, &pede);
        }
        // On a release the button that caused it is passed, but the set of buttons still held down
        // is empty.
        QMouseEvent solta(QEvent::MouseButtonRelease, p, g, botao, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &solta);
    };
    // These captions are searched by their text. "Cliente" may appear elsewhere on the desk, so
    // only the one inside the filter panel is taken.
    QLabel* obsFinan = nullptr;
    QLabel* rotuloCliente = nullptr;
    for (QLabel* l : tela->findChildren<QLabel*>()) {
        if (l->text() == u"Obs. Finan.") obsFinan = l;
        if (l->text() == u"Cliente" && tela->PnFiltro->isAncestorOf(l)) rotuloCliente = l;
    }
    ASSERT_NE(obsFinan, nullptr);
    ASSERT_NE(rotuloCliente, nullptr);
    // The grid is clicked on its viewport, the widget that receives the mouse there, but the topic
    // must still be the grid's own name.
    const struct {
        QWidget* controle;
        bool menu;
        QString topico;
    } casos[] = {
        {obsFinan, true, {}},
        {rotuloCliente, true, {}},
        {filho<QPushButton>("LbCelular"), true, {}},
        {tela->BtFiltro, true, {}},
        {filho<QPushButton>("BtSaida"), true, {}},
        {tela->BtCalculadora, true, {}},
        {tela->DbgCobranca->viewport(), false, QStringLiteral("DbgCobranca")},
        {tela->ClienteFilter, false, QStringLiteral("ClienteFilter")},
        {tela->PnFiltro, false, QStringLiteral("PnFiltro")},
        {tela->Maior90, false, QStringLiteral("Maior90")},
    };
    clica(obsFinan, Qt::LeftButton);
    EXPECT_TRUE(menus.isEmpty() && topicos.isEmpty()) << "the left button asks no help";
    for (const auto& c : casos) {
        ASSERT_NE(c.controle, nullptr);
        // Falls back to the text for controls without an object name, so that a failure message
        // says which caption it concerns.
        const std::string nome = (c.controle->objectName().isEmpty() ? c.controle->property("text").toString()
                                                                      : c.controle->objectName())
                                     .toStdString();
        menus.clear();
        topicos.clear();
        clica(c.controle, Qt::RightButton);
        if (c.menu) {
            // Exactly one menu, though both a press and a context-menu request were sent. It is an
            // ASSERT because the next lines read the first entry.
            ASSERT_EQ(menus.size(), 1) << nome;
            EXPECT_EQ(menus[0].first, c.controle) << nome;
            EXPECT_EQ(menus[0].second, QStringLiteral("help_zelvar_operacional")) << nome;
            EXPECT_TRUE(topicos.isEmpty()) << nome;
        } else {
            EXPECT_TRUE(menus.isEmpty()) << nome;
            // Compares the whole list, so a topic opened twice for one click fails as well as a
            // wrong one.
            EXPECT_EQ(topicos, QStringList{c.topico}) << nome;
        }
    }
}
