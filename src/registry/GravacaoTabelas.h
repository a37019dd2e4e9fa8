#pragma once
// Look-ups shared by the save rules of the registration tables and of the
// companies of the group.

#include <QString>
#include <QStringList>

class Conexao;

// The recno of the first row of `alvo` ("tabela.coluna" or
// "tabela.coluna1;coluna2") whose columns equal the values; empty when there
// is none (or the table does not exist).  `condicao` adds to the where clause.
QString RecnoEncontrado(Conexao& rede, const QString& alvo, const QStringList& valores, const QString& condicao);
// Whether the company is one the logged user may see (tempempresav<n>).
bool EmpresaVisivelUsuario(const QString& empresa);
// Whether a named save rule or delete check of that name exists.
bool FuncaoGravacaoExiste(const QString& nome);
