#pragma once
// TMalaDireta, the address-label sheet: up to six labels side by side, one
// row of labels for each row of the scratch table `etiqueta`, laid out in
// millimetres from the workstation's label settings.  Screens fill
// `etiqueta` and ask the sheet through the form registry:
//   "ImprimeEtiqueta" / "ImprimeEtiquetaMovimento" (the settings as
//   "EtqColuna=3", "EtqAltura=36" ...; an argument "Modo=P" prints instead
//   of previewing).

#include <QString>
#include <QStringList>
#include <QWidget>

class Consulta;
class Relatorio;
struct ConfigEtiqueta;

class TMalaDireta : public QWidget {
    Q_OBJECT
public:
    explicit TMalaDireta(QWidget* pai = nullptr);
};

// The settings named in the sheet's arguments; missing ones are 0.
ConfigEtiqueta ConfigDosArgumentos(const QStringList& argumentos);
// Lays the sheet out over `dados` (the rows of `etiqueta`).
void MontaMalaDireta(Relatorio& relatorio, const ConfigEtiqueta& config, Consulta* dados);
// Previews (mode "V") or prints the rows of `etiqueta`; an empty table
// prints nothing.  False when nothing was shown or printed.
bool ImprimeMalaDireta(QWidget* origem, const ConfigEtiqueta& config, const QString& modo = QStringLiteral("V"));

void RegistraTelasMalaDireta();
