#pragma once
// TDefineCheque, "Configuração de Impressão de Cheque": eight sample texts
// over a cheque-sized panel that the user drags to where the bank's cheque
// form wants them (and narrows on screen by their right edge); saving
// writes their places into the bank's row.

#include "printing/LayoutCheque.h"
#include "printing/telas/EditorLayout.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class TChequeImpressao;

class TDefineCheque : public QDialog, public EditorLayout {
public:
    explicit TDefineCheque(QWidget* pai = nullptr);

    // Opens the editor modally on the bank of the account (empty: the first
    // bank).  An account whose bank is not registered is told and the editor
    // does not open; false then.
    bool MostraConfiguracaoCheque(const QString& conta);
    // Without showing it (tests, and the step before exec).
    bool prepara(const QString& conta);

    QComboBox* NomeBanco;
    QFrame* ModeloCheque;
    // The items' places as shown now.
    LayoutCheque::Layout layoutAtual() const;
    qint64 bancoAtual() const { return banco_; }

    void GravarClick() override;
    void ImprimirClick();
    // How the test print is shown; the preview by default.
    std::function<void(TChequeImpressao&)> mostraImpressao;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void carregaBancos();
    void posicionaBanco(qint64 recno);
    void carregaLayout();
    QList<qint64> recnos_;
    qint64 banco_ = 0;
};

// Registers the editor with the form registry (TDefineCheque,
// MostraConfiguracaoCheque).
void RegistraDefineCheque();
