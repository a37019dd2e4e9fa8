// The boletos drawn on the report engine: the PDF holds the typed line and a
// barcode that reads back to the same 44 digits.

#include "finance/telas/ImpressaoBoletos.h"
#include "platform/boleto/Bancos.h"
#include "platform/boleto/CodigoBarras.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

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
    b.valorCentavos = 25050;
    b.localPagamento = QStringLiteral("Pagar preferêncialmente nas agências deste banco");
    b.instrucoes = {QStringLiteral("Nota Fiscal:123")};
    b.codigoBarras = m.codigoBarras;
    b.linhaDigitavel = m.linhaDigitavel;
    return b;
}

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
    if (texto.isEmpty() || imagem.isEmpty() || leitor.isEmpty())
        GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    QTemporaryDir pasta;
    TrabalhoBoletos t;
    t.layout = QStringLiteral("lPadrao");
    t.boletos = {Exemplo(7), Exemplo(8)};
    t.arquivoPdf = pasta.filePath(QStringLiteral("pdf/boleto_05032024143015.pdf"));
    ASSERT_TRUE(ImprimeBoletos(t));
    if (qEnvironmentVariableIsSet("ZELVAR_BOLETO_PDF")) QFile::copy(t.arquivoPdf, qEnvironmentVariable("ZELVAR_BOLETO_PDF"));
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
    for (const QString& n : QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")})) png = pasta.filePath(n);
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(Executa(leitor, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                               QStringLiteral("-Si25.enable"), QStringLiteral("-Si25.min-length=44"), png})
                  .trimmed(),
              t.boletos[0].codigoBarras);
}

TEST(ImpressaoBoletos, StandardLayoutOneSlipAPageBookletTwo) {
    TrabalhoBoletos t;
    t.boletos = {Exemplo(1), Exemplo(2), Exemplo(3)};
    t.layout = QStringLiteral("lPadrao");
    auto padrao = RelatorioBoletos(t);
    padrao->prepara();
    t.layout = QStringLiteral("lCarne");
    auto carne = RelatorioBoletos(t);
    carne->prepara();
    EXPECT_EQ(padrao->totalPaginas(), 3);
    EXPECT_EQ(carne->totalPaginas(), 2);
}

}  // namespace
