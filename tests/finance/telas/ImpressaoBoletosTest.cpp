// The boletos drawn on the report engine: the PDF holds the typed line and a
// barcode that reads back to the same 44 digits; the run heads each slip with
// the picture of the program folder's btn/boletologo when it is there.

#include "finance/TabelasBoleto.h"
#include "finance/telas/ImpressaoBoletos.h"
#include "platform/boleto/Bancos.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/report/Relatorio.h"
#include "support/CapturaTela.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Builds a slip whose number, barcode and typed line all come from one MontaBoleto call, so they
// agree with each other. Only the sequence changes between slips. The due date and amount are
// given twice, to MontaBoleto and to the printed fields, and must be kept equal or the face of the
// slip would contradict its barcode.
BoletoImpresso Exemplo(qint64 sequencia) {
    const BoletoMontado m = MontaBoleto(TipoCobranca::BancoDoBrasil,
                                        {.carteira = QStringLiteral("17"), .convenio = QStringLiteral("1234567")},
                                        {sequencia, QDate(2024, 3, 1), QDate(2024, 4, 10), 25050});
    BoletoImpresso b;
    b.codigoBanco = QStringLiteral("001-9");
    b.nomeBanco = QStringLiteral("BANCO DO BRASIL");
    b.cedente = QStringLiteral("LOJA MODELO LTDA");
    b.sacado = QStringLiteral("MARIA   CPF:123.456.789-09\r\nRUA C,2 SUL\r\nRECIFE - PE - Cep:50000-000");
    b.nossoNumero = m.nossoNumero;
    b.vencimento = QDate(2024, 4, 10);
    // The amount is in cents: 25050 prints as 250,50.
    b.valorCentavos = 25050;
    b.localPagamento = QStringLiteral("Pagar preferêncialmente nas agências deste banco");
    b.instrucoes = {QStringLiteral("Nota Fiscal:123")};
    b.codigoBarras = m.codigoBarras;
    b.linhaDigitavel = m.linhaDigitavel;
    return b;
}

// Runs a program and returns what it wrote to standard output. The result is empty when it cannot
// start or does not end within 60 seconds, so the comparisons that follow fail instead of waiting
// forever. The arguments go as a list without a shell, so paths need no quoting.
QString Executa(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ImpressaoBoletos, PdfHoldsTheLineAndAReadableBarcode) {
    const QString texto = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString imagem = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString leitor = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The PDF is checked by reading it back with outside programs, so a machine that lacks one of
    // them skips the test and does not fail it.
    if (texto.isEmpty() || imagem.isEmpty() || leitor.isEmpty())
        GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    QTemporaryDir pasta;
    TrabalhoBoletos t;
    t.layout = QStringLiteral("lPadrao");
    t.boletos = {Exemplo(7), Exemplo(8)};
    // The pdf subfolder does not exist in the fresh temporary folder, so the printing has to
    // create it before it writes.
    t.arquivoPdf = pasta.filePath(QStringLiteral("pdf/boleto_05032024143015.pdf"));
    ASSERT_TRUE(ImprimeBoletos(t));
    // Keeps a copy for looking at by hand. QFile::copy does not overwrite, so a file already at
    // that path stays as it was.
    if (qEnvironmentVariableIsSet("ZELVAR_BOLETO_PDF")) QFile::copy(t.arquivoPdf, qEnvironmentVariable("ZELVAR_BOLETO_PDF"));
    // The final dash sends the text to standard output, where Executa picks it up. The layout
    // option keeps text that is printed on one row together, which the search for the whole typed
    // line needs.
    const QString lido = Executa(texto, {QStringLiteral("-layout"), t.arquivoPdf, QStringLiteral("-")});
    for (const BoletoImpresso& b : t.boletos) {
        EXPECT_TRUE(lido.contains(b.linhaDigitavel)) << b.linhaDigitavel.toStdString();
        EXPECT_TRUE(lido.contains(b.nossoNumero));
    }
    EXPECT_TRUE(lido.contains(QStringLiteral("250,50")));
    EXPECT_TRUE(lido.contains(QStringLiteral("10/04/2024")));
    // The first page drawn at 300 dpi: only the interleaved symbology.
    Executa(imagem, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), t.arquivoPdf,
                     pasta.filePath(QStringLiteral("pagina"))});
    QString png;
    // pdftoppm adds the page number to the name, padded according to the number of pages, so the
    // file is found by pattern. Only one page was drawn, so there is one match.
    for (const QString& n : QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")})) png = pasta.filePath(n);
    ASSERT_FALSE(png.isEmpty());
    // The raw option prints the digits without the name of the symbology, and the minimum length
    // of 44 refuses a partial read of the bars. The result is compared with the first slip because
    // only page 1 was drawn.
    EXPECT_EQ(Executa(leitor, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                               QStringLiteral("-Si25.enable"), QStringLiteral("-Si25.min-length=44"), png})
                  .trimmed(),
              t.boletos[0].codigoBarras);
}

TEST(ImpressaoBoletos, StandardLayoutOneSlipAPageBookletTwo) {
    TrabalhoBoletos t;
    // Three slips tell the layouts apart: one to a page gives 3 pages, two to a page gives 2 with
    // the last half filled.
    t.boletos = {Exemplo(1), Exemplo(2), Exemplo(3)};
    t.layout = QStringLiteral("lPadrao");
    auto padrao = RelatorioBoletos(t);
    // The pages are laid out here, so the totals can be asked for without writing a PDF.
    padrao->prepara();
    t.layout = QStringLiteral("lCarne");
    auto carne = RelatorioBoletos(t);
    carne->prepara();
    EXPECT_EQ(padrao->totalPaginas(), 3);
    EXPECT_EQ(carne->totalPaginas(), 2);
}

// The size (width x height in pixels) of every picture of a PDF, page by page.
QStringList FigurasDoPdf(const QString& lista, const QString& pdf) {
    QStringList figuras;
    for (const QString& l : Executa(lista, {QStringLiteral("-list"), pdf}).split(u'\n')) {
        const QStringList c = l.simplified().split(u' ');
        // The listing's columns are page, number, type, width and height, so a row beginning "1 0
        // image 233 77" becomes "1:233x77". The heading and the ruler line do not start with a
        // number, toInt gives 0 and they are dropped. The size check also keeps blank lines from
        // being indexed.
        if (c.size() > 4 && c[0].toInt() > 0) figuras << c[0] + u':' + c[3] + u'x' + c[4];
    }
    return figuras;
}

// Prepares what EmitirBoletos works from: the boleto tables, a fixed day, a folder of its own for
// the logo and the PDFs, and the printing hook set to the real ImprimeBoletos. Tests add their
// rows with linha before they start the run.
class LogoBoletoTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QString& sql : TabelasBoletoTeste()) banco().executa(sql);
        TabelaMarca = QStringLiteral("marcaa0");
        // A fixed day keeps the result the same whenever the test runs. It falls after the rows'
        // document date, 1 March, and before their due date, 10 April.
        DataHoje = QDate(2024, 3, 5);
        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvlogoboleto-XXXXXX"));
        ImprimeBoletosGancho = ImprimeBoletos;
    }
    void TearDown() override {
        // The hook outlives the fixture, so it is emptied here; otherwise the real printing would
        // stay connected for the tests that follow.
        ImprimeBoletosGancho = nullptr;
        pasta_.reset();
        SqlTeste::TearDown();
    }
    // One work row of the BB account with its nosso número taken.
    void linha(const QString& documento, const QString& nosso) {
        // Aspas quotes the two values that vary. The rest is fixed, so the rows differ only in
        // document and number.
        banco().executa(QStringLiteral("insert into boleto (DataDocumento, DataVencimento, ValorPrevisto, Documento,"
                                       " ClienteConta, Cliente, NumeroDocumento, Complemento) values ('2024-03-01',"
                                       " '2024-04-10', 250.5, ") +
                        Aspas(documento) + QStringLiteral(", 'BB', 'JOAO', ") + Aspas(nosso) +
                        QStringLiteral(", 'JOAO DA SILVA ME')"));
    }
    std::unique_ptr<PastaTeste> pasta_;
};

// The company logo the sign-in copied into btn/boletologo heads the
// payer's receipt and the compensation form of every slip, kept small
// enough that a slip still takes one page (two to a page in the booklet);
// without the file the slips print as before, without a picture.
TEST_F(LogoBoletoTeste, TheSlipsCarryTheLogoFileOnlyWhenItIsThere) {
    const QString lista = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    const QString texto = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (lista.isEmpty() || texto.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
    linha(QStringLiteral("VN-00000001/24-F01"), QStringLiteral("41"));
    linha(QStringLiteral("VN-00000002/24-F01"), QStringLiteral("42"));
    // A picture of a size no barcode has, so that the PDF's list tells it apart.
    QImage logo(233, 77, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    const QString arquivoLogo = pasta_->caminho(QStringLiteral("btn/boletologo/logoboleto.bmp"));
    // The pass without the logo has to come first: the file saved in the second pass stays in the
    // folder and would otherwise show up in both.
    for (const bool comLogo : {false, true}) {
        SCOPED_TRACE(comLogo ? "with the logo file" : "without it");
        if (comLogo) {
            // QImage::save does not create folders, so the path is made first.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivoLogo).path()));
            ASSERT_TRUE(logo.save(arquivoLogo, "BMP"));
        }
        const QString pdf = pasta_->caminho(comLogo ? QStringLiteral("com.pdf") : QStringLiteral("sem.pdf"));
        ASSERT_TRUE(EmitirBoletos(false, false, true, pdf, QString()));
        const QStringList figuras = FigurasDoPdf(lista, pdf);
        if (comLogo && !PastaCapturas().isEmpty())
            Executa(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                    {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                     PastaCapturas() + QStringLiteral("/boleto-com-logo")});
        const QString lido = Executa(texto, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The words are expected once per slip, so two rows give 2 and a missing or repeated slip
        // is noticed.
        EXPECT_EQ(lido.count(QStringLiteral("Autenticação Mecânica")), 2);
        for (const char* pagina : {"1", "2"}) {
            const qsizetype logos = figuras.count(QString::fromLatin1(pagina) + QStringLiteral(":233x77"));
            EXPECT_EQ(logos, comLogo ? 2 : 0) << pagina << ": " << figuras.join(u' ').toStdString();
            // The barcode is drawn whatever the logo.
            EXPECT_FALSE(figuras.filter(QRegularExpression(QStringLiteral("^") + QString::fromLatin1(pagina) +
                                                           QStringLiteral(":(?!233x77)")))
                             .isEmpty());
        }
        EXPECT_EQ(figuras.filter(QRegularExpression(QStringLiteral("^3:"))).size(), 0) << "a slip ran onto a third page";
    }
    // The booklet keeps two slips to a page with the logo.
    TrabalhoBoletos t;
    // The logo file is still there from the second pass, and dirLogo takes its folder, not the
    // file. Four slips at two to a page give 2 pages; a logo that made the slips too tall would
    // push the count up.
    t.layout = QStringLiteral("lCarne");
    t.dirLogo = QFileInfo(arquivoLogo).path();
    t.boletos = {Exemplo(1), Exemplo(2), Exemplo(3), Exemplo(4)};
    auto carne = RelatorioBoletos(t);
    carne->prepara();
    EXPECT_EQ(carne->totalPaginas(), 2);
}

}  // namespace
