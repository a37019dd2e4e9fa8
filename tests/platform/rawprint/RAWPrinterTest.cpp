// The raw printer on a file target: the bytes that reach the device, the job
// states, and what an unknown queue does.

#include "platform/rawprint/RAWPrinter.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened yields a marker text, so a missing file never compares equal to an
// empty one.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class ImpressoraBruta : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so lp0 does not exist when a test starts.
    QTemporaryDir pasta;
    QString saida() const { return pasta.filePath(QStringLiteral("lp0")); }
    void aponta(TRAWPrinter& p) const { p.PrinterName = PrefixoArquivoImpressora + saida(); }
};

TEST_F(ImpressoraBruta, LineEndsInLineFeedThenCarriageReturnAndBytesPassUnchanged) {
    TRAWPrinter p;
    aponta(p);
    ASSERT_TRUE(p.IniciarImpressao());
    EXPECT_TRUE(p.ImprimirLinha(QStringLiteral("ABC")));
    EXPECT_TRUE(p.ImprimirTexto(QString()));  // nothing to write counts as written
    // The literal is split because E is a hex digit: written together, \x1bE would be read as one
    // escape. The length 3 counts ESC, E and \xfa.
    EXPECT_TRUE(p.ImprimirBytes(QByteArray("\x1b" "E\xfa", 3)));
    EXPECT_TRUE(p.ImprimirTexto(QStringLiteral("ção")));
    EXPECT_TRUE(p.FinalizarImpressao());
    EXPECT_EQ(p.Estado(), 0);
    // The 11 bytes are ABC (3), the line end (2), the raw bytes (3) and "ção" (3). Text is written
    // one byte per character, here with the code page 850 values, while \xfa from ImprimirBytes
    // passes as it is.
    EXPECT_EQ(Le(saida()), QByteArray("ABC\n\r\x1b" "E\xfa\x87\xc6o", 11));
}

TEST_F(ImpressoraBruta, StatesResumeAndEndsAreIdempotent) {
    TRAWPrinter p;
    EXPECT_TRUE(p.FinalizarImpressao());  // closed already
    EXPECT_TRUE(p.CancelarImpressao());
    aponta(p);
    EXPECT_TRUE(p.IniciarImpressao());
    // A second start neither fails nor restarts the job: the state stays 3, and the file ends up
    // holding the single line.
    EXPECT_TRUE(p.IniciarImpressao());  // keeps the open page
    EXPECT_EQ(p.Estado(), 3);
    EXPECT_TRUE(p.ImprimirLinha(QStringLiteral("1")));
    EXPECT_TRUE(p.FinalizarImpressao());
    EXPECT_EQ(Le(saida()), QByteArray("1\n\r"));
}

TEST_F(ImpressoraBruta, FreedOrCancelledWithAPageOpenPrintsNothing) {
    {
        // The inner scope destroys the printer with its page still open, without
        // FinalizarImpressao. The path must not exist afterwards, so an unfinished job may leave
        // no file there.
        TRAWPrinter p;
        aponta(p);
        ASSERT_TRUE(p.IniciarImpressao());
        p.ImprimirLinha(QStringLiteral("NAO SAI"));
    }
    EXPECT_FALSE(QFile::exists(saida()));
    TRAWPrinter p;
    aponta(p);
    ASSERT_TRUE(p.IniciarImpressao());
    p.ImprimirLinha(QStringLiteral("NAO SAI"));
    EXPECT_TRUE(p.CancelarImpressao());
    EXPECT_EQ(p.Estado(), 0);
    EXPECT_FALSE(QFile::exists(saida()));
}

TEST(ImpressoraBrutaPerfil, PrinterNameIsTheProfileValueBeforeTheFirstComma) {
    struct Caso {
        const char* valor;
        // Leading spaces are dropped but spaces before the comma stay, as "Termica  ,x" shows. A
        // value without a comma is taken whole, and an empty one makes LerImpressoraPadrao return
        // false.
        const char* nome;
    } casos[] = {{"EPSON TM-T20,winspool,USB001", "EPSON TM-T20"},
                 {"   Termica", "Termica"},
                 {"Termica  ,x", "Termica  "},
                 {"", ""}};
    for (const Caso& c : casos) {
        TRAWPrinter p;
        const QString valor = QString::fromUtf8(c.valor);
        // The profile reader is replaced, so the result does not depend on the default printer of
        // the machine running the test.
        p.LePerfilPadrao = [valor] { return valor; };
        EXPECT_EQ(p.LerImpressoraPadrao(), *c.nome != 0) << c.valor;
        EXPECT_EQ(p.PrinterName, QString::fromUtf8(c.nome)) << c.valor;
    }
    // With no comma to stop at, the 100 characters are cut to 78.
    EXPECT_EQ(NomeImpressoraDoPerfil(QString(100, u'x')).size(), 78);
}

TEST(ImpressoraBrutaCups, UnknownQueueLeavesTheJobClosedAndEveryWriteFalse) {
    TRAWPrinter p;
    p.PrinterName = QStringLiteral("FILA-QUE-NAO-EXISTE-ZELVAR");
    EXPECT_FALSE(p.IniciarImpressao());
    EXPECT_EQ(p.Estado(), 0);
    EXPECT_FALSE(p.ImprimirLinha(QStringLiteral("x")));
    EXPECT_EQ(p.GravarDados("x", 1), 0);
    // The failed start left the job closed, so finishing it succeeds just as it does on a printer
    // that was never started.
    EXPECT_TRUE(p.FinalizarImpressao());
}

TEST(ImpressoraBrutaPdf, TheBuiltInPdfPrinterDrawsTheLines) {
    QTemporaryDir pasta;
    const QString antes = PastaPrograma();
    // The PDF path is built from the program folder, so the folder has to be changed before the
    // job starts.
    DefinePastaPrograma(pasta.path());
    TRAWPrinter p;
    p.PrinterName = ImpressoraPdfInterna;
    p.DocumentTitle = QStringLiteral("Cupom");
    ASSERT_TRUE(p.IniciarImpressao());
    EXPECT_TRUE(p.ImprimirLinha(QStringLiteral("\x1b" "ETOTAL R$ 10,00")));
    EXPECT_TRUE(p.ImprimirLinha(QStringLiteral("Obrigado pela preferência")));
    EXPECT_TRUE(p.FinalizarImpressao());
    const QString pdf = p.UltimoPdf();
    EXPECT_TRUE(pdf.startsWith(pasta.path() + QStringLiteral("/pdf/Cupom_")));
    EXPECT_TRUE(Le(pdf).startsWith("%PDF"));
    // The lines are on the page, the printer command ("\x1b" "E") is not.
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("TOTAL R$ 10,00"))) << lido.toStdString();
    // Dropping ESC alone would leave its letter in front of the text as "ETOTAL".
    EXPECT_FALSE(lido.contains(QStringLiteral("ETOTAL")));
    EXPECT_TRUE(lido.contains(QStringLiteral("Obrigado pela preferência"))) << lido.toStdString();
    DefinePastaPrograma(antes);
}

}  // namespace
