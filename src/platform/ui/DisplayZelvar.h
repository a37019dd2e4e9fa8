#pragma once
// The program's message window: picture, text and the answer buttons, with an
// optional countdown that answers by itself.  Shown modally by the dialog
// presenter; Mensagem never talks to it directly.
//
// A message in the middle of a text.  One that opens while a key of a
// person's typing is on its way to a control (a register's "deseja realmente
// alterar este arquivo ?" at the first key of an edit) opens while the
// person is still typing: the letters, digits, blanks and Backspaces that
// come while it is up are the rest of that text, not answers.  They answer
// nothing (a question is answered by Enter, Esc, Alt with the button's
// letter or a click; S and N alone answer only a question that did not open
// at a typed key), and the window keeps them: answered "Sim", they reach
// the control with the focus in the window they were typed in, after the
// key that opened the question, as they would have without it; answered
// "Não", or closed when only OK was shown, they go with the edit the
// answer refused.

#include "platform/sys/Apresentador.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

// Size of the window for a message, by the window's own rules.
struct MedidasDisplay {
    int largura = 0;
    int linhas = 0;
    int altura = 0;
};
inline constexpr int LarguraColunaFigura = 59;
inline constexpr int AlturaPainelResposta = 65;
MedidasDisplay CalculaMedidasDisplay(int comprimentoTexto, int larguraMedida, int larguraPedida,
                                     const QString& tipo, int codigoEspecial, int larguraTela);

// Panel and text colours (0x00BBGGRR) for a text colour; mudaPainel false
// keeps the window's face colour.
struct CoresDisplay {
    bool mudaPainel = false;
    long long painel = 0;
    long long texto = 0;
};
CoresDisplay CoresDoDisplay(long long corTexto);

// "?" and "ERRO1" ask Sim/Não; every other kind shows one OK button.
bool TipoPergunta(const QString& tipo);

class TDisplayZelvar : public QDialog {
    Q_OBJECT
public:
    explicit TDisplayZelvar(QWidget* parent = nullptr);

    // Lays the window out for the request; exec() then shows it.  A key of a
    // person's typing on its way to a control at this moment makes it a
    // message in the middle of a text (above).
    void Pergunta(const PedidoMensagem& pedido);
    QString resposta() const { return Resposta; }
    // The control being typed in when the window opened (null: none).
    QWidget* controleDigitado() const { return digitado_; }

    QWidget* PnMensagem = nullptr;
    QLabel* Interrogacao = nullptr;
    QLabel* Exclamacao = nullptr;
    QPlainTextEdit* MemoMensagem = nullptr;
    QWidget* Borda = nullptr;
    QWidget* PnResposta = nullptr;
    QPushButton* BtSim = nullptr;
    QPushButton* BtNao = nullptr;
    QPushButton* BtOk = nullptr;
    QLabel* Lb = nullptr;
    QTimer* TempoResposta = nullptr;

    // Shows the window modally (as QDialog::exec); the keys kept meanwhile
    // are handed on only once it has returned.
    int exec() override;
    bool emExecucao() const { return emExecucao_; }

public slots:
    void BtSimClick();
    void BtNaoClick();
    void BtOkClick();
    void TempoRespostaTimer();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void done(int resultado) override;

private:
    // Keeps a key of the text being typed; false for any other key.
    bool guardaDigitada(QEvent* evento);

    struct TeclaGuardada {
        int tecla = 0;
        Qt::KeyboardModifiers modificadores;
        QString texto;
    };
    bool sobDigitacao_ = false;  // opened in the middle of a text being typed
    bool emExecucao_ = false;    // inside exec()
    QPointer<QWidget> digitado_;
    QList<TeclaGuardada> guardadas_;
    QString Resposta = QStringLiteral("NAO");
    int segundosRestantes_ = 0;
    bool focoNoSim_ = false;
    int topo_ = 0;
};

// The presenter that shows TDisplayZelvar modally.
class ApresentadorDialogo final : public ApresentadorMensagem {
public:
    QString apresenta(const PedidoMensagem& pedido) override;
};

// Registers the dialog as the program's presenter, and the real control
// operations (called at start-up).
void InstalaDialogoMensagem();
// Installed once on the application, by the program and the test programs
// (InstalaDialogoMensagem does it too): follows the keys of a person's typing
// on their way to a control, so that a message opened by one knows it opened
// in the middle of a text.
void InstalaDigitacaoSobMensagem();
// The control operations alone (focus, front, cursor), for a program or test
// that presents its messages some other way.
void InstalaServicoControles();
