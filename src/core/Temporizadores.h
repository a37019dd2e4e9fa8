#pragma once
// The program-wide timers and their tick handlers.
//
// Every timer is a Temporizador: a QTimer with a name, an interval and one
// handler.  Ticks arrive on the user-interface thread between messages, also
// inside a modal message or a progress loop, so a tick may arrive while the
// same handler is still running further down the stack: the handler then is
// skipped (each timer guards itself), and every handler opens its own
// queries, never the scratch queries of FormProceda that the interrupted
// work may be using.
//
// For tests the clock of the timers can be replaced: with a manual clock
// (UsaRelogioManualTemporizadores) no QTimer runs and AvancaRelogioTemporizadores
// fires the timers whose time has come, in order, as the event loop would.
//
// The five timers of the global-variables form (TmRelogio, BloqueioAtualizacao,
// TempoFilme, TimerOndrel, TmDownload) are members of TVariaveis; the timers
// of the global-state form (TimerContagemEstoque, TimerSaidaOndrelAlerta,
// TempoReplicacao, TempoAlerta) live in TemporizadoresProceda().

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

class Temporizador : public QObject {
    Q_OBJECT
public:
    Temporizador(const QString& nome, int intervaloMs, std::function<void()> tratador = {});
    ~Temporizador() override;

    const QString& nome() const { return nome_; }
    void setTratador(std::function<void()> tratador) { tratador_ = std::move(tratador); }

    bool enabled() const { return ativo_; }
    // Enabling (again) restarts the count, as the original's timers did.
    void setEnabled(bool ativo);
    int interval() const { return intervalo_; }
    // A new interval restarts the count of an enabled timer.
    void setInterval(int ms);

    // One tick now (the login calls the heartbeat this way).  Skipped while the
    // handler is already running.  True when the handler ran.
    bool dispara();
    bool executando() const { return executando_; }

    // Manual clock: when the timer fires next (ms of the manual clock).
    qint64 proximoDisparo() const { return proximo_; }

private:
    void rearma();

    QString nome_;
    int intervalo_;
    bool ativo_ = false;
    bool executando_ = false;
    qint64 proximo_ = 0;
    std::function<void()> tratador_;
    std::unique_ptr<QTimer> timer_;
};

// ---- manual clock (tests) ---------------------------------------------------------
// Switches every timer (existing and future) to the manual clock, which starts
// at 0 ms; false puts the QTimers back.
void UsaRelogioManualTemporizadores(bool manual);
bool RelogioManualTemporizadores();
qint64 AgoraTemporizadores();
// Moves the manual clock forward and fires, in time order, every enabled timer
// whose time came (a periodic timer as many times as it fell due).
void AvancaRelogioTemporizadores(qint64 ms);

// ---- the global-state form's timers ------------------------------------------------
struct TTemporizadoresProceda {
    TTemporizadoresProceda();
    Temporizador TimerContagemEstoque;     // 30,000 ms; automatic stock recount
    Temporizador TimerSaidaOndrelAlerta;   // 250,000 ms; closes the assistant's alert
    Temporizador TempoReplicacao;          // 25,000 ms; the replication outbox
    Temporizador TempoAlerta;              // the assistant's alert timer
};
TTemporizadoresProceda& TemporizadoresProceda();

// ---- the handlers --------------------------------------------------------------------
// Heartbeat (every 60 s once the login enabled it): presence stamp, the
// supervisor's update lock, the scheduled backup.
void TmRelogioTimer();
// 50 s after the update-lock warning: leaves the presence list and ends the
// process (EncerraProcesso of core/Sql.h).
void BloqueioAtualizacaoTimer();
void TempoFilmeTimer();
void TimerOndrelTimer();
void TimerSaidaOndrelAlertaTimer();
void TmDownloadTimer();
void TimerContagemEstoqueTimer();

// The server's date and time as the heartbeat sees it.  Unset: DataServidor()
// (which also refreshes the date globals).  Tests fix it.
inline std::function<QDateTime()> RelogioServidorGancho;

// ---- switches used by the login and the per-machine loader --------------------------
// Enables the heartbeat and runs one tick at once.
void IniciaRelogio();
// The per-machine idle time, in seconds; 0 leaves the film off.
void ConfiguraTempoFilme(int segundos);
// Minutes between automatic stock recounts; 0 or less leaves the timer off.
void ConfiguraContagemAutomatica(int minutos);
// Stops TempoAlerta, TempoReplicacao, TmRelogio, TempoFilme,
// BloqueioAtualizacao and the assistant's two timers before long or final work.
void DesligaTemporizadores();

// The crash marker of the running module: <program folder>/<module name in
// lower case without blanks>.txt.
QString ArquivoMarcaModulo(const QString& nomeModulo);
