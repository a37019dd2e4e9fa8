// The cash-register printing object: NotaVenda's dispatch, copies, the
// printed customer name, the term's printing, the raw 7 cm coil's bytes, the
// A5 note, and a counter sale printed all the way to the PDF printer.

#include "../Golden.h"
#include "../TabelasCaixa.h"
#include "common/telas/Avisos.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "movement/ImpressaoCaixaGancho.h"
#include "platform/rawprint/RAWPrinter.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"
#include "printing/DespachoCaixa.h"
#include "printing/RecibosTermicos.h"
#include "printing/telas/CxCaixaImp.h"
#include "printing/telas/NotasVenda.h"
#include "platform/report/PreImprime.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "support/DevolucaoJanela.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <QTimer>

#include <iostream>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the external pdftotext tool, with "-" sending the text to standard output; the layout
// switch keeps words near their place on the page. If the tool is missing or fails, the result is
// empty, and the callers' searches for expected text fail.
QString PdfParaTexto(const QString& pdf, bool layout = false) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    // The output is complete only once the process has ended, so the wait has to come before the
    // read; it gives up after 30 seconds.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Impressao {
    QStringList linhas;
    QString tipo;
    int fonte = 0;
    QString impressora;  // the program's printer while it printed
};

// A fixed pair of printers in place of the machine's own, so the tests can tell the consumer-note
// printer from the default one. The provider is installed by pointer: whoever installs it must
// take it out again before the object goes.
class ImpressorasDoCaixa final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return {QStringLiteral("Cupom Caixa"), QStringLiteral("Laser Escritorio")}; }
    QString padrao() const override { return QStringLiteral("Laser Escritorio"); }
    QSizeF papelMilimetros(const QString&) const override { return {}; }
};

// The common ground of the till's tests: one sale in a fresh database, known settings, and a
// printing object whose output is caught. A test sets the paper, runs notaVenda and then looks at
// the recorded lists: memo_ for the memo printer, dos_ and bruto_ for the two text roads, pausas_
// for the waits between copies.
class CaixaTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The return in the base class leaves only its own SetUp, so an unprepared database has to
        // be checked for again before tables are created.
        if (!preparado()) return;
        ASSERT_TRUE(programa_.isValid() && atual_.isValid());
        // The program folder and the current folder are separate temporary directories. PDFs
        // printed by the program land below the first; the tests write their own files into the
        // second.
        DefinePastaPrograma(programa_.path());
        QDir::setCurrent(atual_.path());
        NomeImpressora.clear();
        ReiniciaImpressoraCorrente();
        variaveis_ = std::make_unique<TVariaveis>();
        // The global is a plain pointer to an object the fixture owns. TearDown clears it before
        // the object is destroyed, so no later code follows a dead pointer.
        Variaveis = variaveis_.get();
        for (const char* t : {"venda", "vendadet", "os", "osdet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "cliente")));
        for (const char* t : {"recpag", "formapag"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), t)));
        CriaTabelasCaixa(banco(), 60);
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().EnderecoEmpresa1 = QStringLiteral("Rua das Flores, 100 - Centro");
        proceda().EnderecoEmpresa2 = QStringLiteral("Salvador - BA  Fone (71) 3333-4444");
        DataAtual = QStringLiteral("10/03/2024");
        HoraAtual = QStringLiteral("14:35");
        // Settings are global and outlive a test; starting from a default object keeps one test's
        // paper or printer out of the next.
        ConfigLocal = TConfigLocal{};
        ConfigLocal.TituloCaixa = QStringLiteral("Nota de Venda");
        ConfigModulo.CaixaPapelOrdemServico.clear();
        ClienteImpressao.clear();
        // The items add up to the sale, 2 x 22.5 + 8.9 = 53.9. The customer has both a CPF and a
        // CNPJ, and a legal name whose accent sets it apart from the trade name, so a test can see
        // which of the two was printed.
        banco().executa(QStringLiteral(
            "insert into venda (empresa,numero,cliente,vendedor,total,descontototal,nf) values "
            "('LOJA','VN-00000001/24','JOSE DA SILVA','MARIA',53.9,0,'');"
            "insert into vendadet (empresa,numero,qtde,codigo,descricao,detalhada,unidade,precovenda,vldesconto,total)"
            " values ('LOJA','VN-00000001/24',2,'0001','ARROZ TIPO 1 5KG','ARROZ TIPO 1 5KG','UN',22.5,0,45),"
            "('LOJA','VN-00000001/24',1,'0002','FEIJÃO CARIOCA 1KG','FEIJÃO CARIOCA 1KG','UN',8.9,0,8.9);"
            "insert into cliente (fantasia,nome,cpf,cgc,endereco,bairro,cidade) values"
            " ('JOSE DA SILVA','JOSÉ DA SILVA','123.456.789-09','12.345.678/0001-95','RUA A, 10','CENTRO','SALVADOR')"));
    }
    void TearDown() override {
        Variaveis = nullptr;
        ReiniciaImpressoraCorrente();
        SqlTeste::TearDown();
    }
    // Takes text rather than a number because the column does too: "abc" and an empty value are
    // among the cases.
    void vias(const char* v) {
        banco().executa(QStringLiteral("update configgrl set caixaviasvenda='") + QString::fromLatin1(v) + u'\'');
    }
    // A printing object whose memo and raw prints are recorded.
    std::unique_ptr<TCaixaImpressao> caixa() {
        // The recorders hold a pointer to the fixture, so the object must not outlive the test. A
        // print sent down a road with a recorder reaches no device.
        auto c = std::make_unique<TCaixaImpressao>();
        c->imprimeMemo = [this](const QStringList& l, const QString& t, int f) {
            // The current printer is read here, inside the print, because the program puts the
            // former one back afterwards and a later look would miss the change.
            memo_.push_back({l, t, f, ImpressoraCorrente()});
        };
        c->imprimeDos = [this](const QStringList& l) { dos_.push_back(l); };
        // The wait is noted and not kept, so a five-second pause between copies costs the tests
        // nothing.
        c->pausa = [this](int ms) { pausas_ << ms; };
        c->imprimeBruto = [this](const QStringList& l, const QString& porta) { bruto_.push_back({l, porta}); };
        return c;
    }
    // Prints straight away ("P") with no calling screen and no change. Tests that need a preview,
    // a screen or change call NotaVenda themselves.
    void notaVenda(TCaixaImpressao& c, const QString& forcado = QString(), const QString& tabela = QStringLiteral("venda")) {
        c.NotaVenda(tabela, tabela == u"os" ? QStringLiteral("osdet") : QStringLiteral("vendadet"), QStringLiteral("LOJA"),
                    QStringLiteral("VN-00000001/24"), QStringLiteral("P"), nullptr, 0, forcado, QStringLiteral("recpag"),
                    QStringLiteral("Venda"));
    }

    QTemporaryDir programa_, atual_;
    std::unique_ptr<TVariaveis> variaveis_;
    std::vector<Impressao> memo_;
    std::vector<QStringList> dos_;
    QList<int> pausas_;
    std::vector<std::pair<QStringList, QString>> bruto_;
};

TEST_F(CaixaTeste, CopiesRepeatTheRowsMarkedForThemAndOnlyThose) {
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP4200");
    // The text of the setting and the number of prints it must give: the three unusable values end
    // in one copy.
    for (const auto& [valor, esperadas] : std::vector<std::pair<const char*, size_t>>{{"", 1}, {"0", 1}, {"abc", 1}, {"3", 3}}) {
        vias(valor);
        memo_.clear();
        notaVenda(*caixa());
        // An ASSERT, because the loop below reads the first recorded print and needs one to exist.
        ASSERT_EQ(memo_.size(), esperadas) << valor;
        for (const Impressao& i : memo_) {
            EXPECT_EQ(i.tipo, QStringLiteral("Bematech - MP4200TH"));
            EXPECT_EQ(i.fonte, 7);
            EXPECT_EQ(i.linhas, memo_.front().linhas);
        }
    }
    // The A5 note is one copy whatever the setting.
    ConfigLocal.CaixaPapel = QStringLiteral("A5");
    int notas = 0;
    auto c = caixa();
    // The copies setting still holds "3" from the last round above, so a single call of the hook
    // shows that this row ignores it.
    c->a5Gancho = [&notas](TNSimplesA5&) { ++notas; };
    notaVenda(*c);
    EXPECT_EQ(c->LinhaDespachada(), 7);
    EXPECT_EQ(notas, 1);
}

TEST_F(CaixaTeste, EveryRowEndsWithItsDataSetsClosedAndTheConsumerPrinterForThisPrintOnly) {
    ImpressorasDoCaixa impressoras;
    DefineProvedorImpressoras(&impressoras);
    // The current printer has to be forgotten after the provider is installed; otherwise the name
    // found earlier would stay in use.
    ReiniciaImpressoraCorrente();
    ASSERT_EQ(ImpressoraCorrente(), QStringLiteral("Laser Escritorio"));
    ConfigLocal.ImpressoraNotaConsumidor = QStringLiteral("Cupom Caixa");
    // Rows that used to leave the object open, and one that closed it.
    for (const char* papel : {"BEMATECH - MP4200", "BEMATECH - MP4200 2 Linhas", "QUALQUER", "Bobina Térmica 48 colunas"}) {
        // "QUALQUER" matches no row and prints nothing, so for it the loop over the prints is
        // empty. What counts there is that the data sets are closed and the printer is back even
        // so.
        ConfigLocal.CaixaPapel = QString::fromUtf8(papel);
        memo_.clear();
        auto c = caixa();
        notaVenda(*c);
        // The data sets are members of the printing object, which is why it is kept in a variable
        // until they have been looked at.
        for (Consulta* q : {&c->VendaX, &c->VendaDetX, &c->Cliente, &c->RecPag, &c->ConfigBalMaq})
            EXPECT_FALSE(q->ativo()) << papel << " " << q->nome().toStdString();
        for (const Impressao& i : memo_) EXPECT_EQ(i.impressora, QStringLiteral("Cupom Caixa")) << papel;
        EXPECT_EQ(ImpressoraCorrente(), QStringLiteral("Laser Escritorio")) << papel;
    }
    // The provider is a local variable; the global pointer to it has to be cleared before it goes
    // out of scope.
    DefineProvedorImpressoras(nullptr);
}

TEST_F(CaixaTeste, PaperKindsThatPrintNothingSayItAndLogIt) {
    struct Caso {
        const char* papel;
        int linha;
        const char* trecho;
    } casos[] = {
        {"BOBINA 15 cm", 17, "não tem layout de impressão no caixa"},
        {"BEMATECH - TERMICA", 14, "não tem layout de impressão no caixa"},
        {"PAPEL DE PAO", 26, "não tem layout de impressão no caixa"},
    };
    for (const Caso& k : casos) {
        ConfigLocal.CaixaPapel = QString::fromUtf8(k.papel);
        // Log rows pile up over the cases, so each case compares with the count taken just before
        // it, and the messages are cleared for the same reason.
        const int antes = int(operacoesLog().count(QStringLiteral("impressão caixa")));
        apresentador_.limpa();
        auto c = caixa();
        notaVenda(*c);
        EXPECT_EQ(c->LinhaDespachada(), k.linha) << k.papel;
        EXPECT_TRUE(memo_.empty() && dos_.empty()) << k.papel;
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(k.trecho))) << k.papel;
        EXPECT_EQ(operacoesLog().count(QStringLiteral("impressão caixa")), antes + 1) << k.papel;
    }
    // A layout registered by its owner runs instead, with the row's argument.
    QStringList chamadas;
    // The registered function gets the printing object with the sale already open, as the number
    // read from VendaX shows. What follows the bar is the row's arguments, empty for this paper.
    RegistraLayoutCaixa(QStringLiteral("ImprimirBobina"), [&chamadas](TCaixaImpressao& c, const QStringList& a) {
        chamadas << c.VendaX.campo(u"numero").comoTexto() + u'|' + a.join(u',');
    });
    vias("2");
    ConfigLocal.CaixaPapel = QStringLiteral("BOBINA");
    notaVenda(*caixa());
    // Two copies mean two calls: the dispatcher repeats the whole layout, and the layout itself
    // knows nothing of copies.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("VN-00000001/24|"), QStringLiteral("VN-00000001/24|")}));
    // The register is global. Without this removal the function would still answer for "BOBINA" in
    // the coil test further down, which expects the built-in layout.
    RegistraLayoutCaixa(QStringLiteral("ImprimirBobina"), nullptr);
}

TEST_F(CaixaTeste, TheForcedPaperWinsAndServiceOrdersTakeTheirOwnPaper) {
    ConfigLocal.CaixaPapel = QStringLiteral("BOBINA");
    auto c = caixa();
    // The workstation's paper stays "BOBINA", row 12; row 6 can come only from the forced name.
    notaVenda(*c, QStringLiteral("Térmica 48 colunas descrição em 2 linhas"));
    EXPECT_EQ(c->LinhaDespachada(), 6);
    ASSERT_EQ(memo_.size(), 1u);
    // The caller's document title heads the receipt.
    EXPECT_TRUE(memo_[0].linhas.contains(QStringLiteral("                     Venda")));
    // This setting is looked at for the service-order table, and it wins over the workstation's
    // own paper, which is still the coil.
    ConfigModulo.CaixaPapelOrdemServico = QStringLiteral("Bobina Térmica FastReport");
    c = caixa();
    notaVenda(*c, QString(), QStringLiteral("os"));
    EXPECT_EQ(c->LinhaDespachada(), 1);
}

TEST_F(CaixaTeste, ThePrintedCustomerIsThisSalesAndIsAlwaysPutBack) {
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP4200");
    // No CPF at the counter: the sale's customer goes to the counter row.
    {
        auto c = caixa();
        notaVenda(*c);
        // With no CPF typed at the counter, the print itself writes to the counter row: the sale's
        // customer replaces the empty name and stays there afterwards.
        EXPECT_EQ(um(QStringLiteral("select cliente from cfbalcao")), QStringLiteral("JOSE DA SILVA"));
    }
    EXPECT_EQ(ClienteImpressao, QString());
    // A name from before comes back too, and a print with a CPF recorded
    // leaves it as it was.
    ClienteImpressao = QStringLiteral("OUTRO");
    // The global name is borrowed for the length of the print. Whatever it held before, an empty
    // text or another customer, must be there again at the end.
    notaVenda(*caixa());
    EXPECT_EQ(ClienteImpressao, QStringLiteral("OUTRO"));
    // A CPF means the operator identified the buyer, so the counter row's own name has to survive
    // the print.
    banco().executa(QStringLiteral("update cfbalcao set cpf='111.222.333-44', cliente='CONSUMIDOR'"));
    ClienteImpressao.clear();
    notaVenda(*caixa());
    EXPECT_EQ(ClienteImpressao, QString());
    EXPECT_EQ(um(QStringLiteral("select cliente from cfbalcao")), QStringLiteral("CONSUMIDOR"));
}

TEST_F(CaixaTeste, TheTermPrintsAloneAfterTheReceiptOrWithItByLayout) {
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CREDIARIO");
    // One open instalment in a form that is on the list: this is what makes the receipts below ask
    // for the customer's signature.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento) values "
        "('LOJA','VN-00000001/24-F01','JOSE DA SILVA','2','CREDIARIO',53.9,0,'2024-04-10')"));
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP4200");
    notaVenda(*caixa());
    // On this paper the term is a print of its own after the receipt, equal to what the builder
    // gives when called directly.
    ASSERT_EQ(memo_.size(), 2u);
    EXPECT_EQ(memo_[1].linhas, TermoReconhecimentoDivida(QStringLiteral("VN-00000001/24"), QStringLiteral("JOSE DA SILVA")));
    memo_.clear();
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP4200 2 Linhas");
    notaVenda(*caixa());
    // On this one the term is part of the receipt, so there is one print and it holds the term's
    // heading.
    ASSERT_EQ(memo_.size(), 1u);
    EXPECT_TRUE(memo_[0].linhas.contains(QStringLiteral("------- Termo de reconhecimento de dívida ------")));
    memo_.clear();
    ConfigLocal.CaixaPapel = QStringLiteral("Térmica 48 colunas descrição em 2 linhas");
    notaVenda(*caixa());
    ASSERT_EQ(memo_.size(), 2u);
    EXPECT_EQ(memo_[0].linhas, memo_[1].linhas);
    // The list was not cleared between the three papers, so a single entry also shows that the
    // first two did not pause. This layout waits five seconds between its two identical copies.
    EXPECT_EQ(pausas_, QList<int>{5000});
    // Appending twice gives the term twice.
    proceda().MemoApoio.clear();
    auto c = caixa();
    // The term is appended to the shared buffer, which the function does not empty. Customer X is
    // not registered, so each term has 19 lines and two of them make 38.
    c->ImprimirReconhecimentoDivida(QStringLiteral("1"), QStringLiteral("X"));
    c->ImprimirReconhecimentoDivida(QStringLiteral("1"), QStringLiteral("X"));
    EXPECT_EQ(proceda().MemoApoio.size(), 38);
}

TEST_F(CaixaTeste, TheSevenCentimetreCoilGoesRawInTheTextPrintersCodePage) {
    const QString arquivo = atual_.filePath(QStringLiteral("lp0"));
    // The prefix before the path sends the raw print to a file in place of a device, which lets
    // the test read the exact bytes. The path is copied into the function because the profile
    // reader stays set after this test's variables are gone.
    proceda().PrintDos.LePerfilPadrao = [arquivo] { return PrefixoArquivoImpressora + arquivo; };
    ConfigLocal.CaixaPapel = QStringLiteral("BOBINA 7 cm");
    // As the sales screen reaches it: through the hook, one object per print.
    RegistraTelasCaixa();
    // The request writes the table names in other capitals than the rest of the tests do, as the
    // sales screen may pass them; the dispatch has to cope with both.
    PedidoNotaVenda p;
    p.TabelaMovimento = QStringLiteral("VENDA");
    p.TabelaItens = QStringLiteral("VendaDet");
    p.Empresa = QStringLiteral("LOJA");
    p.Numero = QStringLiteral("VN-00000001/24");
    p.Modo = QStringLiteral("P");
    p.TabelaFinanceiro = QStringLiteral("recpag");
    p.TituloDocumento = QStringLiteral("Venda");
    // The hook makes its own printing object, without recorders, so the bytes really travel the
    // raw road.
    NotaVendaGancho(p);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Four line ends come before the control byte: the empty first line and three lines of one
    // blank, as the coil's line list begins too.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\n\r \n\r \n\r \n\r\x12")));
    // "FEIJÃO" in code page 850: Ã is 0xC7.
    EXPECT_TRUE(bytes.contains(QByteArray("FEIJ\xC7O")));
    // The date is masked since the print reads the clock; the other bytes are compared as they
    // are.
    EXPECT_TRUE(ConfereGolden(QStringLiteral("bobina7cm-bruta.golden"), MascaraData(bytes)));
}

TEST_F(CaixaTeste, TheA5NoteListsThePaymentsOrTheQuotationsObservation) {
    ConfigLocal.CaixaPapel = QStringLiteral("A5");
    // One payment settled and one still open: the settled one's line ends with the date and amount
    // paid, the open one's stops after the document.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valororiginal,valorreal,"
        "datavencimento,datapagamento) values ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','4','DINHEIRO',20,20,20,"
        "'2024-03-10','2024-03-10'),('LOJA','VN-00000001/24-F02','JOSE DA SILVA','2','BOLETO',33.9,33.9,0,'2024-04-10',null)"));
    QString texto, pdf;
    QStringList memo;
    double altura = 0;
    auto c = caixa();
    // The note is handed over ready-filled and belongs to the caller, so the test copies what it
    // needs into its own variables. Preparing has to come before saving, because the PDF is
    // written from the prepared pages.
    c->a5Gancho = [&](TNSimplesA5& n) {
        memo = n.c(QStringLiteral("QRMemo1")).texto.split(u'\n');
        altura = n.c(QStringLiteral("QRMemo1")).area.height();
        pdf = atual_.filePath(QStringLiteral("a5.pdf"));
        n.relatorio.prepara();
        n.relatorio.gravaPdf(pdf);
    };
    notaVenda(*c);
    ASSERT_EQ(memo.size(), 2);
    EXPECT_EQ(memo[0], QStringLiteral("Pag Doc:VN-00000001/24-F01  Venc:10/03/2024  R$:20,00  DINHEIRO  Doc.:  Pago:10/03/2024  R$:20,00"));
    EXPECT_EQ(memo[1], QStringLiteral("Pag Doc:VN-00000001/24-F02  Venc:10/04/2024  R$:33,90  BOLETO  Doc.:"));
    // The memo's height depends on what it holds: 80 for these two payments, 70 for the
    // observation below.
    EXPECT_EQ(altura, 20 * 3 + 20);
    // Line breaks and runs of blanks depend on how the text is taken out of the PDF; folding them
    // into single blanks makes the search independent of that.
    texto = PdfParaTexto(pdf).simplified();
    for (const char* t : {"LOJA DO CENTRO LTDA", "Nota de Venda", "VN-00000001/24", "JOSÉ DA SILVA", "12.345.678/0001-95",
                          "ARROZ TIPO 1 5KG", "53,90", "Vendedor:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    // The title decides what the memo shows. The payments are still in the table, yet a quotation
    // prints the observation from the settings instead.
    ConfigLocal.TituloCaixa = QStringLiteral("Orçamento");
    c = caixa();
    c->a5Gancho = [&](TNSimplesA5& n) {
        memo = QStringList{n.c(QStringLiteral("QRMemo1")).texto};
        altura = n.c(QStringLiteral("QRMemo1")).area.height();
    };
    notaVenda(*c);
    // The text is not split this time, so the line break the note adds after the observation is
    // part of the comparison.
    EXPECT_EQ(memo, QStringList{QStringLiteral("Validade da proposta: 10 dias\n")});
    EXPECT_EQ(altura, 70);
}

TEST_F(CaixaTeste, ACounterSalePrintedToThePdfPrinterGivesTheGoldenText) {
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP4200");
    // Built directly and not through caixa(), so no recorder stands in the way and the print goes
    // all the way to the PDF printer.
    auto c = std::make_unique<TCaixaImpressao>();
    notaVenda(*c);
    const QDir pasta(JuntaCaminho(programa_.path(), QStringLiteral("pdf")));
    const QStringList pdfs = pasta.entryList({QStringLiteral("memo*.pdf")}, QDir::Files, QDir::Time);
    // The folder lies in this test's temporary directory, so the one file found is the one just
    // printed.
    ASSERT_EQ(pdfs.size(), 1) << pasta.path().toStdString();
    const QString pdf = pasta.filePath(pdfs.first());
    // The print reads the server's clock again: the date line is compared by its shape.
    EXPECT_TRUE(ConfereGolden(QStringLiteral("balcao-mp4200.golden"), MascaraData(BytesDasLinhas(proceda().MemoApoio))));
    // Every printed line of the golden text is on the page, in order.
    // Blanks as the PDF text gives them back: one between words.
    const QString texto = PdfParaTexto(pdf, true).simplified();
    if (qEnvironmentVariableIsSet("ZELVAR_MOSTRA_PDF")) std::cerr << texto.toStdString();
    // The search goes on from the last hit, so the lines must appear on the page in the receipt's
    // order. A line that is not found leaves the start where it was, and the following ones are
    // still looked for.
    int desde = 0;
    for (const QString& linha : proceda().MemoApoio) {
        // Blank lines leave no trace in the folded text, and an empty search string would be found
        // at once.
        if (linha.trimmed().isEmpty()) continue;
        const int achou = texto.indexOf(linha.simplified(), desde);
        EXPECT_GE(achou, 0) << linha.toStdString();
        if (achou >= 0) desde = achou;
    }
}

}  // namespace

namespace {

// The picture of the 48-column receipt's preview for the documentation:
// runs only when ZELVAR_CAPTURA_RECIBO names the file to write (under a real
// X server).
TEST_F(CaixaTeste, CapturaDoReciboTermico) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA_RECIBO");
    if (destino.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA_RECIBO not set";
    banco().executa(QStringLiteral("update cfbalcao set pagamento1=60"));
    const ReciboTexto r = MontaTermica46(QStringLiteral("Caixa"),
                                         {QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("LOJA"),
                                          QStringLiteral("VN-00000001/24")},
                                         QString(), 6.10, false);
    bool salvo = false;
    // The timer has to be set before MostraMemo, which does not return while its modal window is
    // open. It fires inside that window's event loop, takes the picture and closes the window, and
    // the close is what lets the test go on.
    QTimer::singleShot(700, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->resize(520, 860);
            // Lets the new size reach the layout before the picture is taken.
            QCoreApplication::processEvents();
            salvo = w->grab().save(destino);
            w->close();
        }
    });
    MostraMemo(&r.linhas, QString(), QStringLiteral("E"), QStringLiteral("Cupom do Caixa"),
               QStringLiteral("Bematech - MP4200TH"), QString(), QString(), QString());
    // Stays false if no modal window was up when the timer fired or the file could not be written.
    EXPECT_TRUE(salvo);
}

}  // namespace

namespace {

TEST_F(CaixaTeste, TheCoilRowsPrintTheirLayoutsThroughTheirOwnPaths) {
    // Ties each paper to its dispatch row, the road its output takes and one line known to be its
    // own. The row number alone would not show a layout wired to the wrong printer function.
    struct Caso {
        const char* papel;
        int linha;
        const char* caminho;  // "dos", "bruto", "porta" or the memo printer's kind
        const char* inicio;   // the start of a line the receipt must hold
    } casos[] = {
        {"BOBINA", 12, "dos", "               Qtde|Codigo|"},
        {"BOBINA 12 cm", 16, "dos", "Qtde|  Codigo  |  Codigo Barra"},
        {"BOBINA 16 cm", 13, "bruto", " Qtde | Codigo |"},
        {"BOBINA DIRETO NA IMPRESSORA", 9, "porta", "               Cli:JOSE DA SILVA"},
        {"BEMATECH - MP20CI", 18, "bruto", "Qtde|  Codigo  |Und|"},
        {"BEMATECH - MP20MI", 19, "bruto", "ITEM    CODIGO"},
        {"BOBINA 12 cm sem Código de Barra", 20, "bruto", "ITEM    CODIGO"},
        {"Bobina Térmica 41 colunas", 3, "Bematech - MP4200TH", "Qtde| Cod |  Descricao  |"},
        {"Genérica 48 colunas descrição em 2 linhas", 2, "Generica", "Qtde|   Codigo  |unidade|"},
        {"EPSON TM-T20", 21, "Bematech - MP4200TH", "Qtde| Cod |  Descricao   |"},
        {"Papel de cartão de crédito", 24, "cartaocredito", "qt|   Descricao  |Valor|SubTot"},
        {"BOBINA 10 cm", 15, "bruto", "Codigo|Codigo Fabrica|"},
        {"CARTA RAPIDO", 10, "bruto", "|  Codigo   | Qtde |"},
        {"CARTA RAPIDO COMPRIMIDA", 11, "bruto", "Numero     :VN-00000001/24"},
    };
    for (const Caso& k : casos) {
        ConfigLocal.CaixaPapel = QString::fromUtf8(k.papel);
        // All three recorders are emptied, so the sizes checked below count this paper's prints
        // alone.
        memo_.clear();
        dos_.clear();
        bruto_.clear();
        auto c = caixa();
        notaVenda(*c);
        EXPECT_EQ(c->LinhaDespachada(), k.linha) << k.papel;
        const QString caminho = QString::fromUtf8(k.caminho);
        QStringList linhas;
        if (caminho == u"dos") {
            ASSERT_EQ(dos_.size(), 1u) << k.papel;
            linhas = dos_[0];
        } else if (caminho == u"bruto" || caminho == u"porta") {
            ASSERT_EQ(bruto_.size(), 1u) << k.papel;
            // Both roads use the raw recorder and differ by the port: the direct paper names the
            // parallel port, the others leave it empty.
            EXPECT_EQ(bruto_[0].second, caminho == u"porta" ? QStringLiteral("/dev/lp0") : QString()) << k.papel;
            linhas = bruto_[0].first;
        } else {
            ASSERT_EQ(memo_.size(), 1u) << k.papel;
            EXPECT_EQ(memo_[0].tipo, caminho) << k.papel;
            // The font size belongs to the layout: 0 for the generic printer, 8 for the 41-column
            // coil of row 3, and 7 for the other memo layouts.
            EXPECT_EQ(memo_[0].fonte, caminho == u"Generica" ? 0 : k.linha == 3 ? 8 : 7) << k.papel;
            linhas = memo_[0].linhas;
        }
        const QString inicio = QString::fromUtf8(k.inicio);
        // The line may stand anywhere in the receipt, since the headings above it differ from
        // layout to layout.
        EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(), [&](const QString& l) { return l.startsWith(inicio); }))
            << k.papel;
    }
}

TEST_F(CaixaTeste, SignedCopiesPrintTwiceWithAPauseBetweenThem) {
    // The generic receipt: an open card instalment listed for the term.
    ConfigLocal.FormaPagamentoComprovante = QStringLiteral("CARTAO CREDITO");
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento) values"
        " ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','2','CARTAO CREDITO',53.9,0,'2024-04-10')"));
    ConfigLocal.CaixaPapel = QStringLiteral("Genérica 48 colunas descrição em 2 linhas");
    notaVenda(*caixa());
    // The copies setting is empty, which means one copy, so the second print comes from the
    // instalment that needs a signature. Both hold the term, one for each side.
    ASSERT_EQ(memo_.size(), 2u);
    EXPECT_EQ(memo_[0].linhas, memo_[1].linhas);
    EXPECT_TRUE(memo_[0].linhas.contains(QStringLiteral("------- Termo de reconhecimento de dívida ------")));
    EXPECT_EQ(pausas_, QList<int>{5000});

    // The exchange-line coil: the second form listed gives two jobs and the
    // operator is told to tear off the first.
    banco().executa(QStringLiteral("update cfbalcao set pagamento2=20,forma2='CARTAO CREDITO'"));
    ConfigLocal.CaixaPapel = QStringLiteral("BEMATECH - MP20MI");
    apresentador_.limpa();
    notaVenda(*caixa());
    ASSERT_EQ(bruto_.size(), 2u);
    // The two jobs are not equal here: the first has 10 lines more than the second. Between them
    // the operator gets a message to answer, not a timed pause.
    EXPECT_EQ(bruto_[0].first.size(), bruto_[1].first.size() + 10);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Pausa para Retirar Documento !!!")));
}

TEST_F(CaixaTeste, TheCardSlipIsBuiltOnceAndPrintedPerCopyAndTheVoucherGoesRaw) {
    vias("2");
    ConfigLocal.CaixaPapel = QStringLiteral("Papel de cartão de crédito");
    notaVenda(*caixa());
    ASSERT_EQ(memo_.size(), 2u);
    // Equal copies also rule out a shared buffer that was not emptied, which would make the second
    // slip hold the first one's lines as well.
    EXPECT_EQ(memo_[0].linhas, memo_[1].linhas);
    for (const Impressao& i : memo_) EXPECT_EQ(i.fonte, 7);

    // A clock tick between two copies (the program's timers keep the time
    // fresh) does not make the second copy differ from the first.
    ConfigLocal.CaixaPapel = QStringLiteral("BOBINA 10 cm");
    auto bobina = caixa();
    // Replaces the recorder with one that also moves the program's clock after each copy. A
    // receipt built again for the second copy would show the new time and differ, so equality
    // shows that the lines were fixed before the first print.
    bobina->imprimeBruto = [this](const QStringList& l, const QString& porta) {
        bruto_.push_back({l, porta});
        DataHoraAtual = QStringLiteral("01/01/2000 00:00:01");
    };
    notaVenda(*bobina);
    ASSERT_EQ(bruto_.size(), 2u);
    EXPECT_EQ(bruto_[0], bruto_[1]);

    // The sales screen's voucher: built in the buffer, sent raw.
    memo_.clear();
    // The voucher is not reached through NotaVenda's dispatch but by a call of its own. It ends at
    // the memo recorder with an empty printer kind.
    caixa()->BobinaComprovanteServico(QStringLiteral("OS-1"), QStringLiteral("LOJA"));
    ASSERT_EQ(memo_.size(), 1u);
    EXPECT_EQ(memo_[0].tipo, QString());
    EXPECT_TRUE(memo_[0].linhas.contains(QStringLiteral("         COMPROVANTE DE SERVICOS          ")));
}

TEST_F(CaixaTeste, AParallelPortThatDoesNotOpenLosesTheRunWithALogRowAndTheProgramGoesOn) {
    ConfigLocal.CaixaPapel = QStringLiteral("BOBINA DIRETO NA IMPRESSORA");
    // No recorders here, so the real port is tried. Its folder does not exist and the opening is
    // bound to fail.
    TCaixaImpressao c;
    c.portaParalela = QStringLiteral("/nao/existe/lp0");
    apresentador_.limpa();
    const int antes = int(operacoesLog().count(QStringLiteral("impressão")));
    notaVenda(c);
    EXPECT_EQ(c.LinhaDespachada(), 9);
    // The failure leaves one log row and a message naming the port, and the call returns normally:
    // a printer that is off must not stop the sale.
    EXPECT_EQ(operacoesLog().count(QStringLiteral("impressão")), antes + 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("/nao/existe/lp0")));
}

}  // namespace

#include "platform/report/Paginas.h"
#include "support/CapturaTela.h"

namespace {

TEST_F(CaixaTeste, TheDispatchAndCustodyNotesListTheGoodsWithTheirClosingTexts) {
    banco().executa(QStringLiteral("update venda set placa='PEDIDO 77'"));
    // The note takes whole queries instead of a document number, so the caller decides which rows
    // are listed.
    const QString cabecalho = QStringLiteral("select * from venda where numero='VN-00000001/24'");
    const QString linhas = QStringLiteral("select * from vendadet where numero='VN-00000001/24'");
    struct Resultado {
        QString tipo, numero, memo, cpf, qtde;
        int copias = 0;
        bool precos = true;
    } r;
    auto c = caixa();
    // The hook sees the note once its fields are filled. The values are assigned by position, so
    // their order must stay that of the struct's members; the same hook serves both calls below.
    c->notaA4Gancho = [&r](TCaixaSimplesA4& n, int copias) {
        r = {n.c(QStringLiteral("QrTipoNota")).texto, n.c(QStringLiteral("QrNumero")).texto,
             n.c(QStringLiteral("QrMemo1")).texto,   n.c(QStringLiteral("CpfCnpj")).texto,
             n.c(QStringLiteral("QtdeItens")).texto, copias, n.c(QStringLiteral("QrPrecoVenda")).visivel};
    };
    // An empty title gives "Expedição". The sale's placa field, when filled, takes the place of
    // the number in QrNumero, while the heading keeps the document's own number.
    c->ImpNotaExpedicao(cabecalho, linhas, QStringLiteral("V"), 2.5, 1, QString(), QString());
    EXPECT_EQ(r.tipo, QStringLiteral("Expedição VN-00000001/24"));
    EXPECT_EQ(r.numero, QStringLiteral("PEDIDO 77"));
    EXPECT_EQ(r.memo, QStringLiteral("Confirmo Recebimento de Todas as Mercadorias acima citadas."));
    EXPECT_EQ(r.cpf, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(r.qtde, QStringLiteral("2,5"));
    // Whoever hands out the goods gets quantities without prices.
    EXPECT_FALSE(r.precos);
    EXPECT_EQ(ModoImpressao, QStringLiteral("V"));

    // Now the fallbacks: with an empty placa the document's number is printed, and with an empty
    // CPF the CNPJ takes its place.
    banco().executa(QStringLiteral("update venda set placa='',observacao='Entregar pela manhã'"));
    banco().executa(QStringLiteral("update cliente set cpf=''"));
    c->ImpNotaExpedicao(cabecalho, linhas, QStringLiteral("V"), 3, 2, QString(), QStringLiteral("Custódia"));
    EXPECT_EQ(r.tipo, QStringLiteral("Custódia VN-00000001/24"));
    EXPECT_EQ(r.numero, QStringLiteral("VN-00000001/24"));
    EXPECT_EQ(r.cpf, QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(r.qtde, QStringLiteral("3"));
    EXPECT_EQ(r.copias, 2);
    const QStringList memo = r.memo.split(u'\n');
    // The sale's observation and a rule of 100 dashes come before the closing text, and the
    // custody title brings a warning of its own as the last line.
    ASSERT_EQ(memo.size(), 4);
    EXPECT_EQ(memo[0], QStringLiteral("Entregar pela manhã"));
    EXPECT_EQ(memo[1], QString(100, u'-'));
    EXPECT_TRUE(memo[3].startsWith(QStringLiteral("Atenção: O extravio desta Nota de Custódia")));

    // The note as it prints.
    std::unique_ptr<Relatorio> feito;
    QString texto;
    c->notaA4Gancho = [&](TCaixaSimplesA4& n, int) {
        n.relatorio.prepara();
        const QString pdf = atual_.path() + QStringLiteral("/expedicao.pdf");
        // Inside a lambda the ASSERT leaves the lambda and not the test. The text then stays
        // empty, and the searches below report the failure.
        ASSERT_TRUE(n.relatorio.gravaPdf(pdf));
        texto = PdfParaTexto(pdf);
        if (!PastaCapturas().isEmpty()) SalvaCaptura(n.relatorio.preparadas()->imagem(1, 96), QStringLiteral("nota-expedicao"));
    };
    c->ImpNotaExpedicao(cabecalho, linhas, QStringLiteral("V"), 3, 1, QString(), QString());
    for (const char* s : {"Expedição VN-00000001/24", "ARROZ TIPO 1 5KG", "FEIJÃO CARIOCA 1KG", "Recebido",
                          "Confirmo Recebimento de Todas as Mercadorias acima citadas."})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    // 22,50 is the rice's unit price: this checks on the finished page what the field's visibility
    // promised above.
    EXPECT_FALSE(texto.contains(QStringLiteral("22,50"))) << texto.toStdString();
}

}  // namespace

#include "schema/EsquemaProdutos.h"

namespace {

TEST_F(CaixaTeste, TheA4CashNoteAddsTheFeeBackShowsTheCnpjForAnEmptyMaskAndWeighsPersonalisedNotes) {
    // The note looks up weights in the product table, which the fixture does not create.
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
    // The finance row holds what is left after the card company's 5 per cent: 95 / (1 - 0.05) =
    // 100, the amount the customer pays. Adding 5 per cent to 95 would give 99,75 instead. The
    // customer's cpf is a mask without digits, which must count as empty.
    banco().executa(QStringLiteral(
        "insert into formapag (descricao,administracao) values ('CARTAO CREDITO',5);"
        "insert into recpag (empresa,documento,cliente,tipo,formapagamento,valorprevisto,valorreal,datavencimento,"
        "NumeroDocumento) values ('LOJA','VN-00000001/24-F01','JOSE DA SILVA','2','CARTAO CREDITO',95,0,'2024-04-10',"
        "'AUT-123');"
        "insert into estoque (empresa,codigo,descricao,peso) values ('LOJA','0001','ARROZ',1.5);"
        "update cliente set cpf='.   .  -'"));
    struct Resultado {
        QString memo, cpf, peso;
        bool pesoVisivel = false;
        int copias = 0;
    } r;
    const auto grava = [&r](TCaixaSimplesA4& n, int copias) {
        r = {n.c(QStringLiteral("QrMemo1")).texto, n.c(QStringLiteral("CpfCnpj")).texto, n.c(QStringLiteral("QrPEso")).texto,
             n.c(QStringLiteral("QrPEso")).visivel, copias};
    };
    ConfigLocal.CaixaPapel = QStringLiteral("A4");
    auto c = caixa();
    c->notaA4Gancho = grava;
    notaVenda(*c);
    EXPECT_EQ(c->LinhaDespachada(), 8);
    EXPECT_TRUE(r.memo.startsWith(
        QStringLiteral("Doc:VN-00000001/24-F01  Venc:10/04/2024  R$:100,00  CARTAO CREDITO  Doc.:AUT-123")))
        << r.memo.toStdString();
    EXPECT_EQ(r.cpf, QStringLiteral("12.345.678/0001-95"));
    // The plain A4 note fills in no visible weight; the personalised paper below does.
    EXPECT_FALSE(r.pesoVisivel);
    EXPECT_EQ(r.copias, 1);

    vias("2");
    ConfigLocal.CaixaPapel = QStringLiteral("PERSONALIZADO");
    auto p = caixa();
    p->notaA4Gancho = grava;
    notaVenda(*p);
    EXPECT_TRUE(r.pesoVisivel);
    // Quantity times the product's weight, 2 x 1.5 = 3. The beans have no row in the product table
    // and add nothing.
    EXPECT_EQ(r.peso, QStringLiteral("3"));
    // The number of copies is handed to the note as a count.
    EXPECT_EQ(r.copias, 2);
}

// The legal name on the A4 cash note follows the till's option "Imprime
// razão social" of this workstation (the configuration editor keeps it
// among the per-machine options); a network row of that name decides nothing.
TEST_F(CaixaTeste, TheA4CashNoteShowsTheLegalNameByTheWorkstationsOption) {
    banco().executa(QStringLiteral("create table if not exists cfblob (recno int auto_increment primary key, nome varchar(100),"
                                   " status varchar(1))"));
    struct Caso {
        const char* quem;
        bool local;       // the workstation's option switched on
        const char* rede; // a network row of the name, or none
        bool mostra;
    } casos[] = {
        {"the workstation's option on", true, nullptr, true},
        {"off", false, nullptr, false},
        {"off here, a network row on", false, "T", false},
    };
    ConfigLocal.CaixaPapel = QStringLiteral("A4");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.quem);
        // The option is on when its name is in the workstation's list, written in small letters,
        // and off when the list is without it.
        proceda().ListaConfigLocal = k.local ? QStringList{QStringLiteral("imprimerazaosocial")} : QStringList{};
        // Clears the former case's row, so a network row exists just in the case that asks for
        // one.
        banco().executa(QStringLiteral("delete from cfblob"));
        if (k.rede)
            banco().executa(QStringLiteral("insert into cfblob (nome,status) values ('ImprimeRazaoSocial','%1')")
                                .arg(QLatin1String(k.rede)));
        // Both start as false, which two of the cases also expect; the first case needs true and
        // so proves that the hook is reached and the fields are read.
        bool razao = false, nome = false;
        auto c = caixa();
        c->notaA4Gancho = [&](TCaixaSimplesA4& n, int) {
            razao = n.c(QStringLiteral("QrRsocial")).visivel;
            nome = n.c(QStringLiteral("QrNome")).visivel;
        };
        notaVenda(*c);
        EXPECT_EQ(razao, k.mostra);
        EXPECT_EQ(nome, k.mostra);
    }
}

// The screen that printed an A4 note hands itself over to the note's
// preview, which is shown without waiting for it: the screen is minimised
// while the preview is up and comes back maximised, in front and with the
// keyboard, once it has left the screen by any road.  It came back at once,
// under the preview just opened.
TEST_F(CaixaTeste, TheCallingScreenComesBackOnceTheA4PreviewIsGoneByEveryRoad) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
    ConfigLocal.CaixaPapel = QStringLiteral("A4");
    // Tells the preview from other windows by its type, so the check does not depend on a title.
    const auto ehPrevia = [](QWidget* w) { return qobject_cast<TPreImprime*>(w) != nullptr; };
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        // A new screen for each way out, declared before the printing object so that it outlives
        // the object that was given its address.
        QWidget venda;
        venda.showMaximized();
        auto c = caixa();
        const DevolucaoVista v = ConfereDevolucao(
            &venda,
            [&] {
                // Called directly and not through the helper: this needs the preview mode "V" and
                // a real calling screen, where the helper prints at once and passes none.
                c->NotaVenda(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("LOJA"),
                             QStringLiteral("VN-00000001/24"), QStringLiteral("V"), &venda, 0, QString(),
                             QStringLiteral("recpag"), QStringLiteral("Venda"));
            },
            ehPrevia, saida, QStringLiteral("BtSair"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString();
        // Coming back is not enough: the screen must be maximised again and not left at a normal
        // size.
        EXPECT_TRUE(venda.windowState() & Qt::WindowMaximized);
    }
}

}  // namespace

#include "platform/report/Modelo.h"
#include "printing/DadosRelatorio.h"

namespace {

TEST_F(CaixaTeste, TheDebtAcknowledgementTemplateGetsTheCustomersCodeAndActivityFoundWithAccents) {
    // The doubled quotes are SQL's way of writing one. Accent and quote are both in the name that
    // is searched for, so a search that dropped either would find no code and no activity.
    banco().executa(QStringLiteral(
        "insert into cliente (fantasia,nome,codigo,atividade) values ('JOSÉ D''ÁVILA','JOSÉ D''ÁVILA','00042','PADARIA')"));
    QStringList linha;
    QString modelo, modo, tablet;
    int copias = 0;
    QString pdfTexto;
    auto c = caixa();
    // Stands in for the template printer. The data sets behind DbFrp exist only while the print
    // runs, so they must be read in here; answering false reports that nothing was printed.
    c->imprimeModelo = [&](const QString& m, const QString&, const QString&, const QString& md, const QString& t, int k) {
        modelo = m;
        modo = md;
        tablet = t;
        copias = k;
        Consulta* q = DbFrp() ? DbFrp()->Zq(1) : nullptr;
        if (!q || !q->ativo() || q->vazio()) return false;
        q->primeiro();
        for (const char* col : {"CodCli", "AtividadeCli", "cliente", "Numero", "Vencimento", "Limite", "Valor"})
            linha << q->campo(QString::fromLatin1(col)).comoTexto();
        // Our template reads the seven columns and lays out.
        Relatorio r;
        QString erro;
        // The two small functions answer the template's questions: the first gives the data set
        // for a name, here the same one for each name, and the second gives a variable's text,
        // here empty.
        EXPECT_TRUE(CarregaModelo(r, LocalizaModelo(QStringLiteral("reconhecimentofast"), QString()),
                                  [](const QString&) { return DbFrp()->Zq(1); }, [](const QString&) { return QString(); },
                                  &erro))
            << erro.toStdString();
        // The order matters: the data set drives the pages, preparing lays them out, and the PDF
        // is written from the prepared pages.
        r.setConsulta(q);
        r.prepara();
        const QString pdf = atual_.path() + QStringLiteral("/termo.pdf");
        EXPECT_TRUE(r.gravaPdf(pdf));
        pdfTexto = PdfParaTexto(pdf);
        return true;
    };
    c->FastReconhecimentoDivida(QStringLiteral("VN-00000001/24"), QStringLiteral("JOSÉ D'ÁVILA"), {}, {}, {},
                                QStringLiteral("Cupom Caixa"));
    // Due date, limit and value were not given in the call and come out as empty text, not as zero
    // or a made-up date.
    EXPECT_EQ(linha, (QStringList{QStringLiteral("00042"), QStringLiteral("PADARIA"), QStringLiteral("JOSÉ D'ÁVILA"),
                                  QStringLiteral("VN-00000001/24"), QString(), QString(), QString()}));
    EXPECT_EQ(modelo, QStringLiteral("reconhecimentofast.fr3"));
    EXPECT_EQ(modo, QStringLiteral("P"));
    EXPECT_EQ(tablet, QStringLiteral("Cupom Caixa"));
    EXPECT_EQ(copias, 1);
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("JOSÉ D'ÁVILA"))) << pdfTexto.toStdString();
    EXPECT_TRUE(pdfTexto.contains(QStringLiteral("00042")));
    // The shared data sets must be gone after the print, or the next template would find this
    // customer's rows.
    EXPECT_EQ(DbFrp(), nullptr);
}

// The company rows and the finance rows the template-road receipt reads.
class CaixaFastTeste : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        // The base SetUp may have returned early; without this check the inserts below would run
        // on a database that is not there.
        if (!preparado()) return;
        proceda().Moeda = QStringLiteral("R$");
        // The company has no logo, so the receipt takes its heading from the general settings; a
        // later test fills the logo in to see the other way.
        banco().executa(QStringLiteral(
            "create table empresa (recno int auto_increment primary key, descricao varchar(15), logomarca longblob,"
            " empresanomecompleto varchar(50), vendadados varchar(90), vendamensagem varchar(90)) engine=InnoDB;"
            "insert into empresa (descricao,empresanomecompleto) values ('LOJA','LOJA DO CENTRO COMERCIO LTDA');"
            "create table configgeral (recno int auto_increment primary key, logomarca longblob, empresa varchar(80),"
            " enderecoempresa1 varchar(90), enderecoempresa2 varchar(90), nomeprecovenda varchar(30)) engine=InnoDB;"
            "insert into configgeral (empresa,enderecoempresa1,enderecoempresa2,nomeprecovenda) values"
            " ('LOJA DO CENTRO','Rua das Flores, 100','Volte sempre!','R$ Venda')"));
    }
    // The first three rows add up to the sale, 20 + 13.9 + 20 = 53.9. The 99 stands out, so it is
    // easy to spot if the distribution's row slips in.
    void financeiro() {
        // Cash and a card paid, an open instalment whose form's name holds a
        // quote, and a distribution's row that the receipt leaves out.
        banco().executa(QStringLiteral(
            "insert into recpag (empresa,cliente,documento,formapagamento,valorprevisto,valororiginal,valorreal,"
            "datavencimento,tipolancamento) values"
            " ('LOJA','JOSE DA SILVA','VN-00000001/24-1','DINHEIRO',20,20,20,'2024-03-10',''),"
            " ('LOJA','JOSE DA SILVA','VN-00000001/24-2','CARTÃO',13.9,13.9,13.9,'2024-03-10',NULL),"
            " ('LOJA','JOSE DA SILVA','VN-00000001/24-3','CREDIÁRIO D''CASA',20,20,0,'2024-04-10',''),"
            " ('LOJA','JOSE DA SILVA','VN-00000001/24-4','DINHEIRO',99,99,99,'2024-03-10','DISTRIBUIDO')"));
    }
};

TEST_F(CaixaFastTeste, ThePaymentTextListsTheRowsAfterTheChangeOrSaysThereAreNone) {
    // The cases without finance rows have to come first, because rows once inserted stay for the
    // rest of the loop. Paid forms print without accents and open ones as stored. A null text
    // means that only the flag is checked.
    struct Caso {
        const char* nome;
        bool comFinanceiro;
        double troco;
        const char* lista;
        const char* texto;
        bool termo;
    } casos[] = {
        {"no rows, no change", false, 0, "", "   Sem fiananceiro associado", false},
        {"no rows, change", false, 2.5, "", "   Troco: 2,50\n   Sem fiananceiro associado", false},
        {"rows, cash gets the change", true, 5, "",
         "   Troco: 5,00\n   Em DINHEIRO R$:25,00\n   Em CARTAO R$:13,90\n Venc:10/04/2024  Em CREDIÁRIO D'CASA R$:20,00",
         false},
        {"listed open row asks for the term", true, 0, "CREDIÁRIO D'CASA",
         "   Em DINHEIRO R$:20,00\n   Em CARTAO R$:13,90\n Venc:10/04/2024  Em CREDIÁRIO D'CASA R$:20,00", true},
        {"listed cash row does not", true, 0, "DINHEIRO", nullptr, false},
        {"listed paid card does", true, 0, "CARTÃO", nullptr, true},
    };
    bool comRows = false;
    for (const Caso& k : casos) {
        // The rows go in once; a second insert would list each payment twice.
        if (k.comFinanceiro && !comRows) {
            financeiro();
            comRows = true;
        }
        // Upper-cased as the workstation's settings load it.
        ConfigLocal.FormaPagamentoComprovante = Maiusculo(QString::fromUtf8(k.lista));
        const PagamentoModelo p =
            MontaPagamentoModelo(QStringLiteral("VN-00000001/24"), QStringLiteral("JOSE DA SILVA"), k.troco);
        if (k.texto) {
            EXPECT_EQ(p.texto, QString::fromUtf8(k.texto)) << k.nome;
        }
        // Cash does not ask for a signature even when it is on the list, whereas a card does
        // although it is already paid.
        EXPECT_EQ(p.termo, k.termo) << k.nome;
    }
}

TEST_F(CaixaFastTeste, TheTemplateCounterReceiptPrintsItsDocumentWithThePaymentTextAsAValue) {
    ImpressorasDoCaixa impressoras;
    DefineProvedorImpressoras(&impressoras);
    // Takes the provider out again when the test ends, also when an ASSERT leaves it early. It is
    // declared after the provider and so runs before that is destroyed.
    const struct Devolve {
        ~Devolve() { DefineProvedorImpressoras(nullptr); }
    } devolve;
    ReiniciaImpressoraCorrente();
    financeiro();
    vias("2");
    ConfigLocal.CaixaPapel = QStringLiteral("Bobina Térmica FastReport");
    ConfigLocal.ImpressoraNotaConsumidor = QStringLiteral("Cupom Caixa");
    ConfigLocal.FormaPagamentoComprovante = Maiusculo(QStringLiteral("CREDIÁRIO D'CASA"));
    struct Execucao {
        QString modelo, titulo, titulo2, modo, tablet, obs;
        int copias = 0;
        QString impressora;  // the program's printer while it ran
    };
    std::vector<Execucao> execucoes;
    QString pdfTexto;
    auto c = caixa();
    c->imprimeModelo = [&](const QString& m, const QString& t1, const QString& t2, const QString& md, const QString& tb,
                           int k) {
        // Filled by position: the empty braces hold the place of obs, which is read from the data
        // set below. The printer is noted now, while the print is running.
        Execucao e{m, t1, t2, md, tb, {}, k, ImpressoraCorrente()};
        // Two templates come through this function, the receipt and then the acknowledgement; only
        // the first is laid out and read back here.
        if (m == u"termica48caixa29112017.fr3" && DbFrp()) {
            Consulta* obs = DbFrp()->Zq(5);
            if (obs->ativo() && !obs->vazio()) e.obs = obs->campo(u"Obs").comoTexto();
            // Our template lays the seven data sets out; its text is read back
            // from the PDF.
            Relatorio r;
            QString erro;
            // This template reads several data sets, so they are looked up by the name it asks
            // for. The one variable answered is the second title; the others come back empty.
            EXPECT_TRUE(CarregaModelo(
                r, LocalizaModelo(QStringLiteral("termica48caixa29112017"), QString()),
                [](const QString& nome) { return DbFrp()->conjunto(nome); },
                [t2](const QString& nome) { return nome == u"TituloSecundario" ? t2 : QString(); }, &erro))
                << erro.toStdString();
            r.prepara();
            EXPECT_EQ(r.totalPaginas(), 1);
            const QString pdf = atual_.path() + QStringLiteral("/cupomfast.pdf");
            EXPECT_TRUE(r.gravaPdf(pdf));
            pdfTexto = PdfParaTexto(pdf);
            if (!PastaCapturas().isEmpty()) SalvaCaptura(r.preparadas()->imagem(1, 96), QStringLiteral("cupom-fastreport"));
        }
        execucoes.push_back(e);
        return true;
    };
    // Called directly because the helper passes no change: the 5 is added to the cash row, 20 + 5
    // = 25,00, and has a line of its own.
    c->NotaVenda(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24"),
                 QStringLiteral("P"), nullptr, 5, QString(), QStringLiteral("recpag"), QStringLiteral("Venda"));
    EXPECT_EQ(c->LinhaDespachada(), 4);
    // The two runs are the receipt and the acknowledgement, not two copies of one receipt; the
    // copies travel as a number within a run.
    ASSERT_EQ(execucoes.size(), 2u);
    const Execucao& e = execucoes[0];
    EXPECT_EQ(e.modelo, QStringLiteral("termica48caixa29112017.fr3"));
    EXPECT_EQ(e.titulo, QStringLiteral("LOJA DO CENTRO LTDA"));
    EXPECT_EQ(e.titulo2, QStringLiteral("Venda"));
    EXPECT_EQ(e.modo, QStringLiteral("P"));
    EXPECT_EQ(e.tablet, QStringLiteral("Cupom Caixa"));
    // The receipt counts its own copies: one run of two.
    EXPECT_EQ(e.copias, 2);
    // The quote in the instalment's form reaches the receipt as typed.
    EXPECT_EQ(e.obs, QStringLiteral("   Troco: 5,00\n   Em DINHEIRO R$:25,00\n   Em CARTAO R$:13,90\n"
                                    " Venc:10/04/2024  Em CREDIÁRIO D'CASA R$:20,00"));
    // The company without a logo of its own is the general settings' one.
    for (const char* trecho : {"LOJA DO CENTRO", "Rua das Flores, 100 - Centro", "Venda", "VN-00000001/24",
                               "JOSE DA SILVA", "123.456.789-09", "ARROZ TIPO 1 5KG", "FEIJÃO CARIOCA 1KG", "45,00",
                               "53,90", "CARTAO R$:13,90", "CREDIÁRIO D'CASA", "Troco: 5,00", "Venc:10/04/2024"})
        EXPECT_TRUE(pdfTexto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << pdfTexto.toStdString();
    // A roll: cut where it ends, without a page footer.
    EXPECT_FALSE(pdfTexto.contains(QStringLiteral("Página")));
    // The open instalment is listed: the customer signs the acknowledgement.
    EXPECT_EQ(execucoes[1].modelo, QStringLiteral("reconhecimentofast.fr3"));
    EXPECT_EQ(execucoes[1].tablet, QStringLiteral("Cupom Caixa"));
    // Both on the consumer-note printer, and the program's printer after.
    for (const Execucao& x : execucoes) EXPECT_EQ(x.impressora, QStringLiteral("Cupom Caixa")) << x.modelo.toStdString();
    EXPECT_EQ(ImpressoraCorrente(), QStringLiteral("Laser Escritorio"));
    // The program reports a template it cannot use with these words, so their absence shows that
    // both were accepted.
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("não está disponível")));
    EXPECT_EQ(DbFrp(), nullptr);
}

// Covers the template road's edges: a document that does not exist, a service order, and a company
// with its own logo.
TEST_F(CaixaFastTeste, ADocumentTheTemplateReceiptCannotFindPrintsNothingAndSaysSo) {
    int execucoes = 0;
    auto c = caixa();
    c->imprimeModelo = [&](const QString&, const QString&, const QString&, const QString&, const QString&, int) {
        ++execucoes;
        return true;
    };
    apresentador_.limpa();
    c->BalcaoFastReportImp(QStringLiteral("caixa"), QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("LOJA"),
                           QStringLiteral("VN-99999999/24"));
    // The missing document is noticed before the template printer is called, and the data sets
    // opened for the search are released even so.
    EXPECT_EQ(execucoes, 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)")));
    EXPECT_EQ(DbFrp(), nullptr);
    // The service order's row takes the same road with its own title.
    ConfigModulo.CaixaPapelOrdemServico = QStringLiteral("Bobina Térmica FastReport");
    // The order carries the sale's number but lives in another table, so the helper can be used
    // unchanged with "os".
    banco().executa(QStringLiteral(
        "insert into os (empresa,numero,cliente,vendedor,total,descontototal) values"
        " ('LOJA','VN-00000001/24','JOSE DA SILVA','MARIA',10,0)"));
    // A company with a logo of its own prints its own name.
    banco().executa(QStringLiteral("update empresa set logomarca='GIF89a'"));
    QString titulo2, nomeEmpresa;
    c = caixa();
    c->imprimeModelo = [&](const QString&, const QString&, const QString& t2, const QString&, const QString&, int) {
        titulo2 = t2;
        // The company's data set is the second one; it has to be read during the print, as it is
        // closed afterwards.
        Consulta* e = DbFrp() ? DbFrp()->Zq(2) : nullptr;
        if (e && e->ativo() && !e->vazio()) nomeEmpresa = e->campo(u"empresanomecompleto").comoTexto();
        return true;
    };
    notaVenda(*c, QString(), QStringLiteral("os"));
    EXPECT_EQ(c->LinhaDespachada(), 1);
    EXPECT_EQ(titulo2, QStringLiteral("Ordem de serviço"));
    // With content in the company's logo field the heading comes from the company's own row, where
    // the general settings would have given "LOJA DO CENTRO".
    EXPECT_EQ(nomeEmpresa, QStringLiteral("LOJA DO CENTRO COMERCIO LTDA"));
}

}  // namespace
