/*
 * Edits report templates on screen: a tree of fields, a drawing of the bands and panels of
 * properties, all fed from the one model that designer_ holds. A change made in a panel, by mouse
 * or by key goes to designer_ first; atualizaDepois then refills the panels at once and queues a
 * new drawing of the page. The selection is the pair banda_ and objeto_, indexes into the model
 * with -1 for none, which atualiza brings back into range after bands or objects disappear. While
 * the panels are being filled preenchendo_ is set, so that their signals are not taken for edits.
 * Objects on the page are thrown away at each drawing, so nothing may hold on to them.
 */
#include "printing/telas/DesignerRelatorio.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Visualizadores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The strip above each band that names it.
constexpr double AlturaTituloBanda = 16.0;
// How near the lower right corner a press resizes instead of moving.
constexpr double CantoRedimensiona = 7.0;

// Gives the number boxes their decimal comma. The model wants a point, so text made with this
// locale has to be converted before it is stored.
const QLocale& Brasil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Turns the word kept in a band's tipo attribute into the caption the user reads. A type not in
// the table is shown as it is written.
QString NomeTipoBanda(const QString& tipo) {
    static const QHash<QString, QString> nomes{
        {QStringLiteral("CabecalhoPagina"), QStringLiteral("Cabeçalho da página")},
        {QStringLiteral("CabecalhoColuna"), QStringLiteral("Cabeçalho das colunas")},
        {QStringLiteral("Dados"), QStringLiteral("Dados")},
        {QStringLiteral("Filha"), QStringLiteral("Filha")},
        {QStringLiteral("CabecalhoGrupo"), QStringLiteral("Cabeçalho do grupo")},
        {QStringLiteral("Detalhe"), QStringLiteral("Detalhe")},
        {QStringLiteral("RodapeGrupo"), QStringLiteral("Rodapé do grupo")},
        {QStringLiteral("Sumario"), QStringLiteral("Sumário")},
        {QStringLiteral("RodapePagina"), QStringLiteral("Rodapé da página")},
        {QStringLiteral("CabecalhoDetalhe"), QStringLiteral("Cabeçalho do detalhe")}};
    return nomes.value(tipo, tipo);
}

// The types offered for a new band, in the order of the list. These are the stored words;
// NomeTipoBanda supplies the captions.
const QStringList& TiposBanda() {
    static const QStringList t{QStringLiteral("CabecalhoPagina"), QStringLiteral("CabecalhoColuna"),
                               QStringLiteral("CabecalhoGrupo"),  QStringLiteral("Dados"),
                               QStringLiteral("Filha"),           QStringLiteral("CabecalhoDetalhe"),
                               QStringLiteral("Detalhe"),         QStringLiteral("RodapeGrupo"),
                               QStringLiteral("Sumario"),         QStringLiteral("RodapePagina")};
    return t;
}

// Names that can stand in square brackets inside a text. The tree shows them with the brackets on,
// so a double click can insert the caption as it is.
const QStringList& ValoresRelatorioNomes() {
    static const QStringList v{QStringLiteral("TituloPrincipal"), QStringLiteral("TituloSecundario"),
                               QStringLiteral("TituloTerciario"), QStringLiteral("Operador"),
                               QStringLiteral("versaosistema"),   QStringLiteral("LogoTipo"),
                               QStringLiteral("PaginasTotal")};
    return v;
}

QDoubleSpinBox* Numero(QWidget* pai, const char* nome, double minimo, double maximo, int casas = 0) {
    auto* s = new QDoubleSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    s->setLocale(Brasil());
    s->setRange(minimo, maximo);
    s->setDecimals(casas);
    // valueChanged then waits until the typing ends. Otherwise typing 120 would change the model
    // three times, with 1, 12 and 120.
    s->setKeyboardTracking(false);
    s->setMinimumWidth(64);
    return s;
}

QComboBox* Lista(QWidget* pai, const char* nome, bool editavel = false) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(editavel);
    // Long field names must not widen the panel past the screen.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    return c;
}

// These three tests tell which properties an object of a given tag has. preencheObjeto enables the
// editors by them, and CampoEscolhido decides by them whether a double click changes the selected
// object or adds another. memo and rico pass all three; rotulo has text and a font but no field.
bool TemTexto(const QString& tag) { return tag == u"rotulo" || tag == u"memo" || tag == u"rico"; }
bool TemCampo(const QString& tag) {
    return tag == u"texto" || tag == u"memo" || tag == u"rico" || tag == u"soma" || tag == u"barra" || tag == u"imagem";
}
bool TemFonte(const QString& tag) {
    return tag == u"rotulo" || tag == u"texto" || tag == u"memo" || tag == u"rico" || tag == u"sistema" || tag == u"soma";
}

}  // namespace

// ---- the page's objects --------------------------------------------------------------------

ItemObjetoDesigner::ItemObjetoDesigner(TDesignerRelatorio* janela, int banda, int objeto, const ElementoModelo& e,
                                       const QString& conjunto)
    : janela_(janela), banda_(banda), objeto_(objeto), e_(e), conjunto_(conjunto), area_(e.area()) {
    setFlag(ItemIsSelectable);
    // Needed for hoverMoveEvent, which changes the cursor before a button is pressed.
    setAcceptHoverEvents(true);
    setToolTip(e.atributo(u"nome"));
}

QRectF ItemObjetoDesigner::boundingRect() const {
    // A rule of no height still has a place to be taken by the mouse.
    return QRectF(area_.x() - 3, area_.y() - 3, std::max(1.0, area_.width()) + 6, std::max(1.0, area_.height()) + 6);
}

// The text drawn in the object's place, since the page shows the template and not its data. A
// field name in brackets goes before fixed text, so a memo with both shows the field.
QString ItemObjetoDesigner::descricao() const {
    const QString& t = e_.tag;
    if (t == u"rotulo") return e_.texto;
    if (t == u"texto" || t == u"memo" || t == u"rico") {
        if (!e_.atributo(u"campo").isEmpty()) return u'[' + e_.atributo(u"campo") + u']';
        return e_.texto;
    }
    if (t == u"soma") return QStringLiteral("Σ [") + e_.atributo(u"campo") + u']';
    if (t == u"sistema") {
        const QString i = e_.atributo(u"info");
        // An info word not listed here is shown as the plain page number, the same choice the
        // panel makes for a missing one.
        return i == u"ultima"          ? QStringLiteral("[Total de páginas]")
               : i == u"paginadetotal" ? QStringLiteral("[Página n de m]")
               : i == u"datahora"      ? QStringLiteral("[Data e hora]")
                                       : QStringLiteral("[Página]");
    }
    if (t == u"imagem")
        return QStringLiteral("Imagem ") +
               (e_.atributo(u"campo").isEmpty() ? e_.atributo(u"arquivo") : u'[' + e_.atributo(u"campo") + u']');
    if (t == u"barra") return QStringLiteral("||| ") + e_.atributo(u"campo");
    return QString();
}

void ItemObjetoDesigner::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QString& t = e_.tag;
    p->save();
    const QRectF r = area_;
    if (t == u"linha") {
        // Drawn from corner to corner: an area with no height gives a level rule, one with no
        // width an upright rule and any other a slanted one.
        p->setPen(QPen(Qt::black, std::max(1.0, e_.numero(u"espessura", 1))));
        p->drawLine(r.topLeft(), r.bottomRight());
    } else if (t == u"retangulo") {
        p->setPen(QPen(Qt::black, 1));
        p->drawRect(r);
    } else if (t == u"elipse") {
        p->setPen(QPen(Qt::black, 1));
        p->drawEllipse(r);
    } else {
        if (t == u"imagem" || t == u"barra") p->fillRect(r, QColor(235, 235, 235));
        if (t == u"barra") {
            p->setPen(QPen(Qt::black, 1));
            for (double x = r.left() + 4; x < r.right() - 4; x += ((int(x) % 3) + 2)) p->drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 14));
        }
        QFont f(e_.atributo(u"fonte", QStringLiteral("Arial")));
        // Points become pixels at 96 to the inch: 8 points are 10.67, rounded to 11, and 9 points
        // are 12. Very small sizes stop at 6 pixels so they can still be read.
        f.setPixelSize(std::max(6, int(std::lround(e_.numero(u"pontos", 8) * 96.0 / 72.0))));
        f.setBold(e_.marcado(u"negrito"));
        f.setItalic(e_.marcado(u"italico"));
        p->setFont(f);
        // Black marks fixed texts and page information; blue marks what takes its content from a
        // field.
        p->setPen(t == u"rotulo" || t == u"sistema" ? Qt::black : QColor(0, 70, 160));
        const QString a = e_.atributo(u"alinhamento");
        int alinha = a == u"centro" ? Qt::AlignHCenter : a == u"direita" ? Qt::AlignRight : Qt::AlignLeft;
        // memo and rico start at the top and wrap; the others stand on the middle line of their
        // area.
        alinha |= (t == u"memo" || t == u"rico") ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter;
        if (t == u"barra") alinha = Qt::AlignHCenter | Qt::AlignBottom;
        p->drawText(r, alinha, descricao());
        p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
        p->drawRect(r);
    }
    // The window is asked at each painting and the object keeps no mark of its own, so a new
    // selection within the band needs just a repaint.
    if (janela_->bandaSelecionada() == banda_ && janela_->objetoSelecionado() == objeto_) {
        p->setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(-1, -1, 1, 1));
        p->fillRect(QRectF(r.right() - 4, r.bottom() - 4, 7, 7), QColor(0, 120, 215));
    }
    p->restore();
}

void ItemObjetoDesigner::hoverMoveEvent(QGraphicsSceneHoverEvent* e) {
    // The same corner test as in mousePressEvent; if they differ, the cursor promises something
    // else than the press does. For an area of 100 by 20 at the origin, the point 95, 15 resizes
    // and 90, 15 moves.
    const QPointF d = area_.bottomRight() - e->pos();
    setCursor(std::abs(d.x()) <= CantoRedimensiona && std::abs(d.y()) <= CantoRedimensiona ? Qt::SizeFDiagCursor
                                                                                           : Qt::SizeAllCursor);
}

void ItemObjetoDesigner::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        // Ignored, so that the press goes on to what lies below and no drag begins.
        e->ignore();
        return;
    }
    // Selecting refills the panels now but only queues the drawing of the page, so this object is
    // still there for the lines that follow.
    janela_->seleciona(banda_, objeto_);
    const QPointF d = area_.bottomRight() - e->pos();
    redimensiona_ = std::abs(d.x()) <= CantoRedimensiona && std::abs(d.y()) <= CantoRedimensiona;
    pega_ = e->pos();
    // The area at the press is kept because each move is measured from it, and the release
    // compares with it.
    inicio_ = area_;
    arrastando_ = true;
    e->accept();
}

// Changes just the area shown here; the model hears of it at the release. The distance is taken
// from the press and not from the last move, so rounding to whole pixels does not add up: from x
// 10, a pull of 3.4 gives 13 whatever came between.
void ItemObjetoDesigner::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    if (!arrastando_) return;
    const QPointF d = e->pos() - pega_;
    // Must come before area_ changes, because the scene still needs the old bounding rectangle to
    // find and clear the object.
    prepareGeometryChange();
    if (redimensiona_)
        area_ = QRectF(inicio_.topLeft(), QSizeF(std::round(inicio_.width() + d.x()), std::round(inicio_.height() + d.y())));
    else
        area_ = QRectF(QPointF(std::round(inicio_.x() + d.x()), std::round(inicio_.y() + d.y())), inicio_.size());
    update();
}

void ItemObjetoDesigner::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    if (!arrastando_) return;
    arrastando_ = false;
    e->accept();
    // A click without a move leaves the model alone.
    if (area_ != inicio_) janela_->objetoMovido(banda_, objeto_, area_);
}

// ---- the window ----------------------------------------------------------------------------

TDesignerRelatorio::TDesignerRelatorio(const QString& base, const QString& arquivo, const QString& pastaCopias,
                                       QWidget* pai)
    : QDialog(pai), designer_(base, pastaCopias) {
    setObjectName(QStringLiteral("DesignerRelatorio"));
    setWindowTitle(QStringLiteral("Designer de Relatório - ") + base);
    // The template is opened before any control is built, since the panels depend on what it
    // holds. A failure stays in aberto_ and erro_; the window is still completed, and
    // AbreDesignerRelatorio checks before showing it.
    if (arquivo.isEmpty()) {
        // A name no template has yet: the designer starts one.
        aberto_ = designer_.abreNovo(base, &erro_);
    } else {
        aberto_ = designer_.abre(arquivo, &erro_);
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    const auto botao = [this, barra](const QString& texto, const char* nome, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    BtSalvar = botao(QStringLiteral("Salvar"), "BtSalvar", QStringLiteral("Gravar o modelo na pasta fastreport (Ctrl+S)"));
    BtVisualizar = botao(QStringLiteral("Visualizar"), "BtVisualizar", QStringLiteral("Ver o relatório com os dados atuais (F5)"));
    BtDesfazer = botao(QStringLiteral("Desfazer"), "BtDesfazer", QStringLiteral("Desfazer a última alteração (Ctrl+Z)"));
    barra->addSpacing(12);
    // The first of each pair is the tag handed to adicionaObjeto, the second the button's caption.
    const std::pair<const char*, const char*> novos[] = {
        {"rotulo", "Texto"},         {"texto", "Campo"},      {"memo", "Memo"},         {"linha", "Linha"},
        {"retangulo", "Retângulo"},  {"imagem", "Imagem"},    {"barra", "Cód. Barras"}, {"sistema", "Página/Data"},
        {"soma", "Soma"}};
    for (const auto& [tag, texto] : novos) {
        const QString t = QLatin1String(tag);
        QPushButton* b = botao(QString::fromUtf8(texto), "", QStringLiteral("Incluir na banda selecionada"));
        b->setObjectName(QStringLiteral("BtNovo_") + t);
        connect(b, &QPushButton::clicked, this, [this, t] { ExecutaSemAborto([&] { AdicionaClick(t); }); });
    }
    BtExcluir = botao(QStringLiteral("Excluir"), "BtExcluir", QStringLiteral("Excluir o objeto selecionado (Del)"));
    barra->addStretch();
    BtRestaurar = botao(QStringLiteral("Restaurar Original"), "BtRestaurar",
                        QStringLiteral("Apagar a cópia da pasta fastreport e voltar ao modelo do sistema"));
    BtSair = botao(QStringLiteral("Sair (Esc)"), "BtSair", QStringLiteral("Saída"));
    raiz->addLayout(barra);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    // The data fields and value sets.
    Campos = new QTreeWidget(divisor);
    Campos->setObjectName(QStringLiteral("Campos"));
    Campos->setHeaderLabel(QStringLiteral("Campos (duplo clique)"));
    Campos->setMinimumWidth(150);
    Campos->setMaximumWidth(260);
    connect(Campos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { ExecutaSemAborto([&] { CampoEscolhido(i); }); });
    // The page.
    cena_ = new QGraphicsScene(this);
    Pagina = new QGraphicsView(cena_, divisor);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    Pagina->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Pagina->setBackgroundBrush(QColor(200, 200, 200));
    // Both are watched because the events arrive at different places: mouse presses and resizes at
    // the viewport, keys at the view that has the focus.
    Pagina->viewport()->installEventFilter(this);
    Pagina->installEventFilter(this);
    // The panels.
    auto* paineis = new QWidget;
    auto* pl = new QVBoxLayout(paineis);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(montaPainelObjeto());
    QWidget* pagina = montaPainelPagina();
    pl->addWidget(pagina);
    pl->addStretch();
    // Opened on a sheet of labels, the sheet's numbers are what the user
    // came for: they go to the top of the panel.
    if (designer_.etiquetas()) {
        // montaPainelPagina has already put the group in its own layout, so it is taken out there
        // before it gets its new place.
        pagina->layout()->removeWidget(GbEtiquetas);
        pl->insertWidget(0, GbEtiquetas);
    }
    auto* rolagem = new QScrollArea(divisor);
    rolagem->setWidget(paineis);
    rolagem->setWidgetResizable(true);
    rolagem->setMinimumWidth(390);
    rolagem->setMaximumWidth(420);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    divisor->setStretchFactor(2, 0);
    divisor->setSizes({160, 800, 390});
    raiz->addWidget(divisor, 1);
    LbStatus = new QLabel(this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    raiz->addWidget(LbStatus);

    // Joins a button to a method without arguments. Some of these buttons are made by the two
    // panel builders, so this has to run after them.
    const auto liga = [this](QPushButton* b, void (TDesignerRelatorio::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ExecutaSemAborto([this, f] { (this->*f)(); }); });
    };
    liga(BtSalvar, &TDesignerRelatorio::SalvarClick);
    liga(BtVisualizar, &TDesignerRelatorio::VisualizarClick);
    liga(BtDesfazer, &TDesignerRelatorio::DesfazerClick);
    liga(BtExcluir, &TDesignerRelatorio::ExcluirClick);
    liga(BtRestaurar, &TDesignerRelatorio::RestaurarClick);
    liga(BtNovaBanda, &TDesignerRelatorio::NovaBandaClick);
    liga(BtExcluirBanda, &TDesignerRelatorio::ExcluirBandaClick);
    liga(BtAplicarFolha, &TDesignerRelatorio::AplicarFolhaClick);
    connect(BtSair, &QPushButton::clicked, this, &TDesignerRelatorio::reject);
    // Enter in a field of the panels ends the typing there.  A dialog would
    // make its first button the default one and press it on Enter: a band
    // added, a band removed or the sheet redone while a number was typed.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    AjustaForm(this);
    resize(1360, 740);
    // Fills the tree before atualiza, because preencheObjeto takes the list of fields from it.
    // camposDoConjunto is not set yet at this point, so the tree holds just what the template
    // itself uses and the report's values.
    preencheCampos();
    // Starts on the first band, so that objects can be added at once; a template without bands
    // starts with no selection.
    banda_ = designer_.modelo().bandas.isEmpty() ? -1 : 0;
    atualiza();
}

// Builds the groups for the selected object and the selected band and joins their editors to the
// model. Each editor's handler returns while preenchendo_ is set; an editor added here needs the
// same test, or filling the panel would write the values back as edits. The buttons for bands are
// joined in the constructor.
QWidget* TDesignerRelatorio::montaPainelObjeto() {
    auto* painel = new QWidget;
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(0, 0, 0, 0);
    GbObjeto = new QGroupBox(QStringLiteral("Objeto"), painel);
    auto* f = new QFormLayout(GbObjeto);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    EdNome = new QLineEdit(GbObjeto);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    f->addRow(QStringLiteral("Nome"), EdNome);
    EdTexto = new QLineEdit(GbObjeto);
    EdTexto->setObjectName(QStringLiteral("EdTexto"));
    EdTexto->setToolTip(QStringLiteral("Texto; [TituloPrincipal], [Operador] ... são trocados pelos seus valores"));
    f->addRow(QStringLiteral("Texto"), EdTexto);
    CbCampo = Lista(GbObjeto, "CbCampo", true);
    f->addRow(QStringLiteral("Campo"), CbCampo);
    CbConjunto = Lista(GbObjeto, "CbConjunto", true);
    f->addRow(QStringLiteral("Conjunto"), CbConjunto);
    auto* posicao = new QGridLayout;
    EdX = Numero(GbObjeto, "EdX", 0, 5000);
    EdY = Numero(GbObjeto, "EdY", 0, 5000);
    EdLargura = Numero(GbObjeto, "EdLargura", 0, 5000);
    EdAltura = Numero(GbObjeto, "EdAltura", 0, 5000);
    posicao->addWidget(new QLabel(QStringLiteral("X")), 0, 0);
    posicao->addWidget(EdX, 0, 1);
    posicao->addWidget(new QLabel(QStringLiteral("Y")), 0, 2);
    posicao->addWidget(EdY, 0, 3);
    posicao->addWidget(new QLabel(QStringLiteral("Larg.")), 1, 0);
    posicao->addWidget(EdLargura, 1, 1);
    posicao->addWidget(new QLabel(QStringLiteral("Alt.")), 1, 2);
    posicao->addWidget(EdAltura, 1, 3);
    f->addRow(QStringLiteral("Posição (px)"), posicao);
    CbFonte = new QFontComboBox(GbObjeto);
    CbFonte->setObjectName(QStringLiteral("CbFonte"));
    CbFonte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbFonte->setMinimumContentsLength(12);
    f->addRow(QStringLiteral("Fonte"), CbFonte);
    auto* estilo = new QHBoxLayout;
    EdPontos = Numero(GbObjeto, "EdPontos", 4, 72, 1);
    CkNegrito = new QCheckBox(QStringLiteral("Negrito"), GbObjeto);
    CkNegrito->setObjectName(QStringLiteral("CkNegrito"));
    CkItalico = new QCheckBox(QStringLiteral("Itálico"), GbObjeto);
    CkItalico->setObjectName(QStringLiteral("CkItalico"));
    estilo->addWidget(EdPontos);
    estilo->addWidget(CkNegrito);
    estilo->addWidget(CkItalico);
    f->addRow(QStringLiteral("Tamanho"), estilo);
    CbAlinhamento = Lista(GbObjeto, "CbAlinhamento");
    // Left carries an empty value, where the other two carry the word that is stored.
    CbAlinhamento->addItem(QStringLiteral("Esquerda"), QString());
    CbAlinhamento->addItem(QStringLiteral("Centro"), QStringLiteral("centro"));
    CbAlinhamento->addItem(QStringLiteral("Direita"), QStringLiteral("direita"));
    f->addRow(QStringLiteral("Alinhamento"), CbAlinhamento);
    EdMascara = new QLineEdit(GbObjeto);
    EdMascara->setObjectName(QStringLiteral("EdMascara"));
    EdMascara->setPlaceholderText(QStringLiteral("#,##0.00"));
    f->addRow(QStringLiteral("Máscara"), EdMascara);
    CbInfo = Lista(GbObjeto, "CbInfo");
    CbInfo->addItem(QStringLiteral("Página"), QStringLiteral("pagina"));
    CbInfo->addItem(QStringLiteral("Total de páginas"), QStringLiteral("ultima"));
    CbInfo->addItem(QStringLiteral("Página n de m"), QStringLiteral("paginadetotal"));
    CbInfo->addItem(QStringLiteral("Data e hora"), QStringLiteral("datahora"));
    f->addRow(QStringLiteral("Informação"), CbInfo);
    CbSimbologia = Lista(GbObjeto, "CbSimbologia");
    CbSimbologia->addItem(QStringLiteral("Code 39"), QStringLiteral("code39"));
    CbSimbologia->addItem(QStringLiteral("Intercalado 2 de 5"), QStringLiteral("i25"));
    f->addRow(QStringLiteral("Código"), CbSimbologia);
    CkCresce = new QCheckBox(QStringLiteral("Cresce com o texto"), GbObjeto);
    CkCresce->setObjectName(QStringLiteral("CkCresce"));
    f->addRow(QString(), CkCresce);
    v->addWidget(GbObjeto);

    // Joins a line edit to the selected object. An empty attribute name means the object's own
    // text, which is kept with its spaces; attribute values are trimmed.
    const auto texto = [this](QLineEdit* e, const QString& atributo) {
        const auto aplica = [this, e, atributo] {
            ExecutaSemAborto([&] {
                if (preenchendo_) return;
                if (atributo.isEmpty())
                    designer_.defineTexto(banda_, objeto_, e->text());
                else
                    aplicaObjeto(atributo, e->text().trimmed());
                atualizaDepois();
            });
        };
        connect(e, &QLineEdit::editingFinished, this, aplica);
    };
    texto(EdNome, QStringLiteral("nome"));
    texto(EdTexto, QString());
    texto(EdMascara, QStringLiteral("mascara"));
    // Joins a list to an attribute. With porDado the hidden key of the line is stored, such as
    // code39 for Code 39; without it, the text that was picked or typed.
    const auto lista = [this](QComboBox* c, const QString& atributo, bool porDado) {
        const auto aplica = [this, c, atributo, porDado] {
            ExecutaSemAborto([&] {
                if (preenchendo_) return;
                aplicaObjeto(atributo, porDado ? c->currentData().toString() : c->currentText().trimmed());
                atualizaDepois();
            });
        };
        // An editable list needs both signals, one for a name typed by hand and one for a line
        // picked from it.
        if (c->isEditable()) {
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, aplica);
            connect(c, &QComboBox::activated, this, aplica);
        } else {
            connect(c, &QComboBox::activated, this, aplica);
        }
    };
    lista(CbCampo, QStringLiteral("campo"), false);
    lista(CbConjunto, QStringLiteral("conjunto"), false);
    lista(CbAlinhamento, QStringLiteral("alinhamento"), true);
    lista(CbInfo, QStringLiteral("info"), true);
    lista(CbSimbologia, QStringLiteral("simbologia"), true);
    // Unlike activated, this signal also comes when the program sets the font, so the test of
    // preenchendo_ matters here. The same holds for valueChanged of the number boxes and toggled
    // of the check boxes.
    connect(CbFonte, &QFontComboBox::currentFontChanged, this, [this](const QFont& fonte) {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            aplicaObjeto(QStringLiteral("fonte"), fonte.family());
            atualizaDepois();
        });
    });
    for (QDoubleSpinBox* s : {EdX, EdY, EdLargura, EdAltura})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
            ExecutaSemAborto([&] {
                if (!preenchendo_) aplicaArea();
            });
        });
    connect(EdPontos, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            // Writes the size with a point and without a needless decimal: 9 goes from 9,0 to 9.0
            // to 9, while 8,5 becomes 8.5.
            aplicaObjeto(QStringLiteral("pontos"), Brasil().toString(v, 'f', 1).replace(u',', u'.').remove(QStringLiteral(".0")));
            atualizaDepois();
        });
    });
    // Marks go through defineMarca and not aplicaObjeto, which takes text. The indexes are tested
    // here because there may be no selected object.
    const auto marca = [this](QCheckBox* c, const QString& atributo) {
        connect(c, &QCheckBox::toggled, this, [this, atributo](bool v) {
            ExecutaSemAborto([&] {
                if (preenchendo_) return;
                designer_.altera([&](ModeloEditavel& m) {
                    if (banda_ >= 0 && banda_ < m.bandas.size() && objeto_ >= 0 && objeto_ < m.bandas[banda_].objetos.size())
                        m.bandas[banda_].objetos[objeto_].defineMarca(atributo, v);
                });
                atualizaDepois();
            });
        });
    };
    marca(CkNegrito, QStringLiteral("negrito"));
    marca(CkItalico, QStringLiteral("italico"));
    marca(CkCresce, QStringLiteral("cresce"));

    GbBanda = new QGroupBox(QStringLiteral("Banda"), painel);
    auto* fb = new QFormLayout(GbBanda);
    fb->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    LbTipoBanda = new QLabel(GbBanda);
    LbTipoBanda->setObjectName(QStringLiteral("LbTipoBanda"));
    fb->addRow(QStringLiteral("Tipo"), LbTipoBanda);
    EdNomeBanda = new QLineEdit(GbBanda);
    EdNomeBanda->setObjectName(QStringLiteral("EdNomeBanda"));
    fb->addRow(QStringLiteral("Nome"), EdNomeBanda);
    EdAlturaBanda = Numero(GbBanda, "EdAlturaBanda", 0, 3000);
    fb->addRow(QStringLiteral("Altura (px)"), EdAlturaBanda);
    CbConjuntoBanda = Lista(GbBanda, "CbConjuntoBanda", true);
    fb->addRow(QStringLiteral("Conjunto"), CbConjuntoBanda);
    auto* nova = new QHBoxLayout;
    CbTipoBanda = Lista(GbBanda, "CbTipoBanda");
    for (const QString& t : TiposBanda()) CbTipoBanda->addItem(NomeTipoBanda(t), t);
    BtNovaBanda = new QPushButton(QStringLiteral("Incluir"), GbBanda);
    BtNovaBanda->setObjectName(QStringLiteral("BtNovaBanda"));
    BtExcluirBanda = new QPushButton(QStringLiteral("Excluir Banda"), GbBanda);
    BtExcluirBanda->setObjectName(QStringLiteral("BtExcluirBanda"));
    nova->addWidget(CbTipoBanda, 1);
    nova->addWidget(BtNovaBanda);
    fb->addRow(QStringLiteral("Nova banda"), nova);
    fb->addRow(QString(), BtExcluirBanda);
    v->addWidget(GbBanda);
    connect(EdNomeBanda, &QLineEdit::editingFinished, this, [this] {
        ExecutaSemAborto([&] {
            // An empty name is not accepted: the band keeps the one it has.
            if (preenchendo_ || EdNomeBanda->text().trimmed().isEmpty()) return;
            designer_.defineAtributoBanda(banda_, QStringLiteral("nome"), EdNomeBanda->text().trimmed());
            atualizaDepois();
        });
    });
    connect(EdAlturaBanda, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            designer_.altera([&](ModeloEditavel& m) {
                // banda_ can be -1 in a template without bands, hence the test before indexing.
                if (banda_ >= 0 && banda_ < m.bandas.size()) m.bandas[banda_].banda.defineNumero(QStringLiteral("altura"), v);
            });
            atualizaDepois();
        });
    });
    const auto conjuntoBanda = [this] {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            designer_.defineAtributoBanda(banda_, QStringLiteral("conjunto"), CbConjuntoBanda->currentText().trimmed());
            atualizaDepois();
        });
    };
    connect(CbConjuntoBanda, &QComboBox::activated, this, conjuntoBanda);
    connect(CbConjuntoBanda->lineEdit(), &QLineEdit::editingFinished, this, conjuntoBanda);
    return painel;
}

// Builds the page group and the group for sheets of labels. Paper, orientation, size and margins
// share aplicaPapel, which writes them together, while the title and the data set are written one
// by one.
QWidget* TDesignerRelatorio::montaPainelPagina() {
    auto* painel = new QWidget;
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* gp = new QGroupBox(QStringLiteral("Página"), painel);
    auto* f = new QFormLayout(gp);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    EdTitulo = new QLineEdit(gp);
    EdTitulo->setObjectName(QStringLiteral("EdTitulo"));
    f->addRow(QStringLiteral("Título"), EdTitulo);
    CbPapel = Lista(gp, "CbPapel");
    // The order of these four lines is fixed: preenchePagina picks them by index, 0 for A4, 1 for
    // a size in millimetres, 2 for an own form and 3 for a roll.
    CbPapel->addItem(QStringLiteral("A4"), QStringLiteral("A4"));
    CbPapel->addItem(QStringLiteral("Outro (mm)"), QStringLiteral("outro"));
    CbPapel->addItem(QStringLiteral("Formulário próprio"), QStringLiteral("proprio"));
    CbPapel->addItem(QStringLiteral("Bobina"), QStringLiteral("rolo"));
    f->addRow(QStringLiteral("Papel"), CbPapel);
    auto* tamanho = new QHBoxLayout;
    EdLarguraPapel = Numero(gp, "EdLarguraPapel", 10, 2000, 1);
    EdAlturaPapel = Numero(gp, "EdAlturaPapel", 10, 2000, 1);
    tamanho->addWidget(EdLarguraPapel);
    tamanho->addWidget(new QLabel(QStringLiteral("x")));
    tamanho->addWidget(EdAlturaPapel);
    f->addRow(QStringLiteral("Tamanho (mm)"), tamanho);
    CbOrientacao = Lista(gp, "CbOrientacao");
    CbOrientacao->addItem(QStringLiteral("Retrato"), QStringLiteral("retrato"));
    CbOrientacao->addItem(QStringLiteral("Paisagem"), QStringLiteral("paisagem"));
    f->addRow(QStringLiteral("Orientação"), CbOrientacao);
    auto* margens = new QGridLayout;
    const char* const nomes[4] = {"EdMargemEsquerdaPagina", "EdMargemTopoPagina", "EdMargemDireitaPagina", "EdMargemBaixoPagina"};
    const char* const rotulos[4] = {"Esq.", "Topo", "Dir.", "Baixo"};
    // Left, top, right, bottom: the order in which margens and defineMargens pass them. Two pairs
    // go on each row, so index 3 lands on row 1 with its caption in column 2 and its box in column
    // 3.
    for (size_t i = 0; i < 4; ++i) {
        EdMargem[i] = Numero(gp, nomes[i], 0, 500, 2);
        margens->addWidget(new QLabel(QString::fromUtf8(rotulos[i])), int(i / 2), int(i % 2) * 2);
        margens->addWidget(EdMargem[i], int(i / 2), int(i % 2) * 2 + 1);
    }
    f->addRow(QStringLiteral("Margens (mm)"), margens);
    CbConjuntoRelatorio = Lista(gp, "CbConjuntoRelatorio", true);
    f->addRow(QStringLiteral("Conjunto"), CbConjuntoRelatorio);
    v->addWidget(gp);
    connect(EdTitulo, &QLineEdit::editingFinished, this, [this] {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            designer_.defineAtributoRaiz(QStringLiteral("titulo"), EdTitulo->text());
            atualizaDepois();
        });
    });
    connect(CbPapel, &QComboBox::activated, this, [this] { ExecutaSemAborto([&] { aplicaPapel(); }); });
    connect(CbOrientacao, &QComboBox::activated, this, [this] { ExecutaSemAborto([&] { aplicaPapel(); }); });
    for (QDoubleSpinBox* s : {EdLarguraPapel, EdAlturaPapel, EdMargem[0], EdMargem[1], EdMargem[2], EdMargem[3]})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { ExecutaSemAborto([&] { aplicaPapel(); }); });
    const auto conjunto = [this] {
        ExecutaSemAborto([&] {
            if (preenchendo_) return;
            designer_.defineAtributoRaiz(QStringLiteral("conjunto"), CbConjuntoRelatorio->currentText().trimmed());
            atualizaDepois();
        });
    };
    connect(CbConjuntoRelatorio, &QComboBox::activated, this, conjunto);
    connect(CbConjuntoRelatorio->lineEdit(), &QLineEdit::editingFinished, this, conjunto);

    // These boxes have no handlers of their own: the numbers wait for BtAplicarFolha, and a
    // refresh before that puts the model's numbers back.
    GbEtiquetas = new QGroupBox(QStringLiteral("Folha de Etiquetas"), painel);
    GbEtiquetas->setObjectName(QStringLiteral("GbEtiquetas"));
    auto* fe = new QGridLayout(GbEtiquetas);
    EdColunas = new QSpinBox(GbEtiquetas);
    EdColunas->setObjectName(QStringLiteral("EdColunas"));
    EdColunas->setRange(1, 7);
    EdLinhas = new QSpinBox(GbEtiquetas);
    EdLinhas->setObjectName(QStringLiteral("EdLinhas"));
    EdLinhas->setRange(0, 200);
    // Shown in place of the lowest value, so 0 rows reads as however many fit.
    EdLinhas->setSpecialValueText(QStringLiteral("as que couberem"));
    EdLarguraEtiqueta = Numero(GbEtiquetas, "EdLarguraEtiqueta", 1, 500, 2);
    EdAlturaEtiqueta = Numero(GbEtiquetas, "EdAlturaEtiqueta", 1, 500, 2);
    EdDistanciaColunas = Numero(GbEtiquetas, "EdDistanciaColunas", 0, 200, 2);
    EdDistanciaLinhas = Numero(GbEtiquetas, "EdDistanciaLinhas", 0, 200, 2);
    EdMargemTopo = Numero(GbEtiquetas, "EdMargemTopo", 0, 500, 2);
    EdMargemEsquerda = Numero(GbEtiquetas, "EdMargemEsquerda", 0, 500, 2);
    const std::pair<const char*, QWidget*> campos[] = {
        {"Colunas", EdColunas},           {"Linhas por página", EdLinhas},
        {"Largura (mm)", EdLarguraEtiqueta}, {"Altura (mm)", EdAlturaEtiqueta},
        {"Entre colunas (mm)", EdDistanciaColunas}, {"Entre linhas (mm)", EdDistanciaLinhas},
        {"Margem topo (mm)", EdMargemTopo}, {"Margem esquerda (mm)", EdMargemEsquerda}};
    int linha = 0;
    for (const auto& [rotulo, w] : campos) {
        fe->addWidget(new QLabel(QString::fromUtf8(rotulo)), linha, 0);
        // Steps on after the box, so caption and box share a row and, after the eight pairs, linha
        // is the free row for the button.
        fe->addWidget(w, linha++, 1);
    }
    BtAplicarFolha = new QPushButton(QStringLiteral("Aplicar à Folha"), GbEtiquetas);
    BtAplicarFolha->setObjectName(QStringLiteral("BtAplicarFolha"));
    BtAplicarFolha->setToolTip(QStringLiteral("Refaz as etiquetas 2 em diante a partir da primeira"));
    fe->addWidget(BtAplicarFolha, linha, 0, 1, 2);
    v->addWidget(GbEtiquetas);
    return painel;
}

// Rebuilds the tree from three sources: the open data sets, the fields the template already uses
// and the fixed report values. Each line carries in UserRole what it is, and CampoEscolhido acts
// on that word. It may be called again at any time, and has to be when camposDoConjunto is set or
// the template is replaced.
void TDesignerRelatorio::preencheCampos() {
    Campos->clear();
    QHash<QString, QTreeWidgetItem*> grupos;
    const auto grupo = [&](const QString& nome) {
        // The group is kept under its name in lower case, so Frx01 and FRX01 share one. The
        // reference lets the new line be stored in the hash by the assignment below.
        QTreeWidgetItem*& g = grupos[nome.toLower()];
        if (!g) {
            g = new QTreeWidgetItem(Campos, {nome});
            g->setData(0, Qt::UserRole, QStringLiteral("conjunto"));
        }
        return g;
    };
    const auto campo = [](QTreeWidgetItem* g, const QString& nome) {
        // A field that comes both from the data set and from the template is listed once, whatever
        // its case.
        for (int i = 0; i < g->childCount(); ++i)
            if (g->child(i)->text(0).compare(nome, Qt::CaseInsensitive) == 0) return;
        auto* c = new QTreeWidgetItem(g, {nome});
        c->setData(0, Qt::UserRole, QStringLiteral("campo"));
    };
    QStringList conjuntos;
    // Asks for the sets Frx01 to Frx20, the number padded to two digits. One that answers with no
    // fields gets no group here.
    if (camposDoConjunto)
        for (int n = 1; n <= 20; ++n) {
            const QString nome = QStringLiteral("Frx%1").arg(n, 2, 10, QLatin1Char('0'));
            const QStringList campos = camposDoConjunto(nome);
            if (campos.isEmpty()) continue;
            conjuntos << nome;
            QTreeWidgetItem* g = grupo(nome);
            for (const QString& c : campos) campo(g, c);
        }
    // What the template reads from data sets the caller left closed.
    for (const QString& usado : designer_.modelo().camposUsados()) {
        // The part before the first point is the data set, the rest the field: Frx01.valor gives
        // Frx01 and valor. With nothing before the point the field goes under the group in
        // parentheses, which CampoEscolhido recognises by its first character.
        const QString conjunto = usado.section(u'.', 0, 0);
        campo(grupo(conjunto.isEmpty() ? QStringLiteral("(sem conjunto)") : conjunto), usado.section(u'.', 1));
        if (!conjunto.isEmpty() && !conjuntos.contains(conjunto, Qt::CaseInsensitive)) conjuntos << conjunto;
    }
    // This heading carries no word in UserRole, so a double click on it does nothing.
    auto* valores = new QTreeWidgetItem(Campos, {QStringLiteral("Valores do relatório")});
    for (const QString& v : ValoresRelatorioNomes()) {
        auto* i = new QTreeWidgetItem(valores, {u'[' + v + u']'});
        i->setData(0, Qt::UserRole, QStringLiteral("valor"));
    }
    Campos->expandAll();
    for (QComboBox* c : {CbConjunto, CbConjuntoBanda, CbConjuntoRelatorio}) {
        // The former state is put back instead of plain false, so that a call made while the
        // panels are being filled does not lift the guard too early.
        const bool antes = preenchendo_;
        preenchendo_ = true;
        const QString atual = c->currentText();
        c->clear();
        // The empty line lets the user take a data set's name away again.
        c->addItem(QString());
        c->addItems(conjuntos);
        c->setCurrentText(atual);
        preenchendo_ = antes;
    }
}

// The scene point where the band's own coordinates begin, below its title strip. With a first band
// 20 high, the second starts at 16 + 20 + 4 = 40 and its origin is at 56. The tops come from the
// last drawing; an index outside them gives 0, 0.
QPointF TDesignerRelatorio::origemBanda(int banda) const {
    if (banda < 0 || size_t(banda) >= topos_.size()) return {};
    return QPointF(0, topos_[size_t(banda)] + AlturaTituloBanda);
}

// Finds the object as drawn now, or null when there is none, as for a comment in the template. The
// pointer is good until the next drawing, which deletes the scene's contents.
ItemObjetoDesigner* TDesignerRelatorio::item(int banda, int objeto) const {
    for (QGraphicsItem* i : cena_->items())
        if (auto* o = dynamic_cast<ItemObjetoDesigner*>(i); o && o->banda() == banda && o->objeto() == objeto) return o;
    return nullptr;
}

// Draws the whole page again from the model, one band under the other. Clearing the scene deletes
// each object on it, so this must not run inside an object's own event; atualizaDepois sees to
// that.
void TDesignerRelatorio::desenhaPagina() {
    cena_->clear();
    topos_.clear();
    const ModeloEditavel& m = designer_.modelo();
    const double largura = m.larguraFaixa();
    double y = 0;
    QFont fonteTitulo = font();
    fonteTitulo.setPointSize(8);
    for (int b = 0; b < m.bandas.size(); ++b) {
        const BandaModelo& banda = m.bandas[b];
        topos_.push_back(y);
        // A band without a height counts as 20, the same value the panel shows; a negative one
        // counts as 0 and is still drawn one pixel high.
        const double altura = std::max(0.0, banda.banda.numero(u"altura", 20));
        const bool selecionada = b == banda_;
        auto* titulo = cena_->addRect(QRectF(0, y, largura, AlturaTituloBanda), Qt::NoPen,
                                      selecionada ? QColor(120, 160, 220) : QColor(165, 165, 165));
        // The band's index travels with its strip, caption and area, so that eventFilter can tell
        // which band was pressed.
        titulo->setData(0, b);
        auto* texto = cena_->addSimpleText(NomeTipoBanda(banda.banda.atributo(u"tipo")) + QStringLiteral(": ") +
                                               banda.banda.atributo(u"nome") +
                                               (banda.banda.tem(u"conjunto") ? QStringLiteral("  (") + banda.banda.atributo(u"conjunto") + u')' : QString()),
                                           fonteTitulo);
        texto->setPos(4, y + 1);
        texto->setBrush(Qt::white);
        texto->setData(0, b);
        y += AlturaTituloBanda;
        auto* area = cena_->addRect(QRectF(0, y, largura, std::max(altura, 1.0)), QPen(QColor(150, 150, 150)), QBrush(Qt::white));
        area->setData(0, b);
        for (int o = 0; o < banda.objetos.size(); ++o) {
            const ElementoModelo& e = banda.objetos[o];
            // Comments are not drawn but still count in the index, so the number given to an
            // object stays its place in the model.
            if (e.comentario()) continue;
            auto* i = new ItemObjetoDesigner(this, b, o, e, m.conjuntoDe(b, o));
            // The object is set at the band's origin and its area stays in band coordinates, so an
            // area changed by the mouse can go to the model without conversion.
            i->setPos(0, y);
            cena_->addItem(i);
        }
        y += std::max(altura, 1.0) + 4;
    }
    // In a sheet of labels the first label is the one to edit: the others
    // are drawn from it.
    if (designer_.etiquetas()) {
        const FolhaEtiquetas f = LeFolhaEtiquetas(m);
        for (int b = 0; b < m.bandas.size(); ++b)
            if (m.bandas[b].banda.atributo(u"tipo") == u"Dados") {
                // Outlines the first label, its size turned from millimetres into pixels, on the
                // first data band alone; the loop stops there.
                const double x = MmParaPixels(f.largura);
                const double topo = topos_[size_t(b)] + AlturaTituloBanda;
                auto* r = cena_->addRect(QRectF(0, topo, x, MmParaPixels(f.altura)), QPen(QColor(220, 80, 40), 1, Qt::DashLine));
                // Objects lie at 0, so the outline stays visible above them.
                r->setZValue(0.5);
                r->setData(0, b);
                break;
            }
    }
    cena_->setSceneRect(QRectF(-10, -10, largura + 20, y + 20));
    ajustaEscala();
}

// Runs after each drawing and each resize of the view.
void TDesignerRelatorio::ajustaEscala() {
    // A page wider than the view is shown smaller, never larger: the whole
    // width stays in sight on a laptop's screen.
    const double largura = cena_->sceneRect().width();
    const double cabe = Pagina->viewport()->width() - 4;
    // A scene 1000 wide in a viewport of 704 leaves 700 and is shown at 0.7. A viewport too narrow
    // to be of use leaves the scale at 1.
    const double f = largura > 0 && cabe > 100 ? std::min(1.0, cabe / largura) : 1.0;
    Pagina->setTransform(QTransform::fromScale(f, f));
}

// Shows the selected object and band in the panels and enables what their tags allow. preenchendo_
// is set from the first line to the last; a return added in between would leave it set and the
// editors without effect.
void TDesignerRelatorio::preencheObjeto() {
    preenchendo_ = true;
    const ModeloEditavel& m = designer_.modelo();
    const bool temBanda = banda_ >= 0 && banda_ < m.bandas.size();
    // Both indexes are tested here because atualizaDepois calls this before atualiza has corrected
    // the selection.
    const bool temObjeto = temBanda && objeto_ >= 0 && objeto_ < m.bandas[banda_].objetos.size();
    GbObjeto->setEnabled(temObjeto);
    BtExcluir->setEnabled(temObjeto);
    GbBanda->setEnabled(temBanda);
    if (temObjeto) {
        const ElementoModelo& e = m.bandas[banda_].objetos[objeto_];
        const QString& t = e.tag;
        GbObjeto->setTitle(QStringLiteral("Objeto (") + t + u')');
        EdNome->setText(e.atributo(u"nome"));
        EdTexto->setText(e.texto);
        EdTexto->setEnabled(TemTexto(t));
        CbCampo->clear();
        // The fields offered are those of the data set the object really reads, found through
        // conjuntoDe. CbConjunto further down shows just what is written on the object itself, so
        // it can be empty while fields are listed.
        const QString conjunto = m.conjuntoDe(banda_, objeto_);
        for (int i = 0; i < Campos->topLevelItemCount(); ++i)
            if (Campos->topLevelItem(i)->text(0).compare(conjunto, Qt::CaseInsensitive) == 0)
                for (int c = 0; c < Campos->topLevelItem(i)->childCount(); ++c) CbCampo->addItem(Campos->topLevelItem(i)->child(c)->text(0));
        CbCampo->setCurrentText(e.atributo(u"campo"));
        CbCampo->setEnabled(TemCampo(t));
        CbConjunto->setCurrentText(e.atributo(u"conjunto"));
        CbConjunto->setEnabled(TemCampo(t));
        const QRectF a = e.area();
        EdX->setValue(a.x());
        EdY->setValue(a.y());
        EdLargura->setValue(a.width());
        EdAltura->setValue(a.height());
        const bool fonte = TemFonte(t);
        CbFonte->setEnabled(fonte);
        EdPontos->setEnabled(fonte);
        CkNegrito->setEnabled(fonte);
        CkItalico->setEnabled(fonte);
        CbAlinhamento->setEnabled(fonte);
        CbFonte->setCurrentFont(QFont(e.atributo(u"fonte", QStringLiteral("Arial"))));
        EdPontos->setValue(e.numero(u"pontos", 8));
        CkNegrito->setChecked(e.marcado(u"negrito"));
        CkItalico->setChecked(e.marcado(u"italico"));
        // findData gives -1 for a value not in the list; the first line is shown then. CbInfo and
        // CbSimbologia below do the same.
        CbAlinhamento->setCurrentIndex(std::max(0, CbAlinhamento->findData(e.atributo(u"alinhamento"))));
        EdMascara->setText(e.atributo(u"mascara"));
        EdMascara->setEnabled(t == u"texto" || t == u"soma");
        CbInfo->setCurrentIndex(std::max(0, CbInfo->findData(e.atributo(u"info", QStringLiteral("pagina")))));
        CbInfo->setEnabled(t == u"sistema");
        CbSimbologia->setCurrentIndex(std::max(0, CbSimbologia->findData(e.atributo(u"simbologia", QStringLiteral("code39")))));
        CbSimbologia->setEnabled(t == u"barra");
        CkCresce->setChecked(e.marcado(u"cresce"));
        CkCresce->setEnabled(t == u"memo" || t == u"rico");
    } else {
        GbObjeto->setTitle(QStringLiteral("Objeto"));
        for (QLineEdit* l : {EdNome, EdTexto, EdMascara}) l->clear();
        CbCampo->clear();
        CbConjunto->setCurrentText(QString());
    }
    if (temBanda) {
        const ElementoModelo& b = m.bandas[banda_].banda;
        LbTipoBanda->setText(NomeTipoBanda(b.atributo(u"tipo")));
        EdNomeBanda->setText(b.atributo(u"nome"));
        EdAlturaBanda->setValue(b.numero(u"altura", 20));
        CbConjuntoBanda->setCurrentText(b.atributo(u"conjunto"));
    }
    BtExcluirBanda->setEnabled(temBanda);
    preenchendo_ = false;
}

void TDesignerRelatorio::preenchePagina() {
    preenchendo_ = true;
    const ModeloEditavel& m = designer_.modelo();
    EdTitulo->setText(m.raiz.atributo(u"titulo"));
    const QString papel = m.raiz.atributo(u"papel");
    // Follows the order of the lines in CbPapel. Any other word, mm among them, is shown as a size
    // in millimetres.
    CbPapel->setCurrentIndex(papel == u"A4" ? 0 : papel == u"proprio" ? 2 : papel == u"rolo" ? 3 : 1);
    const QSizeF p = m.papel();
    EdLarguraPapel->setValue(p.width());
    EdAlturaPapel->setValue(p.height());
    // A4 has a known size, so its boxes show it without letting it be changed.
    EdLarguraPapel->setEnabled(!m.a4());
    EdAlturaPapel->setEnabled(!m.a4());
    CbOrientacao->setCurrentIndex(m.paisagem() ? 1 : 0);
    const auto mg = m.margens();
    for (size_t i = 0; i < 4; ++i) EdMargem[i]->setValue(mg[i]);
    CbConjuntoRelatorio->setCurrentText(m.raiz.atributo(u"conjunto"));
    GbEtiquetas->setVisible(designer_.etiquetas());
    if (designer_.etiquetas()) {
        const FolhaEtiquetas f = LeFolhaEtiquetas(m);
        EdColunas->setValue(f.colunas);
        EdLinhas->setValue(f.linhas);
        EdLarguraEtiqueta->setValue(f.largura);
        EdAlturaEtiqueta->setValue(f.altura);
        EdDistanciaColunas->setValue(f.distanciaColunas);
        EdDistanciaLinhas->setValue(f.distanciaLinhas);
        EdMargemTopo->setValue(f.margemTopo);
        EdMargemEsquerda->setValue(f.margemEsquerda);
    }
    BtDesfazer->setEnabled(designer_.podeDesfazer());
    // Going back needs a copy to delete and an original to return to; a template made by the user
    // has none.
    BtRestaurar->setEnabled(designer_.temCopia() && !designer_.arquivoOriginal().isEmpty());
    // A path that starts with a colon is a resource inside the program, so it is named as the
    // system's original and not as a file.
    LbStatus->setText((designer_.alterado() ? QStringLiteral("Alterado — ") : QString()) + QStringLiteral("Modelo: ") +
                      (designer_.arquivoAberto().startsWith(u':') ? QStringLiteral("original do sistema")
                                                                   : designer_.arquivoAberto()));
    preenchendo_ = false;
}

// Redraws everything at once and first corrects the selection: with three bands left, index 3
// becomes 2, and an object index past the end becomes -1. It deletes the objects on the page, so
// code that may run inside one of their events calls atualizaDepois.
void TDesignerRelatorio::atualiza() {
    // A drawing still queued finds this false and does nothing more.
    atualizacaoPendente_ = false;
    const ModeloEditavel& m = designer_.modelo();
    if (banda_ >= m.bandas.size()) banda_ = int(m.bandas.size()) - 1;
    // The band is tested first, so the list of objects is not asked for at index -1.
    if (banda_ < 0 || objeto_ >= m.bandas[banda_].objetos.size()) objeto_ = -1;
    desenhaPagina();
    preencheObjeto();
    preenchePagina();
}

void TDesignerRelatorio::atualizaDepois() {
    // The page's items may be the ones whose event brought us here: the page
    // is drawn again once the event is over.
    if (atualizacaoPendente_) return;
    atualizacaoPendente_ = true;
    // The panels are not part of the scene and can be filled now, so they already show the change
    // when the event ends.
    preencheObjeto();
    preenchePagina();
    // Runs when control is back in the event loop. Several changes in one event lead to one
    // drawing, and a direct call of atualiza in the meantime makes this one needless.
    QTimer::singleShot(0, this, [this] {
        if (atualizacaoPendente_) atualiza();
    });
}

// Makes an object current, or with -1 the band alone.
void TDesignerRelatorio::seleciona(int banda, int objeto) {
    const bool mudouBanda = banda != banda_;
    banda_ = banda;
    objeto_ = objeto;
    preencheObjeto();
    // Another band needs a full drawing because the colour of its title strip is chosen there.
    // Within the same band a repaint moves the frame, since objects ask for the selection as they
    // paint.
    if (mudouBanda)
        atualizaDepois();
    else
        cena_->update();
}

// Writes one attribute of the selected object and does nothing without one. The refresh is left to
// the caller.
void TDesignerRelatorio::aplicaObjeto(const QString& atributo, const QString& valor) {
    if (objeto_ < 0) return;
    designer_.defineAtributo(banda_, objeto_, atributo, valor);
}

void TDesignerRelatorio::aplicaArea() {
    if (objeto_ < 0) return;
    // The four boxes go together although one has changed; the others still hold what
    // preencheObjeto put there.
    designer_.moveObjeto(banda_, objeto_, QRectF(EdX->value(), EdY->value(), EdLargura->value(), EdAltura->value()));
    atualizaDepois();
}

// Writes the page settings as one change to the model, whichever of the controls was touched.
void TDesignerRelatorio::aplicaPapel() {
    if (preenchendo_) return;
    const QString papel = CbPapel->currentData().toString();
    designer_.altera([&](ModeloEditavel& m) {
        if (papel == u"A4") {
            m.raiz.define(QStringLiteral("papel"), QStringLiteral("A4"));
            // A4 is kept by name alone, so a size left from another paper is taken out.
            m.raiz.remove(u"largura");
            m.raiz.remove(u"altura");
        } else {
            // The list's word for a free size is outro but the template says mm; proprio and rolo
            // are stored as they are. The size comes from the boxes, which still show the former
            // paper's until the user types another.
            m.raiz.define(QStringLiteral("papel"), papel == u"outro" ? QStringLiteral("mm") : papel);
            m.raiz.defineNumero(QStringLiteral("largura"), EdLarguraPapel->value());
            m.raiz.defineNumero(QStringLiteral("altura"), EdAlturaPapel->value());
        }
        m.raiz.define(QStringLiteral("orientacao"), CbOrientacao->currentData().toString());
        m.defineMargens({EdMargem[0]->value(), EdMargem[1]->value(), EdMargem[2]->value(), EdMargem[3]->value()});
    });
    atualizaDepois();
}

// Called by an object from its own mouse release, which is why the page may not be drawn here but
// only queued.
void TDesignerRelatorio::objetoMovido(int banda, int objeto, const QRectF& area) {
    designer_.moveObjeto(banda, objeto, area);
    atualizaDepois();
}

void TDesignerRelatorio::AdicionaClick(const QString& tag) {
    if (banda_ < 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", escolha antes a banda onde incluir !!!"), QStringLiteral("Atenção"));
        return;
    }
    // The new object starts 4 pixels in and 2 down from the band's corner and becomes the selected
    // one.
    objeto_ = designer_.adicionaObjeto(banda_, tag, QPointF(4, 2));
    atualizaDepois();
}

void TDesignerRelatorio::ExcluirClick() {
    if (objeto_ < 0) return;
    designer_.removeObjeto(banda_, objeto_);
    objeto_ = -1;
    atualizaDepois();
}

void TDesignerRelatorio::DesfazerClick() {
    designer_.desfaz();
    // The selection may now point past what is left; the queued atualiza puts that right.
    atualizaDepois();
}

void TDesignerRelatorio::NovaBandaClick() {
    banda_ = designer_.adicionaBanda(CbTipoBanda->currentData().toString());
    objeto_ = -1;
    atualizaDepois();
}

// A band without objects goes at once; one with objects needs the answer SIM. banda_ keeps its
// number, so the band that moves up is selected next, or the last one when there is none.
void TDesignerRelatorio::ExcluirBandaClick() {
    if (banda_ < 0) return;
    if (!designer_.modelo().bandas[banda_].objetos.isEmpty() &&
        Mensagem(UsuarioLogado + QStringLiteral(", deseja realmente excluir a banda ") +
                     designer_.modelo().bandas[banda_].banda.atributo(u"nome") + QStringLiteral(" e os seus objetos ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    designer_.removeBanda(banda_);
    objeto_ = -1;
    atualizaDepois();
}

void TDesignerRelatorio::AplicarFolhaClick() {
    FolhaEtiquetas f;
    f.colunas = EdColunas->value();
    f.linhas = EdLinhas->value();
    f.largura = EdLarguraEtiqueta->value();
    f.altura = EdAlturaEtiqueta->value();
    f.distanciaColunas = EdDistanciaColunas->value();
    f.distanciaLinhas = EdDistanciaLinhas->value();
    f.margemTopo = EdMargemTopo->value();
    f.margemEsquerda = EdMargemEsquerda->value();
    designer_.aplicaFolha(f);
    // The labels after the first are made anew, so an old object index could mean something else.
    objeto_ = -1;
    atualizaDepois();
}

// Acts on a double click in the tree by the word the line carries: a value goes into a text and a
// field into an object that reads fields. Headings of data sets fall through without effect.
void TDesignerRelatorio::CampoEscolhido(QTreeWidgetItem* i) {
    if (!i) return;
    const QString papel = i->data(0, Qt::UserRole).toString();
    if (papel == u"valor") {
        // A value set goes into a text: appended to the selected one, or a new one.
        const ModeloEditavel& m = designer_.modelo();
        // With a label, memo or rich text selected, the bracketed name is added at the end of its
        // text: Total becomes Total[Operador]. Otherwise a new label holding just the name is put
        // on the band.
        if (objeto_ >= 0 && TemTexto(m.bandas[banda_].objetos[objeto_].tag))
            designer_.defineTexto(banda_, objeto_, m.bandas[banda_].objetos[objeto_].texto + i->text(0));
        else if (banda_ >= 0) {
            objeto_ = designer_.adicionaObjeto(banda_, QStringLiteral("rotulo"), QPointF(4, 2));
            designer_.defineTexto(banda_, objeto_, i->text(0));
        }
        atualizaDepois();
        return;
    }
    if (papel != u"campo" || !i->parent()) return;
    QString conjunto = i->parent()->text(0);
    // The group in parentheses stands for fields without a data set, so its caption must not be
    // stored as a name.
    if (conjunto.startsWith(u'(')) conjunto.clear();
    const QString campo = i->text(0);
    if (banda_ < 0) return;
    const ModeloEditavel& m = designer_.modelo();
    // A selected object that can read a field is given the new one; in the other cases a text
    // object is added and selected first.
    if (objeto_ < 0 || !TemCampo(m.bandas[banda_].objetos[objeto_].tag))
        objeto_ = designer_.adicionaObjeto(banda_, QStringLiteral("texto"), QPointF(4, 2));
    designer_.defineAtributo(banda_, objeto_, QStringLiteral("campo"), campo);
    // The data set is named only when it is not the one the band reads.
    if (!conjunto.isEmpty() && designer_.modelo().conjuntoDe(banda_, -1).compare(conjunto, Qt::CaseInsensitive) != 0)
        designer_.defineAtributo(banda_, objeto_, QStringLiteral("conjunto"), conjunto);
    atualizaDepois();
}

// Runs after a successful save or restore, so the hook is handed the numbers now in force.
// Templates that are no sheet of labels are passed over, as is a hook that is not set.
void TDesignerRelatorio::avisaFolhaGravada() {
    if (designer_.etiquetas() && FolhaEtiquetasGravadaGancho)
        (void)FolhaEtiquetasGravadaGancho(LeFolhaEtiquetas(designer_.modelo()));  // it tells the user itself
}

void TDesignerRelatorio::SalvarClick() {
    QString erro;
    if (!designer_.grava(&erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo não pôde ser gravado: ") + erro + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    avisaFolhaGravada();
    atualiza();
    // Comes after atualiza, which writes its own text on the status line.
    LbStatus->setText(QStringLiteral("Gravado em ") + designer_.arquivoCopia());
}

void TDesignerRelatorio::RestaurarClick() {
    // Without a copy the original is already in use.
    if (!designer_.temCopia()) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja apagar as alterações deste modelo e voltar ao modelo original "
                                                "do sistema ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    QString erro;
    if (!designer_.restauraOriginal(&erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo original não pôde ser restaurado: ") + erro +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    avisaFolhaGravada();
    objeto_ = -1;
    // The original may use other fields than the copy did, and the tree has to be ready before
    // atualiza lists them in the panel.
    preencheCampos();
    atualiza();
}

// Shows the report as it stands in the editor, unsaved changes included. The model is written to a
// temporary folder and loaded from there, so the user's own copy is not touched.
void TDesignerRelatorio::VisualizarClick() {
    // The folder and the file in it are removed when this method ends, after the preview has
    // closed.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(designer_.base() + QStringLiteral(".xml"));
    QString erro;
    Relatorio relatorio(designer_.base());
    const auto conjuntos = [](const QString& nome) -> Consulta* { return DbFrp() ? DbFrp()->conjunto(nome) : nullptr; };
    const auto valores = [](const QString& nome) { return ValoresFast.valor(nome); };
    // Each step runs only if the one before succeeded: the folder, the written template, the
    // loaded report. One message serves all three.
    if (!pasta.isValid() || !designer_.modelo().grava(arquivo, &erro) ||
        !CarregaModelo(relatorio, arquivo, conjuntos, valores, &erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo não pôde ser visualizado: ") + erro + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    const auto paginas = relatorio.prepara();
    TPreImprimeFast v(this);
    v.mostraPaginas(paginas);
    v.exec();
}

// True means the window may close: nothing had changed, the user did not answer SIM, or the save
// succeeded. A failed save is the one case for false, so the work stays on screen.
bool TDesignerRelatorio::gravaSeQuiser() {
    if (!designer_.alterado()) return true;
    const QString r = Mensagem(UsuarioLogado + QStringLiteral(", o modelo foi alterado, deseja gravar as alterações ?"),
                               QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (r != u"SIM") return true;
    QString erro;
    if (!designer_.grava(&erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo não pôde ser gravado: ") + erro + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    avisaFolhaGravada();
    return true;
}

void TDesignerRelatorio::reject() {
    // Closing is the starting point; false from gravaSeQuiser is what keeps the window open.
    bool fecha = true;
    ExecutaSemAborto([&] { fecha = gravaSeQuiser(); });
    if (fecha) QDialog::reject();
}

// Handles what the page receives before the view does: a resize sets the scale, a press on a band
// selects it and keys move the selected object. Resizes and presses still go on to the view, so
// objects get their own mouse events.
bool TDesignerRelatorio::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == Pagina->viewport() && evento->type() == QEvent::Resize) ajustaEscala();
    if (alvo == Pagina->viewport() && evento->type() == QEvent::MouseButtonPress) {
        // A press on a band (not on an object) selects the band.
        const auto* e = static_cast<QMouseEvent*>(evento);
        // Undoes scale and scrolling, so the point can be compared with the scene's contents.
        const QPointF p = Pagina->mapToScene(e->position().toPoint());
        bool objeto = false;
        int banda = -1;
        // If an object lies under the pointer the band is not selected here, because the object
        // selects itself in its own press event.
        for (QGraphicsItem* i : cena_->items(p)) {
            if (dynamic_cast<ItemObjetoDesigner*>(i)) objeto = true;
            else if (i->data(0).isValid() && banda < 0) banda = i->data(0).toInt();
        }
        if (!objeto && banda >= 0) seleciona(banda, -1);
    }
    if (evento->type() == QEvent::KeyPress && (alvo == Pagina || alvo == Pagina->viewport())) {
        auto* e = static_cast<QKeyEvent*>(evento);
        bool tratado = true;
        ExecutaSemAborto([&] {
            // Ctrl makes the step 10 pixels instead of 1, and Shift changes the size instead of
            // the place: Ctrl+Shift+Right makes the object 10 pixels wider.
            const int passo = e->modifiers() & Qt::ControlModifier ? 10 : 1;
            const bool tamanho = e->modifiers() & Qt::ShiftModifier;
            QPointF d;
            switch (e->key()) {
            case Qt::Key_Left: d = {-double(passo), 0}; break;
            case Qt::Key_Right: d = {double(passo), 0}; break;
            case Qt::Key_Up: d = {0, -double(passo)}; break;
            case Qt::Key_Down: d = {0, double(passo)}; break;
            case Qt::Key_Delete: ExcluirClick(); return;
            case Qt::Key_Tab: {
                // Tab walks the objects of the band, so the mouse is not needed.
                if (banda_ < 0) { tratado = false; return; }
                const int n = int(designer_.modelo().bandas[banda_].objetos.size());
                // In an empty band Tab is still taken, so the focus stays on the page.
                if (n == 0) return;
                int o = objeto_;
                for (int i = 0; i < n; ++i) {
                    // With nothing selected the walk starts at 0, and past the last it returns to
                    // the first: with three objects, 2 leads to 0. Comments are stepped over, and
                    // the count of n ends the loop even when there is nothing else.
                    o = (o + 1) % n;
                    if (!designer_.modelo().bandas[banda_].objetos[o].comentario()) break;
                }
                seleciona(banda_, o);
                return;
            }
            // Any other key goes on to the dialog and the view.
            default: tratado = false; return;
            }
            if (objeto_ < 0) return;
            // Taken from the model and not from the drawn object, so quick repeated presses add up
            // even while a drawing is still queued.
            QRectF a = designer_.modelo().bandas[banda_].objetos[objeto_].area();
            if (tamanho)
                a.setSize(a.size() + QSizeF(d.x(), d.y()));
            else
                a.translate(d);
            designer_.moveObjeto(banda_, objeto_, a);
            atualizaDepois();
        });
        if (tratado) return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

// Opens the designer on a template and returns when it is closed. Copies belong in the fastreport
// folder under the program's own folder.
void AbreDesignerRelatorio(const QString& base, const QString& arquivo) {
    TDesignerRelatorio d(base, arquivo, JuntaCaminho(PastaPrograma(), QStringLiteral("fastreport")));
    // The constructor cannot refuse, so a template that failed to open is reported here and the
    // window is never shown.
    if (!d.aberto()) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo de relatório ") + base + QStringLiteral(" não pôde ser lido: ") +
                     d.erroAbertura(),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    d.camposDoConjunto = [](const QString& nome) {
        Consulta* c = DbFrp() ? DbFrp()->conjunto(nome) : nullptr;
        // A data set that is missing or not open gives no fields; those the template uses are
        // listed all the same.
        return c && c->ativo() ? c->nomesCampos() : QStringList();
    };
    // The constructor filled the tree before camposDoConjunto was set, so it is filled again with
    // the fields of the open data sets.
    d.preencheCampos();
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    d.exec();
}
