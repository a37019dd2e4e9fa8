#pragma once
// The program's message window: picture, text and the answer buttons, with an
// optional countdown that answers by itself.  Shown modally by the dialog
// presenter; Mensagem never talks to it directly.

#include "platform/sys/Apresentador.h"

#include <QDialog>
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

    // Lays the window out for the request; exec() then shows it.
    void Pergunta(const PedidoMensagem& pedido);
    QString resposta() const { return Resposta; }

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

public slots:
    void BtSimClick();
    void BtNaoClick();
    void BtOkClick();
    void TempoRespostaTimer();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void done(int resultado) override;

private:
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
// The control operations alone (focus, front, cursor), for a program or test
// that presents its messages some other way.
void InstalaServicoControles();
