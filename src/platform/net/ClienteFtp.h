#pragma once
// The program's one FTP client, over libcurl.  Every connection is passive
// and explicit FTPS: the account and the files never travel in clear, and the
// server's certificate is verified (against the account's CA file or, when
// none is set, the system's store).  Each call is one operation on a handle of
// its own, so calls may run on any thread; a call answers with its outcome,
// never only through a file left behind.

#include <QString>

#include <atomic>
#include <functional>

struct ContaFtp {
    QString host;       // "ftp.exemplo", "ftp://ftp.exemplo", "ftp.exemplo:2121"
    int porta = 21;     // used when the host names none
    QString usuario;
    QString senha;
    QString arquivoCa;  // PEM bundle trusted for the server; empty: the system's store
    int tempoConexaoSegundos = 20;
};

// Progress of the running transfer, as the window shows it.
struct ProgressoFtp {
    qint64 bytes = 0;         // moved so far
    qint64 total = 0;         // expected size; 0 while unknown
    double segundos = 0;      // elapsed since the transfer began
    double kbps = 0;          // average speed, kilobytes per second
    double restantes = -1;    // estimated seconds left; -1 while it cannot be told
};

struct ResultadoFtp {
    bool ok = false;
    bool cancelado = false;       // stopped by the cancel flag
    bool semConexao = false;      // no connection, login refused or TLS refused
    bool naoEncontrado = false;   // the server has no such file (550)
    long resposta = 0;            // the server's last reply code
    qint64 tamanho = -1;          // the remote size (SIZE) or the bytes sent
    QString erro;                 // why, in Portuguese (FalhaRede.h)
    QString detalhe;              // libcurl's text, for the log, never holding the password
};

class ClienteFtp {
public:
    explicit ClienteFtp(ContaFtp conta) : conta_(std::move(conta)) {}

    // Called on the transferring thread while bytes move.
    std::function<void(const ProgressoFtp&)> progresso;
    // The protocol conversation, one line per call, the password masked.
    std::function<void(const QString&)> registro;
    // Checked while the transfer runs; set from any thread to stop it.
    std::atomic<bool>* cancelar = nullptr;

    // Stores the local file as pastaRemota/arquivo, replacing a remote file
    // of that name; missing remote folders are made.
    ResultadoFtp Envia(const QString& arquivoLocal, const QString& pastaRemota, const QString& arquivo);
    // Fetches pastaRemota/arquivo into a side file next to arquivoLocal and
    // renames it on success: a failed or cancelled transfer leaves nothing
    // under the final name.
    ResultadoFtp Recebe(const QString& pastaRemota, const QString& arquivo, const QString& arquivoLocal);
    ResultadoFtp Remove(const QString& pastaRemota, const QString& arquivo);
    // The remote file's size by SIZE (in tamanho), without fetching it.
    ResultadoFtp Tamanho(const QString& pastaRemota, const QString& arquivo);

    const ContaFtp& conta() const { return conta_; }

private:
    ContaFtp conta_;
};

// "ftp://host[:porta]/" + remote folder + file.  A host may come with its own
// "ftp://" or "ftps://" and its own port; a folder with or without slashes.
QString UrlFtp(const QString& host, int porta, const QString& pastaRemota, const QString& arquivo);
// A protocol line fit for a log: the PASS argument and any occurrence of the
// password replaced by asterisks.
QString MascaraLinhaFtp(const QString& linha, const QString& senha);
