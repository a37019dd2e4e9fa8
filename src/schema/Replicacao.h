#pragma once
// The replication outbox of a replicating stand-alone machine.
//
// Every statement that changes data is also appended to the local journal
// `sincronia` (RegistraSincronia, core/RegistroLog.h); the timer
// TempoReplicacao replays the pending rows on the peer server (the first row
// of `ipsincronia`: host, account, database) and marks each replayed row with
// the date and time of the replay (`escreveuservidor`).
//
// Exactly once: each row is replayed on the peer inside one transaction
// together with its key in the peer's table `sincroniarecebida` (origin of the
// journal + journal recno + journal time).  A row whose key the peer already
// holds is only marked here.  So a peer that dies in the middle of a replay
// rolls the row back and gets it again at a later tick, and a row the peer
// took whose local mark then failed is not run twice.  (Statements that the
// server commits by themselves, such as create or alter, cannot join the
// transaction: those are idempotent in the program's use.)
//
// Each tick replays a bounded number of rows (LinhasPorCicloReplicacao) and
// goes on after the last row seen at the next tick, so a long journal never
// freezes the screen and rows the peer keeps refusing never block the rest.
//
// Reachability: a TCP connection to the peer's port (a MariaDB server
// answers on it) within 500 ms, made by the TPingador thread at each tick; its
// result is the one character ReplicacaoAlcancavel ('1', '0' or 0 before the
// first probe), shared with the user-interface thread as an atomic.

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class Conexao;

// '1' the peer answered the last probe, '0' it did not, 0 no probe yet.
inline std::atomic<char> ReplicacaoAlcancavel{0};
QString ReplicacaoAlcancavelTexto();

// The TCP port of the peer servers (3306); tests move it.
unsigned PortaReplicacao();
void DefinePortaReplicacao(unsigned porta);

// Rows replayed per tick at most.
inline int LinhasPorCicloReplicacao = 200;

// True when a TCP connection to the address at the peer port succeeds within
// 1000 ms; sets ReplicacaoAlcancavel; a failure is logged ("Replicação").
bool TestaIpReplicacao(const QString& endereco);

// Reads the first row of the local `ipsincronia` into the peer edits of
// TVariaveis and sets ReplicacaoAtiva ("1" with a row, "0" without).  True
// when the machine replicates.
bool CarregaIpReplicacao();

// Declares the local tables `sincronia` and `ipsincronia` (start-up calls it
// before the first statement can be journalled).
void GaranteTabelasReplicacao();

// Arms TempoReplicacao (interval: the larger of the seconds given and 60)
// when replication is on; the login calls it.
void IniciaReplicacao(int segundos = 60);

// The reachability probe, on a thread of its own (one per tick, deleted when
// it ends).
class TPingador : public QThread {
    Q_OBJECT
public:
    explicit TPingador(const QString& host, unsigned porta, int milissegundos = 500);

protected:
    void run() override;

private:
    QString host_;
    unsigned porta_;
    int milissegundos_;
};

// The outbox.  Execute() runs on the user-interface thread within the tick.
class TReplicaX {
public:
    void Execute();
    // Points the peer connection at the peer and the journal connection at
    // the local database, and connects the journal connection.
    bool PreparaConexoes();
    // Replays up to LinhasPorCicloReplicacao pending rows; returns how many
    // were replayed (marked).
    int ReplicaComandos();
};

// The timer's tick: a new probe on its thread, then the outbox with the
// result of the previous probe.
void TempoReplicacaoTimer();

// Tests: called after the peer ran a row's statement ("executado", before
// the commit) and after the commit ("confirmado", before the local mark).
inline std::function<void(const QString& etapa, qint64 recno)> EtapaReplicacaoGancho;
// Where the next tick starts (the recno after which it reads); 0 = the top.
void ReiniciaCursorReplicacao();
