#pragma once

// The small rules the files of the sales and purchase screen share: the wait
// cursor, a column's text, the commands a kind's layout shows or hides, a
// dataset's edit state and the shown columns of a grid.

#include "platform/db/Consulta.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QHeaderView>
#include <QList>
#include <QString>

namespace estoque_saida {

struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

inline QString Texto(const Consulta& c, const char16_t* campo) {
    if (!c.ativo() || c.vazio()) return QString();
    const Campo f = c.campoSeExiste(QString::fromUtf16(campo));
    return f.valido() ? f.comoTexto() : QString();
}

inline const char16_t* const TodosBotoes[] = {
    u"BtEntrega", u"BtGrade", u"BtBoleto", u"BtSerie", u"BtCancelaVenda", u"BtExpedicao", u"BtValidade", u"BtNfe",
    u"BtNfc", u"BtNfeSe", u"BtVidro", u"BtFornecedor", u"BtKit", u"BtClonar", u"BtTransfere", u"BtPisCofins",
    u"BtImposto", u"BtCapturaXmlCompra", u"BtEtiqueta", u"CalcularPreco", u"BtClientePotencial", u"BtImportacao"};

inline bool Inserindo(const Consulta* c) { return c && c->estado() == EstadoConsulta::Insercao; }
inline bool Pendente(const Consulta* c) { return c && c->estado() != EstadoConsulta::Navegacao; }

// The shown columns of a grid, left to right.
inline QList<int> ColunasVisiveis(const GradeDados* g) {
    QList<int> c;
    if (!g->model()) return c;
    for (int visual = 0; visual < g->horizontalHeader()->count(); ++visual) {
        const int logica = g->horizontalHeader()->logicalIndex(visual);
        if (!g->isColumnHidden(logica)) c << logica;
    }
    return c;
}

}  // namespace estoque_saida
