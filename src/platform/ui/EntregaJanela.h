#pragma once
// A window handed over to another: out of the way (minimised) while the
// other is on the screen, and brought back -- un-minimised, raised and
// active -- once the other has left it by whatever road: its exit button,
// Esc, the window's own close, or its end without ever being shown.
//
// Only then, and always then.  Brought back while a modal window is still
// up, a window manager leaves it iconified while the program believes it
// restored, and nothing brings it back afterwards: the menu's buttons only
// ask for a state the program believes it already has.  Never brought back,
// it is out of reach on a machine without a taskbar.

#include <Qt>

#include <memory>
#include <optional>

class QWidget;

// Brings the window back now: into `estado` (its own state without the
// minimised flag when none is given), raised and active.  Nothing for a
// window gone, hidden, or no longer minimised (another road brought it
// back).
void DevolveJanela(QWidget* janela, std::optional<Qt::WindowStates> estado = std::nullopt);

// Minimises `janela` and brings it back, into `estado` or as it was, once
// `outra` has left the screen: hidden by the program, closed, or destroyed.
// `outra` may not be shown yet; without it, `janela` comes back at once.
void EntregaJanelaAte(QWidget* janela, QWidget* outra, std::optional<Qt::WindowStates> estado = std::nullopt);

// The hand-over of a window to what is opened while this object lives:
// `janela` is minimised at once, and when the object ends (the call
// returned, refused or threw) the windows shown meanwhile that are still on
// the screen are the ones it was handed to: it comes back, into `estado`
// or as it was, when the last of them leaves.  With none left (a modal
// window closed already, nothing opened), it comes back at once.  A window
// shown while a modal window opened meanwhile is up belongs to that one
// (its messages, a chat that popped up during it) and is not waited for.
class EntregaJanela {
public:
    explicit EntregaJanela(QWidget* janela, std::optional<Qt::WindowStates> estado = std::nullopt);
    ~EntregaJanela();
    EntregaJanela(const EntregaJanela&) = delete;
    EntregaJanela& operator=(const EntregaJanela&) = delete;

private:
    class Vigia;
    std::unique_ptr<Vigia> vigia_;
};
