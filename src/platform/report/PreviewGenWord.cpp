/*
 * Paginates a rich text document onto paper and sends the same drawing either to a preview window
 * or to a printer or PDF file. PintaPaginas does the painting for both paths: the preview reaches
 * it through DesenhaDocumentoRico whenever it asks for a repaint, the print button through
 * ImprimeDocumentoRico. Each run lays out its own copy, so the page breaks follow the paper of the
 * printer in use. The window keeps a clone of the document it is given, and a file-wide pointer
 * holds the current window.
 */
#include "platform/report/PreviewGenWord.h"

#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Half an inch (720 twips) on each side, in the document's 96 pixels to the inch.
constexpr double MargemPixels = 48.0;

// A QPointer turns null by itself when the window is destroyed, which matters because the window
// deletes itself on closing.
QPointer<TPreviewGenWord> janelaAberta;

// A copy of the document laid out on paper of the given size in points.
std::unique_ptr<QTextDocument> Paginado(const QTextDocument& documento, const QSizeF& papelPontos) {
    // The page size and margin below change the layout, so they go on a clone and the caller's
    // document stays as it was.
    std::unique_ptr<QTextDocument> c(documento.clone());
    // Points are 72 to the inch and the layout uses 96: A4, 595 x 842 points, becomes about 793 x
    // 1123 pixels.
    c->setPageSize(papelPontos * (96.0 / 72.0));
    QTextFrameFormat ff = c->rootFrame()->frameFormat();
    ff.setMargin(MargemPixels);
    c->rootFrame()->setFrameFormat(ff);
    return c;
}

// Paints pages de..ate of the document on the printer, one page of the
// laid-out copy per sheet; false when the printer could not be opened.
bool PintaPaginas(const QTextDocument& documento, QPrinter* impressora, int de, int ate, int* total) {
    // Puts the origin at the corner of the sheet. The margins are already in the document's root
    // frame, and the printer's own would otherwise be added to them.
    impressora->setFullPage(true);
    const std::unique_ptr<QTextDocument> c =
        Paginado(documento, impressora->pageLayout().fullRect(QPageLayout::Point).size());
    const int paginas = c->pageCount();
    if (total) *total = paginas;
    // Out-of-range pages are pulled in, not refused, and an end of zero or less means the last
    // page. On 3 pages, 2..9 prints 2..3, and 3..1 prints only page 3.
    de = std::clamp(de, 1, std::max(1, paginas));
    ate = ate <= 0 ? paginas : std::clamp(ate, de, paginas);
    QPainter pintor;
    if (!pintor.begin(impressora)) return false;
    // From layout pixels to device dots: a 600 dpi printer gives 6.25.
    const double escala = impressora->logicalDpiX() / 96.0;
    const QSizeF pagina = c->pageSize();
    for (int n = de; n <= ate; ++n) {
        // begin() has already opened the first sheet, so a new one is asked for only between
        // pages.
        if (n > de) impressora->newPage();
        pintor.save();
        pintor.scale(escala, escala);
        // The layout is one tall strip of pages. With a height of 1123, page 3 starts at 2246; the
        // strip is moved up by that much and clipped, so the neighbouring pages don't show. The
        // scale comes first so that these figures stay in layout pixels.
        const QRectF corpo(0, (n - 1) * pagina.height(), pagina.width(), pagina.height());
        pintor.translate(0, -corpo.top());
        pintor.setClipRect(corpo);
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.clip = corpo;
        // Text with no colour of its own takes the palette's, which a dark desktop theme could
        // make light on white paper.
        contexto.palette.setColor(QPalette::Text, Qt::black);
        c->documentLayout()->draw(&pintor, contexto);
        pintor.restore();
    }
    return pintor.end();
}

}  // namespace

void DesenhaDocumentoRico(const QTextDocument& documento, QPrinter* impressora) {
    if (impressora) PintaPaginas(documento, impressora, 1, 0, nullptr);
}

// Counts on A4, so a printer set to another paper may give a different number.
int PaginasDocumentoRico(const QTextDocument& documento) {
    return Paginado(documento, QPageSize(QPageSize::A4).size(QPageSize::Point))->pageCount();
}

// Returns the number of pages printed, or 0 with the reason in erro. An empty printer name goes to
// PDF, and arquivoPdf is filled only after the file has been checked.
int ImprimeDocumentoRico(const QTextDocument& documento, const QString& impressora, const QString& titulo,
                         QString* erro, QString* arquivoPdf, int inicio, int fim) {
    auto falha = [erro](const QString& texto) {
        if (erro) *erro = texto;
        return 0;
    };
    QPrinter p(QPrinter::HighResolution);
    QString caminho;
    if (impressora.isEmpty() || EhImpressoraPdf(impressora)) {
        CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
        caminho = CaminhoPdfInterno(titulo);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(caminho);
        p.setPageSize(QPageSize(QPageSize::A4));
    } else {
        p.setPrinterName(impressora);
        // The name is compared as well, so that the job can't go to a printer other than the one
        // asked for.
        if (!p.isValid() || p.printerName() != impressora)
            return falha(QStringLiteral("a impressora ") + impressora + QStringLiteral(" não está disponível"));
    }
    p.setCreator(QStringLiteral("Zelvar"));
    p.setDocName(titulo);
    int total = 0;
    const int de = std::max(1, inicio);
    if (!PintaPaginas(documento, &p, de, fim, &total))
        return falha(QStringLiteral("não foi possível imprimir em ") + (caminho.isEmpty() ? impressora : caminho));
    if (!caminho.isEmpty()) {
        // Checked after the painter has ended, when the file is complete; an empty file counts as
        // a failure.
        const QFileInfo f(caminho);
        if (!f.exists() || f.size() == 0) return falha(QStringLiteral("não foi possível gravar ") + caminho);
        if (arquivoPdf) *arquivoPdf = caminho;
    }
    // Repeats the limits PintaPaginas applied, using the total it reported: 2..9 of 4 pages
    // returns 3.
    const int primeira = std::clamp(de, 1, std::max(1, total));
    const int ultima = fim <= 0 ? total : std::clamp(fim, primeira, total);
    return ultima - primeira + 1;
}

TPreviewGenWord::TPreviewGenWord(QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("PreviewGenWord"));
    setWindowTitle(QStringLiteral("Visualização do documento"));
    setAttribute(Qt::WA_DeleteOnClose);
    impressora_ = new QPrinter(QPrinter::ScreenResolution);
    impressora_->setPageSize(QPageSize(QPageSize::A4));
    // An empty document, so that a repaint before defineDocumento has something to draw.
    documento_ = new QTextDocument(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("wpPnlMenu"));
    auto* barra = new QHBoxLayout(menu);
    barra->setContentsMargins(2, 2, 2, 2);
    auto botao = [this, barra](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    WPToolButton1 = botao("WPToolButton1", QStringLiteral("Zoom -"), QStringLiteral("Reduzir"));
    WPToolButton2 = botao("WPToolButton2", QStringLiteral("Zoom +"), QStringLiteral("Ampliar"));
    WPToolButton3 = botao("WPToolButton3", QStringLiteral("<"), QStringLiteral("Página anterior"));
    WPToolButton4 = botao("WPToolButton4", QStringLiteral(">"), QStringLiteral("Próxima página"));
    WPToolButton5 = botao("WPToolButton5", QStringLiteral("Página"), QStringLiteral("Ajustar à altura"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("+"), QStringLiteral("Ampliar pela largura"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    barra->addStretch();
    raiz->addWidget(menu);
    WPPreview1 = new QPrintPreviewWidget(impressora_, this);
    WPPreview1->setObjectName(QStringLiteral("WPPreview1"));
    WPPreview1->setViewMode(QPrintPreviewWidget::FacingPagesView);
    raiz->addWidget(WPPreview1, 1);
    connect(WPPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { DesenhaDocumentoRico(*documento_, p); });
    connect(WPToolButton1, &QToolButton::clicked, this, [this] { WPToolButton1Click(); });
    connect(WPToolButton2, &QToolButton::clicked, WPPreview1, [this] { WPPreview1->zoomIn(); });
    connect(WPToolButton3, &QToolButton::clicked, WPPreview1,
            [this] { WPPreview1->setCurrentPage(WPPreview1->currentPage() - 1); });
    connect(WPToolButton4, &QToolButton::clicked, WPPreview1,
            [this] { WPPreview1->setCurrentPage(WPPreview1->currentPage() + 1); });
    connect(WPToolButton5, &QToolButton::clicked, WPPreview1, [this] { WPPreview1->fitInView(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    resize(1000, 700);
}

// QPrinter is not a QObject, so no parent frees it.
TPreviewGenWord::~TPreviewGenWord() { delete impressora_; }

void TPreviewGenWord::defineDocumento(const QTextDocument& documento) {
    delete documento_;
    documento_ = documento.clone(this);
    WPPreview1->updatePreview();
}

int TPreviewGenWord::paginas() const { return WPPreview1->pageCount(); }

// Adding 0.5 rounds to the nearest: a product of 114.99 shows as 115, not 114.
int TPreviewGenWord::zoomPercentual() const { return int(WPPreview1->zoomFactor() * 100 + 0.5); }

void TPreviewGenWord::WPToolButton1Click() {
    WPPreview1->setZoomMode(QPrintPreviewWidget::CustomZoom);
    WPPreview1->setZoomFactor(WPPreview1->zoomFactor() + 0.40);
}

void TPreviewGenWord::SpeedButton1Click() {
    // Twice the preview's width in pixels, as a percentage; kept within what
    // the preview can draw.
    WPPreview1->setZoomMode(QPrintPreviewWidget::CustomZoom);
    WPPreview1->setZoomFactor(std::min(5.0, WPPreview1->width() * 2 / 100.0));
}

// ultimoPdf changes only when a PDF was written; a paper job or a failure leaves the earlier path.
int TPreviewGenWord::SpeedButton2Click() {
    QString erro, pdf;
    const int feitas = ImprimeDocumentoRico(*documento_, impressora, titulo, &erro, &pdf);
    if (feitas > 0) {
        if (!pdf.isEmpty()) ultimoPdf = pdf;
    } else if (aviso) {
        aviso(QStringLiteral(", o documento não foi impresso: ") + erro);
    }
    return feitas;
}

void TPreviewGenWord::closeEvent(QCloseEvent* e) {
    // Only the registered window clears the pointer, so an older one closing late can't drop its
    // successor.
    if (janelaAberta == this) janelaAberta = nullptr;
    QDialog::closeEvent(e);
}

TPreviewGenWord* PreviewGenWordAberto() { return janelaAberta.data(); }

TPreviewGenWord* CriaPreviewGenWord(QWidget* dono) {
    // The old window must close before the pointer is reassigned, as its closeEvent clears it. The
    // new window is returned unshown and deletes itself on closing, so callers should ask
    // PreviewGenWordAberto again instead of keeping the pointer.
    if (janelaAberta) janelaAberta->close();
    janelaAberta = new TPreviewGenWord(dono);
    return janelaAberta.data();
}
