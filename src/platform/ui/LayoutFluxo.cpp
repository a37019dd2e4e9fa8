/*
 * Places items left to right and wraps them when the width runs out, with arruma doing both the
 * measuring and the placing. heightForWidth runs it without moving anything and setGeometry runs
 * it again to apply, so both follow the same wrapping rule. The items in itens_ belong to the
 * layout until takeAt hands one to its caller.
 */
#include "platform/ui/LayoutFluxo.h"

#include <QWidget>

#include <algorithm>

LayoutFluxo::LayoutFluxo(QWidget* pai, int espacoH, int espacoV) : QLayout(pai), espacoH_(espacoH), espacoV_(espacoV) {}

LayoutFluxo::~LayoutFluxo() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void LayoutFluxo::addItem(QLayoutItem* item) { itens_.append(item); }

void LayoutFluxo::insertWidget(int indice, QWidget* widget) {
    addChildWidget(widget);
    // An index out of range goes to the nearest end: -1 inserts first.
    itens_.insert(std::clamp(indice, 0, int(itens_.size())), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* LayoutFluxo::itemAt(int indice) const {
    return indice >= 0 && indice < itens_.size() ? itens_.at(indice) : nullptr;
}

QLayoutItem* LayoutFluxo::takeAt(int indice) {
    return indice >= 0 && indice < itens_.size() ? itens_.takeAt(indice) : nullptr;
}

int LayoutFluxo::heightForWidth(int largura) const { return arruma(QRect(0, 0, largura, 0), false); }

QSize LayoutFluxo::minimumSize() const {
    // As narrow as the widest item: everything else wraps.
    QSize s;
    for (const QLayoutItem* item : itens_)
        if (!item->isEmpty()) s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFluxo::sizeHint() const {
    // One line, as wide as all the items side by side.
    int largura = 0, altura = 0, n = 0;
    for (const QLayoutItem* item : itens_) {
        if (item->isEmpty()) continue;
        const QSize h = item->sizeHint();
        // The gap goes only between visible items: three 50 wide with a gap of 2 make 154.
        largura += h.width() + (n++ ? espacoH_ : 0);
        altura = std::max(altura, h.height());
    }
    const QMargins m = contentsMargins();
    return QSize(largura + m.left() + m.right(), altura + m.top() + m.bottom());
}

void LayoutFluxo::setGeometry(const QRect& area) {
    QLayout::setGeometry(area);
    arruma(area, true);
}

int LayoutFluxo::arruma(const QRect& area, bool aplica) const {
    const QRect r = area.marginsRemoved(contentsMargins());
    int x = r.x(), y = r.y(), alturaLinha = 0;
    for (QLayoutItem* item : itens_) {
        if (item->isEmpty()) continue;
        const QSize h = item->sizeHint();
        // A line's first item never wraps, even when wider than the area. right() is x + width -
        // 1, hence the + 1: in 100 pixels from 0, a 40-wide item at 60 still fits.
        if (x > r.x() && x + h.width() > r.right() + 1) {
            x = r.x();
            y += alturaLinha + espacoV_;
            alturaLinha = 0;
        }
        if (aplica) item->setGeometry(QRect(QPoint(x, y), h));
        x += h.width() + espacoH_;
        alturaLinha = std::max(alturaLinha, h.height());
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + alturaLinha - area.y() + m.bottom();
}
