#include "common/telas/ArrastaPainel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

namespace {

// Where the panel goes for a drag of `distancia`: as far as it asked, but
// not past the parent's edges (a panel larger than its parent keeps its
// top-left corner visible).
QPoint DestinoDentro(const QWidget* painel, QPoint distancia) {
    QPoint p = painel->pos() + distancia;
    if (const QWidget* pai = painel->parentWidget()) {
        p.setX(qMax(0, qMin(p.x(), pai->width() - painel->width())));
        p.setY(qMax(0, qMin(p.y(), pai->height() - painel->height())));
    }
    return p;
}

class ArrastoTitulo final : public QObject {
public:
    ArrastoTitulo(QWidget* titulo, QWidget* painel) : QObject(titulo), painel_(painel) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (!painel_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) return false;
            inicio_ = m->globalPosition().toPoint();
            arrastando_ = true;
            agarrou_ = qobject_cast<QWidget*>(alvo);
            agarrou_->grabMouse();
            // The rectangle lives on the parent, so it is drawn above the
            // other widgets and clipped like the panel itself would be.
            if (!faixa_) faixa_ = new QRubberBand(QRubberBand::Rectangle, painel_->parentWidget());
            faixa_->setGeometry(QRect(painel_->pos(), painel_->size()));
            faixa_->show();
            faixa_->raise();
            return true;
        }
        case QEvent::MouseMove: {
            if (!arrastando_) return false;
            const QPoint d = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - inicio_;
            faixa_->setGeometry(QRect(DestinoDentro(painel_, d), painel_->size()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!arrastando_ || m->button() != Qt::LeftButton) return false;
            termina();
            painel_->move(DestinoDentro(painel_, m->globalPosition().toPoint() - inicio_));
            painel_->raise();
            return true;
        }
        case QEvent::UngrabMouse:
        case QEvent::Hide:
            // Another window took the mouse, or the panel closed mid-drag:
            // the rectangle goes and the panel stays where it was.
            if (arrastando_) termina();
            return false;
        default: return false;
        }
    }

private:
    void termina() {
        arrastando_ = false;
        if (faixa_) faixa_->hide();
        if (agarrou_ && QWidget::mouseGrabber() == agarrou_) agarrou_->releaseMouse();
    }

    // Whichever of title or background took the press holds the mouse.
    QPointer<QWidget> painel_, agarrou_;
    QPointer<QRubberBand> faixa_;
    QPoint inicio_;
    bool arrastando_ = false;
};

}  // namespace

namespace {

ArrastoTitulo* InstalaArrasto(QWidget* titulo, QWidget* painel) {
    if (!titulo || !painel) return nullptr;
    auto* a = new ArrastoTitulo(titulo, painel);
    titulo->installEventFilter(a);
    titulo->setCursor(Qt::SizeAllCursor);
    return a;
}

}  // namespace

void ArrastaPeloTitulo(QWidget* titulo, QWidget* painel) { InstalaArrasto(titulo, painel); }

void ArrastaPeloTituloEFundo(QWidget* titulo, QWidget* painel) {
    // One drag for both, so a press on either and a release on the other
    // still make one move.
    if (ArrastoTitulo* a = InstalaArrasto(titulo, painel); a && titulo != painel) painel->installEventFilter(a);
}
