#pragma once
// Banco do Nordeste (004): the boleto's free field and nosso número, and
// the bank's own fields of its CNAB 400 file.  Bancos.cpp and Cnab.cpp put
// them in their tables; nothing else calls them.
//
// The account's `Carteira` is the two-digit operation code the barcode
// carries ("21": cobrança simples); the remittance's one-character wallet
// ("4": cobrança simples, the slip printed by the payee) comes from
// `ModalidadeCobrancaoutros`.  `NumeroConta` is the seven-digit account and
// its check digit after the "-".

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Cnab.h"

#include <QVector>

// The nosso número's check digit: modulo 11 with weights 2 to 8 over its
// seven digits; a rest of 0 or 1 gives 0.
int DigitoNossoNumeroNordeste(const QString& seteDigitos);

// The free field and the printed nosso número ("0000053-1"); `erro` names
// what the account lacks (the bank's name is put in front by MontaBoleto).
BoletoMontado BoletoNordeste(const ContaCedente& conta, const TituloCobranca& titulo);

// The fields of the 400 file between its common opening and trailers.
QVector<CampoCnab> CamposNordeste400();

// The values those fields take beyond the common ones, the account's and
// each title's, with the reason when they cannot be written.
void CompletaLeiauteNordeste(LayoutCnab& layout);

// Why a layout of the bank is not built (empty when it is).
QString MotivoLeiauteNordeste(bool cnab400);
