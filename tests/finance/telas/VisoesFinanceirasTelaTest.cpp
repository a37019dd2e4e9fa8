// The bank balance, bank statement and income statement screens offscreen:
// opened through the registry as the menus open them, their keys and
// rights, the statement printed (read back through pdftotext), the income
// statement's grid, chart and printed template.

#include "finance/AmbienteContas.h"
#include "support/CapturaTela.h"

#include "core/Datas.h"
#include "finance/Dre.h"
#include "finance/FaturasContas.h"
#include "finance/ImpressaoContas.h"
#include "finance/telas/CprArq.h"
#include "finance/telas/CprSaldo.h"
#include "finance/telas/Extrato.h"
#include "finance/telas/FormDre.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "schema/EsquemaTemporarias.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QKeyEvent>

namespace {

// Sends the key straight to the widget, so neither focus nor a shown window is needed. sendEvent
// returns after the handler has run and does not take the event over, which is why it can live on
// the stack and the tests can check results on the next line.
void AltS(QWidget* w) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    QApplication::sendEvent(w, &e);
}

// The last "-" makes pdftotext write to standard output, and -layout keeps the cells of one
// printed row on one text line. If the tool can't be started or prints nothing, the result is an
// empty string, so the callers' contains checks fail instead of passing silently.
QString TextoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Adds to the accounts fixture what these screens read: the work tables, extra columns in conta
// and vendedor, a logged user and a company list. Forms are registered anew for each test. Tests
// feed recpag through lanca, open screens with abre and read results from the widgets, the tables
// or a PDF. Several names set here are program globals, so a test that changes one leaves it
// changed for what runs next unless SetUp sets it again.
class TelaVisoes : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
        // checked here before the tables are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "hstconta"));
        for (const char* chave : {"tmp\\saldo", "tmp\\extrat"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), chave))) << chave;
        // The global must name the same table that the next line creates, since the declaration's
        // own name is overridden with it.
        TabelaTempDre = QStringLiteral("tempdrea0");
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\dre"), TabelaTempDre));
        banco().executa(QStringLiteral("alter table conta add empresa varchar(15), add limite double, add lastro double,"
                                       " add tipo char(1), add NumeroConta varchar(20), add NomeBanco varchar(25),"
                                       " add Agencia varchar(10)"));
        banco().executa(QStringLiteral("update conta set tipo='C', empresa='MATRIZ', limite=500"));
        banco().executa(QStringLiteral("insert into conta (ClienteConta,ativa,tipo,empresa) values ('APLICACAO','S','I','MATRIZ')"));
        banco().executa(QStringLiteral("alter table vendedor add id_vendedor int, add RdeEmpresaDespesa text, add RdeEmpresaReceita text"));
        banco().executa(QStringLiteral("insert into vendedor (nome,id_vendedor) values ('ANA',7)"));
        // Matches the id_vendedor of ANA above, the row where the income statement form saves its
        // ticked companies.
        IdUsuarioLogado = QStringLiteral("7");
        // The companies offered to the user come from this table; its two rows, in this order, are
        // what the saved filter is compared with later.
        TabelaTempEmpresaV = QStringLiteral("tempempresava0");
        banco().executa(QStringLiteral("create table tempempresava0 (recno int auto_increment primary key, descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresava0 (descricao) values ('MATRIZ'),('FILIAL')"));
        // Starts from an empty registry so that the entry registered below for TTabelasAdmin is
        // the one that answers.
        LimpaRegistroFormularios();
        RegistraTelasFinanceiro();
        // The registration form's list over `saldo` is another screen's:
        // here its entry only records what it was asked.
        RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
        // The lambda holds the fixture's this, so the registration must not outlive the test;
        // TearDown clears the registry for that reason. The widget is deleted here because nothing
        // else in the test keeps it.
        RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarSaldo"),
                        [this](QWidget* w, const PedidoEntrada& p) {
                            pedidoSaldo = p;
                            delete w;
                        });
    }
    void TearDown() override {
        // The forms are looked up by class name and go before the registry is emptied and before
        // the base fixture takes down what they were working on. Deleting a null pointer does
        // nothing.
        for (const char* c : {"TFrmCprSaldo", "TExtratoBancario", "TFormDre"}) delete InstanciaFormulario(QString::fromLatin1(c));
        LimpaRegistroFormularios();
        AmbienteContas::TearDown();
    }
    // Writes one settled entry: expected and real value are equal, due and payment date are both
    // pago, and it is already reconciled, so it counts by either date. Type 4 is used for income
    // and 3 or 6 for expense. QString::number keeps six significant digits, so 310.5 is stored
    // whole; keep test amounts within that.
    void lanca(const char* tipo, const char* centro, double valor, const QDate& pago, const char* conta = "BANCO",
               const char* documento = "") {
        banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,CustoPrincipal,ValorPrevisto,ValorReal,DaTaVencimento,"
                                       "DataPagamento,TipoLancamento,ClienteConta,Conciliado,NumeroDocumento,Historico,"
                                       "FormaPagamento) values ('MATRIZ',") +
                        Aspas(QString::fromUtf8(tipo)) + u',' + Aspas(QString::fromUtf8(centro)) + u',' +
                        QString::number(valor) + u',' + QString::number(valor) + u',' + DataSqlTeste(pago) + u',' +
                        DataSqlTeste(pago) + QStringLiteral(",'NORMAL',") + Aspas(QString::fromUtf8(conta)) +
                        QStringLiteral(",'SIM',") + Aspas(QString::fromUtf8(documento)) +
                        QStringLiteral(",'Pagamento','DINHEIRO')"));
    }
    // Creates the form and calls its entry through the registry, the way a menu does. The cast
    // gives null when the registry produced some other class, so callers assert on the result
    // before using it.
    template <class T>
    T* abre(const char* classe, const char* entrada) {
        QWidget* f = CriaFormulario(QString::fromLatin1(classe));
        PedidoEntrada p;
        p.entrada = QString::fromLatin1(entrada);
        ChamaEntrada(f, QString::fromLatin1(classe), p);
        return qobject_cast<T*>(f);
    }
    PedidoEntrada pedidoSaldo;
};

TEST_F(TelaVisoes, FinanceMenuOpensTheRealBalanceAndStatementForms) {
    auto* saldo = abre<TFrmCprSaldo>("TFrmCprSaldo", "DadosEntradaSaldo");
    ASSERT_NE(saldo, nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(saldo));
    EXPECT_EQ(saldo->windowTitle(), QStringLiteral("Saldo bancário"));
    EXPECT_EQ(saldo->FimSaldo->text(), DataParaTexto(hoje));
    // Without the right the investment accounts are out of reach.
    EXPECT_FALSE(saldo->CkInvestimento->isEnabled());
    // findText gives -1 when no item matches. The account exists in conta, so its absence here
    // comes from the missing right; the next test grants the right and finds it.
    EXPECT_EQ(saldo->DblConta->findText(QStringLiteral("APLICACAO")), -1);
    EXPECT_EQ(saldo->DblConta->itemText(0), QStringLiteral(" "));
    SalvaCaptura(saldo, QStringLiteral("financeiro-saldo"));

    auto* extrato = abre<TExtratoBancario>("TExtratoBancario", "GeraExtrato");
    ASSERT_NE(extrato, nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(extrato));
    EXPECT_EQ(extrato->windowTitle(), QStringLiteral("Extrato Bancário"));
    // Switches the statement to future entries, which are selected by due date, and the label of
    // the start field has to follow.
    extrato->Futuro->click();
    EXPECT_EQ(extrato->LbInicio->text(), QStringLiteral("Vencimento início"));
    SalvaCaptura(extrato, QStringLiteral("financeiro-extrato"));
}

TEST_F(TelaVisoes, BalanceRunsOnAltSAndHandsTheListItsPeriod) {
    // Granted before the form is opened, because the check box and the account list are inspected
    // as they stand right after opening.
    direitos({QStringLiteral("cpracessoinvestimento")});
    lanca("4", "VENDAS", 250, QDate(2024, 1, 10));
    lanca("4", "VENDAS", 900, QDate(2024, 1, 10), "APLICACAO");
    auto* saldo = abre<TFrmCprSaldo>("TFrmCprSaldo", "DadosEntradaSaldo");
    ASSERT_TRUE(saldo->CkInvestimento->isEnabled());
    EXPECT_NE(saldo->DblConta->findText(QStringLiteral("APLICACAO")), -1);
    saldo->InicioSaldo->setText(QStringLiteral("01/01/2024"));
    saldo->FimSaldo->setText(QStringLiteral("31/01/2024"));
    // First run with the investment box unticked: APLICACAO is offered in the list and has an
    // entry in January, yet must get no row in saldo.
    AltS(saldo);
    EXPECT_EQ(pedidoSaldo.entrada, QStringLiteral("EditarSaldo"));
    // The period travels as one ready-made string, not as two dates.
    EXPECT_EQ(pedidoSaldo.argumentos, QStringList{QStringLiteral("01/01/2024 até 31/01/2024")});
    EXPECT_EQ(um(QStringLiteral("select entrada from saldo where clienteconta='BANCO'")).toDouble(), 250);
    EXPECT_EQ(um(QStringLiteral("select count(*) from saldo where clienteconta='APLICACAO'")), QStringLiteral("0"));
    saldo->CkInvestimento->setChecked(true);
    AltS(saldo);
    EXPECT_EQ(um(QStringLiteral("select entrada from saldo where clienteconta='APLICACAO'")).toDouble(), 900);
    // Counted after the second run: a total row left over from the first would make it two.
    EXPECT_EQ(um(QStringLiteral("select count(*) from saldo where clienteconta='ZZ ( Total ) ZZ'")), QStringLiteral("1"));
}

// Traces one account through March. The February entry gives an opening balance of 100 on 29/02,
// the day before the start in a leap year. Then 100 + 1500 = 1600 and 1600 - 400 = 1200 are the
// running balances, and the limit of 500 brings the closing figure to 1700.
TEST_F(TelaVisoes, StatementPrintsItsTitlesLinesAndTotals) {
    banco().executa(QStringLiteral("update conta set NumeroConta='987-6',NomeBanco='BANCO DO POVO',Agencia='0042' where ClienteConta='BANCO'"));
    lanca("4", "VENDAS", 1500, QDate(2024, 3, 4), "BANCO", "77");
    lanca("3", "ALUGUEL", 400, QDate(2024, 3, 6), "BANCO", "78");
    lanca("4", "VENDAS", 100, QDate(2024, 2, 28));
    ParametrosExtrato p;
    p.conta = QStringLiteral("BANCO");
    p.inicio = QStringLiteral("01/03/2024");
    p.fim = QStringLiteral("31/03/2024");
    const ResultadoExtrato r = GerarExtrato(p);
    ASSERT_TRUE(r.gerado);
    std::unique_ptr<TGenerico01> g(RelatorioExtrato(p, r));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("extrato.pdf"));
    g->relatorio.prepara();
    ASSERT_TRUE(g->relatorio.gravaPdf(pdf));
    // The -layout option pads columns with runs of spaces; simplified reduces them to one, so
    // phrases that span several cells can be searched as plain text.
    const QString texto = TextoPdf(pdf).simplified();
    for (const char* t : {"Extrato Bancário Conciliado", "Conta:BANCO Número:987-6 Banco:BANCO DO POVO Agência:0042",
                          "Limite = 500,00 Saldo em: 29/02/2024 = 100,00", "Centro Resultado", "Plano de Conta",
                          "1.600,00", "1.200,00", "77", "Total Entrada: 1.500,00", "Total Saídas: 400,00",
                          "Saldo com Limite: 1.700,00", "Saldo: 1.200,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Images are written only when a capture folder is configured; the checks don't depend on
    // them.
    if (!PastaCapturas().isEmpty()) SalvaCaptura(g->relatorio.prepara()->imagem(1, 96), QStringLiteral("financeiro-extrato-impressao"));

    // Without lines the page still carries the opening balance as the closing one.
    p.inicio = QStringLiteral("01/06/2024");
    p.fim = QStringLiteral("30/06/2024");
    const ResultadoExtrato vazio = GerarExtrato(p);
    // Nothing is dated in June, so the closing balance must equal the opening one: the 1200 left
    // at the end of March, with totals of zero.
    ASSERT_EQ(vazio.linhas, 0);
    std::unique_ptr<TGenerico01> v(RelatorioExtrato(p, vazio));
    v->relatorio.prepara();
    const QString pdfVazio = pasta.filePath(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(v->relatorio.gravaPdf(pdfVazio));
    const QString textoVazio = TextoPdf(pdfVazio).simplified();
    for (const char* t : {"Saldo em: 31/05/2024 = 1.200,00", "Saldo: 1.200,00", "Total Entrada: 0,00"})
        EXPECT_TRUE(textoVazio.contains(QString::fromUtf8(t))) << t << "\n" << textoVazio.toStdString();
}

// Income is 3200 + 2900 + 4100 = 10200 for sales plus 800 for services, 11000 in all. Expenses are
// rent 2400, commissions 310.50 and energy 450, 3160.50 in all. The balance is therefore 7839.50,
// and these figures are followed through grid, chart and print.
TEST_F(TelaVisoes, IncomeStatementGridChartAndPrint) {
    lanca("4", "VENDAS", 3200, QDate(2024, 1, 10));
    lanca("4", "SERVICOS", 800, QDate(2024, 2, 10));
    lanca("4", "VENDAS", 2900, QDate(2024, 2, 12));
    lanca("3", "ALUGUEL", 1200, QDate(2024, 1, 5));
    lanca("3", "ALUGUEL", 1200, QDate(2024, 2, 5));
    lanca("6", "COMISSOES", 310.5, QDate(2024, 2, 20));
    lanca("3", "ENERGIA", 450, QDate(2024, 3, 8));
    lanca("4", "VENDAS", 4100, QDate(2024, 3, 15));

    // The pointer turns null if the form is destroyed before the end of the test, and the final
    // delete then does nothing.
    QPointer<TFormDre> dre = new TFormDre;
    dre->resize(1100, 520);
    // Reopening shows what this workstation computed last, before any run.
    EXPECT_TRUE(CalculaDre(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"), QStringLiteral("(empresa<>'')"),
                           QStringLiteral("(empresa<>'')"), hoje));
    dre->show();
    QApplication::processEvents();
    // One column for the names, one for each of the three months and one for the total.
    ASSERT_EQ(dre->SortGrid->columnCount(), 5);
    EXPECT_EQ(dre->SortGrid->horizontalHeaderItem(1)->text(), QStringLiteral("2024/01"));
    EXPECT_EQ(dre->SortGrid->item(0, 0)->text(), QStringLiteral("  (+) Servicos"));
    EXPECT_EQ(dre->SortGrid->item(1, 4)->text(), QStringLiteral("10.200,00"));

    // Companies ticked per user: none on the revenue side empties it.
    dre->DataInicio->setText(QStringLiteral("01/01/2024"));
    dre->DataFim->setText(QStringLiteral("31/03/2024"));
    for (int i = 0; i < dre->CbEmpresaReceita->count(); ++i) dre->CbEmpresaReceita->item(i)->setCheckState(Qt::Unchecked);
    dre->BtSalvarFiltroClick();
    // A saved choice of no company is an empty string, not null: null would read as '-' here. The
    // expense side keeps both names, separated by a line break.
    EXPECT_EQ(um(QStringLiteral("select concat(coalesce(RdeEmpresaDespesa,'-'),'|',coalesce(RdeEmpresaReceita,'-')) from vendedor where id_vendedor=7")),
              QStringLiteral("MATRIZ\nFILIAL|"));
    dre->BtSigaClick();
    // With no revenue company the service and sales rows vanish and the income subtotal moves up
    // to row 0.
    EXPECT_EQ(dre->SortGrid->item(0, 0)->text(), QStringLiteral("  (+) Sub Total "));
    for (int i = 0; i < dre->CbEmpresaReceita->count(); ++i) dre->CbEmpresaReceita->item(i)->setCheckState(Qt::Checked);
    dre->BtSigaClick();
    // Two income rows and their subtotal, three expense rows and their subtotal, then the balance.
    ASSERT_EQ(dre->grade.linhas.size(), 8);

    // The chart of the sales line carries the grid's figures.
    dre->SortGrid->setCurrentCell(1, 1);
    dre->MenuItem2Click();
    // The chart opens as a window of its own and the click returns no pointer to it, so it is
    // searched among the visible top-level widgets.
    auto* grafico = qobject_cast<TGraficoDre*>(QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraficoDre*>(w) && w->isVisible()) return w;
        // The cast gives both returns the same type, which the lambda's return type deduction
        // requires.
        return static_cast<QWidget*>(nullptr);
    }());
    ASSERT_NE(grafico, nullptr);
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ(grafico->dados.totais, (QVector<double>{3200, 2900, 4100}));
    // value(0) gives null for a chart with no series, so the assertion below fails cleanly where
    // an index would stop the program.
    auto* serie = qobject_cast<QLineSeries*>(grafico->Grafico->chart()->series().value(0));
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->name(), QStringLiteral("Total Geral = 10.200,00"));
    const QString titulo = grafico->Grafico->chart()->title();
    EXPECT_TRUE(titulo.contains(QStringLiteral("Progressão de (+) Vendas"))) << titulo.toStdString();
    EXPECT_TRUE(titulo.contains(QStringLiteral("01/01/2024 até 31/03/2024"))) << titulo.toStdString();
    EXPECT_DOUBLE_EQ(serie->at(2).y(), 4100);

    if (!PastaCapturas().isEmpty()) {
        grafico->resize(560, 420);
        // Lets the new size reach the layout before the window is grabbed.
        QApplication::processEvents();
        const QImage tabela = dre->grab().toImage(), chart = grafico->grab().toImage();
        QImage junto(tabela.width(), tabela.height() + chart.height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and the chart is narrower than the grid, so the
        // margins beside it must be painted. With widths of 1100 and 560 it starts at x = 270.
        junto.fill(Qt::white);
        QPainter pintor(&junto);
        pintor.drawImage(0, 0, tabela);
        pintor.drawImage((tabela.width() - chart.width()) / 2, tabela.height(), chart);
        pintor.end();
        SalvaCaptura(junto, QStringLiteral("financeiro-dre"));
    }
    grafico->close();
    QApplication::processEvents();
    // The chart's work table must not survive its window.
    EXPECT_FALSE(existeTabela(QStringLiteral("rdegraf")));

    // A title cell drills into nothing.
    dre->SortGrid->setCurrentCell(3, 0);
    dre->MenuItem1Click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("de uma célula título !!!")));
    // Row 2 is the income subtotal. The two refusals have different texts, so the message kept
    // from the first can't satisfy the second check.
    dre->SortGrid->setCurrentCell(2, 1);
    dre->MenuItem1Click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("de uma célula totalizadora !!!")));

    // The printed statement: the template over the print table.
    const QString tabela = PreparaImpressaoDre(dre->grade);
    AtivaDbFrp(QStringLiteral("1"));
    DbFrp()->Zq(1)->setConexao(&proceda().Tmp);
    DbFrp()->Zq(2)->setConexao(&proceda().Tmp);
    // Row 1 goes alone to the first slot and the remaining rows to the second; the template binds
    // to the slots by name, so swapping them would swap its bands' data.
    DbFrp()->Zq(1)->setSql(QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno=1"));
    DbFrp()->Zq(2)->setSql(QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno<>1"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre());
    ASSERT_TRUE(DbFrp()->Zq(2)->abre());
    ValoresFast.TituloPrincipal = QStringLiteral("LOJA MODELO");
    ValoresFast.TituloSecundario = SubtituloDre(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"), {}, {});
    ValoresFast.TituloTerciario = QStringLiteral("DRE - Demonstrativo resultado do exercício");
    IniciaModelosImpressao();
    Relatorio r(QStringLiteral("dre"));
    QString erro;
    // The template asks for its data sets and its title values through the two callbacks, so slots
    // and ValoresFast must be filled before loading.
    ASSERT_TRUE(CarregaModelo(r, LocalizaModelo(QStringLiteral("dre11102017"), QString()),
                              [](const QString& n) { return DbFrp()->conjunto(n); },
                              [](const QString& n) { return ValoresFast.valor(n); }, &erro))
        << erro.toStdString();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("dre.pdf"));
    ASSERT_TRUE(r.gravaPdf(pdf));
    const QString texto = TextoPdf(pdf);
    for (const char* t : {"LOJA MODELO", "DRE - Demonstrativo resultado do exercício", "período de 01/01/2024 até 31/03/2024",
                          "Ano/Mês", "2024/03", "(+) Vendas", "10.200,00", "(-) Sub Total", "Saldo", "7.839,50", "3.160,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    if (!PastaCapturas().isEmpty()) SalvaCaptura(r.prepara()->imagem(1, 96), QStringLiteral("financeiro-dre-impressao"));
    // The slots are switched off before the table they read is dropped.
    AtivaDbFrp(QStringLiteral("0"));
    banco().executa(QStringLiteral("drop table ") + tabela);
    delete dre.data();
}

namespace {

// Runs a template over the data module's slots as they are and reads its PDF back.
QString TextoDoModelo(const char* modelo) {
    IniciaModelosImpressao();
    Relatorio r(QString::fromLatin1(modelo));
    QString erro;
    // A failure comes back as text: the caller's searches then fail and print the reason next to
    // the phrase they missed.
    if (!CarregaModelo(r, LocalizaModelo(QString::fromLatin1(modelo), QString()),
                       [](const QString& n) { return DbFrp()->conjunto(n); },
                       [](const QString& n) { return ValoresFast.valor(n); }, &erro))
        return QStringLiteral("ERRO ") + erro;
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("modelo.pdf"));
    r.prepara();
    if (!r.gravaPdf(pdf)) return QStringLiteral("ERRO pdf");
    return TextoPdf(pdf).simplified();
}

}  // namespace

TEST_F(TelaVisoes, TotalsPerCounterpartAndClientInvoiceTemplates) {
    // Written directly and not through lanca, because these entries need a client and must still
    // be open, with a real value of 0.
    banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,Cliente,DataVencimento,ValorPrevisto,ValorReal) values"
                                   " ('MATRIZ','1','ACME','2024-01-10',150,0),('MATRIZ','1','BETA','2024-02-10',70,0)"));
    const auto t = ImpressaoContas::TotalPorContraparte(QStringLiteral("select * from recpag where recpag.tipo=1 order by recno"));
    ASSERT_TRUE(t.feito);
    AtivaDbFrp(QStringLiteral("1"));
    DbFrp()->Zq(1)->setConexao(&proceda().Tmp);
    DbFrp()->Zq(2)->setConexao(&proceda().Tmp);
    DbFrp()->Zq(1)->setSql(QStringLiteral("select * from ") + t.nomes);
    DbFrp()->Zq(2)->setSql(QStringLiteral("select * from ") + t.valores + QStringLiteral(" order by recno"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre() && DbFrp()->Zq(2)->abre());
    ValoresFast.TituloTerciario = QStringLiteral("Totalizador financeiro (Pagar)");
    const QString totais = TextoDoModelo("totalclifor-16012017");
    for (const char* s : {"Totalizador financeiro (Pagar)", "ACME", "BETA", "150,00", "70,00"})
        EXPECT_TRUE(totais.contains(QString::fromUtf8(s))) << s << "\n" << totais.toStdString();
    // Closes the slots before the two total tables are discarded; the invoice below then sets them
    // up afresh.
    AtivaDbFrp(QStringLiteral("0"));
    ImpressaoContas::DescartaTotais(t);

    banco().executa(QStringLiteral("alter table cliente add endereco varchar(60), add numero varchar(10), add bairro varchar(30),"
                                   " add cidade varchar(30), add uf varchar(2), add cep varchar(12), add estado varchar(20),"
                                   " add inscricaoestadual varchar(20), add cgc varchar(20), add cpf varchar(14)"));
    const QString r = entrada(QStringLiteral("2"), 100, QDate(2024, 5, 10));
    // PreparaFaturaCompleta takes no argument: the entry to invoice is chosen by its mark in this
    // table, so it has to be there first.
    banco().executa(QStringLiteral("insert into marcaa0 values (") + Aspas(r) + u')');
    const FaturasContas::Fatura f = FaturasContas::PreparaFaturaCompleta();
    ASSERT_FALSE(f.tabela.isEmpty());
    AtivaDbFrp(QStringLiteral("1"));
    DbFrp()->Zq(1)->setConexao(&proceda().Tmp);
    DbFrp()->Zq(1)->setSql(QStringLiteral("select * from ") + f.tabela);
    // The second slot supplies the client's address data, found by the name that the prepared
    // invoice carries.
    DbFrp()->Zq(2)->setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(f.cliente));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre() && DbFrp()->Zq(2)->abre());
    const QString fatura = TextoDoModelo("faturacliente-17012017");
    // Covers the amount both ways, 100,00 in figures and CEM REAIS in words, besides the client,
    // the document and the due date.
    for (const char* s : {"FATURA", "JOAO DA SILVA", "D1", "10/05/2024", "100,00", "CEM REAIS"})
        EXPECT_TRUE(fatura.contains(QString::fromUtf8(s))) << s << "\n" << fatura.toStdString();
    AtivaDbFrp(QStringLiteral("0"));
    FaturasContas::DescartaFatura(f);
}
