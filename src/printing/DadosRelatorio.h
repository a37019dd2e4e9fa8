#pragma once
// What the report roads share without a window: the twenty query slots of the
// template data module, the value sets the templates read, the hand-over
// variables of the calling screens, and the text clean-up of the exports.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class Consulta;
class QWidget;

// The template data module: twenty queries on the shared connection, Zq01 ..
// Zq20, which templates read as the data sets "Frx01" .. "Frx20".  One per
// program, from AtivaDbFrp("1") to AtivaDbFrp("0").
class TDbFrp {
public:
    TDbFrp();
    ~TDbFrp();
    TDbFrp(const TDbFrp&) = delete;
    TDbFrp& operator=(const TDbFrp&) = delete;
    // Slot 1..20; nullptr out of range.
    Consulta* Zq(int n) const;
    // "Frx01" .. "Frx20" (letter case ignored); nullptr for other names.
    Consulta* conjunto(const QString& nome) const;

private:
    std::array<std::unique_ptr<Consulta>, 20> zq_;
};

// "1": creates the module when it is absent; "0": frees it (and, through the
// hook the screens install, the template preview still open).
void AtivaDbFrp(const QString& modo);
// The module, or nullptr when not active.
TDbFrp* DbFrp();
inline std::function<void()> FechaPreImprimeFastGancho;

// The value sets of the templates: program-wide, written by each template run.
struct ValoresRelatorio {
    QString TituloPrincipal, TituloSecundario, TituloTerciario, Operador, versaosistema, LogoTipo;
    QString PaginasTotal = QStringLiteral("0");
    // The value of a set by name (letter case ignored); empty for unknown names.
    QString valor(const QString& nome) const;
};
inline ValoresRelatorio ValoresFast;

// Set by a printing screen before a report runs: the control focused when the
// viewer closes, and the screen brought back maximized when it is destroyed.
// The viewer may outlive the screen that ran it, so both forget a widget once
// it is freed.
inline QPointer<QWidget> ControleFocoRelatorio;
inline QPointer<QWidget> FormRetornoRelatorio;

// The text export's clean-up of a page line: accents out, only blanks,
// letters, digits and "@ . - _ , / :" kept (amounts and dates stay readable),
// the residue of the draft printer's commands blanked.  Lines left blank are
// dropped.
QStringList AjustaTxt(const QStringList& linhas);
