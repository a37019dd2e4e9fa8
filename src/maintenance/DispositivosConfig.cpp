/*
 * Holds what a scale and serial reader setup needs: the choice texts per scale model, the defaults
 * put into a settings record, the parameter file Sclpars0.sys, a live reader test and a test tone.
 * The model text steers both the lists and the defaults, and the defaults are written as exact
 * entries of those lists, so the two must change together. The reader test turns the port name
 * into a device path, opens it and then gathers input through signals. Both that test and the
 * clean-up after the tone rely on a running Qt event loop.
 */
#include "maintenance/DispositivosConfig.h"

#include "core/Conversoes.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoIni.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QSerialPort>
#include <QtMath>

const QStringList& ModelosBalanca() {
    static const QStringList modelos = {
        QString(), QStringLiteral("C&F P15"), QStringLiteral("Elgin Genérica"), QStringLiteral("Filizola BP15"),
        QStringLiteral("Filizola BPS15"), QStringLiteral("Filizola Genérica"), QStringLiteral("Filizola MF-C 30"),
        QStringLiteral("LucasTec Genérica"), QStringLiteral("Magellan Genérica"), QStringLiteral("Magna Genérica"),
        QStringLiteral("Toledo"), QStringLiteral("Toledo Genérica"), QStringLiteral("Toledo Prix 3"),
        QStringLiteral("Toledo Prix 4"), QStringLiteral("Urano Genérica"),
    };
    return modelos;
}

// Any model whose text contains "Toledo" (case-sensitive), such as "Toledo Prix 3", gets the short
// lists; every other text, unknown ones included, gets the general ones.
ListasSerialBalanca ListasBalanca(const QString& modelo) {
    ListasSerialBalanca l;
    if (modelo.contains(QLatin1String("Toledo"))) {
        l.baud = {QStringLiteral("0 - 2400"), QStringLiteral("1 - 4800"), QStringLiteral("2 - 9600")};
        l.dados = {QStringLiteral("0 - 7"), QStringLiteral("1 - 8")};
        l.paridade = {QStringLiteral("0 - Nula"), QStringLiteral("1 - Impar"), QStringLiteral("2 - Par"),
                      QStringLiteral("3 - Espaço")};
        // `parada` stays empty in this branch, so there is nothing to choose from.
        l.paradaVisivel = false;
        return l;
    }
    l.baud = {QStringLiteral("0 - cbr1200"),  QStringLiteral("1 - cbr2400"),  QStringLiteral("2 - cbr4800"),
              QStringLiteral("3 - cbr9600"),  QStringLiteral("4 - cbr14400"), QStringLiteral("5 - cbr19200"),
              QStringLiteral("6 - cbr38400"), QStringLiteral("7 - cbr56000"), QStringLiteral("8 - cbr57600")};
    l.dados = {QStringLiteral("0 - da4"), QStringLiteral("1 - da5"), QStringLiteral("2 - da6"), QStringLiteral("3 - da7"),
               QStringLiteral("4 - da8")};
    l.parada = {QStringLiteral("0 - sb10"), QStringLiteral("1 - sb15"), QStringLiteral("2 - sb20")};
    l.paridade = {QStringLiteral("0 - paNone"), QStringLiteral("1 - paOdd"), QStringLiteral("2 - paEven"),
                  QStringLiteral("3 - paMark"), QStringLiteral("4 - paSpace")};
    return l;
}

// True means the fields were set in the current record; posting it is left to the caller. False
// leaves the record untouched: no open query, no row, or a model without defaults here, such as
// "Filizola BPS15".
bool RestauraPadraoBalanca(Consulta& maq, const QString& modelo) {
    if (!maq.ativo() || maq.vazio()) return false;
    const auto define = [&](const char16_t* coluna, const char16_t* valor) {
        // Only a record being browsed is switched to editing; one already in another state, such
        // as an insert, stays in it.
        if (maq.estado() == EstadoConsulta::Navegacao) maq.edita();
        maq.campo(QStringView(coluna)).define(QString::fromUtf16(valor));
    };
    if (modelo == QLatin1String("Filizola BP15") || modelo == QLatin1String("Filizola MF-C 30")) {
        define(u"balancabaudrate", u"3 - cbr9600");
        define(u"balancastopbits", u"0 - sb10");
        define(u"balancadatabits", u"4 - da8");
        define(u"balancaparity", u"0 - paNone");
        return true;
    }
    // No stop bits are set here, as the Toledo lists offer none; the column keeps its earlier
    // value.
    if (modelo.contains(QLatin1String("Toledo"))) {
        define(u"balancabaudrate", u"0 - 2400");
        define(u"balancadatabits", u"1 - 8");
        define(u"balancaparity", u"0 - Nula");
        return true;
    }
    return false;
}

QString LinhaSclpars(const QString& porta) {
    return QStringLiteral("05") + QString::number(TextoParaInteiro(porta)) + QStringLiteral("096000000.000.000.0000000");
}

bool GravaSclpars(const QString& porta) {
    QFile f(CaminhoPrograma(QStringLiteral("\\Sclpars0.sys")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    f.write(LinhaSclpars(porta).toLatin1() + '\n');
    return true;
}

// An entry in serial.ini wins over the built-in rule. Without one, " COM3 " is looked up as "com3"
// and becomes /dev/ttyS2, since the device numbers start at 0.
QString DispositivoPortaSerial(const QString& porta) {
    const QString nome = porta.trimmed().toLower();
    const ArquivoIni ini(CaminhoPrograma(QStringLiteral("\\serial.ini")));
    const QString dispositivo = ini.le(QStringLiteral("Portas"), nome);
    if (!dispositivo.trimmed().isEmpty()) return dispositivo.trimmed();
    if (nome.startsWith(QLatin1String("com"))) {
        const int n = nome.mid(3).toInt();
        // "com0" or "comx" converts to 0 and falls through to the text as given.
        if (n >= 1) return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
    }
    return porta;
}

// Data arrives in pieces of any size, so each piece is appended and the signal carries the result
// for everything received since abre().
TesteLeitorSerial::TesteLeitorSerial(QObject* pai) : QObject(pai), porta_(new QSerialPort(this)) {
    connect(porta_, &QSerialPort::readyRead, this, [this] {
        recebido_ += QString::fromLatin1(porta_->readAll());
        emit recebido(resultado());
    });
}

TesteLeitorSerial::~TesteLeitorSerial() { fecha(); }

// Expects plain values such as "9600", "8", "1,5" and "even", not the numbered entries of
// ListasBalanca(). Unrecognised texts fall back to 9600, 8 data bits, one stop bit and no parity.
bool TesteLeitorSerial::abre(const QString& porta, const QString& baud, const QString& dados, const QString& parada,
                             const QString& paridade) {
    // An open QSerialPort cannot be opened again, so a repeated test closes it first.
    fecha();
    recebido_.clear();
    porta_->setPortName(DispositivoPortaSerial(porta));
    // Every rate of the list is applied; an unknown text keeps 9600.
    const int taxa = baud.trimmed().toInt();
    porta_->setBaudRate(taxa > 0 ? taxa : 9600);
    const int bits = dados.trimmed().toInt();
    porta_->setDataBits(bits == 5 ? QSerialPort::Data5 : bits == 6 ? QSerialPort::Data6 : bits == 7 ? QSerialPort::Data7
                                                                                                   : QSerialPort::Data8);
    const QString p = parada.trimmed();
    porta_->setStopBits(p == QLatin1String("2") ? QSerialPort::TwoStop
                        : p == QLatin1String("1,5") ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop);
    const QString par = paridade.trimmed().toLower();
    porta_->setParity(par == QLatin1String("odd")     ? QSerialPort::OddParity
                      : par == QLatin1String("even")  ? QSerialPort::EvenParity
                      : par == QLatin1String("mark")  ? QSerialPort::MarkParity
                      : par == QLatin1String("space") ? QSerialPort::SpaceParity
                                                      : QSerialPort::NoParity);
    porta_->setFlowControl(QSerialPort::NoFlowControl);
    return porta_->open(QIODevice::ReadOnly);
}

void TesteLeitorSerial::fecha() {
    if (porta_->isOpen()) porta_->close();
}

bool TesteLeitorSerial::aberto() const { return porta_->isOpen(); }

// Worked out afresh from the gathered text, which fecha() keeps; the result can still be read
// after closing, until the next abre().
QString TesteLeitorSerial::resultado() const { return SoNumeros(recebido_, 50); }

// Returns once playback has started, without waiting for the end of the tone. False when a value
// is not positive, there is no output device, or it does not take the format.
bool TocaBeep(int frequencia, int duracao) {
    if (frequencia <= 0 || duracao <= 0) return false;
    const QAudioDevice saida = QMediaDevices::defaultAudioOutput();
    if (saida.isNull()) return false;
    QAudioFormat formato;
    formato.setSampleRate(22050);
    formato.setChannelCount(1);
    formato.setSampleFormat(QAudioFormat::Int16);
    if (!saida.isFormatSupported(formato)) return false;
    // For 200 ms: 22050 * 200 / 1000 = 4410 samples, 8820 bytes at 16 bits each.
    const int amostras = formato.sampleRate() * duracao / 1000;
    // On the heap because playback outlives this function; the sink reads from it until the tone
    // ends.
    auto* dados = new QBuffer;
    QByteArray onda(amostras * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<qint16*>(onda.data());
    for (int i = 0; i < amostras; ++i)
        p[i] = qint16(12000 * qSin(2 * M_PI * frequencia * i / formato.sampleRate()));
    dados->setData(onda);
    dados->open(QIODevice::ReadOnly);
    auto* sink = new QAudioSink(saida, formato);
    // Connected before start() so that no state change is missed. Idle comes when the buffer is
    // used up, Stopped also after an error; deleteLater() is needed because the sink is still
    // emitting this signal.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, dados](QAudio::State s) {
        if (s == QAudio::IdleState || s == QAudio::StoppedState) {
            sink->deleteLater();
            dados->deleteLater();
        }
    });
    sink->start(dados);
    return true;
}
