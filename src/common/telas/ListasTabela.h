#pragma once
// Lists and combo boxes filled from a table column.

#include <QString>

class Conexao;
class QComboBox;
class QListWidget;

// Clears the list, fills it with ValoresTabela and selects the first item.
void PreencheListaTabela(QListWidget* lista, Conexao& conexao, const QString& tabela, bool vazioPrimeiro,
                         const QString& coluna);

void PreencheListaTabela(QComboBox* lista, Conexao& conexao, const QString& tabela, bool vazioPrimeiro,
                         const QString& coluna);

// Fills the combo with the values of a column, without duplicates; the
// statement is lower-cased as a whole.  With `limpa` the items are emptied
// first, with `adicionaBranco` an item " " comes first.  A failed query
// leaves the box as it was.
void PreencheCombo(QComboBox* caixa, Conexao& conexao, const QString& tabela, const QString& coluna,
                   const QString& condicao, const QString& sufixoOrdem, bool adicionaBranco, bool limpa);

// Adds the distinct values of a column; the mode "Primeira Maiuscula" (no
// condition) writes them through PrimeiraMaiuscula.
void PreencheLista(QComboBox* caixa, Conexao& conexao, const QString& tabela, const QString& coluna,
                   const QString& condicaoOuModo, bool limpa);

// Adds the distinct values of a column to a check list (items that are
// checkable) and gives the n-th item the mark for the n-th row.
void PreencheCheckList(QListWidget* lista, Conexao& conexao, const QString& tabela, const QString& coluna,
                       const QString& condicao, bool marcado);
