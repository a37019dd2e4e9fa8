#pragma once
// The program's own picture button: a normal picture, a hover picture shown
// while the pointer is over an enabled button, and a mark painted in one
// corner of the normal picture while the button is disabled.  The rights
// marking disables a button by loading the mark first and then disabling it;
// enabling the button again shows the clean picture.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

enum class TPicture3Pos { TopLeft, TopRight, BottomLeft, BottomRight };

// Where the mark's top-left corner goes on a picture of the given size.
QPoint PosicaoMarca(TPicture3Pos pos, QSize imagem, QSize marca);

class TImageGen : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageGen(QWidget* pai = nullptr);

    const QPixmap& Picture1() const { return picture1_; }
    const QPixmap& Picture2() const { return picture2_; }
    const QPixmap& Picture3() const { return picture3_; }
    // A new normal picture is shown at once, whatever the button's state.
    void setPicture1(const QPixmap& imagem);
    void setPicture2(const QPixmap& imagem);
    void setPicture3(const QPixmap& imagem);
    // Load from a file; false (and the picture unchanged) when it cannot be read.
    bool carregaPicture1(const QString& arquivo);
    bool carregaPicture2(const QString& arquivo);
    bool carregaPicture3(const QString& arquivo);

    const QImage& PngAlta() const { return pngAlta_; }
    const QImage& PngBaixa() const { return pngBaixa_; }
    void setPngAlta(const QImage& png) { pngAlta_ = png; }
    void setPngBaixa(const QImage& png) { pngBaixa_ = png; }

    TPicture3Pos Picture3Pos() const { return picture3Pos_; }
    void setPicture3Pos(TPicture3Pos pos) { picture3Pos_ = pos; }

    // The picture on screen.
    const QPixmap& imagemMostrada() const { return mostrada_; }

    QSize sizeHint() const override { return {105, 105}; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void enterEvent(QEnterEvent* evento) override;
    void leaveEvent(QEvent* evento) override;

private:
    void mostra(const QPixmap& imagem);
    void mostraDesabilitado();

    QPixmap picture1_, picture2_, picture3_;
    QImage pngAlta_, pngBaixa_;
    TPicture3Pos picture3Pos_ = TPicture3Pos::TopLeft;
    QPixmap mostrada_;
};
