#pragma once
// TOndrelDialogo, the chat window with one partner (its caption): reads the
// partner's unread messages every 2 s, shows and archives them, and sends
// what the user types, to the partner or to a chosen set of users.

#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class Conexao;

class TOndrelDialogo : public QWidget {
    Q_OBJECT
public:
    explicit TOndrelDialogo(QWidget* pai = nullptr);
    ~TOndrelDialogo() override;

    // The partner names the window; the first reading runs at once.
    void AbreConversa(const QString& parceiro);

    void LeituraTimer();
    void BtEnviarClick();
    void BtDistribuirClick();
    void BtMarcarOnLineClick();
    void BtMarcarOffLineClick();
    void BtDistribuirEnviarClick();
    void BtDistribuirSairClick();

    QTextEdit* rich = nullptr;
    QPlainTextEdit* MemoDigitacao = nullptr;
    QFrame* PnDistribuir = nullptr;
    QListWidget *CbOnLine = nullptr, *CbOffLine = nullptr;
    QPushButton *BtMarcarOnLine = nullptr, *BtMarcarOffLine = nullptr;
    QTimer *Leitura = nullptr, *TempoVentro = nullptr;
    QLabel *FotoEu = nullptr, *PnNomeEu = nullptr, *FotoOutro = nullptr, *PnNomeOutro = nullptr;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void acrescenta(const QString& quem, const QString& quando, const QString& texto, const QColor& cor);
    Conexao& rede();
    bool lendo_ = false;
};

// Brings forward the chat window with the user, or opens one.
TOndrelDialogo* AbreConversaOndrel(const QString& usuario);
// The open chat window with the user (caption compared ignoring case).
TOndrelDialogo* ConversaAberta(const QString& usuario);
