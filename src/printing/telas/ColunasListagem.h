#pragma once
// The columns of a listing on the generic listing, laid out from a table of
// heading, width, field and format.  The layout fills some of its columns
// itself (ColunaPreenchida) and prints the others from the field they are
// bound to: a column past the filled ones given only a hint would print
// empty, so each column is set up the way its position needs.

#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"

#include <QString>

#include <initializer_list>

struct ColunaListagem {
    const char* titulo;  // UTF-8
    int largura;
    const char* campo;
    // "#,##0.00", "DD/MM/AA", "hh:mm"... or nothing.  A bound column takes
    // only the number formats (the layout prints its other fields as read).
    const char* formato = nullptr;
};

// One column, for listings whose columns are known only at run time.
inline void DefineColunaListagem(TGenerico01& g, int i, const QString& titulo, int largura, const QString& campo,
                                 const QString& formato = QString()) {
    g.Lb(i).texto = titulo;
    g.Lb(i).area.setWidth(largura);
    if (ColunaPreenchida(FormListagem::Generico01, i)) {
        g.Hint(i) = campo;
        if (!formato.isEmpty()) g.Origem.insert(campo, formato);
    } else {
        g.Db(i).campo = campo;
        if (formato.startsWith(u'#') || formato.startsWith(u',')) g.Db(i).mascara = formato;
    }
}

template <class Colunas = std::initializer_list<ColunaListagem>>
void DefineColunasListagem(TGenerico01& g, const Colunas& colunas) {
    int i = 0;
    for (const ColunaListagem& c : colunas)
        DefineColunaListagem(g, ++i, QString::fromUtf8(c.titulo), c.largura, QString::fromLatin1(c.campo),
                             c.formato ? QString::fromLatin1(c.formato) : QString());
    g.alinhaColunas();
}
