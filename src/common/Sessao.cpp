/*
 * Discards reservations that are due, starts the assistant, restarts a timer and stops work on a
 * workstation without a number. The discard first copies the due reservations into a list, then
 * handles each one in a transaction of its own, so a failure marks the result as false and the
 * loop still goes on to the next. The reserved quantities are rebuilt last, over whatever the loop
 * left behind. The two routines that use the database do nothing without FormProceda, and the
 * organizer and the assistant's window are reached through hooks that may be unset.
 */
#include "common/Sessao.h"

#include "core/Progresso.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "common/Lancamentos.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "core/Mensagem.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"

#include <QFile>
#include <QStringList>

namespace {

// The colours come from Variaveis when it exists; the two constants stand in for them, so a banner
// can be shown before it does.
void Banner(bool mostra, const QString& texto) {
    if (!mostra) return;
    const long long cor = Variaveis ? Variaveis->CorSolida : 5723991;
    const long long fonte = Variaveis ? Variaveis->CorSolidaFonte : 16777215;
    AcrescentaLinhaAviso(texto, cor, fonte);
}

// The shared DataHoje wins over the machine's clock, which is asked only when that date is not
// valid. The result decides which reservations are due.
QString Hoje() {
    return DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate());
}

// Gives 2 when the setting is empty, not a whole number or negative, or when FormProceda is
// absent, so the result can go straight into a truncate() in SQL. A setting of 0 is accepted and
// cuts off the fraction.
int CasasDecimais() {
    bool ok = false;
    const int d = FormProceda ? FormProceda->Decimais.trimmed().toInt(&ok) : 2;
    return ok && d >= 0 ? d : 2;
}

// Copy of the keys of one due reservation: recno finds the header, numero with empresa finds its
// lines.
struct Reserva {
    QString numero, empresa, recno;
};

} // namespace

bool ExecutaTarefasProgramadas(bool mostraAvisos) {
    // DiasReservaCancelar serves here only as a switch: its size does not shift the date the
    // reservations are compared with. Switched off counts as success.
    if (!FormProceda || ConfigGlobal.DiasReservaCancelar <= 0) return true;
    bool ok = true;
    Conexao& rede = FormProceda->ZelvarRede;

    // The list is copied out and the query ends with its block, before the first transaction
    // begins on the same connection.
    QList<Reserva> reservas;
    {
        Consulta q(&rede, QStringLiteral("QueryReservas"));
        // The comparison includes the day itself: with Hoje() at 10 March, a pedidofim of 9 or 10
        // March is due and one of 11 March is not.
        if (AbreSql(q, rede,
                    QStringLiteral("select numero,empresa,pedidofim,recno from venda where tipo='H' and pedidofim<=") +
                        DataSql(Hoje())) &&
            q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo())
                reservas.append({q.campo(u"numero").comoTexto().trimmed(), q.campo(u"empresa").comoTexto().trimmed(),
                                 q.campo(u"recno").comoTexto().trimmed()});
    }

    if (!reservas.isEmpty()) {
        QString responsavel;
        {
            // The activity is looked up only when something is due, and once for the whole run.
            Consulta q(&rede, QStringLiteral("QueryAtividade"));
            AbreSql(q, rede,
                    QStringLiteral("select recno,responsavel,UltimoAtividade from icatividade where nomeatividade=") +
                        Aspas(QStringLiteral("Descartar Reserva")));
            if (q.ativo() && !q.vazio()) {
                responsavel = q.campo(u"responsavel").comoTexto().trimmed();
            } else {
                // Shown by the executor; the activity only names a responsible,
                // whose absence the banner below reports, and the next start
                // tries again.
                (void)ExecutaSqlSemReplicacao(
                    QStringLiteral("insert into icatividade (NomeAtividade,visivel,programada) VALUES (") +
                        Aspas(QStringLiteral("Descartar Reserva")) + u',' + Aspas(QStringLiteral("S")) + u',' +
                        Aspas(QStringLiteral("S")) + u')',
                    &rede);
            }
        }
        // A missing responsible does not hold back the discards; it only leaves out the
        // organizer's record at the end of each one.
        if (responsavel.isEmpty())
            Banner(mostraAvisos, QStringLiteral("falta definir o responsavel na atividade Descartar Reserva"));

        const int casas = CasasDecimais();
        for (const Reserva& r : reservas) {
            // The number, the stock, the lines and the header of one
            // reservation stand or fall together: a failure halfway would
            // leave stock returned under a reservation still open.
            Transacao t(rede);
            // Nothing has been written for this reservation yet, so it is passed over and the next
            // one gets its own attempt.
            if (!t.iniciada()) {
                ok = false;
                continue;
            }
            // The list above was read before any lock: another workstation
            // signing in at the same time may have discarded this one since.
            // The header is claimed first; the second claimant waits for the
            // first to commit and then finds it no longer a reservation.
            if (ValorSql(QStringLiteral("select recno from venda where recno=") + Aspas(r.recno) +
                             QStringLiteral(" and tipo='H' for update"),
                         &rede)
                    .isEmpty())
                continue;
            // The number is drawn before any line is touched, because the lines and the header
            // must all carry the same one. Without a number the reservation is left as it is.
            const QString novo = ProximoNumero(r.empresa, QStringLiteral("RC"), QStringLiteral("Venda"), &rede);
            if (novo.isEmpty()) {
                ok = false;
                continue;
            }
            Banner(mostraAvisos, QStringLiteral("Descartando reserva ") + r.numero);
            Consulta linhas(&rede, QStringLiteral("QueryLinhasReserva"));
            // Lines that cannot be read must not let the header go without
            // its stock coming back.
            bool feito =
                AbreSql(linhas, rede,
                        QStringLiteral("select codigo,qtde,recno from vendadet where empresa=") + Aspas(r.empresa) +
                            QStringLiteral(" and numero=") + Aspas(r.numero) + QStringLiteral(" for update"),
                        false) &&
                linhas.ativo();
            // From here on feito carries the outcome: once it is false the loop ends, the header
            // is left alone and the undo below takes over.
            if (feito) {
                for (linhas.primeiro(); feito && !linhas.eof(); linhas.proximo()) {
                    const QString recnoEstoque = ValorSql(
                        QStringLiteral("select recno from estoque where empresa=") + Aspas(r.empresa) +
                            QStringLiteral(" and codigo=") + Aspas(linhas.campo(u"codigo").comoTexto().trimmed()),
                        &rede);
                    if (recnoEstoque.isEmpty()) continue;
                    // Quantity returned by this line. With qtde 3, saldo 10, reservado 5 and two
                    // decimals, saldo becomes truncate(10+3,2) = 13 and reservado truncate(5-3,2)
                    // = 2. A null balance counts as 0.
                    const QString q = FloatSql(linhas.campo(u"qtde").comoReal());
                    const QString casasTxt = QString::number(casas);
                    // Relative to the stored values, in one statement: a sale
                    // posted by another workstation meanwhile is not lost.
                    feito = ExecutaSql(QStringLiteral("update estoque set saldo=truncate(ifnull(saldo,0)+") + q + u',' +
                                           casasTxt + QStringLiteral("),reservado=truncate(ifnull(reservado,0)-") + q +
                                           u',' + casasTxt + QStringLiteral(") where recno=") + Aspas(recnoEstoque),
                                       &rede) &&
                            ExecutaSql(QStringLiteral("update vendadet set numero=") + Aspas(novo) +
                                           QStringLiteral(",tipo=") + Aspas(QStringLiteral("J")) +
                                           QStringLiteral(" where recno=") +
                                           Aspas(linhas.campo(u"recno").comoTexto().trimmed()),
                                       &rede);
                }
            }
            // The header goes last and must change exactly one row. If it is no longer of type 'H'
            // no row changes, and that counts as a failure which also undoes the lines.
            if (feito)
                feito = ExecutaSql(QStringLiteral("update venda set numero=") + Aspas(novo) + QStringLiteral(",tipo=") +
                                       Aspas(QStringLiteral("J")) + QStringLiteral(" where recno=") + Aspas(r.recno) +
                                       QStringLiteral(" and tipo='H'"),
                                   &rede) &&
                        rede.linhasAfetadas() == 1;
            // The commit is tried only when each step succeeded, and a refused commit leaves by
            // the same way as a failed step: undo, log the company and the old number, go on with
            // the next.
            if (!feito || !t.confirma()) {
                ok = false;
                t.desfaz();
                RegistraLog(QStringLiteral("Descartar Reserva"),
                            QStringLiteral("Reserva ") + r.empresa + QStringLiteral("  ") + r.numero +
                                QStringLiteral(" não foi descartada"));
                continue;
            }
            // Comes after the commit, so the organizer gets no record of a discard that was
            // undone.
            if (!responsavel.isEmpty() && RegistraAtividadeOrganizadorGancho)
                RegistraAtividadeOrganizadorGancho(QStringLiteral("Descartar Reserva"), responsavel,
                                                   QStringLiteral("Descartada reserva ") + r.empresa +
                                                       QStringLiteral("  ") + r.numero +
                                                       QStringLiteral(" novo número:") + novo);
        }
    }
    // Shown and logged by its executors; the old figures stay until the next rebuild.
    if (!RecalculaReservas()) ok = false;
    // False after a single failure, although the reservations that did succeed stay discarded,
    // each having been committed by itself.
    return ok;
}

// Another user here means a row of usuario with a different name, not somebody signed in at this
// moment. Only the presence of a row counts; its content is not read. A query that fails ends the
// start quietly.
void IniciaAssistenteOndrel() {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede, QStringLiteral("QueryAssistente"));
    if (!AbreConsulta(q, rede,
                      QStringLiteral("select recno from usuario where usuario<>") + Aspas(UsuarioLogado) +
                          QStringLiteral(" order by dataatividade desc,usuario"),
                      false) ||
        q.vazio())
        return;
    q.fecha();
    // AssistenteIniciado makes a second call in the same run do nothing, so the window is not
    // opened twice once that flag is set.
    if (AssistenteIniciado || !TemConfigLocal(QStringLiteral("ondrelativo")) ||
        QFile::exists(CaminhoPrograma(QStringLiteral("\\nood.ini"))))
        return;
    if (AbreAssistenteGancho) AbreAssistenteGancho();
    TemporizadoresProceda().TempoAlerta.setEnabled(true);
    // The alerts shown since the last session are only a cache of what the
    // timer finds again; a table that keeps them is told by LimpaTabelaTmp.
    if (!TabelaVazia(QStringLiteral("atendcli")))
        static_cast<void>(LimpaTabelaTmp(TabelaOndrelAlerta, QStringLiteral("local")));
    // Variaveis may not exist yet, in which case only the alert timer runs.
    if (Variaveis) Variaveis->TempoFilme.setEnabled(true);
}

// The timer is enabled afterwards even if it was off before the call.
void ReiniciaTimer(Temporizador& timer) {
    timer.setEnabled(false);
    timer.setEnabled(true);
}

// A number made only of blanks counts as missing. The exception leaves the caller's remaining
// steps undone, so call this before any work that needs the number.
void ExigeNumeroCaixa() {
    if (!NumeroMaquina.trimmed().isEmpty()) return;
    Mensagem(UsuarioLogado +
                 QStringLiteral(", é obrigatório definir o número do caixa, vá em configuração depois Frente de Caixa + "
                                "Número do Caixa, é importante não repetir ") +
                 QStringLiteral("essa informação em outro caixa pois esse conteúdo é local e a repetição certamente "
                                "causará problemas na unificação dos dados no servidor."),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
    throw AbortoSilencioso();
}
