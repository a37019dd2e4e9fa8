#pragma once

// What the files of the finance entries screen share: the text of a fixed
// table's entry, the marks of the list per screen, and the check of one
// entry of a check list.

#include <QHash>
#include <QListWidget>
#include <QSet>
#include <QString>

class TCprContas;

namespace cpr_contas {

inline QString S(const char* t) { return QString::fromUtf8(t); }

inline QSet<QString>& Marcas(TCprContas* t) {
    static QHash<TCprContas*, QSet<QString>> porTela;
    return porTela[t];
}

inline void Marca(QListWidget* lista, const QString& texto, bool marcado) {
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto) lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

}  // namespace cpr_contas
