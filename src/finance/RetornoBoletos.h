#pragma once
// The bank's return file read back into the receivables: each title the
// bank reports as paid settles its open receivable, with the bank's fee
// and the interest the customer paid posted as entries of their own.

#include <QString>
#include <QStringList>

// Where the fee and the interest of a return are posted; an entry whose
// account or result centre is blank is not posted.
struct ContasRetorno {
    QString tarifaConta, tarifaCentro, jurosConta, jurosCentro;
};

// Reads `pasta`/`arquivo`, a return file of the account `clienteConta` in
// the account's CNAB layout, and settles what it reports, each title in a
// transaction of its own (the receivable, its fee and interest rows): a file
// that cannot be read (wrong bank or layout, a short record, a record out of
// sequence) is told naming the line and settles nothing; a title that cannot
// be written stops the reading there, the titles before it stay settled.
// `memo` receives the report lines of what stood, after a line for each
// record the reader skipped or completed; with `dataCredito` the settlement
// date is the credit date (the occurrence date, told in the memo, for a
// record without one), else the occurrence date.  False after an error.
bool LerRetornoBaixa(const QString& arquivo, const QString& pasta, const QString& clienteConta,
                     const ContasRetorno& contas, QStringList& memo, bool dataCredito);
