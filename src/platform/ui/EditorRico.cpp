/*
 * Keeps a rich text and its tool strip in step, in both directions. A choice on the strip reaches
 * the text through aplicaFormato or alinha; a cursor move or format change comes back through
 * mostraFormatoAtual, which sets the strip without applying anything. Stored text enters by
 * defineConteudo and leaves by rtf, and carregando_ separates such a load from an edit, so that
 * only the latter emits alterado. The data-bound class ties alterado and saiu to its LigacaoCampo,
 * and loads and writes the field with the same two methods.
 */
#include "platform/ui/EditorRico.h"

#include "platform/ui/FocoDaPessoa.h"

#include "platform/texto/Rtf.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The 16 colours of the colour box, by name as the box shows them.
const struct {
    const char* nome;
    // 0xRRGGBB without alpha: the QColor constructor that takes a QRgb ignores alpha, so the
    // colours come out opaque.
    QRgb cor;
} CoresBasicas[] = {{"Preto", 0x000000},   {"Marrom", 0x800000},  {"Verde", 0x008000},   {"Oliva", 0x808000},
                    {"Azul-marinho", 0x000080}, {"Roxo", 0x800080}, {"Azul-petróleo", 0x008080}, {"Cinza", 0x808080},
                    {"Prata", 0xC0C0C0},   {"Vermelho", 0xFF0000}, {"Lima", 0x00FF00},   {"Amarelo", 0xFFFF00},
                    {"Azul", 0x0000FF},    {"Fúcsia", 0xFF00FF},  {"Água", 0x00FFFF},    {"Branco", 0xFFFFFF}};

// RTF is ruled out first, so an RTF document that merely mentions "<html" stays RTF. Leading
// blanks are ignored: "  <p>Oi" is HTML. Plain text is not told apart here; it goes to LeRtf with
// the RTF.
bool PareceHtml(const QString& t) {
    const QString s = t.trimmed();
    return !EhRtf(s) && (s.startsWith(u'<') || s.contains(u"<html", Qt::CaseInsensitive));
}

}  // namespace

EditorRico::EditorRico(QWidget* pai) : QWidget(pai) {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(1);
    barra_ = new QHBoxLayout;
    barra_->setContentsMargins(2, 1, 2, 1);
    barra_->setSpacing(2);
    // Appends to the strip, so the order of the calls below is the order on the screen; barra_
    // must already exist.
    auto botao = [this](const char* nome, const QString& texto, const QString& dica, bool marcavel) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setCheckable(marcavel);
        // The text keeps the focus (and its selection) while a format is applied.
        b->setFocusPolicy(Qt::NoFocus);
        barra_->addWidget(b);
        return b;
    };
    BtNegrito = botao("BtNegrito", QStringLiteral("N"), QStringLiteral("Negrito"), true);
    QFont fn = BtNegrito->font();
    fn.setBold(true);
    BtNegrito->setFont(fn);
    BtItalico = botao("BtItalico", QStringLiteral("I"), QStringLiteral("Itálico"), true);
    QFont fi = BtItalico->font();
    fi.setItalic(true);
    BtItalico->setFont(fi);
    BtSublinhado = botao("BtSublinhado", QStringLiteral("S"), QStringLiteral("Sublinhado"), true);
    QFont fs = BtSublinhado->font();
    fs.setUnderline(true);
    BtSublinhado->setFont(fs);
    BtEsquerda = botao("BtEsquerda", QStringLiteral("Esq"), QStringLiteral("Alinhar à esquerda"), true);
    BtCentro = botao("BtCentro", QStringLiteral("Centro"), QStringLiteral("Centralizar"), true);
    BtDireita = botao("BtDireita", QStringLiteral("Dir"), QStringLiteral("Alinhar à direita"), true);
    BtJustificado = botao("BtJustificado", QStringLiteral("Just"), QStringLiteral("Justificar"), true);
    CbFonte = new QFontComboBox(this);
    CbFonte->setObjectName(QStringLiteral("CbFonte"));
    CbFonte->setToolTip(QStringLiteral("Fonte"));
    CbFonte->setMaximumWidth(170);
    barra_->addWidget(CbFonte);
    CbTamanho = new QComboBox(this);
    CbTamanho->setObjectName(QStringLiteral("CbTamanho"));
    CbTamanho->setToolTip(QStringLiteral("Tamanho da fonte"));
    CbTamanho->setEditable(true);
    for (int t : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        CbTamanho->addItem(QString::number(t));
    barra_->addWidget(CbTamanho);
    CbCor = new QComboBox(this);
    CbCor->setObjectName(QStringLiteral("CbCor"));
    CbCor->setToolTip(QStringLiteral("Cor do texto"));
    for (const auto& c : CoresBasicas) {
        QPixmap amostra(12, 12);
        amostra.fill(QColor(c.cor));
        // The colour travels as the item's data, where the handler of CbCor reads it back; the
        // name is only for show.
        CbCor->addItem(QIcon(amostra), QString::fromUtf8(c.nome), QColor(c.cor));
    }
    barra_->addWidget(CbCor);
    barra_->addStretch();
    raiz->addLayout(barra_);

    texto_ = new QTextEdit(this);
    texto_->setObjectName(QStringLiteral("Texto"));
    texto_->setAcceptRichText(true);
    texto_->installEventFilter(this);
    raiz->addWidget(texto_, 1);

    // clicked, unlike toggled, is not emitted by setChecked, so mostraFormatoAtual can set the
    // button without formatting the text. The format holds a single property, and merging it
    // leaves the others of the text alone: bold over italic text gives both.
    connect(BtNegrito, &QToolButton::clicked, this, [this](bool ligado) {
        QTextCharFormat f;
        f.setFontWeight(ligado ? QFont::Bold : QFont::Normal);
        aplicaFormato(f);
    });
    connect(BtItalico, &QToolButton::clicked, this, [this](bool ligado) {
        QTextCharFormat f;
        f.setFontItalic(ligado);
        aplicaFormato(f);
    });
    connect(BtSublinhado, &QToolButton::clicked, this, [this](bool ligado) {
        QTextCharFormat f;
        f.setFontUnderline(ligado);
        aplicaFormato(f);
    });
    connect(BtEsquerda, &QToolButton::clicked, this, [this] { alinha(Qt::AlignLeft); });
    connect(BtCentro, &QToolButton::clicked, this, [this] { alinha(Qt::AlignHCenter); });
    connect(BtDireita, &QToolButton::clicked, this, [this] { alinha(Qt::AlignRight); });
    connect(BtJustificado, &QToolButton::clicked, this, [this] { alinha(Qt::AlignJustify); });
    connect(CbFonte, &QFontComboBox::textActivated, this, [this](const QString& familia) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{familia});
        aplicaFormato(f);
    });
    connect(CbTamanho, &QComboBox::textActivated, this, [this](const QString& t) {
        bool ok = false;
        // Takes a decimal comma or point whatever the machine's locale: "10,5" and "10.5" both
        // give 10.5. Text that is no number, or a size under 6, changes nothing.
        const double pt = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
        if (!ok || pt < 6) return;
        QTextCharFormat f;
        f.setFontPointSize(pt);
        aplicaFormato(f);
    });
    // activated also fires when the entry already shown is picked again. That matters here because
    // this box does not follow the cursor: red can be applied to one word after another.
    connect(CbCor, &QComboBox::activated, this, [this](int i) {
        QTextCharFormat f;
        f.setForeground(CbCor->itemData(i).value<QColor>());
        aplicaFormato(f);
    });
    connect(texto_, &QTextEdit::currentCharFormatChanged, this, [this] { mostraFormatoAtual(); });
    // Alignment belongs to the paragraph, not to the character format, so moving between two
    // paragraphs with equal characters may not emit currentCharFormatChanged; the cursor signal
    // covers that case.
    connect(texto_, &QTextEdit::cursorPositionChanged, this, [this] { mostraFormatoAtual(); });
    connect(texto_, &QTextEdit::textChanged, this, [this] {
        if (!carregando_) emit alterado();
    });
    mostraFormatoAtual();
}

QTextDocument* EditorRico::documento() const { return texto_->document(); }

void EditorRico::defineConteudo(const QString& armazenado) {
    // Replacing the document emits textChanged; without the flag, merely showing a record would
    // count as an edit by the user.
    carregando_ = true;
    if (PareceHtml(armazenado)) texto_->setHtml(armazenado);
    else LeRtf(armazenado, texto_->document());
    // Still under the flag, so that the whole load is over before edits count again.
    texto_->moveCursor(QTextCursor::Start);
    carregando_ = false;
    mostraFormatoAtual();
}

QString EditorRico::rtf() const {
    // An empty editor stores an empty text, not an empty document.
    if (texto_->document()->isEmpty()) return QString();
    return EscreveRtf(*texto_->document());
}

// The file is opened and decoded before the document is touched, so a false return leaves the text
// as it was. The insertion happens with carregando_ unset and therefore counts as a change by the
// user.
bool EditorRico::insereImagem(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray dados = f.readAll();
    QImage img;
    if (!img.loadFromData(dados)) return false;
    // PNG and JPEG are kept as they are; any other picture is stored as PNG.
    if (!dados.startsWith("\x89PNG") && !dados.startsWith("\xFF\xD8")) {
        // QBuffer writes into this same array, so the original bytes have to go first.
        dados.clear();
        QBuffer buf(&dados);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    // Named by the content as stored, after any conversion: the same picture inserted twice shares
    // one resource, and different pictures do not replace each other.
    const QString nome = QStringLiteral("rtf-imagem:") +
                         QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Md5).toHex());
    // Registered before the insertion, so that the name in the image format already leads to the
    // picture when the text is laid out. The encoded bytes are kept, not the decoded image.
    texto_->document()->addResource(QTextDocument::ImageResource, QUrl(nome), dados);
    QTextImageFormat fmt;
    fmt.setName(nome);
    fmt.setWidth(img.width());
    fmt.setHeight(img.height());
    texto_->textCursor().insertImage(fmt);
    return true;
}

void EditorRico::setSomenteLeitura(bool somenteLeitura) {
    texto_->setReadOnly(somenteLeitura);
    // Only the editor's own controls are listed; a button that a screen adds through barra() must
    // be enabled and disabled by that screen. A control added to the strip here belongs in this
    // list too.
    for (QWidget* w : {static_cast<QWidget*>(BtNegrito), static_cast<QWidget*>(BtItalico),
                       static_cast<QWidget*>(BtSublinhado), static_cast<QWidget*>(BtEsquerda),
                       static_cast<QWidget*>(BtCentro), static_cast<QWidget*>(BtDireita),
                       static_cast<QWidget*>(BtJustificado), static_cast<QWidget*>(CbFonte),
                       static_cast<QWidget*>(CbTamanho), static_cast<QWidget*>(CbCor)})
        w->setEnabled(!somenteLeitura);
}

// Watches the focus of the inner text, since the outer widget does not receive those events.
// Nothing is swallowed: the base class's answer is returned and the text still handles its focus.
// Leaving, unlike entering, is reported whatever the reason, a change of window included.
bool EditorRico::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == texto_) {
        // Entering is the person's: the text getting the focus back with its
        // window (a refusal's message closed) enters nothing.
        if (e->type() == QEvent::FocusIn && FocoDaPessoa(e)) emit entrou();
        else if (e->type() == QEvent::FocusOut) emit saiu();
    }
    return QWidget::eventFilter(alvo, e);
}

void EditorRico::aplicaFormato(const QTextCharFormat& f) {
    if (texto_->isReadOnly()) return;
    // A copy of the cursor: selecting the word in it does not show as a selection in the editor.
    QTextCursor c = texto_->textCursor();
    // Without a selection the format goes to the word the cursor stands
    // inside, as word processors do, and to what is typed next.
    if (!c.hasSelection()) {
        const QString bloco = c.block().text();
        const int p = c.positionInBlock();
        // Needs a letter or digit on both sides. In "casa" position 2 qualifies and the whole word
        // is formatted; positions 0 and 4, at its edges, affect only what is typed next.
        if (p > 0 && p < bloco.size() && bloco[p - 1].isLetterOrNumber() && bloco[p].isLetterOrNumber())
            c.select(QTextCursor::WordUnderCursor);
    }
    if (c.hasSelection()) c.mergeCharFormat(f);
    texto_->mergeCurrentCharFormat(f);
    // The font, size and colour boxes can take the focus, so it is handed back for typing to go
    // on. If the text had lost it, this return emits entrou, as its focus reason is neither window
    // nor pop-up.
    texto_->setFocus();
}

void EditorRico::alinha(Qt::Alignment a) {
    if (texto_->isReadOnly()) return;
    texto_->setAlignment(a);
    // The buttons are checkable and in no exclusive group: clicking "Centro" on a centred
    // paragraph unchecks it. The refresh checks it again, and unchecks the previous one when the
    // alignment did change.
    mostraFormatoAtual();
    emit alterado();
}

void EditorRico::mostraFormatoAtual() {
    const QTextCharFormat f = texto_->currentCharFormat();
    // A threshold, not equality: semi-bold text from a stored document also shows as bold.
    BtNegrito->setChecked(f.fontWeight() >= QFont::DemiBold);
    BtItalico->setChecked(f.fontItalic());
    BtSublinhado->setChecked(f.fontUnderline());
    const Qt::Alignment a = texto_->alignment() & Qt::AlignHorizontal_Mask;
    BtCentro->setChecked(a & Qt::AlignHCenter);
    BtDireita->setChecked((a & Qt::AlignRight) && !(a & Qt::AlignJustify));
    BtJustificado->setChecked(a & Qt::AlignJustify);
    // Left is what remains when no other alignment is set, so a paragraph with no horizontal flag
    // shows as left too.
    BtEsquerda->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    // A format that names no family gives an empty string here, and the editor's own font is shown
    // instead; the size below falls back in the same way when it is 0.
    const QString familia = f.fontFamilies().toStringList().value(0);
    const QFont fonte = familia.isEmpty() ? texto_->font() : QFont(familia);
    // Showing the font under the cursor is not a choice, so whoever listens to the box hears
    // nothing of it.
    CbFonte->blockSignals(true);
    CbFonte->setCurrentFont(fonte);
    CbFonte->blockSignals(false);
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : texto_->font().pointSizeF();
    CbTamanho->setEditText(QString::number(pt));
}

// ---- EditorRicoDados ----------------------------------------------------------------------------

EditorRicoDados::EditorRicoDados(QWidget* pai) : EditorRico(pai), ligacao_(this, this) {
    connect(this, &EditorRico::alterado, this, [this] { ligacao_.alteradoPeloUsuario(); });
    connect(this, &EditorRico::saiu, this, [this] { ligacao_.confirma(); });
    ligacao_.desliga();
}

// The base class destroys the inner text after ligacao_ is already gone. If the text lost the
// focus at that point, saiu would call confirma on a destroyed object; blocked signals prevent it.
EditorRicoDados::~EditorRicoDados() { blockSignals(true); }

void EditorRicoDados::mostraCampo(const Campo& campo) {
    // An invalid field shows as an empty document; a blob's bytes are read as UTF-8.
    const QString armazenado = !campo.valido()                   ? QString()
                               : campo.tipo() == TipoCampo::Blob ? QString::fromUtf8(campo.comoBytes())
                                                                 : campo.comoTexto();
    // The text just written comes back when the record is saved: the user
    // keeps the cursor where it was.
    if (!armazenado.isEmpty() && armazenado == rtf()) return;
    // Replaces the document and sends the cursor to the start. An empty value always gets here, so
    // a record without text clears what the previous one showed.
    defineConteudo(armazenado);
}

// Always RTF, so a document that was loaded as HTML changes format when it is written; an emptied
// editor writes an empty text.
void EditorRicoDados::gravaCampo(const Campo& campo) { campo.defineTexto(rtf()); }
