/*
 * Does decimal arithmetic on doubles by way of their digits, reads integers out of number texts,
 * spells amounts in words and draws numbers not drawn recently. DecimalDe turns a double into a
 * Decimal, ArredondaDigitos or CortaDigitos shortens its digits, and ValorDe builds the double
 * again; the public rounding and cutting routines are combinations of these steps. ValorPorExtenso
 * takes the same digits but hands them to ExtensoGrupo three at a time. The overloads without a
 * decimal count take it from the FormProceda global. NumeroAleatorio stands apart and keeps its
 * state in the RegistroSorteios it is given.
 */
#include "core/Numeros.h"

#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"

#include <QRandomGenerator>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A decimal number as the screens write it: value = 0.digitos × 10^ponto.
// `digitos` has no leading or trailing zeros; empty means zero.
struct Decimal {
    // Stays false for zero, so a negative amount that rounds away does not come back as -0.0.
    bool negativo = false;
    std::string digitos;
    // Position of the decimal point counted from the first digit: 1234.5 is "12345" with ponto 4,
    // 0.05 is "5" with ponto -1. Adding a number of decimals to it gives how many digits to keep,
    // which is how the callers work out `manter`.
    int ponto = 0;
};

// Brings a Decimal back to the form the struct promises. Every shortening must end here, because
// an empty `digitos` is the test for zero.
void TiraZerosDireita(Decimal& d) {
    while (!d.digitos.empty() && d.digitos.back() == '0')
        d.digitos.pop_back();
    if (d.digitos.empty()) {
        d.negativo = false;
        d.ponto = 0;
    }
}

// Keeps the first `manter` digits, rounding half away from zero on the digit
// that follows (the way the number formats round).
void ArredondaDigitos(Decimal& d, int manter) {
    if (manter >= static_cast<int>(d.digitos.size()))
        return;
    // The cut falls before the digit that could round up: 0.0006 to 2 decimals has ponto -3, so
    // manter is -1 and the result is zero.
    if (manter < 0) {
        d.digitos.clear();
        TiraZerosDireita(d);
        return;
    }
    // With manter 0 the first digit itself decides: 0.006 to 2 decimals is "6" with ponto -2, and
    // the carry below turns it into "1" with ponto -1, that is 0.01.
    const bool sobe = d.digitos[manter] >= '5';
    d.digitos.resize(manter);
    if (sobe) {
        int i = manter - 1;
        while (i >= 0 && d.digitos[i] == '9') {
            d.digitos[i] = '0';
            --i;
        }
        // The carry ran through all the kept digits, so the number gains an integer place: 9.996
        // to 2 decimals goes from "999" to "1000" with ponto 2, which is 10.
        if (i < 0) {
            d.digitos.insert(d.digitos.begin(), '1');
            d.ponto += 1;
        } else {
            d.digitos[i] += 1;
        }
    }
    TiraZerosDireita(d);
}

// Drops digits without looking at them, so negative values are cut toward zero too.
void CortaDigitos(Decimal& d, int manter) {
    if (manter >= static_cast<int>(d.digitos.size()))
        return;
    d.digitos.resize(manter < 0 ? 0 : manter);
    TiraZerosDireita(d);
}

// The value as the general number format shows it: at most 15 significant
// digits, which is what the user typed for any value that came from a screen.
Decimal DecimalDe(double valor) {
    Decimal d;
    if (valor == 0 || !std::isfinite(valor))
        return d;
    d.negativo = valor < 0;
    char texto[40];
    std::snprintf(texto, sizeof texto, "%.16e", std::fabs(valor));  // 17 digits, exact rounding
    const std::string s(texto);
    const auto e = s.find('e');
    // Index 1 is skipped as the decimal separator, so it does not matter whether the C locale
    // writes a point or a comma there.
    d.digitos = s.substr(0, 1) + s.substr(2, e - 2);
    d.ponto = std::stoi(s.substr(e + 1)) + 1;
    // Removes the binary residue: 2.675 prints as 2.6749999999999998, and at 15 digits it becomes
    // "2675" again. Without this step it would round to 2.67.
    ArredondaDigitos(d, 15);
    TiraZerosDireita(d);
    return d;
}

// The text is read with from_chars, which ignores the locale and gives the double nearest to the
// digits.
double ValorDe(const Decimal& d) {
    if (d.digitos.empty())
        return 0.0;
    const std::string texto = "0." + d.digitos + "e" + std::to_string(d.ponto);
    double v = 0.0;
    std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return d.negativo ? -v : v;
}

// Number-format rounding: `casas` decimals, at most `significativos` digits.
double ArredondaTexto(double valor, int significativos, int casas) {
    if (!std::isfinite(valor))
        return valor;
    Decimal d = DecimalDe(valor);
    // The smaller limit wins: 123456789.12 under Arredonda2 has ponto 9, so 10 digits are kept and
    // not 11, giving 123456789.1.
    ArredondaDigitos(d, std::min(significativos, d.ponto + casas));
    return ValorDe(d);
}

// The digit at decimal place `casa` (1 = first decimal) of the value
// formatted with that many decimals.
int DigitoDaCasa(double valor, int casa) {
    Decimal d = DecimalDe(valor);
    ArredondaDigitos(d, std::min(15, d.ponto + casa));
    // Worked out after the rounding, since a carry moves ponto: 9.96 at one decimal becomes 10.0,
    // and its first decimal is 0. An index past the end is a trailing zero that was trimmed.
    const int indice = d.ponto + casa - 1;
    if (indice < 0 || indice >= static_cast<int>(d.digitos.size()))
        return 0;
    return d.digitos[indice] - '0';
}

// Accepts only the ASCII digits 0 to 9 and refuses an empty text.
bool SoDigitos(const QString& texto) {
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A whole number as the conversion routines read it: optional sign, digits.
bool LeInteiro(QString texto, qint64& numero) {
    texto = texto.trimmed();
    QString corpo = texto;
    if (corpo.startsWith(u'-') || corpo.startsWith(u'+'))
        corpo.remove(0, 1);
    if (!SoDigitos(corpo))
        return false;
    bool ok = false;
    // The digits were checked above, so a failure here means that the number does not fit 64 bits.
    numero = texto.toLongLong(&ok);
    return ok;
}

// Indexed by the digit, with a blank at 0. "CEM" holds for exactly 100; ExtensoGrupo puts "CENTO"
// in its place when tens or units follow.
const char* const Centenas[] = {"", "CEM", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
const char* const DezADezenove[] = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE",
                                    "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char* const Dezenas[] = {"", "", "VINTE", "TRINTA", "QUARENTA",
                               "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const char* const Unidades[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};

// Words of one group of three digits; "000" gives an empty text.
QString ExtensoGrupo(const QString& grupo) {
    const int c = grupo[0].digitValue();
    const int d = grupo[1].digitValue();
    const int u = grupo[2].digitValue();
    QString texto;
    if (c > 0)
        texto = QString::fromLatin1(c == 1 && (d > 0 || u > 0) ? "CENTO" : Centenas[c]);
    // 10 to 19 are single words, so the units digit is used up here: "115" gives "CENTO E QUINZE".
    if (d == 1) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" E ");
        texto += QString::fromLatin1(DezADezenove[u]);
        return texto;
    }
    if (d > 1) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" E ");
        texto += QString::fromLatin1(Dezenas[d]);
    }
    if (u > 0) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" E ");
        texto += QString::fromLatin1(Unidades[u]);
    }
    return texto;
}

// A blank or non-numeric setting counts as 2, like a missing form. A negative one passes through,
// and the callers treat it as 0.
int DecimaisInstalacao() {
    if (!FormProceda)
        return 2;
    bool ok = false;
    const int decimais = FormProceda->Decimais.trimmed().toInt(&ok);
    return ok ? decimais : 2;
}

}  // namespace

double TruncaDecimais(double valor) { return TruncaDecimais(valor, DecimaisInstalacao()); }
double ArredondaModo(int modo, double valor) { return ArredondaModo(modo, valor, DecimaisInstalacao()); }

double TruncaDecimais(double valor, int decimais) {
    if (!std::isfinite(valor) || (valor > -0.001 && valor < 0.001))
        return 0.0;
    Decimal d = DecimalDe(valor);
    if (d.ponto > 15)  // the general format would write an exponent
        return 0.0;
    // 12.349 with 2 decimals has ponto 2, keeps 4 digits and gives 12.34. A product such as 0.29 *
    // 100, stored just below 29, is already 29 here and is not cut to 28.
    CortaDigitos(d, d.ponto + std::max(decimais, 0));
    return ValorDe(d);
}

double Arredonda2(double valor) { return ArredondaTexto(valor, 10, 2); }
double Arredonda4(double valor) { return ArredondaTexto(valor, 12, 4); }
double ArredondaCasas(int casas, double valor) { return ArredondaTexto(valor, 10, casas); }

double TruncaCasas(int casas, double valor) {
    if (!std::isfinite(valor))
        return valor;
    Decimal d = DecimalDe(valor);
    // Rounding first lifts values a hair below a step: 2.99999999 becomes 3 and stays 3 after the
    // cut, where TruncaDecimais with 2 decimals gives 2.99.
    ArredondaDigitos(d, std::min(12, d.ponto + 7));
    CortaDigitos(d, d.ponto + std::max(casas, 0));
    return ValorDe(d);
}

double Absoluto(double valor) { return std::fabs(valor); }

double ArredondaModo(int modo, double valor, int decimais) {
    if (decimais <= 0)
        return valor;
    double vies, correcao;
    int casaInspecionada, casasResultado;
    // Each mode looks at the decimal after its usual last one. In modes 3 and 4 `decimais` only
    // switches the rounding on; the result has a fixed 3 or 4 decimals.
    switch (modo) {
    case 2: vies = 0.0001; casaInspecionada = 3; correcao = 0.001; casasResultado = decimais; break;
    case 3: vies = 0.00001; casaInspecionada = 4; correcao = 0.0001; casasResultado = 3; break;
    case 4: vies = 0.000001; casaInspecionada = 5; correcao = 0.00001; casasResultado = 4; break;
    default: return valor;
    }
    // Mode 2 with 2.675: the bias gives 2.6751, the third decimal is 5, the correction gives
    // 2.6761 and the result is 2.68. With 2.674 the digit is 4 and the result is 2.67.
    double ajustado = valor + vies;
    if (DigitoDaCasa(ajustado, casaInspecionada) == 5)
        ajustado += correcao;
    return ArredondaTexto(ajustado, 15, casasResultado);
}

// The comma decides how a point is read: with one, the point separates thousands; without one, it
// starts the decimals, so "1.234" gives 1.
qint64 ParteInteira(const QString& numero) {
    QString parte;
    const int virgula = numero.indexOf(u',');
    if (virgula >= 0) {
        parte = numero.left(virgula);
        const int ponto = parte.indexOf(u'.');
        if (ponto >= 0)
            parte.remove(ponto, 1);
    } else {
        const int ponto = numero.indexOf(u'.');
        parte = ponto >= 0 ? numero.left(ponto) : numero;
    }
    qint64 resultado = 0;
    return LeInteiro(parte, resultado) ? resultado : 0;
}

// The digits are read as a plain integer without scaling, so "1,05" and "1,5" both give 5.
qint64 ParteDecimal(const QString& numero) {
    const int virgula = numero.indexOf(u',');
    if (virgula < 0)
        return 0;
    qint64 resultado = 0;
    return LeInteiro(numero.mid(virgula + 1, 3), resultado) ? resultado : 0;
}

QString ValorPorExtenso(double valor) { return ValorPorExtenso(valor, NomesMoeda{MoedaSingular, MoedaPlural}); }

QString ValorPorExtenso(double valor, const NomesMoeda& moeda) {
    // The amount as written with 2 decimals; the words follow that text, so
    // that 0.999 reads "UM REAL" and never an empty text.
    Decimal d = DecimalDe(std::isfinite(valor) ? std::fabs(valor) : 0.0);
    ArredondaDigitos(d, d.ponto + 2);
    // Reached by amounts under half a cent as well as by infinities and NaN, which were replaced
    // by 0 above.
    if (d.digitos.empty())
        return QStringLiteral("ZERO");

    QString digitos = QString::fromStdString(d.digitos);
    // All integer and both decimal digits: 12 + 2, left-padded.
    const int casasAposDigitos = 2 - (static_cast<int>(digitos.size()) - d.ponto);
    // Puts back the zeros the Decimal trimmed, so that the last two digits are the cents: 1234.5
    // is "12345" with ponto 4, needs one zero and becomes "123450"; 100 is "1" with ponto 3 and
    // needs four.
    if (casasAposDigitos > 0)
        digitos += QString(casasAposDigitos, u'0');
    if (digitos.size() < 14)
        digitos = QString(14 - digitos.size(), u'0') + digitos;
    digitos = digitos.right(14);
    const QString inteiro = digitos.left(12);
    const QString centavos = digitos.mid(12, 2);

    const QString bilhoes = ExtensoGrupo(inteiro.mid(0, 3));
    const QString milhoes = ExtensoGrupo(inteiro.mid(3, 3));
    const QString milhares = ExtensoGrupo(inteiro.mid(6, 3));
    const QString unidades = ExtensoGrupo(inteiro.mid(9, 3));

    QString texto;
    if (!bilhoes.isEmpty())
        texto = bilhoes + (inteiro.mid(0, 3).toInt() == 1 ? QStringLiteral(" BILHAO") : QStringLiteral(" BILHOES"));
    if (!milhoes.isEmpty()) {
        if (!texto.isEmpty())
            texto += QStringLiteral(", ");
        texto += milhoes + (inteiro.mid(3, 3).toInt() == 1 ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
    }
    if (!milhares.isEmpty()) {
        if (!texto.isEmpty())
            texto += QStringLiteral(", ");
        texto += milhares + QStringLiteral(" MIL");
    }
    // The last " E " belongs to the cents: 1234 reads "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS",
    // while with cents a comma follows "MIL".
    const bool temCentavos = centavos != QStringLiteral("00");
    if (!unidades.isEmpty()) {
        if (!texto.isEmpty())
            texto += temCentavos ? QStringLiteral(", ") : QStringLiteral(" E ");
        texto += unidades;
    }

    // Must be tested before the "000000" case, which a zero integer part also matches; 0.50 would
    // otherwise begin with " DE REAIS". Whole millions do take the "DE": "DOIS MILHOES DE REAIS".
    const bool semInteiro = inteiro.count(u'0') == inteiro.size();
    if (semInteiro) {
        texto.clear();
    } else if (inteiro.mid(6, 6) == QStringLiteral("000000")) {
        texto += QStringLiteral(" DE ") + moeda.plural;
    } else {
        texto += QStringLiteral(" ") + (inteiro.toLongLong() == 1 ? moeda.singular : moeda.plural);
    }

    // The leading "0" makes the two cents digits a group of three, as ExtensoGrupo indexes three
    // characters.
    const QString palavrasCentavos = ExtensoGrupo(QStringLiteral("0") + centavos);
    if (!palavrasCentavos.isEmpty()) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" E ");
        texto += palavrasCentavos +
                 (palavrasCentavos == QStringLiteral("UM") ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
    }
    return texto;
}

qint64 NumeroAleatorio(qint64 limite, int minutos, RegistroSorteios& registro) {
    // Returns before `bounded`, which needs a positive limit, and before the register is touched.
    if (limite <= 0)
        return -1;
    for (int sorteio = 0; sorteio < MaximoSorteiosAleatorios; ++sorteio) {
        const qint64 numero = QRandomGenerator::global()->bounded(limite);
        const qint64 agora = registro.agoraEmSegundos();
        // Expired draws go before the lookup, so a number whose window has just ended is free
        // again. With 10 minutes and a clock of 5000, draws up to second 4400 are forgotten. The
        // clock is read anew on each attempt.
        registro.esqueceAte(agora - qint64(minutos) * 60);
        if (registro.jaSorteado(numero))
            continue;
        registro.registra(numero, agora);
        return numero;
    }
    RegistraLog(QStringLiteral("ERRO"),
                QStringLiteral("Número aleatório: nenhum número livre abaixo de %1 em %2 sorteios")
                    .arg(limite)
                    .arg(MaximoSorteiosAleatorios));
    return -1;
}
