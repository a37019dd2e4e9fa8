#pragma once
// The shared progress window "Zelvar Progresso": one non-modal window that
// long work drives step by step through JanelaProgresso.  It has a main bar
// (AndamentoX) and a small bar (Progresso) that starts over when full.

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

class TZelvarProgresso : public QWidget {
    Q_OBJECT
public:
    explicit TZelvarProgresso(QWidget* pai = nullptr);

    QFrame* PnGeral = nullptr;       // 483 x 87
    QLabel* ImTitulo2 = nullptr;     // the module's gradient picture
    QLabel* LbProgresso = nullptr;   // the text line
    QProgressBar* AndamentoX = nullptr;
    QProgressBar* Progresso = nullptr;

protected:
    void resizeEvent(QResizeEvent* evento) override;
};

// action "criar" or "andamento": opens the window when it is not open, then
// with maximo > 1 restarts the small bar with that maximum, takes a non-empty
// title (" " + title) and text, advances the main bar when maximo is 1 and
// the small bar when passo is 1.  "remontar": the main bar's maximum becomes
// maximo.  "fechar": closes the window.  Actions are compared in lower case;
// any other does nothing, and so do "remontar" and "fechar" without a window.
void JanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo);

// The open progress window, or nullptr.
TZelvarProgresso* ProgressoAberto();
