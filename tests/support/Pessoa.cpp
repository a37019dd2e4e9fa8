/*
 * Plays keyboard and mouse gestures on Qt widgets for tests, then runs the event loop so their
 * effects are finished when the call returns. Keys and the plain click build the events by hand
 * and send them to a widget. ClicaPelaJanela goes through the window's QWindow instead, with an
 * event filter that can release the button while a modal dialog is holding up the press.
 */
#include "support/Pessoa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Pessoa {

void Espera() {
    // Several passes, because handling one event can post another that a single pass may leave
    // queued.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

void Aperta(int tecla, const QString& texto, Qt::KeyboardModifiers modificadores) {
    QWidget* alvo = QApplication::activePopupWidget();
    // A pop-up such as an open list comes first, and its inner focused widget is preferred to the
    // pop-up itself.
    if (alvo && alvo->focusWidget()) alvo = alvo->focusWidget();
    if (!alvo) alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    if (!alvo) return;
    // The press may delete its own target, for example by closing a dialog; the release is then
    // dropped.
    const QPointer<QWidget> destino = alvo;
    QKeyEvent aperta(QEvent::KeyPress, tecla, modificadores, texto);
    QApplication::sendEvent(alvo, &aperta);
    if (destino) {
        QKeyEvent solta(QEvent::KeyRelease, tecla, modificadores, texto);
        QApplication::sendEvent(destino, &solta);
    }
    Espera();
}

void Enter() { Aperta(Qt::Key_Return, QStringLiteral("\r")); }

void Digita(const QString& texto) {
    // The key code is the upper-case character, as Qt numbers letter keys, and the text keeps the
    // case: 'a' goes as key 0x41 with text "a".
    for (const QChar c : texto) Aperta(c.toUpper().unicode(), QString(c));
}

void Clica(QWidget* alvo, QPoint ponto) {
    // Climbs to the nearest enabled ancestor that takes focus by click, and stops at the window so
    // a dialog's click never focuses its parent.
    for (QWidget* w = alvo; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (w->isWindow()) break;
    }
    const QPointer<QWidget> destino = alvo;
    QMouseEvent aperta(QEvent::MouseButtonPress, ponto, alvo->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(alvo, &aperta);
    if (destino) {
        QMouseEvent solta(QEvent::MouseButtonRelease, ponto, alvo->mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(alvo, &solta);
    }
    Espera();
}

void ClicaDuasVezes(QWidget* alvo, QPoint ponto) {
    const QPointer<QWidget> destino = alvo;
    Clica(alvo, ponto);
    if (!destino) return;
    QMouseEvent duplo(QEvent::MouseButtonDblClick, ponto, alvo->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(alvo, &duplo);
    if (destino) {
        QMouseEvent solta(QEvent::MouseButtonRelease, ponto, alvo->mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(alvo, &solta);
    }
    Espera();
}

namespace {

// Sends the release from inside the first modal loop that blocks the window.
class SoltaNaJanelaBloqueada : public QObject {
public:
    SoltaNaJanelaBloqueada(QWindow* janela, QPoint ponto) : janela_(janela), ponto_(ponto) {
        // Filters the whole application, because the window to watch is blocked from inside the
        // press, before mousePress returns.
        qApp->installEventFilter(this);
    }
    ~SoltaNaJanelaBloqueada() override { qApp->removeEventFilter(this); }
    void solta() {
        if (solto_ || !janela_) return;
        // Set before the release is sent, so a nested call cannot release twice.
        solto_ = true;
        QTest::mouseRelease(janela_, Qt::LeftButton, Qt::NoModifier, ponto_);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        // The zero timer fires once the modal loop is running, so the dialog is already up when
        // the release arrives.
        if (evento->type() == QEvent::WindowBlocked && alvo == janela_ && !solto_)
            QTimer::singleShot(0, this, [this] { solta(); });
        return false;
    }

private:
    QPointer<QWindow> janela_;
    QPoint ponto_;
    bool solto_ = false;
};

}  // namespace

void ClicaPelaJanela(QWidget* alvo, QPoint ponto) {
    QWidget* janela = alvo->window();
    QWindow* w = janela->windowHandle();
    if (!w) return;
    const QPoint p = alvo->mapTo(janela, ponto);
    SoltaNaJanelaBloqueada soltura(w, p);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    // Does the release for a press that opened no modal window; otherwise it has already gone out
    // and this does nothing.
    soltura.solta();
    Espera();
}

}  // namespace Pessoa
