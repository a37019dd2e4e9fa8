#pragma once
// A screen kept above the other windows, and stepping down for a while
// without leaving the screen.

#include <QWidget>
#include <QWindow>

// Puts a screen above the other windows or lets it go.  A shown window
// only has its native flag changed: QWidget::setWindowFlags would hide it,
// and a hidden screen ends the modal wait of the screen that opened it.
inline void DefineNoTopo(QWidget* janela, bool topo) {
    Qt::WindowFlags f = janela->windowFlags() | Qt::Window;
    f.setFlag(Qt::WindowStaysOnTopHint, topo);
    if (janela->isVisible() && janela->windowHandle()) {
        janela->overrideWindowFlags(f);
        janela->windowHandle()->setFlags(f);
    } else {
        janela->setWindowFlags(f);
    }
}

// Off the top while it lives (a look-up with its banner and messages),
// back on it afterwards, also when the action ends by a refusal.
class ForaDoTopo {
public:
    explicit ForaDoTopo(QWidget* janela) : janela_(janela), topo_(janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (topo_) DefineNoTopo(janela_, false);
    }
    ~ForaDoTopo() {
        if (topo_) DefineNoTopo(janela_, true);
    }
    ForaDoTopo(const ForaDoTopo&) = delete;
    ForaDoTopo& operator=(const ForaDoTopo&) = delete;

private:
    QWidget* janela_;
    bool topo_;
};
