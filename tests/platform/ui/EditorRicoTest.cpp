// The word processor over a long-text column: it shows what is stored (RTF
// or HTML), writes RTF when the user leaves it after a change, and writes
// nothing for a row only looked at.
#include "support/AmbienteDados.h"

#include "platform/texto/Rtf.h"
#include "platform/ui/EditorRico.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Drives a rich-text editor bound to the obs column of real table rows, from loading through
// typing to the stored text. Setup fills row 1 with RTF and row 2 with HTML before the dataset is
// read again and the editor is bound to it. From then on the editor follows the dataset's current
// row. Text reaches the database in two steps: a focus-out hands it to the dataset, which goes
// into edit, and grava() then posts it.
class EditorRicoColuna : public AmbienteDados {
protected:
    void SetUp() override {
        AmbienteDados::SetUp();
        // The base setup may skip the test, and the members used below cannot be relied on then.
        if (IsSkipped()) return;
        // Backslashes are escaped twice, for C++ and for SQL: four here are stored as one, so the
        // column holds {\rtf1.
        banco->executa(
            "update produto set obs='{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 Arial;}}\\\\pard\\\\qc "
            "{\\\\b\\\\f0 Of\\\\\\'edcio} n\\\\\\'ba 1\\\\par}' where recno=1;"
            "update produto set obs='<html><body><p><i>antigo</i></p></body></html>' where recno=2");
        q->atualiza();
        q->primeiro();
        editor.liga(q.get(), QStringLiteral("obs"));
    }
    void sai() {
        QFocusEvent fora(QEvent::FocusOut);
        // Delivered synchronously, so the editor has handled the loss of focus when this returns,
        // and no second widget is needed to take it.
        QApplication::sendEvent(editor.texto(), &fora);
    }
    EditorRicoDados editor;
};

TEST_F(EditorRicoColuna, ShowsStoredRtfAndHtmlFormattedAndWritesNothingWhileOnlyScrolling) {
    EXPECT_EQ(editor.texto()->toPlainText(), QString::fromUtf8("Ofício nº 1"));
    QTextCursor c = editor.documento()->find(QStringLiteral("Of"));
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.blockFormat().alignment() & Qt::AlignHCenter);
    q->proximo();
    EXPECT_EQ(editor.texto()->toPlainText(), QStringLiteral("antigo"));
    EXPECT_TRUE(editor.documento()->find(QStringLiteral("antigo")).charFormat().fontItalic());
    q->proximo();
    EXPECT_TRUE(editor.texto()->toPlainText().isEmpty());
    sai();
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(comandosCom(QStringLiteral("update")).isEmpty());
}

TEST_F(EditorRicoColuna, TypedTextAndFormatsAreStoredAsRtfWhenTheUserLeaves) {
    editor.texto()->setFocus();
    QTextCursor c(editor.documento());
    c.movePosition(QTextCursor::End);
    // Moving a QTextCursor does not move the widget's own caret, so without this the typing would
    // not start at the end.
    editor.texto()->setTextCursor(c);
    Tecla(editor.texto(), Qt::Key_Return, QStringLiteral("\r"));
    // With nothing selected, the button sets the format of the text typed next, so it has to come
    // before the letters.
    editor.BtSublinhado->click();
    for (QChar ch : QString::fromUtf8("ação"))
        Tecla(editor.texto(), 0, QString(ch));
    sai();
    ASSERT_EQ(q->estado(), EstadoConsulta::Edicao);
    ASSERT_TRUE(q->grava());
    const QString guardado = noBanco(QStringLiteral("obs"), 1);
    ASSERT_TRUE(EhRtf(guardado)) << guardado.toStdString();
    EXPECT_EQ(TextoRtf(guardado), QString::fromUtf8("Ofício nº 1\nação"));
    EXPECT_TRUE(guardado.contains(QStringLiteral("{\\ul a\\'e7\\'e3o}"))) << guardado.toStdString();
    // The old run keeps its bold and font: editing the end must not flatten what was loaded.
    EXPECT_TRUE(guardado.contains(QStringLiteral("{\\b\\f0 Of\\'edcio}"))) << guardado.toStdString();
}

TEST_F(EditorRicoColuna, APictureFromAFileGoesIntoTheStoredText) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("logo.bmp"));
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(arquivo, "BMP"));
    EXPECT_FALSE(editor.insereImagem(pasta.filePath(QStringLiteral("nada.png"))));
    ASSERT_TRUE(editor.insereImagem(arquivo));
    sai();
    ASSERT_TRUE(q->grava());
    const QString guardado = noBanco(QStringLiteral("obs"), 1);
    // The BMP is stored as PNG. The goal sizes are in twips, 15 to a pixel at 96 dpi: 6 x 15 = 90
    // and 4 x 15 = 60.
    EXPECT_TRUE(guardado.contains(QStringLiteral("{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal60")))
        << guardado.toStdString();
    QTextDocument lido;
    LeRtf(guardado, &lido);
    // Reading the stored text and writing it again must give the same string, so saving repeatedly
    // does not alter it.
    EXPECT_EQ(EscreveRtf(lido), guardado);
}

}  // namespace
