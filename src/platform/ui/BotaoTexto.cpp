#include "platform/ui/BotaoTexto.h"

#include "platform/ui/ImageGen.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace {

QFont FonteBotao() {
    QFont f = QGuiApplication::font();
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

// A caption wraps between words only: a button narrower than its longest
// word would cut it ("Cancela" for "Cancelar"), so the button grows to it.
QSize CabeTexto(const QString& texto, QSize tamanho) {
    const QFontMetrics medida(FonteBotao());
    int palavra = 0;
    for (const QString& p : texto.split(u' ', Qt::SkipEmptyParts))
        palavra = std::max(palavra, medida.horizontalAdvance(p));
    // The border and the margin the caption is drawn inside, both sides.
    return QSize(std::max(tamanho.width(), palavra + 8), tamanho.height());
}

}  // namespace

QPixmap PixmapTextoBotao(const QString& texto, const QColor& fundo, QSize tamanho) {
    QPixmap p(tamanho);
    p.fill(fundo);
    QPainter pintor(&p);
    pintor.setPen(Qt::white);
    pintor.setFont(FonteBotao());
    pintor.drawRect(p.rect().adjusted(0, 0, -1, -1));
    pintor.drawText(p.rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, texto);
    return p;
}

TImageGen* NovoBotaoTexto(QWidget* pai, const QString& nome, const QString& texto, const QString& dica, QSize tamanho) {
    auto* b = new TImageGen(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(texto);
    tamanho = CabeTexto(texto, tamanho);
    b->setFixedSize(tamanho);
    b->setPicture1(PixmapTextoBotao(texto, QColor(0x2F, 0x4F, 0x7F), tamanho));
    b->setPicture2(PixmapTextoBotao(texto, QColor(0x4A, 0x6F, 0xA5), tamanho));
    return b;
}
