#pragma once
// TOndrelUsuario, the assistant's presence bar: the other users with their
// presence, refreshed by a pass every 30 s that also announces one unread
// chat message; a double click opens the chat with a user.

#include <QWidget>

class QLabel;
class QListWidget;
class QTimer;

class TOndrelUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TOndrelUsuario(QWidget* pai = nullptr);
    ~TOndrelUsuario() override;

    // One pass: stale stamps cleared, the list rebuilt, one unread message
    // announced (or its open chat window brought forward).
    void MontaX();
    void TempoMensagemTimer();
    void TreeDblClick();
    // The program's own close (logout): chat windows close, the bar hides.
    void Fecha();

    QListWidget* Tree = nullptr;
    QLabel *FotoEu = nullptr, *PnNome = nullptr;
    QTimer* TempoMensagem = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    bool montando_ = false;
    bool fechando_ = false;
};

// The organizer's screens and the assistant's hooks (presence bar at login,
// the alert's click, sounds).
void RegistraTelasOndrel();
