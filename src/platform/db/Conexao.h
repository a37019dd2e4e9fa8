#pragma once
// A connection to a MariaDB server under one of the program's roles
// ("ZelvarRede", "ZelvarLocal", "Tmp", "TmpRede", "ZelvarCaptura", "zCriar",
// "ZComparador" ...).  Settings are plain values that can be changed while
// disconnected; conecta() opens the link and sets the session every time:
//   SET NAMES utf8mb4, sql_mode = 'NO_ENGINE_SUBSTITUTION' (no STRICT_*, no
//   ANSI_QUOTES: the program writes '' into numeric and date columns),
//   innodb_strict_mode = OFF.
//
// Threads: a connection (and every Consulta on it) is used by one thread at a
// time.  A thread that needs the database makes its own Conexao, copying the
// settings with copiaParametrosDe().
//
// Errors never throw: calls return false and keep the error in erro().

#include "platform/db/ErroBanco.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A value for a "?" of a statement sent prepared.  Texto goes as the quoted
// literal did (the server converts it for a numeric or date column exactly
// as it converted '1.50' or ''); Numero is a number as the server writes it,
// standing where an unquoted literal stood, so that saldo-? keeps decimal
// arithmetic; Binario is raw bytes for a blob.
struct ParametroSql {
    enum class Tipo { Nulo, Texto, Numero, Binario };
    Tipo tipo = Tipo::Nulo;
    QByteArray bytes;  // UTF-8 text, the number's digits, or the raw bytes

    static ParametroSql nulo() { return {}; }
    static ParametroSql texto(const QString& t) { return {Tipo::Texto, t.toUtf8()}; }
    // "null" (what FloatSql gives for no number) stays NULL.
    static ParametroSql numero(const QString& n) {
        return n.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? ParametroSql{} : ParametroSql{Tipo::Numero, n.toLatin1()};
    }
    static ParametroSql binario(QByteArray b) { return {Tipo::Binario, std::move(b)}; }
    // As it stands in a statement's text: NULL, 'quoted', 12.5, X'hex'.
    QString literal() const;
};

// A statement with "?" marks (outside quotes) and a value for each.
struct ComandoSql {
    QString modelo;
    std::vector<ParametroSql> valores;
    // The statement with its values written in as literals: what the text
    // path would send, for the observer, logs and the replication journal.
    QString texto() const;
};

struct ParametrosConexao {
    QString host = QStringLiteral("localhost");
    unsigned porta = 3306;
    QString usuario = QStringLiteral("root");
    QString senha;
    QString banco;           // database; empty = none selected
    QString socket;          // unix socket; used when host is "localhost" and not empty
    unsigned tempoLimiteConexao = 10;  // seconds to wait for the server on connect
};

class Conexao {
public:
    explicit Conexao(const QString& nome = QString());
    ~Conexao();  // disconnects
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // The role name, e.g. "ZelvarRede"; routines compare connections by it.
    const QString& nome() const { return nome_; }
    void setNome(const QString& nome) { nome_ = nome; }

    // Settings.  Changing them does not touch an open link: they apply on the
    // next conecta()/reconecta().
    const ParametrosConexao& parametros() const { return parametros_; }
    void setParametros(const ParametrosConexao& p) { parametros_ = p; }
    void setHost(const QString& v) { parametros_.host = v; }
    void setPorta(unsigned v) { parametros_.porta = v; }
    void setUsuario(const QString& v) { parametros_.usuario = v; }
    void setSenha(const QString& v) { parametros_.senha = v; }
    void setBanco(const QString& v) { parametros_.banco = v; }
    void setSocket(const QString& v) { parametros_.socket = v; }
    void setTempoLimiteConexao(unsigned segundos) { parametros_.tempoLimiteConexao = segundos; }
    const QString& host() const { return parametros_.host; }
    unsigned porta() const { return parametros_.porta; }
    const QString& usuario() const { return parametros_.usuario; }
    const QString& senha() const { return parametros_.senha; }
    const QString& banco() const { return parametros_.banco; }
    const QString& socket() const { return parametros_.socket; }
    // Takes host, port, user, password, database, socket and time-out of
    // another connection (the role name stays).  One call for CopiaConexaoRede.
    void copiaParametrosDe(const Conexao& outra) { parametros_ = outra.parametros_; }

    // Opens the link (nothing when already connected) and sets the session.
    bool conecta();
    void desconecta();
    bool conectado() const { return mysql_ != nullptr; }
    // Closes and reopens the link of a connected connection; does nothing and
    // returns true when not connected.  Inside a transaction the link is
    // closed and not reopened, and the result is false: the transaction is
    // lost (see below).
    bool reconecta();
    // Whether the link can take a statement, asked without a round trip: a
    // handle that failed with a connection error, or whose socket the server
    // closed (restart, idle time-out, kill), is dead although connected.
    bool linkVivo() const;

    // Runs one statement (no multi-statement texts; see Roteiro.h).  Any
    // result set it returns is discarded.  False with erro() on failure;
    // a disconnected connection fails with the connection class.
    bool executa(const QString& sql);

    // Runs one write statement prepared on the server: the server parses a
    // text once per link and each run sends only the values.  Kept per link
    // and text until the link ends or a structure statement is sent through
    // any connection of the process.  Everything executa() keeps holds here
    // too (the observer sees the text with its values, errors, counters, the
    // table watches).  Preparo::SeRepete sends a text as plain SQL the first
    // time it is seen and prepares it from the second: a statement that
    // runs once (a dataset's update of the columns one edit changed) would
    // pay a round trip more for the prepare.
    enum class Preparo { Sempre, SeRepete };
    bool executa(const ComandoSql& comando, Preparo preparo = Preparo::Sempre);

    const ErroBanco& erro() const { return erro_; }
    unsigned long long linhasAfetadas() const { return linhasAfetadas_; }
    unsigned long long ultimoIdInserido() const { return ultimoId_; }
    // The id the last statement generated; 0 when it generated none.
    unsigned long long idGeradoPeloUltimo() const { return idDoUltimo_; }

    // The server's @@lower_case_table_names (read at connect; -1 unknown).
    int lowerCaseTableNames() const { return lowerCaseTableNames_; }

    // Called with each SQL text sent on this connection (session set-up
    // included), before it is sent.  Tests count statements with it.
    using Observador = std::function<void(const QString& sql)>;
    void setObservador(Observador o) { observador_ = std::move(o); }

    // Transaction depth: Transacao guards nest by it (see Transacao.h).
    int profundidadeTransacao() const { return profundidadeTransacao_; }
    // A link lost inside a transaction takes the transaction with it (the
    // server rolls it back).  Until the outermost guard ends, the connection
    // refuses to connect again, so that nothing meant for that transaction
    // runs in autocommit, and the guard's confirma() fails.
    bool transacaoPerdida() const { return transacaoPerdida_; }
    // A deadlock (1213) or a lock wait past its time (1205) inside a unit
    // ends the unit as a lost link does: on 1213 the server has rolled it
    // back already, on 1205 it is rolled back at once (its locks would only
    // hold others up).  Until the outermost guard ends, every statement on
    // the connection fails with that error, so that nothing meant for the
    // unit runs on its own in autocommit, and the guard's confirma() fails.
    bool unidadeCedeuBloqueio() const { return cedeuBloqueio_; }
    // Whether the last unit that ended on this connection ended so (its
    // commit refused for a deadlock included): its owner may run the whole
    // unit again (RepeteSeCedeuBloqueio, Transacao.h).
    bool ultimaUnidadeCedeuBloqueio() const { return ultimaCedeu_; }
    // How many units ended so on this connection since it was made.
    unsigned long long unidadesQueCederam() const { return unidadesCedidas_; }
    // Runs `acao` when the outermost transaction ends, with whether it was
    // committed; at once (as committed) when no transaction is open.  Work
    // that must follow the fate of the transaction without being part of it
    // (the replication journal, log rows about its failure) waits here.
    void depoisDaTransacao(std::function<void(bool confirmada)> acao);
    // Runs `acao` inside the outermost transaction just before its COMMIT, on
    // this connection; an action that answers false rolls the unit back and
    // the guard's confirma() fails.  Work that must be committed with the
    // unit or not at all (the replication journal on the unit's own server)
    // goes here.  With no transaction open it runs at once.
    [[nodiscard]] bool antesDaConfirmacao(std::function<bool()> acao);

    // ---- what a routine may keep between statements of this session ----
    // Column names (lower case) of a table as information_schema listed them
    // on this link; nullptr when not kept, or no longer valid: a new link, a
    // structure statement (ALTER, CREATE, DROP, RENAME, TRUNCATE, USE) sent
    // through any connection of the process, or an announced outside change
    // ends every connection's list.
    const QSet<QString>* colunasGuardadas(const QString& tabela) const;
    void guardaColunas(const QString& tabela, QSet<QString> colunas);
    // Marks a read kept by a routine is checked against.  transacaoAtual():
    // the process-wide number of the open outermost unit (0 when none); a value read inside
    // it stays what the unit sees until the unit ends or writes.  escritas():
    // statements other than plain reads sent so far on this connection.
    // mudancasExternas(): the process-wide count of structure statements and
    // announced outside changes.
    unsigned long long transacaoAtual() const { return profundidadeTransacao_ > 0 ? serieTransacao_ : 0; }
    unsigned long long escritas() const { return escritas_; }
    static unsigned long long mudancasExternas();
    // How many statements other than plain reads, sent since it began,
    // named a table as a whole word (case aside): a routine that has read
    // rows of the table knows whether anything sent after may have changed
    // them.  A trigger's writes are not seen: only what this link sends.
    // A watch ends before its connection does.
    class EscritasNaTabela {
    public:
        EscritasNaTabela(Conexao& conexao, const QString& tabela);
        ~EscritasNaTabela();
        EscritasNaTabela(const EscritasNaTabela&) = delete;
        EscritasNaTabela& operator=(const EscritasNaTabela&) = delete;
        unsigned long long quantas() const { return quantas_; }
        void recomeca() { quantas_ = 0; }

    private:
        friend class Conexao;
        Conexao* conexao_;
        QByteArray tabela_;  // lower case
        unsigned long long quantas_ = 0;
    };
    // Tells every connection of the process that the database was changed
    // behind their backs (a test's fixture writing through its own link).
    static void avisaMudancaExterna();
    // Tells the process that rows its routines keep may have been changed
    // by another workstation: every value kept against mudancasExternas()
    // is read again.  Column lists and prepared statements stay, as no
    // structure changed.
    static void avisaMudancaDeDados();

    // ---- news for the other workstations ----
    // A unit that writes one of `tabelas` (lower case) also runs `comando`,
    // once, on this connection just before its COMMIT; a statement outside
    // a unit runs it right after itself.  The command keeps a count in the
    // database that the other workstations read beside their kept values:
    // the one way they learn that such rows changed.  A database without the
    // count's table (not yet upgraded) is no failure; any other failure of
    // the command fails the unit, so that no change goes unannounced.
    void defineContagemDeMudancas(const QStringList& tabelas, const QString& comando);

    // For Consulta and the script runner: the raw MYSQL* (nullptr when
    // disconnected), the observer call and the error/counters setters.
    void* handle() const { return mysql_; }
    void notificaSql(const QString& sql) const { if (observador_) observador_(sql); }
    // Sends a text already encoded; keeps error and counters. Results are
    // left for the caller (mysql_store_result).
    bool enviaConsulta(const QByteArray& sql);
    void registraErro(const ErroBanco& e);

private:
    friend class Transacao;
    // Unit numbers are unique in the process, so that a kept read never
    // matches a unit of another connection made at the same address.
    static unsigned long long proximaSerieTransacao();
    void fechaLink();
    void descartaPreparados();
    // Counts a statement about to be sent (escritas, structure changes,
    // table watches); `sql` is the text as sent, marks or literals.
    void contaEnvio(const QByteArray& sql);
    // The server's handle of a text, prepared now when not kept; nullptr
    // with erro() when the prepare failed.
    void* preparado(const QByteArray& sql);
    void guardaResultadoEscrita(unsigned long long afetadas, unsigned long long id);
    bool configuraSessao();
    void notaErro(const ErroBanco& e);
    // Ends the open unit after a deadlock or a lock wait (see above).
    void encerraUnidadeCedida();
    // False, with the error that ended the unit, while an ended unit is open.
    bool recusaNaUnidadeCedida();
    void terminaTransacao(bool confirmada);
    // The outermost guard's pre-commit actions; false when one failed.
    bool confirmaAcoesAntes();
    // The count of defineContagemDeMudancas: noted when a write names a
    // counted table; once it changed rows, sent before the unit's COMMIT or
    // after the statement.
    void notaEscritaContada(const QByteArray& sql);
    bool enviaContagem();
    friend class ContagemAposComando;

    QString nome_;
    ParametrosConexao parametros_;
    void* mysql_ = nullptr;  // MYSQL*
    ErroBanco erro_;
    unsigned long long linhasAfetadas_ = 0;
    unsigned long long ultimoId_ = 0;
    unsigned long long idDoUltimo_ = 0;
    int lowerCaseTableNames_ = -1;
    int profundidadeTransacao_ = 0;
    bool transacaoFalhou_ = false;
    bool transacaoPerdida_ = false;
    bool linkCaido_ = false;
    bool cedeuBloqueio_ = false;
    bool ultimaCedeu_ = false;
    unsigned long long unidadesCedidas_ = 0;
    ErroBanco erroCedido_;
    unsigned long long serieTransacao_ = 0;
    unsigned long long escritas_ = 0;
    QHash<QString, QSet<QString>> colunas_;
    unsigned long long colunasMudancas_ = 0;  // mudancasExternas() when colunas_ was filled
    std::vector<std::function<void(bool)>> depoisDaTransacao_;
    std::vector<std::function<bool()>> antesDaConfirmacao_;
    Observador observador_;
    std::vector<EscritasNaTabela*> vigias_;
    QHash<QByteArray, void*> preparados_;  // MYSQL_STMT* of this link by text
    unsigned long long preparadosMudancas_ = 0;  // mudancasExternas() when preparados_ was filled
    QSet<QByteArray> vistos_;  // texts seen once under Preparo::SeRepete
    QList<QByteArray> tabelasContadas_;
    QString comandoContagem_;
    bool contagemNaUnidade_ = false;  // this unit sends the count before its COMMIT
    bool escritaContada_ = false;     // the statement being sent writes a counted table
    unsigned long long contagemSemTabela_ = 0;  // 1 + structure changes when the table was found missing
};

// What a value read on a link and kept across statements is checked
// against: the link, the statements other than plain reads sent on it, and
// the process's structure and announced outside changes.  While they stand,
// nothing this process could have sent has changed what was read.
struct MarcaLeitura {
    const Conexao* conexao = nullptr;
    unsigned long long escritas = 0, mudancas = 0;

    static MarcaLeitura de(const Conexao& c) { return {&c, c.escritas(), Conexao::mudancasExternas()}; }
    bool vale(const Conexao& c) const {
        return conexao == &c && escritas == c.escritas() && mudancas == Conexao::mudancasExternas();
    }
};
