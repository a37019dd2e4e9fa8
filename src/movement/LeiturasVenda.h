#pragma once
// The key under which the actions on one document's lines (a code typed, a
// line saved, the next line ...) share the company's settings read by the
// first of them: the data module and its header row as stored.  Empty while
// the header is not stored yet: each action then reads for itself.
#include "movement/EstMovDb.h"
#include "platform/db/Consulta.h"

#include <QString>

inline QString ChaveLeiturasVenda(TEstoqueArq& arq) {
    const Campo recno = arq.Venda.campoSeExiste(u"recno");
    if (!recno.valido() || recno.isNull() || recno.comoTexto().trimmed().isEmpty()) return QString();
    return QString::number(reinterpret_cast<quintptr>(&arq), 16) + u'/' + arq.tipo().TabelaMovimento + u'/' +
           recno.comoTexto().trimmed();
}
