#pragma once
// A screen handed over to another window, and how it comes back, watched
// as a window manager would see it.  The offscreen platform restores a
// minimised window whenever asked; a window manager does not while a modal
// window is still up: it leaves it iconified while the program believes it
// restored, and nothing brings it back afterwards.  So each time the screen
// leaves the minimised state, whether the other window was still on the
// screen is noted; and at the end the screen must be on the screen, not
// minimised, and the active window (the keyboard's).

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The roads out of the other window.
enum class SaidaJanela { Botao, Esc, Fechar };
const char* NomeSaida(SaidaJanela saida);

struct DevolucaoVista {
    bool outraApareceu = false;      // a window the case recognises showed
    bool saiuPelaEstrada = false;    // the road took it off the screen
    bool minimizadaDurante = false;  // the screen was minimised while it was up
    // Each return of the screen from the minimised state: "com a outra na
    // tela" or "depois da outra".
    QStringList voltas;
    bool naTela = false, minimizada = true, ativa = false;  // at the end

    // Out of the way while the other was up, and back, active, only after it.
    bool boa() const;
    QString descricao() const;
};

// Runs `aciona` (the screen's button or key that hands it over); when a
// window `ehOutra` recognises shows, it is left by `saida` -- a click on its
// control named `botao`, Esc, or the window's own close -- from inside its
// modal loop when it has one, as a person would; then what that left queued
// runs.  `aciona` may return before the other window has gone (a window
// shown without waiting for it): the road is still taken.
DevolucaoVista ConfereDevolucao(QWidget* tela, const std::function<void()>& aciona,
                                const std::function<bool(QWidget*)>& ehOutra, SaidaJanela saida,
                                const QString& botao = QString());

// A window another screen is handed over to, for the openers whose own
// window is beside the point: shown as the opener asks (modally or not),
// left by its "Saída" button (BtSaida), Esc or the window's close.
class JanelaEntregue : public QWidget {
public:
    JanelaEntregue();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
