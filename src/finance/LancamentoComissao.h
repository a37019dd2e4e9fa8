#pragma once
// The commission posting of a receivable: one row per salesperson, linked to
// the receivable by its document, a percentage of its expected value; paid
// ("6") when it carries a payment date, payable ("5") otherwise.  Runs
// without a window; the dialog binds its edits to RecPagComissao.

#include "platform/db/Consulta.h"

#include <QString>

class LancamentoComissao {
public:
    LancamentoComissao();
    Consulta RecPagComissao;
    double ValorBase = 0;

    // Reads the receivable and prepares the first row; false when it is gone.
    bool Executar(const QString& valorBase, const QString& recnoReceber);
    // A new row for the same receivable, with the configured defaults.
    void DentroComissao();
    // The commission of the typed percentage (unrounded).
    void DefinePercentual(const QString& percentual);
    // Leaving the salesperson: one row per salesperson and document; false
    // (after the message, the choice cleared) when one exists already.
    bool VerificaVendedor();
    // The checks and the write; false (message shown, `foco` names the
    // control) when refused or failed.
    bool Gravar(QString* foco = nullptr);

private:
    QString empresa_, documento_, pagamentoReceber_;
};
