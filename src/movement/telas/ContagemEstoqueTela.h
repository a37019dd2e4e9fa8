#pragma once
// "Contagem de Estoque": the window of the stock recount.  The button runs
// the full recount and keeps the result on screen for 20 seconds; a call
// without the button (Alt+S, the callers after archiving, exchange,
// adjustment and transfer) runs the short one and closes at once.
#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class TFrmContagemEstoque : public QDialog {
    Q_OBJECT
public:
    explicit TFrmContagemEstoque(QWidget* pai = nullptr);
    // Ticks "Contar histórico" when `historico`; mode "M" shows the window
    // modally, anything else without blocking.
    void MostraContagem(bool historico, const QString& modo);
    // With the button as sender the full recount, otherwise the short one.
    void BtSigaClick(bool doBotao);
    void BtSaidaClick();

    QWidget* PnGeral = nullptr;
    QLabel* LbProgresso = nullptr;
    QWidget* PnProgresso = nullptr;
    QProgressBar* Progresso = nullptr;
    QCheckBox* CkContarHistorico = nullptr;
    QPushButton *BtSiga = nullptr, *BtSaida = nullptr;
    QTimer TempoSaida;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Andamento(const QString& texto);
    // A count is running: its progress loop lets a second click or Alt+S
    // through, which must not start another.
    bool contando_ = false;
};

void RegistraContagemEstoque();
