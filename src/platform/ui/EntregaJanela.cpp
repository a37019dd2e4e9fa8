#include "platform/ui/EntregaJanela.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The windows a person works in: not the menus, tool tips and the like
// that Qt also shows as windows of their own.
bool JanelaDeTrabalho(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType tipo = w->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog;
}

// A dialog of the window (its child, or a window kept above it): a window
// manager keeps those out of sight with a minimised window, so the window
// cannot stay minimised while one of them is up.
bool DaJanela(const QWidget* janela, const QWidget* outra) {
    for (const QWidget* p = outra->parentWidget(); p; p = p->parentWidget())
        if (p == janela) return true;
    const QWindow* a = janela->windowHandle();
    const QWindow* b = outra->windowHandle();
    return a && b && a->isAncestorOf(b, QWindow::IncludeTransients);
}

Qt::WindowStates SemMinimizar(Qt::WindowStates estado) {
    return estado & ~(Qt::WindowMinimized | Qt::WindowActive);
}

bool Desminimiza(QWidget* janela, std::optional<Qt::WindowStates> estado) {
    if (!janela || !janela->isVisible() || !janela->isMinimized()) return false;
    janela->setWindowState(SemMinimizar(estado.value_or(janela->windowState())));
    return true;
}

void Minimiza(QWidget* janela) {
    // A window not on the screen is not put there by being handed over.
    if (janela && janela->isVisible()) janela->setWindowState(janela->windowState() | Qt::WindowMinimized);
}

// Waits, beside the window it brings back (and going with it), for the
// windows it was handed to to leave the screen.
class Retorno : public QObject {
public:
    Retorno(QWidget* janela, const QList<QWidget*>& outras, Qt::WindowStates estado)
        : QObject(janela), janela_(janela), estado_(estado) {
        for (QWidget* outra : outras) {
            outras_ << outra;
            outra->installEventFilter(this);
            QObject::connect(outra, &QObject::destroyed, this, [this](QObject* indo) { saiu(indo); });
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        // A hide of the window system's own (the other one minimised by
        // the person) is not a way out of it.
        if (evento->type() == QEvent::Hide && !evento->spontaneous()) saiu(nullptr);
        return false;
    }

private:
    void saiu(QObject* indo) {
        if (feito_) return;
        for (const QPointer<QWidget>& outra : outras_)
            if (outra && outra != indo && outra->isVisible()) return;
        feito_ = true;
        DevolveJanela(janela_, estado_);
        deleteLater();
    }

    QPointer<QWidget> janela_;
    QList<QPointer<QWidget>> outras_;
    Qt::WindowStates estado_;
    bool feito_ = false;
};

}  // namespace

void DevolveJanela(QWidget* janela, std::optional<Qt::WindowStates> estado) {
    if (!Desminimiza(janela, estado)) return;
    janela->raise();
    janela->activateWindow();
}

void EntregaJanelaAte(QWidget* janela, QWidget* outra, std::optional<Qt::WindowStates> estado) {
    if (!janela || !janela->isVisible() || (outra && DaJanela(janela, outra))) return;
    const Qt::WindowStates volta = SemMinimizar(estado.value_or(janela->windowState()));
    Minimiza(janela);
    if (outra)
        new Retorno(janela, {outra}, volta);
    else
        DevolveJanela(janela, volta);
}

// The windows shown while the hand-over's call runs, outside any modal
// window that call opened.
class EntregaJanela::Vigia : public QObject {
public:
    Vigia(QWidget* janela, std::optional<Qt::WindowStates> estado)
        : janela(janela),
          volta(SemMinimizar(estado.value_or(janela ? janela->windowState() : Qt::WindowNoState))),
          modal(QApplication::activeModalWidget()) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || evento->spontaneous() || !objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        // The window's own Show event comes before the window system takes
        // it in, so a modal one is not yet the modal window in front: what
        // is in front is the one it opens above.
        if (w != janela && JanelaDeTrabalho(w) && QApplication::activeModalWidget() == modal && !abertas.contains(w))
            abertas << w;
        return false;
    }

    QPointer<QWidget> janela;
    Qt::WindowStates volta;
    QPointer<QWidget> modal;
    QList<QPointer<QWidget>> abertas;
};

EntregaJanela::EntregaJanela(QWidget* janela, std::optional<Qt::WindowStates> estado) {
    if (!janela || !janela->isVisible()) return;
    vigia_ = std::make_unique<Vigia>(janela, estado);
    Minimiza(janela);
    qApp->installEventFilter(vigia_.get());
}

EntregaJanela::~EntregaJanela() {
    if (!vigia_) return;
    qApp->removeEventFilter(vigia_.get());
    // Also while an exception leaves the call: a failure here must not end
    // the program.
    try {
        QList<QWidget*> naTela;
        bool daJanela = false;
        for (const QPointer<QWidget>& w : vigia_->abertas)
            if (w && w->isVisible()) {
                naTela << w;
                daJanela = daJanela || (vigia_->janela && DaJanela(vigia_->janela, w));
            }
        if (naTela.isEmpty())
            DevolveJanela(vigia_->janela, vigia_->volta);
        else if (daJanela)
            // Back under its dialog, which keeps the keyboard.
            Desminimiza(vigia_->janela, vigia_->volta);
        else if (vigia_->janela)
            new Retorno(vigia_->janela, naTela, vigia_->volta);
    } catch (...) {
    }
}
