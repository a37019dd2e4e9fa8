#pragma once
// The rights rows of one user (`vensenblob`): a right switched from its tree
// node, every row recreated from the catalogue, and another user's profile
// copied.  Recreating and copying each stand or fall as one unit.

#include <QString>

class Conexao;

// The `id_cfblob` a node of the rights tree stands for ("[0012] Incluir"
// gives "0012"); empty for a group, screen or action node without one.
QString IdDoNoDireito(const QString& textoNo);
// Stores "T" (or "F") in the one row the node stands for; false for a node
// without a row, or when the update failed.
bool MarcaDireitoNo(Conexao& conexao, const QString& textoNo, bool tem);

// Deletes the user's rows and creates one per catalogue line with the status
// given ("T" or "F"), in one transaction.
bool RecriaDireitos(const QString& apelido, const QString& idVendedor, const QString& status);

enum class ResultadoCopiaDireitos { Copiado, OrigemDesconhecida, Falhou };
// Replaces the target's rows by copies of the source user's (by nickname),
// in one transaction.  An unknown source changes nothing.
ResultadoCopiaDireitos CopiaPerfilDireitos(Conexao& conexao, const QString& apelidoOrigem, const QString& idDestino,
                                           QString* erro = nullptr);
