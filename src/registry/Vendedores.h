#pragma once
// The writing rules of the users register (table `vendedor`): a new row and
// its identifier, the nickname check, the rename cascade of a person's name
// and the deletion of a person.  No widgets: the screen asks its questions
// first and calls these; each of them stands or falls as one unit.

#include "customers/SaidasCadastro.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>

class Conexao;
class Consulta;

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
// (the restaurant and production tables only when they have rows; a table
// without the column is skipped), in one transaction.  Nothing happens when the names are equal or either is empty.
// False when any statement failed: then no table changed, `motivo` holds
// the reason in Portuguese and the server's text is logged.
bool RenomeiaVendedor(Conexao& conexao, const QString& antigo, const QString& novo, QString* motivo = nullptr);

// Deletes the person's row, its accessible-company rows (by nickname) and its
// rights rows (by identifier) in one transaction, after the refusals: a
// commission or payable, or a sale, that names the person.  Empty when
// deleted; otherwise the refusal, or a failure told in Portuguese
// (ExclusaoNaoFeita), the server's text logged.
QString ExcluiVendedor(Conexao& conexao, qint64 recno);

// The list filter's birthday range ("dd/mm" to "dd/mm") as an SQL condition
// on `aniversario`: (month, day) pairs compared, so 10/01 to 20/03 takes
// 25/02; a range whose end comes before its start wraps at the year's end.
// Empty when either box is not a valid day and month.
QString CondicaoAniversario(const QString& inicio, const QString& fim);
// A typed code as stored: the whole number zero-filled to four digits;
// empty for an empty text.
QString CodigoVendedor(const QString& texto);

// ---- the register's list and filter -------------------------------------------------------

// The list's columns: every column but the pictures (read one row at a time),
// and the monthly cost as `total`.
QString ColunasListaVendedor();
// Active staff, the list's first condition.
inline const QString CondicaoVendedoresAtivos = QStringLiteral("(demissao is null or demissao=' ')");
// "select <columns> from vendedor [where <condition>] order by <order>".
QString SqlListaVendedor(const QString& condicao, const QString& ordem);

struct FiltroVendedor {
    QString nome, setor, funcao, apelido, empresa, identidade;
    QString aniversarioInicio, aniversarioFim;  // "dd/mm"
    QString admissaoInicio, admissaoFim;        // "dd/mm/yyyy"
    QString mesContratacao;                     // "01".."12" or empty
    bool ativo = true, demitido = true, salario = false;
};
struct CondicaoFiltroVendedor {
    QString condicao;  // for the where clause; every typed text quoted
    QString resumo;    // the readable summary used as a listing title
};
CondicaoFiltroVendedor MontaFiltroVendedor(const FiltroVendedor& filtro);

// ---- field rules -------------------------------------------------------------------------

enum class DataDigitada { Vazia, Valida, Invalida };
// A date box: blank or a zero day empties it; anything else must be a date.
DataDigitada LeDataVendedor(const QString& texto, QDate* data = nullptr);
// A shift time "hh:mm": a blank hour empties it; anything else must be a
// time.  "00:30" is a time like any other (a night shift starts then).
// False when it is no time; `guardado` gets the text to store.
bool LeHoraVendedor(const QString& texto, QString* guardado);
// Another row (other recno) already has the code.
bool CodigoVendedorEmUso(Conexao& conexao, const QString& codigo, qint64 recno);
// The refusal of a CPF for the row (empty when accepted): wrong check digits
// (Brazilian installations only), or the same CPF on another row of the
// same company.  `digito` tells which of the two refused.
QString RecusaCpfVendedor(Conexao& conexao, const QString& cpf, const QString& empresa, qint64 recno,
                          bool* digito = nullptr);

// ---- saving ----------------------------------------------------------------------------

// A refused save: the message (empty when the check showed its own), the tab
// and control to show, and the list column to select.
struct RecusaVendedor {
    bool recusado = false;
    QString mensagem;
    QString aba;
    QString controle;
    QString coluna;
};
// The save's checks in their order, on the row's texts by lower-case column
// name.  `recno` 0 for a new row.
RecusaVendedor ConfereVendedor(Conexao& conexao, const QHash<QString, QString>& linha, qint64 recno);
// Writes an edited row: the mobile phone and the sector, then every other
// changed column, under BloqueioVendedor so that no other station takes the
// nickname meanwhile.  Empty when written; otherwise the refusal or error.
QString GravaVendedorAlterado(Conexao& conexao, Consulta& dados, qint64 recno);
// The edited row and, when its name changed, the rename cascade, in one
// transaction: a cascade that fails leaves the row with its old name too.
// Empty when written; otherwise the refusal or error.
QString GravaVendedorComNome(Conexao& conexao, Consulta& dados, qint64 recno, const QString& antigo,
                             const QString& novo);
// Removes the presence rows of dismissed users.
void LimpaPresencaDemitidos(Conexao& conexao);

// ---- side tabs ----------------------------------------------------------------------------

// Gives the person every activity of the sector he lacks; the number added,
// or -1 when an insert was refused (logged by the executor; the activities
// added stay, and a second run adds the rest).
[[nodiscard]] int ImportaAtividadesSetor(Conexao& conexao, const QString& idVendedor, const QString& idSetor);
// The person already has the activity on another row.
bool AtividadeRepetida(Conexao& conexao, const QString& idVendedor, const QString& idAtividade, qint64 recno);
// The e-mail list file (NomeArquivoListaEmail, GravaListaEmail) is the
// registers' shared one: customers/SaidasCadastro.h.
// The labour expenses statement: active staff with a salary, highest total
// first; `mensal` leaves out the charges that are not paid every month.
QString SqlDespesasTrabalhistas(bool mensal);
