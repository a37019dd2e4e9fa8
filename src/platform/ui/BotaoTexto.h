#pragma once
// A text picture for a toolbar's picture button, for screens whose picture
// files are not installed: the button must still say what it does, and the
// rights marking needs a picture to mark.
#include <QColor>
#include <QPixmap>
#include <QString>

QPixmap PixmapTextoBotao(const QString& texto, const QColor& fundo, QSize tamanho = QSize(84, 40));
