/*
 * Works out where a punch belongs, adds up expected and worked minutes, and computes the balance
 * of a period. Rows of the sheet are read into DiaPonto, and most of the arithmetic runs on that
 * copy with DuracaoTurno() as the one measure of a shift. A punch takes two steps: PreparaBatida()
 * chooses row, slot and time, and GravaBatida() writes what was chosen. CalculaSaldoPonto()
 * instead works through a temporary table, so its statements and the later printing must use the
 * same connection.
 */
#include "sectors/ponto/Ponto.h"

#include "common/PontoEletronico.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QRegularExpression>
#include <QTime>

// The position in the array is the slot number, and the three arrays must keep the same order.
// Even slots are entries and the next odd slot is the exit of the same shift, which the loops in
// steps of two rely on.
const std::array<QString, SlotsPonto> ColunasBatida{QStringLiteral("entradaturnoum"), QStringLiteral("saidaturnoum"),
                                                    QStringLiteral("entradaturnodois"), QStringLiteral("saidaturnodois")};
const std::array<QString, SlotsPonto> ColunasPrevista{
    QStringLiteral("entradaprevistaturnoum"), QStringLiteral("saidaprevistaturnoum"),
    QStringLiteral("entradaprevistaturnodois"), QStringLiteral("saidaprevistaturnodois")};
const std::array<QString, SlotsPonto> ColunasCorrecao{
    QStringLiteral("correcaoentradaturnoum"), QStringLiteral("correcaosaidaturnoum"),
    QStringLiteral("correcaoentradaturnodois"), QStringLiteral("correcaosaidaturnodois")};

namespace {

// A missing column, an empty dataset and a null all give an empty text, so callers need just one
// test, Tem(). A value such as "08:00:00" is cut to "08:00".
QString Hora(const Consulta& c, const QString& coluna) {
    const Campo f = c.campoSeExiste(coluna);
    if (!f.valido() || c.vazio() || f.isNull()) return {};
    return f.comoTextoSql().trimmed().left(5);
}

bool Tem(const QString& hora) { return !hora.trimmed().isEmpty(); }

QString DataSqlDe(const QDate& d) { return Aspas(d.toString(QStringLiteral("yyyy-MM-dd"))); }

}  // namespace

// Without a row the result has an invalid date and empty times, which the sums below count as
// zero.
DiaPonto LeDiaPonto(const Consulta& c) {
    DiaPonto d;
    if (!c.ativo() || c.vazio()) return d;
    d.data = c.campo(u"data").comoData();
    for (int i = 0; i < SlotsPonto; ++i) {
        d.batida[i] = Hora(c, ColunasBatida[i]);
        d.prevista[i] = Hora(c, ColunasPrevista[i]);
        d.correcao[i] = Hora(c, ColunasCorrecao[i]);
    }
    return d;
}

// From 22:00 to 06:00 the minutes are 1320 and 360, giving 120 + 360 = 480. Equal times give 0,
// not a full day.
qint64 DuracaoTurno(const QString& inicio, const QString& fim) {
    const qint64 s = HoraEmMinutos(inicio), e = HoraEmMinutos(fim);
    return e < s ? (1440 - s) + e : e - s;
}

// With 08:00 to 12:00 and 13:00 to 17:00 the result is 480; if the last exit is missing, the
// second shift adds nothing and 240 remain.
qint64 MinutosPrevistos(const DiaPonto& d) {
    qint64 total = 0;
    for (int t = 0; t < SlotsPonto; t += 2)
        if (Tem(d.prevista[t]) && Tem(d.prevista[t + 1])) total += DuracaoTurno(d.prevista[t], d.prevista[t + 1]);
    return total;
}

// Entry and exit are chosen separately, so one correction can pair with one punch. Punches at
// 08:10 and 12:00 with the entry corrected to 08:00 give 240 minutes instead of 230.
qint64 MinutosRealizados(const DiaPonto& d) {
    qint64 total = 0;
    for (int t = 0; t < SlotsPonto; t += 2) {
        const QString entrada = Tem(d.correcao[t]) ? d.correcao[t] : d.batida[t];
        const QString saida = Tem(d.correcao[t + 1]) ? d.correcao[t + 1] : d.batida[t + 1];
        if (Tem(entrada) && Tem(saida)) total += DuracaoTurno(entrada, saida);
    }
    return total;
}

bool DiaAjustado(const DiaPonto& d) {
    for (const QString& h : d.correcao)
        if (Tem(h)) return true;
    return false;
}

bool HorarioValido(const QString& texto) {
    const QString t = texto.trimmed();
    // Trimming reduces a mask with no digits typed to the bare colon.
    if (t.isEmpty() || t == u":") return true;
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2}):(\\d{2})(:\\d{2})?$"));
    const auto m = forma.match(t);
    if (!m.hasMatch()) return false;
    // The pattern checks only the shape, so 24:00 and 12:60 get this far and are refused here;
    // 8:30 passes with its single hour digit.
    return m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60;
}

// For "04/2023" the month is taken from the first two characters and the year from the four after
// the slash. A month outside 1 to 12 or a year of 0 falls back to today's, so the date used for
// the month's length can be built. Days absent from the maps count as 0.
TotaisPonto Totalizador(const QMap<int, qint64>& previstos, const QMap<int, qint64>& realizados, const QString& mesAno,
                        const QDate& hoje) {
    const int mes = mesAno.left(2).toInt();
    const int ano = mesAno.mid(3, 4).toInt();
    int dias = QDate(ano > 0 ? ano : hoje.year(), mes >= 1 && mes <= 12 ? mes : hoje.month(), 1).daysInMonth();
    // The year is not compared: the month of the current one ends today.
    if (mes == hoje.month()) dias = hoje.day();
    qint64 previsto = 0, realizado = 0;
    for (int dia = 1; dia <= dias; ++dia) {
        previsto += previstos.value(dia);
        realizado += realizados.value(dia);
    }
    TotaisPonto t;
    t.previsto = u' ' + MinutosEmHora(previsto);
    t.realizado = u' ' + MinutosEmHora(realizado);
    // Just one of the two texts is filled, and a month that breaks even shows as a credit of zero.
    // With 480 expected and 450 worked, the debit is made from -30, so it keeps its sign.
    if (previsto <= realizado) t.credito = MinutosEmHora(realizado - previsto);
    else t.debito = MinutosEmHora(realizado - previsto);
    return t;
}

bool MicroPodeBaterPonto(const QStringList& permitidos, const QString& identidade) {
    if (permitidos.isEmpty()) return true;
    // An empty identity is refused explicitly, because contains() finds an empty text in any list.
    return !identidade.isEmpty() && permitidos.join(u'\n').contains(identidade);
}

// A blank entry is answered before any comparison, so it is not accepted whatever the stored forms
// hold. Matching either stored form is enough.
SenhaPonto ConfereSenhaPonto(const QString& digitada, const QString& senha, const QString& direitosenha) {
    if (digitada.trimmed().isEmpty()) return SenhaPonto::EmBranco;
    if (SenhaConfere(digitada, senha.trimmed()) || SenhaConfere(digitada, direitosenha.trimmed())) return SenhaPonto::Aceita;
    return SenhaPonto::Incorreta;
}

namespace {

// False means either a failed query or no row. On true, q stands on the row, ready for
// LeDiaPonto() and for reading its recno.
bool LeLinhaPonto(Conexao& c, Consulta& q, const QString& usuario, const QDate& dia) {
    return AbreSql(q, c,
                   QStringLiteral("select * from ponto where usuario=") + Aspas(usuario) + QStringLiteral(" and data=") +
                       DataSqlDe(dia)) &&
           !q.vazio();
}

// An expected entry later than its exit marks a shift that crosses midnight: 22:00 to 06:00
// compares 1320 with 360. Either shift of the day may be the one still open.
bool CruzaSemSaida(const DiaPonto& d) {
    for (int t = 0; t < SlotsPonto; t += 2)
        if (Tem(d.prevista[t]) && Tem(d.prevista[t + 1]) && HoraEmMinutos(d.prevista[t]) > HoraEmMinutos(d.prevista[t + 1]) &&
            !Tem(d.batida[t + 1]))
            return true;
    return false;
}

bool SemPrevistas(const DiaPonto& d) {
    for (const QString& h : d.prevista)
        if (Tem(h)) return false;
    return true;
}

}  // namespace

// Yesterday is tried first, since the exit of a night shift belongs to the row of the day it
// began. For a shift expected from 22:00 to 06:00 with the entry punched, a punch at 06:02 goes to
// yesterday's slot 1, and the returned date is yesterday's. A day with nothing left to punch
// returns the default NadaAPreparar.
BatidaPonto PreparaBatida(Conexao& c, const QString& usuario, const QDateTime& agora, const QDate& inicioPeriodo,
                          const QDate& fimPeriodo) {
    BatidaPonto b;
    const QDate hoje = agora.date();
    Consulta q(&c);
    DiaPonto dia;
    qint64 recno = 0;
    if (LeLinhaPonto(c, q, usuario, hoje.addDays(-1)) && CruzaSemSaida(LeDiaPonto(q))) {
        dia = LeDiaPonto(q);
        recno = q.campo(u"recno").comoInteiro();
    } else {
        bool achou = LeLinhaPonto(c, q, usuario, hoje);
        if (!achou || SemPrevistas(LeDiaPonto(q))) {
            // The period is adjusted so that its end is not before today and a missing start
            // becomes today. The row is then read again, as q still holds the result from before
            // the rebuilding.
            MontaArquivoPonto(usuario, QStringLiteral("1"), inicioPeriodo.isValid() ? inicioPeriodo : hoje,
                              fimPeriodo.isValid() && fimPeriodo >= hoje ? fimPeriodo : hoje);
            achou = LeLinhaPonto(c, q, usuario, hoje);
        }
        if (!achou) {
            b.resultado = BatidaPonto::SemRegistro;
            b.data = hoje;
            return b;
        }
        dia = LeDiaPonto(q);
        recno = q.campo(u"recno").comoInteiro();
    }
    // A punched second exit closes the day, even if an earlier slot was left empty.
    if (Tem(dia.batida[3])) return b;
    for (int i = 0; i < SlotsPonto; ++i) {
        // Slots with no expected time are passed over: on a day with only the second shift
        // expected, the first punch goes to slot 2.
        if (Tem(dia.batida[i]) || !Tem(dia.prevista[i])) continue;
        b.resultado = BatidaPonto::Preparada;
        b.recno = recno;
        b.data = dia.data;
        b.slot = i;
        // Seconds are not kept.
        b.hora = agora.time().toString(QStringLiteral("HH:mm"));
        return b;
    }
    return b;
}

bool GravaBatida(Conexao& c, const BatidaPonto& b) {
    // Refuses a result that prepared nothing, whose slot is still -1, before the slot is used as
    // an index into the column names.
    if (b.resultado != BatidaPonto::Preparada || b.slot < 0 || b.slot >= SlotsPonto) return false;
    return ExecutaSql(QStringLiteral("update ponto set ") + ColunasBatida[b.slot] + u'=' + Aspas(b.hora) +
                          QStringLiteral(" where recno=") + QString::number(b.recno),
                      &c, false);
}

RecusaCorrecao ConfereCorrecao(Conexao& c, const QString& motivo, const QString& ocorrencia,
                               const std::array<QString, SlotsPonto>& correcoes) {
    if (motivo.trimmed().isEmpty()) return RecusaCorrecao::MotivoEmBranco;
    // Anything but a definite Sim refuses the reason, so it has to be found among the descriptions
    // in pontooco.
    if (ExisteLinha(QStringLiteral("select recno from pontooco where descricao=") + Aspas(motivo.trimmed()), &c) !=
        Existencia::Sim)
        return RecusaCorrecao::MotivoIncorreto;
    if (ocorrencia.trimmed().isEmpty()) return RecusaCorrecao::DetalheEmBranco;
    // One corrected time in any slot is enough.
    for (const QString& h : correcoes)
        if (Tem(h)) return RecusaCorrecao::Nenhuma;
    return RecusaCorrecao::SemHorario;
}

// With both exits missing the answer is 1, and slot 3 is reported once the first is filled in. An
// exit without its entry is not reported.
std::optional<int> SaidaPrevistaFaltando(const DiaPonto& d) {
    if (Tem(d.prevista[0]) && !Tem(d.prevista[1])) return 1;
    if (!Tem(d.prevista[3]) && Tem(d.prevista[2])) return 3;
    return std::nullopt;
}

void DescartaSaldoPonto(Conexao& c) {
    // Clean-up of a table that may not exist; a temporary table ends with the session anyway.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + TabelaSaldoPonto, &c, false, false);
}

// Runs in passes: copy the period, put corrections over punches, then write the minutes of each
// day. The result's ok is set only at the end, so an early return reads as failure.
SaldoPonto CalculaSaldoPonto(Conexao& c, const QString& usuario, const QDate& inicio, const QDate& fim,
                             const QDateTime& agora) {
    SaldoPonto r;
    const QString t = TabelaSaldoPonto;
    auto executa = [&](const QString& sql) { return ExecutaSqlSemReplicacao(sql, &c, false, true); };
    // A table left on this connection by an earlier calculation would make the creation below
    // fail.
    DescartaSaldoPonto(c);
    // The text columns are made wide enough for what is printed in them
    // whatever `ocorrencia` is declared as.
    if (!executa(QStringLiteral(
                     "create temporary table ") +
                 t +
                 QStringLiteral(
                     " select data,entradaprevistaturnoum,entradaturnoum,saidaprevistaturnoum,recno,saidaturnoum,"
                     "correcaoentradaturnoum,correcaoentradaturnodois,correcaosaidaturnoum,correcaosaidaturnodois,"
                     "entradaprevistaturnodois,entradaturnodois,saidaprevistaturnodois,saidaturnodois,ocorrencia,"
                     "cast(0 as signed) as trab,cast(0 as signed) as devida,cast(0 as signed) as saldo,"
                     "cast('' as char(100)) as imptrab,cast('' as char(100)) as impdescartado,"
                     "cast('' as char(100)) as impsaldo from ponto where usuario=") +
                 Aspas(usuario) + QStringLiteral(" and data>=") + DataSqlDe(inicio) + QStringLiteral(" and data<=") +
                 DataSqlDe(fim) + QStringLiteral(" order by data")))
        return r;
    executa(QStringLiteral("update ") + t + QStringLiteral(" set trab=0,devida=0,saldo=0,imptrab='',impdescartado='',impsaldo=''"));

    Consulta q(&c);
    if (!AbreSql(q, c, QStringLiteral("select * from ") + t + QStringLiteral(" order by data"))) return r;
    // The copy takes the corrections in place of the punches.
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // Counts each row of the period, days to come included; the percentage at the end is taken
        // over this number.
        ++r.linhas;
        const DiaPonto d = LeDiaPonto(q);
        if (!DiaAjustado(d)) continue;
        ++r.ajustados;
        QStringList sets;
        // Assigns column to column, as in entradaturnoum=correcaoentradaturnoum, and leaves the
        // punches of uncorrected slots as they are.
        for (int i = 0; i < SlotsPonto; ++i)
            if (Tem(d.correcao[i])) sets << ColunasBatida[i] + u'=' + ColunasCorrecao[i];
        executa(QStringLiteral("update ") + t + QStringLiteral(" set ") + sets.join(u',') + QStringLiteral(" where recno=") +
                q.campo(u"recno").comoTextoSql());
    }
    // Opened again because the rows already read still hold the punches from before the
    // corrections.
    if (!AbreSql(q, c, QStringLiteral("select * from ") + t + QStringLiteral(" order by data"))) return r;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const DiaPonto d = LeDiaPonto(q);
        // Days still to come keep their zeros.
        if (!d.data.isValid() || QDateTime(d.data, QTime(0, 0)) > agora) continue;
        qint64 devida = 0, trab = 0;
        for (int s = 0; s < SlotsPonto; s += 2) {
            if (Tem(d.prevista[s]) && Tem(d.prevista[s + 1])) devida += DuracaoTurno(d.prevista[s], d.prevista[s + 1]);
            // The punch columns of the copy now hold the corrected times, so this gives what
            // MinutosRealizados() gives for the original row.
            if (Tem(d.batida[s]) && Tem(d.batida[s + 1])) trab += DuracaoTurno(d.batida[s], d.batida[s + 1]);
        }
        const qint64 saldo = trab - devida;
        QString sets = QStringLiteral("devida=") + QString::number(devida) + QStringLiteral(",trab=") + QString::number(trab) +
                       QStringLiteral(",saldo=") + QString::number(saldo);
        // The printed texts stay empty for zero, while the numeric columns do hold the 0. With 480
        // due and 450 worked, saldo is -30 and both texts are filled.
        if (trab != 0) sets += QStringLiteral(",imptrab=") + Aspas(MinutosEmHora(trab));
        if (saldo != 0) sets += QStringLiteral(",impsaldo=") + Aspas(MinutosEmHora(saldo));
        executa(QStringLiteral("update ") + t + QStringLiteral(" set ") + sets + QStringLiteral(" where recno=") +
                q.campo(u"recno").comoTextoSql());
    }
    // Whole-number division drops the fraction: 4 adjusted days out of 30 give 400 / 30 = 13. A
    // period without rows gives 0 instead of dividing by zero.
    r.percentual = QString::number(r.linhas > 0 ? r.ajustados * 100 / r.linhas : 0) + QStringLiteral(" %");
    r.ok = true;
    return r;
}
