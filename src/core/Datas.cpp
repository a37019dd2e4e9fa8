/*
 * Reads dates and times as users type them, writes them back for people and for SQL, and works out
 * ages and durations. Leitor walks the text once, and the small functions around it accept a
 * result only if the whole text was used up; TextoParaData then falls back on fixed character
 * positions. Failures come back as marker dates instead of errors: 30/12/1899 for a blank date and
 * 01/01/0001 for an unreadable one. The SQL routines bring a text they can read to dd/mm/yyyy
 * first and cut the parts out by position, so they depend on that layout. The one shared state is
 * the replaceable clock behind AgoraDatas, which supplies the year when it is missing or has two
 * digits.
 */
#include "core/Datas.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "platform/db/Citacao.h"
#include "core/Mensagem.h"
#include "platform/sys/Apresentador.h"

#include <cstdlib>

namespace {

// The function-local static is built on first use, so a clock can be set even during the start-up
// of another source file. An empty function means the system clock.
std::function<QDateTime()>& relogio() {
    static std::function<QDateTime()> r;
    return r;
}

// Two-digit years fall within the hundred years from 50 before the current
// year: typed in 2025, 75 is 1975 and 74 is 2074.
int anoDaJanela(int doisDigitos) {
    const int base = AgoraDatas().date().year() - 50;
    // The typed number goes into the century of base first and moves on by a hundred years if it
    // falls before base. With base 1975, 74 becomes 1974 and then 2074, while 75 stays at 1975.
    int ano = doisDigitos + base / 100 * 100;
    if (ano < base) ano += 100;
    return ano;
}

// Takes 64-bit numbers because TextoParaInteiro delivers them; the range tests come first, so the
// narrowing to int for QDate cannot change a value.
bool dataValida(qint64 ano, qint64 mes, qint64 dia) {
    return ano >= 1 && ano <= 9999 && mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31 &&
           QDate::isValid(int(ano), int(mes), int(dia));
}

// Returned for a blank date, and used as the day under a time typed alone.
const QDate kDataZero(1899, 12, 30);
// Marks a text that could not be read. QDate holds it to be valid, so callers have to look at the
// year instead of isValid().
const QDate kDataInvalida(1, 1, 1);

// Reads dates and times as users type them with the session's settings:
// "/" between day, month and year, ":" between the parts of the time, blanks
// allowed around the numbers; a date without a year is in the current year.
struct Leitor {
    // Only a reference: the text must outlive the reader, and the reader must not be kept beyond
    // the call.
    const QString& s;
    qsizetype pos = 0;

    void brancos() {
        while (pos < s.size() && s.at(pos) == u' ') ++pos;
    }
    bool fim() const { return pos >= s.size(); }
    // At most four significant digits are taken, as the number grows past 999.
    bool numero(int& valor, int& digitos) {
        // Blanks are skipped even when no number follows, but pos passes digits only on success.
        // From "12345" it takes 1234 and leaves the "5", which later fails the separator or end
        // test.
        brancos();
        qsizetype i = pos;
        int v = 0;
        while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9' && v < 1000) {
            v = v * 10 + (s.at(i).unicode() - u'0');
            ++i;
        }
        if (i == pos) return false;
        // Counts the characters typed, leading zeros included; data() needs this to tell 24 from
        // 0024.
        digitos = int(i - pos);
        valor = v;
        pos = i;
        return true;
    }
    bool caractere(QChar c) {
        brancos();
        if (pos < s.size() && s.at(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    }

    bool data(QDate& saida) {
        int dia = 0, mes = 0, ano = 0, digitos = 0, d2 = 0;
        if (!(numero(dia, d2) && caractere(u'/') && numero(mes, d2))) return false;
        // A second slash demands a year: "10/05" takes the current year, but "10/05/" is refused.
        if (caractere(u'/')) {
            if (!numero(ano, digitos)) return false;
            // The digits typed decide, not the value: 24 goes through the hundred-year window,
            // while 0024 stays the year 24.
            if (digitos <= 2) ano = anoDaJanela(ano);
        } else {
            ano = AgoraDatas().date().year();
        }
        // One slash behind the date is allowed and swallowed. The blanks go too, so that fim() or
        // hora() starts at the next real character.
        caractere(u'/');
        brancos();
        // saida is written only once the date is known to exist in the calendar, so 31/02 fails
        // here and leaves it untouched.
        if (!dataValida(ano, mes, dia)) return false;
        saida = QDate(ano, mes, dia);
        return true;
    }

    bool hora(QTime& saida) {
        int h = 0, m = 0, s_ = 0, ms = 0, n = 0;
        if (!numero(h, n)) return false;
        // Minutes and seconds are optional: "8" is 08:00:00. A colon, once typed, must be followed
        // by a number.
        if (caractere(u':')) {
            if (!numero(m, n)) return false;
            if (caractere(u':')) {
                if (!numero(s_, n)) return false;
                // The number after the comma is a count of milliseconds, not a decimal fraction:
                // "10:20:30,5" is 5 ms past the second.
                if (caractere(u',') && !numero(ms, n)) return false;
            }
        }
        brancos();
        if (h > 23 || m > 59 || s_ > 59 || ms > 999) return false;
        saida = QTime(h, m, s_, ms);
        return true;
    }
};

bool leData(const QString& texto, QDate& data) {
    Leitor l{texto};
    // data can already be filled when this returns false: "10/05/2024 08:00" holds a good date but
    // has text left over. Callers may use it only on true.
    return l.data(data) && l.fim();
}

bool leHora(const QString& texto, QTime& hora) {
    Leitor l{texto};
    return l.hora(hora) && l.fim();
}

// A date with an optional time, or a time alone (on the zero date).  Kept as a
// pair, not a QDateTime, so that a wall-clock time inside a daylight-saving
// gap of the machine's zone is written back exactly as typed.
bool leDataHora(const QString& texto, QDate& data, QTime& hora) {
    Leitor l{texto};
    hora = QTime(0, 0);
    // The date must be followed by nothing or by a complete time. fim() comes first because hora()
    // fails on an empty rest, and a date alone is meant to give midnight.
    if (l.data(data) && (l.fim() || (l.hora(hora) && l.fim()))) return true;
    // The second attempt starts again from the first character, since the failed one may have read
    // a few numbers. "08:30" fails as a date at the colon and becomes 30/12/1899 08:30.
    if (leHora(texto, hora)) {
        data = kDataZero;
        return true;
    }
    return false;
}

QString dois(qint64 n) { return ZerosEsquerda(n, 2); }

QString dataHoraTexto(const QDate& d, const QTime& h) {
    if (!d.isValid() || !h.isValid()) return QString();
    // The SQL routines rely on these fixed places, counted from 1: day at 1, month at 4, year at
    // 7, time at 12. Changing the layout means changing them as well.
    return dois(d.day()) + u'/' + dois(d.month()) + u'/' + ZerosEsquerda(d.year(), 4) + u' ' +
           dois(h.hour()) + u':' + dois(h.minute()) + u':' + dois(h.second());
}

// An unreadable text that is nevertheless put into a literal: characters the
// quoting routine would have to escape are left out, so that the result is
// safe with or without the caller's own quotes.
QString semCaracteresDeEscape(const QString& texto) {
    QString saida;
    // Each character is tried alone; a result longer than one character means that the quoting
    // routine had to escape it.
    for (const QChar c : texto)
        if (EscapaTextoSql(QString(c)).size() == 1) saida += c;
    return saida;
}

// Characters de..de+n-1, counting from 1.
QString trecho(const QString& texto, int de, int n) { return texto.mid(de - 1, n); }

// Monday comes first, because QDate::dayOfWeek() counts Monday as 1 and Sunday as 7.
// kDiasSemAcento must keep the same order.
const char16_t* const kDias[] = {u"Segunda", u"Terça", u"Quarta", u"Quinta", u"Sexta", u"Sábado", u"Domingo"};
const char16_t* const kDiasSemAcento[] = {u"Segunda", u"Terca", u"Quarta", u"Quinta", u"Sexta", u"Sabado", u"Domingo"};
const char16_t* const kMeses[] = {u"Janeiro", u"Fevereiro", u"Março", u"Abril", u"Maio", u"Junho",
                                  u"Julho", u"Agosto", u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};

} // namespace

// Passing an empty function goes back to the system clock.
void DefineRelogioDatas(std::function<QDateTime()> r) { relogio() = std::move(r); }

QDateTime AgoraDatas() { return relogio() ? relogio()() : QDateTime::currentDateTime(); }

// --- Reading texts ------------------------------------------------------------

QDate TextoParaData(const QString& texto) {
    QDate data;
    // The strict reader goes first; only a text it refuses is looked at by position. A blank text
    // must leave before that, or it would come out as unreadable instead of as the zero date.
    if (leData(texto, data)) return data;
    if (Trim(texto).isEmpty()) return kDataZero;

    // Decoded by position: a day past the month's end comes back to its last
    // day (31/04 gives 30/04, 31/02 gives 28 or 29/02).
    qint64 ano = TextoParaInteiro(trecho(texto, 9, 4));
    // The year is looked for at position 9 first, as in "31/02/  2024". In the usual "31/02/2024"
    // that place holds just "24", which is below 1000, so the year is read again from position 7.
    const bool anoNaSetima = ano < 1000;
    if (anoNaSetima) {
        const QString textoAno = Trim(trecho(texto, 7, 4));
        ano = TextoParaInteiro(textoAno);
        // A two-digit year means the same here as to the reader above, not
        // the first century.
        if (!textoAno.isEmpty() && textoAno.size() <= 2 && ano >= 0) ano = anoDaJanela(int(ano));
    }
    const qint64 dia = TextoParaInteiro(trecho(texto, 1, 2));
    const qint64 mes = TextoParaInteiro(trecho(texto, 4, 2));
    // Three steps back are what takes 31/02 to 28/02 in a year without a leap day.
    const int recuos = anoNaSetima ? 3 : 2;
    for (int k = 0; k <= recuos; ++k)
        if (dataValida(ano, mes, dia - k)) return QDate(int(ano), int(mes), int(dia - k));
    return kDataInvalida;
}

QDateTime TextoParaDataHora(const QString& texto) {
    QDate d;
    QTime h;
    if (leDataHora(texto, d, h)) return QDateTime(d, h);
    // The unreadable mark again, now with a time. It is a valid QDateTime, so the year has to be
    // tested, as DefineDataHoraDigitada does.
    return QDateTime(kDataInvalida, QTime(12, 12, 0));
}

QTime TextoParaHora(const QString& texto) {
    QTime h;
    // Midnight also stands for a text that is no time; the caller cannot tell the two apart.
    return leHora(texto, h) ? h : QTime(0, 0);
}

// Looking at the day's two places is enough to take the empty edit mask "  /  /    " as blank.
bool DataEmBranco(const QString& texto) { return Trim(texto.left(2)).isEmpty(); }

QString NormalizaSeparadorData(const QString& texto) {
    if (texto.contains(u'/')) return texto;
    auto naoDigito = [&](qsizetype i) {
        return i < texto.size() && !(texto.at(i) >= u'0' && texto.at(i) <= u'9');
    };
    QChar separador;
    // The separator is whatever follows a day of one or two digits: index 1 in "5-3-2024", index 2
    // in "05.03.2024".
    if (naoDigito(1))
        separador = texto.at(1);
    else if (naoDigito(2))
        separador = texto.at(2);
    else
        return texto;
    QString saida = texto;
    qsizetype pos = 0;
    // Only the first two occurrences change, so the same character later on, in a time for
    // example, is kept.
    for (int vez = 0; vez < 2; ++vez) {
        pos = saida.indexOf(separador, pos);
        if (pos < 0) break;
        saida[pos] = u'/';
        ++pos;
    }
    return saida;
}

QString NormalizaDataHora(const QString& texto) {
    const qsizetype pos = texto.indexOf(u' ');
    if (pos < 0) return DataParaTexto(TextoParaData(texto));
    // The date is rewritten, but the time is copied as typed: the blank and at most eight
    // characters, enough for hh:mm:ss.
    return DataParaTexto(TextoParaData(texto.left(pos))) + texto.mid(pos, 9);
}

QString CompletaHora(const QString& texto) {
    const qsizetype pos = texto.indexOf(u' ');
    if (pos >= 0) {
        // One digit from 1 to 9 within hours and minutes keeps the text as it is. A missing or
        // zero time becomes 00:01: "10/05/2024 00:00" gives "10/05/2024 00:01". ParteHora stops
        // before the seconds, so they do not count.
        for (const QChar c : ParteHora(texto))
            if (c >= u'1' && c <= u'9') return texto;
    }
    return (pos < 0 ? texto : texto.left(pos)) + QStringLiteral(" 00:01");
}

QString ParteHora(const QString& texto) {
    const qsizetype pos = texto.indexOf(u' ');
    // Six characters, so a time with seconds keeps its second colon: "08:30:15" gives "08:30:".
    return pos < 0 ? QString() : texto.mid(pos + 1, 6);
}

qint64 HoraEmMinutos(const QString& texto) {
    const qsizetype pos = texto.indexOf(u':');
    // Without a colon the first two characters are taken as they are: "45" gives 45, whereas
    // "02:15" below gives 2 * 60 + 15 = 135.
    if (pos < 0) return TextoParaInteiro(texto.left(2));
    return TextoParaInteiro(texto.left(pos)) * 60 + TextoParaInteiro(texto.mid(pos + 1, 2));
}

void ValidaData(const QString& texto, const QString& rotulo, QWidget* controle) {
    QString t = texto;
    // dd/mm/yy is checked as dd/mm/20yy.  Only a text in that shape: in
    // 5/3/2024 the 7th and 8th characters are the end of a four-digit year.
    const QString doisDigitos = trecho(t, 7, 2);
    const bool formaDdMmAa = t.size() >= 8 && t.at(2) == u'/' && t.at(5) == u'/';
    const bool semNono = t.size() < 9 || t.at(8) == u' ';
    // Whatever followed the year is dropped by the rebuild, so "10/05/24 08:30" is checked as
    // 10/05/2024.
    if (formaDdMmAa && semNono && TextoParaInteiro(doisDigitos) < 99)
        t = t.left(6) + QStringLiteral("20") + doisDigitos;
    QDate data;
    // The strict reader and not TextoParaData, so 31/02 is reported instead of being brought back
    // to the month's end.
    if (leData(t, data)) return;
    // With a control the message focuses it and ends the action itself;
    // without one the action must end here all the same.
    Mensagem(UsuarioLogado + u' ' + rotulo + QStringLiteral(" está Incorreta, por favor Verifique."),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, controle);
    AbortaSilenciosamente();
}

// --- Writing for people ---------------------------------------------------------

QString DataParaTexto(const QDate& data) {
    if (!data.isValid()) return QString();
    return dois(data.day()) + u'/' + dois(data.month()) + u'/' + ZerosEsquerda(data.year(), 4);
}

QString DataHoraParaTexto(const QDateTime& momento) { return dataHoraTexto(momento.date(), momento.time()); }

QString DataHoraCurtaTexto(const QDateTime& momento) {
    if (!momento.isValid()) return QString();
    const QDate d = momento.date();
    const QTime h = momento.time();
    // Hour and minute are not padded here: 08:05 on 5 March gives "05/03 8:5".
    return dois(d.day()) + u'/' + dois(d.month()) + u' ' + QString::number(h.hour()) + u':' +
           QString::number(h.minute());
}

QString DataAnoDoisDigitos(const QDate& data) {
    if (!data.isValid()) return QString();
    return dois(data.day()) + u'/' + dois(data.month()) + u'/' + QString::number(data.year()).mid(2, 2);
}

QString DataAnoCurto(const QDate& data) {
    if (!data.isValid()) return QString();
    return DataParaTexto(data).left(6) + QString::number(data.year()).mid(2, 2);
}

QString HoraParaTexto(const QTime& hora) {
    if (!hora.isValid()) return QString();
    return dois(hora.hour()) + u':' + dois(hora.minute()) + u':' + dois(hora.second());
}
QString HoraParaTexto(const QDateTime& momento) { return momento.isValid() ? HoraParaTexto(momento.time()) : QString(); }

QString HoraMinutoTexto(const QTime& hora) {
    if (!hora.isValid()) return QString();
    return dois(hora.hour()) + u':' + dois(hora.minute());
}
QString HoraMinutoTexto(const QDateTime& momento) { return momento.isValid() ? HoraMinutoTexto(momento.time()) : QString(); }

QString HoraDoisDigitos(const QTime& hora) { return hora.isValid() ? dois(hora.hour()) : QString(); }
QString HoraDoisDigitos(const QDateTime& momento) { return momento.isValid() ? HoraDoisDigitos(momento.time()) : QString(); }

QString DiaDoisDigitos(const QDate& data) { return data.isValid() ? dois(data.day()) : QString(); }
QString MesDoisDigitos(const QDate& data) { return data.isValid() ? dois(data.month()) : QString(); }
int DiaNumero(const QDate& data) { return data.isValid() ? data.day() : 0; }

QString AnoQuatroDigitos(const QDate& data) {
    if (!data.isValid()) return QString();
    const QString ano = QString::number(data.year());
    // A year below 100 is written in the 2000s: year 24 gives "2024".
    return data.year() < 100 ? QStringLiteral("20") + ano : ano;
}

QString AnoDoisDigitos(const QDate& data) {
    if (!data.isValid()) return QString();
    const QString ano = QString::number(data.year());
    // Below 100 the year is short already, and cutting from its third digit would leave nothing.
    return data.year() >= 100 ? ano.mid(2, 2) : ano;
}

QString DiaSemana(const QDate& data) {
    return data.isValid() ? QString::fromUtf16(kDias[data.dayOfWeek() - 1]) : QString();
}

QString DiaSemanaSemAcento(const QDate& data) {
    return data.isValid() ? QString::fromUtf16(kDiasSemAcento[data.dayOfWeek() - 1]) : QString();
}

QString MesExtenso(const QDate& data) {
    return data.isValid() ? QString::fromUtf16(kMeses[data.month() - 1]) : QString();
}

QString DataExtenso(const QDate& data) {
    if (!data.isValid()) return QString();
    return DiaDoisDigitos(data) + QStringLiteral(" de ") + MesExtenso(data) + QStringLiteral(" de ") +
           AnoQuatroDigitos(data);
}

int DiasDoMes(const QDate& data) { return data.isValid() ? data.daysInMonth() : 0; }

// --- Writing into SQL -------------------------------------------------------------

QString DataSqlSemAspas(const QString& texto) {
    // The day alone decides on null: the empty mask and 00/00/0000 have no positive number there.
    // A text with a day that still cannot be read, such as 10/99/2024, goes on and is written as
    // 0001-01-01.
    if (TextoParaInteiro(SoNumeros(texto.left(2))) <= 0) return QStringLiteral("null");
    const QString t = DataParaTexto(TextoParaData(texto));
    return trecho(t, 7, 4) + u'-' + trecho(t, 4, 2) + u'-' + trecho(t, 1, 2);
}

QString DataSql(const QString& texto) {
    const QString s = DataSqlSemAspas(texto);
    // null has to stay a bare word; inside quotes it would be a text of four letters.
    return s == QLatin1String("null") ? s : CitaTextoSql(s);
}

QString DataHoraSqlSemAspas(const QString& texto) {
    if (Trim(texto).isEmpty()) return QStringLiteral("null");
    QDate d;
    QTime h;
    // A text that can be read is rewritten with a four-digit year and a full time. Another one
    // keeps its own layout, without the characters that need escaping, and is only rearranged
    // below.
    const QString t = leDataHora(texto, d, h) ? dataHoraTexto(d, h) : semCaracteresDeEscape(texto);
    // The ninth character tells the two layouts apart: a digit of the year in dd/mm/yyyy, the
    // blank before the time in dd/mm/yy. "31/02/24 08:30:00" therefore takes the second form and
    // gives "2024-02-31 08:30:00".
    if (t.size() >= 9 && t.at(8) != u' ')
        return trecho(t, 7, 4) + u'-' + trecho(t, 4, 2) + u'-' + trecho(t, 1, 2) + u' ' + trecho(t, 12, 8);
    return QStringLiteral("20") + trecho(t, 7, 2) + u'-' + trecho(t, 4, 2) + u'-' + trecho(t, 1, 2) + u' ' +
           trecho(t, 10, 8);
}

QString DataHoraSql(const QString& texto) {
    // Tested here as well, because the null coming from DataHoraSqlSemAspas would be put in quotes
    // below.
    if (Trim(texto).isEmpty()) return QStringLiteral("null");
    return CitaTextoSql(DataHoraSqlSemAspas(texto));
}

QString HoraSql(const QString& texto) {
    if (Trim(texto).isEmpty()) return QStringLiteral("null");
    QTime h;
    const QString t = leHora(texto, h) ? HoraMinutoTexto(h) : semCaracteresDeEscape(texto);
    // An unfilled time mask such as "  :  " is no time and starts with a blank, so it becomes
    // null.
    if (t.isEmpty() || t.at(0) == u' ') return QStringLiteral("null");
    return CitaTextoSql(t.left(5));
}

// --- Ages and durations -----------------------------------------------------------

QString IdadeTexto(const QDate& de, const QDate& ate) {
    if (!de.isValid() || !ate.isValid()) return QString();
    const qint64 c = de.daysTo(ate);
    // Years count 365 days and months 30, without regard to the calendar. 400 days are 1 year, 1
    // month and 5 days, "01a 01m 05d "; 364 days give "12m 04d ".
    const qint64 anos = c / 365;
    const qint64 meses = (c - 365 * anos) / 30;
    const qint64 dias = c - 365 * anos - 30 * meses;
    if (anos > 0) return dois(anos) + QStringLiteral("a ") + dois(meses) + QStringLiteral("m ") + dois(dias) + QStringLiteral("d ");
    if (meses > 0) return dois(meses) + QStringLiteral("m ") + dois(dias) + QStringLiteral("d ");
    if (dias > 0) return dois(dias) + QStringLiteral("d 00h 00m ");
    // Reached for equal dates and for dates in reverse order, where none of the three parts is
    // positive.
    return QString();
}

// Both end months are counted: March to May of one year gives 3, and November to the following
// February gives 12 - 11 + 2 + 1 = 4.
QString QuantidadeMeses(const QDate& de, const QDate& ate) {
    if (!de.isValid() || !ate.isValid()) return QString();
    // A 16-bit count: dates out of order within a year wrap round.
    const quint16 meses = de.year() == ate.year() ? quint16(ate.month() - de.month() + 1)
                                                  : quint16(12 - de.month() + ate.month() + 1);
    // Zero arises only when the end lies one month before the start in the same year, as from May
    // to April.
    return meses == 0 ? QString() : QString::number(meses);
}

namespace {
struct Partes {
    qint64 dias, horas, minutos, segundos;
};
// Each unit is taken out of what the larger one left: 90061 seconds are 1 day, 1 hour, 1 minute
// and 1 second.
Partes partes(qint64 s) {
    Partes p;
    p.dias = s / 86400;
    qint64 resto = s - 86400 * p.dias;
    p.horas = resto / 3600;
    resto -= 3600 * p.horas;
    p.minutos = resto / 60;
    p.segundos = resto - 60 * p.minutos;
    return p;
}
} // namespace

QString DuracaoTexto(qint64 segundos) {
    const Partes p = partes(segundos);
    const QString mms = dois(p.minutos) + QStringLiteral("m ") + dois(p.segundos) + u's';
    // Only units above the largest one in use are left out; zeros below it are written, so 86400
    // gives "01d 00h 00m 00s".
    if (p.dias > 0) return dois(p.dias) + QStringLiteral("d ") + dois(p.horas) + QStringLiteral("h ") + mms;
    if (p.horas > 0) return dois(p.horas) + QStringLiteral("h ") + mms;
    if (p.minutos > 0) return mms;
    return dois(p.segundos) + u's';
}

QString SegundosParaHora(qint64 segundos) {
    const Partes p = partes(segundos);
    const QString ms = dois(p.minutos) + u':' + dois(p.segundos);
    // Days are set off by a point: 90061 gives "01.01:01:01", 3725 gives "01:02:05" and 65 gives
    // "01:05".
    if (p.dias > 0) return dois(p.dias) + u'.' + dois(p.horas) + u':' + ms;
    if (p.horas > 0) return dois(p.horas) + u':' + ms;
    return ms;
}

QString TempoDecorrido(const QDateTime& momento) {
    const qint64 ms = momento.msecsTo(AgoraDatas());
    // Rounds to the nearest second, halves away from zero. Integer division cuts toward zero, so a
    // negative span is turned positive first: -1500 ms gives -2, where adding 500 directly would
    // give -1.
    const qint64 s = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
    return SegundosParaHora(s);
}

QString MinutosEmHora(qint64 minutos) {
    const qint64 horas = minutos / 60;
    const qint64 resto = minutos % 60;
    // Quotient and remainder both carry the sign, and the hours of a short negative span are 0, so
    // the remainder needs its own test: -5 gives "-00:05".
    if (horas < 0 || resto < 0)
        return u'-' + dois(std::llabs(horas)) + u':' + dois(std::llabs(resto));
    return dois(horas) + u':' + dois(resto);
}

qint64 DataHoraEmSegundos(const QDateTime& momento) {
    const QDate d = momento.date();
    const QTime h = momento.time();
    // Each month weighs 31 days and each year 365, so this is no true count of elapsed seconds.
    // Differences are exact between moments of the same month; from 30/04 to 01/05 the result
    // grows by two days.
    return qint64(h.second()) + 60 * qint64(h.minute()) + 3600 * qint64(h.hour()) + 86400 * qint64(d.day()) +
           2678400 * qint64(d.month()) + 31536000 * qint64(d.year());
}
