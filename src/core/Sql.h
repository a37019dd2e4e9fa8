#pragma once
// The routines every screen reads and changes data through.
//
// Opening: AbreSql opens a query and, when the server refuses, acts on the
// kind of error: repairs a crashed table, has the table registry rebuild a
// missing table or column, reconnects and retries a lost connection (only a
// lost connection: a syntax error is logged and reported, never retried).
//
// Executing: ExecutaSql runs a statement on the shared connection, logs
// failures to the activity log and, on a replicating machine, appends the
// statement to the local journal.  The local, scratch and capture executors
// never journal.
//
// Record access: single values, look-ups into the shared result arrays,
// openers by key, inserting and updating a dataset's record, and the tests of
// tables and columns.  Every value reaches SQL through Aspas (the one quoting
// routine); table and column names are code's, and those read from a dataset
// are checked as identifiers before use.
//
// The connection arguments that may be left out mean the shared connection
// FormProceda->ZelvarRede.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QString>
#include <functional>

class Conexao;

// ---- hooks -------------------------------------------------------------------
// The table registry sets these at start-up.  The name handed to
// ReestruturaTabelaGancho is "loc\<table>" for a per-machine local table,
// "tmp\<table>" for a scratch table, or the plain table name of a shared one;
// it answers whether the name was known.
inline std::function<bool(const QString& nome)> ReestruturaTabelaGancho;
// Creates this month's activity-log table, or adds its missing columns.
// Unset: the log writer creates the table itself.
inline std::function<void(const QString& tabela)> CriaLogGancho;
// Ends the process at once (after an unrecoverable database failure or the
// user's refusal to keep retrying).  Unset: a clean exit with the code.
// Tests replace it; when it returns, the routine that called it gives up and
// returns failure.
inline std::function<void(int codigo)> EncerraProcessoGancho;
// The pauses between retries (500 ms in AbreSql, 2 s in AbreSqlRepetindo).
// Unset: the thread sleeps.
inline std::function<void(int milissegundos)> EsperaGancho;

// ReconectaBanco waits this long between two attempts, and gives up (with a
// message, leaving the program to be closed) when the server has not come
// back after LimiteReconexaoMs of trying.
inline int PausaReconexaoMs = 1000;
inline int LimiteReconexaoMs = 120000;

void EncerraProcesso(int codigo);
void EsperaMilissegundos(int milissegundos);

// ---- opening queries ------------------------------------------------------------
// Closes the query, points it at the connection (connecting it when needed),
// sets the text and opens it, then acts on a failure as described above.
// True when the query is open or the failure was handled (a missing shared
// table, an empty text, a repaired table): callers test ativo() for rows.
// False for an error that was only logged, or a lost connection without
// `repete`.
bool AbreSql(Consulta& consulta, Conexao& conexao, const QString& sql, bool repete = true);
// Closes and reopens the connection's link (opens it when a failed attempt
// left it closed); when the link is to this machine's private server and
// that server no longer answers, starts it again first (see
// ReativaServidorLocal).  Then pauses between attempts; after five failures in a row
// asks whether to go on, and ends the process when the user says no.  False
// when it gave up (LimiteReconexaoMs), and at once inside a transaction: a
// unit does not survive its link, so nothing reconnects under it.
bool ReconectaBanco(Conexao& conexao);
// Opens with up to three passes, repairing or rebuilding the table between
// them; a statement on a "tmp" table gives up at the first failure.
bool AbreSqlRepetindo(Consulta& consulta, Conexao& conexao, const QString& sql, bool mostra = true);
// Opens once: no repair, no retry; with `mostra` the failure is shown and
// logged ("system open 3").
bool AbreConsulta(Consulta& consulta, Conexao& conexao, const QString& sql, bool mostra = true);
// A read whose answer decides what gets written.  Outside a transaction it
// is AbreSql's (repair, rebuild, reconnection); inside one the query is
// opened once and a failure only logged: a repair or a rebuild would commit
// the unit halfway, a new link would run its rest outside it, and a message
// would hold its locks while the user reads.  True when the query is open,
// with rows or none, and for a table that does not exist (no rows, the query
// closed); false when the read failed (the query's erro() says why).
[[nodiscard]] bool AbreLeitura(Consulta& consulta, Conexao& conexao, const QString& sql);

// ---- executing statements ---------------------------------------------------------
// Every executor replaces a link the server dropped before the statement
// (outside a transaction only: inside one the statement fails), starting
// this machine's private server again when it is the one gone.  A statement
// whose link broke while it ran is reported as failed, never sent again.
// A failure is logged ("Executa Sql Rede", "Executa Sql Tmp", "Executa Sql
// Temporary") with the server's text and, with `mostra`, shown with its
// reason in Portuguese (MotivoFalhaBanco).  A statement on a missing table
// counts as done ("Executa update") but is not journalled.  With `rastro`
// every statement is logged.  With a dataset, it is refreshed afterwards and
// put on the row whose `campoLocaliza` equals `valorLocaliza`.
[[nodiscard]]
bool ExecutaSql(const QString& sql, Conexao* conexao = nullptr, bool mostra = true,
                bool registraTudo = false, bool rastro = false, Consulta* atualizar = nullptr,
                const QString& campoLocaliza = QString(), const QString& valorLocaliza = QString());
// The same for a statement a document's save sends again and again: sent
// prepared (Conexao::executa of a ComandoSql), logged and journalled as its
// text with the values written in.
[[nodiscard]]
bool ExecutaSql(const ComandoSql& comando, Conexao* conexao = nullptr, bool mostra = true);
// While one lives on this thread, a statement that fails in ExecutaSql or
// ExecutaSqlSemReplicacao on a connection inside a transaction is not shown, whatever `mostra` says: it is counted
// and the first one kept, so that the owner of a transaction can give the
// unit up and tell the user once, after the rollback.  The routines a unit
// calls need not know they run inside one.  Watches nest; the innermost
// counts.
class VigiaFalhasSql {
public:
    VigiaFalhasSql();
    ~VigiaFalhasSql();
    VigiaFalhasSql(const VigiaFalhasSql&) = delete;
    VigiaFalhasSql& operator=(const VigiaFalhasSql&) = delete;
    int falhas() const { return falhas_; }
    const QString& comando() const { return comando_; }
    const QString& erro() const { return erro_; }
    // The watch of this thread, or nullptr.
    static VigiaFalhasSql* atual();
    void anota(const QString& comando, const QString& erro);

private:
    VigiaFalhasSql* anterior_;
    int falhas_ = 0;
    QString comando_, erro_;
};
[[nodiscard]]
bool ExecutaSqlSemReplicacao(const QString& sql, Conexao* conexao = nullptr, bool mostra = true,
                             bool registra = true);
// On FormProceda->ZelvarLocal / ->Tmp, connected first when needed.
[[nodiscard]]
bool ExecutaSqlLocal(const QString& sql, bool mostra = true, bool registra = true);
[[nodiscard]]
bool ExecutaSqlTmpLocal(const QString& sql, bool mostra = true, bool registra = true);
// On FormProceda->ZelvarCaptura; failures logged unless the text holds "drop".
[[nodiscard]]
bool ExecutaSqlCaptura(const QString& sql);

// ---- single values ------------------------------------------------------------------
// First column of the first row; empty when the query fails or has no row.
// Not for a decision where "no row" opens a door: see ExisteLinha.
QString ValorSql(const QString& sql, Conexao* conexao = nullptr);
// The first column of every row (pick lists); empty when the query fails.
QStringList ValoresSql(const QString& sql, Conexao* conexao = nullptr);
// Whether the query gives a row, through AbreSql (repairs, reconnection).
// A failed query is Falha, never "no row": a check that decides a security
// path (the sign-in's first access, a blocked user) refuses on Falha.  A
// table that does not exist has no rows: Nao.
enum class Existencia { Sim, Nao, Falha };
Existencia ExisteLinha(const QString& sql, Conexao* conexao = nullptr);
// The same, leaving the dataset open on its rows when the answer is Sim.
Existencia AbreExistencia(Consulta& consulta, Conexao& conexao, const QString& sql);
// After an opener (AbreSql, AbreTabela ...) answered no row: whether the
// read failed rather than found nothing.  A routine whose writes follow
// from what it read fails on it as on a failed write: "no row" would
// decide something the rows it could not read may contradict.  A table
// that does not exist has no rows; a statement never sent (no key given)
// found nothing.
bool LeituraFalhou(const Consulta& consulta);
// The same, but a failure is shown and gives "0".
QString ValorSqlNumerico(const QString& sql, Conexao* conexao = nullptr);
// LAST_INSERT_ID() of the connection; empty (and shown) on failure.
QString UltimoIdInserido(Conexao& conexao);
// By kind: "datahora", "data", "hora" (the server's local timestamp),
// "versao" (the server's version), "contagem" ("select count(recno) " +
// complemento).  Empty when the connection cannot be made or the query fails.
QString DataHoraServidor(Conexao* conexao, const QString& tipo, const QString& complemento = QString());
// Today's server date "dd/mm/yyyy"; refreshes DataHoje, DataAtual,
// DataHoraHoje, DataHoraAtual and HoraAtual.
QString DataServidor();
// The same globals from a server time already in hand ("dd/MM/yyyy hh:mm:ss"
// or the server's own form), e.g. a row's time an insert answered with:
// one round trip less than asking the clock again.  False, globals
// untouched, when the text is no valid time.
bool AplicaDataHoraServidor(const QString& texto);
// Runs a statement that answers one row (an insert ... returning) and gives
// that row's columns as text.  A failure is shown (or noted by the unit's
// watch, as ExecutaSqlSemReplicacao does) and never logged.
[[nodiscard]]
bool ExecutaSqlRetornando(const QString& sql, QStringList& valores, Conexao* conexao = nullptr, bool mostra = true);

// ---- look-ups and openers -----------------------------------------------------------
// Reads the first row of `tabela` whose key column(s) equal the value(s):
// one column, or two written "col1;col2" with values "v1;v2" (a value left
// empty matches an empty or null column); a value holding "%" compares with
// like.  The requested columns (comma-separated) go, trimmed, to
// ValoresBusca[1..11] (all 15 slots cleared first); returns the first one.
QString BuscaValor(const QString& tabela, Conexao* conexao, const QString& chaves, const QString& valores,
                   const QString& colunas, const QString& condicao = QString());
// The same into ValoresBuscaAux.
QString BuscaValorAux(const QString& tabela, Conexao* conexao, const QString& chaves,
                      const QString& valores, const QString& colunas, const QString& condicao = QString());
// Opens "select <colunas> from <tabela>" restricted by up to three key
// columns ("a", "a;b" or "a;b|c", values written alike), an extra condition
// and an order; true when a row was found.
bool AbreTabela(Consulta& consulta, Conexao& conexao, const QString& tabela, const QString& colunas,
                const QString& chaves, const QString& valores, const QString& condicao = QString(),
                const QString& ordem = QString());
// The same with the key columns and their values as lists, one value per
// column taken whole (a value may hold ";" or "|").
bool AbreTabela(Consulta& consulta, Conexao& conexao, const QString& tabela, const QString& colunas,
                const QStringList& chaves, const QStringList& valores, const QString& condicao = QString(),
                const QString& ordem = QString());
// Opens "select * from <tabela> where <chave>=<valor>" (two keys with ";")
// on the query's own connection, without repair; true when a row was found.
bool LocalizaRegistro(Consulta& consulta, const QString& tabela, const QString& chave, const QString& valor);
// The table a statement works on (after "from ", else "into ", else
// "update "), lower case; empty when there is none.
QString TabelaDoSql(const QString& sql);

// ---- record writes ----------------------------------------------------------------------
// Inserts the dataset's current record into `tabela` (empty: the dataset's
// name in lower case), every column but recno and calculated fields.
// Returns the new recno, "0" when the insert failed.  Inside a transaction
// pass `mostra` false: the owner of the unit tells the user after the rollback.
QString InsereRegistro(Consulta& dados, const QString& tabela = QString(), bool mostra = true);
// The same insert into `tabela` answering the row as the server stored it
// (defaults and conversions applied): `gravado` is opened on recno and the
// columns `colunas` ("a,b,c") of the new row, with no read after the insert.
// Journalled, logged and told as InsereRegistro's insert.
QString InsereRegistroRetornando(Consulta& dados, const QString& tabela, const QString& colunas, Consulta& gravado,
                                 bool mostra = true);
// Deletes the dataset's current row.  A failure of the server is logged and
// told to the user with its reason in Portuguese; an empty dataset deletes
// nothing and says nothing.  Whether a row was deleted.
bool ApagaRegistro(Consulta& dados);
// Writes the columns whose text differs from the stored row `recno`: the
// change lines go to FormProceda->MemoApoio and to the activity log
// ("Alteração Arquivo"; inside a transaction, only once it commits), then
// one update.  True when nothing changed or the
// update succeeded.
// With `inicio` (the row's texts when its edit began, by lower-case column
// name), a column counts as changed when it differs from that text instead
// of from the stored row: a column another workstation changed meanwhile and
// this edit did not touch keeps the other workstation's value.
[[nodiscard]] bool GravaAlteracoes(Consulta& dados, const QString& tabela, const QString& recno,
                     const QHash<QString, QString>* inicio = nullptr);

// ---- tests ----------------------------------------------------------------------------------
// False only when running the text fails because a table does not exist.
bool TabelaExiste(Conexao& conexao, const QString& sql);
bool ExisteCampo(Conexao& conexao, const QString& tabela, const QString& campo);
bool TemCampo(const Consulta& dados, const QString& nome);
// True when no row matches; false when the table cannot be read.
bool TabelaVazia(const QString& tabela, const QString& coluna = QStringLiteral("recno"),
                 const QString& condicao = QString(), Conexao* conexao = nullptr);
// `tipo`: "tmp" (Tmp), "captura" (ZelvarCaptura), anything else ZelvarLocal.
bool TabelaLocalVazia(const QString& tabela, const QString& tipo, const QString& coluna = QStringLiteral("recno"));
// With a table: the highest recno of it (0 when empty).  Without: the number
// of rows of the dataset itself (opened for the count when closed).
qint64 UltimoRecno(Consulta* dados, const QString& tabela = QString(),
                   const QString& coluna = QStringLiteral("recno"), Conexao* conexao = nullptr);
// Empties a scratch ("tmp") or local table, having the registry build it
// when it does not exist.  False when the rows are still there (the user is
// told, outside a unit): a report built on it would show another's rows.
[[nodiscard]] bool LimpaTabelaTmp(const QString& tabela, const QString& tipo);

// ---- fields ---------------------------------------------------------------------------------
// Mode "S" or empty: attaches the set-text handler and clears the field's
// origin mark; "N": also marks the field "R" (read-only: grids paint it
// silver); any other mode does nothing.  An empty handler detaches it.
void DefineEventoCampo(const Campo& campo, const QString& modo, Consulta::AoDefinirTexto tratador);
// The origin mark of a field ("R" or empty).
QString OrigemCampo(const Campo& campo);

// ---- text -------------------------------------------------------------------------------------
QString TrocaAspasDuplas(const QString& texto);
// True for statements that carry a secret: account statements ("identified
// by", PASSWORD(), GRANT, SET PASSWORD ...) and statements that give a value
// to (or compare one with) a secret column: any name holding "senha" (user,
// mailbox, FTP, certificate, network and peer passwords) or "password", and
// the remote-password formula "Algoritimo".
// Decided on the parsed statement: what a value says does not count.
bool ComandoComSenha(const QString& sql);
// The statement with those secret values written '***' (every quoted value of
// an account statement), so that it can be logged or shown.
QString OcultaSenhas(const QString& sql);
// A server message about the statement with the statement's secret values,
// and the statement text the server quotes ("near '...'"), masked.
QString OcultaSenhasMensagem(const QString& mensagem, const QString& sql);
// Whether a statement goes to the replication journal, and the table it
// writes to (parsed: insert/replace into, update, delete from, create/drop/
// alter/truncate/rename/repair table ...).  Not journalled: temporary tables,
// the working "tmp..." tables and the scratch database, account statements.
// The journal writer then leaves out the tables of ListaExclusaoSincronia.
bool DestinoDoDiario(const QString& sql, QString& tabela);
