/*
 * Runs an SQL statement, holds its whole result in client memory and presents it as a table with a
 * cursor, named fields, a filter, a search and row editing. Cells are address-and-length pairs
 * laid out row after row; they point into the server result or into arena_, so both must outlive
 * them. Reads pass through celula, which picks the edit buffer, the current row or a row fixed by
 * naLinha. Writes pass through escreve into the buffer; grava sends it to the server and copies it
 * into the table, while cancela drops it. Cursor moves post a pending edit first, and observers
 * hear of row changes in before-and-after pairs.
 */
#include "platform/db/Consulta.h"

#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/TituloCampo.h"
#include "platform/db/ValorRecusado.h"

#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The result is held as an untyped pointer, so it is cast back here before the client library gets
// it.
MYSQL_RES* R(void* p) { return static_cast<MYSQL_RES*>(p); }

// A cell whose address is null means NULL. An empty text therefore needs some address of its own,
// and guarda hands out this one.
const char kVazio[] = "";

// Field names compared as the program writes them, letter case aside.  The
// lengths first: a line's rules look fields up by name thousands of times
// over rows of a hundred columns and more, and nearly every other column
// already differs in length (case folding keeps one code unit per unit).
bool MesmoNome(QStringView a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// --- parsing of the server's texts (no allocation) ------------------------

bool LeInteiro(const char* p, quint32 n, qint64& v) {
    // from_chars takes neither leading blanks nor a plus sign, so both are stepped over first.
    // Trailing characters are ignored, and a number too large for 64 bits makes the function
    // return false.
    while (n && (*p == ' ')) { ++p; --n; }
    if (n && *p == '+') { ++p; --n; }
    const auto r = std::from_chars(p, p + n, v);
    return r.ec == std::errc() && r.ptr != p;
}

// Works on the server's form, with a decimal point, whatever the locale. Only the leading number
// is read, so "12abc" gives 12; a text that starts with no number gives false.
bool LeReal(const char* p, quint32 n, double& v) {
    while (n && (*p == ' ')) { ++p; --n; }
    if (n && *p == '+') { ++p; --n; }
    const auto r = std::from_chars(p, p + n, v);
    return r.ec == std::errc() && r.ptr != p;
}

// Returns -1 as soon as a character is not a digit, which callers tell apart from a real zero.
// There is no overflow check: it is meant for the two to four digits of a date or hour part.
int Digitos(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd"; invalid for zero dates and anything else
QDate LeData(const char* p, quint32 n) {
    // The length test comes first because the text is indexed up to its tenth byte. Longer text is
    // accepted, so "2024-03-05 10:20:30" gives its date and the rest is ignored.
    if (n < 10 || p[4] != '-' || p[7] != '-') return QDate();
    const int a = Digitos(p, 4), m = Digitos(p + 5, 2), d = Digitos(p + 8, 2);
    // Catches both -1 from a non-digit and a zero part such as "2024-00-10". A day that does not
    // exist, such as 30 February, is left to QDate, which then comes out invalid.
    if (a <= 0 || m <= 0 || d <= 0) return QDate();
    return QDate(a, m, d);
}

// "hh:mm:ss[.ffffff]" (hours may pass 24 in a TIME column; those are invalid)
QTime LeHora(const char* p, quint32 n) {
    // The fixed places of the colons turn away hours of three digits: "100:00:00" has its first
    // colon at index 3, not 2. A negative hour fails the same way.
    if (n < 8 || p[2] != ':' || p[5] != ':') return QTime();
    const int h = Digitos(p, 2), m = Digitos(p + 3, 2), s = Digitos(p + 6, 2);
    if (h < 0 || m < 0 || s < 0) return QTime();
    int ms = 0;
    // Milliseconds need three digits after the point, hence at least 12 characters:
    // "10:20:30.123456" gives 123, while "10:20:30.5" gives 0. The max turns the -1 of a non-digit
    // into 0.
    if (n >= 12 && p[8] == '.') ms = std::max(0, Digitos(p + 9, 3));
    return QTime(h, m, s, ms);
}

// Looks at the first ten bytes only, so "0000-00-00 00:00:00" counts as well. Callers treat such a
// value in a date column as NULL.
bool DataZero(const char* p, quint32 n) {
    return n >= 10 && std::memcmp(p, "0000-00-00", 10) == 0;
}

bool EhData(TipoCampo t) { return t == TipoCampo::Data || t == TipoCampo::DataHora; }
bool EhNumero(TipoCampo t) { return t == TipoCampo::Inteiro || t == TipoCampo::Real; }

QString Dois(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// Day first, each part padded: 5 March 2024 gives "05/03/2024". An invalid date gives a null text,
// so a field without a date shows as blank.
QString TextoData(const QDate& d) {
    return d.isValid() ? QStringLiteral("%1/%2/%3").arg(Dois(d.day()), Dois(d.month()))
                             .arg(d.year(), 4, 10, QLatin1Char('0'))
                       : QString();
}
QString TextoHora(const QTime& t) {
    return t.isValid() ? QStringLiteral("%1:%2:%3").arg(Dois(t.hour()), Dois(t.minute()), Dois(t.second()))
                       : QString();
}

// Shortest text that reads back to the same double, with a point.
QByteArray RealSql(double v) {
    // The shortest exact form of a double takes far fewer than 64 characters, so the result of
    // to_chars is not tested for lack of room. No locale is involved, and 0.1 is written as "0.1".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

// As the user sees a number: up to 15 significant digits, decimal comma.
QString TextoReal(double v) {
    // Fifteen digits hide binary residue: 0.1 + 0.2 shows as 0,3. From 1e15 up, or below 0.0001,
    // this format switches to an exponent; the next step rewrites it with six decimals, so 0.00001
    // becomes "0.000010" and ends as "0,00001".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QString::number(v, 'f', 6);  // keep it readable
    // Zeros are cut only when there is a point, or "100" would shrink to "1". "0.000000" loses its
    // zeros down to "0.", and then the point goes too.
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// A typed number: "1.234,56" (Brazilian) or "1234.56"; false when not one.
bool NumeroDigitado(const QString& texto, double& v) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    // A comma decides how points are read. "1.234,56" has one, so its points are thousands marks
    // and it gives 1234.56. "1.234" has none, so its point is the decimal one and it gives 1.234.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    v = t.toDouble(&ok);  // QString::toDouble is locale-independent (C locale)
    return ok && std::isfinite(v);
}

QDate DataDigitada(const QString& texto) {
    const QString t = texto.trimmed();
    // Forms are tried from the strictest on, and the first valid one wins. Cutting to ten
    // characters lets a padded date be read even when an hour follows it.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // A two-digit year is read in the 1900s, so a century is added: "05/03/24" gives 1924 and then
    // 2024. This must come after the four-digit forms, because the first eight characters of
    // "05/03/2024" are "05/03/20".
    if (!d.isValid()) d = QDate::fromString(t.left(8), QStringLiteral("dd/MM/yy")).addYears(100);
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

// Takes "08:30:15", "08:30" and "8:30"; without seconds they are zero. Anything else gives an
// invalid QTime, which callers must test.
QTime HoraDigitada(const QString& texto) {
    const QString t = texto.trimmed();
    QTime h = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (!h.isValid()) h = QTime::fromString(t, QStringLiteral("hh:mm"));
    if (!h.isValid()) h = QTime::fromString(t, QStringLiteral("h:mm"));
    return h;
}

// A number as typed: what NumeroDigitado reads, or whole thousands with their
// points and no decimal comma ("1.234.567"), which the set-text handlers read
// as the thousands they are.
bool TextoNumerico(const QString& texto, double& v) {
    // What already reads as a number stops here, so "1.234" stays 1.234. The grouped form below is
    // reached only by texts that failed, such as those with two points or more.
    if (NumeroDigitado(texto, v)) return true;
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    // Counts the digits since the last point. In "1.234.567" it is 1 at the first point, 3 at the
    // second and 3 at the end, so the text passes. "12.34.567" is refused at its second point,
    // where the count is 2.
    qsizetype grupo = 0;
    bool ponto = false;
    for (; i < t.size(); ++i) {
        // isDigit is also true for the digits of other scripts, which the conversion at the end
        // would not read, so the code point is limited to ASCII.
        if (t.at(i).isDigit() && t.at(i).unicode() < 128) {
            ++grupo;
        } else if (t.at(i) == u'.' && grupo > 0 && (!ponto ? grupo <= 3 : grupo == 3)) {
            ponto = true;
            grupo = 0;
        } else {
            return false;
        }
    }
    // At least one point is required, and the last group must be full: "1.234.56" ends with a
    // count of 2 and is refused.
    if (!ponto || grupo != 3) return false;
    // The copy keeps the sign that the loop skipped, so "-1.234.567" gives -1234567.
    QString digitos = t;
    digitos.remove(QLatin1Char('.'));
    bool ok = false;
    v = digitos.toDouble(&ok);
    return ok;
}

// A date, or a date and its hour after a blank, as typed.  Invalid when the
// date or the hour given is none.
QDateTime DataHoraDigitada(const QString& texto) {
    const QString s = texto.trimmed();
    const QDate d = DataDigitada(s);
    if (!d.isValid()) return QDateTime();
    // The text is already trimmed, so a blank can only stand between two parts. With none, indexOf
    // gives -1 and the result is midnight of that day.
    const int branco = s.indexOf(QLatin1Char(' '));
    if (branco <= 0) return QDateTime(d, QTime(0, 0));
    const QTime h = HoraDigitada(s.mid(branco + 1));
    return h.isValid() ? QDateTime(d, h) : QDateTime();
}

// An empty text counts as blank, and so does an hour mask with only its colons. For numbers, dates
// and hours defineSemConferir stores NULL in that case; for text columns it does not ask.
bool TextoEmBranco(const QString& texto) {
    // an empty date mask ("  /  /    ") counts as nothing typed
    for (const QChar c : texto)
        if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char(':') && c != QLatin1Char('-'))
            return false;
    return true;
}

// A backtick inside the name is doubled so that it does not end the quoting: a`b becomes `a``b`.
QString CitaIdentificador(const QString& nome) {
    QString n = nome;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

TipoCampo TipoDoCampo(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return TipoCampo::Inteiro;
    // Decimals are grouped with floats, so comoReal returns them as a double. The cell itself
    // keeps the server's digits, and comoTextoSql gives them unrounded.
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return TipoCampo::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return TipoCampo::Data;
    case MYSQL_TYPE_TIME:
        return TipoCampo::Hora;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return TipoCampo::DataHora;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // The server uses the same type codes for TEXT and BLOB columns. Character set 63 is the
        // binary one, and that alone tells bytes from text here.
        return f.charsetnr == 63 ? TipoCampo::Blob : TipoCampo::Memo;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return TipoCampo::Blob;
    // CHAR and VARCHAR columns end up here, as does every type code not listed above, so an
    // unknown type is handled as text.
    default:
        return TipoCampo::Texto;
    }
}

} // namespace

// The switch has no default case, so a compiler can warn when a new enumerator has no name yet.
// The final return serves values outside the enumeration.
const char* NomeTipoCampo(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Texto: return "string";
    case TipoCampo::Memo: return "memo";
    case TipoCampo::Inteiro: return "integer";
    case TipoCampo::Real: return "float";
    case TipoCampo::Data: return "date";
    case TipoCampo::Hora: return "time";
    case TipoCampo::DataHora: return "datetime";
    case TipoCampo::Blob: return "blob";
    }
    return "string";
}

// =========================================================================
// Campo

const DefinicaoCampo& Campo::definicao() const {
    // A handle with no dataset behind it throws here. The readers below go straight to consulta_,
    // so a handle from campoSeExiste must be tested before it is read.
    if (!consulta_) throw ErroConsulta("invalid field handle");
    return consulta_->defs_[indice_];
}

// Zero dates count as null although the server sent text for them. This keeps valor and localiza
// from meeting a date that cannot exist.
bool Campo::isNull() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return true;
    return EhData(consulta_->defs_[indice_].tipo) && DataZero(c.dados, c.tamanho);
}

// Gives the text as the server wrote it, or as it was stored by a define call: point decimals and
// yyyy-mm-dd dates. NULL and zero dates both give a null QString.
QString Campo::comoTextoSql() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QString();
    if (EhData(consulta_->defs_[indice_].tipo) && DataZero(c.dados, c.tamanho)) return QString();
    return QString::fromUtf8(c.dados, qsizetype(c.tamanho));
}

// The form shown to people, with comma decimals and the day first. A number or hour that cannot be
// parsed falls out of the switch and is shown as its raw text; an unreadable date gives an empty
// text.
QString Campo::comoTexto() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QString();
    switch (consulta_->defs_[indice_].tipo) {
    case TipoCampo::Real: {
        double v;
        if (LeReal(c.dados, c.tamanho, v)) return TextoReal(v);
        break;
    }
    case TipoCampo::Data:
        return TextoData(LeData(c.dados, c.tamanho));
    case TipoCampo::DataHora: {
        const QDate d = LeData(c.dados, c.tamanho);
        if (!d.isValid()) return QString();
        // "yyyy-mm-dd hh:mm:ss" is 19 bytes long and its hour begins at byte 11. A shorter value
        // has no full hour and is shown as midnight.
        const QTime t = c.tamanho >= 19 ? LeHora(c.dados + 11, c.tamanho - 11) : QTime(0, 0);
        return TextoData(d) + QLatin1Char(' ') + TextoHora(t.isValid() ? t : QTime(0, 0));
    }
    case TipoCampo::Hora: {
        const QTime t = LeHora(c.dados, c.tamanho);
        // A duration such as "30:00:00" is no valid QTime, so it leaves the switch and is shown as
        // the server sent it.
        if (t.isValid()) return TextoHora(t);
        break;
    }
    default:
        break;
    }
    return QString::fromUtf8(c.dados, qsizetype(c.tamanho));
}

// NULL and unreadable text both give 0, so a caller that must tell them from a stored zero has to
// ask isNull or read the text.
qint64 Campo::comoInteiro() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return 0;
    qint64 v = 0;
    if (LeInteiro(c.dados, c.tamanho, v)) {
        // "12.7" reads 12 through from_chars; that is the truncation wanted
        return v;
    }
    double d;
    // Helps with texts that have no digit before the point: ".5" gives the integer reader nothing,
    // is read here as 0.5 and returns 0.
    if (LeReal(c.dados, c.tamanho, d)) return qint64(d);
    if (consulta_->defs_[indice_].tipo == TipoCampo::Texto ||
        consulta_->defs_[indice_].tipo == TipoCampo::Memo) {
        if (NumeroDigitado(QString::fromUtf8(c.dados, qsizetype(c.tamanho)), d)) return qint64(d);
    }
    return 0;
}

double Campo::comoReal() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return 0;
    double v = 0;
    // Numeric columns are read in the server's form. Other types go through the typed form, where
    // "1.234,56" in a text column gives 1234.56 and the whole text has to be a number, or the
    // result is 0.
    if (EhNumero(consulta_->defs_[indice_].tipo)) return LeReal(c.dados, c.tamanho, v) ? v : 0;
    if (NumeroDigitado(QString::fromUtf8(c.dados, qsizetype(c.tamanho)), v)) return v;
    return 0;
}

QDate Campo::comoData() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QDate();
    const QDate d = LeData(c.dados, c.tamanho);
    // In a date column an unreadable value is final, so the invalid date is returned as it is.
    // Other columns may hold a date as someone typed it, such as "05/03/2024", and get a second
    // reading.
    if (d.isValid() || EhData(consulta_->defs_[indice_].tipo)) return d;
    return DataDigitada(QString::fromUtf8(c.dados, qsizetype(c.tamanho)));
}

QTime Campo::comoHora() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QTime();
    // In a datetime the hour follows the date, at byte 11. In the other types the text must begin
    // with the hour, so a plain date gives an invalid QTime.
    if (consulta_->defs_[indice_].tipo == TipoCampo::DataHora)
        return c.tamanho >= 19 && !DataZero(c.dados, c.tamanho) ? LeHora(c.dados + 11, c.tamanho - 11) : QTime();
    return LeHora(c.dados, c.tamanho);
}

QDateTime Campo::comoDataHora() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QDateTime();
    const TipoCampo t = consulta_->defs_[indice_].tipo;
    if (t == TipoCampo::Hora) {
        const QTime h = LeHora(c.dados, c.tamanho);
        // A QDateTime needs a day, so every bare hour gets the same fixed one. Two such values
        // then compare by their hour alone.
        return h.isValid() ? QDateTime(QDate(1899, 12, 30), h) : QDateTime();
    }
    const QDate d = LeData(c.dados, c.tamanho);
    if (!d.isValid()) {
        if (t == TipoCampo::Texto || t == TipoCampo::Memo) {
            const QString s = QString::fromUtf8(c.dados, qsizetype(c.tamanho)).trimmed();
            const QDate dd = DataDigitada(s);
            if (!dd.isValid()) return QDateTime();
            // With no blank, indexOf gives -1 and the whole text is tried as an hour. The test for
            // a blank in the return drops that result, so "05/03/2024" gives midnight.
            const QTime hh = HoraDigitada(s.mid(s.indexOf(QLatin1Char(' ')) + 1));
            return QDateTime(dd, s.contains(QLatin1Char(' ')) && hh.isValid() ? hh : QTime(0, 0));
        }
        return QDateTime();
    }
    // Midnight stands unless a full, valid hour follows the date. Date columns, whose text ends
    // after ten bytes, take this path too.
    QTime h(0, 0);
    if (c.tamanho >= 19) {
        const QTime lida = LeHora(c.dados + 11, c.tamanho - 11);
        if (lida.isValid()) h = lida;
    }
    return QDateTime(d, h);
}

// Makes a copy, so the bytes stay valid after the dataset is closed, unlike the cell they come
// from.
QByteArray Campo::comoBytes() const {
    const auto& c = consulta_->celula(indice_);
    if (!c.dados) return QByteArray();
    return QByteArray(c.dados, qsizetype(c.tamanho));
}

// The type inside the variant follows the column, not the text. NULL gives an invalid QVariant,
// which defineValor turns back into NULL.
QVariant Campo::valor() const {
    if (isNull()) return QVariant();
    switch (tipo()) {
    case TipoCampo::Inteiro: return QVariant(comoInteiro());
    case TipoCampo::Real: return QVariant(comoReal());
    case TipoCampo::Data: return QVariant(comoData());
    case TipoCampo::Hora: return QVariant(comoHora());
    case TipoCampo::DataHora: return QVariant(comoDataHora());
    case TipoCampo::Blob: return QVariant(comoBytes());
    default: return QVariant(comoTextoSql());
    }
}

// Turns text into the column's own stored form, with no check of length. Text, memo and blob
// columns take it as it is, so an empty text stays an empty text there. In other types a blank
// text becomes NULL, and an unreadable one throws before anything is written.
void Campo::defineSemConferir(const QString& texto) const {
    const TipoCampo t = tipo();
    switch (t) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
    case TipoCampo::Blob:
        consulta_->escreve(indice_, consulta_->guarda(texto.toUtf8()), true);
        return;
    default:
        break;
    }
    if (TextoEmBranco(texto)) {
        defineNulo();
        return;
    }
    switch (t) {
    case TipoCampo::Inteiro: {
        double v;
        if (!TextoNumerico(texto, v))
            throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é um número inteiro válido")).toStdString());
        // The decimal part is dropped, not rounded: "12,7" stores 12 and "-12,7" stores -12.
        // RecusaDigitado refuses such a text earlier when typing is being checked.
        defineInteiro(qint64(std::trunc(v)));
        return;
    }
    case TipoCampo::Real: {
        double v;
        if (!TextoNumerico(texto, v))
            throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é um número válido")).toStdString());
        defineReal(v);
        return;
    }
    case TipoCampo::Data: {
        const QDate d = DataDigitada(texto);
        if (!d.isValid()) throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida")).toStdString());
        defineData(d);
        return;
    }
    case TipoCampo::Hora: {
        const QTime h = HoraDigitada(texto);
        if (!h.isValid()) throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é uma hora válida")).toStdString());
        defineHora(h);
        return;
    }
    case TipoCampo::DataHora: {
        // The date is tested by itself first so that the message can say which part is wrong:
        // "05/03/2024 99:99" passes here and fails on the hour below.
        if (!DataDigitada(texto).isValid())
            throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida")).toStdString());
        const QDateTime dh = DataHoraDigitada(texto);
        if (!dh.isValid()) throw ErroConsulta((QStringLiteral("'") + texto + QStringLiteral("' não é uma data e hora válida")).toStdString());
        defineDataHora(dh);
        return;
    }
    default:
        return;
    }
}

void Campo::defineInteiro(qint64 v) const {
    const TipoCampo t = tipo();
    // Dates and hours have no numeric form here, so the call throws instead of storing digits in
    // them. Text columns do accept the digits.
    if (EhData(t) || t == TipoCampo::Hora) throw ErroConsulta("integer into a date field");
    consulta_->escreve(indice_, consulta_->guarda(QByteArray::number(v)), true);
}

void Campo::defineReal(double v) const {
    const TipoCampo t = tipo();
    if (EhData(t) || t == TipoCampo::Hora) throw ErroConsulta("number into a date field");
    // An integer column gets whole digits only, cut toward zero: 12.9 stores "12" and -12.9 stores
    // "-12".
    if (t == TipoCampo::Inteiro) {
        consulta_->escreve(indice_, consulta_->guarda(QByteArray::number(qint64(std::trunc(v)))), true);
        return;
    }
    consulta_->escreve(indice_, consulta_->guarda(RealSql(v)), true);
}

void Campo::defineData(const QDate& v) const {
    if (!v.isValid()) return defineNulo();
    QByteArray b = v.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // A datetime column gets the midnight hour in full, so the cell has the 19 characters that
    // readers such as comoDataHora look for.
    if (tipo() == TipoCampo::DataHora) b += " 00:00:00";
    consulta_->escreve(indice_, consulta_->guarda(b), true);
}

void Campo::defineHora(const QTime& v) const {
    if (!v.isValid()) return defineNulo();
    // Milliseconds are not written, so a QTime that has them reads back without them.
    consulta_->escreve(indice_, consulta_->guarda(v.toString(QStringLiteral("HH:mm:ss")).toLatin1()), true);
}

void Campo::defineDataHora(const QDateTime& v) const {
    if (!v.isValid()) return defineNulo();
    const TipoCampo t = tipo();
    QString s;
    // The value is cut to what the column holds: its date alone, its hour alone, or both. Text
    // columns get the full form.
    if (t == TipoCampo::Data) s = v.date().toString(QStringLiteral("yyyy-MM-dd"));
    else if (t == TipoCampo::Hora) s = v.time().toString(QStringLiteral("HH:mm:ss"));
    else s = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    consulta_->escreve(indice_, consulta_->guarda(s.toLatin1()), true);
}

// There is no check of the column's type here: the bytes are stored as given, zero bytes included,
// since cells carry their length.
void Campo::defineBytes(const QByteArray& v) const {
    consulta_->escreve(indice_, consulta_->guarda(v), true);
}

// A cell with no address is NULL. It goes through escreve like any other value, so the validate
// and change handlers run for it too.
void Campo::defineNulo() const { consulta_->escreve(indice_, Consulta::Celula{}, true); }

void Campo::defineValor(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return defineNulo();
    switch (v.typeId()) {
    // Text goes through define and not defineTexto, so a value set by the program does not run the
    // field's set-text handler.
    case QMetaType::QString: return define(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return defineInteiro(v.toLongLong());
    case QMetaType::Bool:
        return defineInteiro(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return defineReal(v.toDouble());
    case QMetaType::QDate: return defineData(v.toDate());
    case QMetaType::QTime: return defineHora(v.toTime());
    case QMetaType::QDateTime: return defineDataHora(v.toDateTime());
    case QMetaType::QByteArray: return defineBytes(v.toByteArray());
    // Types without a case of their own are stored through their text form, which must then be
    // readable for the column's type or define throws.
    default: return define(v.toString());
    }
}

namespace {

// The field as a person reads it: the field catalogue's caption, else its name.
QString RotuloCampo(const DefinicaoCampo& d) {
    // The hook may be unset, and an expression or a calculated field has no source column to look
    // up. Both cases fall back to the field's name in the result, as does a blank caption.
    if (TituloCampoGancho && !d.colunaOrigem.isEmpty()) {
        const QString t = TituloCampoGancho(d.tabelaOrigem, d.colunaOrigem).trimmed();
        if (!t.isEmpty()) return t;
    }
    return d.nome;
}

// Characters of a text, trailing blanks aside (the server keeps or drops them
// alike), counting a character outside the basic plane once.
qsizetype Caracteres(const QString& texto) {
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1).isSpace()) --fim;
    qsizetype n = 0;
    // A character outside the basic plane takes two code units, a high and a low surrogate.
    // Skipping the low ones counts it once.
    for (qsizetype i = 0; i < fim; ++i)
        if (!texto.at(i).isLowSurrogate()) ++n;
    return n;
}

}  // namespace

namespace {

// The check of RecusaTexto.  `manipulado`: a set-text handler of the field
// reads the text and decides what it stores -- it may turn a weekday's name
// into its digit, or read a date of its own form; numbers are checked all
// the same, as a handler's reader would take "abc" for 0.
std::optional<ValorRecusado> RecusaDigitado(const Campo& campo, const QString& texto, bool manipulado) {
    const DefinicaoCampo& d = campo.definicao();
    // Binds the field's label and the typed text, so each refusal below only adds its reason and,
    // for a length, the limit.
    const auto recusa = [&](ValorRecusado::Motivo motivo, int limite = 0) {
        return std::optional<ValorRecusado>(ValorRecusado(RotuloCampo(d), texto, motivo, limite));
    };
    switch (d.tipo) {
        case TipoCampo::Texto:
            // A size of 0 sets no limit, and a calculated field is not sent to the server, so
            // neither is measured. With a handler the length is left to define, which measures
            // what the handler stores.
            if (!manipulado && d.tamanho > 0 && !d.calculado && Caracteres(texto) > d.tamanho)
                return recusa(ValorRecusado::Motivo::Tamanho, d.tamanho);
            return std::nullopt;
        case TipoCampo::Inteiro:
        case TipoCampo::Real: {
            if (TextoEmBranco(texto)) return std::nullopt;
            double v = 0;
            // A typed figure has no exponent: "1e9" read as a billion is no
            // amount or count anyone means.
            if (!TextoNumerico(texto, v) || texto.contains(u'e', Qt::CaseInsensitive))
                return recusa(ValorRecusado::Motivo::Numero);
            // "12,5" is a number but not a whole one. Refusing it here keeps defineSemConferir
            // from cutting it to 12.
            if (d.tipo == TipoCampo::Inteiro && v != std::trunc(v)) return recusa(ValorRecusado::Motivo::Inteiro);
            return std::nullopt;
        }
        case TipoCampo::Data:
            if (manipulado || TextoEmBranco(texto) || DataDigitada(texto).isValid()) return std::nullopt;
            return recusa(ValorRecusado::Motivo::Data);
        case TipoCampo::Hora:
            if (manipulado || TextoEmBranco(texto) || HoraDigitada(texto).isValid()) return std::nullopt;
            return recusa(ValorRecusado::Motivo::Hora);
        case TipoCampo::DataHora:
            if (manipulado || TextoEmBranco(texto) || DataHoraDigitada(texto).isValid()) return std::nullopt;
            return recusa(ValorRecusado::Motivo::DataHora);
        // Memo and blob fields take whatever is typed.
        default:
            return std::nullopt;
    }
}

}  // namespace

// Answers whether a text would be refused without storing or throwing, and judges it as if the
// field had no set-text handler.
std::optional<ValorRecusado> RecusaTexto(const Campo& campo, const QString& texto) {
    return RecusaDigitado(campo, texto, false);
}

namespace {

// The field whose set-text handler is storing what a person typed: the
// text the handler stores into it is held to the column's size, as the
// typed text itself is when the field has no handler.  A handler that
// turns a long text into a short code stores the code, which fits; one that
// only reshapes the text (upper case, characters taken out) stores a text
// the server would cut to its column without a word.
struct CampoDigitado {
    // Null while no handler is storing typed text; a real field then never matches, and define
    // does not measure the length.
    const Consulta* consulta = nullptr;
    int indice = -1;
};

// There is one marker per thread, so a handler running in one thread does not affect writes made
// in another. defineTexto sets it and puts it back.
CampoDigitado& DigitadoPeloManipulador() {
    thread_local CampoDigitado c;
    return c;
}

}  // namespace

void Campo::define(const QString& texto) const {
    const CampoDigitado& digitado = DigitadoPeloManipulador();
    // Both the dataset and the index must match. A handler that also writes to another field is
    // not held to that other column's size.
    if (digitado.consulta == consulta_ && digitado.indice == indice_) {
        const DefinicaoCampo& d = definicao();
        if (d.tipo == TipoCampo::Texto && d.tamanho > 0 && !d.calculado && Caracteres(texto) > d.tamanho)
            throw ValorRecusado(RotuloCampo(d), texto, ValorRecusado::Motivo::Tamanho, d.tamanho);
    }
    defineSemConferir(texto);
}

void Campo::defineTexto(const QString& texto) const {
    // What the field cannot hold is refused before a handler reads it or
    // anything is stored: nothing typed is changed in silence.
    auto* h = consulta_->eventosSuspensos() ? nullptr : consulta_->handlers(indice_);
    // A handler counts only if it is set, not paused, and the dataset's events are not suspended.
    // Otherwise the text is handled as if the field had none.
    const bool manipulado = h && h->definirTexto && h->pausaDefinirTexto == 0;
    // The typed-text checks run only when this says so. Without them the program's own text still
    // goes through the conversion, and may throw there.
    const bool digitacao = EscopoDigitacao::confere();
    if (digitacao) {
        if (auto recusa = RecusaDigitado(*this, texto, manipulado)) throw *recusa;
    }
    if (manipulado) {
        // While the handler stores the person's text, that text is held to
        // the column; what it writes into other fields is the program's.
        struct Vigia {
            // Keeps the previous marker, because a handler may set another field's text and come
            // back through here. The destructor restores it even when the handler throws.
            CampoDigitado antes;
            ~Vigia() { DigitadoPeloManipulador() = antes; }
        } vigia{DigitadoPeloManipulador()};
        if (digitacao) DigitadoPeloManipulador() = CampoDigitado{consulta_, indice_};
        h->definirTexto(*this, texto);
        return;
    }
    define(texto);
}

// =========================================================================
// Consulta

template <class F>
auto Consulta::naLinha(int linhaReal, F f) const {
    // linhaFixa_ redirects celula while f runs: -2 means no fixed row, -1 the edit buffer, and 0
    // or more a row of the full table. The old value comes back on return or throw, so calls may
    // nest and the cursor does not move.
    struct Volta {
        int& ref;
        int antes;
        ~Volta() { ref = antes; }
    } volta{linhaFixa_, linhaFixa_};
    linhaFixa_ = linhaReal;
    return f();
}

// Tells watchers of a change of rows before it is made and when it is done.
// The closing notice goes out even when the change throws half-way, and only
// when the opening one did: a handler that disables controls in between must
// not leave a model waiting for an end that never comes.
//
// A close is told even while controls are disabled: the fields go with it,
// and a view frozen over the dataset still asks its model for titles and
// cells (a window hiding repaints its header) that must not reach them.
class Consulta::Aviso {
public:
    enum class Sempre { Nao, Sim };
    // Whether to speak is decided once, before the change. If controls are enabled or disabled in
    // between, the closing notice still follows what the opening one did.
    Aviso(Consulta& q, MudancaConsulta antes, MudancaConsulta depois, int linha, Sempre sempre = Sempre::Nao)
        : q_(q), depois_(depois), linha_(linha),
          avisou_(q.controlesDesabilitados_ == 0 || sempre == Sempre::Sim) {
        if (avisou_) q_.entrega(antes, linha_);
    }
    // The closing notice is sent from a destructor, which may not throw by default, so an observer
    // must not let an exception escape from it.
    ~Aviso() {
        if (avisou_) q_.entrega(depois_, linha_);
    }
    // A copy would send the closing notice a second time.
    Aviso(const Aviso&) = delete;
    Aviso& operator=(const Aviso&) = delete;

private:
    Consulta& q_;
    MudancaConsulta depois_;
    int linha_;
    bool avisou_;
};

// The connection is borrowed: the destructor does not delete it, so it must live as long as the
// dataset uses it.
Consulta::Consulta(Conexao* conexao, const QString& nome) : conexao_(conexao), nome_(nome) {}

Consulta::~Consulta() {
    // a grid model may outlive its dataset (members and child widgets are torn
    // down in different orders); it lets go here instead of keeping a dangling
    // pointer
    const auto observadores = std::move(observadores_);
    // The list is emptied before the observers are told, so one that removes itself during the
    // call finds nothing to erase and cannot disturb the loop over the local list.
    observadores_.clear();
    for (const auto& [id, f] : observadores) f(MudancaConsulta::Destruida, 0);
    limpa();
}

void Consulta::setConexao(Conexao* c) {
    // Setting the same connection again keeps the rows open; a different one closes them first,
    // since they came from the old one.
    if (c == conexao_) return;
    fecha();
    conexao_ = c;
}

void Consulta::setSql(const QString& sql) {
    // The open rows belong to the old statement, so they are closed even when the new text is the
    // same.
    fecha();
    sql_ = sql;
}

// Returns to the closed state and frees what an open had built. Calculated field declarations,
// handlers, the filter and observers are not touched, so they serve the next open.
void Consulta::limpa() {
    if (res_) {
        // Cells filled by abre point into this result. They are unusable from here on, which is
        // why the table and the buffer are cleared in the same call.
        mysql_free_result(R(res_));
        res_ = nullptr;
    }
    // The cell table is kept for the next open of the same dataset (reopening
    // in a loop is common); only a very large one is given back.
    celulas_.clear();
    // Capacity is counted in cells, so the limit is 4,194,304 of them. The vector is already empty
    // at this point, and that lets the request give the memory back.
    if (celulas_.capacity() > 4u * 1024 * 1024) celulas_.shrink_to_fit();
    // Holds the bytes of the values written since the open. It can go only together with the cells
    // and the buffer that point into it.
    arena_.clear();
    defs_.clear();
    visiveis_.clear();
    buffer_.clear();
    alterado_.clear();
    nBanco_ = 0;
    pos_ = 0;
    linhaAtualReal_ = -1;
    // Both ends are true when there are no rows, so a loop running until the end stops at once.
    eof_ = bof_ = true;
    estado_ = EstadoConsulta::Inativa;
}

void Consulta::defineErro(ClasseErroBanco classe, const QString& msg) {
    // These errors are found before the server is asked and carry 0, except the empty command,
    // which carries 1065, the server's own code for an empty query.
    erro_.numero = classe == ClasseErroBanco::ComandoVazio ? 1065 : 0;
    erro_.mensagem = msg;
    erro_.classe = classe;
}

void Consulta::dispara(const EventosConsulta::Evento& e) {
    if (!e || suspensos_ > 0) return;
    // The paused event is recognized by its address, so e must be a reference to the member inside
    // eventos_; a copy would slip past the pause.
    for (const auto& [membro, n] : eventosPausados_)
        if (&(eventos_.*membro) == &e && n > 0) return;
    e(*this);
}

void Consulta::suspendeEvento(EventosConsulta::Membro evento) {
    // Pauses are counted, so two calls need two resumes. An entry that fell back to zero stays in
    // the list and is used again.
    for (auto& [membro, n] : eventosPausados_)
        if (membro == evento) { ++n; return; }
    eventosPausados_.emplace_back(evento, 1);
}

// A resume without a matching pause is ignored, so the count does not go below zero.
void Consulta::retomaEvento(EventosConsulta::Membro evento) {
    for (auto& [membro, n] : eventosPausados_)
        if (membro == evento && n > 0) { --n; return; }
}

// Tells only of this event's own pause. The general suspension tested in dispara is not reflected
// here.
bool Consulta::eventoSuspenso(EventosConsulta::Membro evento) const {
    for (const auto& [membro, n] : eventosPausados_)
        if (membro == evento) return n > 0;
    return false;
}

// For notices that can be missed while controls are disabled: habilitaControles announces a full
// restart when they come back. What must be heard regardless goes straight to entrega.
void Consulta::notifica(MudancaConsulta m, int linha) {
    if (controlesDesabilitados_ > 0) return;
    entrega(m, linha);
}

void Consulta::entrega(MudancaConsulta m, int linha) {
    if (observadores_.empty()) return;
    // A watcher may add or remove watchers (a view deleting its model) while
    // being told: each one still registered is called through its own copy.
    std::vector<int> ids;
    // The ids are noted first because a callback may change the list. A watcher added during the
    // round is not in them and is not told this time; a removed one is skipped by the search
    // below.
    ids.reserve(observadores_.size());
    for (const auto& o : observadores_) ids.push_back(o.first);
    for (const int id : ids) {
        const auto it = std::find_if(observadores_.begin(), observadores_.end(),
                                     [id](const auto& o) { return o.first == id; });
        if (it == observadores_.end()) continue;
        // The copy keeps the function alive while it runs, even if it removes its own entry.
        const auto f = it->second;
        f(m, linha);
    }
}

int Consulta::adicionaObservador(std::function<void(MudancaConsulta, int)> f) {
    // Ids count upward and are not handed out again after a removal, so an old id cannot remove a
    // newer watcher.
    const int id = proximoObservador_++;
    observadores_.emplace_back(id, std::move(f));
    return id;
}

void Consulta::removeObservador(int id) {
    std::erase_if(observadores_, [id](const auto& p) { return p.first == id; });
}

void Consulta::habilitaControles() {
    // Only the call that brings the count to zero speaks, and surplus calls do nothing. The
    // temporary Aviso dies at the end of the statement, so both notices go out one after the
    // other, with the cursor unchanged.
    if (controlesDesabilitados_ > 0 && --controlesDesabilitados_ == 0)
        Aviso(*this, MudancaConsulta::AntesReiniciar, MudancaConsulta::Reiniciada, pos_);
}

// Sends the statement, takes in all rows, then lays out fields and cells before any handler sees
// them. It returns false with erro_ set when there is no connection, text or result set; a
// previous result is already closed by then.
bool Consulta::abre() {
    if (ativo()) fecha();
    erro_.limpa();
    // Fired before the connection and the text are checked, so a handler may still set either one.
    dispara(eventos_.antesAbrir);
    if (!conexao_) {
        defineErro(ClasseErroBanco::ConexaoPerdida, QStringLiteral("MySQL server has gone away (no connection)"));
        return false;
    }
    if (sql_.trimmed().isEmpty()) {
        defineErro(ClasseErroBanco::ComandoVazio, QStringLiteral("SQL text is empty"));
        return false;
    }
    conexao_->notificaSql(sql_);
    if (!conexao_->enviaConsulta(sql_.toUtf8())) {
        erro_ = conexao_->erro();
        return false;
    }
    MYSQL* m = static_cast<MYSQL*>(conexao_->handle());
    // Brings all rows to the client, so the connection is free for other commands while the
    // dataset stays open.
    MYSQL_RES* r = mysql_store_result(m);
    if (!r) {
        // No result with zero fields means the statement ran but yields no rows, as an update
        // does. With fields expected, it is a real failure, and the handle holds the error.
        if (mysql_field_count(m) == 0)
            defineErro(ClasseErroBanco::Outro, QStringLiteral("The statement returned no rows to open"));
        else
            erro_ = ErroDoHandle(m);
        conexao_->registraErro(erro_);
        return false;
    }
    // a procedure call leaves further results behind: drain them
    while (mysql_more_results(m) && mysql_next_result(m) == 0)
        if (MYSQL_RES* extra = mysql_store_result(m)) mysql_free_result(extra);

    {
        // The block ends before the open event fires, so observers have had the closing notice by
        // the time handlers run.
        Aviso aviso(*this, MudancaConsulta::AntesReiniciar, MudancaConsulta::Reiniciada, 0);
        res_ = r;
        const unsigned nf = mysql_num_fields(r);
        const MYSQL_FIELD* fs = mysql_fetch_fields(r);
        nBanco_ = int(nf);
        defs_.clear();
        defs_.reserve(nf + calcDecl_.size());
        // A wide row ("select *" of a product or a document) repeats its
        // table and database in every column, and mostly names a column as
        // the table does: those texts are shared, not converted again.
        const auto iguais = [](const char* a, unsigned na, const char* b, unsigned nb) {
            return na == nb && (na == 0 || std::memcmp(a, b, na) == 0);
        };
        // These point into the result's own field descriptions, which live as long as r. They hold
        // the previous column's names, so its converted text can be shared when they are equal.
        const char* tabelaAnterior = nullptr;
        unsigned tamanhoTabelaAnterior = 0;
        const char* bancoAnterior = nullptr;
        unsigned tamanhoBancoAnterior = 0;
        for (unsigned i = 0; i < nf; ++i) {
            const MYSQL_FIELD& f = fs[i];
            DefinicaoCampo d;
            d.nome = QString::fromUtf8(f.name, f.name_length);
            d.tipo = TipoDoCampo(f);
            // The length is counted in bytes, four for each character of text: 160 bytes give a
            // size of 40. Binary strings keep their byte count.
            if (d.tipo == TipoCampo::Texto)
                d.tamanho = f.charsetnr == 63 ? int(f.length) : int(f.length / 4);  // utf8mb4 results
            // A decimals value of 31 or more stands for no fixed scale, so it is stored as 0.
            if (d.tipo == TipoCampo::Real) d.casasDecimais = f.decimals < 31 ? int(f.decimals) : 0;
            // With an alias the two names differ, and writing needs the real column. An expression
            // has no original name, and grava leaves it out for that reason.
            d.colunaOrigem = iguais(f.org_name, f.org_name_length, f.name, f.name_length)
                                 ? d.nome : QString::fromUtf8(f.org_name, f.org_name_length);
            if (i > 0 && iguais(f.org_table, f.org_table_length, tabelaAnterior, tamanhoTabelaAnterior))
                d.tabelaOrigem = defs_.back().tabelaOrigem;
            else
                d.tabelaOrigem = QString::fromUtf8(f.org_table, f.org_table_length);
            if (i > 0 && iguais(f.db, f.db_length, bancoAnterior, tamanhoBancoAnterior))
                d.bancoOrigem = defs_.back().bancoOrigem;
            else
                d.bancoOrigem = QString::fromUtf8(f.db, f.db_length);
            tabelaAnterior = f.org_table;
            tamanhoTabelaAnterior = f.org_table_length;
            bancoAnterior = f.db;
            tamanhoBancoAnterior = f.db_length;
            defs_.push_back(std::move(d));
        }
        // Must come before the cells are sized, because each row also has a place for every
        // calculated field after the server's columns.
        juntaCamposCalculados();

        const size_t nc = defs_.size();
        const my_ulonglong nl = mysql_num_rows(r);
        // Cell i of row l is at l * nc + i: with four fields, field 1 of row 2 is cell 9. All
        // start as NULL, and calculated ones stay so until recalcula fills them.
        celulas_.assign(size_t(nl) * nc, Celula{});
        Celula* destino = celulas_.data();
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            const unsigned long* len = mysql_fetch_lengths(r);
            // Only addresses are stored; the bytes stay in the result. The lengths are needed
            // because a value may contain zero bytes, and a NULL column arrives as a null address.
            for (unsigned i = 0; i < nf; ++i) destino[i] = Celula{row[i], quint32(len[i])};
            destino += nc;
        }

        // Set before the calculation and filter functions run, so that they find an open dataset.
        estado_ = EstadoConsulta::Navegacao;
        if (nc > size_t(nBanco_) && calculaCampos_)
            for (int l = 0; l < int(nl); ++l) recalcula(l);
        // Comes after the calculation, so the filter can test calculated fields.
        reconstroiVisiveis();
        pos_ = 0;
        linhaAtualReal_ = totalRegistros() > 0 ? linhaReal(0) : -1;
        bof_ = true;
    eof_ = totalRegistros() == 0;
    }
    dispara(eventos_.depoisAbrir);
    // With no rows there is no record to show, so the scroll event is left out.
    if (!eof_) dispara(eventos_.depoisRolar);
    return true;
}

void Consulta::fecha() {
    // An edit in progress is not posted on closing: limpa drops the buffer with the rest.
    if (!ativo() && !res_) return;
    Aviso aviso(*this, MudancaConsulta::AntesReiniciar, MudancaConsulta::Reiniciada, 0, Aviso::Sempre::Sim);
    limpa();
}

void Consulta::juntaCamposCalculados() {
    for (const auto& c : calcDecl_) {
        // A server column with the same name as a calculated one is hidden, not removed, so
        // indexes below nBanco_ still match the server's columns. Lookups by name then find the
        // calculated field.
        for (int i = 0; i < nBanco_; ++i)
            if (MesmoNome(defs_[i].nome, c.nome)) defs_[i].encoberto = true;
        defs_.push_back(c);
    }
}

// Opens an empty dataset from known columns without asking the server, so that rows can be
// inserted at once. The checks come first, and a refused call leaves the present rows open.
bool Consulta::abreSemLinhas(const QString& sql, const std::vector<DefinicaoCampo>& colunas) {
    if (!conexao_ || sql.trimmed().isEmpty() || colunas.empty()) return false;
    // Calculated fields are added from their declarations below, so a list that already has one is
    // refused.
    for (const DefinicaoCampo& d : colunas)
        if (d.calculado) return false;
    if (ativo() || res_) fecha();
    sql_ = sql;
    erro_.limpa();
    dispara(eventos_.antesAbrir);
    {
        Aviso aviso(*this, MudancaConsulta::AntesReiniciar, MudancaConsulta::Reiniciada, 0);
        nBanco_ = int(colunas.size());
        defs_ = colunas;
        // A hidden mark may come from the list's earlier use; juntaCamposCalculados decides it
        // afresh for this dataset.
        for (DefinicaoCampo& d : defs_) d.encoberto = false;
        juntaCamposCalculados();
        celulas_.clear();
        estado_ = EstadoConsulta::Navegacao;
        reconstroiVisiveis();
        pos_ = 0;
        linhaAtualReal_ = -1;
        bof_ = eof_ = true;
    }
    dispara(eventos_.depoisAbrir);
    return true;
}

// Gives the server's columns without the calculated ones and with hidden marks cleared, which is
// the form abreSemLinhas accepts.
std::vector<DefinicaoCampo> Consulta::colunasDoServidor() const {
    std::vector<DefinicaoCampo> r;
    if (!ativo()) return r;
    r.reserve(size_t(nBanco_));
    for (int i = 0; i < nBanco_ && i < int(defs_.size()); ++i) {
        DefinicaoCampo d = defs_[size_t(i)];
        d.encoberto = false;
        r.push_back(std::move(d));
    }
    return r;
}

bool Consulta::atualiza() {
    // The key and the position are read before abre, which discards the rows they come from.
    QString recno;
    const int irec = indiceRecno();
    if (ativo() && irec >= 0 && !vazio()) recno = Campo(this, irec).comoTextoSql();
    const int numero = numeroRegistro();
    if (!abre()) return false;
    if (!recno.isEmpty() && localiza(QStringLiteral("recno"), recno)) return true;
    // Used when the key is absent or no longer found. The old position is held to the new count:
    // from row 7, with 5 rows left, the cursor goes to row 5.
    if (numero > 0 && !vazio()) vaiPara(std::min(numero, totalRegistros()));
    return true;
}

// --- rows and cursor -------------------------------------------------------

int Consulta::linhasReais() const {
    // Counts the rows of the full table, whether the filter shows them or not.
    return defs_.empty() ? 0 : int(celulas_.size() / defs_.size());
}

int Consulta::totalRegistros() const {
    if (!ativo()) return 0;
    return filtrado_ ? int(visiveis_.size()) : linhasReais();
}

// Counts from 1, with 0 for an empty dataset, while pos_ counts from 0.
int Consulta::numeroRegistro() const { return vazio() ? 0 : pos_ + 1; }

std::vector<int> Consulta::linhasAceitas() {
    std::vector<int> aceitas;
    const int n = linhasReais();
    aceitas.reserve(n);
    for (int l = 0; l < n; ++l) {
        // Without a filter function every row is accepted. naLinha makes field reads refer to row
        // l, so the cursor stays where it is and no scroll event fires.
        const bool aceito = !filtro_ || naLinha(l, [&] { return filtro_(*this); });
        if (aceito) aceitas.push_back(l);
    }
    return aceitas;
}

void Consulta::reconstroiVisiveis() {
    visiveis_.clear();
    if (filtrado_) visiveis_ = linhasAceitas();
}

// Called before the cursor moves: a pending edit is posted, and false means it could not be, so
// the caller must leave the cursor on that row.
bool Consulta::garanteNavegacao() {
    if (estado_ == EstadoConsulta::Edicao || estado_ == EstadoConsulta::Insercao) return grava();
    return ativo();
}

// The handler before sees the old row and the one after sees the new. linhaAtualReal_ therefore
// has to follow pos_ before the second event, as fields are read through it.
void Consulta::rolaPara(int pos, bool eof, bool bof) {
    dispara(eventos_.antesRolar);
    pos_ = pos;
    eof_ = eof;
    bof_ = bof;
    linhaAtualReal_ = totalRegistros() > 0 ? linhaReal(pos_) : -1;
    dispara(eventos_.depoisRolar);
    notifica(MudancaConsulta::CursorMovido, pos_);
}

void Consulta::primeiro() {
    if (!garanteNavegacao()) return;
    rolaPara(0, vazio(), true);
}

void Consulta::ultimo() {
    if (!garanteNavegacao()) return;
    const int n = totalRegistros();
    // The end mark is set although the cursor stands on the last row, so a forward loop started
    // here would not run.
    rolaPara(n > 0 ? n - 1 : 0, true, n == 0);
}

void Consulta::proximo() {
    if (!garanteNavegacao()) return;
    const int n = totalRegistros();
    // Stepping onto the last row leaves the end mark off. Only a further step sets it, with the
    // cursor staying put, so a loop running until the end visits the last row too.
    if (pos_ + 1 < n) rolaPara(pos_ + 1, false, false);
    else rolaPara(pos_, true, n == 0);
}

void Consulta::anterior() {
    if (!garanteNavegacao()) return;
    const int n = totalRegistros();
    if (pos_ > 0) rolaPara(pos_ - 1, false, false);
    else rolaPara(pos_, n == 0, true);
}

void Consulta::moveDe(int linhas) {
    if (!garanteNavegacao()) return;
    const int n = totalRegistros();
    const long alvo = long(pos_) + linhas;
    // A move beyond either end stops at the last or first row and sets that end's mark: from
    // position 7 of 10, a move of 5 aims at 12 and stops at 9.
    if (n == 0) rolaPara(0, true, true);
    else if (alvo >= n) rolaPara(n - 1, true, false);
    else if (alvo < 0) rolaPara(0, false, true);
    else rolaPara(int(alvo), false, false);
}

bool Consulta::vaiPara(int numero) {
    // Takes a number counted from 1 and checks it before posting, so a wrong one leaves a pending
    // edit as it was.
    if (numero < 1 || numero > totalRegistros()) return false;
    if (!garanteNavegacao()) return false;
    rolaPara(numero - 1, false, false);
    return true;
}

// --- fields ------------------------------------------------------------------

QStringList Consulta::nomesCampos() const {
    QStringList l;
    for (const auto& d : defs_)
        if (!d.encoberto) l << d.nome;
    return l;
}

int Consulta::indiceCampo(QStringView nome) const {
    const int n = int(defs_.size());
    // The first match wins when two columns share a name, and hidden ones are passed over. The
    // result is -1 when nothing matches.
    for (int i = 0; i < n; ++i)
        if (!defs_[i].encoberto && MesmoNome(defs_[i].nome, nome)) return i;
    return -1;
}

// The handle carries a non-const pointer because its define...() write; they
// check the edit state themselves, so a handle taken from a const dataset
// reads and cannot slip a write past a browsing one.
Campo Consulta::campo(QStringView nome) const {
    const int i = indiceCampo(nome);
    if (i < 0) throw ErroConsulta((QStringLiteral("Campo '") + nome.toString() + QStringLiteral("' não encontrado")).toStdString());
    return Campo(const_cast<Consulta*>(this), i);
}

Campo Consulta::campoSeExiste(QStringView nome) const {
    const int i = indiceCampo(nome);
    return i < 0 ? Campo() : Campo(const_cast<Consulta*>(this), i);
}

Campo Consulta::campo(int indice) const {
    if (indice < 0 || indice >= int(defs_.size())) throw ErroConsulta("field index out of range");
    return Campo(const_cast<Consulta*>(this), indice);
}

void Consulta::define(QStringView nome, const QVariant& valor) { campo(nome).defineValor(valor); }

// Chooses where a field's value comes from. A fixed row wins; failing that, the buffer while
// editing, and the current row while browsing. The reference points into the buffer or the table
// and must not be kept across a change to them.
const Consulta::Celula& Consulta::celula(int indice) const {
    static const Celula nula;
    int r = linhaFixa_;
    if (r == -2) {
        if (estado_ == EstadoConsulta::Edicao || estado_ == EstadoConsulta::Insercao) return buffer_[indice];
        r = linhaAtualReal_;
        // No current row, as in an empty dataset: the fields read as NULL instead of failing.
        if (r < 0) return nula;
    }
    if (r == -1) return buffer_[indice];
    return celulas_[size_t(r) * defs_.size() + size_t(indice)];
}

// Gives a cell for new bytes and keeps them in arena_, since the cell holds only an address.
// Growing the arena moves the QByteArray objects but not their heap data. A replaced value stays
// there until limpa, so escreve can put it back.
Consulta::Celula Consulta::guarda(QByteArray bytes) {
    if (bytes.isEmpty()) return Celula{kVazio, 0};
    arena_.push_back(std::move(bytes));
    const QByteArray& b = arena_.back();
    return Celula{b.constData(), quint32(b.size())};
}

// Only declares the field. It joins the dataset when one is opened, so adding or clearing
// declarations does not change the fields of an open one.
void Consulta::adicionaCampoCalculado(const QString& nome, TipoCampo tipo, int tamanho) {
    DefinicaoCampo d;
    d.nome = nome;
    d.tipo = tipo;
    d.tamanho = tipo == TipoCampo::Texto ? tamanho : 0;
    d.calculado = true;
    calcDecl_.push_back(d);
}

void Consulta::removeCamposCalculados() { calcDecl_.clear(); }

// Runs the calculation function for one row, with -1 meaning the edit buffer. It does nothing when
// the open dataset has no calculated field.
void Consulta::recalcula(int linha) {
    if (!calculaCampos_ || defs_.size() == size_t(nBanco_)) return;
    const bool antes = calculando_;
    // Lets exigeEdicao accept writes to calculated fields even while browsing. The earlier value
    // is put back on every way out, as calls may nest.
    calculando_ = true;
    try {
        naLinha(linha, [&] { calculaCampos_(*this); });
    } catch (...) {
        calculando_ = antes;
        throw;
    }
    calculando_ = antes;
}

// Guards every write. Calculated fields may be set during a calculation in any state; other writes
// need an edit or insert under way, and a calculation may not make them even then.
void Consulta::exigeEdicao(int indice) const {
    if (calculando_ && defs_[indice].calculado) return;
    if (estado_ != EstadoConsulta::Edicao && estado_ != EstadoConsulta::Insercao)
        throw ErroConsulta((QStringLiteral("Consulta '") + nome_ + QStringLiteral("' não está em edição ou inclusão")).toStdString());
    if (calculando_) throw ErroConsulta("only calculated fields can be set while calculating");
}

Consulta::HandlersCampo* Consulta::handlers(int indice) {
    if (handlers_.empty()) return nullptr;
    // Handlers are tied to the field's name, not its index, so they stay attached when a reopened
    // statement brings its columns in another order.
    const QString& nome = defs_[indice].nome;
    for (auto& h : handlers_)
        if (MesmoNome(h.nome, nome)) return &h;
    return nullptr;
}

// The single path for writes. The value enters the buffer first, then is validated, then
// calculated fields follow, then the change handler and the observers are told. A refusal by the
// validate handler puts the old value back and goes on to the caller.
void Consulta::escreve(int indice, const Celula& c, bool validar) {
    exigeEdicao(indice);
    if (calculando_) {
        // calculated value of the row being calculated
        const int r = linhaFixa_;
        if (r == -1 || r == -2) buffer_[indice] = c;
        else celulas_[size_t(r) * defs_.size() + size_t(indice)] = c;
        return;
    }
    // A copy of the address and length is enough, since the bytes behind it stay in arena_ or in
    // the result.
    const Celula antes = buffer_[indice];
    const char antesAlterado = alterado_[indice];
    buffer_[indice] = c;
    alterado_[indice] = 1;
    HandlersCampo* h = suspensos_ == 0 ? handlers(indice) : nullptr;
    // The handler gets only the field, so it must find the new value already in the buffer.
    if (validar && h && h->validar && h->pausaValidar == 0) {
        try {
            h->validar(Campo(this, indice));
        } catch (...) {
            // A handler may cancel the edit before it refuses: the buffer
            // is then gone and there is nothing to put back.
            if (size_t(indice) < buffer_.size()) {
                buffer_[indice] = antes;
                alterado_[indice] = antesAlterado;
            }
            throw;
        }
        if (size_t(indice) >= buffer_.size()) return;  // cancelled and accepted
    }
    // Must precede the change handler, so that it sees calculated values that match the new one.
    // Writing a calculated field does not start another calculation.
    if (!defs_[indice].calculado) recalcula(-1);
    if (h && h->alterar && h->pausaAlterar == 0) h->alterar(Campo(this, indice));
    notifica(MudancaConsulta::LinhaAlterada, pos_);
}

// Creates the entry when it is missing, so handlers may be set before the field exists or the
// dataset is open. The const form returns null instead.
Consulta::HandlersCampo& Consulta::handlersPorNome(const QString& campo) {
    for (auto& h : handlers_)
        if (MesmoNome(h.nome, campo)) return h;
    handlers_.push_back(HandlersCampo{campo, {}, {}, {}});
    return handlers_.back();
}

const Consulta::HandlersCampo* Consulta::handlersPorNome(const QString& campo) const {
    for (const auto& h : handlers_)
        if (MesmoNome(h.nome, campo)) return &h;
    return nullptr;
}

// Setting an empty function takes the handler away, because the callers test it before use; the
// field's entry and its pause counts remain.
void Consulta::setAoDefinirTexto(const QString& campo, AoDefinirTexto f) {
    handlersPorNome(campo).definirTexto = std::move(f);
}

void Consulta::setAoValidar(const QString& campo, AoCampo f) {
    handlersPorNome(campo).validar = std::move(f);
}

void Consulta::setAoAlterar(const QString& campo, AoCampo f) {
    handlersPorNome(campo).alterar = std::move(f);
}

// Returns the counter itself so that pausing and resuming change it in place. The last return also
// serves as the path for the change slot.
int& Consulta::pausa(HandlersCampo& h, SlotCampo slot) {
    switch (slot) {
    case SlotCampo::DefinirTexto: return h.pausaDefinirTexto;
    case SlotCampo::Validar: return h.pausaValidar;
    case SlotCampo::Alterar: break;
    }
    return h.pausaAlterar;
}

// The pause is kept on the field's entry (made when missing), so a handler
// set after the pause began is paused as well.
void Consulta::suspendeManipulador(const QString& campo, SlotCampo slot) {
    ++pausa(handlersPorNome(campo), slot);
}

void Consulta::retomaManipulador(const QString& campo, SlotCampo slot) {
    int& n = pausa(handlersPorNome(campo), slot);
    if (n > 0) --n;
}

bool Consulta::manipuladorSuspenso(const QString& campo, SlotCampo slot) const {
    const HandlersCampo* h = handlersPorNome(campo);
    if (!h) return false;
    switch (slot) {
    case SlotCampo::DefinirTexto: return h->pausaDefinirTexto > 0;
    case SlotCampo::Validar: return h->pausaValidar > 0;
    case SlotCampo::Alterar: break;
    }
    return h->pausaAlterar > 0;
}

// --- locate and filter ---------------------------------------------------------

bool Consulta::localiza(const QString& campos, const QStringList& valores, unsigned opcoes) {
    if (!ativo()) return false;
    const QStringList nomes = campos.split(QLatin1Char(';'));
    std::vector<int> idx;
    // An unknown name throws here, before the pending edit is posted or the cursor moves.
    for (const QString& n : nomes) idx.push_back(campo(QStringView(n).trimmed()).indice());
    if (!garanteNavegacao()) return false;
    const bool semCaixa = opcoes & LocalizaSemCaixa, parcial = opcoes & LocalizaParcial;
    const Qt::CaseSensitivity cs = semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;

    // the searched values, read once in the field's own terms
    struct Alvo { QString texto; bool numero = false; double v = 0; QDate data; QDateTime dataHora; };
    std::vector<Alvo> alvos(idx.size());
    for (size_t k = 0; k < idx.size(); ++k) {
        Alvo& a = alvos[k];
        // A field with no value given is searched for as empty, which also matches NULL.
        a.texto = k < size_t(valores.size()) ? valores[k] : QString();
        const TipoCampo t = defs_[idx[k]].tipo;
        // A number is compared as a number, so "10,00" finds a stored 10.00 or 10. If the text is
        // no number, or the search is by prefix, the comparison is on text.
        if (!parcial && EhNumero(t)) a.numero = NumeroDigitado(a.texto, a.v);
        if (!parcial && t == TipoCampo::Data) a.data = DataDigitada(a.texto);
    }
    const int n = totalRegistros();
    for (int p = 0; p < n; ++p) {
        // Rows are read in place from the first visible one on. The cursor moves only when one
        // matches, and a failed search leaves it where it was.
        const bool achou = naLinha(linhaReal(p), [&] {
            for (size_t k = 0; k < idx.size(); ++k) {
                const Campo c(this, idx[k]);
                const Alvo& a = alvos[k];
                if (c.isNull()) {
                    // A null field matches only an empty search text.
                    if (!a.texto.isEmpty()) return false;
                    continue;
                }
                if (a.numero) {
                    if (c.comoReal() != a.v) return false;
                } else if (a.data.isValid()) {
                    if (c.comoData() != a.data) return false;
                } else {
                    // A full comparison accepts the value as shown or as the server writes it, so
                    // a datetime can be given in either form. A prefix is compared only with the
                    // shown form.
                    const QString s = c.comoTexto();
                    const bool ok = parcial ? s.startsWith(a.texto, cs)
                                            : s.compare(a.texto, cs) == 0 ||
                                                  c.comoTextoSql().compare(a.texto, cs) == 0;
                    if (!ok) return false;
                }
            }
            return true;
        });
        if (achou) {
            rolaPara(p, false, false);
            return true;
        }
    }
    return false;
}

void Consulta::setFiltro(std::function<bool(Consulta&)> filtro) {
    filtro_ = std::move(filtro);
    // Applies a new filter at once when filtering is on, which takes the cursor back to the first
    // row.
    if (filtrado_) setFiltrado(true);
}

void Consulta::setFiltrado(bool filtrado) {
    if (ativo() && !garanteNavegacao()) return;
    if (!ativo()) {
        // While closed the choice is only remembered; abre uses it when the rows arrive.
        filtrado_ = filtrado;
        return;
    }
    // the filter is asked first: one that throws leaves the rows as they were
    std::vector<int> aceitas;
    if (filtrado) aceitas = linhasAceitas();
    Aviso aviso(*this, MudancaConsulta::AntesReiniciar, MudancaConsulta::Reiniciada, 0);
    filtrado_ = filtrado;
    // totalRegistros and linhaReal depend on both filtrado_ and visiveis_, so the two change
    // together before the cursor is set. With filtering off the list is left empty and is not
    // used.
    visiveis_ = std::move(aceitas);
    pos_ = 0;
    linhaAtualReal_ = totalRegistros() > 0 ? linhaReal(0) : -1;
    bof_ = true;
    eof_ = totalRegistros() == 0;
}

// --- editing ---------------------------------------------------------------------

int Consulta::indiceRecno() const {
    // Searches the server's columns only, so a calculated field of that name does not serve as the
    // key for writing.
    for (int i = 0; i < nBanco_; ++i)
        if (MesmoNome(defs_[i].nome, u"recno")) return i;
    return -1;
}

// Finds the table to write to: the one set for the dataset, else the single source table of the
// result. An empty text means there is none, and grava and apaga then refuse.
QString Consulta::tabelaDeGravacao() const {
    QString t = tabela_.trimmed();
    if (t.isEmpty()) {
        // the one table every column of the result comes from
        QString banco;
        for (int i = 0; i < nBanco_; ++i) {
            const auto& d = defs_[i];
            // Expressions come from no table and do not count against the rule.
            if (d.tabelaOrigem.isEmpty()) continue;
            if (t.isEmpty()) {
                t = d.tabelaOrigem;
                banco = d.bancoOrigem;
            } else if (t.compare(d.tabelaOrigem, Qt::CaseInsensitive) != 0 ||
                       banco.compare(d.bancoOrigem, Qt::CaseInsensitive) != 0) {
                // Columns from two tables leave no single one to write to, so the table must be
                // set by hand for a join.
                return QString();
            }
        }
        if (t.isEmpty()) return QString();
        // The database is put in front only when it differs from the connection's own.
        if (!banco.isEmpty() && conexao_ && banco.compare(conexao_->banco(), Qt::CaseInsensitive) != 0)
            t = banco + QLatin1Char('.') + t;
    }
    // The name goes into the statements without quoting, so each part between points must pass the
    // check, or no table is returned.
    for (const QString& parte : t.split(QLatin1Char('.')))
        if (!IdentificadorSqlValido(parte)) return QString();
    return t;
}

void Consulta::iniciaBuffer(bool insercao) {
    const size_t nc = defs_.size();
    // A new row starts with every field NULL. For an edit the stored cells are copied, so the
    // table keeps the original values that gravaAlteracao compares with.
    if (insercao) buffer_.assign(nc, Celula{});
    else {
        buffer_.resize(nc);
        for (size_t i = 0; i < nc; ++i) buffer_[i] = celulas_[size_t(linhaAtualReal_) * nc + i];
    }
    alterado_.assign(nc, 0);
}

void Consulta::edita() {
    if (!ativo()) throw ErroConsulta((QStringLiteral("Consulta '") + nome_ + QStringLiteral("' está fechada")).toStdString());
    // Calling it again during an edit or insert changes nothing, so values already entered are
    // kept.
    if (estado_ != EstadoConsulta::Navegacao) return;
    if (vazio()) {
        // There is no row to edit in an empty dataset, so the call starts a new one instead.
        insere();
        return;
    }
    // Fired before the buffer and the state change, so a handler that throws leaves the dataset
    // browsing.
    dispara(eventos_.antesEditar);
    iniciaBuffer(false);
    estado_ = EstadoConsulta::Edicao;
    notifica(MudancaConsulta::EstadoMudou, pos_);
    dispara(eventos_.depoisEditar);
}

void Consulta::insere() {
    if (!ativo()) throw ErroConsulta((QStringLiteral("Consulta '") + nome_ + QStringLiteral("' está fechada")).toStdString());
    entrega(MudancaConsulta::IncluiRegistro, pos_);
    // The edit of the current row is posted first; if that fails, no new row is made.
    if (!garanteNavegacao()) return;
    // The cursor leaves its row for the new one: whatever follows the
    // current row (a document's lines and payments) follows it there.
    dispara(eventos_.antesRolar);
    const int n = totalRegistros();
    const int pos = n == 0 ? 0 : pos_;
    // The new row takes the place of the current one, which moves down. With a filter, the place
    // in the full table differs from the visible position.
    const int real = n == 0 ? 0 : linhaReal(pos);
    {
        Aviso aviso(*this, MudancaConsulta::AntesInserir, MudancaConsulta::LinhaInserida, pos);
        posAntesInsercao_ = pos_;
        const size_t nc = defs_.size();
        celulas_.insert(celulas_.begin() + ptrdiff_t(size_t(real) * nc), nc, Celula{});
        if (filtrado_) {
            // Rows from the new one on have moved down by one: with visible rows 0, 2 and 5 and an
            // insert at row 2, the list becomes 0, 3, 6 and then 0, 2, 3, 6.
            for (int& v : visiveis_) if (v >= real) ++v;
            visiveis_.insert(visiveis_.begin() + pos, real);
        }
        linhaInsercao_ = real;
        pos_ = pos;
        linhaAtualReal_ = real;
        eof_ = bof_ = false;
        iniciaBuffer(true);
        estado_ = EstadoConsulta::Insercao;
    }
    try {
        // Runs after the row is in place and the state is Insercao, so the handler can fill in
        // starting values. If it throws, cancela takes the row out again.
        dispara(eventos_.novoRegistro);
        recalcula(-1);
    } catch (...) {
        cancela();
        throw;
    }
    dispara(eventos_.depoisRolar);
}

void Consulta::anexa() {
    if (!ativo()) throw ErroConsulta((QStringLiteral("Consulta '") + nome_ + QStringLiteral("' está fechada")).toStdString());
    // A cell left typed in is its row's, not the new one's: written (or given
    // up) before the insert begins, never by a focus change inside it.
    entrega(MudancaConsulta::IncluiRegistro, pos_);
    if (!garanteNavegacao()) return;
    dispara(eventos_.antesRolar);
    // the new row goes after the last one
    const int n = totalRegistros();
    {
        Aviso aviso(*this, MudancaConsulta::AntesInserir, MudancaConsulta::LinhaInserida, n);
        posAntesInsercao_ = pos_;
        // The row goes to the end of the full table even under a filter, so no index in visiveis_
        // has to be shifted.
        const int real = linhasReais();
        const size_t nc = defs_.size();
        celulas_.insert(celulas_.end(), nc, Celula{});
        if (filtrado_) visiveis_.push_back(real);
        linhaInsercao_ = real;
        pos_ = n;
        linhaAtualReal_ = real;
        eof_ = bof_ = false;
        iniciaBuffer(true);
        estado_ = EstadoConsulta::Insercao;
    }
    try {
        dispara(eventos_.novoRegistro);
        recalcula(-1);
    } catch (...) {
        cancela();
        throw;
    }
    dispara(eventos_.depoisRolar);
}

void Consulta::cancela() {
    if (estado_ == EstadoConsulta::Edicao) {
        // Edits live only in the buffer, so going back to browsing is enough to show the stored
        // values again. The state changes before the notices, since observers read the row when
        // told.
        estado_ = EstadoConsulta::Navegacao;
        buffer_.clear();
        alterado_.clear();
        notifica(MudancaConsulta::EstadoMudou, pos_);
        notifica(MudancaConsulta::LinhaAlterada, pos_);
        return;
    }
    if (estado_ != EstadoConsulta::Insercao) return;
    // Dropping a new row puts the cursor back on a stored one, which its
    // followers show again.
    dispara(eventos_.antesRolar);
    const size_t nc = defs_.size();
    const int real = linhaInsercao_;
    const int pos = pos_;
    {
        Aviso aviso(*this, MudancaConsulta::AntesRemover, MudancaConsulta::LinhaRemovida, pos);
        celulas_.erase(celulas_.begin() + ptrdiff_t(size_t(real) * nc),
                       celulas_.begin() + ptrdiff_t(size_t(real + 1) * nc));
        if (filtrado_) {
            // The list entry goes first, then the rows behind the removed one move up by one in
            // what remains.
            visiveis_.erase(visiveis_.begin() + pos);
            for (int& v : visiveis_) if (v > real) --v;
        }
        estado_ = EstadoConsulta::Navegacao;
        buffer_.clear();
        alterado_.clear();
        const int n = totalRegistros();
        // Goes back to the position held before the insert, kept within the rows that are left;
        // with none left it becomes 0.
        pos_ = std::clamp(posAntesInsercao_, 0, std::max(0, n - 1));
        linhaAtualReal_ = n > 0 ? linhaReal(pos_) : -1;
        eof_ = bof_ = n == 0;
    }
    notifica(MudancaConsulta::EstadoMudou, pos_);
    dispara(eventos_.depoisRolar);
}

// Tells whether any field was written since the edit began, even if it was given the value it
// already had.
bool Consulta::modificado() const {
    for (char a : alterado_) if (a) return true;
    return false;
}

ParametroSql Consulta::valorSql(int indice, const Celula& c) const {
    if (!c.dados) return ParametroSql::nulo();
    // Everything but a blob goes as text, numbers and dates included, and the server converts it
    // to the column's type. Blobs go as bytes.
    const QByteArray bytes(c.dados, qsizetype(c.tamanho));
    return defs_[indice].tipo == TipoCampo::Blob ? ParametroSql::binario(bytes) : ParametroSql{ParametroSql::Tipo::Texto, bytes};
}

QString Consulta::literalSql(int indice, const Celula& c) const { return valorSql(indice, c).literal(); }

namespace {
bool MesmaCelula(const char* a, quint32 na, const char* b, quint32 nb) {
    // NULL equals only NULL. An empty text has an address, so it is different, and a change from
    // one to the other is written.
    if (!a || !b) return a == b;
    return na == nb && std::memcmp(a, b, na) == 0;
}
}

bool Consulta::gravaInsercao(const QString& tabela) {
    // Source tables come without a database, so only the part after the last point is compared
    // with them.
    const QString nomeTabela = tabela.section(QLatin1Char('.'), -1);
    // A document's lines are written row after row with the same columns:
    // the server parses the statement once per link.
    QStringList colunas, marcas;
    ComandoSql comando;
    for (int i = 0; i < nBanco_; ++i) {
        const auto& d = defs_[i];
        // Fields that were not written are left out, so the server applies its own defaults to
        // them.
        if (!alterado_[i] || d.colunaOrigem.isEmpty()) continue;
        // In a join, columns that come from another table are not written.
        if (!d.tabelaOrigem.isEmpty() && d.tabelaOrigem.compare(nomeTabela, Qt::CaseInsensitive) != 0) continue;
        colunas << CitaIdentificador(d.colunaOrigem);
        marcas << QStringLiteral("?");
        comando.valores.push_back(valorSql(i, buffer_[i]));
    }
    comando.modelo = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas.join(QLatin1Char(',')) +
                     QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!conexao_->executa(comando, Conexao::Preparo::SeRepete)) {
        erro_ = conexao_->erro();
        return false;
    }
    const int irec = indiceRecno();
    const unsigned long long id = conexao_->idGeradoPeloUltimo();
    // The generated key goes into the buffer before it is copied to the table, so the new row can
    // be edited or deleted without reopening. A key that was set by hand is kept, and 0 means none
    // was generated.
    if (irec >= 0 && !alterado_[irec] && id != 0) buffer_[irec] = guarda(QByteArray::number(quint64(id)));
    return true;
}

bool Consulta::gravaAlteracao(const QString& tabela) {
    const int irec = indiceRecno();
    const size_t nc = defs_.size();
    // The table still holds the row as it was read, because the edit lives in the buffer.
    const Celula* original = &celulas_[size_t(linhaAtualReal_) * nc];
    if (irec < 0 || !original[irec].dados) {
        defineErro(ClasseErroBanco::Outro,
                   QStringLiteral("Consulta '%1': no recno to write the row to %2").arg(nome_, tabela));
        return false;
    }
    const QString nomeTabela = tabela.section(QLatin1Char('.'), -1);
    QStringList sets;
    ComandoSql comando;
    for (int i = 0; i < nBanco_; ++i) {
        const auto& d = defs_[i];
        if (!alterado_[i] || d.colunaOrigem.isEmpty()) continue;
        if (!d.tabelaOrigem.isEmpty() && d.tabelaOrigem.compare(nomeTabela, Qt::CaseInsensitive) != 0) continue;
        // A field set to the value it already had is not sent.
        if (MesmaCelula(buffer_[i].dados, buffer_[i].tamanho, original[i].dados, original[i].tamanho)) continue;
        sets << CitaIdentificador(d.colunaOrigem) + QStringLiteral("=?");
        comando.valores.push_back(valorSql(i, buffer_[i]));
    }
    // With nothing really changed the post succeeds without asking the server.
    if (sets.isEmpty()) return true;
    // The key comes from the original row, so the right record is found even when the edit changes
    // the key. It is added last because its mark is the last one in the statement.
    comando.valores.push_back(valorSql(irec, original[irec]));
    comando.modelo = QStringLiteral("update ") + tabela + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                     QStringLiteral(" where ") +
                     CitaIdentificador(defs_[irec].colunaOrigem.isEmpty() ? defs_[irec].nome : defs_[irec].colunaOrigem) +
                     QStringLiteral("=?");
    // An edit writes the columns it changed: the same text comes back only
    // for rows edited alike, and only then is it worth preparing.
    if (!conexao_->executa(comando, Conexao::Preparo::SeRepete)) {
        erro_ = conexao_->erro();
        return false;
    }
    return true;
}

bool Consulta::grava() {
    if (!ativo()) return false;
    // What a person typed into a control of this row and has not yet left
    // is written before the row is: a post by a button that takes no focus,
    // a shortcut or a close stores what the screen shows.  Told even while
    // browsing, where writing it begins the edit this post then stores.  A
    // watcher refuses a typed value by throwing, and nothing is posted.
    entrega(MudancaConsulta::AtualizaRegistro, pos_);
    // Nothing is pending, so the post succeeds as long as the dataset is open.
    if (estado_ != EstadoConsulta::Edicao && estado_ != EstadoConsulta::Insercao) return ativo();
    erro_.limpa();
    // The handler may still change fields, as the statement is built afterwards; by throwing it
    // stops the post.
    dispara(eventos_.antesGravar);
    const QString tabela = tabelaDeGravacao();
    if (tabela.isEmpty()) {
        defineErro(ClasseErroBanco::Outro,
                   QStringLiteral("Consulta '%1': no table to write to").arg(nome_));
        return false;
    }
    if (!conexao_ || !conexao_->conectado()) {
        defineErro(ClasseErroBanco::ConexaoPerdida, QStringLiteral("MySQL server has gone away (not connected)"));
        return false;
    }
    const bool insercao = estado_ == EstadoConsulta::Insercao;
    // After a failure the state and the buffer stay as they are and erro_ tells why, so the values
    // can be corrected and posted again or cancelled.
    if (!(insercao ? gravaInsercao(tabela) : gravaAlteracao(tabela))) return false;
    poeNasLinhas();
    dispara(eventos_.depoisGravar);
    return true;
}

// Accepts the edit into the rows in memory only: the server is not asked, and neither the events
// around a post nor the notice that collects typed text go out.
bool Consulta::gravaSemEnviar() {
    if (estado_ != EstadoConsulta::Edicao && estado_ != EstadoConsulta::Insercao) return false;
    erro_.limpa();
    poeNasLinhas();
    return true;
}

void Consulta::poeNasLinhas() {
    const size_t nc = defs_.size();
    // The buffer holds one cell per field, exactly one row. Only addresses are copied, and the
    // bytes stay in arena_ or in the result.
    std::copy(buffer_.begin(), buffer_.end(), celulas_.begin() + ptrdiff_t(size_t(linhaAtualReal_) * nc));
    estado_ = EstadoConsulta::Navegacao;
    buffer_.clear();
    alterado_.clear();
    // Works on the stored row now that the buffer is gone. The filter is not asked again, so a row
    // that no longer meets it stays visible until the filter is next applied.
    recalcula(linhaAtualReal_);
    notifica(MudancaConsulta::LinhaAlterada, pos_);
    notifica(MudancaConsulta::EstadoMudou, pos_);
}

bool Consulta::apaga() {
    // A new row is not on the server yet, so dropping it is all there is to do.
    if (estado_ == EstadoConsulta::Insercao) {
        cancela();
        return true;
    }
    if (estado_ == EstadoConsulta::Edicao) cancela();
    if (!ativo() || vazio()) return false;
    erro_.limpa();
    dispara(eventos_.antesApagar);
    const QString tabela = tabelaDeGravacao();
    const int irec = indiceRecno();
    const size_t nc = defs_.size();
    const int real = linhaAtualReal_;
    // A copy of the key's cell is taken; without a key column, or with a NULL key, it has no
    // address and the delete is refused below.
    const Celula rec = irec >= 0 ? celulas_[size_t(real) * nc + size_t(irec)] : Celula{};
    if (tabela.isEmpty() || !rec.dados) {
        defineErro(ClasseErroBanco::Outro,
                   QStringLiteral("Consulta '%1': no table or recno to delete from").arg(nome_));
        return false;
    }
    if (!conexao_ || !conexao_->conectado()) {
        defineErro(ClasseErroBanco::ConexaoPerdida, QStringLiteral("MySQL server has gone away (not connected)"));
        return false;
    }
    const QString sql = QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") +
                        CitaIdentificador(defs_[irec].colunaOrigem.isEmpty() ? defs_[irec].nome
                                                                            : defs_[irec].colunaOrigem) +
                        QLatin1Char('=') + literalSql(irec, rec);
    // The row leaves memory only after the server has accepted the delete.
    if (!conexao_->executa(sql)) {
        erro_ = conexao_->erro();
        return false;
    }
    const int pos = pos_;
    {
        Aviso aviso(*this, MudancaConsulta::AntesRemover, MudancaConsulta::LinhaRemovida, pos);
        celulas_.erase(celulas_.begin() + ptrdiff_t(size_t(real) * nc),
                       celulas_.begin() + ptrdiff_t(size_t(real + 1) * nc));
        if (filtrado_) {
            visiveis_.erase(visiveis_.begin() + pos);
            for (int& v : visiveis_) if (v > real) --v;
        }
        const int n = totalRegistros();
        // The next row moves into the same position, so the cursor shows it. After the last row is
        // deleted the cursor steps back to the new last one and the end mark is set.
        pos_ = std::min(pos_, std::max(0, n - 1));
        linhaAtualReal_ = n > 0 ? linhaReal(pos_) : -1;
        eof_ = n == 0 || pos >= n;
        bof_ = n == 0;
    }
    dispara(eventos_.depoisApagar);
    return true;
}

// --- rows for item models --------------------------------------------------------

QString Consulta::textoNaLinha(int posicao, int indice) const {
    // A view may ask for a row or column that is gone, so a position outside the dataset gives an
    // empty text instead of throwing.
    if (posicao < 0 || posicao >= totalRegistros() || indice < 0 || indice >= int(defs_.size())) return QString();
    const bool editada = posicao == pos_ && (estado_ == EstadoConsulta::Edicao || estado_ == EstadoConsulta::Insercao);
    // The row being edited is read from the buffer, so the view shows unsaved values. Other rows
    // come from the table, and the cursor does not move.
    return naLinha(editada ? -1 : linhaReal(posicao), [&] { return campo(indice).comoTexto(); });
}

// As textoNaLinha, but gives the value in the column's own type, so that numbers and dates can be
// sorted or formatted as such.
QVariant Consulta::valorNaLinha(int posicao, int indice) const {
    if (posicao < 0 || posicao >= totalRegistros() || indice < 0 || indice >= int(defs_.size())) return QVariant();
    const bool editada = posicao == pos_ && (estado_ == EstadoConsulta::Edicao || estado_ == EstadoConsulta::Insercao);
    return naLinha(editada ? -1 : linhaReal(posicao), [&] { return campo(indice).valor(); });
}
