#include "platform/ui/ImageGen.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QPainter>

QPoint PosicaoMarca(TPicture3Pos pos, QSize imagem, QSize marca) {
    const int direita = imagem.width() - marca.width();
    const int baixo = imagem.height() - marca.height();
    switch (pos) {
    case TPicture3Pos::TopRight: return {direita, 0};
    case TPicture3Pos::BottomLeft: return {0, baixo};
    case TPicture3Pos::BottomRight: return {direita, baixo};
    case TPicture3Pos::TopLeft: break;
    }
    return {0, 0};
}

TImageGen::TImageGen(QWidget* pai) : QAbstractButton(pai) {
    resize(105, 105);
    setCursor(Qt::PointingHandCursor);
}

void TImageGen::setPicture1(const QPixmap& imagem) {
    picture1_ = imagem;
    mostra(picture1_);
}

void TImageGen::setPicture2(const QPixmap& imagem) { picture2_ = imagem; }

void TImageGen::setPicture3(const QPixmap& imagem) { picture3_ = imagem; }

bool TImageGen::carregaPicture1(const QString& arquivo) {
    QPixmap p;
    if (!p.load(arquivo)) return false;
    setPicture1(p);
    return true;
}

bool TImageGen::carregaPicture2(const QString& arquivo) {
    QPixmap p;
    if (!p.load(arquivo)) return false;
    picture2_ = p;
    return true;
}

bool TImageGen::carregaPicture3(const QString& arquivo) {
    QPixmap p;
    if (!p.load(arquivo)) return false;
    picture3_ = p;
    return true;
}

void TImageGen::mostra(const QPixmap& imagem) {
    mostrada_ = imagem;
    update();
}

void TImageGen::mostraDesabilitado() {
    if (picture3_.isNull() || picture1_.isNull()) {
        mostra(picture1_);
        return;
    }
    // The mark is drawn transparently: its own alpha when it has one, else
    // (the marks are bitmaps) its bottom-left pixel's colour is the hole.
    QPixmap marca = picture3_;
    if (!marca.hasAlphaChannel()) {
        const QImage img = marca.toImage();
        const QColor furo = img.pixelColor(0, img.height() - 1);
        marca.setMask(QBitmap::fromImage(img.createMaskFromColor(furo.rgb(), Qt::MaskInColor)));
    }
    QPixmap composta = picture1_.copy();
    // On a short captioned tile (a row of the command bars) a full-size mark
    // would hide the caption: it keeps to its corner, at most half the tile
    // high.  Picture tiles keep the mark their size was drawn for.
    if (const int limite = composta.height() / 2; composta.height() < 64 && marca.height() > limite && limite > 0)
        marca = marca.scaledToHeight(limite, Qt::SmoothTransformation);
    {
        QPainter p(&composta);
        p.drawPixmap(PosicaoMarca(picture3Pos_, composta.size(), marca.size()), marca);
    }
    mostra(composta);
}

void TImageGen::changeEvent(QEvent* evento) {
    QAbstractButton::changeEvent(evento);
    if (evento->type() != QEvent::EnabledChange) return;
    if (isEnabled())
        mostra(picture1_);
    else
        mostraDesabilitado();
}

void TImageGen::enterEvent(QEnterEvent* evento) {
    QAbstractButton::enterEvent(evento);
    // Without a hover picture the tile keeps its own: it never goes blank
    // under the pointer.
    if (isEnabled()) mostra(picture2_.isNull() ? picture1_ : picture2_);
}

void TImageGen::leaveEvent(QEvent* evento) {
    QAbstractButton::leaveEvent(evento);
    if (isEnabled()) mostra(picture1_);
}

void TImageGen::paintEvent(QPaintEvent*) {
    if (mostrada_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, mostrada_);
}
