#pragma once
// The rights and options tables drawn as a four-level tree (group, screen,
// action, detail), for the rights editor and the option pages.

#include <QIcon>
#include <QList>
#include <QString>

class Conexao;
class QProgressBar;
class QTreeWidget;
class QWidget;

// Item data role holding the picture number of a tree node (0 group, 1 off,
// 2 on, 3 off and found, 4 on and found; or the row's picture column).
inline constexpr int PapelFiguraArvore = Qt::UserRole + 1;
// Item data role holding the entry's key (`nome`) and `recno`, when the SQL
// selects them, on entry nodes.
inline constexpr int PapelNomeArvore = Qt::UserRole + 2;
inline constexpr int PapelRecnoArvore = Qt::UserRole + 3;

// Fills the tree from the SQL text (rows ordered by principal, secundario,
// terciario, quaternario) opened on the connection, and returns the number
// of entries whose text contains the search text (case ignored).  `gauge`
// and `progresso` may be null.  With `figurasDasColunas` the pictures come
// from the columns imagempri, imagemsec, imagemter and imagem; otherwise from
// the status.  `imagens` is the caller's picture list, picked by number.
int MontaArvoreOpcoes(QTreeWidget* arvore, QProgressBar* gauge, QWidget* progresso, Conexao& conexao,
                      const QString& sql, bool expande, bool figurasDasColunas, const QString& busca,
                      const QList<QIcon>& imagens = {});
