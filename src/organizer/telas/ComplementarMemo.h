#pragma once
// "Complementar observação livre": a dated, signed note put on top of a
// free-text column of one record (the users register, the finance ledger).

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrmComplementarMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmComplementarMemo(QWidget* pai = nullptr);
    // Shows the dialog modally; true when the note was written.
    bool Ativar(const QString& tabela, const QString& coluna, const QString& recno, const QString& titulo);

    QPlainTextEdit* MemoDestino;
    QPushButton *BtSiga, *BtSaida;

    void BtSigaClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString tabela_, coluna_, recno_;
    bool resultado_ = false;
};
