/*
 * Replays the SQL statements recorded in the local table sincronia on a second MySQL server and
 * marks each one as sent. CarregaIpReplicacao reads the peer's address and sets ReplicacaoAtiva;
 * IniciaReplicacao must come after it, as it enables the timer only when that is "1". Each tick
 * starts a probe thread and, if the previous probe had succeeded, sends one batch. The probe and
 * the outbox share ReplicacaoAlcancavel, while cursorReplicacao carries the position in the
 * journal from one tick to the next.
 */
#include "schema/Replicacao.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/net/ProvaTcp.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaReplicacao.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// Used by the probe and by the outbox connection alike, so that what is tested is what is later
// used.
unsigned portaReplicacao = 3306;
// Last recno of the previous full batch; 0 means to begin at the oldest pending row.
qint64 cursorReplicacao = 0;

const QString OperacaoThread = QStringLiteral("Thread Replicação");

// The kind decides how the batch goes on: Conexao ends it, the other two are logged and the next
// row is tried.
enum class Falha { Sintaxe, Conexao, Outra };

Falha ClassificaFalha(const ErroBanco& e) {
    const QString alto = e.mensagem.toUpper();
    // Tested before the syntax case, so a message that fits both counts as a lost connection. The
    // text is checked as well as the class, so a lost link is recognised by either.
    if (e.classe == ClasseErroBanco::ConexaoPerdida || alto.contains(QLatin1String("LOST CONNECTION")) ||
        alto.contains(QLatin1String("SOCKET ERROR")) || alto.contains(QLatin1String("SERVER HAS GONE AWAY")) ||
        alto.contains(QLatin1String("CAN'T CONNECT TO MYSQL")))
        return Falha::Conexao;
    if (e.classe == ClasseErroBanco::Sintaxe || e.mensagem.contains(QLatin1String("SQL syntax"))) return Falha::Sintaxe;
    return Falha::Outra;
}

// The identity of this journal on the peer: the machine and its database.
QString OrigemDiario() {
    // The hash gives 40 hexadecimal characters, which just fit the origem column on the peer. If
    // the machine signature or the database name changes, the identity changes too, and the peer
    // no longer recognises rows it has already taken from here.
    const QString base = AssinaturaMaquina + u'|' + (FormProceda ? FormProceda->ZelvarLocal.banco() : QString());
    return QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString AgoraTexto() { return DataHoraAtual.trimmed().isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual; }

} // namespace

QString ReplicacaoAlcancavelTexto() {
    // A zero character stands for no result and becomes an empty text; otherwise the text is "1"
    // or "0".
    const char c = ReplicacaoAlcancavel.load();
    return c ? QString(QLatin1Char(c)) : QString();
}

unsigned PortaReplicacao() { return portaReplicacao; }
void DefinePortaReplicacao(unsigned porta) { portaReplicacao = porta; }
void ReiniciaCursorReplicacao() { cursorReplicacao = 0; }

bool TestaIpReplicacao(const QString& endereco) {
    QString erro;
    const bool ok = ProvaTcp(endereco.trimmed(), PortaReplicacao(), 1000, &erro);
    // Stored as a probe result, so a successful test lets the next tick send at once instead of
    // only probing.
    ReplicacaoAlcancavel.store(ok ? '1' : '0');
    if (!ok) RegistraLog(QStringLiteral("Replicação"), QStringLiteral("Erro de Conexão ao servidor Remoto: ") + erro);
    return ok;
}

void GaranteTabelasReplicacao() {
    // One missing declaration is enough to register the replication schema; after that the three
    // declarations run on every call.
    if (!DeclaracaoRegistrada(QStringLiteral("sincronia")) || !DeclaracaoRegistrada(QStringLiteral("ipsincronia")) ||
        !DeclaracaoRegistrada(QStringLiteral("sincroniapendente")))
        RegistraEsquemaReplicacao();
    ExecutaDeclaracaoRegistrada(QStringLiteral("sincronia"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("ipsincronia"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("sincroniapendente"));
}

bool CarregaIpReplicacao() {
    if (!FormProceda) return false;
    GaranteTabelasReplicacao();
    Conexao& local = FormProceda->ZelvarLocal;
    Consulta q(&local);
    // A query that fails to open counts the same as an empty table: replication is switched off.
    const bool temLinha =
        AbreSql(q, local, QStringLiteral("select IpServidor,login,senha,ipdatabase from ipsincronia order by recno limit 0,1"),
                false) &&
        q.ativo() && !q.vazio();
    if (!temLinha) {
        ReplicacaoAtiva = QStringLiteral("0");
        return false;
    }
    ReplicacaoAtiva = QStringLiteral("1");
    // What a kill left recorded between a unit's commit and its journal.
    RecuperaDiarioPendente(FormProceda->ZelvarRede);
    if (Variaveis) {
        // Host, user and database are trimmed, but the password is taken as stored, since blanks
        // can be part of it.
        Variaveis->Altera(&TVariaveis::ReplicacaoHostName, q.campo(u"IpServidor").comoTexto().trimmed());
        Variaveis->Altera(&TVariaveis::ReplicacaoUser, q.campo(u"login").comoTexto().trimmed());
        Variaveis->Altera(&TVariaveis::ReplicacaPassword, q.campo(u"senha").comoTexto());
        Variaveis->Altera(&TVariaveis::ReplicacaoDataBaseRemota, q.campo(u"ipdatabase").comoTexto().trimmed());
    }
    return true;
}

void IniciaReplicacao(int segundos) {
    Temporizador& t = TemporizadoresProceda().TempoReplicacao;
    // Set before the check, so the timer has its handler even if it is enabled elsewhere later.
    t.setTratador(TempoReplicacaoTimer);
    if (ReplicacaoAtiva != QLatin1String("1")) {
        t.setEnabled(false);
        return;
    }
    // At least one minute, in milliseconds: 10 gives 60000 and 90 gives 90000.
    t.setInterval(std::max(segundos, 60) * 1000);
    t.setEnabled(true);
}

// ---- the probe ------------------------------------------------------------------------------------

TPingador::TPingador(const QString& host, unsigned porta, int milissegundos)
    : host_(host), porta_(porta), milissegundos_(milissegundos) {
    // The object deletes itself when the thread ends, so the caller keeps no pointer. It therefore
    // has to be created with new, not on the stack.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TPingador::run() {
    // Works on the copies taken by the constructor and does not read Variaveis from this thread. A
    // blank host counts as unreachable without a probe.
    const bool ok = !host_.trimmed().isEmpty() && ProvaTcp(host_.trimmed(), porta_, milissegundos_);
    ReplicacaoAlcancavel.store(ok ? '1' : '0');
}

// ---- the outbox -------------------------------------------------------------------------------------

bool TReplicaX::PreparaConexoes() {
    if (!FormProceda || !Variaveis) return false;
    Conexao& rede = FormProceda->ConexaoRede;
    ParametrosConexao p;
    p.host = Variaveis->ReplicacaoHostName.trimmed();
    p.porta = PortaReplicacao();
    p.usuario = Variaveis->ReplicacaoUser;
    p.senha = Variaveis->ReplicacaPassword;
    p.banco = Variaveis->ReplicacaoDataBaseRemota;
    p.tempoLimiteConexao = 5;
    // The old link is closed first so that the new parameters take effect. The peer is not
    // connected here but in ReplicaComandos, which sorts the failure by kind.
    rede.desconecta();
    rede.setParametros(p);

    Conexao& local = FormProceda->ConexaoLocal;
    local.desconecta();
    // A connection of its own with the settings of ZelvarLocal, so the open journal query does not
    // occupy the one used by the rest of the program.
    local.copiaParametrosDe(FormProceda->ZelvarLocal);
    if (!local.conecta()) {
        RegistraLog(QStringLiteral("Thread Replicacao"),
                    QStringLiteral("Mensagem de erro encontrada Conexão local : ") + local.erro().mensagem);
        return false;
    }
    return true;
}

int TReplicaX::ReplicaComandos() {
    if (!FormProceda || ReplicacaoAlcancavel.load() != '1') return 0;
    Conexao& rede = FormProceda->ConexaoRede;
    Conexao& local = FormProceda->ConexaoLocal;

    // Setting the flag to '0' keeps later ticks from sending until a probe succeeds again, and the
    // cursor goes back to the oldest pending row.
    auto falhaConexao = [&](const ErroBanco& e) {
        RegistraLog(OperacaoThread, QStringLiteral("Erro de Conexão ao servidor Remoto: ") + e.mensagem);
        ReplicacaoAlcancavel.store('0');
        cursorReplicacao = 0;
    };

    if (!rede.conecta()) {
        if (ClassificaFalha(rede.erro()) == Falha::Conexao) falhaConexao(rede.erro());
        return 0;
    }
    // The peer's record of what it has taken, one row for each origin and journal number. InnoDB
    // is needed because this record has to commit in the same transaction as the statement it
    // stands for.
    if (!rede.executa(QStringLiteral(
            "create table if not exists sincroniarecebida (origem varchar(40) not null, registro int not null, "
            "quandoorigem datetime, recebido datetime, primary key (origem, registro)) ENGINE=InnoDB"))) {
        if (ClassificaFalha(rede.erro()) == Falha::Conexao) falhaConexao(rede.erro());
        return 0;
    }

    Consulta diario(&local, QStringLiteral("sincronia"));
    // Pending means that escreveuservidor is null or empty. Order by recno keeps the statements in
    // the sequence in which they were recorded, and the max keeps the limit at one or more.
    diario.setSql(QStringLiteral("select recno,conteudospesquisacomando,quandoorigem from sincronia where "
                                 "((escreveuservidor is null) or (escreveuservidor='')) and recno>") +
                  QString::number(cursorReplicacao) + QStringLiteral(" order by recno limit ") +
                  QString::number(std::max(1, LinhasPorCicloReplicacao)));
    if (!diario.abre()) {
        if (ClassificaFalha(diario.erro()) == Falha::Conexao) falhaConexao(diario.erro());
        return 0;
    }

    const QString origem = OrigemDiario();
    // Compared with the batch size at the end. With a limit of 100, 100 rows ending at recno 340
    // leave the cursor at 340, while 37 rows mean the journal's end and put it back to 0.
    const int lidas = diario.totalRegistros();
    int replicadas = 0;
    qint64 ultimo = cursorReplicacao;
    bool parou = false;
    for (diario.primeiro(); !diario.eof(); diario.proximo()) {
        // Checked before each row because the probe thread may store '0' while the batch is
        // running.
        if (ReplicacaoAlcancavel.load() != '1') {
            parou = true;
            break;
        }
        const qint64 recno = diario.campo(u"recno").comoTexto().toLongLong();
        const QString comando = QString::fromUtf8(diario.campo(u"conteudospesquisacomando").comoBytes());
        const QString quando = diario.campo(u"quandoorigem").comoTextoSql();
        // Set before the outcome is known, so a row that fails does not hold the cursor back. It
        // stays pending and is met again once the cursor returns to 0.
        ultimo = recno;
        const QString chave = QStringLiteral(" where origem=") + Aspas(origem) + QStringLiteral(" and registro=") +
                              QString::number(recno);

        ErroBanco erro;
        bool ok = true;
        // Already taken by the peer (its answer or our mark was lost)?
        Consulta ja(&rede);
        ja.setSql(QStringLiteral("select quandoorigem from sincroniarecebida") + chave);
        if (!ja.abre()) {
            ok = false;
            erro = ja.erro();
        }
        // The time has to agree as well as the number. If the journal was recreated and a recno is
        // used again, the different time shows that it is another statement.
        const bool recebida = ok && !ja.vazio() && ja.campo(0).comoTextoSql() == quando;
        ja.fecha();
        if (ok && !recebida) {
            // The statement and its entry in sincroniarecebida are committed together. If the link
            // breaks before the commit, there is no entry and the row is sent again; if it breaks
            // afterwards, the entry stops a second execution.
            Transacao t(rede);
            ok = t.iniciada() && rede.executa(comando);
            if (ok && EtapaReplicacaoGancho) EtapaReplicacaoGancho(QStringLiteral("executado"), recno);
            // A reused number already has an entry, so the insert overwrites its times instead of
            // failing on the primary key.
            ok = ok &&
                 rede.executa(QStringLiteral("insert into sincroniarecebida (origem,registro,quandoorigem,recebido) "
                                             "values (") +
                              Aspas(origem) + u',' + QString::number(recno) + u',' +
                              (quando.isEmpty() ? QStringLiteral("null") : Aspas(quando)) +
                              QStringLiteral(",now()) on duplicate key update quandoorigem=values(quandoorigem), "
                                             "recebido=values(recebido)")) &&
                 t.confirma();
            if (!ok) erro = rede.erro();
            if (ok && EtapaReplicacaoGancho) EtapaReplicacaoGancho(QStringLiteral("confirmado"), recno);
        }
        // Rows the peer had already taken arrive here too and only need the local mark. Should
        // this update fail, the row stays pending, and the next attempt finds it on the peer and
        // marks it without executing it again.
        if (ok) {
            ok = local.executa(QStringLiteral("update sincronia set escreveuservidor=") + DataHoraSql(AgoraTexto()) +
                               QStringLiteral(" where recno=") + Aspas(QString::number(recno)));
            if (!ok) erro = local.erro();
        }
        if (ok) {
            ++replicadas;
            continue;
        }
        // The peer's message may quote the statement, and the statement may
        // carry a password column on its way to the peer.
        erro.mensagem = OcultaSenhasMensagem(erro.mensagem, comando);
        // A syntax or uncatalogued error leaves the row unmarked and the loop moves on, so one bad
        // statement does not block those behind it.
        switch (ClassificaFalha(erro)) {
        case Falha::Sintaxe:
            RegistraLog(OperacaoThread, QStringLiteral("Erro de Syntax: ") + erro.mensagem);
            break;
        case Falha::Conexao:
            falhaConexao(erro);
            parou = true;
            break;
        case Falha::Outra:
            RegistraLog(OperacaoThread, QStringLiteral("Erro não catalogado: ") + erro.mensagem);
            break;
        }
        if (parou) break;
    }
    diario.fecha();
    // The next tick goes on after this batch; after the journal's end (or a
    // lost peer) it starts again at the oldest pending row.
    cursorReplicacao = (parou || lidas < LinhasPorCicloReplicacao) ? 0 : ultimo;
    return replicadas;
}

void TReplicaX::Execute() {
    Temporizador& timer = TemporizadoresProceda().TempoReplicacao;
    // The timer is stopped so that no tick starts a second run on the same two connections, and it
    // is enabled again only if it was running before.
    const bool estava = timer.enabled();
    timer.setEnabled(false);
    // The count is for the tests; a row not replayed (logged) stays pending
    // for the next tick.
    if (PreparaConexoes()) static_cast<void>(ReplicaComandos());
    // Both links are closed after each run, also when the preparation failed, so none stays open
    // between ticks.
    if (FormProceda) {
        FormProceda->ConexaoRede.desconecta();
        FormProceda->ConexaoLocal.desconecta();
    }
    if (estava) timer.setEnabled(true);
}

void TempoReplicacaoTimer() {
    // The outbox runs on the result of the previous probe: this tick's probe
    // answers while the outbox works.
    const char anterior = ReplicacaoAlcancavel.load();
    if (Variaveis) {
        auto* ping = new TPingador(Variaveis->ReplicacaoHostName, PortaReplicacao());
        ping->start(QThread::LowPriority);
    }
    if (anterior == '1') TReplicaX().Execute();
}
