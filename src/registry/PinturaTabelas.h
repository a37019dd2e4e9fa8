#pragma once
// How the registration window paints a cell of its main grid: alternate
// rows, the selected cell, read-only columns, and the colours some tables
// give their rows (system messages solved or not, the bank balance by sign).
// The decision is plain data in, colours out, so it is checked without a
// window; the grid's delegate only fills and draws.

#include <QColor>
#include <QString>
#include <functional>

struct CelulaTabela {
    QString tabela;     // the table of the grid's statement (lower case)
    QString conjunto;   // the grid's dataset name ("Saldo", "TabGen")
    QString coluna;     // the cell's field name
    bool recnoPar = false;
    bool selecionada = false;  // selected and focused
    bool leitura = false;      // the field is read-only
    // A value of the row being painted, by field name (empty when none).
    std::function<QString(const QString& campo)> valor;
};

struct CorCelula {
    QColor fundo;   // invalid: the column's own colour
    QColor texto;   // invalid: the grid's text colour
    bool figura = false;        // the cell shows the picture stored in it (no text)
    bool figuraOrganizador = false;  // the organizer picture, the text 27 pixels on
    bool vazia = false;         // nothing is drawn
};

CorCelula CorCelulaTabela(const CelulaTabela& c);
