/*
 * Turns a professional's weekly template of hours into slot rows in the seven weekday tables, and
 * checks, renames and labels the professional's record. A template read from a query row by
 * LeModeloSemana can be checked by ConfereModeloSemana and is expanded day by day by GeraAgenda,
 * which does not call the check itself but skips periods it cannot use. Monday as index 0 is
 * shared by the table names, the column prefixes, the day words and the template's first index, so
 * their orders must change together. Generating and renaming each run in one transaction, with the
 * failure's reason handed back through `motivo`.
 */
#include "sectors/agenda/Profissionais.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/MotorTabelas.h"

// Indexed by Qt's day of the week minus one, so Monday must stay first and Sunday last.
const std::array<QString, 7> TabelasDiaSemana{QStringLiteral("segunda"), QStringLiteral("terca"),  QStringLiteral("quarta"),
                                               QStringLiteral("quinta"),  QStringLiteral("sexta"),  QStringLiteral("sabado"),
                                               QStringLiteral("domingo")};

// The tables whose `Dentista` column RenomeiaProfissional rewrites; a table left out would keep
// the old name.
const QStringList TabelasNomeProfissional{QStringLiteral("radiog"),  QStringLiteral("radiogdt"), QStringLiteral("segunda"),
                                          QStringLiteral("terca"),   QStringLiteral("quarta"),   QStringLiteral("quinta"),
                                          QStringLiteral("sexta"),   QStringLiteral("sabado"),   QStringLiteral("domingo")};

namespace {
// Pieces of the template's column names, so their spelling must match the columns; the accented
// words further down serve only the messages.
const char* const Dias[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
const char* const Periodos[] = {"Man", "Tar", "Noi"};
const char* const DiasMinusculos[] = {"segunda", "terça", "quarta", "quinta", "sexta", "sabado", "domingo"};
const char* const DiasCapitais[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
const char* const PeriodosMinusculos[] = {"manhã", "tarde", "noite"};
const char* const PeriodosCapitais[] = {"Manhã", "Tarde", "Noite"};

// A start of "00:00" counts as no period, just like a blank one.
bool EmUso(const PeriodoAgenda& p) { return !p.inicio.trimmed().isEmpty() && HoraEmMinutos(p.inicio) > 0; }

// Gives an empty text for a missing column, an empty result or a null; otherwise the first five
// characters, so "08:00:00" becomes "08:00".
QString Hora(const Consulta& c, const QString& coluna) {
    const Campo f = c.campoSeExiste(coluna);
    if (!f.valido() || c.vazio() || f.isNull()) return {};
    return f.comoTextoSql().trimmed().left(5);
}
}  // namespace

// The validity test comes first because an invalid date has day of week 0, which would index the
// array at -1.
QString TabelaDoDia(const QDate& data) { return data.isValid() ? TabelasDiaSemana[data.dayOfWeek() - 1] : QString(); }

// Day 1, period 0 and "Ini" give "TerManIni". The indexes are not checked: 0 to 6 for the day, 0
// to 2 for the period.
QString ColunaModelo(int dia, int periodo, const char* item) {
    return QLatin1String(Dias[dia]) + QLatin1String(Periodos[periodo]) + QLatin1String(item);
}

// A closed or empty query yields the blank template, and a column the query lacks leaves its hour
// empty or its number 0, so the result can be used without a null test.
ModeloSemana LeModeloSemana(const Consulta& c) {
    ModeloSemana m{};
    if (!c.ativo() || c.vazio()) return m;
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 3; ++p) {
            PeriodoAgenda& x = m[d][p];
            x.inicio = Hora(c, ColunaModelo(d, p, "Ini"));
            x.fim = Hora(c, ColunaModelo(d, p, "Fim"));
            const Campo i = c.campoSeExiste(ColunaModelo(d, p, "Int")), k = c.campoSeExiste(ColunaModelo(d, p, "Cad"));
            x.intervalo = i.valido() ? int(i.comoInteiro()) : 0;
            x.cadeiras = k.valido() ? int(k.comoInteiro()) : 0;
        }
    return m;
}

// Anything whose hour part is zero or not a number is taken as blank: "00:30" and "ab:10" give an
// empty text, while "08:00" is kept.
QString HoraModeloDigitada(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.section(u':', 0, 0).trimmed().toInt() == 0) return {};
    return t;
}

// A blank end or start passes, since there is nothing to compare yet; equal hours are refused.
bool FimModeloAceito(const QString& inicio, const QString& fim) {
    if (inicio.trimmed().isEmpty() || fim.trimmed().isEmpty()) return true;
    return HoraEmMinutos(inicio) < HoraEmMinutos(fim);
}

// There is no early exit, so the last failure found is the one returned. Periods are the outer
// loop: with intervals missing on Friday morning and Monday night, Monday night is reported. A
// chairs failure, looked for only in the dental model, replaces an interval one. The final flag
// tells which of the two fields is at fault.
std::optional<FalhaModelo> ConfereModeloSemana(const ModeloSemana& m, bool modeloOdontologico) {
    std::optional<FalhaModelo> falha;
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 7; ++d)
            if (!m[d][p].inicio.trimmed().isEmpty() && m[d][p].intervalo <= 0)
                falha = FalhaModelo{QStringLiteral("intervalo ") + QString::fromUtf8(DiasMinusculos[d]) + u' ' +
                                        QString::fromUtf8(PeriodosMinusculos[p]) + QStringLiteral(" não pode ser igual a Zero."),
                                    d, p, false};
    if (modeloOdontologico)
        for (int p = 0; p < 3; ++p)
            for (int d = 0; d < 7; ++d)
                if (!m[d][p].inicio.trimmed().isEmpty() && m[d][p].cadeiras <= 0)
                    falha = FalhaModelo{QStringLiteral("Quantidade de Cadeiras de ") + QString::fromUtf8(DiasCapitais[d]) + u' ' +
                                            QString::fromUtf8(PeriodosCapitais[p]) + QStringLiteral(" não pode ser igual a Zero."),
                                        d, p, true};
    return falha;
}

namespace {

// A unit of the clinic's tables that failed: the reason for the person, read
// while the unit is open (its rollback clears the error).  The executors log
// the server's text of a statement they ran; that of the unit's start or
// commit is logged here.
bool Falhou(QString* motivo, const ErroBanco& erro, bool registrar = false) {
    // The constant false lets a caller fill in the reason and leave in one statement.
    if (motivo) *motivo = registrar ? MotivoFalhaRegistrada(QStringLiteral("Agenda"), erro) : MotivoFalhaBanco(erro);
    return false;
}

}  // namespace

bool GeraAgenda(Conexao& c, const QString& nome, const ModeloSemana& m, const QDate& inicio, const QDate& fim,
                const QString& usuario, const QDateTime& agoraServidor, const std::function<void(const QDate&)>& aoDia,
                QString* motivo) {
    if (!inicio.isValid() || !fim.isValid()) {
        if (motivo) *motivo = QStringLiteral("o período não tem datas válidas");
        return false;
    }
    // A slot row half-written is worse than none: the run stands or falls whole.
    Transacao t(c);
    if (!t.iniciada()) return Falhou(motivo, c.erro(), true);
    const QString quem = Aspas(nome);
    // Starting one second past midnight loses no generated slot, because EmUso demands a start
    // later than 00:00.
    const QString de = DataHoraSql(DataParaTexto(inicio) + QStringLiteral(" 00:00:01"));
    const QString ate = DataHoraSql(DataParaTexto(fim) + QStringLiteral(" 23:59:59"));
    // Only rows without a patient go, so bookings survive a new run over the same period. All
    // seven tables are cleared before the first insert.
    for (const QString& dia : TabelasDiaSemana)
        if (!ExecutaSql(QStringLiteral("delete from ") + dia + QStringLiteral(" where Dentista=") + quem +
                            QStringLiteral(" and ( Paciente='' or Paciente is null ) and Data>=") + de + QStringLiteral(" and Data<=") +
                            ate,
                        &c, false))
            return Falhou(motivo, c.erro());
    const QString gerou = DataHoraSql(DataHoraParaTexto(agoraServidor));
    for (QDate d = inicio; d <= fim; d = d.addDays(1)) {
        // Called before the day's rows are written, with the transaction still open.
        if (aoDia) aoDia(d);
        const QString tabela = TabelaDoDia(d);
        for (const PeriodoAgenda& p : m[d.dayOfWeek() - 1]) {
            // An interval of zero would never advance the hour loop below, so it must be skipped
            // here.
            if (!EmUso(p) || p.intervalo <= 0) continue;
            const qint64 e = HoraEmMinutos(p.fim);
            // Zero chairs still give one row per time.
            const int cadeiras = std::max(1, p.cadeiras);
            // The end hour is itself a slot when the step lands on it: 08:00 to 12:00 every 30
            // minutes runs from 480 to 720 and gives nine times.
            for (qint64 h = HoraEmMinutos(p.inicio); h <= e; h += p.intervalo) {
                const QString s = DataHoraSql(DataParaTexto(d) + u' ' + MinutosEmHora(h) + QStringLiteral(":00"));
                // Counts the booked rows that were kept and rows inserted earlier in this run, so
                // only the shortfall is added: three chairs with one booking get two new rows. A
                // time shared by two periods is likewise not doubled.
                const QString existentes = QStringLiteral("select count(*) from ") + tabela + QStringLiteral(" where Dentista=") +
                                           quem + QStringLiteral(" and Data=") + s;
                Consulta q(&c);
                if (!AbreSql(q, c, existentes)) return Falhou(motivo, q.erro());
                for (qint64 n = q.campo(0).comoInteiro(); n < cadeiras; ++n)
                    if (!ExecutaSql(QStringLiteral("insert into ") + tabela +
                                        QStringLiteral(" (dentista,data,datahoraconfirmado,quemgerou,datahoragerou) values (") + quem +
                                        u',' + s + QStringLiteral(",null,") + Aspas(usuario) + u',' + gerou + u')',
                                    &c, false))
                        return Falhou(motivo, c.erro());
            }
        }
    }
    return t.confirma() || Falhou(motivo, c.erro(), true);
}

bool RenomeiaProfissional(Conexao& c, const QString& antigo, const QString& novo, QString* motivo) {
    // With no old name, or an unchanged one, there is nothing to move and that counts as success.
    if (antigo.isEmpty() || antigo == novo) return true;
    Transacao t(c);
    if (!t.iniciada()) return Falhou(motivo, c.erro(), true);
    for (const QString& tabela : TabelasNomeProfissional)
        // The clinic's tables of a module this installation lacks hold no name.
        if (ExisteColuna(c, tabela, QStringLiteral("Dentista")) &&
            !ExecutaSql(QStringLiteral("Update ") + tabela + QStringLiteral(" set Dentista=") + Aspas(novo) +
                            QStringLiteral(" where Dentista=") + Aspas(antigo),
                        &c, false))
            return Falhou(motivo, c.erro());
    return t.confirma() || Falhou(motivo, c.erro(), true);
}

// Free slots count as well as booked ones, on any date. Any answer other than a definite no is
// taken as yes, so a failed lookup does not pass for an empty agenda.
bool ProfissionalTemAgenda(Conexao& c, const QString& nome) {
    for (const QString& dia : TabelasDiaSemana)
        if (ExisteLinha(QStringLiteral("select recno from ") + dia + QStringLiteral(" where Dentista=") + Aspas(nome) +
                            QStringLiteral(" limit 1"),
                        &c) != Existencia::Nao)
            return true;
    return false;
}

// An empty result means accepted. Each later test overwrites the message, so a wrong CPF hides a
// name problem.
QString ConfereProfissional(Conexao& c, const QString& apelido, const QString& nome, const QString& especialidade,
                            const QString& cpf) {
    QString mensagem;
    if (nome.contains(u'\'')) mensagem = apelido + QStringLiteral(", não é permitido Apóstrofo no Nome.");
    if (nome.trimmed().isEmpty()) mensagem = apelido + QStringLiteral(", Nome não pode Ficar em Branco. Verifique.");
    // A blank specialty is allowed; a filled one passes only on a definite yes from the table.
    if (!especialidade.trimmed().isEmpty() &&
        ExisteLinha(QStringLiteral("select recno from espdente where descricao=") + Aspas(especialidade.trimmed()), &c) !=
            Existencia::Sim)
        mensagem = apelido + QStringLiteral(", Especialidade não cadastrada na Tabela de Especialidade. Verifique !!!");
    const QString semMascara = cpf.trimmed();
    // An unfilled input mask, once trimmed, leaves just its dots and dash; that, or a text without
    // digits, counts as no CPF and is not verified.
    if (!semMascara.isEmpty() && semMascara != u".   .   -" && !SoNumeros(cpf).isEmpty() && !ValidaCpf(cpf))
        mensagem = QStringLiteral("Dígito Verificador do CPF Incorreto. Verifique !!!");
    return mensagem;
}

// The veterinary test comes first, so an active system of "Pet" gives CRMV whatever the module.
QString TituloRegistroProfissional(const QString& nomeModulo, const QString& sistemaAtivo) {
    if (nomeModulo == u"VARODEVERO" || sistemaAtivo == u"Pet") return QStringLiteral("CRMV");
    if (nomeModulo == u"DENTALZELVAR" || sistemaAtivo == u"Dental") return QStringLiteral("CRO");
    return QStringLiteral("Doc");
}
