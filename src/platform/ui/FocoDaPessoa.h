#pragma once
// Whether a focus change is the person's own entry into a control (or
// leaving of it): a click, a key, the program moving on.  The focus that
// comes back with its window (a message closed, another window left) or
// goes to a pop-up is not: a save that an entry sets off, refused with a
// message, would otherwise be set off again by the focus that message gives
// back when it closes, and the refusal would come back by itself.

#include <QEvent>
#include <QFocusEvent>

inline bool FocoDaPessoa(const QEvent* evento) {
    if (evento->type() != QEvent::FocusIn && evento->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason razao = static_cast<const QFocusEvent*>(evento)->reason();
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}
