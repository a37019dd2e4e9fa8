#pragma once
// What the desk's printouts list: the synthetic listing's rows (scratch
// recpagtp), the letter's rows (scratch parcela) and the receipt's tax id.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Consulta;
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

// ---- letters and the agreement ----------------------------------------------------------------

// "<city and state>, <weekday> <day> de <month> de <year>": the date line of
// the letters and of the agreement.
QString LinhaDataCobranca(const QString& cidadeEstado, const QDate& data);

// The wording of letter 1..5: its name ("Carta 1"), the paragraph above the
// table, the body below it, and whether it lists the receivables at all
// (letter 4 is a notice without a table).
struct TextosCarta {
    QString tipo, texto1, texto2;
    bool tabela = true;
};
TextosCarta TextosCartaCobranca(int carta, const QString& endereco, const QString& mensagem);

// The customer a letter, the agreement or the receipt is addressed to, by
// its fantasia; encontrado false (and everything empty) without a row.
struct ClienteCobranca {
    bool encontrado = false;
    QString nome, cpf, cgc, endereco, bairro, cidade, uf, cep, foneResidencial, foneComercial;
    QString logradouro, numero, inscricaoEstadual;
};
ClienteCobranca LeClienteCobranca(const QString& fantasia);
// The letter's address line; empty for a customer without a row.
QString EnderecoCarta(const ClienteCobranca& c);

// The creditor of the agreement: the company row of that description.
struct CredorCobranca {
    bool encontrado = false;
    QString razaoSocial, endereco, cnpj;
};
CredorCobranca LeCredorCobranca(const QString& empresa);

// ---- debit notice and receipt -----------------------------------------------------------------

// The current receivable's customer's rows of the list (the list's query run
// again) into recpagtp with their corrected value, the customer's name and
// CNPJ and a phone.  The number of rows written.
int MontaAvisoDebito(const TCobrancaArquivos& modulo);

// The receipt's description memo: the heading, the receivable's history
// padded to 78 characters with its value right-aligned in 10, and the two
// closing sentences.
QStringList LinhasMemoRecibo(const QString& historico, const Dinheiro& valor);
