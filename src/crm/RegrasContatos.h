#pragma once
// The save rules of the three contact lists, the prospect's own save (its
// number, its log entry and its rename in one unit) and the entry aids the
// screens share: birthday text, postal code, user's companies.

#include <QDate>
#include <QString>

class Consulta;

// Each check shows its message and returns false at the first refusal
// (the stand-by list shows only its last collected message, as its users
// know it); `campo` receives the column the screen should focus.
bool VerificaGravacaoPotencial(Consulta& potencial, QString* campo = nullptr);
bool VerificaGravacaoStandBy(Consulta& standBy, QString* campo = nullptr);
bool VerificaGravacaoMarketing(Consulta& marketing, QString* campo = nullptr);

// "dd/mm" of a birth date; empty for an invalid one.
QString AniversarioDe(const QDate& nascimento);
// Aniversario follows Nascimento when the row has a birth date.
void AtualizaAniversario(Consulta& linha);

// Writes the prospect under the cursor through the dataset, in one unit: a
// new prospect gets a free number (the unique index of id_cliente decides
// between workstations) and its log entry; a renamed one takes its open
// visits and quotations along.  `fantasiaAnterior` is the name when the edit
// began (empty for a new row).  False when nothing was written.
bool SalvaClientePotencial(Consulta& potencial, const QString& fantasiaAnterior);

// Stores a typed postal code in the row and fills the address from `cep`,
// telling the user when the table is empty or the code unknown.
void DefineCep(Consulta& linha, const QString& cep);

// Whether the company is one the logged user may use (this workstation's
// list of companies).
bool EmpresaDisponivel(const QString& empresa);

// The condition that keeps a user without the right to see other sellers'
// prospects to his own: " where vendedor like '<name>%'".
QString CondicaoVendedor(const QString& nomeCompleto);
