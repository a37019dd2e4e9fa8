#pragma once
// The on-screen keyboard "Teclado" of touch-screen workstations: a numeric
// pad or a full alphabetic keyboard that writes the typed text back into an
// edit, a panel, or the current cell of a data-aware grid (through the cell's
// field, as typing it would).  AbreTeclado answers whether the user confirmed a text.

#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class TImageGen;

class TGeralTeclado : public QDialog {
    Q_OBJECT
public:
    explicit TGeralTeclado(QWidget* pai = nullptr);

    // Shows the keyboard modally for the control; true when confirmed.
    bool Executar(QWidget* controle, int topo, const QString& campo, const QString& modo, int esquerda);
    // The two halves before showing (tests drive them without exec()).
    void Prepara(QWidget* controle, int topo, const QString& campo, const QString& modo, int esquerda);

    QFrame* PnNumeros = nullptr;
    QPlainTextEdit* MemoNumero = nullptr;
    QFrame* PnLetras = nullptr;
    QLineEdit* MemoTexto = nullptr;
    TImageGen *NumeroSiga = nullptr, *ImagemLimparNumero = nullptr, *ImagemSaidaNumero = nullptr, *ImCalculo = nullptr;
    TImageGen *LetraSiga = nullptr, *LetraLimpar = nullptr, *LetraSaida = nullptr;

    bool confirmado() const { return confirmado_; }
    // A key of the pad or of the alphabetic keyboard (its hint).
    void TeclaNumero(const QString& texto);
    void TeclaLetra(QWidget* tecla);
    void NumeroSigaClick();
    void LetraSigaClick();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Devolve(const QString& texto);

    QPointer<QWidget> controle_;
    QString campo_, modo_;
    bool confirmado_ = false;
};

// Mode "A": alphabetic keyboard, otherwise the numeric pad; field "senha"
// hides the typed letters; force "S" opens it even without the machine
// option "UsoTouchScreen".  A combo box never gets the keyboard.
bool AbreTeclado(QWidget* controle, int topo, int esquerda, const QString& campo = QString(),
                 const QString& forca = QStringLiteral("N"), const QString& modo = QString());
