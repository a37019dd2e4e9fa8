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

// Shows a step in the shared window; what JanelaProgresso does once the
// screens are installed (see core/Progresso.h for the actions).
void MostraJanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo);

// The open progress window, or nullptr.
TZelvarProgresso* ProgressoAberto();
