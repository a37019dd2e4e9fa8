#pragma once
// The barcode label job of the product register: the label count of each
// product (`estoque.CodBarra`), optionally taken from the period's purchases
// or internal entries or set to one label each, becomes rows of the scratch
// table `detalhe` (one per product, or one per grid variant with a
// quantity) for the label printing screen.
//
// Several workstations may run a job at once: a job counts its labels
// itself and prints what it counted, never a count read back from
// `estoque`, where another job may have written its own.  The counts the
// job leaves on its products (and the zeroing after the job) are written in
// one unit, for the products of the register's list only.

#include <QString>
#include <functional>

class Conexao;

struct OpcoesEtiqueta {
    bool codigoFabrica = false;       // "Em Função do Código Fábrica"
    bool umaEtiqueta = false;         // "Gerar (1) uma etiqueta para cada Produto"
    bool compras = false;             // "Gerar em Função das Compras"
    bool entradasInternas = false;    // "Gerar em Função das Entradas Internas"
    bool porGrade = false;            // "Gerar por grade"
    bool zerar = false;               // "Zerar a quantidade de etiquetas ..."
    QString inicio, fim;              // the period, "dd/mm/yyyy" (blank: open)
    QString ordem;                    // the register's sort column
    QString fantasia;                 // the company's full name on the labels (empty: the logged one's)
};

// Builds the job from the register's list statement (`sqlLista`, of which
// the text after "where" keeps the filter, order and limit) and its column
// list; answers the list statement the register shows afterwards (the
// products with labels).  `progresso`(position, maximum).  Empty when a
// statement failed (logged; the job is not to be printed).
QString GerarEtiquetas(const QString& sqlLista, const QString& colunas, const OpcoesEtiqueta& opcoes,
                       const std::function<void(int, int)>& progresso = {});
// The same on a workstation's links: `rede` the shared database, `tmp` its
// scratch database.
QString GerarEtiquetas(Conexao& rede, Conexao& tmp, const QString& sqlLista, const QString& colunas,
                       const OpcoesEtiqueta& opcoes, const std::function<void(int, int)>& progresso = {});
