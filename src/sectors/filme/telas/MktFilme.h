#pragma once
// TMktFilme ("Filme Exibido na Inatividade"): the assistant's films played
// one after another while the workstation is idle, closed by the first key
// or mouse move; the same window shows one picture (DisplayFoto).

#include <QDateTime>
#include <QLabel>
#include <QWidget>

#include <functional>

class QMediaPlayer;
class QScrollArea;
class QVideoWidget;

class TMktFilme : public QWidget {
    Q_OBJECT
public:
    explicit TMktFilme(QWidget* parent = nullptr);
    ~TMktFilme() override;

    // Plays one film drawn among those present at a random place; with none,
    // only shows the window.
    void ExibirFilmeInatividade();
    // Shows the picture already in ImFoto with the caption, at its natural
    // size in a sizeable window; input does not close it.
    void DisplayFoto(const QString& legenda);

    QWidget* PnFilme = nullptr;
    // Made with the first film (nullptr until then).
    QVideoWidget* PnZadudeze = nullptr;
    QMediaPlayer* Media = nullptr;
    QScrollArea* PnFoto = nullptr;
    QLabel* ImFoto = nullptr;
    // The film file playing now.
    QString filmeAtual() const { return filme_; }

    // Where the draws come from (tests fix them); unset: the system's.
    static inline std::function<int(int)> Sorteio;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QDateTime agora() const;
    void criaPlayer();
    QDateTime inicio_;
    QString filme_;
    bool inatividade_ = true;
    bool fechando_ = false;
};

void RegistraTelasFilme();
