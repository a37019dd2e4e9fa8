#pragma once
// The bank balance: one row per bank account in the workstation's scratch
// table `saldo` (what came in and went out in a period, the settled,
// reconciled and forecast balances, the overdue open items, the balances
// with the account's limit and lastro) and a total row after every account.
// Only the shared database is read; the rows live in the scratch database,
// so two workstations computing at once never meet.

#include <QString>

#include <functional>

struct ParametrosSaldo {
    QString inicio;           // "dd/mm/yyyy"
    QString fim;
    QString conta;            // one account; empty (or blanks): every account
    QString empresa;          // company of the accounts; empty: all; a blank: the accounts without a company
    bool investimento = false;  // also the investment accounts (kinds I and S)
    bool contaZerada = false;   // keep the accounts whose forecast balance with limit is zero
};

inline const QString ContaTotalSaldo = QStringLiteral("ZZ ( Total ) ZZ");

// Rebuilds `saldo` for the period.  `etapa` hears the progress (0..15).
// False when a statement failed (the user is told the balances may be
// incomplete).
[[nodiscard]] bool ProcessaSaldoNovo(const ParametrosSaldo& p, const std::function<void(int)>& etapa = {});
