/*
 * Computes exact decimals on scaled 64-bit integers, 4 places for Dinheiro and 10 for Decimal10.
 * Rounding and scaled results are worked out in 128 bits: DivideArredondando drops the extra
 * places once, the value is scaled back, and Para64 narrows it or throws. Two text readers, one
 * Brazilian and one for SQL, only gather digits and the position of the point; ValorDosDigitos
 * turns these into units for both, and doubles come in through the SQL reader. The helpers share
 * no state, so calls need no order.
 */
#include "core/Dinheiro.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Products of two 64-bit values and their rounding need 128 bits; every
// result is checked back into 64 before it becomes a value again.
using Largo = __int128;
using LargoSemSinal = unsigned __int128;

constexpr qint64 Maximo = std::numeric_limits<qint64>::max();
constexpr qint64 Minimo = std::numeric_limits<qint64>::min();

// A negative n skips the loop and gives 1, so callers must keep `casas` within the scale they
// subtract it from.
Largo Potencia10(int n) {
    Largo p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The comparison happens in 128 bits, before the cast; Estouro does not return, so the cast only
// sees values that fit.
qint64 Para64(Largo v, const char* operacao) {
    if (v > Maximo || v < Minimo)
        decimal_detalhe::Estouro(operacao);
    return static_cast<qint64>(v);
}

// Guards the subtractions `escala - casas`: too large a count would make the exponent negative,
// and Potencia10 would answer 1 and leave a wrong scale without any error.
void ConfereCasas(int casas, int maximo) {
    if (casas < 0 || casas > maximo)
        throw std::invalid_argument("número de casas decimais fora de 0.." + std::to_string(maximo) + ": " +
                                    std::to_string(casas));
}

// numerador / denominador rounded to a whole number as the mode says.
Largo DivideArredondando(Largo numerador, Largo denominador, Arredondamento modo) {
    Largo q = numerador / denominador;  // towards zero
    // The remainder takes the numerator's sign, hence the absolute values below. 2,345 is 23450
    // units; over 100 it gives q = 234 and r = 50, and twice 50 reaches 100, so q becomes 235.
    const Largo r = numerador % denominador;
    if (modo == Arredondamento::MeioParaCima && r != 0) {
        const Largo dobroResto = r < 0 ? -2 * r : 2 * r;
        const Largo modDenominador = denominador < 0 ? -denominador : denominador;
        // The direction comes from the operands and not from q, which may be 0 and carry no sign:
        // -60 / 100 has q = 0 and must become -1.
        if (dobroResto >= modDenominador)
            q += (numerador < 0) != (denominador < 0) ? -1 : 1;
    }
    return q;
}

// A value of scale `escala` (units of 10^-escala) rounded to `casas`
// decimals and given back in the scale `escalaResultado`.
qint64 Reescala(Largo valor, int escala, int casas, int escalaResultado, Arredondamento modo, const char* operacao) {
    // Divides down to `casas` places, then multiplies up to the storage scale: 23450 at scale 4
    // with 2 places becomes 235, then 23500. Rounding can push a value near the limit out of
    // range, so the check comes last.
    const Largo arredondado = DivideArredondando(valor, Potencia10(escala - casas), modo);
    return Para64(arredondado * Potencia10(escalaResultado - casas), operacao);
}

QString FormataBrasileiro(qint64 unidades, int escala, int casas) {
    // Rounding comes before the split so that a carry reaches the whole part: 19999 at scale 4
    // with 2 places is 200, written "2,00". The sign is also read from the rounded value, so a
    // small negative that rounds to zero loses its minus.
    const Largo v = DivideArredondando(unidades, Potencia10(escala - casas), Arredondamento::MeioParaCima);
    const LargoSemSinal modulo = v < 0 ? LargoSemSinal(-v) : LargoSemSinal(v);
    const LargoSemSinal potencia = LargoSemSinal(Potencia10(casas));
    LargoSemSinal inteiro = modulo / potencia;
    LargoSemSinal fracao = modulo % potencia;

    QString digitos;
    // Runs at least once, so a whole part of zero still yields the digit "0".
    do {
        digitos.prepend(QChar(u'0' + int(inteiro % 10)));
        inteiro /= 10;
    } while (inteiro != 0);
    QString texto;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A point goes in wherever the digits still to write are a multiple of three: 1234567 gets
        // one before the 2 and one before the 5.
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            texto += u'.';
        texto += digitos[i];
    }
    if (casas > 0) {
        // Filled from the right over zeros, so a fraction of 5 with two places comes out as "05".
        QString decimais(casas, u'0');
        for (int i = casas - 1; i >= 0; --i) {
            decimais[i] = QChar(u'0' + int(fracao % 10));
            fracao /= 10;
        }
        texto += u',' + decimais;
    }
    return v < 0 ? u'-' + texto : texto;
}

QString FormataSql(qint64 unidades, int escala) {
    // Widened before negating, because the opposite of the smallest qint64 does not fit in 64
    // bits. The sign is written apart, since a whole part of 0 could not carry it.
    const LargoSemSinal modulo = unidades < 0 ? LargoSemSinal(-Largo(unidades)) : LargoSemSinal(unidades);
    const LargoSemSinal potencia = LargoSemSinal(Potencia10(escala));
    const QString inteiro = QString::number(qulonglong(modulo / potencia));
    const QString fracao = QString::number(qulonglong(modulo % potencia)).rightJustified(escala, u'0');
    return (unidades < 0 ? QStringLiteral("-") : QString()) + inteiro + u'.' + fracao;
}

enum class Leitura { Valida, Invalida, Estouro };

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of the decimal digits `digitos` with the point after `ponto` of
// them (it may lie outside), in units of 10^-escala, rounded half up on the
// first digit that does not fit.
Leitura ValorDosDigitos(bool negativo, const QString& digitos, qint64 ponto, int escala, qint64& saida) {
    // Leading zeros are skipped so that they do not count against the 19-digit limit below.
    const qsizetype primeiro = [&] {
        qsizetype i = 0;
        while (i < digitos.size() && digitos[i] == u'0')
            ++i;
        return i;
    }();
    saida = 0;
    // Leaves before the size check, so zero with a huge exponent is still zero and not an
    // overflow.
    if (primeiro == digitos.size())
        return Leitura::Valida;
    // With digits "12345", the point after 1 and scale 2, the cut is 3: the units are 123 and the
    // 4 that follows decides the rounding.
    const qint64 corte = ponto + escala;  // digits before this one make the units
    // The largest qint64 has 19 digits, so more cannot fit. The limit also bounds the loop,
    // whatever the exponent was.
    if (corte - primeiro > 19)
        return Leitura::Estouro;
    LargoSemSinal acumulado = 0;
    for (qint64 i = primeiro; i < corte; ++i)
        acumulado = acumulado * 10 + (i < digitos.size() ? digitos[i].unicode() - u'0' : 0);
    // The cut is negative when an exponent puts the number far below one unit; then nothing is
    // rounded. At scale 4, "9e-5" has its cut at 0 and becomes one unit, while "9e-6" has it at -1
    // and stays 0.
    if (corte >= 0 && corte < digitos.size() && digitos[corte] >= u'5')
        acumulado += 1;
    // The negative side reaches one unit further than the positive. The test follows the rounding,
    // which may itself cross the limit.
    const LargoSemSinal limite = negativo ? LargoSemSinal(Maximo) + 1 : LargoSemSinal(Maximo);
    if (acumulado > limite)
        return Leitura::Estouro;
    saida = static_cast<qint64>(negativo ? -Largo(acumulado) : Largo(acumulado));
    return Leitura::Valida;
}

std::optional<qint64> LeBrasileiro(const QString& entrada, int escala) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        ++i;

    QString digitos;
    const qsizetype inicio = i;
    while (i < texto.size() && Digito(texto[i]))
        digitos += texto[i++];
    const qsizetype primeiroGrupo = i - inicio;
    // A digit is required before the comma, so ",5" is refused.
    if (primeiroGrupo == 0)
        return std::nullopt;
    // Thousands points only between whole groups of three: "1.234" is a
    // thousand and more, "12.34" is nothing we read.
    if (i < texto.size() && texto[i] == u'.') {
        if (primeiroGrupo > 3)
            return std::nullopt;
        while (i < texto.size() && texto[i] == u'.') {
            ++i;
            int grupo = 0;
            // Reads up to a fourth digit only to notice it: "1.2345" ends with a group of 4 and is
            // refused.
            while (i < texto.size() && Digito(texto[i]) && grupo < 4) {
                digitos += texto[i++];
                ++grupo;
            }
            if (grupo != 3)
                return std::nullopt;
        }
    }
    // Taken before the decimals are appended: "1.234,5" gives digits "12345" with the point after
    // 4, which at scale 4 is 12345000 units.
    const qint64 ponto = digitos.size();
    if (i < texto.size() && texto[i] == u',') {
        ++i;
        int decimais = 0;
        while (i < texto.size() && Digito(texto[i])) {
            // Places the type cannot hold are refused unless they are zeros.
            if (decimais >= escala && texto[i] != u'0')
                return std::nullopt;
            digitos += texto[i++];
            ++decimais;
        }
        if (decimais == 0)
            return std::nullopt;
    }
    if (i != texto.size())
        return std::nullopt;

    qint64 valor = 0;
    if (ValorDosDigitos(negativo, digitos, ponto, escala, valor) != Leitura::Valida)
        return std::nullopt;
    return valor;
}

Leitura LeSql(const QString& entrada, int escala, qint64& saida) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        ++i;
    QString digitos;
    while (i < texto.size() && Digito(texto[i]))
        digitos += texto[i++];
    qint64 ponto = digitos.size();
    if (i < texto.size() && texto[i] == u'.') {
        ++i;
        while (i < texto.size() && Digito(texto[i]))
            digitos += texto[i++];
    }
    // One digit on either side of the point is enough, so ".5" and "5." are both read.
    if (digitos.isEmpty())
        return Leitura::Invalida;
    if (i < texto.size() && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        bool expoenteNegativo = false;
        if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
            expoenteNegativo = texto[i++] == u'-';
        int expoente = 0;
        int algarismos = 0;
        // The cap keeps `expoente` small enough for an int; a fifth digit is read only so that the
        // test below refuses it.
        while (i < texto.size() && Digito(texto[i]) && algarismos < 5) {
            expoente = expoente * 10 + (texto[i++].unicode() - u'0');
            ++algarismos;
        }
        if (algarismos == 0 || algarismos > 4)
            return Leitura::Invalida;
        // The exponent just moves the point: "1e-05" has it at 1 - 5 = -4, and at scale 10 the cut
        // is 6, giving 100000 units.
        ponto += expoenteNegativo ? -expoente : expoente;
    }
    if (i != texto.size())
        return Leitura::Invalida;
    return ValorDosDigitos(negativo, digitos, ponto, escala, saida);
}

// Joins bad text and overflow into one empty result; DeDouble calls LeSql directly because it
// throws instead.
std::optional<qint64> LeSqlOpcional(const QString& texto, int escala) {
    qint64 valor = 0;
    if (LeSql(texto, escala, valor) != Leitura::Valida)
        return std::nullopt;
    return valor;
}

qint64 DeDouble(double valor, int escala) {
    if (!std::isfinite(valor))
        decimal_detalhe::Estouro("leitura de double");
    qint64 unidades = 0;
    // 'g' with 15 digits is the text the value was typed as: the binary noise
    // of the 16th and 17th digits never reaches the decimals.
    if (LeSql(QString::number(valor, 'g', 15), escala, unidades) != Leitura::Valida)
        decimal_detalhe::Estouro("leitura de double");
    return unidades;
}

}  // namespace

EstouroDecimal::EstouroDecimal(const char* operacao)
    : std::overflow_error(std::string("valor decimal fora do intervalo na ") + operacao) {}

void decimal_detalhe::Estouro(const char* operacao) { throw EstouroDecimal(operacao); }

// ---------------------------------------------------------------- Dinheiro

Dinheiro Dinheiro::arredondado(int casas, Arredondamento modo) const {
    ConfereCasas(casas, Casas);
    return Dinheiro(Reescala(unidades_, Casas, casas, Casas, modo, "arredondamento"));
}

Dinheiro Dinheiro::multiplicado(const Decimal10& fator, int casas, Arredondamento modo) const {
    ConfereCasas(casas, Casas);
    // Two 64-bit factors give at most 2^126 in size, which fits the signed 128 bits.
    const Largo produto = Largo(unidades_) * fator.unidades();
    return Dinheiro(Reescala(produto, Casas + Decimal10::Casas, casas, Casas, modo, "multiplicação"));
}

Dinheiro Dinheiro::percentual(const Decimal10& taxa, int casas, Arredondamento modo) const {
    ConfereCasas(casas, Casas);
    // 18% of 100,00 is 1000000 × 180000000000 units at scale 16; dividing by 10^14 leaves 1800
    // cents, stored as 180000.
    const Largo produto = Largo(unidades_) * taxa.unidades();
    // Dividing by 100 is two more places of scale.
    return Dinheiro(Reescala(produto, Casas + Decimal10::Casas + 2, casas, Casas, modo, "multiplicação"));
}

Dinheiro Dinheiro::dividido(qint64 divisor, int casas, Arredondamento modo) const {
    ConfereCasas(casas, Casas);
    if (divisor == 0)
        throw std::invalid_argument("divisão de valor por zero");
    // The rounding step is folded into the divisor, so division and rounding are a single
    // operation. 10,00 in 3 is 100000 / 300 = 333, and 333 × 100 gives 33300, or 3,33.
    const Largo passo = Potencia10(Casas - casas);
    const Largo quociente = DivideArredondando(unidades_, Largo(divisor) * passo, modo);
    // The smallest value divided by -1 lands just outside the range, so even a division needs the
    // check.
    return Dinheiro(Para64(quociente * passo, "divisão"));
}

std::vector<Dinheiro> Dinheiro::parcelas(int quantidade, Sobra sobra, int casas) const {
    ConfereCasas(casas, Casas);
    if (quantidade < 1)
        throw std::invalid_argument("quantidade de parcelas menor que 1: " + std::to_string(quantidade));
    // Cut, not rounded: rounding up could leave a difference of the opposite
    // sign, and a sale of 0,05 in ten parts would end with a negative one.
    const Dinheiro parte = dividido(quantidade, casas, Arredondamento::Trunca);
    std::vector<Dinheiro> resultado(static_cast<std::size_t>(quantidade), parte);
    // For 10,00 in three parts each is 3,33 and the difference 0,01, so the chosen one gets 3,34.
    // The product cannot overflow, since the cut parts never add up to more than the total in
    // size.
    const Dinheiro diferenca = *this - parte * quantidade;
    resultado[sobra == Sobra::NaPrimeira ? 0 : resultado.size() - 1] += diferenca;
    return resultado;
}

QString Dinheiro::texto(int casas) const {
    ConfereCasas(casas, Casas);
    return FormataBrasileiro(unidades_, Casas, casas);
}

std::optional<Dinheiro> Dinheiro::deTexto(const QString& texto) {
    const auto unidades = LeBrasileiro(texto, Casas);
    return unidades ? std::optional<Dinheiro>(Dinheiro(*unidades)) : std::nullopt;
}

QString Dinheiro::textoSql() const { return FormataSql(unidades_, Casas); }

std::optional<Dinheiro> Dinheiro::deTextoSql(const QString& texto) {
    const auto unidades = LeSqlOpcional(texto, Casas);
    return unidades ? std::optional<Dinheiro>(Dinheiro(*unidades)) : std::nullopt;
}

// Going through the text rounds to binary once; converting the units to double and then dividing
// could round twice for large values.
double Dinheiro::paraDouble() const { return textoSql().toDouble(); }

Dinheiro Dinheiro::deDouble(double valor) { return Dinheiro(DeDouble(valor, Casas)); }

// --------------------------------------------------------------- Decimal10

Decimal10 Decimal10::deInteiro(qint64 valor) {
    // The range check is in the multiplication: a whole number beyond 922337203 in size throws.
    return Decimal10(decimal_detalhe::Multiplica(valor, qint64(Potencia10(Casas))));
}

Decimal10 Decimal10::de(Dinheiro valor) {
    return Decimal10(decimal_detalhe::Multiplica(valor.unidades(), qint64(Potencia10(Casas - Dinheiro::Casas))));
}

Dinheiro Decimal10::emDinheiro(int casas, Arredondamento modo) const {
    ConfereCasas(casas, Dinheiro::Casas);
    // Goes from scale 10 to scale 4: 1,2345678901 with 2 places is cut to 123 cents and stored as
    // 12300 units.
    return Dinheiro::deUnidades(Reescala(unidades_, Casas, casas, Dinheiro::Casas, modo, "conversão"));
}

QString Decimal10::texto(int casas) const {
    ConfereCasas(casas, Casas);
    return FormataBrasileiro(unidades_, Casas, casas);
}

std::optional<Decimal10> Decimal10::deTexto(const QString& texto) {
    const auto unidades = LeBrasileiro(texto, Casas);
    return unidades ? std::optional<Decimal10>(Decimal10(*unidades)) : std::nullopt;
}

QString Decimal10::textoSql() const { return FormataSql(unidades_, Casas); }

std::optional<Decimal10> Decimal10::deTextoSql(const QString& texto) {
    const auto unidades = LeSqlOpcional(texto, Casas);
    return unidades ? std::optional<Decimal10>(Decimal10(*unidades)) : std::nullopt;
}

double Decimal10::paraDouble() const { return textoSql().toDouble(); }

Decimal10 Decimal10::deDouble(double valor) { return Decimal10(DeDouble(valor, Casas)); }

// ----------------------------------------------------------------------------

Dinheiro Multiplica(const Decimal10& quantidade, const Decimal10& precoUnitario, int casas, Arredondamento modo) {
    // The limit is the 4 places of the result, not the 10 of the factors, because Reescala scales
    // back up to money.
    ConfereCasas(casas, Dinheiro::Casas);
    // The product has scale 20. 3 × 0,335 is exactly 1,005, whose remainder is exactly half a
    // cent, so the default mode gives 1,01.
    const Largo produto = Largo(quantidade.unidades()) * precoUnitario.unidades();
    return Dinheiro::deUnidades(
        Reescala(produto, 2 * Decimal10::Casas, casas, Dinheiro::Casas, modo, "multiplicação"));
}
