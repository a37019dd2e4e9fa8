#pragma once
// Reading a dataset's column by name when the column may be absent: the
// movement tables and their twins do not all carry the same columns.
#include "platform/db/Consulta.h"

namespace campos {

// The column's number; 0 when absent or null.
inline double N(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() ? f.comoReal() : 0.0;
}
// The column's display text, trimmed; empty when absent.
inline QString T(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() ? f.comoTexto().trimmed() : QString();
}
// The column's display text as it stands; empty when absent.
inline QString Bruto(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() ? f.comoTexto() : QString();
}
// The column's stored text, for a value copied as it is; empty when absent.
inline QString Sql(const Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    return f.valido() ? f.comoTextoSql() : QString();
}
// A number as the stock and line routines take it: display text, six decimals.
inline QString Exibe(double v) { return QString::number(v, 'f', 6).replace(u'.', u','); }

}  // namespace campos
