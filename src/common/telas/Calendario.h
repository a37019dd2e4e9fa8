#pragma once
// The date picker "Calendário": a month calendar, a year spinner and twelve
// month panels.  AbreCalendario opens it modally next to a date edit (or for
// a date field of a dataset) and writes the chosen date back as dd/mm/yyyy,
// followed by the current time when the edit already held a time.

#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QSize>
#include <array>

class Campo;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Where the picker goes: below/next to the given top and left when they fit
// on the screen, else against the screen's edge; centred without a top.
QPoint PosicaoCalendario(const QSize& painel, const QSize& tela, int topo, int esquerda);

class TCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TCalendario(QWidget* pai = nullptr);

    QFrame* PnCalendario = nullptr;  // 370 x 237: gives the form its size
    QCalendarWidget* CalendarioData = nullptr;
    QSpinBox* AnoCalendario = nullptr;
    std::array<QLabel*, 12> Meses{};  // Janeiro ... Dezembro, tags 1 to 12
    QPushButton* BtOk = nullptr;      // "Siga"
    QPushButton* BtEsc = nullptr;     // "Esc"

    // The target kept while the picker is open.
    QLineEdit* EditAlvo = nullptr;
    const Campo* CampoAlvo = nullptr;

    // The month panel of the tag (0: today's month) is highlighted and the
    // calendar moves to that month of the spinner's year, on the same day
    // or the month's last day.
    void EscolheMes(int tag);
    // Writes the chosen date into the target and closes.
    void Confirma();
    // The highlighted month (1 to 12).
    int MesEscolhido() const { return mesEscolhido_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void done(int resultado) override;

private:
    void MudaMes(int mes);
    int mesEscolhido_ = 0;
};

// Shows the picker modally for the edit, or (without one) for the field;
// top and left are screen coordinates, or 0 to centre it.
void AbreCalendario(QLineEdit* edit, const Campo* campo, int topo, int esquerda);

// A click on the label opens the picker for the edit: below the label, or
// (aoLado) at its top beside its right edge.
void RotuloAbreCalendario(QLabel* rotulo, QLineEdit* edit, bool aoLado = false);
