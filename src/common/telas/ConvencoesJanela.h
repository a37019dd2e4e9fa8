#pragma once
// What every module window does with the user's input, whatever its
// controls: any key or mouse movement over it restarts the idle film's
// countdown, and a right click on a control opens the help at the topic
// named after that control.

class QWidget;

// Watches the window and every control it holds now or later.
void InstalaConvencoesJanela(QWidget* janela);
