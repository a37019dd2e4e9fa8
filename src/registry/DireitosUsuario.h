#pragma once
// The rights rows of one user (`vensenblob`): a right switched from its tree
// node, every row recreated from the catalogue, and another user's profile
// copied.  Recreating and copying each stand or fall as one unit.

#include <QString>
#include <QStringList>

#include <functional>

class Conexao;

// The `id_cfblob` a node of the rights tree stands for ("[0012] Incluir"
// gives "0012"); empty for a group, screen or action node without one.
QString IdDoNoDireito(const QString& textoNo);
// Stores "T" (or "F") in the one row the node stands for; false for a node
// without a row, or when the update failed.
bool MarcaDireitoNo(Conexao& conexao, const QString& textoNo, bool tem);

// Deletes the user's rows and creates one per catalogue line with the status
// given ("T" or "F"), in one transaction.  Nothing is shown while the
// transaction is open: a failure is logged after the rollback and told by
// the caller.
bool RecriaDireitos(const QString& apelido, const QString& idVendedor, const QString& status);

enum class ResultadoCopiaDireitos { Copiado, OrigemDesconhecida, Falhou };
// Replaces the target's rows by copies of the source user's (by nickname),
// in one transaction.  An unknown source changes nothing.  On failure
// `erro` gets the reason in Portuguese, the server's text being logged.
// `progresso` hears (done, total) as the statements run, for the copy's
// gauge.
ResultadoCopiaDireitos CopiaPerfilDireitos(Conexao& conexao, const QString& apelidoOrigem, const QString& idDestino,
                                           QString* erro = nullptr,
                                           const std::function<void(int, int)>& progresso = {});
// The pick list of the copy's source box: active users that have a password.
QString FiltroOrigemCopiaDireitos();

// The rights groups of the editor's list, "Todos" first.  They match
// `principal` by the server's comparison, which ignores case and accents.
const QStringList& GruposDireitos();
// The rows of one group of the user, for the rights tree ("Todos" is a
// group of its own), and the rows that carry a mobile tag, for the tablet tree.
QString SqlArvoreDireitos(const QString& grupo, const QString& idVendedor);
QString SqlArvoreTablet(const QString& idVendedor);
// The user has rows older than the rights catalogue (or undated): they are
// to be brought into line with it before they are shown.
bool DireitosDesatualizados(Conexao& conexao, const QString& idVendedor);
// Grants or withdraws every right of the user, logged under "Direitos".
bool MarcaTodosDireitos(Conexao& conexao, const QString& idVendedor, const QString& nome, bool tem);
