/*
 * Converts between RTF and a QTextDocument in both directions, and reduces RTF to plain text.
 * Reading walks the string once with a stack of formatting states that braces push and pop;
 * control words change the current state, and text collects in runs that enter the document
 * through one cursor. Writing builds the body from the frames and blocks first, gathering fonts
 * and colours on the way, then puts the tables its numbers refer to in front. Plain text comes
 * from reading into a temporary document and flattening that, so it shares the reader.
 */
#include "platform/texto/Rtf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

// RTF measures in twips; the document in pixels of 96 to the inch.
constexpr double TwipsPorPixel = 15.0;
// The text width of an A4 page with half-inch margins, for tables whose
// columns have no width of their own.
constexpr int LarguraTextoTwips = 10466;

// Windows-1252 bytes 0x80..0x9F (the rest of the page is Latin-1); 0 where
// the code page leaves a byte undefined.
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F already equal their Unicode value; inside that range the table decides,
// so 0x80 gives U+20AC. An undefined byte such as 0x81 keeps its own number instead of being
// dropped.
QChar DeCp1252(uchar b) {
    if (b >= 0x80 && b < 0xA0 && Cp1252Alto[b - 0x80]) return QChar(Cp1252Alto[b - 0x80]);
    return QChar(char16_t(b));
}

// The Windows-1252 byte of a character, or -1 when the page lacks it.
int ParaCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int k = 0; k < 32; ++k)
        if (Cp1252Alto[k] && Cp1252Alto[k] == c) return 0x80 + k;
    return -1;
}

// ---- reader ---------------------------------------------------------------------------------

enum class Destino { Texto, Ignora, Fontes, Cores, Imagem };

struct Estado {
    Destino destino = Destino::Texto;
    bool negrito = false, italico = false, sublinhado = false;
    int fonte = -1, meioPontos = 0, cor = 0, fundo = 0;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    int recuoEsquerdo = 0, recuoDireito = 0, primeiraLinha = 0;  // twips
    bool emTabela = false;
    int uc = 1;  // characters that stand in for each \uN
};

// The position, the stack and the flags are not reset, so one object serves one executa() call.
// Three things wait for their moment: bytes_ holds escaped bytes until they can be decoded
// together, trecho_ holds text of a single format, and novoParagrafo_ records a paragraph that
// \par announced but nothing has filled yet.
class LeitorRtf {
public:
    LeitorRtf(const QString& rtf, QTextDocument* doc) : s_(rtf), doc_(doc), cur_(doc) {}

    void executa() {
        const qsizetype n = s_.size();
        while (i_ < n) {
            const QChar c = s_[i_];
            if (c == u'{') {
                descarregaBytes();
                pulaSubstitutos_ = 0;
                pilha_.push_back(st_);
                ++i_;
                asterisco_ = false;
            } else if (c == u'}') {
                descarregaBytes();
                pulaSubstitutos_ = 0;
                fechaGrupo();
                ++i_;
            } else if (c == u'\\') {
                controle();
            } else if (c == u'\r' || c == u'\n') {
                // Line breaks in the source are not text. bytes_ stays pending across them, so a
                // multi-byte character whose \'xx codes are split over two lines still decodes
                // whole.
                ++i_;
            } else {
                descarregaBytes();
                ++i_;
                if (pulaSubstitutos_ > 0) {
                    --pulaSubstitutos_;
                    continue;
                }
                texto(QString(c));
            }
        }
        descarregaBytes();
        terminaDocumento();
    }

private:
    // The last paragraph takes its properties without a closing \par: from
    // the state inside the document's group, before that group closes.
    void terminaDocumento() {
        if (terminado_) return;
        terminado_ = true;
        descarregaTexto();
        // A pending \par with nothing after it opened no block, so there is no further paragraph
        // to format: "A\par}" ends as one paragraph.
        if (!novoParagrafo_ && st_.destino == Destino::Texto) {
            if (st_.emTabela && tabela_) {
                if (celula_) cur_.setBlockFormat(formatoParagrafo());
            } else {
                if (tabela_) saiTabela();
                cur_.setBlockFormat(formatoParagrafo());
            }
        }
    }

    void fechaGrupo() {
        if (pilha_.empty()) return;
        // Closing the outermost group: the final paragraph needs the state that the pop below
        // replaces.
        if (pilha_.size() == 1) terminaDocumento();
        const Destino saindo = st_.destino;
        if (saindo == Destino::Texto) descarregaTexto();
        st_ = pilha_.back();
        pilha_.pop_back();
        // Comparing with the restored destination tells the end of the whole picture from the end
        // of a group nested in it. The insertion comes after the pop, so the picture is placed by
        // the surrounding state.
        if (saindo == Destino::Imagem && st_.destino != Destino::Imagem) insereImagem();
        if (saindo == Destino::Fontes && st_.destino != Destino::Fontes) fonteAtual_ = -1;
    }

    void controle() {
        const qsizetype n = s_.size();
        ++i_;
        if (i_ >= n) return;
        const QChar c = s_[i_];
        // Apart from \', a control symbol is a single non-letter after the backslash, with no
        // parameter and no delimiting space.
        if (!c.isLetter() || c.unicode() > 0x7f) {
            ++i_;
            if (c == u'\'') {
                const bool ok = i_ + 2 <= n;
                bool hex = false;
                const int b = ok ? s_.mid(i_, 2).toInt(&hex, 16) : 0;
                i_ += 2;
                if (!hex) return;
                if (pulaSubstitutos_ > 0) {
                    --pulaSubstitutos_;
                    return;
                }
                // Bytes wait here because in some code pages one character takes two of them;
                // descarregaBytes() decodes the sequence together.
                bytes_.append(char(b));
                return;
            }
            descarregaBytes();
            pulaSubstitutos_ = 0;
            if (c == u'\\' || c == u'{' || c == u'}') texto(QString(c));
            else if (c == u'~') texto(QString(QChar(0xA0)));
            else if (c == u'_') texto(QStringLiteral("-"));
            else if (c == u'*') asterisco_ = true;
            else if (c == u'\r' || c == u'\n') palavra(QStringLiteral("par"), false, 0);
            // \- (optional hyphen), \| and \: carry nothing here.
            return;
        }
        const qsizetype inicio = i_;
        while (i_ < n && s_[i_].unicode() < 0x80 && s_[i_].isLetter()) ++i_;
        const QString nome = s_.mid(inicio, i_ - inicio);
        bool temParametro = false;
        int parametro = 0;
        // A minus sign belongs to the parameter. When there are no digits or the number does not
        // fit an int, toInt() fails and returns 0, and the word counts as having no parameter.
        if (i_ < n && (s_[i_] == u'-' || s_[i_].isDigit())) {
            const qsizetype p = i_;
            ++i_;
            while (i_ < n && s_[i_].isDigit()) ++i_;
            parametro = s_.mid(p, i_ - p).toInt(&temParametro);
        }
        // One space ends the word and belongs to it; a second one is text, so "\b  x" gives " x".
        if (i_ < n && s_[i_] == u' ') ++i_;
        // Done before the word acts, since the word may change the format, the destination or the
        // code page these bytes depend on.
        descarregaBytes();
        if (nome != u"u") pulaSubstitutos_ = 0;
        if (nome == u"bin") {
            // Binary data: the next bytes belong to the destination (pictures
            // are read from hex only), so they are skipped.
            i_ += std::max(0, parametro);
            return;
        }
        palavra(nome, temParametro, parametro);
    }

    // Applies one control word. The order of the tests matters: ignored groups first, then words
    // that open a destination, then the words of the font, colour or picture destination, and last
    // those of document text.
    void palavra(const QString& w, bool temParametro, int p) {
        const bool primeira = asterisco_;
        asterisco_ = false;
        // \b and \b1 switch on, \b0 switches off.
        const bool liga = !temParametro || p != 0;
        // Nothing inside an ignored group can change the destination; reading resumes when
        // fechaGrupo() restores the outer state.
        if (st_.destino == Destino::Ignora) return;

        // Destinations: groups whose text is not the document's.
        static const QStringList ignoradas = {
            QStringLiteral("stylesheet"), QStringLiteral("info"),     QStringLiteral("header"),
            QStringLiteral("headerl"),    QStringLiteral("headerr"),  QStringLiteral("headerf"),
            QStringLiteral("footer"),     QStringLiteral("footerl"),  QStringLiteral("footerr"),
            QStringLiteral("footerf"),    QStringLiteral("footnote"), QStringLiteral("annotation"),
            QStringLiteral("pntext"),     QStringLiteral("pntxta"),   QStringLiteral("pntxtb"),
            QStringLiteral("fldinst"),    QStringLiteral("object"),   QStringLiteral("nonshppict"),
            QStringLiteral("xe"),         QStringLiteral("tc"),       QStringLiteral("txe"),
            QStringLiteral("rxe"),        QStringLiteral("listtext"), QStringLiteral("filetbl"),
            QStringLiteral("revtbl"),     QStringLiteral("author"),   QStringLiteral("operator"),
            QStringLiteral("title"),      QStringLiteral("subject"),  QStringLiteral("comment"),
            QStringLiteral("doccomm"),    QStringLiteral("keywords"), QStringLiteral("company")};
        if (w == u"fonttbl") {
            descarregaTexto();
            st_.destino = Destino::Fontes;
            return;
        }
        if (w == u"colortbl") {
            descarregaTexto();
            st_.destino = Destino::Cores;
            cores_.clear();
            vermelho_ = verde_ = azul_ = 0;
            return;
        }
        if (w == u"pict") {
            descarregaTexto();
            st_.destino = Destino::Imagem;
            imagemHex_.clear();
            tipoImagem_.clear();
            larguraPx_ = alturaPx_ = larguraMeta_ = alturaMeta_ = 0;
            escalaX_ = escalaY_ = 100;
            return;
        }
        // \* lets a reader skip a group whose word it does not know. Here it skips the group for
        // any word except the three destinations above and shppict, whose nested \pict is read.
        // The nonshppict copy of the same picture is on the list, so the picture is not inserted
        // twice.
        if (ignoradas.contains(w) || (primeira && w != u"shppict")) {
            descarregaTexto();
            st_.destino = Destino::Ignora;
            return;
        }

        switch (st_.destino) {
        case Destino::Fontes:
            if (w == u"f") {
                fonteAtual_ = p;
                nomeFonte_.clear();
            }
            return;
        case Destino::Cores:
            if (w == u"red") vermelho_ = p;
            else if (w == u"green") verde_ = p;
            else if (w == u"blue") azul_ = p;
            // Tells a black entry written with zeros from an empty entry, which stands for the
            // automatic colour.
            if (w == u"red" || w == u"green" || w == u"blue") corDefinida_ = true;
            return;
        case Destino::Imagem:
            if (w == u"pngblip") tipoImagem_ = QStringLiteral("png");
            else if (w == u"jpegblip") tipoImagem_ = QStringLiteral("jpeg");
            else if (w == u"wmetafile" || w == u"emfblip" || w == u"macpict" || w == u"dibitmap" ||
                     w == u"wbitmap" || w == u"pmmetafile")
                tipoImagem_ = QStringLiteral("-");
            else if (w == u"picw") larguraPx_ = p;
            else if (w == u"pich") alturaPx_ = p;
            else if (w == u"picwgoal") larguraMeta_ = p;
            else if (w == u"pichgoal") alturaMeta_ = p;
            else if (w == u"picscalex") escalaX_ = p;
            else if (w == u"picscaley") escalaY_ = p;
            return;
        default:
            break;
        }

        // Document text: character, paragraph and table words.
        if (w == u"b") mudaCaractere([&] { st_.negrito = liga; });
        else if (w == u"i") mudaCaractere([&] { st_.italico = liga; });
        else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"ulw" || w == u"uldash" || w == u"ulth" ||
                 w == u"ulwave")
            mudaCaractere([&] { st_.sublinhado = liga; });
        else if (w == u"ulnone") mudaCaractere([&] { st_.sublinhado = false; });
        else if (w == u"plain")
            mudaCaractere([&] {
                // \plain drops character properties alone; alignment, indents and table membership
                // stay.
                st_.negrito = st_.italico = st_.sublinhado = false;
                st_.fonte = -1;
                st_.meioPontos = st_.cor = st_.fundo = 0;
            });
        else if (w == u"f") mudaCaractere([&] { st_.fonte = p; });
        else if (w == u"fs") mudaCaractere([&] { st_.meioPontos = p; });
        else if (w == u"cf") mudaCaractere([&] { st_.cor = p; });
        else if (w == u"cb" || w == u"highlight" || w == u"chcbpat") mudaCaractere([&] { st_.fundo = p; });
        else if (w == u"pard") {
            // The counterpart of \plain: paragraph properties go, character ones stay. Since table
            // membership goes too, cell text has to repeat \intbl after \pard.
            st_.alinhamento = Qt::AlignLeft;
            st_.recuoEsquerdo = st_.recuoDireito = st_.primeiraLinha = 0;
            st_.emTabela = false;
        } else if (w == u"ql") st_.alinhamento = Qt::AlignLeft;
        else if (w == u"qc") st_.alinhamento = Qt::AlignHCenter;
        else if (w == u"qr") st_.alinhamento = Qt::AlignRight;
        else if (w == u"qj") st_.alinhamento = Qt::AlignJustify;
        else if (w == u"li") st_.recuoEsquerdo = p;
        else if (w == u"ri") st_.recuoDireito = p;
        else if (w == u"fi") st_.primeiraLinha = p;
        else if (w == u"intbl") st_.emTabela = true;
        else if (w == u"par") paragrafo();
        else if (w == u"line") texto(QString(QChar(QChar::LineSeparator)));
        else if (w == u"tab") texto(QStringLiteral("\t"));
        else if (w == u"emdash") texto(QString(QChar(0x2014)));
        else if (w == u"endash") texto(QString(QChar(0x2013)));
        else if (w == u"bullet") texto(QString(QChar(0x2022)));
        else if (w == u"lquote") texto(QString(QChar(0x2018)));
        else if (w == u"rquote") texto(QString(QChar(0x2019)));
        else if (w == u"ldblquote") texto(QString(QChar(0x201C)));
        else if (w == u"rdblquote") texto(QString(QChar(0x201D)));
        else if (w == u"uc") st_.uc = std::max(0, p);
        else if (w == u"u") {
            texto(QString(QChar(char16_t(short(p)))));
            pulaSubstitutos_ = st_.uc;
        } else if (w == u"ansicpg") codigoPagina_ = p;
        else if (w == u"trowd") colunasLinha_.clear();
        else if (w == u"cellx") colunasLinha_.push_back(p);
        else if (w == u"cell") fimCelula();
        else if (w == u"row") fimLinha();
        // Every other word (sections, spacing, languages, shading...) leaves the text as it is.
    }

    // Just runs the change. Nothing is flushed here because texto() compares formats when the next
    // text arrives, so \b\b0 with no text between them does not split a run.
    template <class F>
    void mudaCaractere(F muda) {
        muda();
    }

    QTextCharFormat formatoCaractere() const {
        QTextCharFormat f;
        if (st_.negrito) f.setFontWeight(QFont::Bold);
        if (st_.italico) f.setFontItalic(true);
        if (st_.sublinhado) f.setFontUnderline(true);
        if (st_.fonte >= 0 && fontes_.contains(st_.fonte)) f.setFontFamilies(QStringList{fontes_.value(st_.fonte)});
        // \fs counts half-points: 21 gives 10.5 pt.
        if (st_.meioPontos > 0) f.setFontPointSize(st_.meioPontos / 2.0);
        // Entry 0 is passed over, and so are numbers beyond the table and entries whose QColor is
        // invalid.
        if (st_.cor > 0 && st_.cor < cores_.size() && cores_[st_.cor].isValid()) f.setForeground(cores_[st_.cor]);
        if (st_.fundo > 0 && st_.fundo < cores_.size() && cores_[st_.fundo].isValid())
            f.setBackground(cores_[st_.fundo]);
        return f;
    }

    QTextBlockFormat formatoParagrafo() const {
        QTextBlockFormat b;
        b.setAlignment(st_.alinhamento);
        if (st_.recuoEsquerdo) b.setLeftMargin(st_.recuoEsquerdo / TwipsPorPixel);
        if (st_.recuoDireito) b.setRightMargin(st_.recuoDireito / TwipsPorPixel);
        if (st_.primeiraLinha) b.setTextIndent(st_.primeiraLinha / TwipsPorPixel);
        return b;
    }

    // Decodes the waiting bytes by the document's code page and hands them on as text. A code page
    // that Qt has no decoder for is read as Windows-1252.
    void descarregaBytes() {
        if (bytes_.isEmpty()) return;
        QString t;
        if (codigoPagina_ == 1252 || codigoPagina_ == 0) {
            for (char b : std::as_const(bytes_)) t += DeCp1252(uchar(b));
        } else {
            QStringDecoder dec(QByteArray("windows-") + QByteArray::number(codigoPagina_));
            if (dec.isValid()) t = dec.decode(bytes_);
            else
                for (char b : std::as_const(bytes_)) t += DeCp1252(uchar(b));
        }
        bytes_.clear();
        texto(t);
    }

    void texto(const QString& t) {
        switch (st_.destino) {
        case Destino::Ignora:
            return;
        case Destino::Fontes:
            for (QChar c : t) {
                if (c == u';') {
                    // {\f0\fnil Arial;} stores "Arial" under 0. Without an \f before it the name
                    // has no number and is dropped.
                    if (fonteAtual_ >= 0) fontes_.insert(fonteAtual_, nomeFonte_.trimmed());
                    nomeFonte_.clear();
                } else {
                    nomeFonte_ += c;
                }
            }
            return;
        case Destino::Cores:
            for (QChar c : t)
                if (c == u';') {
                    // Empty entries are stored as well, so list positions match the \cf numbers:
                    // in {\colortbl ;\red255\green0\blue0;} entry 0 is an invalid colour and entry
                    // 1 is red.
                    cores_.push_back(corDefinida_ ? QColor(vermelho_, verde_, azul_) : QColor());
                    vermelho_ = verde_ = azul_ = 0;
                    corDefinida_ = false;
                }
            return;
        case Destino::Imagem:
            for (QChar c : t)
                if (c.isLetterOrNumber()) imagemHex_ += c.toLatin1();
            return;
        case Destino::Texto:
            break;
        }
        const QTextCharFormat f = formatoCaractere();
        // A run grows while the format stays equal; a change first inserts the finished run with
        // the format it was read under.
        if (!trecho_.isEmpty() && f != formatoTrecho_) descarregaTexto();
        formatoTrecho_ = f;
        trecho_ += t;
    }

    void descarregaTexto() {
        // Returning here keeps an empty run from opening a paragraph or a table cell by itself.
        if (trecho_.isEmpty()) return;
        posiciona();
        cur_.insertText(trecho_, formatoTrecho_);
        trecho_.clear();
    }

    // Places the cursor where the next content goes: in the table cell when
    // the paragraph is in a table, else after the table and in the paragraph
    // a \par began.
    void posiciona() {
        if (st_.emTabela) {
            entraCelula();
            return;
        }
        if (tabela_) saiTabela();
        // The block that \par announced is created now that content needs it, so a final \par
        // leaves no empty paragraph behind.
        if (novoParagrafo_) {
            cur_.insertBlock();
            novoParagrafo_ = false;
        }
    }

    void entraCelula() {
        // Already inside: going to the cell's first position again would put later text before
        // earlier text.
        if (celula_ && tabela_) return;
        if (!tabela_) {
            const int colunas = std::max<int>(1, int(colunasLinha_.size()));
            QTextTableFormat tf;
            tf.setBorder(1);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setCellSpacing(0);
            tf.setCellPadding(3);
            QList<QTextLength> larguras;
            int anterior = 0;
            for (int x : colunasLinha_) {
                // \cellx gives right edges, not widths: edges 3000 and 7500 become columns of 3000
                // and 4500 twips, or 200 and 300 pixels. The minimum of 1 covers edges that do not
                // increase.
                larguras << QTextLength(QTextLength::FixedLength, std::max(1, x - anterior) / TwipsPorPixel);
                anterior = x;
            }
            if (!larguras.isEmpty()) tf.setColumnWidthConstraints(larguras);
            // A table right after a paragraph's \par stands after that
            // paragraph, as the editor places a table it inserts.
            novoParagrafo_ = false;
            tabela_ = cur_.insertTable(1, colunas, tf);
            linha_ = 0;
            coluna_ = 0;
            linhaAberta_ = true;
        } else if (!linhaAberta_) {
            // A row is added when its first cell is entered, so the last \row leaves no empty row
            // behind. Its own \cellx values are not consulted, as the widths were set when the
            // table was created.
            tabela_->appendRows(1);
            linha_ = tabela_->rows() - 1;
            coluna_ = 0;
            linhaAberta_ = true;
        }
        // A row longer than the table widens it: coluna_ 2 in a table of 2 columns adds one.
        if (coluna_ >= tabela_->columns()) tabela_->appendColumns(coluna_ - tabela_->columns() + 1);
        cur_ = tabela_->cellAt(linha_, coluna_).firstCursorPosition();
        celula_ = true;
    }

    void saiTabela() {
        // Qt keeps a block after a table, and that block serves as the next paragraph. Clearing
        // novoParagrafo_ keeps posiciona() from adding a second, empty one.
        cur_ = tabela_->lastCursorPosition();
        cur_.movePosition(QTextCursor::NextBlock);
        tabela_ = nullptr;
        linhaAberta_ = celula_ = false;
        novoParagrafo_ = false;
    }

    void paragrafo() {
        if (st_.destino != Destino::Texto) return;
        descarregaTexto();
        posiciona();
        // RTF gives a paragraph the properties in force at its end, so the format is applied here
        // and not when the text went in.
        cur_.setBlockFormat(formatoParagrafo());
        // Inside a cell the next paragraph opens at once, because \cell and not \par ends the last
        // one. Outside a table it waits for content.
        if (st_.emTabela) cur_.insertBlock();
        else novoParagrafo_ = true;
    }

    void fimCelula() {
        descarregaTexto();
        // An empty cell has no text to bring the cursor in, so it is entered here; otherwise the
        // format below would land on whatever paragraph the cursor was left in.
        entraCelula();
        cur_.setBlockFormat(formatoParagrafo());
        celula_ = false;
        ++coluna_;
    }

    void fimLinha() {
        descarregaTexto();
        if (!tabela_) return;
        // The table stays current: more content under \intbl continues it with a new row, while
        // content without \intbl leaves it through saiTabela().
        linhaAberta_ = celula_ = false;
        coluna_ = 0;
    }

    void insereImagem() {
        if (tipoImagem_ != u"png" && tipoImagem_ != u"jpeg") return;
        const QByteArray dados = QByteArray::fromHex(imagemHex_);
        imagemHex_.clear();
        QImage img;
        if (!img.loadFromData(dados)) return;
        // A name made from the content lets repeated pictures share one resource.
        const QString nome = QStringLiteral("rtf-imagem:") +
                             QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Md5).toHex());
        // The original bytes are stored and not the decoded image, so escreveImagem() can later
        // write them out without compressing again.
        doc_->addResource(QTextDocument::ImageResource, QUrl(nome), dados);
        QTextImageFormat f;
        f.setName(nome);
        // The goal sizes are twips before scaling: 1500 with a scale of 50 gives 100 pixels, then
        // 50. Without a goal the image's own pixels count.
        const double largura = larguraMeta_ > 0 ? larguraMeta_ / TwipsPorPixel : img.width();
        const double altura = alturaMeta_ > 0 ? alturaMeta_ / TwipsPorPixel : img.height();
        f.setWidth(largura * escalaX_ / 100.0);
        f.setHeight(altura * escalaY_ / 100.0);
        // The picture takes the text's properties where it stands.
        const Estado guardado = st_;
        descarregaTexto();
        posiciona();
        cur_.insertImage(f);
        st_ = guardado;
    }

    QString s_;
    qsizetype i_ = 0;
    QTextDocument* doc_;
    QTextCursor cur_;
    // One saved state per open brace; a size of 1 means just the outermost group is open.
    std::vector<Estado> pilha_;
    Estado st_;
    bool asterisco_ = false;
    bool terminado_ = false;
    int pulaSubstitutos_ = 0;
    int codigoPagina_ = 1252;
    QByteArray bytes_;
    // Text not yet in the document, all of it in formatoTrecho_.
    QString trecho_;
    QTextCharFormat formatoTrecho_;
    bool novoParagrafo_ = false;
    QHash<int, QString> fontes_;
    int fonteAtual_ = -1;
    QString nomeFonte_;
    QList<QColor> cores_;
    int vermelho_ = 0, verde_ = 0, azul_ = 0;
    bool corDefinida_ = false;
    QByteArray imagemHex_;
    QString tipoImagem_;
    int larguraPx_ = 0, alturaPx_ = 0, larguraMeta_ = 0, alturaMeta_ = 0, escalaX_ = 100, escalaY_ = 100;
    // Owned by the document; null while no table is being filled.
    QTextTable* tabela_ = nullptr;
    // Right edges in twips from the latest \trowd, used when a table is created.
    std::vector<int> colunasLinha_;
    int linha_ = 0, coluna_ = 0;
    // linhaAberta_ says that row linha_ exists and still takes cells; celula_ says that cur_
    // stands inside the current cell. After \cell the first stays true and the second turns false.
    bool linhaAberta_ = false, celula_ = false;
};

// ---- writer ---------------------------------------------------------------------------------

class EscritorRtf {
public:
    // Keeps a reference, so the document must outlive the writer. The body and the tables grow and
    // are not cleared, so one object serves one executa() call.
    explicit EscritorRtf(const QTextDocument& doc) : doc_(doc) {}

    QString executa() {
        // The body comes first because writing it fills fontes_ and cores_, from which the header
        // is made.
        escreveQuadro(doc_.rootFrame(), false);
        QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1");
        if (!fontes_.isEmpty()) {
            r += QStringLiteral("{\\fonttbl");
            // A font's position in the list is its \f number. The name is joined on after arg(),
            // so a % in it is not taken for a placeholder.
            for (int k = 0; k < fontes_.size(); ++k)
                r += QStringLiteral("{\\f%1\\fnil ").arg(k) + escapa(fontes_[k]) + QStringLiteral(";}");
            r += u'}';
        }
        if (!cores_.isEmpty()) {
            // The lone semicolon is entry 0, the automatic colour, which moves the first real
            // colour to 1.
            r += QStringLiteral("{\\colortbl ;");
            for (const QColor& c : std::as_const(cores_))
                r += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
            r += u'}';
        }
        r += QStringLiteral("\\viewkind4\n");
        r += corpo_;
        r += QStringLiteral("}\n");
        return r;
    }

private:
    void escreveQuadro(QTextFrame* quadro, bool emTabela) {
        // Collected first so that the loop knows which item is last: \par separates blocks, and
        // the last one goes without.
        std::vector<QTextFrame::iterator> itens;
        for (auto it = quadro->begin(); !it.atEnd(); ++it) itens.push_back(it);
        for (size_t k = 0; k < itens.size(); ++k) {
            const auto& it = itens[k];
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(f)) escreveTabela(t);
                else escreveQuadro(f, emTabela);
                continue;
            }
            escreveBloco(it.currentBlock(), emTabela);
            if (k + 1 < itens.size()) corpo_ += QStringLiteral("\\par\n");
        }
    }

    void escreveTabela(QTextTable* t) {
        const QTextTableFormat tf = t->format();
        const QList<QTextLength> restricoes = tf.columnWidthConstraints();
        QString definicao = QStringLiteral("\\trowd\\trgaph108");
        int x = 0;
        for (int c = 0; c < t->columns(); ++c) {
            // Columns without a width of their own get an equal share: with 3 columns, 3488 twips.
            int largura = LarguraTextoTwips / t->columns();
            if (c < restricoes.size()) {
                const QTextLength& l = restricoes[c];
                // 200 pixels become 3000 twips; 25 percent of the text width becomes 2617.
                if (l.type() == QTextLength::FixedLength) largura = int(std::lround(l.rawValue() * TwipsPorPixel));
                else if (l.type() == QTextLength::PercentageLength)
                    largura = int(std::lround(LarguraTextoTwips * l.rawValue() / 100.0));
            }
            // \cellx takes running right edges, so the widths are added up; the minimum of 1 keeps
            // them increasing.
            x += std::max(1, largura);
            definicao += QStringLiteral("\\cellx%1").arg(x);
        }
        for (int r = 0; r < t->rows(); ++r) {
            corpo_ += definicao + u'\n';
            for (int c = 0; c < t->columns(); ++c) {
                // For a position inside a span cellAt() returns the spanning cell, whose row() and
                // column() then differ from r and c. Writing a cell there too keeps the count
                // equal to the \cellx edges.
                const QTextTableCell cel = t->cellAt(r, c);
                // A cell spanned by its neighbour is written empty.
                if (cel.row() != r || cel.column() != c) {
                    corpo_ += QStringLiteral("\\pard\\intbl\\cell\n");
                    continue;
                }
                // \par goes between blocks; \cell ends the last one, so a closing \par would add
                // an empty paragraph.
                bool primeiro = true;
                for (auto it = cel.begin(); !it.atEnd(); ++it) {
                    if (it.currentFrame()) continue;
                    if (!primeiro) corpo_ += QStringLiteral("\\par\n");
                    escreveBloco(it.currentBlock(), true);
                    primeiro = false;
                }
                corpo_ += QStringLiteral("\\cell\n");
            }
            corpo_ += QStringLiteral("\\row\n");
        }
    }

    void escreveBloco(const QTextBlock& b, bool emTabela) {
        const QTextBlockFormat bf = b.blockFormat();
        // Starts from cleared properties so that nothing carries over from the block before. That
        // clears \intbl too, which is why it comes after.
        corpo_ += QStringLiteral("\\pard");
        if (emTabela) corpo_ += QStringLiteral("\\intbl");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) corpo_ += QStringLiteral("\\qc");
        else if (a & Qt::AlignJustify) corpo_ += QStringLiteral("\\qj");
        else if (a & Qt::AlignRight) corpo_ += QStringLiteral("\\qr");
        // An indent that rounds to zero twips is left out, as \pard already means zero; 40 pixels
        // become \li600.
        auto recuo = [this](const char* palavra, double px) {
            const long tw = std::lround(px * TwipsPorPixel);
            if (tw) corpo_ += u'\\' + QLatin1String(palavra) + QString::number(tw);
        };
        recuo("li", bf.leftMargin());
        recuo("ri", bf.rightMargin());
        recuo("fi", bf.textIndent());
        // Ends the last control word; without it, text starting with a letter or digit would be
        // read as part of that word.
        corpo_ += u' ';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid()) continue;
            const QTextCharFormat f = fr.charFormat();
            if (f.isImageFormat()) {
                // One picture per object character of the fragment.
                for (QChar c : fr.text())
                    if (c == QChar::ObjectReplacementCharacter) escreveImagem(f.toImageFormat());
                continue;
            }
            // The braces written below limit the properties to this fragment, so none has to be
            // switched off afterwards.
            const QString propriedades = propriedadesCaractere(f);
            if (propriedades.isEmpty()) corpo_ += escapa(fr.text());
            else corpo_ += u'{' + propriedades + u' ' + escapa(fr.text()) + u'}';
        }
    }

    // Builds the control words for one fragment and, as a side effect, registers its font and
    // colours in the tables.
    QString propriedadesCaractere(const QTextCharFormat& f) {
        QString p;
        // RTF bold has no degrees, so DemiBold and heavier all become \b.
        if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold) p += QStringLiteral("\\b");
        if (f.fontItalic()) p += QStringLiteral("\\i");
        if (f.fontUnderline()) p += QStringLiteral("\\ul");
        QString familia = f.fontFamilies().toStringList().value(0);
        if (familia.isEmpty()) familia = f.property(QTextFormat::FontFamily).toString();
        if (!familia.isEmpty()) {
            qsizetype k = fontes_.indexOf(familia);
            if (k < 0) {
                fontes_ << familia;
                k = fontes_.size() - 1;
            }
            p += QStringLiteral("\\f%1").arg(k);
        }
        // Half-points again: 10.5 pt becomes \fs21. A format with no point size reports 0 and
        // writes nothing.
        if (f.fontPointSize() > 0) p += QStringLiteral("\\fs%1").arg(std::lround(f.fontPointSize() * 2));
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            p += QStringLiteral("\\cf%1").arg(indiceCor(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            p += QStringLiteral("\\highlight%1").arg(indiceCor(f.background().color()));
        return p;
    }

    int indiceCor(const QColor& c) {
        // The alpha is dropped, so colours that differ in it alone share one entry.
        const QColor opaca(c.red(), c.green(), c.blue());
        qsizetype k = cores_.indexOf(opaca);
        if (k < 0) {
            cores_ << opaca;
            k = cores_.size() - 1;
        }
        return int(k) + 1;  // entry 0 is the automatic colour
    }

    // PNG and JPEG bytes go out as stored; anything else that yields an image is saved as PNG
    // first.
    void escreveImagem(const QTextImageFormat& f) {
        QByteArray dados;
        const QVariant v = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        if (v.userType() == QMetaType::QByteArray) dados = v.toByteArray();
        const bool png = dados.startsWith("\x89PNG");
        const bool jpeg = dados.startsWith("\xFF\xD8");
        QImage img;
        if (!png && !jpeg) {
            if (v.userType() == QMetaType::QImage) img = v.value<QImage>();
            else if (!dados.isEmpty()) img.loadFromData(dados);
            else if (v.canConvert<QImage>()) img = v.value<QImage>();
            // The resource gave no image, so its name is tried as a file. If that fails too, the
            // picture is left out.
            if (img.isNull()) img.load(QUrl(f.name()).isLocalFile() ? QUrl(f.name()).toLocalFile() : f.name());
            if (img.isNull()) return;
            dados.clear();
            QBuffer buf(&dados);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
        } else {
            img.loadFromData(dados);
        }
        const double largura = f.width() > 0 ? f.width() : img.width();
        const double altura = f.height() > 0 ? f.height() : img.height();
        // The displayed size goes into the goal values, so no scale is written: 100 pixels become
        // 1500 twips.
        corpo_ += QStringLiteral("{\\pict%1\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5\n")
                      .arg(jpeg ? QStringLiteral("\\jpegblip") : QStringLiteral("\\pngblip"))
                      .arg(img.width())
                      .arg(img.height())
                      .arg(std::lround(largura * TwipsPorPixel))
                      .arg(std::lround(altura * TwipsPorPixel));
        const QByteArray hex = dados.toHex();
        // Lines of 128 digits hold 64 bytes; the reader skips the breaks between them.
        for (qsizetype k = 0; k < hex.size(); k += 128) corpo_ += QString::fromLatin1(hex.mid(k, 128)) + u'\n';
        corpo_ += u'}';
    }

    static QString escapa(const QString& t) {
        QString r;
        r.reserve(t.size());
        for (qsizetype k = 0; k < t.size(); ++k) {
            const char16_t c = t[k].unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                r += u'\\';
                r += QChar(c);
            } else if (c == u'\t') {
                r += QStringLiteral("\\tab ");
            } else if (c == QChar::LineSeparator || c == u'\n') {
                r += QStringLiteral("\\line ");
            } else if (c == QChar::ObjectReplacementCharacter || c == u'\r') {
                // A picture is written by escreveImagem(), so its placeholder must not appear as
                // text as well.
                continue;
            } else if (c >= 0x20 && c < 0x80) {
                r += QChar(c);
            } else if (const int b = ParaCp1252(c); b >= 0x80) {
                r += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
            } else {
                r += QStringLiteral("\\u%1?").arg(int(short(c)));
            }
        }
        return r;
    }

    const QTextDocument& doc_;
    QString corpo_;
    QStringList fontes_;
    QList<QColor> cores_;
};

// Appends a line break after each block and each table row, with tabs between cells; frames that
// are not tables are entered recursively.
void TextoQuadro(QTextFrame* quadro, QString& saida) {
    for (auto it = quadro->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(f)) {
                for (int r = 0; r < t->rows(); ++r) {
                    QStringList celulas;
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cel = t->cellAt(r, c);
                        QTextCursor cc = cel.firstCursorPosition();
                        // Selecting from the first to the last position takes in all the
                        // paragraphs of the cell.
                        cc.setPosition(cel.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                        celulas << cc.selection().toPlainText();
                    }
                    saida += celulas.join(u'\t') + u'\n';
                }
            } else {
                TextoQuadro(f, saida);
            }
            continue;
        }
        QString linha = it.currentBlock().text();
        linha.replace(QChar::LineSeparator, u'\n');
        linha.remove(QChar::ObjectReplacementCharacter);
        saida += linha + u'\n';
    }
}

}  // namespace

bool EhRtf(const QString& texto) {
    qsizetype k = 0;
    while (k < texto.size() && texto[k].isSpace()) ++k;
    // Leading white space is allowed. An empty string, or one too short for the mark, does not
    // match.
    return QStringView(texto).mid(k, 5) == u"{\\rtf";
}

void LeRtf(const QString& rtf, QTextDocument* documento) {
    if (!documento) return;
    // Cleared before the format is tested, so old content goes even when the input is empty.
    documento->clear();
    if (!EhRtf(rtf)) {
        documento->setPlainText(rtf);
        return;
    }
    // Trimmed because spaces before the first brace would be read as document text.
    LeitorRtf(rtf.trimmed(), documento).executa();
}

QString EscreveRtf(const QTextDocument& documento) { return EscritorRtf(documento).executa(); }

QString TextoRtf(const QString& rtf) {
    // Input that is not RTF comes back untouched, white space included; the trimming below applies
    // to RTF alone.
    if (!EhRtf(rtf)) return rtf;
    QTextDocument doc;
    LeRtf(rtf, &doc);
    QString t;
    TextoQuadro(doc.rootFrame(), t);
    return t.trimmed();
}
