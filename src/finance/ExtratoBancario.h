#pragma once
// The bank statement of one account over a period: its lines in the
// workstation's scratch table `extrat` with the running balance from the
// balance at the end of the day before the period.  Reconciled
// ("Conciliado": settled and reconciled entries), realised ("Realizado":
// every settled entry) or future ("Futuro": settled entries and the open
// ones due in the period).  Only the shared database is read.

#include <QString>

struct ParametrosExtrato {
    enum class Tipo { Conciliado, Realizado, Futuro };
    Tipo tipo = Tipo::Conciliado;
    bool porCheque = false;       // order by the document (cheque) number, as text
    QString conta;                // the blank item (a single blank) is an account too
    QString inicio, fim;          // "dd/mm/yyyy"
    bool saldoConciliado = true;  // the opening balance counts reconciled entries only
};

struct ResultadoExtrato {
    bool gerado = false;
    double saldoAnterior = 0, saldoFinal = 0, limite = 0, totalEntrada = 0, totalSaida = 0;
    int linhas = 0;
    bool contaCadastrada = false;
    QString numeroConta, nomeBanco, agencia;
};

// Validates the inputs (messages of the screen), empties and fills `extrat`.
// A refusal leaves `gerado` false.
ResultadoExtrato GerarExtrato(const ParametrosExtrato& p);

// The report's titles.
QString TituloExtrato(ParametrosExtrato::Tipo tipo);
QString SegundoTituloExtrato(const QString& conta, const ResultadoExtrato& r);
QString TerceiroTituloExtrato(const ParametrosExtrato& p, const ResultadoExtrato& r);
