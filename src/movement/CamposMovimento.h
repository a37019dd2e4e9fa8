#pragma once
// Reading the fields of the movement datasets, whose columns vary with the
// kind's table and the screen's query: a field the dataset lacks reads as
// empty (or zero).
#include "core/Dinheiro.h"
#include "platform/db/Consulta.h"

inline QString TextoCampo(const Consulta& c, const char16_t* campo) {
    const Campo f = c.campoSeExiste(QStringView(campo));
    return f.valido() ? f.comoTexto() : QString();
}

inline Dinheiro DinheiroCampo(const Consulta& c, const char16_t* campo) {
    const Campo f = c.campoSeExiste(QStringView(campo));
    return f.valido() ? Dinheiro::deDouble(f.comoReal()) : Dinheiro();
}
