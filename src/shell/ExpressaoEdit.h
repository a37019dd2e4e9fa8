#pragma once
// TEditExp: an edit that evaluates the arithmetic expression it holds.
//
// Screens use it as an invisible calculator: they create one with the screen
// as owner, put in a formula whose letters were already replaced by numbers
// ("." as the decimal point), and read Resultado().  Nothing is ever raised:
// a failure is an error code with the value 0.
//
// Error codes: 0 none; 1 a character outside the accepted set; 2 a factor
// cannot start here, or text is left over; 3 an opening bracket without its
// closing one; 4 a malformed number; 5 letters that begin no known name;
// 6 factorial of a negative or non-whole value; 7 overflow; 8 argument out of
// the domain; 9 division by zero.

#include <QLineEdit>
#include <QString>

class QTableWidget;

// The evaluator.  `codigo` receives the error code and `posicao` the 1-based
// position where evaluation stopped (one less for codes 4 and 6 to 9; 0
// without error).  The value is 0 whenever the code is not 0.
double AvaliaExpressao(const QString& expressao, int* codigo = nullptr, int* posicao = nullptr);

// The value written with a format-float mask ("#,##0.00") in the program's
// separators (decimal ",", thousands "."); an empty mask gives the general
// form with up to 15 significant digits ("2,5", "0").
QString FormataValorMascara(double valor, const QString& mascara);

class TEditExp : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditExp(QWidget* dono = nullptr);

    // Number pattern of the result; empty by default.
    QString Mask;
    // Grid of variables: rows from 1, column 1 the name, column 2 the value;
    // the first row with an empty name ends the list.
    QTableWidget* VarGrid = nullptr;
    // Replace "[NAME]" by the variable's value before evaluating.
    bool UseVar = false;

    // Upper-cases the text, replaces the variables, evaluates and keeps the
    // value and the error code.
    void Calcular();
    // Calcular, then the value formatted with Mask.
    QString Resultado();

    double valor() const { return valor_; }
    int codigoErro() const { return codigo_; }
    // The text of the last evaluation, after the variables were replaced.
    const QString& textoTrabalho() const { return trabalho_; }

private:
    QString SubstituirVariaveis(const QString& texto) const;

    double valor_ = 0;
    int codigo_ = 0;
    QString trabalho_;
};
