// The preview and printout of a formatted document: the text and its fonts
// reach the PDF, the preview pages and zooms, one window at a time, and a
// printer that cannot print is reported.
#include "platform/report/PreviewGenWord.h"
#include "platform/sys/Caminhos.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Only standard output is returned. A program that does not start gives an empty string, so the
// text checks on it fail instead of the helper.
QString Executa(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fills the document with a bold title, a plain sentence, a one-row table and then numbered lines.
// The paragraph count sets the length: 0 adds none, while 120 adds "linha 0" to "linha 119" and
// takes the document past one page.
void Carta(QTextDocument& doc, int paragrafos) {
    QTextCursor c(&doc);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // The families are named outright because the printout test looks for these fonts by name in
    // the PDF.
    negrito.setFontFamilies(QStringList{QStringLiteral("DejaVu Sans")});
    c.insertText(QString::fromUtf8("Convocação"), negrito);
    QTextCharFormat normal;
    normal.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
    c.insertBlock();
    c.insertText(QStringLiteral("Texto comum da assembleia."), normal);
    QTextTable* t = c.insertTable(1, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Pauta"));
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Eleição"));
    // A fresh cursor moved to the end places the lines after the table, wherever the first cursor
    // was left by the insertions.
    QTextCursor fim(&doc);
    fim.movePosition(QTextCursor::End);
    for (int k = 0; k < paragrafos; ++k) fim.insertText(QStringLiteral("linha %1\n").arg(k));
}

class DocumentoRico : public ::testing::Test {
protected:
    // The program folder is shared by the whole process. SetUp saves it and points it at the
    // temporary directory, and TearDown puts it back even when an ASSERT has ended the test body
    // early.
    void SetUp() override {
        anterior = PastaPrograma();
        DefinePastaPrograma(pasta.path());
    }
    void TearDown() override { DefinePastaPrograma(anterior); }
    QTemporaryDir pasta;
    QString anterior;
};

}  // namespace

TEST_F(DocumentoRico, ThePrintoutKeepsTheTextAndItsFonts) {
    QTextDocument doc;
    Carta(doc, 0);
    QString erro, pdf;
    // An empty printer name sends the document to a PDF under the program folder, and its path
    // comes back through the last argument.
    ASSERT_EQ(ImprimeDocumentoRico(doc, QString(), QStringLiteral("Carta"), &erro, &pdf), 1) << erro.toStdString();
    ASSERT_TRUE(pdf.startsWith(pasta.path())) << pdf.toStdString();
    const QString texto = Executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Convocação"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Texto comum da assembleia.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pauta"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Eleição")));
    const QString fontes = Executa(QStringLiteral("pdffonts"), {pdf});
    // Embedded fonts may carry a subset prefix before their name, so the test searches for the
    // name instead of comparing whole entries.
    EXPECT_TRUE(fontes.contains(QStringLiteral("DejaVuSans-Bold"))) << fontes.toStdString();
    EXPECT_TRUE(fontes.contains(QStringLiteral("DejaVuSerif"))) << fontes.toStdString();
}

TEST_F(DocumentoRico, APrinterThatCannotPrintIsReportedNotSilent) {
    QTextDocument doc;
    Carta(doc, 0);
    QString erro;
    EXPECT_EQ(ImprimeDocumentoRico(doc, QStringLiteral("impressora-que-nao-existe"), QStringLiteral("x"), &erro), 0);
    EXPECT_TRUE(erro.contains(QStringLiteral("impressora-que-nao-existe"))) << erro.toStdString();

    TPreviewGenWord* w = CriaPreviewGenWord(nullptr);
    w->defineDocumento(doc);
    QStringList avisos;
    // The warning goes to a list instead of the screen, which lets the test check that one failed
    // print gives exactly one message.
    w->aviso = [&avisos](const QString& t) { avisos << t; };
    w->impressora = QStringLiteral("impressora-que-nao-existe");
    EXPECT_EQ(w->SpeedButton2Click(), 0);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral(", o documento não foi impresso"))) << avisos[0].toStdString();
    // The open preview is shared state: left open, it would break the next test's expectation that
    // none exists at its start.
    w->close();
}

TEST_F(DocumentoRico, OnePreviewAtATimeWithItsPagesZoomAndPrint) {
    QTextDocument doc;
    Carta(doc, 120);
    EXPECT_EQ(PreviewGenWordAberto(), nullptr);
    TPreviewGenWord* w = CriaPreviewGenWord(nullptr);
    EXPECT_EQ(PreviewGenWordAberto(), w);
    w->defineDocumento(doc);
    w->resize(1000, 700);
    w->show();
    SalvaCaptura(w, QStringLiteral("preview-gen-word"));
    EXPECT_EQ(w->WPPreview1->viewMode(), QPrintPreviewWidget::FacingPagesView);
    EXPECT_EQ(w->paginas(), PaginasDocumentoRico(doc));
    EXPECT_GE(w->paginas(), 2);
    // The document is a copy: the editor may change while the window is open.
    doc.clear();
    EXPECT_GE(w->paginas(), 2);
    const int antes = w->zoomPercentual();
    // The step is measured from the zoom found just before, so the check does not depend on the
    // zoom the window opens with.
    w->WPToolButton1->click();
    EXPECT_EQ(w->zoomPercentual(), antes + 40);
    w->impressora = QString();
    EXPECT_EQ(w->SpeedButton2Click(), w->paginas());
    EXPECT_TRUE(QFile::exists(w->ultimoPdf));
    const QString texto = Executa(QStringLiteral("pdftotext"), {w->ultimoPdf, QStringLiteral("-")});
    // The numbering starts at 0, so "linha 119" is the last of the 120 lines and shows that the
    // printout reaches the document's end.
    EXPECT_TRUE(texto.contains(QStringLiteral("linha 119")));
    // A second window replaces the first.
    TPreviewGenWord* outra = CriaPreviewGenWord(nullptr);
    // The pending events run first, so the check also covers anything the replaced window still
    // had queued: it must not unregister its successor. The pointer w is not used after the
    // replacement.
    QApplication::processEvents();
    EXPECT_EQ(PreviewGenWordAberto(), outra);
    outra->close();
    EXPECT_EQ(PreviewGenWordAberto(), nullptr);
}
