#pragma once
// The quick activity window: a title, a responsible and a description; used
// shown (the presence bar, the Parlex menu) or hidden by shared code, which
// fills the three fields and records with no sender.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TZelvarMegafone : public QWidget {
    Q_OBJECT
public:
    explicit TZelvarMegafone(QWidget* pai = nullptr);

    QLineEdit* TituloAtividade;
    QComboBox* IncluirResponsavel;
    QPlainTextEdit* IncluirDescricaoProblema;
    QCheckBox* CkPrivado;
    QPushButton *SigaInclusao, *SaidaInclusao;

    // With a sender (the button) the fields are emptied and the success told;
    // without one the window closes after recording.
    void SigaInclusaoClick(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
