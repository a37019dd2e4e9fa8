#pragma once
// The bulk settlement: every open entry of the list's kind whose due date
// lies in a range and that matches the optional filters is settled at once,
// in one unit.  Runs without a window; TBaixaMultipla gathers the fields.

#include <QString>

struct PedidoBaixaMultipla {
    QString tipo;   // the list's type: "1", "2" or "5"
    // The filter.
    QString documento, inicioVencimento, fimVencimento, cliente, formaFiltro, atividade, empresa;
    // What is written.
    QString pagamento, conta, tipoLancamento, forma;
    bool conciliado = false;
};

// The settled type of a list type ("1" → "3", "2" → "4", "5" → "6").
QString TipoBaixaMultipla(const QString& tipo);

// Checks (messages shown, `foco` names the control) and settles; returns the
// number of entries settled, or -1 when refused or failed.  The activity log
// gets the operation "Baixa Multipla" with the count, also when it is 0.
int BaixaMultipla(const PedidoBaixaMultipla& p, QString* foco = nullptr);
