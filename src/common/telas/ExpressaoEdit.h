#pragma once
// TEditExp: an edit that evaluates the arithmetic expression it holds.
//
// Screens use it as an invisible calculator: they create one with the screen
// as owner, put in a formula whose letters were already replaced by numbers
// ("." as the decimal point), and read Resultado().  Nothing is ever raised:
// a failure is an error code with the value 0.
//
// The error codes are the evaluator's (core/AvaliaExpressao.h).

#include "core/AvaliaExpressao.h"

#include <QLineEdit>
#include <QString>

class QTableWidget;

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
