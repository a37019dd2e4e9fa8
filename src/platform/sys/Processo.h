#pragma once
// Running other programs.  Arguments go straight to the program (no shell, so
// no quoting and no injection).  A password never goes on a command line,
// where every user of the machine can read it in the process list: give it on
// standard input (OpcoesProcesso::entrada) or in an option file
// (ArquivoOpcoesMariaDb).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryFile;

struct OpcoesProcesso {
    QString pastaTrabalho;      // empty: the current folder
    QByteArray entrada;         // written to standard input, which is then closed
    int tempoLimiteMs = 30000;  // < 0 waits without limit
    // false: start it and return at once; the program lives on by itself and
    // only iniciou and pid are filled.  (There is no window to hide on Linux:
    // a program that shows none is "hidden" already.)
    bool esperar = true;
    // Called about ten times a second while the program runs (a screen
    // repaints its progress there).  Empty: the wait is one blocking call.
    std::function<void()> aoEsperar;
    // A file read as standard input instead (a restore streams its dump this
    // way rather than holding it in memory).  Takes the place of `entrada`.
    QString arquivoEntrada;
};

struct ResultadoProcesso {
    bool iniciou = false;
    bool esgotouTempo = false;  // killed after tempoLimiteMs
    bool caiu = false;          // ended by a signal
    int codigoSaida = -1;
    QByteArray saida;           // standard output
    QByteArray erros;           // standard error
    QString mensagemErro;       // why it did not start or finish
    qint64 pid = 0;
    bool sucesso() const { return iniciou && !esgotouTempo && !caiu && codigoSaida == 0; }
};

ResultadoProcesso ExecutaProcesso(const QString& programa, const QStringList& argumentos,
                                  const OpcoesProcesso& opcoes = OpcoesProcesso());

// An option file for the MariaDB client programs (mariadb, mariadb-admin,
// mariadb-dump) that carries the account, so that the password stays off the
// command line.  The file is created mode 0600 and removed with the object
// (or, at an exit that skips destructors, by RemoveArquivosDaSaida).  It is
// made in `pasta` when given (a folder of the program's own, mode 0700),
// else in the system's temporary folder.  argumento() must be the FIRST
// argument of the program.
class ArquivoOpcoesMariaDb {
public:
    ArquivoOpcoesMariaDb(const QString& usuario, const QString& senha,
                         const QString& socket = QString(), const QString& host = QString(),
                         unsigned porta = 0, const QString& pasta = QString());
    ~ArquivoOpcoesMariaDb();
    ArquivoOpcoesMariaDb(const ArquivoOpcoesMariaDb&) = delete;
    ArquivoOpcoesMariaDb& operator=(const ArquivoOpcoesMariaDb&) = delete;

    bool valido() const;
    QString caminho() const;
    // "--defaults-file=<path>": no other option file is read.
    QString argumento() const;

    // A value as the option-file reader wants it: quoted, with backslash,
    // quote and control characters escaped.
    static QString citaValor(const QString& valor);

private:
    std::unique_ptr<QTemporaryFile> arquivo_;
};
