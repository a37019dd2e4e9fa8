#pragma once
// The raw printer: bytes go unchanged to a printer, as one job, so that text
// and thermal printers get their own control codes.  The program owns one
// (FormProceda->PrintDos); the till receipts, notes and the memo printing
// drive it.
//
// Where the bytes go, by PrinterName:
//  - "arquivo:" + path: a device file (a serial or parallel port) or a plain
//    file; the job is written there when the document ends;
//  - the built-in PDF printer: the lines are drawn in a monospaced font into
//    a PDF file (there is no text printer to drive);
//  - any other name: a CUPS queue, as a raw job (libcups).
// A queue CUPS does not know leaves the job unopened: no message, state 0,
// every write false.  The program never stops for a missing printer.
//
// States: 0 closed, 1 printer open, 2 document started, 3 page started.  A
// call resumes a half-opened job from the state it was left in.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Text becomes printer bytes in the code page of ESC/P text printers.
// Characters without a place in it print as "?".
QByteArray TextoParaImpressora(const QString& texto);
QString TextoDaImpressora(const QByteArray& bytes);

// The default printer's profile value has the form "name,driver,port": the
// name is what comes before the first comma, trimmed on the left, at most 78
// characters.
QString NomeImpressoraDoPerfil(const QString& valor);

// Prefix of a device or file target in PrinterName.
inline const QString PrefixoArquivoImpressora = QStringLiteral("arquivo:");

class DestinoBruto;

class TRAWPrinter {
public:
    TRAWPrinter();
    ~TRAWPrinter();
    TRAWPrinter(const TRAWPrinter&) = delete;
    TRAWPrinter& operator=(const TRAWPrinter&) = delete;

    QString DocumentTitle;
    QString PrinterName;

    // Where the default printer's profile value comes from; unset: the
    // system's default printer.  The program points it at its own current
    // printer, which is what "the default" means to it.
    std::function<QString()> LePerfilPadrao;

    bool LerImpressoraPadrao();
    bool IniciarImpressao();
    bool ImprimirLinha(const QString& texto);
    bool ImprimirTexto(const QString& texto);
    // Bytes as they are (no code page).
    bool ImprimirBytes(const QByteArray& bytes);
    qint64 GravarDados(const char* dados, qint64 quantidade);
    bool FinalizarImpressao();
    bool CancelarImpressao();

    int Estado() const { return estado_; }
    // The file the last PDF job was written to.
    QString UltimoPdf() const { return ultimoPdf_; }

private:
    std::unique_ptr<DestinoBruto> destino_;
    int estado_ = 0;
    QString ultimoPdf_;
};
