#pragma once
// What another workstation changed in the customers, the companies or the
// states, told through a count in the shared database (`mudancacadastro`).
// Every unit that writes one of those tables on the shared connection
// raises the count before its COMMIT (ConfiguraContagemCadastro).  A sale
// keeps rows of those tables for the length of the document (the customer's
// price level and tax profile, the company's settings, the state's rates):
// its line reads the count with the product, and a count other than the one
// seen before drops every kept value, so that nothing another workstation
// changed decides a refusal or a price from an old row.

#include <QString>

class Conexao;
class Consulta;

// The tables whose writes raise the count.
inline const char* const TabelasContadasCadastro[] = {"cliente", "empresa", "estado"};

// Makes the connection raise the count for every unit that writes one of
// the counted tables.
void ConfiguraContagemCadastro(Conexao& conexao);

// The column that brings the count with a read of another table (append it
// to the read's column list); empty when the database has no count yet.
QString ColunaMudancasCadastro(Conexao& conexao);

// Takes the count a read brought (the column above): when it is not the
// one seen last on this link (or none was seen yet), every kept value of
// the process is dropped (Conexao::avisaMudancaDeDados).  True when they
// were dropped.
bool NotaMudancasCadastro(const Consulta& lida);
