#pragma once
// A list the caller knows holds no row (a work table it has just emptied on
// its link, the lines of a header whose number its own save drew) opened
// without asking the server, with the columns a `select *` of the same table
// answered on the same link before.  Those are kept only while no structure
// change has been seen since (Conexao::mudancasExternas()); any other time
// the list is read as before.
#include <QString>

class Conexao;
class Consulta;

// Keeps the columns of `lida`, just opened on a `select *` of `tabela`
// alone, for the next empty list of that table on its link.
void GuardaColunasDaLista(const Consulta& lida, const QString& tabela);
// Opens `lista` on `sql` (a `select *` of `tabela` the caller knows answers
// no row) without a statement, when the columns of `tabela` on `conexao`
// are kept; false, and nothing done, when they are not.
bool AbreListaSabidaVazia(Consulta& lista, Conexao& conexao, const QString& sql, const QString& tabela);
// Reads `sql` (a `select *` of `tabela`) into `lista` on `conexao`, keeping
// the columns for a later empty list; the result of the read.
bool AbreListaGuardandoColunas(Consulta& lista, Conexao& conexao, const QString& sql, const QString& tabela);
