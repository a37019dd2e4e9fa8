#pragma once
// Look-ups shared by the save rules of the registration tables and of the
// companies of the group.

#include <QString>
#include <QStringList>

#include <functional>

class Conexao;
class Consulta;
struct ErroBanco;

// The recno of the first row of `alvo` ("tabela.coluna" or
// "tabela.coluna1;coluna2") whose columns equal the values; empty when there
// is none (or the table does not exist).  `condicao` adds to the where clause.
QString RecnoEncontrado(Conexao& rede, const QString& alvo, const QStringList& valores, const QString& condicao);
// Whether the company is one the logged user may see (tempempresav<n>).
bool EmpresaVisivelUsuario(const QString& empresa);
// Whether a named save rule or delete check of that name exists.
bool FuncaoGravacaoExiste(const QString& nome);

// The child rows of the transport documents that carry an id of their own
// (a referenced document's `id_referencia`, a unit's `id_undtransporte`, a
// vehicle's `id_veiculo`) take the highest stored + 1 when the save finds it
// empty.  Two workstations may read the same highest id; the column's unique
// index refuses the slower one, which takes the next id and stores again.
//
// The own-id column of a table; empty for a table without one.
QString ColunaIdProprio(const QString& tabela);
// The highest stored own id + 1 (1 on an empty table), read on the given
// connection without messages: it also runs on a workstation's own
// connection in another thread.
qint64 ProximoIdProprio(Conexao& rede, const QString& tabela);
// Stores a new row whose own id the save filled: `tentativa` tries once and,
// when it fails, leaves the error in its argument.  A failure because the id
// was stored meanwhile by another workstation (or the server ended the
// insert as a deadlock victim) gives the row the next id and tries again,
// for a minute at most; any other failure ends at once.  With `coluna`
// empty (an id the user typed, or a table without one) one attempt only.
bool GravaComIdProprio(Conexao& rede, Consulta& linha, const QString& tabela, const QString& coluna,
                       const std::function<bool(ErroBanco& erro)>& tentativa);
