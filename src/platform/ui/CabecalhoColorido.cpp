/*
 * Paints a grid's column titles in chosen colours and widens columns too narrow for what they
 * show. Changes of model, section count or title text, and resets, lead to cabeTitulos, which
 * compares each visible column with larguraMinima. Painting is separate: it asks for the column's
 * colours, where one highlighted column may differ from the rest.
 */
#include "platform/ui/CabecalhoColorido.h"

#include "platform/db/ModeloConsulta.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

CabecalhoColorido::CabecalhoColorido(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setHighlightSections(false);
    fundo_ = palette().color(QPalette::Button);
    texto_ = palette().color(QPalette::ButtonText);
    connect(this, &QHeaderView::sectionCountChanged, this, [this](int antes, int agora) {
        // Fits the new sections only: going from 3 to 5 columns checks 3 and 4.
        if (agora > antes) cabeTitulos(antes, agora - 1);
    });
}

// The widest line of the title counts, not the whole text. A 50-pixel line with a header margin of
// 4 needs 50 + 8 + 6 = 64; the 6 is the inset paintSection leaves, 3 on each side. No title gives
// 0, which widens nothing.
int CabecalhoColorido::larguraTitulo(int coluna) const {
    if (!model()) return 0;
    const QString titulo = model()->headerData(coluna, orientation(), Qt::DisplayRole).toString();
    if (titulo.isEmpty()) return 0;
    int largura = 0;
    for (const QString& linha : titulo.split(u'\n')) largura = std::max(largura, fontMetrics().horizontalAdvance(linha));
    return largura + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 6;
}

int CabecalhoColorido::larguraMinima(int coluna) const {
    int largura = larguraTitulo(coluna);
    if (!model()) return largura;
    const QString amostra = model()->headerData(coluna, orientation(), ModeloConsulta::PapelTextoMaisLargo).toString();
    if (amostra.isEmpty()) return largura;
    // The cells' text, in the grid's font, inside the margins the style
    // leaves on both sides of it, and the grid line.
    const QWidget* grade = parentWidget() ? parentWidget() : this;
    const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
    // A 120-pixel sample with a style margin of 2 makes margem 3 and asks for 120 + 6 + 4 = 130,
    // unless the title needs more.
    return std::max(largura, grade->fontMetrics().horizontalAdvance(amostra) + 2 * margem + 4);
}

// Only ever widens, so a larger width set by the user or a screen stays. A hidden section reports
// size 0 and would look too narrow each time, hence the test. An empty header passes -1 as the
// last column and the loop does not run.
void CabecalhoColorido::cabeTitulos(int primeira, int ultima) {
    for (int c = std::max(0, primeira); c <= ultima && c < count(); ++c)
        if (const int largura = larguraMinima(c); largura > sectionSize(c) && !isSectionHidden(c)) resizeSection(c, largura);
}

void CabecalhoColorido::setModel(QAbstractItemModel* modelo) {
    if (model()) disconnect(model(), &QAbstractItemModel::headerDataChanged, this, nullptr);
    QHeaderView::setModel(modelo);
    if (!modelo) return;
    connect(modelo, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int primeira, int ultima) {
        if (o == orientation()) cabeTitulos(primeira, ultima);
    });
    // Titles the model already had announce no change, so they are fitted here.
    cabeTitulos(0, count() - 1);
}

// The base goes first so that count() is that of the reset model.
void CabecalhoColorido::reset() {
    QHeaderView::reset();
    cabeTitulos(0, count() - 1);
}

void CabecalhoColorido::defineCores(const QColor& fundo, const QColor& texto) {
    fundo_ = fundo;
    texto_ = texto;
    viewport()->update();
}

// The column is a logical index, so the highlight follows a moved column; -1 highlights none.
void CabecalhoColorido::defineDestaque(int coluna, const QColor& fundo, const QColor& texto) {
    destaque_ = coluna;
    fundoDestaque_ = fundo;
    textoDestaque_ = texto;
    viewport()->update();
}

// Replaces the style's painting altogether, so no sort arrow or pressed look is drawn.
void CabecalhoColorido::paintSection(QPainter* pintor, const QRect& area, int coluna) const {
    if (!area.isValid() || !model()) return;
    pintor->save();
    pintor->fillRect(area, fundoDaColuna(coluna));
    pintor->setPen(palette().color(QPalette::Mid));
    // A one-pixel outline falls one pixel past the rectangle's right and bottom, so it is shrunk
    // to stay inside the section.
    pintor->drawRect(area.adjusted(0, 0, -1, -1));
    pintor->setPen(textoDaColuna(coluna));
    pintor->drawText(area.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                     model()->headerData(coluna, orientation(), Qt::DisplayRole).toString());
    pintor->restore();
}
