#include "platform/ui/CabecalhoColorido.h"

#include <QPainter>

CabecalhoColorido::CabecalhoColorido(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setHighlightSections(false);
    fundo_ = palette().color(QPalette::Button);
    texto_ = palette().color(QPalette::ButtonText);
}

void CabecalhoColorido::defineCores(const QColor& fundo, const QColor& texto) {
    fundo_ = fundo;
    texto_ = texto;
    viewport()->update();
}

void CabecalhoColorido::defineDestaque(int coluna, const QColor& fundo, const QColor& texto) {
    destaque_ = coluna;
    fundoDestaque_ = fundo;
    textoDestaque_ = texto;
    viewport()->update();
}

void CabecalhoColorido::paintSection(QPainter* pintor, const QRect& area, int coluna) const {
    if (!area.isValid() || !model()) return;
    pintor->save();
    pintor->fillRect(area, fundoDaColuna(coluna));
    pintor->setPen(palette().color(QPalette::Mid));
    pintor->drawRect(area.adjusted(0, 0, -1, -1));
    pintor->setPen(textoDaColuna(coluna));
    pintor->drawText(area.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                     model()->headerData(coluna, orientation(), Qt::DisplayRole).toString());
    pintor->restore();
}
