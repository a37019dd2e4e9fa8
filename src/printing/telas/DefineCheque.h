#pragma once
// TDefineCheque, "Configuração de Impressão de Cheque": eight sample texts
// over a cheque-sized panel that the user drags to where the bank's cheque
// form wants them (and narrows on screen by their right edge); saving
// writes their places into the bank's row.

#include "printing/LayoutCheque.h"

#include <QDialog>
#include <QHash>
#include <QPoint>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TChequeImpressao;

class TDefineCheque : public QDialog {
public:
    explicit TDefineCheque(QWidget* pai = nullptr);

    // Opens the editor modally on the bank of the account (empty: the first
    // bank).  An account whose bank is not registered is told and the editor
    // does not open; false then.
    bool MostraConfiguracaoCheque(const QString& conta);
    // Without showing it (tests, and the step before exec).
    bool prepara(const QString& conta);

    QPushButton *Gravar, *Imprimir, *Sair, *Help;
    QLabel *LbAtualizado, *Status, *PosicaoObjeto;
    QComboBox* NomeBanco;
    QFrame* ModeloCheque;
    QLabel* item(const QString& nome) const { return itens_.value(nome); }
    // The items' places as shown now.
    LayoutCheque::Layout layoutAtual() const;
    bool alterado() const { return alterado_; }
    qint64 bancoAtual() const { return banco_; }

    void GravarClick();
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
    void mostraAtualizado(const QDateTime& quando);
    QHash<QString, QLabel*> itens_;
    QList<qint64> recnos_;
    qint64 banco_ = 0;
    bool alterado_ = false;
    bool fechando_ = false;
    // The drag under way: the label, where it was grabbed, and whether it is
    // a narrowing by the right edge.
    QLabel* arrasto_ = nullptr;
    QPoint pega_;
    bool estreita_ = false;
};

// Registers the editor with the form registry (TDefineCheque,
// MostraConfiguracaoCheque).
void RegistraDefineCheque();
