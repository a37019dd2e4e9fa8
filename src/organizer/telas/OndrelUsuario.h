#pragma once
// TOndrelUsuario, the assistant's presence bar along the right edge of the
// screen: the logged user's photo and name, the other users with their
// presence, refreshed by a pass every 30 s that also announces one unread
// chat message, and four shortcuts (organizer, quick activity,
// responsibilities, personal summary).  A double click opens the chat with a
// user.  The user cannot close the bar; the program closes it at logout.

#include <QIcon>
#include <QPixmap>
#include <QVector>
#include <QWidget>

class QLabel;
class QListWidget;
class QTimer;
class TImageGen;

class TOndrelUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TOndrelUsuario(QWidget* pai = nullptr);
    ~TOndrelUsuario() override;

    // The picture list's index an entry of Tree shows (ImageIndex) is kept in
    // the entry under this role.
    static constexpr int PapelImagem = Qt::UserRole + 1;
    // Fixed entries of Imagens, then one portrait per user.
    enum : int { ImSemUso = 0, ImMasculino = 1, ImAusente = 2, ImNaoLida = 3, ImSemUso4 = 4, ImPadrao = 5 };

    // One pass: stale stamps cleared, the list rebuilt, one unread message
    // announced (or its open chat window brought forward).
    void MontaX();
    void TempoMensagemTimer();
    void TreeDblClick();
    // The shortcuts.
    void ImParlexClick();
    void ImMegafoneClick();
    void ImAtividadeClick();
    void ImGraficoClick();
    QListWidget* Tree = nullptr;
    QLabel *FotoEu = nullptr, *PnNome = nullptr;
    TImageGen *ImParlex = nullptr, *ImMegafone = nullptr, *ImAtividade = nullptr, *ImGrafico = nullptr;
    QTimer* TempoMensagem = nullptr;
    // The picture list of the last pass.
    QVector<QIcon> Imagens;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void FormShow();
    bool montando_ = false;
};

// A strip with the module's background picture (or the blue gradient)
// behind the assistant's photos and shortcuts.
class FaixaDegradee : public QWidget {
public:
    explicit FaixaDegradee(QWidget* pai, bool azul = false) : QWidget(pai), azul_(azul) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool azul_;
};

// The user's photo (vendedor.foto by nickname); null when there is none.
QPixmap FotoVendedor(const QString& apelido);
// The name one character per line, in the module's solid colours.
void PoeNomeVertical(QLabel* painel, const QString& nome);

// The activity organizer on the user's open activities; an organizer already
// open is brought forward, maximised, instead.
void AbreOrganizadorUsuario();

// The organizer's screens and the assistant's hooks (presence bar at login,
// the alert's click, sounds).
void RegistraTelasOndrel();
