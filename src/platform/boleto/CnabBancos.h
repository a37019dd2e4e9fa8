#pragma once
// The CNAB layouts of the banks whose rules sit in files of their own
// (BancoBanrisul.cpp, BancoBrb.cpp, ...): each file builds its bank's
// table and the hooks of its layouts, and Cnab.cpp lists them with the
// others.  A layout a bank's file does not build has a reason (": ..."
// after the common refusal), empty for one that is built.

#include "platform/boleto/Cnab.h"

// One field of a table: positions from and to, 1-based and inclusive, as
// the banks' manuals write them.
CampoCnab CampoCnabDe(const char* registro, const char* campo, int inicio, int fim, char picture, const char* fonte);

// Banrisul's fields of its 400 file (header, detail, trailer and the
// return's) and those of its 240 file that differ from FEBRABAN's (put in
// their place); its values of the account and of each title.
QVector<CampoCnab> CamposBanrisul400();
QVector<CampoCnab> CamposBanrisul240();
void CompletaLeiauteBanrisul(LayoutCnab& layout, bool cnab400);

// Banco do Nordeste's fields of its 400 file between the convention's
// opening and trailers, and its values of the account and of each title;
// it has no 240.
QVector<CampoCnab> CamposNordeste400();
void CompletaLeiauteNordeste(LayoutCnab& layout);
QString MotivoLeiauteNordeste(bool cnab400);

// BRB's own 400-position layout ("DCB"): header and record 01 out, header,
// record 1 and trailer back; it has no 240.
LayoutCnab LeiauteBrb400();
QString MotivoLeiauteBrb(bool cnab400);

// Banestes' fields of its 400 files (header, the title's record, the
// return's record) and of its 240 files where they differ from FEBRABAN's;
// Cnab.cpp puts them in place of the common ones they overlap.
QVector<CampoCnab> CamposBanestes400();
QVector<CampoCnab> CamposBanestes240();
// What the bank's layouts read and write beyond the tables: its values of
// the account and of each title, its reading of a returned title, and which
// optional records it takes.
void CompletaLeiauteBanestes(LayoutCnab& layout, bool cnab400);

// Banco Mercantil: no file is built.
QString MotivoLeiauteMercantil(bool cnab400);
