#include "core/Temporizadores.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

bool relogioManual = false;
qint64 agoraManual = 0;

QSet<Temporizador*>& Todos() {
    static QSet<Temporizador*> todos;
    return todos;
}

} // namespace

// ---- Temporizador ------------------------------------------------------------------------------

Temporizador::Temporizador(const QString& nome, int intervaloMs, std::function<void()> tratador)
    : nome_(nome), intervalo_(intervaloMs), tratador_(std::move(tratador)), timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(intervalo_);
    QObject::connect(timer_.get(), &QTimer::timeout, this, [this] { dispara(); });
    Todos().insert(this);
}

Temporizador::~Temporizador() { Todos().remove(this); }

void Temporizador::rearma() {
    if (!ativo_) {
        timer_->stop();
        return;
    }
    if (relogioManual) {
        timer_->stop();
        proximo_ = agoraManual + std::max(1, intervalo_);
    } else {
        timer_->start(std::max(1, intervalo_));
    }
}

void Temporizador::setEnabled(bool ativo) {
    ativo_ = ativo;
    rearma();
}

void Temporizador::setInterval(int ms) {
    intervalo_ = ms;
    timer_->setInterval(std::max(1, ms));
    if (ativo_) rearma();
}

bool Temporizador::dispara() {
    // A tick that arrives inside a modal message or a progress loop opened by
    // this very handler must not run it a second time on the same queries.
    if (executando_ || !tratador_) return false;
    executando_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{executando_};
    tratador_();
    return true;
}

// ---- manual clock ----------------------------------------------------------------------------------

void UsaRelogioManualTemporizadores(bool manual) {
    relogioManual = manual;
    agoraManual = 0;
    for (Temporizador* t : Todos()) t->setEnabled(t->enabled());
}

bool RelogioManualTemporizadores() { return relogioManual; }

qint64 AgoraTemporizadores() { return relogioManual ? agoraManual : QDateTime::currentMSecsSinceEpoch(); }

void AvancaRelogioTemporizadores(qint64 ms) {
    const qint64 alvo = agoraManual + ms;
    // Fire the earliest due timer, one at a time: a handler may enable,
    // disable or advance others (and the clock itself, from inside a message).
    for (;;) {
        Temporizador* proximo = nullptr;
        for (Temporizador* t : Todos())
            if (t->enabled() && !t->executando() && t->proximoDisparo() <= alvo &&
                (!proximo || t->proximoDisparo() < proximo->proximoDisparo()))
                proximo = t;
        if (!proximo) break;
        agoraManual = std::max(agoraManual, proximo->proximoDisparo());
        // The next period counts from this tick, as a running QTimer does.
        proximo->setEnabled(true);
        proximo->dispara();
    }
    agoraManual = std::max(agoraManual, alvo);
}

// ---- the global-state form's timers -------------------------------------------------------------

TTemporizadoresProceda::TTemporizadoresProceda()
    : TimerContagemEstoque(QStringLiteral("TimerContagemEstoque"), 30000, TimerContagemEstoqueTimer),
      TimerSaidaOndrelAlerta(QStringLiteral("TimerSaidaOndrelAlerta"), 250000, TimerSaidaOndrelAlertaTimer),
      TempoReplicacao(QStringLiteral("TempoReplicacao"), 25000),
      TempoAlerta(QStringLiteral("TempoAlerta"), 60000) {}

TTemporizadoresProceda& TemporizadoresProceda() {
    static TTemporizadoresProceda t;
    return t;
}

// ---- handlers -----------------------------------------------------------------------------------------

namespace {

QDateTime AgoraServidor() {
    if (RelogioServidorGancho) {
        const QDateTime agora = RelogioServidorGancho();
        DataHoraHoje = agora;
        DataHoje = agora.date();
        DataHoraAtual = DataHoraParaTexto(agora);
        DataAtual = DataParaTexto(agora.date());
        HoraAtual = HoraParaTexto(agora);
        return agora;
    }
    DataServidor();
    return DataHoraHoje;
}

QTime LeHora(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* formato : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime h = QTime::fromString(t, QLatin1String(formato));
        if (h.isValid()) return h;
    }
    return {};
}

void BackupProgramado(const QDateTime& agoraServidor) {
    if (HoraBackupProgramado.trimmed().isEmpty() || !FormProceda) return;
    Consulta q(&FormProceda->ZelvarRede);
    MicroBackupRede.clear();
    if (AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select microbackuprede from configgeral limit 0,1")) &&
        q.ativo() && !q.vazio())
        MicroBackupRede = q.campo(0).comoTexto().trimmed();
    q.fecha();
    // The network backup belongs to the machine chosen for it.
    if (!MicroBackupRede.isEmpty() && !MicroBackupRede.contains(AssinaturaMaquina)) return;

    const int doisPontos = UltimoBackup.indexOf(QLatin1Char(':'));
    const QString dataUltimo = doisPontos > 2 ? UltimoBackup.left(doisPontos - 3).trimmed() : QString();

    const QTime programado = LeHora(HoraBackupProgramado);
    if (!programado.isValid() || programado > agoraServidor.time()) return;
    if (!dataUltimo.isEmpty() && dataUltimo == DataParaTexto(AgoraDatas().date())) return;

    const QString tipo = TipoBackup.trimmed().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("zip")
                             : QStringLiteral("script");
    if (FormBackupAberto(tipo)) return;
    BackupGenerico(tipo, 6, DriveSistema, PastaSistema);
    RegistraLog(QStringLiteral("BACKUP PROGRAMADO"),
                QStringLiteral("Backup Programado Micro:") + NomeMicro + QStringLiteral("  IP=") + IpMicro);
}

} // namespace

// A tick can arrive inside a modal message or a progress loop of a unit that
// is open on the shared connection: a write of ours there would commit or
// roll back with someone else's work.  Such a tick is skipped; the next one
// comes.
namespace {
bool RedeEmTransacao() { return FormProceda && FormProceda->ZelvarRede.profundidadeTransacao() > 0; }
} // namespace

void TmRelogioTimer() {
    if (!FormProceda || RedeEmTransacao()) return;
    Conexao& rede = FormProceda->ZelvarRede;
    // Only lifts a server's block on this host; the statements below report.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("flush hosts"), &rede, false);
    const QDateTime agora = AgoraServidor();

    if (!DataHoraAtual.trimmed().isEmpty() && !UsuarioLogado.trimmed().isEmpty()) {
        // A heartbeat: shown by the executor when it fails, written again at
        // the next tick.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("update usuario set dataatividade=") + DataHoraSql(DataHoraAtual) +
                                          QStringLiteral(" where usuario=") + Aspas(UsuarioLogado),
                                      &rede);
        Consulta q(&rede);
        const bool bloqueado =
            AbreSql(q, rede,
                    QStringLiteral("select recno from usuario where usuario=") + Aspas(UsuarioLogado) +
                        QStringLiteral(" and bloqueio='S' limit 0,1")) &&
            q.ativo() && !q.vazio();
        q.fecha();
        if (bloqueado && Variaveis) {
            // Armed before the warning: the stop must come even while the
            // warning waits for the user.
            if (!Variaveis->BloqueioAtualizacao.enabled()) Variaveis->BloqueioAtualizacao.setEnabled(true);
            Mensagem(UsuarioLogado +
                         QStringLiteral(", O Supervisor iniciou processo de atualização de Versão do Sistema, você tem "
                                        "50 segundos pra salvar seu trabalho. O sistema será Desligado automaticamente !!!"),
                     QStringLiteral("Urgente !!!"), QStringLiteral("ERRO"), 0, 255);
        }
    }
    BackupProgramado(agora);
}

QString ArquivoMarcaModulo(const QString& nomeModulo) {
    QString nome = nomeModulo.toLower();
    nome.remove(QLatin1Char(' '));
    return CaminhoPrograma(QStringLiteral("\\") + nome + QStringLiteral(".txt"));
}

void BloqueioAtualizacaoTimer() {
    // The stop waits for the unit in progress to end (the timer stays armed).
    if (RedeEmTransacao()) return;
    QFile::remove(ArquivoMarcaModulo(NomeModulo));
    // The program ends next; a session mark left behind is cleared at the
    // user's next sign-in (logged by the executor).
    if (FormProceda)
        (void)ExecutaSql(
            QStringLiteral("update usuario set data=null,dataatividade=null where usuario=") + Aspas(UsuarioLogado),
            &FormProceda->ZelvarRede, false);
    EncerraProcesso(0);
}

void TempoFilmeTimer() {
    if (Variaveis) Variaveis->TempoFilme.setEnabled(false);
    const QString modulo = NomeModulo.toUpper();
    if (modulo == QLatin1String("ONDREL") || modulo == QLatin1String("VENTRO")) return;
    try {
        if (ExibirFilmeInatividadeGancho) ExibirFilmeInatividadeGancho();
    } catch (const std::exception&) {
        // The film is a courtesy; its failure must not disturb the user's work.
    }
}

void TimerOndrelTimer() {
    if (!OndrelAtivo || !Variaveis) return;
    Variaveis->TimerOndrel.setEnabled(false);
    if (MostraAlertaOndrelGancho)
        MostraAlertaOndrelGancho(QStringLiteral("Mensagem"), QStringLiteral("de"), MensagemOndrel, 16777215, 16744448,
                                 0);
}

void TimerSaidaOndrelAlertaTimer() {
    if (!OndrelAtivo) return;
    TemporizadoresProceda().TimerSaidaOndrelAlerta.setEnabled(false);
    try {
        if (FechaAlertaOndrelGancho) FechaAlertaOndrelGancho();
    } catch (const std::exception&) {
    }
}

void TmDownloadTimer() {
    if (!Variaveis) return;
    Variaveis->TmDownload.setEnabled(false);
    if (TransferirAbertoGancho && TransferirAbertoGancho()) {
        Variaveis->TmDownload.setEnabled(true);
        return;
    }
    const QString arquivo = CaminhoPrograma(QStringLiteral("\\curso\\wmv\\") + Variaveis->LicaoBaixando +
                                            QStringLiteral(".wmv"));
    if (ArquivoExiste(arquivo) && !(ProfessorAbertoGancho && ProfessorAbertoGancho()) && MostraProfessorGancho)
        MostraProfessorGancho(QString(), QStringLiteral("wmv"), Variaveis->LicaoBaixando, QString());
}

void TimerContagemEstoqueTimer() {
    if (RedeEmTransacao()) return;
    Temporizador& t = TemporizadoresProceda().TimerContagemEstoque;
    t.setEnabled(false);
    if (ContagemSaldoGancho) ContagemSaldoGancho(QStringLiteral("estoque"), QStringLiteral("9999-12-30"));
    t.setEnabled(true);
}

// ---- switches ------------------------------------------------------------------------------------------

void IniciaRelogio() {
    if (!Variaveis) return;
    Variaveis->TmRelogio.setEnabled(true);
    Variaveis->TmRelogio.dispara();
}

void ConfiguraTempoFilme(int segundos) {
    if (!Variaveis) return;
    if (segundos <= 0) {
        Variaveis->TempoFilme.setEnabled(false);
        return;
    }
    Variaveis->TempoFilme.setInterval(segundos * 1000);
}

void ConfiguraContagemAutomatica(int minutos) {
    Temporizador& t = TemporizadoresProceda().TimerContagemEstoque;
    if (minutos <= 0) {
        t.setEnabled(false);
        return;
    }
    t.setInterval(minutos * 60000);
    t.setEnabled(true);
}

void DesligaTemporizadores() {
    TTemporizadoresProceda& p = TemporizadoresProceda();
    p.TempoAlerta.setEnabled(false);
    p.TempoReplicacao.setEnabled(false);
    p.TimerSaidaOndrelAlerta.setEnabled(false);
    if (Variaveis) {
        Variaveis->TmRelogio.setEnabled(false);
        Variaveis->TempoFilme.setEnabled(false);
        Variaveis->BloqueioAtualizacao.setEnabled(false);
        Variaveis->TimerOndrel.setEnabled(false);
    }
}
