#pragma once
// A value of the whole movement (the header's freight, its discount on the
// total, its surcharge) as each line carries its part of it.  The line's ICMS
// (CalcularIcmsItens) and the note's items read the parts from here, so that
// the base a line is taxed on holds the very freight and discount its item
// declares, and the parts add up to the header's value.

#include "core/Dinheiro.h"

#include <QList>
#include <QString>

#include <optional>

class Conexao;

// One line of a movement as a header value is spread over it.
struct LinhaRateio {
    QString recno;
    Dinheiro valor;  // the line's total
};

// `total` (rounded to cents) spread over the lines by their values, in
// cents: each line takes its share cut to the cent, and the cents left go
// one each to the lines the cut took the most from, the lowest recno first on
// a tie, so that the parts do not depend on the order the lines were read in.
// A line of no value (or a negative one) takes nothing, unless no line has a
// value: then they all weigh the same.  The parts come in the lines' order
// and add up to the total; a negative total is spread as its opposite.
QList<Dinheiro> RateiaPeloValor(Dinheiro total, const QList<LinhaRateio>& linhas);

// The movement's lines the note takes as its items (every line not of type
// "R") with their totals; nullopt when they could not be read.
std::optional<QList<LinhaRateio>> LinhasDoRateio(const QString& tabelaLinhas, const QString& empresa,
                                                 const QString& numero, Conexao* conexao = nullptr);
