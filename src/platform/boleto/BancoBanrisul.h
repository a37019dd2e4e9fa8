#pragma once
// Banrisul (041): the boleto's free field and nosso número, and the bank's
// own fields of its CNAB 400 and 240 files.  Bancos.cpp and Cnab.cpp put
// them in their tables; nothing else calls them.
//
// The account keeps the payee code the bank hands out in `CodigoCedente`:
// seven digits and their two control digits ("900015046"; the seven alone
// get the control digits computed, and "1102900015046", the branch in front
// as the files write it, is read as well).  `Carteira` is the bank's one-
// character wallet type of the files ("1": cobrança simples).

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Cnab.h"

#include <QVector>

// The bank's two control digits of a number (the nosso número, the free
// field, the payee code): modulo 10, then modulo 11 with weights 2 to 7 over
// the number and that digit; a rest of 1 raises the first digit by one (9
// becomes 0) and the second is taken again; a rest of 0 gives 0.
QString DuploDigitoBanrisul(const QString& digitos);

// The free field and the printed nosso número ("22832563-51"); `erro` names
// what the account lacks (the bank's name is put in front by MontaBoleto).
BoletoMontado BoletoBanrisul(const ContaCedente& conta, const TituloCobranca& titulo);

// Why a wallet type is not issued (empty when it is).
QString CarteiraRecusadaBanrisul(const QString& carteira);

// The fields of the 400 file (header, detail, trailer and the return's) and
// those of the 240 file that differ from FEBRABAN's (put in their place).
QVector<CampoCnab> CamposBanrisul400();
QVector<CampoCnab> CamposBanrisul240();

// The values those fields take beyond the common ones, the account's and
// each title's, with the reason when they cannot be written.
void CompletaLeiauteBanrisul(LayoutCnab& layout, bool cnab400);
