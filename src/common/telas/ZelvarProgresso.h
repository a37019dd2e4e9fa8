#pragma once
// The shared progress window "Zelvar Progresso": one non-modal window that
// long work drives step by step through JanelaProgresso.  It has a main bar
// (AndamentoX) and a small bar (Progresso) that starts over when full.
//
// It never outlives what it shows: it belongs to the work alive when it
// opened (core/Progresso.h, TrabalhoComProgresso), closing when that work
// ends, and to the window the person worked in, closing when that window is
// closed, hidden or destroyed.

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

    // The work (TrabalhoProgressoAtual) it opened in; 0 when none was alive.
    int trabalho() const { return trabalho_; }
    // The window whose leaving closes it; none, for a window opened where
    // the person works in no window.
    void defineDona(QWidget* dona);
    QWidget* dona() const { return dona_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int trabalho_ = 0;
    QPointer<QWidget> dona_;
};

// Shows a step in the shared window; what JanelaProgresso does once the
// screens are installed (see core/Progresso.h for the actions).
void MostraJanelaProgresso(const QString& titulo, const QString& acao, const QString& texto, int passo, int maximo);

// The open progress window, or nullptr.
TZelvarProgresso* ProgressoAberto();
