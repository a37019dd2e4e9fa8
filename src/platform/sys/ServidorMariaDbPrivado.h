#pragma once
// The private MariaDB server of a stand-alone machine: the program starts it
// when the local server does not answer and stops it when it ends.
//
// Everything lives under <program folder>/mysql, a folder only its owner may
// enter (0700):
//   data/          the data folder (created by mariadb-install-db on first use)
//   mysqld.sock    the unix socket (see below for long folder names)
//   senha          the password of the program's account, one line, 0600
//   porta          the TCP port, one line
//   mysqld.pid     the server's pid file
//   mysqld.err     the error log; install.log the output of the first set-up
//   sessoes.trava, decisao.trava   the sessions that use the server (below)
//
// The port is chosen once and kept in "porta": 3306 when that port is free at
// the first start, otherwise a free port outside the range the system hands
// out for outgoing connections (PortaLivreForaDaFaixaEfemera).  A port fixed
// beforehand (definePorta, or a "porta" file written by the installer) is
// kept while it is free.  When another program holds it at a start (or takes
// it between our look and the server's bind), a server of this machine alone
// moves to a free port and keeps that one in "porta"; a server of the
// network's workstations stays on its port, and the start fails naming the
// port and the program that holds it.  The server runs with lower_case_table_names=1, utf8mb4, binary log
// off and InnoDB's full durability.  It listens on 127.0.0.1 only, unless it
// serves workstations (defineEscutaRede).
//
// Accounts: the program's account is root@localhost, which is reachable only
// over the socket (whose folder only the owner may enter) and only with the
// generated password of the "senha" file.  Passwordless root accounts
// of other hosts and anonymous accounts are dropped.  A folder whose server
// still lets root in without a password (made by an earlier version) is
// secured so at its first start, its data untouched; root accounts that
// someone gave a password of their own are left to them.
//
// Every object that started or found the server running holds a shared
// lock on "sessoes.trava" while it uses it; the decisions that depend on the
// other sessions take "decisao.trava" first, one at a time; a start keeps it
// until the server it started answers, so that runs started at the same
// moment start one server.  A server that
// already answers on the folder's socket is used as it is: another running
// instance of the program may be using it, or one that ended without
// stopping it (a crash, a kill) left it behind.  Whoever started it, the
// last session to leave stops it cleanly; a crashed session's lock goes
// with its process, so a server is never left running by one.
// Data and log files are never removed, neither on failure.

#include <QString>

// A TCP port free on 127.0.0.1 now and outside the system's range of
// outgoing ports, so that no client's connection takes it before a server
// binds it; 0 when none was found.
unsigned PortaLivreForaDaFaixaEfemera();

class ServidorMariaDbPrivado {
public:
    explicit ServidorMariaDbPrivado(const QString& pastaPrograma);
    // Leaves the server as para() does.
    ~ServidorMariaDbPrivado();
    ServidorMariaDbPrivado(const ServidorMariaDbPrivado&) = delete;
    ServidorMariaDbPrivado& operator=(const ServidorMariaDbPrivado&) = delete;

    QString pastaMysql() const;     // <program folder>/mysql
    QString pastaDados() const;     // <program folder>/mysql/data
    QString socket() const;
    QString arquivoLogErros() const;
    QString arquivoPorta() const;
    QString arquivoSenha() const;
    // The password of the program's account: read from the "senha" file, or
    // generated and written there (0600) on first ask.  Empty when the file
    // can be neither read nor written.
    QString senha();
    // true: listens on every address, for the workstations of a network;
    // false (the default): loopback only.
    void defineEscutaRede(bool rede) { escutaRede_ = rede; }
    // The port from the "porta" file, chosen and written there on first ask.
    unsigned porta();
    // Writes the port into the "porta" file (before the first start).
    bool definePorta(unsigned porta);

    // Seconds to wait for the server to accept connections, and to stop.
    void defineTempoLimite(int segundosInicio, int segundosParada);

    // True when a server answers on the folder's socket.
    bool respondendo() const;

    // Makes sure the server runs: nothing to do when it answers; otherwise
    // creates the data folder on first use, starts mariadbd and waits until it
    // answers.  On failure returns false with a Portuguese text in erro()
    // that ends with the last lines of the error log.  A running server then
    // has its accounts secured as described above; when that is not possible
    // the server still counts as started, protegido() is false and erro()
    // says why.
    bool inicia();
    // Leaves the server: when no other session of the program uses it, it
    // is stopped (SIGTERM: a clean shutdown) and waited for, whoever started
    // it; otherwise it is left running for them.  True when nothing was left
    // to do or the server ended in time.  The decision is made once for each
    // inicia(): a later call (the destructor's) repeats its answer and does
    // nothing.
    bool para();

    bool iniciadoPorEsteProcesso() const;

    // How inicia() found the server the first time it answered.
    enum class Encontrado {
        Parado,        // not running: this object started it
        DeixadoAtivo,  // running with no session of the program: one ended without stopping it
        EmUso,         // running for another session of the program
    };
    Encontrado encontrado() const { return encontrado_; }
    bool protegido() const { return protegido_; }
    const QString& erro() const { return erro_; }
    // After a start that had to leave its saved port: which port, what held
    // it and the new one; empty otherwise.
    const QString& aviso() const { return aviso_; }

    // The last lines of a log file, for error texts.
    static QString FinalDoArquivo(const QString& caminho, int linhas = 20);

private:
    bool criaDados();
    bool preparaPastas();
    bool protegeContas();
    bool falha(const QString& texto, const QString& log);
    // The port is held by another program: a server of this machine alone
    // moves to a free port (when podeTrocar) and keeps it; otherwise false,
    // erro() naming the port and what holds it.
    bool trocaPortaOcupada(bool podeTrocar);
    // Takes this object's place among the sessions; whether another one is
    // there.  naVez: the caller holds the turn to decide ("decisao.trava");
    // without it the others are taken to be there.
    bool entraNasSessoes(bool naVez);
    // The pid of the folder's running server: the one this object started,
    // else the pid file's when that process is a server of this data folder.
    qint64 pidServidor() const;
    bool esperaFim(qint64 pid, int segundos) const;
    // Stops the folder's running server (SIGTERM) and waits for its end.
    bool paraServidor();
    // para()'s decision: the last session out stops the server.
    bool decideParada();

    QString pasta_;
    unsigned porta_ = 0;
    int segundosInicio_ = 60;
    int segundosParada_ = 120;
    bool escutaRede_ = false;
    bool protegido_ = false;
    QString erro_;
    QString aviso_;
    qint64 pid_ = 0;      // the server this object started
    int sessao_ = -1;     // "sessoes.trava", held shared while in use
    bool outrasSessoes_ = false;
    bool encontradoFixado_ = false;
    bool decidido_ = false;  // para() has decided since the last inicia()
    bool parou_ = true;      // and its answer
    Encontrado encontrado_ = Encontrado::Parado;
};
