#pragma once
// The money side of the payment receipt: the marked entries, the late fine
// and interest they carry, and their settlement when the receipt prints
// with "Dar Baixa Automaticamente" — every marked entry in one unit, none
// when one of them fails.

#include <QDate>
#include <QString>

#include <vector>

namespace ReciboFinanceiro {

struct Entrada {
    QString recno, tipo, formaPagamento, documento, nf, numeroDocumento, historico, cliente, empresa;
    double valorPrevisto = 0, valorReal = 0;
    QDate vencimento, pagamento;
    bool paga() const { return valorReal > 0; }
};

// The entries of the workstation's marks table (TabelaMarca, scratch
// database) that still exist in recpag, in the order they were marked.
std::vector<Entrada> Marcadas();

// The amount with the administration fee of the entry's payment form.
double ValorComTaxa(const Entrada& e, double valor);

struct Encargos {
    double principal = 0, multa = 0, juros = 0;
    // Several entries, or a paid one among them: the charges are not typed.
    bool bloqueado = false;
};
// The principal (each entry with its payment form's administration fee)
// and, for open entries due before `hoje`, the fine (percent of the value)
// and the interest (percent per day of the value).
Encargos Calcula(const std::vector<Entrada>& entradas, double pcMulta, double pcJuros, const QDate& hoje);
// What a settled entry receives: its value plus its own late charges, no
// administration fee.
double ValorBaixa(const Entrada& e, double pcMulta, double pcJuros, const QDate& hoje);

// Writes the receipt onto its open entries (those without a payment date):
// the cheque number on each; with `baixa`, an open receivable ("2") becomes
// received ("4") with today's date, its value with charges and the
// operator.  One transaction; false with the reason when it was undone.
bool Grava(const std::vector<Entrada>& entradas, bool baixa, double pcMulta, double pcJuros, const QString& cheque,
           const QDate& hoje, QString* erro = nullptr);

}  // namespace ReciboFinanceiro
