#include "platform/ui/BotaoTexto.h"

#include <QPainter>

QPixmap PixmapTextoBotao(const QString& texto, const QColor& fundo, QSize tamanho) {
    QPixmap p(tamanho);
    p.fill(fundo);
    QPainter pintor(&p);
    pintor.setPen(Qt::white);
    QFont f = pintor.font();
    f.setPointSize(8);
    f.setBold(true);
    pintor.setFont(f);
    pintor.drawRect(p.rect().adjusted(0, 0, -1, -1));
    pintor.drawText(p.rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, texto);
    return p;
}
