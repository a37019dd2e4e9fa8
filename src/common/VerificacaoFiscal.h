#pragma once
// The batch check of the fiscal data the electronic invoices depend on:
// products' tax code, NCM and PIS/COFINS situation, the movements' CFOP,
// model and series, the CFOP table's accounting code.  Each defect becomes an
// open finding in `sysint` (RegistraMensagemSistema); each run also closes
// the open findings whose defect has gone.

#include <QString>
#include <QStringList>

#include <vector>

// One check: its number (the finding number), progress text and area.
struct VerificacaoFiscal {
    int numero;          // 4 stands for the PIS/COFINS check, which records 4 and 5
    QString andamento;   // the progress window's text
    QString area;        // sysint.descricaotela: "Estoque", "Movimento" or "Natureza"
};
// The checks in the order they run (there is no check 2).
const std::vector<VerificacaoFiscal>& VerificacoesFiscais();

// Runs the check of that number ("4" and "5" both run the PIS/COFINS check;
// empty: every check), over the rows of `empresa` (empty: every company).
// Advances the caller's progress window one step per check; shows no
// message.  Updates go through ExecutaSql (journalled).
void VerificaCodigoTributario(const QString& numero = QString(), const QString& empresa = QString());
