#pragma once
// Floating panels of a window (filters, printing, small editors) are moved
// by their title: the left button on the title grabs the mouse and shows a
// focus rectangle of the panel's size; moving redraws it; releasing moves
// the panel by the distance travelled.  The panel stays inside its parent,
// so a panel dragged past the window's edge can always be reached again.

class QWidget;

// Installs the drag on the title (a child of the panel, usually its label).
void ArrastaPeloTitulo(QWidget* titulo, QWidget* painel);

// The same, and the panel's bare background drags it too: for large panels
// whose title is a small target.  Only the title shows the move cursor, so
// the buttons and boxes inside keep their own.
void ArrastaPeloTituloEFundo(QWidget* titulo, QWidget* painel);
