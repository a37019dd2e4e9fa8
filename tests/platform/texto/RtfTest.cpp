// RTF to and from the editor's document: texts written by other word
// processors open with their text and formats, and what the editor stores
// reads back to the same text.
#include "platform/texto/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Checks RTF reading and writing through four functions: EhRtf recognises RTF, TextoRtf extracts
// its plain text, LeRtf fills a QTextDocument and EscreveRtf turns one back into RTF. Inputs come
// from literals holding RTF or from a document built by cursor, and results are checked both as
// text and as Qt formats, tables and images. The helpers carry what the tests share: UTF-8
// literals to QString, the write-read-write check, the format at a piece of text, and PNG bytes
// made in memory.
QString S(const char* t) { return QString::fromUtf8(t); }

// Writes, reads back and writes again: the stored text must not drift.
QString IdaEVolta(const QString& rtf) {
    QTextDocument a;
    LeRtf(rtf, &a);
    const QString primeira = EscreveRtf(a);
    QTextDocument b;
    LeRtf(primeira, &b);
    EXPECT_EQ(EscreveRtf(b).toStdString(), primeira.toStdString());
    return primeira;
}

// The search ignores case and stops at the first match, so the excerpt must be one whose first
// occurrence is the wanted one. A miss is recorded as a failure but does not stop the test.
QTextCharFormat FormatoEm(const QTextDocument& doc, const QString& trecho) {
    const QTextCursor c = doc.find(trecho);
    EXPECT_FALSE(c.isNull()) << trecho.toStdString();
    QTextCursor d = c;
    // charFormat() describes the character before the cursor, so the cursor goes one past the
    // start. At the start itself it would give the format of the text preceding the match.
    d.setPosition(c.selectionStart() + 1);
    return d.charFormat();
}

QByteArray Png(int w, int h, QColor cor) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray dados;
    QBuffer buf(&dados);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return dados;
}

}  // namespace

TEST(Rtf, TextsOfTheUsualControlWordsReadAsTheirTextAndStoreBackUnchanged) {
    struct Caso {
        const char* nome;
        const char* rtf;
        const char* texto;
    };
    const Caso casos[] = {
        {"cp1252 escapes", R"({\rtf1\ansi\ansicpg1252 Informa\'e7\'e3o do cora\'e7\'e3o})", "Informação do coração"},
        {"accents typed as themselves", "{\\rtf1\\ansi ação é só}", "ação é só"},
        {"cp1252 above Latin-1", R"({\rtf1\ansi \'80 \'93x\'94 \'85})", "€ “x” …"},
        {"unicode with fallback", R"({\rtf1\ansi\uc1 \u231?\u227?o \u8364?})", "ção €"},
        {"unicode with two fallbacks", R"({\rtf1\ansi\uc2 a\u1044\'c4\'c4b})", "aДb"},
        {"unicode without fallback", R"({\rtf1\ansi\uc0 \u1078 x})", "жx"},
        {"negative unicode", R"({\rtf1\ansi \u-3913?})", "\xEF\x82\xB7"},
        {"braces and backslashes in text", R"({\rtf1\ansi a\{b\}c\\d \\par})", "a{b}c\\d \\par"},
        {"paragraphs, tabs and lines", R"({\rtf1\ansi um\par dois\tab tr\'eas\line quatro\par})",
         "um\ndois\ttrês\nquatro"},
        {"unknown destinations skipped",
         R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red1\green2\blue3;}{\*\generator Outro 1.0;})"
         R"({\info{\title T\'edtulo}{\author A}}{\stylesheet{\s0 Normal;}}{\*\xyz {nada} aqui}Texto\par})",
         "Texto"},
        {"fields keep their result", R"({\rtf1\ansi {\field{\*\fldinst HYPERLINK "x"}{\fldrslt ver}} fim})",
         "ver fim"},
        {"non-RTF text as it is", "linha 1\nlinha 2", "linha 1\nlinha 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TextoRtf(S(c.rtf)).toStdString(), std::string(c.texto));
        // Plain text has no RTF to store, so that case ends with the text check.
        if (!EhRtf(S(c.rtf))) continue;
        const QString guardado = IdaEVolta(S(c.rtf));
        // What is stored is plain 7-bit text, and it keeps the text.
        for (QChar ch : guardado) EXPECT_LT(ch.unicode(), 0x80) << c.nome;
        // IdaEVolta alone would accept a writer that loses the same text both times; this compares
        // with the expected text.
        EXPECT_EQ(TextoRtf(guardado).toStdString(), std::string(c.texto));
    }
}

TEST(Rtf, BoldTableAndPictureStoredReadBackAndStoredAgainAreUnchanged) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centro);
    QTextCharFormat titulo;
    titulo.setFontWeight(QFont::Bold);
    titulo.setFontFamilies(QStringList{QStringLiteral("Arial")});
    titulo.setFontPointSize(14);
    titulo.setForeground(QColor(200, 0, 0));
    c.insertText(S("Ofício {nº 7} \\ ação"), titulo);
    // Explicit empty formats keep the title's centring and bold red type from carrying over into
    // this paragraph.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat italico;
    italico.setFontItalic(true);
    italico.setFontUnderline(true);
    c.insertText(S("Prezados,"), italico);
    c.insertText(S(" segue a tabela:"), QTextCharFormat());
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(S("Item"));
    t->cellAt(0, 1).firstCursorPosition().insertText(S("Preço"));
    t->cellAt(1, 0).firstCursorPosition().insertText(S("Café"));
    t->cellAt(1, 1).firstCursorPosition().insertText(S("10,00"));
    // The cursor c was moved into the table, so a new one steps from the end of the last cell to
    // the block after the table. Without that step the signature would land in the last cell.
    QTextCursor depois = t->lastCursorPosition();
    depois.movePosition(QTextCursor::NextBlock);
    const QByteArray png = Png(4, 3, Qt::blue);
    // An image format holds just a name; the bytes have to be a resource of the document under
    // that same name.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto")), png);
    QTextImageFormat imagem;
    imagem.setName(QStringLiteral("foto"));
    // The size differs from the picture's own 4 by 3 pixels, so a reader that ignored the stored
    // size would fail below.
    imagem.setWidth(40);
    imagem.setHeight(30);
    depois.insertText(S("Assinatura: "));
    depois.insertImage(imagem);

    const QString guardado = EscreveRtf(doc);
    QTextDocument lido;
    LeRtf(guardado, &lido);
    // Equal writings cannot show what the first one already lost, hence the checks on the read
    // document that follow.
    EXPECT_EQ(EscreveRtf(lido).toStdString(), guardado.toStdString());

    // The formats came back.
    const QTextCharFormat f = FormatoEm(lido, S("Ofício"));
    EXPECT_GE(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 14.0);
    EXPECT_EQ(f.foreground().color(), QColor(200, 0, 0));
    EXPECT_TRUE(lido.find(S("Ofício {nº 7} \\ ação")).block().blockFormat().alignment() & Qt::AlignHCenter);
    const QTextCharFormat g = FormatoEm(lido, S("Prezados"));
    EXPECT_TRUE(g.fontItalic());
    EXPECT_TRUE(g.fontUnderline());
    EXPECT_LT(FormatoEm(lido, S("segue")).fontWeight(), QFont::DemiBold);
    // The table, cell by cell.
    QTextTable* tl = nullptr;
    // The iterator passes over blocks as well as frames; for a block currentFrame() is null and
    // the cast leaves tl alone.
    for (auto it = lido.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* x = qobject_cast<QTextTable*>(it.currentFrame())) tl = x;
    ASSERT_NE(tl, nullptr);
    EXPECT_EQ(tl->rows(), 2);
    EXPECT_EQ(tl->columns(), 2);
    EXPECT_EQ(tl->cellAt(1, 1).firstCursorPosition().block().text(), S("10,00"));
    EXPECT_EQ(tl->cellAt(0, 1).firstCursorPosition().block().text(), S("Preço"));
    // The picture: the same bytes, at the size it was given.
    bool achou = false;
    for (QTextBlock b = lido.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat fi = it.fragment().charFormat().toImageFormat();
                // The name comes from the format read back, so the reader is free to choose
                // another than "foto".
                EXPECT_EQ(lido.resource(QTextDocument::ImageResource, QUrl(fi.name())).toByteArray(), png);
                EXPECT_DOUBLE_EQ(fi.width(), 40.0);
                EXPECT_DOUBLE_EQ(fi.height(), 30.0);
                achou = true;
            }
    EXPECT_TRUE(achou);
    // Cells are parted by tabs and rows by newlines. The picture adds nothing to the text, and the
    // space after "Assinatura:" is dropped at the end.
    EXPECT_EQ(TextoRtf(guardado), S("Ofício {nº 7} \\ ação\nPrezados, segue a tabela:\nItem\tPreço\nCafé\t10,00\n"
                                    "Assinatura:"));
}

TEST(Rtf, TextWrittenByAnotherWordProcessorOpensWithItsTextAndFormats) {
    // As a common word processor writes a short letter: generator, language,
    // spacing, a style sheet, a picture twice (one for older readers).
    const QByteArray png = Png(2, 2, Qt::green);
    // Colour 0 is the empty entry before the first semicolon, so \cf1 is blue and \highlight2 is
    // yellow. \fs counts half-points: \fs32 is 16 points. The line breaks between the pieces are
    // not text; paragraphs come from \par.
    const QString rtf =
        S("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
          "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
          "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
          "{\\stylesheet{ Normal;}{\\s1 heading 1;}}\r\n"
          "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
          "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f1\\fs32\\lang22 Ata da Reuni\\'e3o\\b0\\par\r\n"
          "\\pard\\sa200\\sl276\\slmult1\\qj\\li720\\f0\\fs22 Aos \\cf1\\ul doze dias\\cf0\\ulnone , "
          "{\\highlight2 em assembleia}, \\i aprovou-se\\i0 .\\par\r\n"
          "\\pard\\qr {\\*\\shppict{\\pict{\\*\\picprop}\\pngblip\\picw2\\pich2\\picwgoal300\\pichgoal300 ") +
        QString::fromLatin1(png.toHex()) +
        S("}}{\\nonshppict{\\pict\\wmetafile8\\picw2\\pich2 0102}}\\par\r\n}\r\n");
    QTextDocument doc;
    LeRtf(rtf, &doc);
    // The last paragraph holds just the picture, so it leaves no trailing line here.
    EXPECT_EQ(TextoRtf(rtf), S("Ata da Reunião\nAos doze dias, em assembleia, aprovou-se."));
    const QTextCharFormat t = FormatoEm(doc, S("Ata"));
    EXPECT_GE(t.fontWeight(), QFont::Bold);
    EXPECT_EQ(t.fontFamilies().toStringList().value(0), S("Times New Roman"));
    EXPECT_DOUBLE_EQ(t.fontPointSize(), 16.0);
    EXPECT_TRUE(doc.find(S("Ata")).block().blockFormat().alignment() & Qt::AlignHCenter);
    const QTextBlock corpo = doc.find(S("Aos")).block();
    EXPECT_TRUE(corpo.blockFormat().alignment() & Qt::AlignJustify);
    // \li720 is in twips, 1440 to the inch: half an inch, or 48 pixels at 96 per inch.
    EXPECT_DOUBLE_EQ(corpo.blockFormat().leftMargin(), 48.0);
    EXPECT_LT(FormatoEm(doc, S("Aos")).fontWeight(), QFont::DemiBold);
    EXPECT_EQ(FormatoEm(doc, S("doze")).foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(FormatoEm(doc, S("doze")).fontUnderline());
    EXPECT_FALSE(FormatoEm(doc, S(", em")).fontUnderline());
    EXPECT_EQ(FormatoEm(doc, S("assembleia")).background().color(), QColor(255, 255, 0));
    EXPECT_TRUE(FormatoEm(doc, S("aprovou")).fontItalic());
    // The PNG picture, not its metafile stand-in.
    int imagens = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++imagens;
                // \picwgoal300 is 300 / 1440 of an inch, which at 96 pixels per inch makes 20, not
                // the bitmap's 2.
                EXPECT_DOUBLE_EQ(it.fragment().charFormat().toImageFormat().width(), 20.0);
                EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignRight);
            }
    // Two would mean that the \nonshppict copy was read as well.
    EXPECT_EQ(imagens, 1);
    IdaEVolta(rtf);
}

TEST(Rtf, TablesOfAnotherWordProcessorKeepTheirCellsAndWidths) {
    // Each \cellx gives a cell's right edge, not its width: 1500 and 4500 twips mean columns of
    // 1500 and 3000, or 100 and 200 pixels. B1 holds two paragraphs, and \qc stands in B2 alone.
    const QString rtf =
        S(R"({\rtf1\ansi Antes\par)"
          R"(\trowd\trgaph70\cellx1500\cellx4500\pard\intbl A1\cell\pard\intbl B1\par segunda\cell\row)"
          R"(\trowd\trgaph70\cellx1500\cellx4500\pard\intbl A2\cell\pard\intbl\qc B2\cell\row)"
          R"(\pard Depois\par})");
    QTextDocument doc;
    LeRtf(rtf, &doc);
    // The newline after B1 is a paragraph inside the cell, while the one after "segunda" ends the
    // row.
    EXPECT_EQ(TextoRtf(rtf), S("Antes\nA1\tB1\nsegunda\nA2\tB2\nDepois"));
    QTextTable* t = nullptr;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* x = qobject_cast<QTextTable*>(it.currentFrame())) t = x;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    const QList<QTextLength> larguras = t->format().columnWidthConstraints();
    // Fatal on a mismatch, because the two entries are indexed next.
    ASSERT_EQ(larguras.size(), 2);
    EXPECT_DOUBLE_EQ(larguras[0].rawValue(), 100.0);
    EXPECT_DOUBLE_EQ(larguras[1].rawValue(), 200.0);
    EXPECT_TRUE(t->cellAt(1, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHCenter);
    const QString guardado = IdaEVolta(rtf);
    // Writing has to add the widths up into edges again: 100 pixels give 1500, and 100 + 200 give
    // 4500.
    EXPECT_TRUE(guardado.contains(S("\\cellx1500\\cellx4500")));
}
