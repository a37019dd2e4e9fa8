#pragma once
// The supervisor release window "Senha liberação": a person chosen from those
// who may release types his password, or the code his formula gives for the
// number shown (the remote password), and a reason when one is required.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

class TSenhaLiberacao : public QDialog {
    Q_OBJECT
public:
    explicit TSenhaLiberacao(QWidget* parent = nullptr);

    // The release: true when released.  Logs the release or the failed
    // attempt; a logged user who holds the key himself, for an action that
    // needs no reason, is released without the window.  The discount and the
    // fixed reason are accepted for the callers and not used.
    bool LiberacaoAutorizacao(const QString& titulo, const QString& chave, const QString& texto, bool motivo,
                              long long cor, double desconto = 0.0, const QString& textoMotivo = QString());

    // A wrong person, password or code counts; the one after these closes
    // the window unreleased.
    static constexpr int TentativasPorJanela = 3;

    QFrame* PnTop = nullptr;
    QLabel* ImTitulo = nullptr;
    QPushButton* AutorizacaoSenhaSiga = nullptr;
    QPushButton* AutorizacaoSenhaSaida = nullptr;
    QComboBox* ApelidoAutorizacaoSenha = nullptr;
    QLineEdit* SenhaAutorizacaoSenha = nullptr;
    QLabel* PnNumeroRandomico = nullptr;
    QGroupBox* PnMotivoLiberacao = nullptr;
    QPlainTextEdit* MemoLiberacao = nullptr;
    QLineEdit* Transformado = nullptr;
    QLineEdit* CampoSenha = nullptr;

public slots:
    void AutorizacaoSenhaSigaClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void done(int resultado) override;

private:
    void Enter(QWidget* origem);

    QString texto_;
    bool motivo_ = false;
    bool liberado_ = false;
    int falhas_ = 0;
};

// Puts the window into LiberacaoSupervisorGancho.
void InstalaSenhaLiberacao();
