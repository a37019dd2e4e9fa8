#include "platform/ui/BotaoTexto.h"

#include "platform/ui/ImageGen.h"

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

TImageGen* NovoBotaoTexto(QWidget* pai, const QString& nome, const QString& texto, const QString& dica, QSize tamanho) {
    auto* b = new TImageGen(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(texto);
    b->setFixedSize(tamanho);
    b->setPicture1(PixmapTextoBotao(texto, QColor(0x2F, 0x4F, 0x7F), tamanho));
    b->setPicture2(PixmapTextoBotao(texto, QColor(0x4A, 0x6F, 0xA5), tamanho));
    return b;
}
