#pragma once
// The writing rules of the users register (table `vendedor`): a new row and
// its identifier, the nickname check, the rename cascade of a person's name
// and the deletion of a person.  No widgets: the screen asks its questions
// first and calls these; each of them stands or falls as one unit.

#include <QMap>
#include <QString>

class Conexao;

// The server lock under which identifiers and nicknames of users are taken.
inline const QString BloqueioVendedor = QStringLiteral("zelvar.vendedor");

// The nickname belongs to a row other than `recno` (letter case ignored,
// dismissed or not): a nickname is a login name and must stay unique.
bool ApelidoEmUso(Conexao& conexao, const QString& apelido, qint64 recno);
// The identifier of a new user: above every `vendedor.id_vendedor` and every
// `revenda.id_revenda`.  Only meaningful under BloqueioVendedor.
qint64 ProximoIdVendedor(Conexao& conexao);

struct VendedorGravado {
    bool gravado = false;
    QString recusa;      // the message for the user when not written
    qint64 recno = 0;
    qint64 idVendedor = 0;
};
// Inserts a user row with the columns given (names as in the table; no
// recno, no id_vendedor).  Under BloqueioVendedor the nickname is checked and
// the identifier taken, so two stations saving at once get distinct ones.
// `senha` is the typed password: stored only as its length-20 code, and
// never for a rights model ("MODELO").
VendedorGravado InsereVendedor(Conexao& conexao, QMap<QString, QString> colunas, const QString& senha);

// Rewrites the person's name in the movement, finance and customer tables
// (the restaurant and production tables only when they have rows), in one
// transaction.  Nothing happens when the names are equal or either is empty.
// False (and the error in `erro`) when any statement failed: then no table
// changed.
bool RenomeiaVendedor(Conexao& conexao, const QString& antigo, const QString& novo, QString* erro = nullptr);

// Deletes the person's row, its accessible-company rows (by nickname) and its
// rights rows (by identifier) in one transaction, after the refusals: a
// commission or payable, or a sale, that names the person.  Empty when
// deleted; otherwise the refusal or the error.
QString ExcluiVendedor(Conexao& conexao, qint64 recno);

// The list filter's birthday range ("dd/mm" to "dd/mm") as an SQL condition
// on `aniversario`: (month, day) pairs compared, so 10/01 to 20/03 takes
// 25/02; a range whose end comes before its start wraps at the year's end.
// Empty when either box is not a valid day and month.
QString CondicaoAniversario(const QString& inicio, const QString& fim);
// A typed code as stored: the whole number zero-filled to four digits;
// empty for an empty text.
QString CodigoVendedor(const QString& texto);
