#pragma once
// What a person sees in the report viewer's page area: the zoom the pages
// are drawn at and the part of the first page in sight.
#include "platform/report/PreImprime.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>

inline QGraphicsView* VistaPrevia(TPreImprime& v) {
    auto* previa = v.findChild<QPrintPreviewWidget*>(QStringLiteral("rlViewer"));
    return previa ? previa->findChild<QGraphicsView*>() : nullptr;
}

// The zoom the pages are drawn at, in percent: the paper's width on the
// screen against its width at the screen's resolution.
inline double ZoomDesenhado(TPreImprime& v) {
    QGraphicsView* vista = VistaPrevia(v);
    QPrinter& impressora = v.impressora();
    const double papel = impressora.pageLayout().fullRectPixels(impressora.resolution()).width();
    const double real = impressora.pageLayout().fullRect(QPageLayout::Inch).width() * vista->logicalDpiX();
    return 100.0 * vista->transform().m11() * papel / real;
}

// The first page's paper, in the scene.
inline QRectF PapelPrimeiraPagina(TPreImprime& v) {
    const QList<QGraphicsItem*> itens = VistaPrevia(v)->scene()->items();
    const auto primeiro = std::min_element(itens.begin(), itens.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        return a->scenePos().y() < b->scenePos().y();
    });
    if (primeiro == itens.end())
        return {};
    QPrinter& impressora = v.impressora();
    return QRectF((*primeiro)->scenePos(), impressora.pageLayout().fullRectPixels(impressora.resolution()).size());
}

// The part of the scene in sight.
inline QRectF AreaVistaPrevia(TPreImprime& v) {
    QGraphicsView* vista = VistaPrevia(v);
    return vista->mapToScene(vista->viewport()->rect()).boundingRect();
}
