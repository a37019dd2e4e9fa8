#pragma once
// A text picture for a toolbar's picture button, for screens whose picture
// files are not installed: the button must still say what it does, and the
// rights marking needs a picture to mark.
#include <QColor>
#include <QPixmap>
#include <QString>

QPixmap PixmapTextoBotao(const QString& texto, const QColor& fundo, QSize tamanho = QSize(84, 40));

class QWidget;
class TImageGen;
// A toolbar picture button that says what it does: named, hinted, of the
// size given, with a lighter face while the mouse is over it.
TImageGen* NovoBotaoTexto(QWidget* pai, const QString& nome, const QString& texto, const QString& dica,
                          QSize tamanho = QSize(78, 40));
