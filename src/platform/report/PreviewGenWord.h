#pragma once
// TPreviewGenWord ("WordPreview"): the preview of a formatted document (a
// word page of the registration tables, an operating procedure), two pages
// side by side on the paper of the printer, with zoom, paging and printing.
// The caller binds it to its editor's document, sets the printer and the
// message route, and shows it modally; it frees itself when closed.  At most
// one is open at a time (PreviewGenWordAberto).
//
// ImprimeDocumentoRico is the printing it shares with the callers that print
// without showing it: A4 or the printer's paper, margins of half an inch.

#include <QDialog>
#include <QPointer>
#include <functional>

class QPrinter;
class QPrintPreviewWidget;
class QTextDocument;
class QToolButton;
class QWidget;

// Prints the document on the named printer (the built-in PDF printer writes
// CaminhoPdfInterno(titulo), whose path goes to `arquivoPdf`); pages
// inicio..fim, 0 meaning to the last.  The pages printed; 0 with the reason
// in `erro` when nothing could be printed.
int ImprimeDocumentoRico(const QTextDocument& documento, const QString& impressora, const QString& titulo,
                         QString* erro = nullptr, QString* arquivoPdf = nullptr, int inicio = 1, int fim = 0);
// The pages the document takes on A4 with the margins of the printout.
int PaginasDocumentoRico(const QTextDocument& documento);
// Lays the document out on the printer's paper and paints it (what the
// preview and the print share).  The printer takes full-page coordinates.
void DesenhaDocumentoRico(const QTextDocument& documento, QPrinter* impressora);

class TPreviewGenWord : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewGenWord(QWidget* dono = nullptr);
    ~TPreviewGenWord() override;

    // Shows a copy of the document (the editor stays the caller's).
    void defineDocumento(const QTextDocument& documento);
    const QTextDocument* documento() const { return documento_; }

    // Where the print button prints, and how a failure is told.
    QString impressora;
    QString titulo = QStringLiteral("Documento");
    std::function<void(const QString&)> aviso;
    // The file the built-in PDF printer wrote last (tests read it).
    QString ultimoPdf;

    QPrintPreviewWidget* WPPreview1 = nullptr;
    QToolButton* WPToolButton1 = nullptr;  // zoom out: 40 % more or less, as its picture says
    QToolButton* WPToolButton2 = nullptr;  // zoom in
    QToolButton* WPToolButton3 = nullptr;  // previous page
    QToolButton* WPToolButton4 = nullptr;  // next page
    QToolButton* WPToolButton5 = nullptr;  // fit the page's height
    QToolButton* SpeedButton1 = nullptr;   // "+"
    QToolButton* SpeedButton2 = nullptr;   // print

    void WPToolButton1Click();
    void SpeedButton1Click();
    // Prints pages 1 to the last; the pages printed.
    int SpeedButton2Click();
    int paginas() const;
    int zoomPercentual() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QPrinter* impressora_ = nullptr;
    QTextDocument* documento_ = nullptr;
};

// The preview window open now, if any (it clears itself when it closes).
TPreviewGenWord* PreviewGenWordAberto();
// Creates the one preview window (closing one still open).
TPreviewGenWord* CriaPreviewGenWord(QWidget* dono);
