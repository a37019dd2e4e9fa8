#pragma once
// Barcodes in report templates: the element
//   <barra nome="Barra1" x=".." y=".." largura=".." altura=".." campo="cod1" simbologia="code39"/>
// draws the field's text of each row as bars, through the routine the layer
// that draws barcodes sets here (unset, or a text the symbology refuses: the
// place stays empty).  Symbologies: "code39" (the default) and "i25"
// (Interleaved 2 of 5).
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

inline std::function<QImage(const QString& dados, const QString& simbologia, const QSizeF& area)> DesenhaBarraModelo;
