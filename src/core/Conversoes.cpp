/*
 * Turns texts and numbers into the forms the rest of the program works with: cleaned and re-cased
 * texts, padded numbers, Brazilian-format values and SQL fragments. The rules work on character
 * codes and never ask the locale, so a machine's regional settings cannot change a result. Most
 * cleaners end in Trim, and the case routines also pass through TiraCaracteresSql. The two number
 * readers first strip separators, then hand a strict text to std::from_chars and answer 0 for
 * whatever it does not take whole. Nothing here keeps state between calls, so the routines can be
 * called in any order.
 */
#include "core/Conversoes.h"

#include "core/RotinasTexto.h"
#include "platform/db/Citacao.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// TiraCaracteresSql applies this set, and through it so do Maiusculo, Minusculo and
// PrimeiraMaiuscula. A character added here therefore also disappears from every text whose case
// is changed.
bool ehCaractereSql(char16_t c) {
    return c == u'\'' || c == u'%' || c == u';' || c == u'"' || c == u'\\' || c == u'`';
}

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts, which
// TextoParaFloat could not narrow to a char.
bool ehDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Capital of one character: a-z and the Latin-1 small letters 224-246 and
// 249-250 (÷, ø, û, ü, ý, þ and ÿ keep their form).
char16_t maiusculoCaractere(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if ((c >= 224 && c <= 246) || c == 249 || c == 250) return char16_t(c - 32);
    return c;
}

// Small form of one character: A-Z and the Portuguese accented letters
// (À Á Â Ã Ç È É Ê Ì Í Ò Ó Ô Õ Ù Ú Û); Ä, Ñ, Î and the like stay capitals.
char16_t minusculoCaractere(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    // The two case tables are not mirror images: ñ (241) becomes Ñ (209) in capitals, but Ñ is not
    // listed here and stays, so lowering a capitalised text need not give back the original.
    switch (c) {
    case 192: case 193: case 194: case 195:
    case 199:
    case 200: case 201: case 202:
    case 204: case 205:
    case 210: case 211: case 212: case 213:
    case 217: case 218: case 219:
        return char16_t(c + 32);
    default:
        return c;
    }
}

} // namespace

// --- SQL text ---------------------------------------------------------------

QString Aspas(const QString& texto) { return CitaTextoSql(texto); }

QString FloatSql(double valor) {
    // Negative zero also compares equal to 0 and leaves here; the code below would write it as
    // "-0".
    if (valor == 0) return QStringLiteral("0");
    // A non-finite value has no SQL number; null keeps the statement valid
    // instead of writing a word the server cannot read.
    if (!std::isfinite(valor)) return QStringLiteral("null");

    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it. The longest result (sign,
    // digits, point and a three-digit exponent) has 22 characters, so the buffer cannot run out
    // and r.ec needs no test.
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const auto posE = sci.find('e');
    const bool negativo = sci[0] == '-';
    std::string digitos;
    // Without sign and point, digitos holds the bare significant digits, the first of them worth
    // 10^expoente.
    for (size_t i = negativo ? 1 : 0; i < posE; ++i)
        if (sci[i] != '.') digitos += sci[i];
    // The exponent is read from the rounded text, so a value that rounds up to the next power of
    // ten already carries the right one. stoi accepts the sign: "+03" gives 3 and "-07" gives -7.
    const int expoente = std::stoi(sci.substr(posE + 1));
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();

    std::string saida = negativo ? "-" : "";
    // Exponent -5 is still written in fixed form: 0.00001 becomes "0." plus four zeros plus "1".
    if (expoente >= 15 || expoente < -5) {
        saida += digitos[0];
        if (digitos.size() > 1) saida += '.' + digitos.substr(1);
        saida += 'E' + std::to_string(expoente);
    } else if (expoente < 0) {
        saida += "0." + std::string(size_t(-expoente - 1), '0') + digitos;
    } else {
        // 1234.5 has digits "12345" and exponent 3, so four digits go before the point. 1500 has
        // only "15" left after the zeros were dropped and gets two of them back.
        const size_t inteiros = size_t(expoente) + 1;
        if (digitos.size() <= inteiros) {
            saida += digitos + std::string(inteiros - digitos.size(), '0');
        } else {
            saida += digitos.substr(0, inteiros) + '.' + digitos.substr(inteiros);
        }
    }
    return QString::fromLatin1(saida.c_str());
}

// Callers wrote Aspas(DobraBarras(x)) when Aspas did not escape; now that the
// quoting routine escapes backslashes, doubling them here too would store every
// backslash twice.  The text therefore passes unchanged.
QString DobraBarras(const QString& texto) { return texto; }

QString TiraCaracteresSql(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto)
        if (!ehCaractereSql(c.unicode())) saida += c;
    return saida;
}

// --- Case and cleaning --------------------------------------------------------

QString Maiusculo(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        // The apostrophe goes before Trim runs, so a blank that stood behind a leading one is at
        // the edge by then and is trimmed too.
        if (c == u'\'') continue;
        saida += QChar(maiusculoCaractere(c.unicode()));
    }
    // The other SQL characters go only after the trim, so a blank beside one of them stays: "abc
    // ;" gives "ABC " with its blank.
    return TiraCaracteresSql(Trim(saida));
}

QString Minusculo(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'\'') continue;
        saida += QChar(minusculoCaractere(c.unicode()));
    }
    return TiraCaracteresSql(Trim(saida));
}

QString PrimeiraMaiuscula(const QString& texto) {
    QString saida = Minusculo(texto);
    // Writing to position 0 below needs at least one character.
    if (saida.isEmpty()) return saida;
    // The first letter is taken from the lowered text: an input beginning with
    // a blank or an apostrophe would otherwise lose its first letter.
    saida[0] = QChar(maiusculoCaractere(saida.at(0).unicode()));
    const qsizetype tamanho = saida.size();
    auto branco = [&](qsizetype i) { return i < tamanho && saida.at(i) == u' '; };
    for (qsizetype p = 0; p < tamanho; ++p) {
        if (saida.at(p) != u' ') continue;
        // A word is capitalised only when none of the four characters after its blank is another
        // blank. In "porta da loja" the blank at 5 finds one at 8, so "da" stays small; the blank
        // at 8 finds none, so "Loja" gets its capital. Positions past the end do not count as
        // blanks, which is why a short last word is capitalised as well.
        if (branco(p + 1) || branco(p + 2) || branco(p + 3) || branco(p + 4)) continue;
        if (p + 1 < tamanho) saida[p + 1] = QChar(maiusculoCaractere(saida.at(p + 1).unicode()));
    }
    return TiraCaracteresSql(saida);
}

QString SoCaracteresPermitidos(const QString& texto) {
    // Accents must go first: a letter still carrying one would fail the A-Z test below and turn
    // into a blank.
    const QString semAcentos = RemoveAcentos(texto);
    QString saida;
    saida.reserve(semAcentos.size());
    for (qsizetype i = 0; i < semAcentos.size(); ++i) {
        const char16_t u = semAcentos.at(i).unicode();
        const bool permitido = u == u' ' || u == u'@' || u == u'.' || u == u'-' || u == u'_' ||
                               (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                               (u >= u'a' && u <= u'z');
        // Replacing instead of dropping keeps neighbouring words apart: "a/b" gives "a b".
        saida += permitido ? QChar(u) : QChar(u' ');
        // a character beyond the 16-bit range is one character: one blank
        if (QChar::isHighSurrogate(u) && i + 1 < semAcentos.size() && semAcentos.at(i + 1).isLowSurrogate()) ++i;
    }
    return Trim(saida);
}

QString SoNumeros(const QString& texto, int largura) {
    // Maiusculo makes the test blind to case, so "isento" counts too. Such a text comes back
    // without the padding to largura.
    if (Maiusculo(texto).contains(QLatin1String("ISENTO"))) return texto;
    QString saida;
    for (const QChar c : texto)
        if (ehDigito(c)) saida += c;
    // The width is a minimum: a longer run of digits is never cut.
    if (largura > 0 && saida.size() < largura) saida += QString(largura - saida.size(), u' ');
    return saida;
}

QString TiraNumeros(const QString& texto) {
    QString saida;
    for (const QChar c : texto)
        if (!ehDigito(c) && c != u'/' && c != u'\\') saida += c;
    return Trim(saida);
}

// --- Searching and editing ------------------------------------------------------

QString Trim(const QString& texto) {
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1).unicode() <= 32) --fim;
    // In a text of blanks only, fim is already 0, so the second loop does not run and the result
    // is empty.
    qsizetype inicio = 0;
    while (inicio < fim && texto.at(inicio).unicode() <= 32) ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString RemoveTexto(const QString& texto, const QString& parte) {
    QString saida = texto;
    // contains() is true for an empty part, so without this test the loop would never end. The
    // loop itself is needed because a removal can join a new occurrence: taking "ab" out of "aabb"
    // leaves "ab", which must go as well.
    if (!parte.isEmpty())
        while (saida.contains(parte)) saida.remove(parte);
    return Trim(saida);
}

QString RemoveCaractere(QChar caractere, const QString& substituto, const QString& texto) {
    QString saida = texto;
    saida.replace(caractere, substituto);
    return Trim(saida);
}

// The whole remainder after the replaced part is kept, however long.
QString SubstituiTexto(const QString& antigo, const QString& novo, const QString& texto) {
    // An empty text is found at position 0, so novo would be put in front of everything.
    if (antigo.isEmpty()) return texto;
    const qsizetype pos = texto.indexOf(antigo);
    if (pos < 0) return texto;
    return texto.left(pos) + novo + texto.mid(pos + antigo.size());
}

int UltimaPosicao(const QString& texto, QChar caractere) {
    // lastIndexOf gives -1 when the character is absent, so adding 1 both moves to positions from
    // 1 and yields the 0 for "absent".
    return int(texto.lastIndexOf(caractere) + 1);
}

namespace {
// Only a-z is folded; accented letters must match exactly, so "não" and "NÃO" differ.
bool iguaisSemCaixa(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}
} // namespace

int IndiceTexto(const QString& texto, const QStringList& lista) {
    for (qsizetype i = 0; i < lista.size(); ++i) {
        // Elements behind an empty one are out of reach, and an empty search text can never match.
        if (lista.at(i).isEmpty()) break;
        if (iguaisSemCaixa(texto, lista.at(i))) return int(i);
    }
    return -1;
}

QString PrimeiraPalavra(const QString& texto) {
    const qsizetype pos = texto.indexOf(u' ');
    if (pos < 0) return Trim(texto);
    // This branch does not trim: a text that begins with a blank gives an empty word.
    return texto.left(pos);
}

QString RepeteTexto(const QString& texto, int vezes) {
    return vezes > 0 ? texto.repeated(vezes) : QString();
}

QString ValorPadrao(const QString& valor, const QString& padrao1, const QString& padrao2,
                    const QString& padrao3) {
    // Omitted defaults are null strings and fail the test like any blank text. The pointers avoid
    // copying the four texts into the list.
    for (const QString* t : {&valor, &padrao1, &padrao2, &padrao3})
        if (!Trim(*t).isEmpty()) return *t;
    return QString();
}

// --- Numbers --------------------------------------------------------------------

QString ZerosEsquerda(qint64 numero, int largura) {
    const bool negativo = numero < 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 correct; its positive counterpart
    // does not fit in a qint64.
    const quint64 absoluto = negativo ? quint64(0) - quint64(numero) : quint64(numero);
    QString digitos = QString::number(absoluto);
    const int larguraDigitos = largura - (negativo ? 1 : 0);
    // A number wider than the width stays whole: 12345 at width 3 gives "12345".
    if (digitos.size() < larguraDigitos) digitos.prepend(QString(larguraDigitos - digitos.size(), u'0'));
    return negativo ? u'-' + digitos : digitos;
}

QString InteiroParaTexto(qint64 numero) { return QString::number(numero); }

qint64 TextoParaInteiro(const QString& texto) {
    QString t = Trim(texto);
    // One separator is dropped in all, the first kind found in this order. "1.234" reads as 1234,
    // while "1.234.567" keeps its second point and therefore gives 0.
    for (const QChar separador : {QChar(u'.'), QChar(u'/'), QChar(u'*')}) {
        const qsizetype pos = t.indexOf(separador);
        if (pos >= 0) {
            t.remove(pos, 1);
            break;
        }
    }
    // Decimal digits only, one optional sign in front; anything else is 0.
    const QByteArray a = t.toLatin1();
    const char* p = a.constData();
    const char* fim = p + a.size();
    // from_chars refuses a leading "+", so it is skipped here. The "-" test then keeps "+-5" from
    // being read as -5.
    if (p != fim && *p == '+') {
        ++p;
        if (p != fim && *p == '-') return 0;
    }
    if (p == fim) return 0;
    qint64 valor = 0;
    const auto r = std::from_chars(p, fim, valor, 10);
    // An overflowing number sets ec; trailing characters leave ptr short of the end, so "12a"
    // gives 0 and not 12.
    if (r.ec != std::errc() || r.ptr != fim) return 0;
    return valor;
}

double TextoParaFloat(const QString& texto) {
    // Every point goes, whatever its place: "1.234,56" becomes "1234,56", and "1.5" is read as 15.
    const QString t = RemoveTexto(texto, QStringLiteral("."));
    // sign, digits, "," and digits, an optional exponent: nothing else
    std::string numero;
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Copies the digits at i to destino, moves i behind them and returns how many there were,
    // which may be none.
    auto digitosEm = [&](std::string& destino) {
        qsizetype inicio = i;
        while (i < n && ehDigito(t.at(i))) destino += char(t.at(i++).unicode());
        return i - inicio;
    };
    if (i < n && (t.at(i) == u'-' || t.at(i) == u'+')) {
        // Only the minus is copied, since from_chars does not accept a leading plus.
        if (t.at(i) == u'-') numero += '-';
        ++i;
    }
    qsizetype mantissa = digitosEm(numero);
    if (i < n && t.at(i) == u',') {
        ++i;
        numero += '.';
        mantissa += digitosEm(numero);
    }
    // Digits on both sides of the comma are counted together, so ",5" and "5," are numbers but a
    // lone "," is not.
    if (mantissa == 0) return 0;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        numero += 'e';
        if (i < n && (t.at(i) == u'-' || t.at(i) == u'+')) numero += char(t.at(i++).unicode());
        if (digitosEm(numero) == 0) return 0;
    }
    if (i != n) return 0;
    double valor = 0;
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // An exponent too large for a double, as in "1e999", also ends as 0.
    if (r.ec != std::errc() || !std::isfinite(valor)) return 0;
    return valor;
}

double MaiorNumero(const QString& texto1, const QString& texto2) {
    const double a = TextoParaFloat(texto1), b = TextoParaFloat(texto2);
    // A text that is no number counts as 0 here, so it wins over a negative one: "-5" against
    // "abc" gives 0.
    return a > b ? a : b;
}

double ValorNaoZero(double valor, double alternativa) { return valor != 0 ? valor : alternativa; }

qint64 MaiorValor(qint64 valor1, qint64 valor2) { return valor1 > valor2 ? valor1 : valor2; }
