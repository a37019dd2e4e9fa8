#pragma once
// The barcode label job of the product register: the label count of each
// product (`estoque.CodBarra`), optionally taken from the period's purchases
// or internal entries or set to one label each, becomes rows of the scratch
// table `detalhe` (one per product, or one per grid variant with a
// quantity) for the label printing screen.

#include <QString>
#include <functional>

struct OpcoesEtiqueta {
    bool codigoFabrica = false;       // "Em Função do Código Fábrica"
    bool umaEtiqueta = false;         // "Gerar (1) uma etiqueta para cada Produto"
    bool compras = false;             // "Gerar em Função das Compras"
    bool entradasInternas = false;    // "Gerar em Função das Entradas Internas"
    bool porGrade = false;            // "Gerar por grade"
    bool zerar = false;               // "Zerar a quantidade de etiquetas ..."
    QString inicio, fim;              // the period, "dd/mm/yyyy" (blank: open)
    QString ordem;                    // the register's sort column
};

// Builds the job from the register's list statement (`sqlLista`, of which
// the text after "where" keeps the filter, order and limit) and its column
// list; answers the list statement the register shows afterwards (the
// products with labels).  `progresso`(position, maximum).  Empty when a
// statement failed (logged; the job is not to be printed).
QString GerarEtiquetas(const QString& sqlLista, const QString& colunas, const OpcoesEtiqueta& opcoes,
                       const std::function<void(int, int)>& progresso = {});
