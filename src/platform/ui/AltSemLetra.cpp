#include "platform/ui/AltSemLetra.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Alt, without Ctrl, with a letter's or a digit's key and a character.  The
// key, not the character, says what it is: AltGr's "/" comes on the Q key
// with the slash's own code; a letter's key always has the letter's.
bool AltComLetra(const QKeyEvent* evento) {
    if (evento->text().isEmpty()) return false;
    const Qt::KeyboardModifiers mods = evento->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    const int k = evento->key();
    return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
}

// The event's character, reached as every subclass of the event may reach
// it: the event has no setter, and the copy that would carry an empty one
// could not stand for it on its way up from the box to its window.
struct TextoDoEvento : QKeyEvent {
    static QString QKeyEvent::*membro() { return &TextoDoEvento::m_text; }
};

class FiltroAltSemLetra : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (!AltComLetra(tecla) || qobject_cast<QMenu*>(alvo) || qobject_cast<QMenuBar*>(alvo)) return false;
        (tecla->*TextoDoEvento::membro()).clear();
        return false;
    }
};

}  // namespace

void InstalaAltSemLetra() {
    static QPointer<FiltroAltSemLetra> filtro;
    if (filtro || !qApp) return;
    filtro = new FiltroAltSemLetra(qApp);
    qApp->installEventFilter(filtro);
}
