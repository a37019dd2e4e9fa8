#pragma once
// The NF-e screen's question when the authority of the note's emission mode
// does not answer: which contingency the state allows the note goes in, with
// the reason the note carries, the note sent in its own mode all the same
// (a status query that failed does not stop the issue), or no note now.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TEscolhaContingencia : public QDialog {
public:
    // `formas`: positions in fiscal::FormasEmissao(), the first one chosen;
    // `formaPropria`: the note's own mode, offered by a button of its own
    // (-1: not offered).
    TEscolhaContingencia(const QString& pergunta, const QList<int>& formas, int formaPropria, const QString& motivo,
                         QWidget* pai = nullptr);

    // The contingency chosen on the list (a position), or -1.
    int forma() const;
    // What the person answered: the contingency, the note's own mode, or -1.
    int escolhida() const { return escolhida_; }
    QString motivo() const;

    QLabel* LbPergunta = nullptr;
    QList<QRadioButton*> RdFormas;   // objectName "RdForma<position>"
    QLineEdit* EdtMotivo = nullptr;
    QPushButton* BtEmitir = nullptr;
    QPushButton* BtEnviarNormal = nullptr;  // the note's own mode; absent when not offered
    QPushButton* BtNaoEmitir = nullptr;

private:
    QList<int> formas_;
    int escolhida_ = -1;
};

// Shows the question modally over `pai`: the mode chosen (`formaPropria`
// for the note sent in its own mode), or -1 when the person issues nothing
// now; the reason as left in `motivo`.
int EscolheContingenciaNfe(QWidget* pai, const QString& pergunta, const QList<int>& formas, int formaPropria,
                           QString& motivo);
