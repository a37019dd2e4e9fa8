#pragma once
// What the desk's printouts list: the synthetic listing's rows (scratch
// recpagtp), the letter's rows (scratch parcela) and the receipt's tax id.

#include "core/Dinheiro.h"

#include <QString>

class TCobrancaArquivos;

// The listed receivables, or only the marked ones when any is marked, into
// recpagtp with the customer's phone (commercial, else residential).  The
// number of rows written.
int MontaListagemSintetica(const TCobrancaArquivos& modulo);

// The list's receivables as the letter's rows (document, payment form, due
// date, value, cheque/bank/card).  Their total.
Dinheiro MontaLinhasCarta(const TCobrancaArquivos& modulo);

// The receipt shows the CPF unless it is empty or only its mask.
QString CpfCnpjRecibo(const QString& cpf, const QString& cgc);
