#pragma once
// Related sale units of a product (`estoqueunidade`): a box of 12 sold as
// one line moves 12 base units.  A code typed on a line may name a related
// unit directly (its supplier or barcode code); the chooser then answers
// without showing.

#include "core/Globais.h"

#include <QString>

class Consulta;

// The price text of a level ("1" sale, "2" promotion, "3" resale, "4"
// promotion resale) read from a row with the columns precovenda,
// precopromocao, precorevenda and precopromocaorevenda; a price of 0 (or
// another level) gives the sale price.
QString PrecoDoNivel(const Consulta& linha, const QString& nivel);

// The with-code path of the chooser: the company's related unit whose
// `codigofornecedor` is the code fills UnidadeRelacionadaEscolhida (its
// description, unit, quantity and level price; the product's recno) and
// answers true; false, leaving it as it was, when there is none.
bool EscolheUnidadePorCodigo(const QString& codigo, const QString& nivel, const QString& empresa);

// A row of the product's related-unit list (columns unidade, qtde,
// descricao and the four prices) as the chooser hands it over: its
// description when not blank, unit, quantity and price at the level.
UnidadeRelacionada UnidadeDaLista(const Consulta& linha, const QString& nivel);
