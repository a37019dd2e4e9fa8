#pragma once
// The devices of a workstation as the configuration editor sets them: the
// checkout scale's serial line and its parameter file, the serial barcode
// reader and its live test, and the till's two beeps.
//
// The serial ports keep their names "com1".."com5" in the settings; the
// device each one stands for is read from "serial.ini" of the program folder
// ([Portas] com1=/dev/ttyUSB0 ...), by default /dev/ttyS0 to /dev/ttyS4.

#include <QObject>
#include <QString>
#include <QStringList>

class Consulta;
class QSerialPort;

// The scale models offered, the first one empty.
const QStringList& ModelosBalanca();
struct ListasSerialBalanca {
    QStringList baud, dados, parada, paridade;
    bool paradaVisivel = true;
};
// The serial-line lists of a model: Toledo's own for a model named "Toledo",
// the standard ones for every other.
ListasSerialBalanca ListasBalanca(const QString& modelo);
// "Restaurar Padrão": the model's default serial line put into the
// workstation's row (left in edit).  False when the model has no defaults.
bool RestauraPadraoBalanca(Consulta& configMaq, const QString& modelo);
// The one line of Sclpars0.sys for a port number, and the file written with
// it in the program folder.
QString LinhaSclpars(const QString& porta);
bool GravaSclpars(const QString& porta);

// The device of a port name ("com1" → /dev/ttyS0 unless serial.ini says).
QString DispositivoPortaSerial(const QString& porta);

// The live test of the serial barcode reader: opens the port with the row's
// settings (every baud rate of the list, its data and stop bits and its
// parity) and keeps what it receives as digits, padded to 50 characters.
class TesteLeitorSerial : public QObject {
    Q_OBJECT
public:
    explicit TesteLeitorSerial(QObject* pai = nullptr);
    ~TesteLeitorSerial() override;
    bool abre(const QString& porta, const QString& baud, const QString& dados, const QString& parada,
              const QString& paridade);
    void fecha();
    bool aberto() const;
    QString resultado() const;
    QSerialPort* porta() const { return porta_; }

signals:
    void recebido(const QString& resultado);

private:
    QSerialPort* porta_;
    QString recebido_;
};

// Sounds a tone of the frequency (Hz) and duration (ms) on the default
// audio output; silent when the machine has none.  False when nothing played.
bool TocaBeep(int frequencia, int duracao);
