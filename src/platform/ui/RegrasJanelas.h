#pragma once
// Where the program's windows appear, whichever screen opens them.  Rules of
// the application, not of each screen, so that no screen can break them:
//
//  - a window opens inside the free area of its display, moved (and, when it
//    is larger, shrunk as far as its layout lets it) into it;
//  - a window its code did not size opens large enough for the pages its
//    scroll areas hold, as far as the display allows;
//  - a modal window stays inside it, moved or grown after it opened: one
//    out of sight holds the keyboard where nobody can answer it;
//  - a window without a parent opens above its owner: the modal window in
//    front when there is one (else the window in front would not even take
//    its clicks), else the window the person works in (for a modal one, the
//    last window that was active, even when between two windows none is),
//    else the main window;
//  - a progress window steps aside (or, without room, hides) while a modal
//    window opened after it is open, so that it never covers that window's
//    buttons, and comes back when that window closes.
//
// Installed once on the application, by the program and by the test
// programs alike.

#include <QRect>

class QWidget;

void InstalaRegrasJanelas();

// The window that owns the windows opened when no other one does (the
// program's main window).  It takes no owner itself.
void DefineJanelaPrincipal(QWidget* janela);

// A progress or busy window: it steps aside for a modal window (above).
void MarcaJanelaProgresso(QWidget* janela);
// Hides a progress window whose work has ended: it does not come back when
// the modal window that put it aside closes.
void EscondeJanelaProgresso(QWidget* janela);

// The window a message or a new window belongs to: the one the person works
// in (the active one, else the modal one in front, else the last one that was
// active and is still open, else the main window), never a progress window (a
// message parented to it would go when the work closes it); nullptr when
// there is none.
QWidget* JanelaDona();

// Where a window of geometry `janela` goes inside `area`: the same place when
// it fits, else moved in, and no larger than the area.
QRect GeometriaDentroDaArea(const QRect& janela, const QRect& area);
// Where a window of size `tamanho` can stand inside `area` without covering
// `evitar`, as near to it as possible (above, below, left, right); an empty
// rectangle when there is no room.
QRect LugarAfastado(const QSize& tamanho, const QRect& evitar, const QRect& area);
