#pragma once
// Moving stock from one company of the group to another with a
// replenishment suggestion: for every product of the origin (filtered by
// group, subgroup and supplier) what the destination lacks to reach its
// minimum, never more than the origin holds.  The list is a TEMPORARY table
// `transfere` of the shared connection, so each workstation sees its own and
// the declared shared table of that name is never touched.
//
// Posting writes, in one transaction on the shared connection, an internal
// exit ("SI", kind "5") in the origin and an internal entry ("EI", kind "4")
// in the destination, one line per marked product each, moving both
// balances; then the list is emptied.
#include <QString>
#include <QStringList>

struct FiltroTransferencia {
    QStringList grupos, subGrupos, fornecedores;  // ticked items; empty: no filter
};

// Fills the list.  False, after its message, when a company is missing or
// both are the same.
bool CapturaTransferencia(const QString& origem, const QString& destino, const FiltroTransferencia& filtro);

// The weight of the marked lines (peso × sugestão).
double PesoTransferencia();

// The check of an edited line: false, after its message, when the
// suggestion is above the origin balance.
bool SugestaoTransferenciaValida(double sugestao, double saldoOrigem);

// sugestão × custo to four places, a half going to the even neighbour; 0
// without a cost.
double ValorTransferencia(double sugestao, double custo);

struct ResultadoTransferenciaEstoque {
    bool gravado = false;
    QString entrada, saida;
    QString erro;
};
// Posts the list.  Refused, after its message, for the same company twice or
// an empty list.  Any failure inside the unit gives the whole transfer up:
// rolled back, the list kept, the failure logged after the rollback and told.
ResultadoTransferenciaEstoque EfetivaTransferencia(const QString& origem, const QString& destino);
