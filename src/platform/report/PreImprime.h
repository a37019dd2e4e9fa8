#pragma once
// TPreImprime: the preview window of the band reports.  FormOrigem hands it
// the calling window and the report; while the pages are drawn its progress
// panel PnProgresso shows the gauge ProgressoPreview.  The window prints
// from its own button and tells AoFechar when it closes.

#include <QDialog>

#include <functional>

class QPrinter;
class QPrintPreviewWidget;
class QProgressBar;
class QLabel;
class Relatorio;

class TPreImprime : public QDialog {
    Q_OBJECT
public:
    explicit TPreImprime(QWidget* pai = nullptr);
    ~TPreImprime() override;

    // The calling window (brought back when the preview closes) and the
    // report to show; the report must outlive the window.
    void FormOrigem(QWidget* origem, const Relatorio* relatorio);
    QWidget* origem() const { return origem_; }

    // Lays the pages out again (shows the progress panel meanwhile).
    void atualiza();
    // Pages of the last layout.
    int paginas() const { return paginas_; }
    // The printer the preview draws on (the printer chosen for the report).
    QPrinter& impressora() { return *impressora_; }

    // Called once when the window closes.
    std::function<void()> AoFechar;

    QWidget* PnProgresso = nullptr;
    QProgressBar* ProgressoPreview = nullptr;

protected:
    void done(int resultado) override;

private:
    void desenha(QPrinter* impressora);

    QPrinter* impressora_ = nullptr;
    QPrintPreviewWidget* previa_ = nullptr;
    QLabel* rotuloPaginas_ = nullptr;
    QWidget* origem_ = nullptr;
    const Relatorio* relatorio_ = nullptr;
    int paginas_ = 0;
    bool fechado_ = false;
};
