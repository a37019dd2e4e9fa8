#pragma once
// The desk calculator "Calculadora": an adding-machine calculator with a
// display, an operation indicator and a paper tape.  Its state lives for the
// whole run (MotorCalculadora, one instance), so closing and reopening the
// window keeps the accumulator and the window's last position.
//
// Every key, clicked or typed, goes through MotorCalculadora::Tecla as a
// one-character text.  A display that is not a number, or a division by a
// display of 0, is told to the user and stops that key; nothing is thrown.

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class MotorCalculadora {
public:
    double acumulador = 0;
    double operando = 0;
    double basePercentual = 0;
    QString ultimaTecla;
    QString operacaoPendente;
    bool novaEntrada = false;
    QString display = QStringLiteral("0");  // HpDisplay
    QString indicador;                      // HpOperacao
    QStringList bobina;                     // the paper tape
    std::optional<QPoint> posicaoSalva;     // top-left when last closed

    // Decimals of a total (the installation's Decimais by default).
    int casasDecimais() const;

    // One key ("0".."9", ",", "+", "-", "*", "/", "=", "%"); false when the
    // key stopped at an error message.
    bool Tecla(const QString& tecla);
    // A typed character: "." and "," both type ","; a second "," is
    // swallowed; Enter acts as "=", Backspace as Retrocede.
    bool Digita(QChar caractere);
    void Limpa();
    void Retrocede();
    void MaisMenos();

    // "1.234,56" (thousands points, the decimals given).
    static QString FormaNumero(double valor, int casas);
    // Up to 15 significant digits, "," decimal point, no thousands points.
    static QString FormaGeral(double valor);
    // The display read as a number ("." thousands removed, "," decimal).
    static std::optional<double> LeNumero(const QString& texto);

private:
    bool passoSoma();
    bool passoSubtrai();
    bool passoMultiplica();
    bool passoDivide();
    // Returns false on error; *encerra tells that a percent total ended the key.
    bool passoTotal(bool* encerra);
    bool passoPercentual(bool* encerra);
    std::optional<double> valorDisplay();
};

MotorCalculadora& EstadoCalculadora();

class TCalculadora : public QDialog {
    Q_OBJECT
public:
    explicit TCalculadora(QWidget* pai = nullptr);
    ~TCalculadora() override;

    QLineEdit* HpDisplay = nullptr;
    QLabel* HpOperacao = nullptr;
    QPlainTextEdit* Bobina = nullptr;
    QLineEdit* Edit1 = nullptr;

    // Sends a key as if clicked, then shows the state.
    void ClicaTecla(const QString& tecla);
    void Atualiza();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};

// Opens the calculator (one window at a time); mode "N" without blocking the
// caller, anything else modally.
void AbreCalculadora(const QString& modo = QStringLiteral("M"));
// The open calculator window, or nullptr.
TCalculadora* CalculadoraAberta();
// The calculator in the form registry ("TCalculadora", entry "Show": modal
// unless the request says otherwise), one window at a time.
void RegistraTelaCalculadora();
