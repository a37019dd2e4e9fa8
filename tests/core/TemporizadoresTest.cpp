/*
 * Drives the station's timers by hand and checks what their handlers do: the user heartbeat, the
 * update lock, the scheduled backup, the idle film, the stock recount and the assistant's alert.
 * Two clocks are involved and neither moves the other: AvancaRelogioTemporizadores makes timer
 * ticks fall due, while servidor_ in Relogio supplies the date and time the handlers read. A test
 * that needs both must set servidor_ before it advances the ticks. Outside effects go through
 * global hooks, which the tests replace with lambdas that record the calls. The clock may also be
 * advanced from inside a handler or an open message, which is how nested ticks are tested.
 */
#include "support/AmbienteEstacao.h"

#include "core/Datas.h"

namespace {

// A presenter that lets time pass while a message is open, as a user who
// does not answer would.
class ApresentadorDemorado final : public ApresentadorMensagem {
public:
    // Installs itself as the current presenter and puts the former one back when destroyed, so
    // objects of this class must be destroyed in the reverse order of their creation.
    explicit ApresentadorDemorado(std::function<void()> enquantoAberto) : enquanto_(std::move(enquantoAberto)) {
        anterior_ = Apresentador();
        DefineApresentador(this);
    }
    ~ApresentadorDemorado() override { DefineApresentador(anterior_); }
    // Text and title are stored before the callback runs, because the callback may throw
    // ProcessoEncerrado and then the answer is never returned.
    QString apresenta(const PedidoMensagem& p) override {
        textos << p.texto;
        titulos << p.titulo;
        enquanto_();
        return QStringLiteral("NAO");
    }
    QStringList textos, titulos;

private:
    std::function<void()> enquanto_;
    ApresentadorMensagem* anterior_;
};

// Adds to the station a database with two users and a settings row, plus a date clock that the
// test sets.
class Relogio : public AmbienteEstacao {
protected:
    void SetUp() override {
        AmbienteEstacao::SetUp();
        REQUER_SERVIDOR_TESTE();
        ASSERT_TRUE(ligaBanco());
        banco().executa(QStringLiteral(
            "create table usuario (Recno int not null auto_increment primary key, Usuario varchar(40), "
            "Data datetime, DataAtividade datetime, Bloqueio varchar(1)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into usuario (Usuario,Data,Bloqueio) values "
                                       "('O''BRIEN',now(),''),('MARIA',now(),'')"));
        banco().executa(QStringLiteral("create table configgeral (Recno int not null auto_increment primary key, "
                                       "microbackuprede varchar(200)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into configgeral (microbackuprede) values ('')"));
        // The apostrophe makes each statement that uses the name depend on correct quoting; in the
        // SQL above it is written doubled.
        UsuarioLogado = QStringLiteral("O'BRIEN");
        NomeModulo = QStringLiteral("ZELVAR ERP");
        AssinaturaMaquina = QStringLiteral("ABCDEF01123");
        // One minute before 18:00, so a single 60-second step changes the hour and the backup time
        // has not yet come.
        servidor_ = QDateTime(QDate(2024, 3, 15), QTime(17, 59, 0));
        // Both clocks read the member at each call, so assigning servidor_ takes effect at once
        // for the server time and for the date functions.
        RelogioServidorGancho = [this] { return servidor_; };
        DefineRelogioDatas([this] { return servidor_; });
    }

    QDateTime servidor_;
};

} // namespace

TEST_F(Relogio, HeartbeatStampsOnlyTheLoggedUser) {
    IniciaRelogio();
    EXPECT_TRUE(Variaveis->TmRelogio.enabled());
    // The first stamp is already there before any tick. The ifnull is needed because concat gives
    // null as soon as one part is null, which would hide MARIA's row.
    EXPECT_EQ(consulta(QStringLiteral("select concat(Usuario,'=',ifnull(DataAtividade,'null')) from usuario order by recno")),
              (QStringList{QStringLiteral("O'BRIEN=2024-03-15 17:59:00"), QStringLiteral("MARIA=null")}));
    // Moved before the tick, since the handler takes the time it writes from this clock.
    servidor_ = servidor_.addSecs(60);
    AvancaRelogioTemporizadores(60000);
    EXPECT_EQ(consulta(QStringLiteral("select DataAtividade from usuario where recno=1")),
              QStringList{QStringLiteral("2024-03-15 18:00:00")});
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

TEST_F(Relogio, UpdateLockWarnsAndEndsTheProcess50SecondsLaterWhileTheWarningIsOpen) {
    // Without a where clause the lock reaches both users; the logged one is who gets the warning.
    banco().executa(QStringLiteral("update usuario set bloqueio='S'"));
    escreve(QStringLiteral("zelvarerp.txt"), "x");
    bool encerrouAntes = false;
    // Runs inside the warning, which itself runs inside the heartbeat's tick, so these advances
    // are nested in the outer one below.
    ApresentadorDemorado demorado([&] {
        // The user leaves the warning open: 49.9 s pass without an end ...
        try {
            // 49900 ms here and 100 ms after make exactly 50000, which places the end between the
            // two steps.
            AvancaRelogioTemporizadores(49900);
        } catch (const ProcessoEncerrado&) {
            encerrouAntes = true;
        }
        // ... and at 50 s the program ends under the open warning.
        AvancaRelogioTemporizadores(100);
    });
    Variaveis->TmRelogio.setEnabled(true);
    // The exception thrown by the inner advance passes through the presenter and the heartbeat's
    // handler before it arrives here.
    EXPECT_THROW(AvancaRelogioTemporizadores(60000), ProcessoEncerrado);
    EXPECT_FALSE(encerrouAntes);
    ASSERT_EQ(demorado.titulos, QStringList{QStringLiteral("Urgente !!!")});
    EXPECT_EQ(demorado.textos[0],
              QStringLiteral("O'BRIEN, O Supervisor iniciou processo de atualização de Versão do Sistema, você tem 50 "
                             "segundos pra salvar seu trabalho. O sistema será Desligado automaticamente !!!"));
    EXPECT_FALSE(existe(QStringLiteral("zelvarerp.txt")));
    // Both the login time and the activity time of the logged user must be null at the end, so the
    // closing program frees the user's entry.
    EXPECT_EQ(consulta(QStringLiteral("select concat(Usuario,'=',ifnull(Data,'null'),'/',ifnull(DataAtividade,'null')) "
                                      "from usuario order by recno"))
                  .value(0),
              QStringLiteral("O'BRIEN=null/null"));
    // The heartbeat guarded itself while its warning was open.
    EXPECT_FALSE(Variaveis->TmRelogio.executando());
}

TEST_F(Relogio, ScheduledBackupRunsOnceAtOrAfterItsTimeOnlyOnItsMachine) {
    HoraBackupProgramado = QStringLiteral("18:00");
    NomeMicro = QStringLiteral("caixa1");
    IpMicro = QStringLiteral("10.0.0.5");
    QStringList feitos;
    // The hook fills UltimoBackup itself; the next test shows that without a hook the timer leaves
    // it empty.
    BackupGenericoGancho = [&](const QString& tipo, int modo, const QString&, const QString&) {
        feitos << tipo + u':' + QString::number(modo) + u'@' + DataHoraParaTexto(servidor_);
        UltimoBackup = DataHoraParaTexto(servidor_);
        return true;
    };
    // The handler is called directly, so only servidor_ matters here and no timer has to be
    // enabled.
    TmRelogioTimer();  // 17:59
    EXPECT_TRUE(feitos.isEmpty());
    servidor_ = QDateTime(QDate(2024, 3, 15), QTime(18, 0, 0));
    TmRelogioTimer();
    servidor_ = QDateTime(QDate(2024, 3, 15), QTime(18, 1, 0));
    TmRelogioTimer();
    servidor_ = QDateTime(QDate(2024, 3, 15), QTime(23, 1, 0));
    TmRelogioTimer();
    // Four calls give one backup: 17:59 is too early, 18:00 runs it, and 18:01 and 23:01 find it
    // done for that day.
    EXPECT_EQ(feitos, QStringList{QStringLiteral("script:6@15/03/2024 18:00:00")});
    EXPECT_EQ(detalhesLog(QStringLiteral("Backup Programado")).size(), 1);
    EXPECT_TRUE(detalhesLog(QStringLiteral("Backup Programado")).value(0).endsWith(
        QStringLiteral("Backup Programado Micro:caixa1  IP=10.0.0.5")));
    // The next day: once more, with the zip kind.
    TipoBackup = QStringLiteral("zip");
    // Thirty seconds past the hour still counts, so a tick need not fall exactly on the set time.
    servidor_ = QDateTime(QDate(2024, 3, 16), QTime(18, 0, 30));
    TmRelogioTimer();
    EXPECT_EQ(feitos.size(), 2);
    EXPECT_EQ(feitos.value(1), QStringLiteral("zip:6@16/03/2024 18:00:30"));

    // Another machine was chosen for the network backup: nothing here.
    banco().executa(QStringLiteral("update configgeral set microbackuprede='99999999888'"));
    servidor_ = QDateTime(QDate(2024, 3, 17), QTime(18, 5, 0));
    TmRelogioTimer();
    EXPECT_EQ(feitos.size(), 2);
    // This machine chosen: its backup runs.
    banco().executa(QStringLiteral("update configgeral set microbackuprede='ABCDEF01123'"));
    // The date clock has not moved since the refused call, so a refusal for the wrong machine does
    // not use up that day's backup.
    TmRelogioTimer();
    EXPECT_EQ(feitos.size(), 3);
}

TEST_F(Relogio, ScheduledBackupWaitsWhileABackupFormIsOpenAndNeverStampsWithoutOne) {
    HoraBackupProgramado = QStringLiteral("08:30:00");
    servidor_ = QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0));
    int chamadas = 0;
    // While this answers true the due backup is held back, although 09:00 is already past 08:30.
    FormBackupAbertoGancho = [](const QString&) { return true; };
    BackupGenericoGancho = [&](const QString&, int, const QString&, const QString&) { return ++chamadas > 0; };
    TmRelogioTimer();
    EXPECT_EQ(chamadas, 0);
    // No backup form installed: no copy is made, so none is recorded.
    FormBackupAbertoGancho = nullptr;
    BackupGenericoGancho = nullptr;
    TmRelogioTimer();
    EXPECT_TRUE(UltimoBackup.isEmpty());
    EXPECT_TRUE(detalhesLog(QStringLiteral("Backup não realizado")).isEmpty());
}

// A tick that falls due while the handler is still working must be dropped, neither nested nor
// queued for later.
TEST_F(AmbienteEstacao, TimerHandlerNeverRunsInsideItself) {
    int vezes = 0, profundidade = 0, maiorProfundidade = 0;
    Temporizador t(QStringLiteral("Teste"), 1000);
    t.setTratador([&] {
        ++vezes;
        // Depth goes up on entry and down on exit, so a nested run would raise the maximum to 2.
        maiorProfundidade = std::max(maiorProfundidade, ++profundidade);
        EXPECT_FALSE(t.dispara());
        // Long work that lets pending ticks through: five periods pass.
        AvancaRelogioTemporizadores(5000);
        --profundidade;
    });
    t.setEnabled(true);
    // One tick is due here and five more periods pass inside the handler, yet it must have run
    // only once.
    AvancaRelogioTemporizadores(1000);
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(maiorProfundidade, 1);
    EXPECT_FALSE(t.executando());
    // Once the handler has returned the timer accepts a manual firing again, so the guard was
    // released.
    EXPECT_TRUE(t.dispara());
    EXPECT_EQ(maiorProfundidade, 1);
}

TEST_F(AmbienteEstacao, IdleFilmNeverStartsInTheAssistantAndServiceModules) {
    const struct {
        const char* modulo;
        bool filme;
    } casos[] = {{"ONDREL", false}, {"Ventro", false}, {"ZELVAR ERP", true}, {"ZELVAR CAIXA", true}};
    for (const auto& c : casos) {
        int filmes = 0;
        ExibirFilmeInatividadeGancho = [&] { ++filmes; };
        NomeModulo = QString::fromLatin1(c.modulo);
        // The argument is in seconds: 300 matches the 300000 ms advanced below.
        ConfiguraTempoFilme(300);
        Variaveis->TempoFilme.setEnabled(true);
        AvancaRelogioTemporizadores(300000);
        EXPECT_EQ(filmes, c.filme ? 1 : 0) << c.modulo;
        // The timer ends switched off in both outcomes, so each round must enable it again.
        EXPECT_FALSE(Variaveis->TempoFilme.enabled());
    }
}

TEST_F(AmbienteEstacao, AutomaticRecountOnlyWithMinutesAndRearmsItself) {
    Temporizador& t = TemporizadoresProceda().TimerContagemEstoque;
    // Zero minutes means no automatic recount.
    ConfiguraContagemAutomatica(0);
    EXPECT_FALSE(t.enabled());
    QStringList contagens;
    ContagemSaldoGancho = [&](const QString& tabela, const QString& data) { contagens << tabela + u'@' + data; };
    ConfiguraContagemAutomatica(5);
    // 5 minutes × 60 × 1000 = 300000 ms.
    EXPECT_EQ(t.interval(), 300000);
    AvancaRelogioTemporizadores(300000);
    // The second period passes without enabling anything again, so a second entry proves that the
    // timer rearms itself.
    AvancaRelogioTemporizadores(300000);
    EXPECT_EQ(contagens, (QStringList{QStringLiteral("estoque@9999-12-30"), QStringLiteral("estoque@9999-12-30")}));
    EXPECT_TRUE(t.enabled());
}

TEST_F(AmbienteEstacao, StoppingTheGlobalTimersLeavesNoneRunning) {
    // The timers are switched on first; otherwise one that was off from the start would pass
    // unnoticed.
    for (Temporizador* t : {&Variaveis->TmRelogio, &Variaveis->BloqueioAtualizacao, &Variaveis->TempoFilme,
                            &Variaveis->TimerOndrel, &TemporizadoresProceda().TempoReplicacao,
                            &TemporizadoresProceda().TempoAlerta, &TemporizadoresProceda().TimerSaidaOndrelAlerta})
        t->setEnabled(true);
    DesligaTemporizadores();
    for (Temporizador* t : {&Variaveis->TmRelogio, &Variaveis->BloqueioAtualizacao, &Variaveis->TempoFilme,
                            &Variaveis->TimerOndrel, &TemporizadoresProceda().TempoReplicacao,
                            &TemporizadoresProceda().TempoAlerta, &TemporizadoresProceda().TimerSaidaOndrelAlerta})
        EXPECT_FALSE(t->enabled()) << t->nome().toStdString();
}

TEST_F(AmbienteEstacao, AssistantAlertShowsThePendingMessageOnlyWhenTheAssistantIsActive) {
    QStringList mostradas;
    MostraAlertaOndrelGancho = [&](const QString& a, const QString& b, const QString& m, long long c1, long long c2, int) {
        mostradas << a + u' ' + b + u':' + m + u':' + QString::number(c1) + u'/' + QString::number(c2);
    };
    MensagemOndrel = QStringLiteral("Reunião às 15h");
    OndrelAtivo = false;
    Variaveis->TimerOndrel.setEnabled(true);
    // The tick with the assistant inactive shows nothing but leaves the timer running, since the
    // next advance succeeds without enabling it again.
    AvancaRelogioTemporizadores(3000);
    EXPECT_TRUE(mostradas.isEmpty());
    OndrelAtivo = true;
    AvancaRelogioTemporizadores(3000);
    EXPECT_EQ(mostradas, QStringList{QStringLiteral("Mensagem de:Reunião às 15h:16777215/16744448")});
    // Showing the message switches the timer off, so the same alert is not repeated.
    EXPECT_FALSE(Variaveis->TimerOndrel.enabled());
    OndrelAtivo = false;
    MensagemOndrel.clear();
    MostraAlertaOndrelGancho = nullptr;
}
