#pragma once
// Floating panels of a window (filters, printing, small editors) are moved
// by their title: the left button on the title grabs the mouse and shows a
// focus rectangle of the panel's size; moving redraws it; releasing moves
// the panel by the distance travelled.  The panel stays inside its parent,
// so a panel dragged past the window's edge can always be reached again.

class QWidget;

// Installs the drag on the title (a child of the panel, usually its label).
void ArrastaPeloTitulo(QWidget* titulo, QWidget* painel);
