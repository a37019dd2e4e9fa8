#pragma once
// Puts into the current row of a dataset the row a routine has just read
// itself, so that a list keeps one row up to date without reading the whole
// list again (a header whose total the lines have just changed):
//
//   Consulta linha(&rede);   // select * from venda where recno=...
//   ... the routine's own update, journal and error handling ...
//   TomaLinhaLida(lista, linha, {{"total", totalGravado}});
//
// Every field of the row the dataset reads from the server takes the bytes
// of the field of the same name in `lida`'s current row (a null stays null);
// `trocas` gives, as the server's text, the value a field takes instead (a
// value the routine has written after the read; a null array for a null).  Calculated fields are
// computed again.  No statement is sent and no event of the dataset or of
// its fields runs; watchers are told the row changed.
//
// False, and the dataset as it was, when it is not browsing a row, when
// `lida` has no current row, or when a field of the dataset is not in
// `lida` (the two read different columns): the caller then reads the list
// again as before.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class Consulta;

// `prefixo`: the dataset's field "x" takes `lida`'s field prefixo + "x"
// (one read that brings two tables' rows names one of them apart).
bool TomaLinhaLida(Consulta& destino, const Consulta& lida, const QList<QPair<QString, QByteArray>>& trocas = {},
                   const QString& prefixo = QString());
// The same for a row the dataset does not hold yet (a row just inserted by
// the caller's own statement): put before the `antesDa`-th row (1-based), or
// after the last one when 0, and current.
bool AnexaLinhaLida(Consulta& destino, const Consulta& lida, const QString& prefixo = QString(), int antesDa = 0);
// The select list (",a.`coluna` as `prefixo+campo`,...") that reads the
// dataset's server fields from `tabela` read as `alias`, for a read the two
// routines above take a row from; empty when a field is no plain column of
// that table, or the names are not plain identifiers.
QString ColunasDaLista(const Consulta& lista, const QString& tabela, const QString& alias, const QString& prefixo);
