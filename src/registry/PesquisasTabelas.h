#pragma once
// The F3 look-ups of the registration window as data: for a table (or a
// dedicated dataset) and one of its columns, which window the look-up opens
// (table, display columns with their shares, condition, return column,
// width, caption, rights key) and where the chosen value goes.  A column
// without a row looks nothing up.
//
// Conditions that depend on the record are built from its values through
// the quoting routine.

#include "common/PesquisaF3.h"

#include <QString>
#include <functional>
#include <vector>

struct PesquisaColuna {
    QString tabela;   // the grid's table or dedicated dataset, lower case
    QString coluna;   // the column, lower case; "*" any column
    bool auxiliar = false;  // the detail grid's rows
    // The window's arguments for the current record (campo and controle
    // are the window's to fill).
    std::function<ArgumentosPesquisaF3(const Consulta& registro)> monta;
    QString destino;  // the column written (empty: the column itself)
    bool proxima = false;   // the selection moves one column right after a pick
    // After a pick: what else the record takes (a description, an id).
    std::function<void(Consulta& registro, const QString& valor)> depois;
};

// The look-up of a column (letter case ignored), or nullptr.
const PesquisaColuna* PesquisaDaColuna(const QString& tabela, const QString& coluna, bool auxiliar);

// The kinds several columns share.
ArgumentosPesquisaF3 PesquisaEmpresas(const QString& titulo = QStringLiteral("Relação de Empresas"));
ArgumentosPesquisaF3 PesquisaEmpresasGrupo(const QString& titulo = QStringLiteral("Relação de Empresas"));
ArgumentosPesquisaF3 PesquisaClientesEmpresa(bool comCgc, int largura = 450, int l1 = 60, int l2 = 40, int l3 = 0);
ArgumentosPesquisaF3 PesquisaTrabalhadores();
ArgumentosPesquisaF3 PesquisaEstados();
ArgumentosPesquisaF3 PesquisaResponsaveis();

// The condition of the kit components' look-up: the product kinds the four
// options allow, and the kit's company.
QString CondicaoComponentesKit(bool servico, bool produto, bool materiaPrima, bool locacao, const QString& empresa);
