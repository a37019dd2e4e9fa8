#pragma once
// What the banks' free fields are built from: the digits of the account's
// texts at fixed widths and the weighted sums of their check digits.  The
// rules of the older banks sit in Bancos.cpp; a bank added later keeps its
// rule in a file of its own (BancoBanrisul.cpp, ...), and MontaBoleto
// calls it.

#include "platform/boleto/Bancos.h"

#include <QString>

namespace campolivre {

QString Digitos(const QString& t);
// Right-aligned with zeros; empty when the number does not fit, and when the
// text holds no digit at all: an account field left blank must not become
// zeros in a barcode the bank will not know.
QString Zeros(const QString& t, int tamanho);
QString Zeros(qint64 n, int tamanho);
// The weighted sum with weights 2, 3 … limite from the right, repeating.
int SomaPesos(const QString& d, int limite);
// Modulo 11, weights 2–9; 11 − rest, and 0 when that is above 9.
int Modulo11Acima9Zero(const QString& d);
// Modulo 11, weights 2–9; rest 0 or 1 gives 0, else 11 − rest.
int Modulo11Resto01Zero(const QString& d);
// The two check digits the state banks' key carries (the "ASBACE" key of
// Banestes and BRB, and Banrisul's free field, nosso número and payee
// code): D1 modulo 10, D2 modulo 11 with weights 2–7 over the key and D1;
// a rest of 1 raises D1 by one (9 becomes 0) and D2 is taken again, a rest
// of 0 gives 0, any other 11 − rest.
QString DuploDigito(const QString& chave);

// One bank's share of a boleto: the 25 digits and the nosso número as
// printed, or why the account cannot have them.
struct Parte {
    QString campoLivre, nossoNumero, erro;
};
Parte Falta(const QString& o_que);

Parte Banrisul(const ContaCedente& c, const TituloCobranca& t);
Parte Nordeste(const ContaCedente& c, const TituloCobranca& t);
Parte Brb(const ContaCedente& c, const TituloCobranca& t);
Parte Banestes(const ContaCedente& c, const TituloCobranca& t);
Parte Mercantil(const ContaCedente& c, const TituloCobranca& t);

// Why a Banrisul wallet type is not issued here (empty when it is).
QString CarteiraBanrisulRecusada(const QString& carteira);
// Banco do Nordeste's nosso número check digit: modulo 11 with weights 2
// to 8 over its seven digits; a rest of 0 or 1 gives 0.
int DigitoNossoNumeroNordeste(const QString& seteDigitos);

// BRB knows the payee by ten digits, its branch (3) and its account with
// the account's check digit (7): the account's payee code when it holds
// them, else the branch and account typed on the account.  Empty when
// neither gives ten digits.
QString CodigoBeneficiarioBrb(const QString& codigoCedente, const QString& agencia, const QString& conta);
// Why a BRB modality ("carteira") is not issued here (empty when it is).
QString ModalidadeBrbRecusada(const QString& carteira);

}  // namespace campolivre
