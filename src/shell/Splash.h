#pragma once
// TMarketing: the splash window of the start-up, with its vertical progress
// gauge.  It is a top-level window of its own (never the main window: closing
// or freeing it does not end the program), reachable through Marketing from
// its creation until the main window's first show frees it.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

class TMarketing : public QWidget {
    Q_OBJECT
public:
    explicit TMarketing(QWidget* pai = nullptr);
    ~TMarketing() override;

    // The program version text of a file version ("4.90.0.77" gives
    // "4.90.000-77"); the first two parts and their dots must fill exactly
    // five characters.  An empty value gives "000-0".
    static QString VersaoDoArquivo(const QString& versaoArquivo);
    // The version of this build.
    static QString PegaVersao();
    // n as decimal text left-padded with "0" to the width; a negative n is "-"
    // followed by its digits padded to width - 1; longer digits are not cut.
    static QString StrZero(qint64 n, int largura);
    static QString Replicate(const QString& s, int vezes);
    // Trimmed, its first "." removed (else its first "/", else its first
    // "*"), read as a 64-bit integer; 0 when that is not a number.
    static qint64 StringParaInteiro(const QString& texto);

    QProgressBar* Andamento = nullptr;
    QWidget* PnAndamento = nullptr;
    QLabel* Figura = nullptr;

    void AvancaAndamento();

protected:
    void showEvent(QShowEvent* e) override;
};

// The splash of the running start-up (nullptr once the main window freed it).
extern TMarketing* Marketing;
