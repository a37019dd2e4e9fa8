#pragma once
// The NF-e screen's question when the authority of the note's emission mode
// does not answer: which contingency the state allows the note goes in, with
// the reason the note carries, or no note now.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TEscolhaContingencia : public QDialog {
public:
    // `formas`: positions in fiscal::FormasEmissao(), the first one chosen.
    TEscolhaContingencia(const QString& pergunta, const QList<int>& formas, const QString& motivo, QWidget* pai = nullptr);

    // The mode chosen (a position), or -1.
    int forma() const;
    QString motivo() const;

    QLabel* LbPergunta = nullptr;
    QList<QRadioButton*> RdFormas;   // objectName "RdForma<position>"
    QLineEdit* EdtMotivo = nullptr;
    QPushButton* BtEmitir = nullptr;
    QPushButton* BtNaoEmitir = nullptr;

private:
    QList<int> formas_;
};

// Shows the question modally over `pai`: the mode chosen, or -1 when the
// person issues nothing now; the reason as left in `motivo`.
int EscolheContingenciaNfe(QWidget* pai, const QString& pergunta, const QList<int>& formas, QString& motivo);
