/*
 * Runs the appointment book, kept in weekday tables where a row is a professional's time slot and
 * an empty Paciente means that it is free. Booking fills a slot, spreading copies it over the
 * following slots when the reason takes longer than one, and the stage, clearing and transfer
 * routines then act on the row by table name and Recno. Spreading, stages and transfers touch
 * several rows and so run in a transaction. Transfer marks and the rows of listings go to
 * temporary tables on a second connection, written without replication.
 */
#include "sectors/agenda/Agenda.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "sectors/agenda/Profissionais.h"

#include <algorithm>

namespace {

QString Momento(const QDateTime& m) { return DataHoraSql(DataHoraParaTexto(m)); }
// The day queries run from 00:00:01 to 23:59:59, so a row at exactly midnight falls in no day;
// HoraExtraValida refuses 00:00 for a new slot.
QString InicioDia(const QDate& d) { return DataHoraSql(DataParaTexto(d) + QStringLiteral(" 00:00:01")); }
QString FimDia(const QDate& d) { return DataHoraSql(DataParaTexto(d) + QStringLiteral(" 23:59:59")); }

// A column the query lacks, a null and a text of blanks give the same empty result, so callers can
// test isEmpty() for "not set" but cannot tell these cases apart.
QString Texto(const Consulta& q, const char* coluna) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(coluna));
    return f.valido() && !f.isNull() ? f.comoTexto().trimmed() : QString();
}
// A stage counts as done when its stamp holds a valid date and time; a null stamp counts as not
// done.
bool Definido(const Consulta& q, const char* coluna) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(coluna));
    return f.valido() && !f.isNull() && f.comoDataHora().isValid();
}

// Opens the slot row; false when it is gone.
bool AbreSlot(Consulta& q, Conexao& c, const QString& tabela, qint64 recno) {
    return AbreSql(q, c, QStringLiteral("select * from ") + tabela + QStringLiteral(" where Recno=") + QString::number(recno)) &&
           q.ativo() && !q.vazio();
}

// Appointment tables are changed through the replicating call, temporary tables through the
// SemReplicacao form, which keeps marks and listings out of the journal. With false as last
// argument a failure comes back as the result, and the caller has to act on it.
bool Executa(Conexao& c, const QString& sql) { return ExecutaSql(sql, &c, false); }
[[nodiscard]] bool ExecutaTmp(Conexao& c, const QString& sql) { return ExecutaSqlSemReplicacao(sql, &c, false); }
// A listing's row: a failure is shown, and the listing is not shown without it.
[[nodiscard]] bool ExecutaListagem(Conexao& c, const QString& sql) { return ExecutaSqlSemReplicacao(sql, &c, true); }

// The booking's own columns, emptied together when a booking leaves a slot.
const char* const ColunasMarcacao =
    "Paciente=null, Motivo=null, Telefone=null, Servico=null, Observacao=null, DataHoraConfirmado=null, DataHoraChegada=null, "
    "DataHoraAtendimento=null, DataHoraConclusao=null, QuemConfirmou=null, QuemConfirmouChegada=null, "
    "QuemIniciouAtendimento=null, QuemFezConclusao=null, Atendente=null, Retorno=null, QuemMarcou=null, DataHoraMarcou=null";

// The columns and the refusal text of one stage: carimbo names the column for the time, quem the
// one for the user. recusa starts with a comma because AplicaEtapa puts the user's nickname in
// front of it.
struct ColunasEtapa {
    const char* carimbo;
    const char* quem;
    const char* recusa;
};
// AplicaEtapa indexes this list with int(etapa), so its order must follow the values of
// EtapaAgenda; a stage added or moved in one place has to be added or moved in the other.
const ColunasEtapa Etapas[] = {
    {"DataHoraConfirmado", "QuemConfirmou", ", não é possível confirmar o paciente sem antes ter feito a marcação !!!"},
    {"DataHoraChegada", "QuemConfirmouChegada", ", não é possível confirmar a chegada do paciente sem antes ter feito a marcação !!!"},
    {"DataHoraAtendimento", "QuemIniciouAtendimento", ", não é possível o paciente ser atendido sem ter chegado !!!"},
    {"DataHoraConclusao", "QuemFezConclusao", ", não é possível concluir a consulta sem antes ter feito a marcação !!!"},
};

}  // namespace

// Qt numbers Monday as 1, so a Wednesday (3) goes back two days and a Saturday (6) five. An
// invalid date comes back invalid.
QDate SegundaDaAgenda(const QDate& data) {
    if (!data.isValid()) return {};
    // Sunday counts as the first day of the week, so its Monday is the next day.
    return data.dayOfWeek() == 7 ? data.addDays(1) : data.addDays(1 - data.dayOfWeek());
}

QString PalavraDia(const QDate& data) { return DiaSemanaSemAcento(data); }

// "Terça" and " TERCA " both give "terca". The result goes into SQL unquoted, so a word read from
// stored data must first be checked against TabelasDiaSemana, as TransfereHorario does.
QString TabelaDaPalavra(const QString& palavra) { return RemoveAcentos(palavra.trimmed()).toLower(); }

QString SqlDiaAgenda(const QString& tabela, const QString& profissional, const QDate& dia) {
    QString sql = QStringLiteral("select * from ") + tabela + QStringLiteral(" where ");
    if (profissional != u"TODOS") sql += QStringLiteral("Dentista=") + Aspas(profissional) + QStringLiteral(" and ");
    return sql + QStringLiteral("Data>=") + InicioDia(dia) + QStringLiteral(" and data<=") + FimDia(dia) +
           QStringLiteral(" Order by Data,Paciente ");
}

QString RotuloProfissionalAgenda(const QString& nomeModulo, const QString& sistemaAtivo, const QString& tipoClinica) {
    // The first match wins: module and active system are asked before the clinic type, so a
    // "Dental" system with clinic type "Médica" still shows "Dentista".
    if (nomeModulo == u"VARODEVERO" || sistemaAtivo == u"Pet") return QStringLiteral("Veterinário");
    if (nomeModulo == u"DENTALZELVAR" || sistemaAtivo == u"Dental") return QStringLiteral("Dentista");
    if (tipoClinica == u"Psicologia") return QStringLiteral("Psicólogo");
    if (tipoClinica == u"Médica") return QStringLiteral("Médico");
    if (tipoClinica == u"Estética") return QStringLiteral("Esteticista");
    return QStringLiteral("Profissional");
}

// Looks in cliente first and in clipot when that gives nothing, so a name present in both counts
// as a client and potencial is not set. vendedor and diasBloqueio are filled from cliente alone.
PessoaAgenda PessoaDaAgenda(Conexao& c, const QString& nome) {
    PessoaAgenda p;
    if (nome.trimmed().isEmpty()) return p;
    // The position gives the label, not the kind of number: the first gets "Res.", later ones "
    // Com.". An empty first number and "3333" as the second give " Com.3333", leading blank
    // included.
    auto fones = [](const QStringList& numeros) {
        QString t;
        for (int i = 0; i < numeros.size(); ++i)
            if (!numeros[i].trimmed().isEmpty()) t += (i == 0 ? QStringLiteral("Res.") : QStringLiteral(" Com.")) + numeros[i].trimmed();
        return t;
    };
    Consulta q(&c);
    if (AbreSql(q, c,
                QStringLiteral("select foneresidencial,fonecomercial,planosaude,vendedor,diasbloqueio from cliente where fantasia=") +
                    Aspas(nome)) &&
        q.ativo() && !q.vazio()) {
        p.cliente = true;
        p.telefone = fones({Texto(q, "foneresidencial"), Texto(q, "fonecomercial")});
        p.vendedor = Texto(q, "vendedor");
        p.planoSaude = Texto(q, "planosaude");
        p.diasBloqueio = Texto(q, "diasbloqueio");
        return p;
    }
    if (AbreSql(q, c, QStringLiteral("select foneresidencial,fonecomercial,celular,planosaude from clipot where fantasia=") + Aspas(nome)) &&
        q.ativo() && !q.vazio()) {
        p.potencial = true;
        p.telefone = fones({Texto(q, "foneresidencial"), Texto(q, "fonecomercial"), Texto(q, "celular")});
        p.planoSaude = Texto(q, "planosaude");
    }
    return p;
}

// A blank name, a failed query and an unknown client give the same empty array, so the caller
// cannot tell them apart.
QByteArray FotoCliente(Conexao& c, const QString& nome) {
    if (nome.trimmed().isEmpty()) return {};
    Consulta q(&c);
    if (!AbreSql(q, c, QStringLiteral("select foto from cliente where fantasia=") + Aspas(nome)) || !q.ativo() ||
        q.vazio())
        return {};
    return q.campo(u"foto").comoBytes();
}

PerfilPaciente PerfilDoPaciente(Conexao& c, const QString& nome) {
    PerfilPaciente p;
    if (nome.trimmed().isEmpty()) return p;
    Consulta q(&c);
    if (!AbreSql(q, c, QStringLiteral("select foneresidencial,endereco,indicacao from cliente where fantasia=") + Aspas(nome)) || !q.ativo() ||
        q.vazio())
        return p;
    p.encontrado = true;
    p.telefone = Texto(q, "foneresidencial");
    p.endereco = Texto(q, "endereco");
    p.indicacao = Texto(q, "indicacao");
    // Of the treatments not concluded, the one with the lowest recno is taken. A row whose tipo is
    // null drops out as well, because in SQL null<>'1' is not true.
    p.tratamento = ValorSql(QStringLiteral("select numero from radiog where cliente=") + Aspas(nome) +
                                QStringLiteral(" and tipo<>'1' and conclusao is null order by recno limit 1"),
                            &c);
    return p;
}

QString SqlProcedimentosTratamento(const QString& numero) {
    return QStringLiteral("select tipo,numero,sequencia,ocorrencia,inicio,recno from radiogdt where tipo<>'1' and numero=") + Aspas(numero) +
           QStringLiteral(" order by sequencia");
}

// Both columns are written even when a text is empty, so a caller that changes one must pass the
// present value of the other.
bool GravaPerfilPaciente(Conexao& c, const QString& nome, const QString& telefone, const QString& endereco) {
    return Executa(c, QStringLiteral("update cliente set foneresidencial=") + Aspas(telefone) + QStringLiteral(",endereco=") +
                          Aspas(endereco) + QStringLiteral(" where fantasia=") + Aspas(nome));
}

// Writes without reading the slot first: whether it may be overwritten is for the caller to
// settle. The stage stamps and Retorno are left as they are. EspalhaMarcacao reads reason and
// patient back from this row, so it has to run after this.
bool GravaMarcacao(Conexao& c, const QString& tabela, qint64 recno, const Marcacao& m, const QString& apelido,
                   const QString& empresa, const QDateTime& agora) {
    return Executa(c, QStringLiteral("update ") + tabela + QStringLiteral(" set Paciente=") + Aspas(m.paciente) +
                          QStringLiteral(", Motivo=") + Aspas(m.motivo) + QStringLiteral(", Telefone=") + Aspas(m.telefone) +
                          QStringLiteral(", Servico=") + Aspas(m.servico) + QStringLiteral(", Observacao=") + Aspas(m.observacao) +
                          QStringLiteral(", Atendente=") + Aspas(m.atendente) + QStringLiteral(", Empresa=") + Aspas(empresa) +
                          QStringLiteral(", QuemMarcou=") + Aspas(apelido) + QStringLiteral(", DataHoraMarcou=") + Momento(agora) +
                          QStringLiteral(" where Recno=") + QString::number(recno));
}

// Works on the list alone, without the database. With slots at 08:00, 08:30, 09:00 and 09:30, a
// booking saved at 08:00 and 90 minutes to fill, passo is 1800 and restante starts at
// 5400-1800=3600; 08:30 and 09:00 are taken and restante ends at 0. If 08:30 is busy, 09:00 is
// taken, 09:30 lies at the limit, and 1800 seconds remain for an extra slot.
PlanoEspalhamento PlanejaEspalhamento(const QList<LinhaAgenda>& dia, int gravada, int duracaoMinutos) {
    PlanoEspalhamento p;
    if (gravada < 0 || gravada >= dia.size() || duracaoMinutos <= 0) return p;
    // The step is the distance from the day's first row to the first row with another time, so the
    // list must be sorted by time. Several rows at 08:00 are passed over and do not give a step of
    // zero.
    for (const LinhaAgenda& l : dia)
        if (l.data.time() != dia.first().data.time()) {
            p.passo = dia.first().data.secsTo(l.data) % 86400;
            break;
        }
    p.ultima = dia[gravada].data;
    // Without a step there is no following slot to take, nor a time for an
    // extra one: the booking stays in its one slot.
    if (p.passo <= 0) return p;
    const QDateTime limite = dia[gravada].data.addSecs(qint64(duracaoMinutos) * 60);
    // The saved slot itself covers one step. The rest may end below zero: 45 minutes over
    // 30-minute slots leave 900 seconds, one more whole slot is taken, and restante becomes -900.
    p.restante = qint64(duracaoMinutos) * 60 - p.passo;
    // The saved row and fifteen more at most.
    for (int i = gravada + 1; i < dia.size() && p.restante > 0 && p.tomadas.size() < 15; ++i) {
        const LinhaAgenda& l = dia[i];
        // Two free rows at 08:30 use up one step, because the second has the time last taken. Busy
        // rows and rows at or after the end of the appointment are passed over without shortening
        // the rest.
        if (l.data == p.ultima || !l.livre || l.data >= limite) continue;
        p.tomadas << l.recno;
        p.ultima = l.data;
        p.restante -= p.passo;
    }
    return p;
}

// Spreads a booking already saved in the slot recno. True also covers a slot without reason or
// patient, a reason without a duration, and a booking withdrawn below because it did not fit, so
// it does not prove that the booking stands. False means that the slot is gone or a database step
// failed.
bool EspalhaMarcacao(Conexao& c, const QString& tabela, qint64 recno, const QString& empresa, const std::function<bool()>& criaExtra) {
    Consulta salvo(&c);
    if (!AbreSlot(salvo, c, tabela, recno)) return false;
    const QString motivo = Texto(salvo, "Motivo");
    if (motivo.isEmpty() || Texto(salvo, "Paciente").isEmpty()) return true;
    const int duracao = ValorSql(QStringLiteral("select duracao from motivo where descricao=") + Aspas(motivo), &c).toInt();
    if (duracao <= 0) return true;
    const QString dentista = Texto(salvo, "Dentista");
    const QDate data = salvo.campo(u"Data").comoDataHora().date();
    // Only the professional's own slots: with every professional shown, the
    // next free row may belong to someone else.
    Consulta q(&c);
    if (!AbreSql(q, c, SqlDiaAgenda(tabela, dentista, data)) || !q.ativo()) return false;
    QList<LinhaAgenda> dia;
    // Stays -1 when the saved row is not in the day's list; PlanejaEspalhamento then returns a
    // plan with no slots to take.
    int gravada = -1;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const qint64 r = q.campo(u"Recno").comoInteiro();
        if (r == recno) gravada = int(dia.size());
        dia << LinhaAgenda{r, q.campo(u"Data").comoDataHora(), Texto(q, "Paciente").isEmpty()};
    }
    PlanoEspalhamento p = PlanejaEspalhamento(dia, gravada, duracao);
    // criaExtra is called when time is left over, and an absent callback counts as a no. It runs
    // before the transaction opens, so the transaction is not held open while it works.
    const bool extra = p.restante > 0 && criaExtra && criaExtra();

    Transacao t(c);
    if (!t.iniciada()) return false;
    // One text serves both the update of existing slots and the insert of new ones, since MariaDB
    // accepts "insert into ... set". Atendente, QuemMarcou and DataHoraMarcou are not in it, so
    // spreading does not write them.
    const QString copia = QStringLiteral("Paciente=") + Aspas(Texto(salvo, "Paciente")) + QStringLiteral(", Motivo=") + Aspas(motivo) +
                          QStringLiteral(", Telefone=") + Aspas(Texto(salvo, "Telefone")) + QStringLiteral(", Servico=") +
                          Aspas(Texto(salvo, "Servico")) + QStringLiteral(", Observacao=") + Aspas(Texto(salvo, "Observacao"));
    // Without leave for extra slots, a booking that does not fit is withdrawn whole: the slot
    // saved beforehand is emptied too.
    if (p.restante > 0 && !extra) {
        QStringList todas{QString::number(recno)};
        for (qint64 r : p.tomadas) todas << QString::number(r);
        if (!Executa(c, QStringLiteral("update ") + tabela +
                            QStringLiteral(" set Paciente=null, Motivo=null, Telefone=null, Servico=null, Observacao=null where Recno in (") +
                            todas.join(u',') + u')'))
            return false;
        return t.confirma();
    }
    for (qint64 r : p.tomadas)
        if (!Executa(c, QStringLiteral("update ") + tabela + QStringLiteral(" set ") + copia + QStringLiteral(" where Recno=") +
                            QString::number(r)))
            return false;
    // Extra rows continue from the last slot taken: with 09:00 taken last, a step of 1800 and 1800
    // seconds left, one row is inserted at 09:30. Ten rows at most are added, even if time remains
    // after them.
    for (int n = 0; extra && p.restante > 0 && n < 10; ++n) {
        p.ultima = p.ultima.addSecs(p.passo);
        p.restante -= p.passo;
        if (!Executa(c, QStringLiteral("insert into ") + tabela + QStringLiteral(" set Dentista=") + Aspas(dentista) +
                            QStringLiteral(", Data=") + Momento(p.ultima) + QStringLiteral(", Empresa=") + Aspas(empresa) +
                            QStringLiteral(", ") + copia))
            return false;
    }
    return t.confirma();
}

// Sets a stage (marcado) or takes it back. A refusal comes back as text in recusa with nothing
// written, and feito is set by the commit at the end, so the early returns leave it untouched. The
// checks apply to setting a stage; taking one back has no such conditions.
ResultadoEtapa AplicaEtapa(Conexao& c, const QString& tabela, qint64 recno, EtapaAgenda etapa, bool marcado,
                           const QString& apelido, const QString& empresa, const QDateTime& agora) {
    ResultadoEtapa r;
    Consulta q(&c);
    if (!AbreSlot(q, c, tabela, recno)) return r;
    const ColunasEtapa& e = Etapas[int(etapa)];
    const QString paciente = Texto(q, "Paciente");
    if (marcado) {
        // A free slot never confirmed has nothing to confirm: no word about it.
        if (etapa == EtapaAgenda::Confirmacao && paciente.isEmpty() && !Definido(q, e.carimbo)) return r;
        // The reason is checked before the patient, so a slot lacking both gets the request for a
        // reason; focaMotivo tells the caller which field to turn to.
        if (Texto(q, "Motivo").isEmpty()) {
            r.recusa = apelido + QStringLiteral(", defina primeiro o motivo !!!");
            r.focaMotivo = true;
            return r;
        }
        // Attendance needs the arrival stamp; the other stages need a patient in the slot.
        const bool aceita = etapa == EtapaAgenda::Atendimento ? Definido(q, "DataHoraChegada") : !paciente.isEmpty();
        if (!aceita) {
            r.recusa = apelido + QString::fromUtf8(e.recusa);
            return r;
        }
    }
    const QDate data = q.campo(u"Data").comoDataHora().date();
    const QString carimbo = QLatin1String(e.carimbo), quem = QLatin1String(e.quem);
    Transacao t(c);
    if (!t.iniciada()) return r;
    // Time and user are written or emptied in one statement, so a stamp taken back does not leave
    // its user behind.
    QString sql = QStringLiteral("update ") + tabela + QStringLiteral(" set ") + carimbo + u'=' +
                  (marcado ? Momento(agora) : QStringLiteral("null")) + QStringLiteral(", ") + quem + u'=' +
                  (marcado ? Aspas(apelido) : QStringLiteral("null"));
    if (etapa == EtapaAgenda::Atendimento && marcado) sql += QStringLiteral(", Empresa=") + Aspas(empresa);
    if (!Executa(c, sql + QStringLiteral(" where Recno=") + QString::number(recno))) return r;
    // This comes after the row's own update: its stamp is no longer null, so the condition below
    // skips it, and slots stamped earlier keep their time and user. Taking a stage back has no
    // such spread over the day's other slots.
    if (marcado) {
        // The patient's other slots of the day, with any professional, take the same step.
        if (!Executa(c, QStringLiteral("update ") + tabela + QStringLiteral(" set ") + carimbo + u'=' + Momento(agora) +
                            QStringLiteral(" , ") + quem + u'=' + Aspas(apelido) + QStringLiteral(" where Paciente=") + Aspas(paciente) +
                            QStringLiteral(" and (") + carimbo + QStringLiteral(" is null) and (Data>=") + InicioDia(data) +
                            QStringLiteral(" and Data<=") + FimDia(data) + u')'))
            return r;
    } else if (etapa == EtapaAgenda::Chegada && !paciente.isEmpty()) {
        // Taking back an arrival also removes the patient from espera; with limit 1 a single row
        // goes, even if the name stands there more than once.
        if (!Executa(c, QStringLiteral("delete from espera where Paciente=") + Aspas(paciente) + QStringLiteral(" limit 1"))) return r;
    } else if (etapa == EtapaAgenda::Atendimento && !paciente.isEmpty()) {
        // Taking back attendance empties the slot's Atendente if the patient is a client. In
        // espera the attendant stays for a client who has a vendedor and is emptied in the other
        // cases, potential clients and unknown names included.
        const PessoaAgenda pessoa = PessoaDaAgenda(c, paciente);
        if (pessoa.cliente &&
            !Executa(c, QStringLiteral("update ") + tabela + QStringLiteral(" set Atendente=null where Recno=") + QString::number(recno)))
            return r;
        const bool mantemAtendente = pessoa.cliente && !pessoa.vendedor.isEmpty();
        if (!Executa(c, QStringLiteral("update espera set DataHoraAtendimento=null") +
                            (mantemAtendente ? QString() : QStringLiteral(", Atendente=null")) + QStringLiteral(" where Paciente=") +
                            Aspas(paciente) + QStringLiteral(" limit 1")))
            return r;
    }
    r.feito = t.confirma();
    return r;
}

bool LimpaMarcacao(Conexao& c, const QString& tabela, qint64 recno) {
    Consulta q(&c);
    if (!AbreSlot(q, c, tabela, recno)) return false;
    // Patient and time are read before the update because the log entry needs them and the update
    // empties the name. Dentista, Data and Empresa are not among the emptied columns, so the row
    // stays in the book as a free slot.
    const QString paciente = Texto(q, "Paciente");
    const QString quando = DataHoraParaTexto(q.campo(u"Data").comoDataHora());
    if (!Executa(c, QStringLiteral("update ") + tabela + QStringLiteral(" set ") + QLatin1String(ColunasMarcacao) +
                        QStringLiteral(" where Recno=") + QString::number(recno)))
        return false;
    // Every weekday's cancellation is kept, not only Monday's: a cancelled
    // appointment must be traceable whatever day it fell on.
    RegistraLog(QStringLiteral("Marcação Cancelada"), QStringLiteral("Cancelado Marcação de ") + paciente + QStringLiteral(" do dia ") + quando);
    return true;
}

// Anything other than Existencia::Sim counts as no marks, and TransfereHorario then answers as if
// nothing had been marked.
bool HaMarcas(Conexao& tmp, const QString& marcas) {
    return ExisteLinha(QStringLiteral("select recno from ") + marcas + QStringLiteral(" limit 1"), &tmp) == Existencia::Sim;
}

// A mark is the day word and the row number, such as "Terca-42". The word should be given as
// TransfereHorario stores it, with a capital first letter and no accents.
bool Marcado(Conexao& tmp, const QString& marcas, const QString& palavraDia, qint64 recno) {
    return ExisteLinha(QStringLiteral("select recno from ") + marcas + QStringLiteral(" where Marca=") +
                           Aspas(palavraDia + u'-' + QString::number(recno)),
                       &tmp) == Existencia::Sim;
}

// The state of the given slot decides what a call does: if marked, its mark is removed; if booked,
// it is marked for moving; if free while marks exist, a marked booking is moved into it. Several
// bookings can be marked in turn, and a transfer takes the mark with the lowest recno.
Transferencia TransfereHorario(Conexao& rede, Conexao& tmp, const QString& marcas, const QString& palavraDia, qint64 recno,
                               bool diaVazio, const QString& apelido, const QString& empresa, const QDateTime& agora) {
    // "Terça" and row 42 give the table name "terca" and the mark "Terca-42".
    const QString chave = TabelaDaPalavra(palavraDia);
    const QString marca = chave.left(1).toUpper() + chave.mid(1) + u'-' + QString::number(recno);
    if (Marcado(tmp, marcas, chave.left(1).toUpper() + chave.mid(1), recno))
        return ExecutaTmp(tmp, QStringLiteral("delete from ") + marcas + QStringLiteral(" where Marca=") + Aspas(marca))
                   ? Transferencia::Desmarcou
                   : Transferencia::Falha;
    Consulta destino(&rede);
    const bool temLinha = !diaVazio && AbreSlot(destino, rede, chave, recno);
    const bool comPaciente = temLinha && !Texto(destino, "Paciente").isEmpty();
    // A slot found booked gets a mark instead of being filled. Without a patient and without marks
    // there is nothing to move, hence SemPaciente; with marks but no row to fill, the test after
    // this block gives SemDestino.
    if (comPaciente || !HaMarcas(tmp, marcas)) {
        if (!comPaciente) return Transferencia::SemPaciente;
        return ExecutaTmp(tmp, QStringLiteral("insert into ") + marcas + QStringLiteral(" (Marca) values (") + Aspas(marca) + u')')
                   ? Transferencia::Marcou
                   : Transferencia::Falha;
    }
    if (!temLinha) return Transferencia::SemDestino;
    Consulta m(&tmp);
    if (!AbreSql(m, tmp, QStringLiteral("select recno,marca from ") + marcas + QStringLiteral(" order by recno limit 1")) || m.vazio())
        return Transferencia::Falha;
    const QString primeira = Texto(m, "marca");
    const QString tabelaOrigem = TabelaDaPalavra(primeira.section(u'-', 0, 0));
    // "Terca-42" splits at the hyphen into the table "terca" and row 42.
    const qint64 recnoOrigem = primeira.section(u'-', 1).left(10).toLongLong();
    // The name comes from stored text and goes into the SQL unquoted, so one outside the weekday
    // list stops here.
    if (std::find(TabelasDiaSemana.begin(), TabelasDiaSemana.end(), tabelaOrigem) == TabelasDiaSemana.end())
        return Transferencia::Falha;
    Consulta origem(&rede);
    if (!AbreSlot(origem, rede, tabelaOrigem, recnoOrigem)) {
        // The marked booking is gone (deleted meanwhile): forget the mark.  A
        // mark that stays is found gone again the next time.
        static_cast<void>(ExecutaTmp(
            tmp, QStringLiteral("delete from ") + marcas + QStringLiteral(" where recno=") + Texto(m, "recno")));
        return Transferencia::Falha;
    }
    // A null must stay null: put in quotes, a stamp that was not set would be written as an empty
    // string.
    auto valor = [&](const char* coluna) {
        const Campo f = origem.campo(QString::fromLatin1(coluna));
        return f.isNull() ? QStringLiteral("null") : Aspas(f.comoTextoSql());
    };
    QString copia;
    // The stage stamps and their users go along, so a confirmed patient stays confirmed in the new
    // slot. Dentista and Data are left out because they belong to the slot; Empresa, QuemMarcou
    // and DataHoraMarcou are set anew for the user who transfers.
    for (const char* coluna : {"Paciente", "Motivo", "Telefone", "Servico", "Observacao", "DataHoraConfirmado", "DataHoraChegada",
                               "DataHoraAtendimento", "DataHoraConclusao", "QuemGerou", "QuemConfirmou", "QuemConfirmouChegada",
                               "QuemIniciouAtendimento", "QuemFezConclusao", "Atendente", "Retorno"})
        copia += QLatin1String(coluna) + u'=' + valor(coluna) + QStringLiteral(", ");
    {
        // The booking moves whole or not at all: never in both slots, never lost.
        Transacao t(rede);
        if (!t.iniciada()) return Transferencia::Falha;
        // The chain stops at the first failure and leaves the block without a commit. The old slot
        // also loses QuemGerou, which the shared column list lacks and which the new slot has just
        // received.
        if (!Executa(rede, QStringLiteral("update ") + chave + QStringLiteral(" set ") + copia + QStringLiteral("Empresa=") + Aspas(empresa) +
                               QStringLiteral(", QuemMarcou=") + Aspas(apelido) + QStringLiteral(", DataHoraMarcou=") + Momento(agora) +
                               QStringLiteral(" where Recno=") + QString::number(recno)) ||
            !Executa(rede, QStringLiteral("update ") + tabelaOrigem + QStringLiteral(" set ") + QLatin1String(ColunasMarcacao) +
                               QStringLiteral(", QuemGerou=null where Recno=") + QString::number(recnoOrigem)) ||
            !t.confirma())
            return Transferencia::Falha;
    }
    // The booking has moved; a mark that stays points at a free slot, and the
    // next transfer finds it so and forgets it.
    static_cast<void>(
        ExecutaTmp(tmp, QStringLiteral("delete from ") + marcas + QStringLiteral(" where recno=") + Texto(m, "recno")));
    return Transferencia::Transferiu;
}

// Accepts times from 00:01 to 23:59, with "8:30" as good as "08:30". 00:00 is refused, in line
// with day ranges that start a second after midnight, and a text without a colon fails because its
// minutes are empty.
bool HoraExtraValida(const QString& hora) {
    const QString t = hora.trimmed();
    bool okH = false, okM = false;
    const int h = t.section(u':', 0, 0).trimmed().toInt(&okH), m = t.section(u':', 1, 1).trimmed().toInt(&okM);
    return okH && okM && h >= 0 && h <= 23 && m >= 0 && m < 60 && (h > 0 || m > 0);
}

// tabela must be the weekday table of dia; this is not checked here, and a row in another table
// would be missed by that day's query. "14:05" is stored as "14:05:00", without a patient, so the
// new slot starts free.
bool AdicionaHorario(Conexao& c, const QString& tabela, const QString& profissional, const QDate& dia, const QString& hora,
                     const QString& empresa) {
    if (!HoraExtraValida(hora) || !dia.isValid()) return false;
    return Executa(c, QStringLiteral("insert into ") + tabela + QStringLiteral(" (Dentista,Data,Empresa) values (") + Aspas(profissional) +
                          u',' + DataHoraSql(DataParaTexto(dia) + u' ' + hora.trimmed().left(5) + QStringLiteral(":00")) + u',' +
                          Aspas(empresa) + u')');
}

// Returns the number of appointments found, or -1 when agendatmp could not be emptied or a row
// could not be written. Rows are sorted by date within one table, but table follows table, so the
// whole list is not in calendar order.
int LocalizaPaciente(Conexao& rede, Conexao& tmp, const QString& nome, bool retroativas, const QDate& hoje) {
    // MontaListagemAgenda fills the same agendatmp, so a search and a listing replace each other's
    // rows.
    if (!LimpaTabelaTmp(QStringLiteral("agendatmp"), QStringLiteral("tmp"))) return -1;
    QStringList tabelas(TabelasDiaSemana.begin(), TabelasDiaSemana.end());
    // The archive holds only the past: without past appointments it gives nothing.
    if (retroativas) tabelas << QStringLiteral("agnhst");
    int achados = 0;
    for (const QString& tabela : tabelas) {
        Consulta q(&rede);
        QString sql = QStringLiteral("select dentista,data,quemmarcou,datahoraatendimento,retorno from ") + tabela +
                      QStringLiteral(" where Paciente=") + Aspas(nome);
        // The bound is a date without a time, so today's appointments whose hour has passed are
        // still found.
        if (!retroativas) sql += QStringLiteral(" and Data>=") + DataSql(DataParaTexto(hoje));
        if (!AbreSql(q, rede, sql + QStringLiteral(" order by data")) || !q.ativo()) continue;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QDateTime d = q.campo(u"data").comoDataHora();
            const QString atendido = Texto(q, "datahoraatendimento");
            // Columns are reused for display: Telefone receives the attendance text or null, not a
            // phone number, and Dentista starts with the name of the table.
            if (!ExecutaListagem(
                    tmp,
                    QStringLiteral(
                        "insert into agendatmp (Dentista,DataHora,Data,Hora,QuemMarcou,Telefone,Retorno) values (") +
                        Aspas(tabela + QStringLiteral(" Dr(a) ") + Texto(q, "dentista")) + u',' + Momento(d) + u',' +
                        DataSql(DataParaTexto(d.date())) + u',' + Aspas(d.time().toString(QStringLiteral("HH:mm:ss"))) +
                        u',' + Aspas(QStringLiteral("(Marcou:") + Texto(q, "quemmarcou") + u')') + u',' +
                        (atendido.isEmpty() ? QStringLiteral("null") : Aspas(QStringLiteral("Atendido: ") + atendido)) +
                        u',' + Aspas(u'(' + Texto(q, "retorno") + u')') + u')'))
                return -1;
            ++achados;
        }
    }
    // The message row keeps the listing from being blank but is not counted: the result stays 0.
    if (achados == 0 &&
        !ExecutaListagem(tmp, QStringLiteral("insert into agendatmp (Dentista) values ('Nenhum Registro Encontrado')")))
        return -1;
    return achados;
}

// The parts start with " and ", so the text must follow a condition already in the where clause.
// Free and booked together cover the whole book, so that pair returns no condition, and the
// confirmed flag is ignored with it.
QString CondicaoFiltroAgenda(const FiltroAgendaPacientes& f) {
    if (f.livre && f.marcados) return {};
    QString c;
    if (f.marcados) c += QStringLiteral(" and Paciente<>''");
    // A null stamp fails this comparison too, so unconfirmed rows drop out without a test of their
    // own.
    if (f.confirmados) c += QStringLiteral(" and DataHoraConfirmado>'1900-01-01 00:00:01'");
    if (f.livre) c += QStringLiteral(" and (Paciente='' or Paciente is null)");
    return c;
}

// The flags appear in a fixed order: free and confirmed from A to B give "(Livre)(Confirmado) (A
// até B)".
QString TituloFiltroAgenda(const FiltroAgendaPacientes& f, const QString& inicio, const QString& fim) {
    QString t;
    if (f.livre) t += QStringLiteral("(Livre)");
    if (f.confirmados) t += QStringLiteral("(Confirmado)");
    if (f.marcados) t += QStringLiteral("(Marcado)");
    if (t.isEmpty()) t = QStringLiteral("Todas as Marcações");
    return t + QStringLiteral(" (") + inicio + QStringLiteral(" até ") + fim + u')';
}

// Fills agendatmp with a row per slot and, for PorDentista, diasemana with a row per date. Returns
// the number of slots written, or -1 when a table could not be emptied or a row could not be
// written; the listing is then incomplete. An invalid start date skips the loop and gives 0.
int MontaListagemAgenda(Conexao& rede, Conexao& tmp, TipoListagemAgenda tipo, const QString& profissional, const QDateTime& inicio,
                        const QDateTime& fim, const FiltroAgendaPacientes& filtro, const QString& empresa,
                        const std::function<void(int)>& progresso) {
    if (!LimpaTabelaTmp(QStringLiteral("agendatmp"), QStringLiteral("tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("diasemana"), QStringLiteral("tmp")))
        return -1;
    const QString f = CondicaoFiltroAgenda(filtro);
    const bool porDia = tipo == TipoListagemAgenda::PorDentista;
    const bool todos = profissional == u"TODOS";
    QStringList lidas, dias;
    int n = 0;
    for (QDate d = inicio.date(); d.isValid() && d <= fim.date(); d = d.addDays(1)) {
        const QString tabela = TabelaDoDia(d);
        QString sql = QStringLiteral("select * from ") + tabela + QStringLiteral(" where ");
        if (todos) {
            sql += QStringLiteral("Data>=") + InicioDia(d) + QStringLiteral(" and Data<=") + FimDia(d);
        } else {
            // The whole period at the table's first date: once per table.
            if (lidas.contains(tabela)) continue;
            lidas << tabela;
            sql += QStringLiteral("Dentista=") + Aspas(profissional) + QStringLiteral(" and Data>=") + Momento(inicio) +
                   QStringLiteral(" and Data<=") + Momento(fim);
        }
        Consulta q(&rede);
        if (!AbreSql(q, rede, sql + f + QStringLiteral(" Order by Data,Paciente ")) || !q.ativo()) continue;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QDateTime quando = q.campo(u"Data").comoDataHora();
            const QString paciente = Texto(q, "Paciente");
            const QString telefone = Texto(q, "Telefone");
            // A booked row costs up to two more queries on the network connection, cliente and
            // then clipot, so the time grows with the number of bookings; free rows skip this.
            const QString plano = paciente.isEmpty() ? QString() : PessoaDaAgenda(rede, paciente).planoSaude;
            QString linha = QStringLiteral("insert into agendatmp (Dentista,DataHora,Motivo,empresa,Hora,Data,DataHoraConfirmado,Paciente");
            // The values follow the column list of linha position by position, so a column added
            // to one needs its value at the same place in the other. In PorDentista the Paciente
            // column of a booked slot carries "name - phone - plan" as one text.
            QString valores = Aspas(Texto(q, "Dentista")) + u',' + Momento(quando) + u',' + Aspas(Texto(q, "Motivo")) + u',' +
                              Aspas(empresa) + u',' + Aspas(quando.time().toString(QStringLiteral("HH:mm:ss"))) + u',' +
                              DataSql(DataParaTexto(quando.date())) + u',' +
                              (Definido(q, "DataHoraConfirmado") ? Momento(q.campo(u"DataHoraConfirmado").comoDataHora())
                                                                  : QStringLiteral("null")) +
                              u',' +
                              Aspas(porDia && !paciente.isEmpty() ? paciente + QStringLiteral(" - ") + telefone + QStringLiteral(" - ") + plano
                                                                  : paciente);
            if (!paciente.isEmpty()) {
                // Livre holds a ready display text for a booked slot, and Servico holds the health
                // plan, not the service of the booking. For a free slot these four columns are not
                // written.
                linha += QStringLiteral(",Livre,Telefone,Servico,Observacao");
                valores += u',' +
                           Aspas(paciente + QStringLiteral(" (") + telefone + QStringLiteral(")(") + Texto(q, "Motivo") +
                                 QStringLiteral(")(") + plano + QStringLiteral(")(") + Texto(q, "Observacao") + u')') +
                           u',' + Aspas(telefone) + u',' + Aspas(plano) + u',' + Aspas(Texto(q, "Observacao"));
            }
            if (!ExecutaListagem(tmp, linha + QStringLiteral(") values (") + valores + u')')) return -1;
            const QString data = DataParaTexto(quando.date());
            // dias remembers the dates already written, so a date with twenty slots gives a single
            // row in diasemana.
            if (porDia && !dias.contains(data)) {
                dias << data;
                if (!ExecutaListagem(tmp, QStringLiteral("insert into diasemana (Data,DiaSemana) values (") +
                                              DataSql(data) + u',' + Aspas(DiaSemanaSemAcento(quando.date())) + u')'))
                    return -1;
            }
            // n grows in both branches, so the result does not depend on a callback being given;
            // the callback receives the count with the present row included.
            if (progresso) progresso(++n);
            else ++n;
        }
    }
    return n;
}
