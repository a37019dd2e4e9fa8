/*
 * Shows a report's prepared pages in a preview window and lets the user page, zoom, print, save or
 * mail them. The window holds one shared set of pages: mostraPaginas swaps it and asks the preview
 * to repaint, and desenha then draws the kept pages on the preview's printer. Printing and saving
 * go through two floating panels, whose range fields preparaFaixa fills and whose confirm handlers
 * pass the pages to the hooks in contexto or to the pages' own writers. The profile chosen at
 * construction decides the captions, the visible buttons, the file names and the meaning of the
 * zoom value. A Quick window registers itself in quickAberto, and has to exist before
 * PreVisualizarQuick can show a report in it.
 */
#include "platform/report/PreImprime.h"

#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/LayoutFluxo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTextStream>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Background that preparaFaixa gives the range fields when there are fewer than two pages and so
// no range to choose.
constexpr auto Silver = "#C0C0C0";

// Adds one command to the bar. The object name is more than a label for lookups: the right-click
// help in eventFilter passes it to contexto.ajuda, so renaming a button changes the help key. The
// button refuses focus, so clicking it does not take the arrow and page keys away from the window.
QPushButton* Botao(QWidget* pai, QLayout* layout, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

// One quick preview at a time; ImprimirQuickReport reuses it.
QPointer<TPreImprime> quickAberto;

// Pads to three digits for the picture names: 7 gives "007" and 42 gives "042", while 1234 stays
// whole because rightJustified does not truncate here.
QString Tres(int n) { return QString::number(n).rightJustified(3, u'0'); }

// The mail files are read by the composer as ISO-8859-1 with CR LF lines.
bool GravaLinhas(const QString& arquivo, const QStringList& linhas) {
    // The old file goes first, so when opening or committing fails below, the composer finds no
    // file rather than the previous message.
    QFile::remove(arquivo);
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Characters that Latin-1 lacks come out as question marks. Accented Portuguese letters exist
    // there and take one byte each.
    QStringEncoder latin1(QStringEncoder::Latin1);
    for (const QString& l : linhas)
        f.write(QByteArray(latin1(l)) + "\r\n");
    // QSaveFile writes to a temporary file and puts it in place here. A write error along the way
    // makes the commit fail, and the caller gets false.
    return f.commit();
}

}  // namespace

// Builds the whole window up front; the two panels stay hidden until their commands show them. The
// order matters: the layout must exist before montaBarra adds the bar to it, and the label and
// zoom box made there must exist before the preview's signals and aplicaZoom write to them.
TPreImprime::TPreImprime(QWidget* pai, Perfil perfil)
    : QDialog(pai), perfil_(perfil), impressora_(new QPrinter(QPrinter::HighResolution)) {
    // zoom_ has two units. For Novo and Quick it is a percentage, so 90 means a factor of 0.9; for
    // Fast it is the factor itself, so 1 means full size. aplicaZoom does the conversion.
    switch (perfil_) {
    case Perfil::Novo:
        setObjectName(QStringLiteral("PreImprimeNovo"));
        setWindowTitle(QStringLiteral("Visualizador de Relatório"));
        zoom_ = 90;
        break;
    case Perfil::Quick:
        setObjectName(QStringLiteral("PreImprime"));
        setWindowTitle(QStringLiteral("Pré Impressão"));
        zoom_ = 100;
        break;
    case Perfil::Fast:
        setObjectName(QStringLiteral("PreImprimeFast"));
        setWindowTitle(QStringLiteral("Zelvar - Visualizador"));
        zoom_ = 1;
        break;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    montaBarra();

    // The progress strip sits between the bar and the preview and takes no room while hidden.
    // desenha shows it around its own drawing.
    PnProgresso = new QWidget(this);
    PnProgresso->setObjectName(QStringLiteral("PnProgresso"));
    auto* lp = new QHBoxLayout(PnProgresso);
    lp->setContentsMargins(0, 0, 0, 0);
    ProgressoPreview = new QProgressBar(PnProgresso);
    ProgressoPreview->setObjectName(QStringLiteral("ProgressoPreview"));
    lp->addWidget(ProgressoPreview);
    PnProgresso->hide();
    layout->addWidget(PnProgresso);

    // The preview borrows the printer without owning it, which is why the destructor deletes both
    // by hand. Every updatePreview comes back through paintRequested to desenha.
    previa_ = new QPrintPreviewWidget(impressora_, this);
    previa_->setObjectName(QStringLiteral("rlViewer"));
    // Custom mode keeps the chosen factor when the window is resized; the fitting modes would
    // recompute it.
    previa_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    layout->addWidget(previa_, 1);
    connect(previa_, &QPrintPreviewWidget::paintRequested, this, &TPreImprime::desenha);
    connect(previa_, &QPrintPreviewWidget::previewChanged, this, &TPreImprime::atualizaRotulo);

    montaPainelImpressao();
    montaPainelGravacao();
    // Mouse movements count as the user's presence even without a button
    // held, so every control reports them.
    setMouseTracking(true);
    // Runs after the bar, the preview and the panels are built, since findChildren sees just the
    // widgets that exist by now.
    for (QWidget* w : findChildren<QWidget*>())
        w->setMouseTracking(true);
    // The first Quick window alive keeps the registration; a second one opened meanwhile does not
    // replace it. The QPointer turns null by itself when the registered window is deleted.
    if (perfil_ == Perfil::Quick && !quickAberto)
        quickAberto = this;
    // Installed on the application rather than on the window, so that keys and clicks are seen
    // before the focused inner control handles them. eventFilter drops whatever belongs to other
    // windows.
    qApp->installEventFilter(this);
    // Unscaled, the preview control draws one printer dot per screen pixel
    // (a page twelve times its size, its shadow filling the view), whatever
    // the zoom box says: the pages open at the profile's zoom.
    aplicaZoom(zoom_);
    resize(1000, 720);
}

TPreImprime::~TPreImprime() {
    // Removed first, so that events raised while the children are being destroyed no longer enter
    // this object's filter.
    qApp->removeEventFilter(this);
    // The preview widget draws on the printer until it is gone.
    delete previa_;
    delete impressora_;
}

// The buttons are wired before the preview widget exists. That works because the lambdas capture
// the window and read previa_ when clicked, not when connected.
void TPreImprime::montaBarra() {
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnlTop"));
    // The commands wrap onto a second line on a narrow display, so "Sair"
    // is never beyond the screen's edge.
    auto* h = new LayoutFluxo(barra);
    h->setContentsMargins(2, 2, 2, 2);
    auto* imprimir = Botao(barra, h, "ImprimirPreImpressao", QStringLiteral("Imprimir"),
                           QStringLiteral("Enviar para Impressora"));
    connect(imprimir, &QPushButton::clicked, this, &TPreImprime::ImprimirPreImpressaoClick);
    auto* email = Botao(barra, h, "BtEmail", QStringLiteral("E-mail"), QStringLiteral("Enviar Email"));
    connect(email, &QPushButton::clicked, this, &TPreImprime::BtEmailClick);
    auto* varias = Botao(barra, h, "BtVarias", QStringLiteral("Várias"), QStringLiteral("Vizualizar varias páginas"));
    // The view mode itself is the toggle's state; the caption follows it and names the view that
    // the next click brings.
    connect(varias, &QPushButton::clicked, this, [this, varias] {
        if (previa_->viewMode() != QPrintPreviewWidget::AllPagesView) {
            previa_->setAllPagesViewMode();
            previa_->fitInView();
            varias->setText(QStringLiteral("Uma"));
            varias->setToolTip(QStringLiteral("Vizualizar uma página"));
            return;
        }
        // One whole page again; the box shows the fitted zoom plus 40 for
        // the next zoom button to start from.
        previa_->setSinglePageViewMode();
        previa_->fitInView();
        // A page fitted at 0.5 gives 50 + 40 = 90, so the next click on "+" applies 100 %. The
        // view itself stays at the fitted size until then, because mostraZoom writes the box
        // without touching the preview.
        zoom_ = int(previa_->zoomFactor() * 100) + 40;
        mostraZoom();
        varias->setText(QStringLiteral("Várias"));
        varias->setToolTip(QStringLiteral("Vizualizar varias páginas"));
    });
    if (perfil_ != Perfil::Novo)
        varias->hide();
    auto* txt = Botao(barra, h, "BtTxt", QStringLiteral("TXT"), QStringLiteral("Gravar em Formato Texto"));
    connect(txt, &QPushButton::clicked, this, [this] { GravarClick(QStringLiteral("TXT")); });
    auto* pdf = Botao(barra, h, "BtPdf", QStringLiteral("PDF"), QStringLiteral("Grava em formato PDF"));
    connect(pdf, &QPushButton::clicked, this, [this] {
        // Fast goes through the saving panel, where a page range can be given. The other path asks
        // for a name in the system's dialog and gravaPdfComo then writes the whole report.
        if (perfil_ == Perfil::Fast) {
            GravarClick(QStringLiteral("PDF"));
            return;
        }
        // The viewer stays on top of everything but its own dialog.
        const QString pasta = QDir(contexto.pastaPrograma).filePath(QStringLiteral("pdf"));
        // Created beforehand so that the dialog has an existing folder to open in.
        QDir().mkpath(pasta);
        const QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Grava em formato PDF"), pasta,
                                                          QStringLiteral("*.pdf"));
        if (!nome.isEmpty())
            gravaPdfComo(nome);
    });
    // The object name differs by profile, and with it the help key and any lookup by name.
    auto* xls = Botao(barra, h, perfil_ == Perfil::Fast ? "BtXls" : "BtExcel", QStringLiteral("XLS"),
                      QStringLiteral("Salvar em Formato Excel"));
    connect(xls, &QPushButton::clicked, this, [this] { GravarClick(QStringLiteral("XLS")); });
    auto* html = Botao(barra, h, "BtHtml", QStringLiteral("HTML"), QStringLiteral("Grava em formato web html"));
    connect(html, &QPushButton::clicked, this, [this] { GravarClick(QStringLiteral("HTML")); });
    if (perfil_ == Perfil::Fast)
        html->hide();
    auto* calc = Botao(barra, h, "BtCalcular", QStringLiteral("Calc"), QStringLiteral("Calculadora"));
    // The hook is tested at the click, not while building, so it may be set after the window
    // exists. With no hook the button does nothing.
    connect(calc, &QPushButton::clicked, this, [] {
        if (CalculadoraRelatorioGancho)
            CalculadoraRelatorioGancho();
    });
    auto* primeira = Botao(barra, h, "BtPrimeira", QStringLiteral("|<"), QStringLiteral("Primeira Página"));
    connect(primeira, &QPushButton::clicked, this, [this] { vaiPagina(1); });
    auto* anterior = Botao(barra, h, "BtAnterior", QStringLiteral("<"), QStringLiteral("Página Anterior"));
    // No bounds check here or in the next two handlers: vaiPagina ignores a number outside 1 to
    // the page count. On page 1 this asks for page 0, and the view stays where it is.
    connect(anterior, &QPushButton::clicked, this, [this] { vaiPagina(paginaAtual() - 1); });
    auto* proxima = Botao(barra, h, "BtProxima", QStringLiteral(">"), QStringLiteral("Próxima Página"));
    connect(proxima, &QPushButton::clicked, this, [this] { vaiPagina(paginaAtual() + 1); });
    auto* ultima = Botao(barra, h, "BtUltima", QStringLiteral(">|"), QStringLiteral("Última Página"));
    connect(ultima, &QPushButton::clicked, this, [this] { vaiPagina(paginas()); });
    auto* cima = Botao(barra, h, "BtCima", QStringLiteral("Topo"), QStringLiteral("Topo da Página"));
    // An offset far beyond any page height; the scroll bar clamps it to its own end, so the page
    // height need not be known.
    connect(cima, &QPushButton::clicked, this, [this] { rola(0, -1000000); });
    auto* baixo = Botao(barra, h, "BtBaixo", QStringLiteral("Fim"), QStringLiteral("Fim da Página"));
    connect(baixo, &QPushButton::clicked, this, [this] { rola(0, 1000000); });
    auto* menos = Botao(barra, h, "BtZoomMenus", QStringLiteral("-"), QStringLiteral("Reduzir"));
    connect(menos, &QPushButton::clicked, this, &TPreImprime::BtZoomMenusClick);
    auto* mais = Botao(barra, h, "BtZoomMais", QStringLiteral("+"), QStringLiteral("Ampliar"));
    connect(mais, &QPushButton::clicked, this, &TPreImprime::BtZoomMaisClick);
    auto* sair = Botao(barra, h, "BtSair", QStringLiteral("Sair"), QStringLiteral("Saída"));
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // Read-only, so it just displays. eventFilter makes use of that: "+" and "-" still zoom while
    // this box has the focus.
    spZoom = new QLineEdit(barra);
    spZoom->setObjectName(QStringLiteral("spZoom"));
    spZoom->setReadOnly(true);
    spZoom->setFixedWidth(60);
    h->addWidget(spZoom);
    LblPreviewPage = new QLabel(barra);
    LblPreviewPage->setObjectName(QStringLiteral("LblPreviewPage"));
    QFont negrito = LblPreviewPage->font();
    negrito.setBold(true);
    LblPreviewPage->setFont(negrito);
    h->addWidget(LblPreviewPage);
    // Quick keeps printing, paging and zoom, without mailing or saving. The buttons are hidden
    // rather than left out, so lookups by object name still find them.
    if (perfil_ == Perfil::Quick)
        for (QWidget* b : {email, txt, pdf, xls, html})
            b->hide();
    // Added before the constructor adds the progress strip and the preview, which puts the bar at
    // the top.
    static_cast<QVBoxLayout*>(layout())->addWidget(barra);
}

// The panel is a child of the window but not part of its layout, so it floats over the preview and
// centraliza must place it.
void TPreImprime::montaPainelImpressao() {
    EscolherImpressora = new QFrame(this);
    EscolherImpressora->setObjectName(QStringLiteral("EscolherImpressora"));
    EscolherImpressora->setFrameShape(QFrame::Box);
    // Without a filled background the preview underneath would show through the panel.
    EscolherImpressora->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(EscolherImpressora);
    auto* titulo = new QLabel(QStringLiteral(" Impressão"), EscolherImpressora);
    v->addWidget(titulo);
    auto* gImp = new QGroupBox(QStringLiteral(" Impressora Padrão "), EscolherImpressora);
    auto* hi = new QHBoxLayout(gImp);
    NomeImpressora = new QComboBox(gImp);
    NomeImpressora->setObjectName(QStringLiteral("NomeImpressora"));
    hi->addWidget(NomeImpressora, 1);
    v->addWidget(gImp);
    auto* gFaixa = new QGroupBox(QStringLiteral(" Faixa de Impressão "), EscolherImpressora);
    auto* hf = new QHBoxLayout(gFaixa);
    // No caption yet: preparaFaixa writes it, with the page count, each time the panel opens.
    Todas = new QRadioButton(gFaixa);
    Todas->setObjectName(QStringLiteral("Todas"));
    FaixaPagina = new QRadioButton(QStringLiteral("Página"), gFaixa);
    FaixaPagina->setObjectName(QStringLiteral("FaixaPagina"));
    PaginaInicio = new QLineEdit(gFaixa);
    PaginaInicio->setObjectName(QStringLiteral("PaginaInicio"));
    PaginaFim = new QLineEdit(gFaixa);
    PaginaFim->setObjectName(QStringLiteral("PaginaFim"));
    // The connection uses textEdited, which fires on typing and not on setText. So typing a page
    // number selects the range option, while preparaFaixa can fill the fields and leave "Todas"
    // checked. There is no validator, so the handlers that read the fields must cope with text
    // that is not a number.
    for (QLineEdit* e : {PaginaInicio, PaginaFim}) {
        e->setFixedWidth(50);
        e->setValidator(nullptr);
        connect(e, &QLineEdit::textEdited, FaixaPagina, [this] { FaixaPagina->setChecked(true); });
    }
    hf->addWidget(Todas);
    hf->addWidget(FaixaPagina);
    hf->addWidget(PaginaInicio);
    hf->addWidget(new QLabel(QStringLiteral("a"), gFaixa));
    hf->addWidget(PaginaFim);
    v->addWidget(gFaixa);
    auto* hb = new QHBoxLayout;
    SigaImpressao = new QPushButton(QStringLiteral("Imprimir ( Enter )"), EscolherImpressora);
    SigaImpressao->setObjectName(QStringLiteral("SigaImpressao"));
    CancelaImpressao = new QPushButton(QStringLiteral("Cancela ( Esc )"), EscolherImpressora);
    CancelaImpressao->setObjectName(QStringLiteral("CancelaImpressao"));
    hb->addWidget(SigaImpressao);
    hb->addWidget(CancelaImpressao);
    v->addLayout(hb);
    connect(SigaImpressao, &QPushButton::clicked, this, &TPreImprime::SigaImpressaoClick);
    connect(CancelaImpressao, &QPushButton::clicked, this, &TPreImprime::CancelaImpressaoClick);
    EscolherImpressora->adjustSize();
    EscolherImpressora->hide();
}

// Two file models work as a pair: the tree lists folders and the list shows the files of the
// chosen one. setPastaGravacao keeps them in step, so a change of folder has to go through it.
void TPreImprime::montaPainelGravacao() {
    PnGravar = new QFrame(this);
    PnGravar->setObjectName(QStringLiteral("PnGravar"));
    PnGravar->setFrameShape(QFrame::Box);
    PnGravar->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PnGravar);
    LbGravar = new QLabel(PnGravar);
    LbGravar->setObjectName(QStringLiteral("LbGravar"));
    v->addWidget(LbGravar);
    auto* h = new QHBoxLayout;
    modeloPastas_ = new QFileSystemModel(this);
    modeloPastas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modeloPastas_->setRootPath(QDir::rootPath());
    GravarDiretorio = new QTreeView(PnGravar);
    GravarDiretorio->setObjectName(QStringLiteral("GravarDiretorio"));
    GravarDiretorio->setModel(modeloPastas_);
    // Leaves just the name column of the file system model's four.
    for (int c = 1; c < 4; ++c)
        GravarDiretorio->hideColumn(c);
    GravarDiretorio->setHeaderHidden(true);
    modeloArquivos_ = new QFileSystemModel(this);
    modeloArquivos_->setFilter(QDir::Files);
    // Files that do not match the format's masks are hidden instead of being shown greyed out.
    modeloArquivos_->setNameFilterDisables(false);
    GravarArquivos = new QListView(PnGravar);
    GravarArquivos->setObjectName(QStringLiteral("GravarArquivos"));
    GravarArquivos->setModel(modeloArquivos_);
    h->addWidget(GravarDiretorio, 1);
    h->addWidget(GravarArquivos, 1);
    v->addLayout(h, 1);
    connect(GravarDiretorio, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { setPastaGravacao(modeloPastas_->filePath(i)); });
    // A double click takes the existing file's name and saves at once, replacing that file without
    // a question from this window.
    connect(GravarArquivos, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        FileName->setText(modeloArquivos_->fileName(i));
        BtGravarClick();
    });
    auto* g = new QGroupBox(QStringLiteral(" Faixa de Gravação "), PnGravar);
    auto* gl = new QGridLayout(g);
    gl->addWidget(new QLabel(QStringLiteral(" Nome Arquivo :"), g), 0, 0);
    FileName = new QLineEdit(g);
    FileName->setObjectName(QStringLiteral("FileName"));
    gl->addWidget(FileName, 0, 1, 1, 4);
    GravarTodas = new QRadioButton(g);
    GravarTodas->setObjectName(QStringLiteral("GravarTodas"));
    FaixaGravar = new QRadioButton(QStringLiteral("Página"), g);
    FaixaGravar->setObjectName(QStringLiteral("FaixaGravar"));
    GravarInicio = new QLineEdit(g);
    GravarInicio->setObjectName(QStringLiteral("GravarInicio"));
    GravarFim = new QLineEdit(g);
    GravarFim->setObjectName(QStringLiteral("GravarFim"));
    gl->addWidget(GravarTodas, 1, 0);
    gl->addWidget(FaixaGravar, 1, 1);
    gl->addWidget(GravarInicio, 1, 2);
    gl->addWidget(new QLabel(QStringLiteral("a"), g), 1, 3);
    gl->addWidget(GravarFim, 1, 4);
    v->addWidget(g);
    auto* hb = new QHBoxLayout;
    BtGravar = new QPushButton(QStringLiteral("&Gravar"), PnGravar);
    BtGravar->setObjectName(QStringLiteral("BtGravar"));
    BtCancelar = new QPushButton(QStringLiteral("Cancela ( Esc )"), PnGravar);
    BtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    hb->addWidget(BtGravar);
    hb->addWidget(BtCancelar);
    v->addLayout(hb);
    connect(BtGravar, &QPushButton::clicked, this, &TPreImprime::BtGravarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TPreImprime::BtCancelarClick);
    connect(FileName, &QLineEdit::returnPressed, this, &TPreImprime::BtGravarClick);
    PnGravar->resize(620, 420);
    PnGravar->hide();
}

// ---- pages ---------------------------------------------------------------------------------------

void TPreImprime::FormOrigem(QWidget* origem, Relatorio* relatorio) {
    // Both are plain pointers that the window does not delete. The printer is prepared here, ahead
    // of the pages, so register a new report before calling mostraPaginas, as PreVisualizarQuick
    // does.
    origem_ = origem;
    relatorio_ = relatorio;
    if (relatorio_)
        relatorio_->preparaImpressora(*impressora_);
}

TPreImprime* PreImprimeQuickAberto() { return quickAberto.data(); }

// Reuses the registered Quick window for the report, and answers false without preparing anything
// when there is none. When the window is not yet visible the call blocks in exec until the user
// closes it.
bool PreVisualizarQuick(Relatorio& relatorio) {
    TPreImprime* janela = quickAberto.data();
    if (!janela)
        return false;
    janela->setWindowTitle(QStringLiteral("Pré Impressão"));
    // The whole screen, left 0 and top 0 (the window manager keeps it there
    // as a maximised window).
    if (const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen())
        janela->setGeometry(tela->geometry());
    janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
    janela->PnProgresso->hide();
    // Registering again would prepare the printer again, so it is skipped for a report that is
    // already registered. The owner recorded before is kept.
    if (janela->relatorioRegistrado() != &relatorio)
        janela->FormOrigem(janela->origem(), &relatorio);
    // The report's own last layout work runs as it is prepared.
    janela->mostraPaginas(relatorio.prepara());
    // A roll fitted to the window's width would be drawn across the whole
    // screen: it shows at the size the zoom box says.
    if (relatorio.rolo())
        janela->aplicaZoom(100);
    janela->setCursor(Qt::ArrowCursor);
    // When a second report arrives while the window is open, its pages simply replace the old
    // ones; calling exec again would nest another modal loop.
    if (!janela->isVisible())
        janela->exec();
    return true;
}

void TPreImprime::mostraPaginas(std::shared_ptr<const PaginasPreparadas> paginas) {
    // Replaced before the repaint, because updatePreview leads to desenha, which draws whatever
    // this pointer holds. Shared ownership keeps the pages alive for the window even if the report
    // lets go of them. A null pointer is allowed and counts as no pages.
    paginasPreparadas_ = std::move(paginas);
    previa_->updatePreview();
    // New pages open at the first one's top left corner, wherever the view
    // was scrolled to before.  A hidden view is centred again when it shows,
    // on the size it had hidden: the corner waits for the window to show.
    if (isVisible())
        rola(-1000000, -1000000);
    else
        noCanto_ = true;
    atualizaRotulo();
}

void TPreImprime::atualiza() { previa_->updatePreview(); }

int TPreImprime::paginas() const { return paginasPreparadas_ ? paginasPreparadas_->total() : 0; }

// Answers 0 without pages, so the label reads 0 of 0 instead of the preview widget's own page
// number.
int TPreImprime::paginaAtual() const { return paginas() > 0 ? previa_->currentPage() : 0; }

void TPreImprime::vaiPagina(int n) {
    // The one range check for the buttons and the page keys, which ask freely for the page before
    // the first or after the last.
    if (n < 1 || n > paginas())
        return;
    previa_->setCurrentPage(n);
    atualizaRotulo();
}

void TPreImprime::desenha(QPrinter* impressora) {
    if (!paginasPreparadas_ || !impressora)
        return;
    // The preview repaints often: it only draws the kept pages.
    const int total = paginasPreparadas_->total();
    // The strip shows for Quick alone, and just when there is more than one page.
    PnProgresso->setVisible(perfil_ == Perfil::Quick && total > 1);
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 turns into an
    // endless busy indicator.
    ProgressoPreview->setMaximum(std::max(1, total));
    ProgressoPreview->setValue(0);
    // Drawn without a range, so every page goes to the preview. The call returns when the drawing
    // is done, hence the bar steps from 0 straight to the total.
    paginasDesenhadas_ = paginasPreparadas_->imprime(*impressora);
    ProgressoPreview->setValue(total);
    PnProgresso->hide();
}

void TPreImprime::atualizaRotulo() {
    if (perfil_ == Perfil::Fast)
        LblPreviewPage->setText(QStringLiteral("%1 / %2").arg(paginaAtual()).arg(paginas()));
    else
        LblPreviewPage->setText(QStringLiteral("Pág. %1/%2").arg(paginaAtual()).arg(paginas()));
}

void TPreImprime::rola(int dx, int dy) {
    // QPrintPreviewWidget offers no scrolling of its own, so the graphics view inside it is looked
    // up. If it is not found, scrolling does nothing.
    auto* vista = previa_->findChild<QGraphicsView*>();
    if (!vista)
        return;
    // Offsets are relative, and the scroll bar clamps the result to its range. That is what lets
    // callers pass a million to reach an edge.
    if (dx)
        vista->horizontalScrollBar()->setValue(vista->horizontalScrollBar()->value() + dx);
    if (dy)
        vista->verticalScrollBar()->setValue(vista->verticalScrollBar()->value() + dy);
}

// ---- zoom ----------------------------------------------------------------------------------------

int TPreImprime::ZoomInicial(int larguraTela) {
    // Percentages by screen width: 640 gives 100, 800 gives 80, anything wider gives 105, and
    // other widths, such as 720, keep 90.
    int z = 90;
    if (larguraTela == 640)
        z += 10;
    else if (larguraTela == 800)
        z -= 10;
    else if (larguraTela > 800)
        z += 15;
    return z;
}

void TPreImprime::aplicaZoom(int valor) {
    // A value under the minimum is refused and the last zoom is applied again. In Quick, "-" goes
    // 100, 70, 40, 10 and then stays, since -20 is under 10.
    const int minimo = perfil_ == Perfil::Fast ? 1 : 10;
    if (valor >= minimo)
        zoom_ = valor;
    previa_->setZoomFactor(perfil_ == Perfil::Fast ? zoom_ : zoom_ / 100.0);
    mostraZoom();
}

void TPreImprime::mostraZoom() {
    spZoom->setText(perfil_ == Perfil::Fast ? QString::number(zoom_) : QString::number(zoom_) + QStringLiteral(" %"));
}

void TPreImprime::BtZoomMaisClick() {
    // The step follows the profile's unit: 10 or 30 percentage points, or one whole factor for
    // Fast, which goes from 1 to 2.
    aplicaZoom(zoom_ + (perfil_ == Perfil::Novo ? 10 : perfil_ == Perfil::Quick ? 30 : 1));
}

void TPreImprime::BtZoomMenusClick() {
    aplicaZoom(zoom_ - (perfil_ == Perfil::Novo ? 10 : perfil_ == Perfil::Quick ? 30 : 1));
}

// ---- printing ------------------------------------------------------------------------------------

void TPreImprime::avisa(const QString& texto, const QString& titulo) {
    // The context's own message hook has priority, then the program's presenter. With neither, the
    // message is dropped and the caller goes on, so nothing may depend on the user having seen it.
    if (contexto.aviso) {
        contexto.aviso(texto, titulo);
        return;
    }
    if (ApresentadorMensagem* a = Apresentador()) {
        PedidoMensagem p;
        p.texto = texto;
        p.titulo = titulo;
        p.tipo = QStringLiteral("OK");
        a->apresenta(p);
    }
}

void TPreImprime::centraliza(QWidget* painel) {
    // Shrinks the panel to its contents before measuring, so the position uses the final size. A
    // 400 pixel panel in a 1000 pixel window lands at 300; one wider than the window starts at 0
    // rather than off the left edge. Raising it matters because the preview is a sibling that
    // could cover it.
    painel->adjustSize();
    painel->move(std::max(0, (width() - painel->width()) / 2), std::max(0, (height() - painel->height()) / 2));
    painel->show();
    painel->raise();
}

// Resets a panel's range to the whole report; the printing and saving panels share it. With 5
// pages it offers 1 to 5 and opens the fields. With one page or none it disables them and still
// writes 1 to 1, so that the handlers read valid numbers.
void TPreImprime::preparaFaixa(QRadioButton* todas, QRadioButton* faixa, QLineEdit* inicio, QLineEdit* fim) {
    const int total = paginas();
    const bool varias = total >= 2;
    todas->setText(varias ? QStringLiteral("Todas as %1 páginas").arg(total) : QStringLiteral("Só tem uma Página"));
    faixa->setEnabled(varias);
    for (QLineEdit* e : {inicio, fim}) {
        e->setEnabled(varias);
        e->setStyleSheet(varias ? QString() : QStringLiteral("background:%1").arg(QLatin1String(Silver)));
    }
    inicio->setText(QStringLiteral("1"));
    fim->setText(QString::number(std::max(1, total)));
    todas->setChecked(true);
}

void TPreImprime::ImprimirPreImpressaoClick() {
    // Without printers the panel does not open at all.
    if (contexto.impressoras.isEmpty())
        return;
    NomeImpressora->clear();
    NomeImpressora->addItems(contexto.impressoras);
    const int i = contexto.impressoras.indexOf(contexto.impressora);
    // indexOf gives -1 when the preferred printer is not in the list, and the first one is
    // selected then.
    NomeImpressora->setCurrentIndex(std::max(0, i));
    preparaFaixa(Todas, FaixaPagina, PaginaInicio, PaginaFim);
    // One panel at a time: keyPressEvent looks at the printing panel first, so with both open
    // Enter and Esc would not reach the saving one.
    PnGravar->hide();
    centraliza(EscolherImpressora);
    NomeImpressora->setFocus();
}

void TPreImprime::SigaImpressaoClick() {
    // Text that is not a number reads as 0. A start of 0 is raised to 1 below, and an end past the
    // last page is cut back: 2 to 99 in a report of 5 pages prints 2 to 5.
    const int inicio = PaginaInicio->text().trimmed().toInt();
    const int fim = PaginaFim->text().trimmed().toInt();
    // A reversed range, such as 5 to 3, leaves the panel open with the focus on the first field
    // for correction.
    if (fim < inicio) {
        avisa(contexto.apelido +
                  QStringLiteral(", a página final da faixa não pode ser menor que a Inicial., por favor Verifique !!!"),
              perfil_ == Perfil::Quick ? QStringLiteral("Erro") : QStringLiteral("Atenção"));
        PaginaInicio->setFocus();
        return;
    }
    EscolherImpressora->hide();
    // The chosen printer serves this job only: neither the program's nor the
    // system's default printer changes.
    if (paginasPreparadas_ && contexto.imprime)
        contexto.imprime(NomeImpressora->currentText(), *paginasPreparadas_, std::max(1, inicio),
                         std::min(fim, paginas()));
    // Gives the keyboard back to the window, so the arrow and page keys move the preview again
    // after the panel's fields had the focus.
    setFocus();
}

void TPreImprime::CancelaImpressaoClick() {
    EscolherImpressora->hide();
    setFocus();
}

// ---- saving --------------------------------------------------------------------------------------

void TPreImprime::setPastaGravacao(const QString& pasta) {
    if (!QDir(pasta).exists())
        return;  // a folder that cannot be entered leaves the tree where it is
    // BtGravarClick joins the typed name to this folder, so it has to match what the two views
    // show. The file model is rooted before its index is asked for, so that the list opens on a
    // folder the model has loaded.
    pastaGravacao_ = pasta;
    modeloArquivos_->setRootPath(pasta);
    GravarArquivos->setRootIndex(modeloArquivos_->index(pasta));
    GravarDiretorio->setCurrentIndex(modeloPastas_->index(pasta));
}

// Opens the saving panel for a format. formatoGravacao_ carries the choice over to BtGravarClick,
// which picks the extension and the writer by it.
void TPreImprime::GravarClick(const QString& formato) {
    FileName->clear();
    preparaFaixa(GravarTodas, FaixaGravar, GravarInicio, GravarFim);
    formatoGravacao_ = formato.toUpper();
    QString pasta, mascara, titulo;
    if (formatoGravacao_ == u"TXT") {
        pasta = QStringLiteral("txt");
        mascara = QStringLiteral("*.txt");
        titulo = QStringLiteral(" Defina o Nome e Local da Gravação do Arquivo TXT");
    } else if (formatoGravacao_ == u"XLS") {
        pasta = QStringLiteral("xls");
        mascara = QStringLiteral("*.xlsx");
        titulo = QStringLiteral(" Defina o Nome e Local da Gravação do Arquivo XLS");
    } else if (formatoGravacao_ == u"HTML") {
        pasta = QStringLiteral("htm");
        mascara = QStringLiteral("*.htm;*.html");
        titulo = QStringLiteral(" Defina o Nome e Local da Gravação do Arquivo Html");
    } else {
        // An unknown format becomes PDF, and the field is corrected too, so that the later
        // comparisons see a known name.
        formatoGravacao_ = QStringLiteral("PDF");
        pasta = QStringLiteral("pdf");
        mascara = QStringLiteral("*.pdf");
        titulo = QStringLiteral("Defina o Nome e Local de Gravação do Arquivo PDF");
    }
    LbGravar->setText(titulo);
    // A mask may hold several patterns: "*.htm;*.html" becomes two name filters.
    modeloArquivos_->setNameFilters(mascara.split(u';'));
    const QString alvo = QDir(contexto.pastaPrograma).filePath(pasta);
    // Must come before setPastaGravacao, which ignores a folder that does not exist and would
    // leave the previous format's folder selected.
    QDir().mkpath(alvo);
    setPastaGravacao(alvo);
    EscolherImpressora->hide();
    centraliza(PnGravar);
    // Set again because centraliza shrinks the panel to its size hint, which would leave the tree
    // and the file list little room.
    PnGravar->resize(620, 420);
    FileName->setFocus();
}

void TPreImprime::BtGravarClick() {
    const QString nome = FileName->text().trimmed();
    if (nome.isEmpty()) {
        avisa(contexto.apelido + QStringLiteral(", Define o Nome do Arquivos que será Gravado !!!"),
              QStringLiteral("Atenção"));
        FileName->setFocus();
        return;
    }
    QString arquivo = nome;
    // A name that already has a dot is kept as typed: "vendas" saved as TXT becomes "vendas.txt",
    // while "vendas.jan" gets no extension.
    if (!arquivo.contains(u'.')) {
        if (formatoGravacao_ == u"HTML")
            arquivo += QStringLiteral(".htm");
        else if (formatoGravacao_ == u"TXT")
            arquivo += QStringLiteral(".txt");
        else if (formatoGravacao_ == u"XLS")
            arquivo += QStringLiteral(".xlsx");
        else
            arquivo += QStringLiteral(".pdf");
    }
    // QDir::filePath returns an absolute name unchanged, so a full path typed by the user wins
    // over the selected folder.
    arquivo = QDir(pastaGravacao_).filePath(arquivo);
    // Saving corrects the range silently where printing asks again: an empty or non-numeric start
    // becomes 1, and 5 to 2 becomes 5 to 5.
    const int inicio = std::max(1, GravarInicio->text().toInt());
    const int fim = std::max(inicio, GravarFim->text().toInt());
    if (paginasPreparadas_) {
        // The context's hook has the first go, and true means that it wrote the file. Otherwise
        // the pages' own writers take over for PDF, HTML and TXT; XLS has no branch here and
        // relies on the hook.
        if (contexto.grava && contexto.grava(formatoGravacao_, arquivo, *paginasPreparadas_, inicio, fim)) {
        } else if (formatoGravacao_ == u"PDF") {
            paginasPreparadas_->gravaPdf(arquivo, inicio, fim);
        } else if (formatoGravacao_ == u"HTML") {
            paginasPreparadas_->gravaHtml(arquivo, inicio, fim);
        } else if (formatoGravacao_ == u"TXT") {
            QSaveFile f(arquivo);
            if (f.open(QIODevice::WriteOnly)) {
                // Written as UTF-8 with LF between lines, unlike the mail files, which need
                // Latin-1 and CR LF.
                f.write(paginasPreparadas_->texto(inicio, fim).join(u'\n').toUtf8());
                f.commit();
            }
        }
    }
    BtCancelarClick();
}

void TPreImprime::BtCancelarClick() {
    PnGravar->hide();
    setFocus();
}

// Writes the whole report as a PDF and returns the writer's result. A bare name such as "vendas"
// ends up as vendas.pdf in the program folder's pdf subfolder; an absolute path is kept.
bool TPreImprime::gravaPdfComo(const QString& nome) {
    if (!paginasPreparadas_ || nome.trimmed().isEmpty())
        return false;
    QString arquivo = nome.trimmed();
    // Looks for the dot in the file name alone, so a dot in a folder's name does not pass for an
    // extension.
    if (!QFileInfo(arquivo).fileName().contains(u'.'))
        arquivo += QStringLiteral(".pdf");
    if (QFileInfo(arquivo).isRelative())
        arquivo = QDir(QDir(contexto.pastaPrograma).filePath(QStringLiteral("pdf"))).filePath(arquivo);
    // The folder may not exist yet, whether it was typed or is the default one, so it is created
    // before writing.
    QDir().mkpath(QFileInfo(arquivo).path());
    return paginasPreparadas_->gravaPdf(arquivo);
}

// ---- mailing -------------------------------------------------------------------------------------

void TPreImprime::BtEmailClick() {
    if (!paginasPreparadas_)
        return;
    const QDir pasta(contexto.pastaPrograma);
    const bool fast = perfil_ == Perfil::Fast;
    // Page 7 is "pdfrel.7.jpg" for Fast and "p007pdfrel.jpg" for the others. Deleting, saving and
    // linking all use this one function, which keeps the names in agreement.
    const auto figura = [&](int n) {
        return pasta.filePath(fast ? QStringLiteral("pdfrel.%1.jpg").arg(n)
                                   : QStringLiteral("p") + Tres(n) + QStringLiteral("pdfrel.jpg"));
    };
    if (!fast) {
        QFile::remove(pasta.filePath(QStringLiteral("pdfrel.pdf")));
        paginasPreparadas_->gravaPdf(pasta.filePath(QStringLiteral("pdfrel.pdf")));
    }
    // Clears the numbered run left by an earlier mailing, up to the first gap. Otherwise, after a
    // report of 5 pages, one of 2 would leave pages 3 to 5 lying beside its own.
    for (int n = 1; QFile::exists(figura(n)); ++n)
        QFile::remove(figura(n));
    QStringList figuras;
    for (int n = 1; n <= paginasPreparadas_->total(); ++n)
        if (paginasPreparadas_->imagem(n, 150.0).save(figura(n), "JPG", 100))
            figuras << figura(n);

    const QString q = QStringLiteral("\"");
    // Both documents share this head. The charset it declares has to match the encoding
    // GravaLinhas writes, or accented letters would come out wrong.
    const QStringList cabeca{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Nota Simples</title>"),
        QStringLiteral("<meta http-equiv=") + q + QStringLiteral("Content-Type") + q + QStringLiteral(" content=") + q +
            QStringLiteral("text/html; charset=iso-8859-1") + q + QStringLiteral(">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=") + q + QStringLiteral("#FFFFFF") + q + QStringLiteral(" text=") + q +
            QStringLiteral("#000000") + q + QStringLiteral(">")};
    const QStringList pe{QStringLiteral("    <td>"),
                         QStringLiteral("<font face=\"Arial\" size=\"1\">Relatório gerado pelo Zelvar - "
                                        "<a href=\"https://www.zelvar.com.br\">www.zelvar.com.br</a></font>"),
                         QStringLiteral("    </td>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
    const QString img = QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=") + q +
                        QStringLiteral("Imagem_x0020_3") + q;
    // The same pages twice: corpo refers to the pictures by content id, as parts of the message
    // (cid:IMAGE1 for page 1), while pagina points to the files on disk.
    QStringList corpo = cabeca, pagina = cabeca;
    for (int n = 1; n <= figuras.size(); ++n) {
        const QString nome = QFileInfo(figura(n)).fileName();
        corpo << img
              << QStringLiteral("src=") + q + QStringLiteral("cid:IMAGE") + QString::number(n) + q +
                     QStringLiteral(" alt=") + nome + QStringLiteral("><o:p></o:p></p>");
        const QString src = QStringLiteral("<img src=") + q + figura(n) + q + QStringLiteral(">");
        pagina << (fast ? img + src : src);
    }
    corpo << pe;
    pagina << pe;
    const QString webmail = pasta.filePath(QStringLiteral("webmail.htm"));
    const QString webxml = pasta.filePath(QStringLiteral("webxml.htm"));
    GravaLinhas(webmail, corpo);
    GravaLinhas(webxml, pagina);
    // The preview is minimised for as long as the hook runs and comes back maximised, whatever its
    // state was before. Without a hook the files stay in the folder and the user is told where.
    if (EmailRelatorioGancho) {
        showMinimized();
        EmailRelatorioGancho(webmail, webxml);
        showMaximized();
    } else {
        avisa(contexto.apelido + QStringLiteral(", o envio de e-mail ainda não está disponível neste computador; "
                                                "as páginas foram gravadas em ") +
                  contexto.pastaPrograma + QStringLiteral(" (webmail.htm) !!!"),
              QStringLiteral("Atenção"));
    }
}

// ---- keys and closing ------------------------------------------------------------------------------

bool TPreImprime::eventFilter(QObject* objeto, QEvent* evento) {
    // Sees events for the whole application, so the cheap tests come first: the event's type and
    // whether this window is visible, then whether the target belongs to it. A file dialog opened
    // from here is a window of its own and passes untouched.
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::MouseMove && tipo != QEvent::MouseButtonPress) || !isVisible())
        return QDialog::eventFilter(objeto, evento);
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this)
        return QDialog::eventFilter(objeto, evento);
    // Reported before the event is sorted out, so key presses, clicks and plain mouse movement all
    // count as presence.
    if (contexto.atividade)
        contexto.atividade();
    if (tipo == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton && contexto.ajuda) {
            // The preview's page area is made of unnamed inner widgets: the
            // help goes to the nearest named control.
            QWidget* controle = w;
            // Climbs from the clicked widget to the nearest one with a name, stopping at this
            // window at the latest, so the help hook gets a key it can look up.
            while (controle != this && controle->objectName().isEmpty() && controle->parentWidget())
                controle = controle->parentWidget();
            contexto.ajuda(controle->objectName());
            // Taken here, so that the parents of the control do not ask again.
            return true;
        }
        return QDialog::eventFilter(objeto, evento);
    }
    if (tipo == QEvent::MouseMove)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // In an editable field "+" and "-" are ordinary text and must reach it; in a read-only one,
    // such as the zoom box, they zoom.
    const bool emEdicao = qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly();
    if (!emEdicao && (k->text() == u"+" || k->text() == u"-")) {
        k->text() == u"+" ? BtZoomMaisClick() : BtZoomMenusClick();
        // Consumed, so the focused control does not act on the same key as well.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Gets the keys that the focused control left unhandled. Esc closes an open panel first and the
// window itself only when neither panel is visible.
void TPreImprime::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        if (EscolherImpressora->isVisible())
            CancelaImpressaoClick();
        else if (PnGravar->isVisible())
            BtCancelarClick();
        else
            reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EscolherImpressora->isVisible())
            SigaImpressaoClick();
        else if (PnGravar->isVisible())
            BtGravarClick();
        // Returns even when no panel is open: passed on to QDialog, Enter would press the dialog's
        // default button.
        return;
    // Arrow keys move by 10 pixels, while Home and End overshoot on purpose and let the scroll bar
    // stop at the edge.
    case Qt::Key_Down: rola(0, 10); return;
    case Qt::Key_Up: rola(0, -10); return;
    case Qt::Key_End: rola(0, 1000000); return;
    case Qt::Key_Home: rola(0, -1000000); return;
    case Qt::Key_PageDown: vaiPagina(paginaAtual() + 1); return;
    case Qt::Key_PageUp: vaiPagina(paginaAtual() - 1); return;
    case Qt::Key_Right: rola(10, 0); return;
    case Qt::Key_Left: rola(-10, 0); return;
    default: break;
    }
    QDialog::keyPressEvent(evento);
}

void TPreImprime::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Second half of mostraPaginas for a window that was hidden at the time. It runs after the
    // base class has handled the show, and the flag is cleared so that a later show keeps the
    // user's position.
    if (noCanto_) {
        noCanto_ = false;
        rola(-1000000, -1000000);
    }
}

// Accepting, rejecting and closing the dialog all come through here, which makes it the one place
// to announce the closing.
void TPreImprime::done(int resultado) {
    QDialog::done(resultado);
    if (!fechado_) {
        // Set before the callback runs, so a callback that closes the window again does not get
        // called a second time.
        fechado_ = true;
        if (AoFechar)
            AoFechar();
    }
}
