#pragma once
// Money and the finer decimals it is computed from, as exact fixed-point
// integers.  A double cannot hold 0,10 or 33,33, so sums drift and a half cent
// rounds whichever way the binary value happens to fall; these types add,
// subtract and compare exactly and round only where the caller says, with the
// mode the caller names.
//
// Dinheiro keeps 4 decimals in 64 bits (±922.337.203.685.477,5807).  Decimal10
// keeps 10 for unit prices, quantities and rates of the fiscal layouts
// (±922.337.203,6854775807).  Anything that leaves those ranges throws
// EstouroDecimal; nothing wraps around.
//
// Texts are Brazilian ("1.234,56") whatever the system locale.  The database
// keeps its double columns: values cross that boundary through the decimal
// text of 15 significant digits, so the 0.1 of a double column reads back as
// exactly 0,1000.
//
// Qt Core only: this is the bottom of the business code.

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>
#include <stdexcept>
#include <vector>

// How a value loses decimals.  MeioParaCima is the program's rounding
// (Arredonda2, ArredondaModo, `metodoaproximacao` "A"): a dropped part of half
// a unit or more goes away from zero, so 2,345 gives 2,35 and -2,345 gives
// -2,35.  Trunca is its cut (TruncaCasas, TruncaDecimais, "T"): towards zero.
// The double routines nudge the value by a small bias first to undo binary
// error; an exact value needs no nudge, so 2,3449 stays 2,34 here.
enum class Arredondamento { MeioParaCima, Trunca };

// Which instalment of a split takes what the equal parts leave over.
enum class Sobra { NaPrimeira, NaUltima };

// A result outside the 64-bit range of the type (or a double that is not a
// number).  The message names the operation.
class EstouroDecimal : public std::overflow_error {
public:
    explicit EstouroDecimal(const char* operacao);
};

namespace decimal_detalhe {
[[noreturn]] void Estouro(const char* operacao);

inline qint64 Soma(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_add_overflow(a, b, &r)) Estouro("soma");
    return r;
}
inline qint64 Subtrai(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r)) Estouro("subtração");
    return r;
}
inline qint64 Multiplica(qint64 a, qint64 b) {
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r)) Estouro("multiplicação");
    return r;
}
}  // namespace decimal_detalhe

class Decimal10;

class Dinheiro {
public:
    static constexpr int Casas = 4;

    constexpr Dinheiro() = default;
    // The raw value in ten-thousandths: deUnidades(12345) is 1,2345.
    static constexpr Dinheiro deUnidades(qint64 unidades) { return Dinheiro(unidades); }
    constexpr qint64 unidades() const { return unidades_; }

    bool operator==(const Dinheiro&) const = default;
    auto operator<=>(const Dinheiro&) const = default;

    Dinheiro operator-() const { return Dinheiro(decimal_detalhe::Subtrai(0, unidades_)); }
    Dinheiro& operator+=(Dinheiro b) { unidades_ = decimal_detalhe::Soma(unidades_, b.unidades_); return *this; }
    Dinheiro& operator-=(Dinheiro b) { unidades_ = decimal_detalhe::Subtrai(unidades_, b.unidades_); return *this; }
    friend Dinheiro operator+(Dinheiro a, Dinheiro b) { return a += b; }
    friend Dinheiro operator-(Dinheiro a, Dinheiro b) { return a -= b; }
    // A whole number of items: exact, nothing to round.
    friend Dinheiro operator*(Dinheiro a, qint64 n) { return Dinheiro(decimal_detalhe::Multiplica(a.unidades_, n)); }
    friend Dinheiro operator*(qint64 n, Dinheiro a) { return a * n; }

    // Every operation below keeps `casas` decimals (0 to 4; cents unless told)
    // and throws std::invalid_argument for another count.
    Dinheiro arredondado(int casas = 2, Arredondamento modo = Arredondamento::MeioParaCima) const;
    // Times a quantity or a factor (0,18 for 18%).
    Dinheiro multiplicado(const Decimal10& fator, int casas = 2,
                          Arredondamento modo = Arredondamento::MeioParaCima) const;
    // The rate as the tax tables write it: percentual(18) is 18% of the value.
    // The division by 100 is exact, rounding happens once at the end.
    Dinheiro percentual(const Decimal10& taxa, int casas = 2,
                        Arredondamento modo = Arredondamento::MeioParaCima) const;
    // One share of `divisor` equal shares, rounded; std::invalid_argument for 0.
    Dinheiro dividido(qint64 divisor, int casas = 2, Arredondamento modo = Arredondamento::MeioParaCima) const;
    // `quantidade` instalments whose sum is exactly this value: each one cut
    // (towards zero) to `casas` decimals, and the one that `sobra` names takes
    // the difference, so it never has the opposite sign of the total.  When
    // the value itself has more decimals than `casas`, that instalment carries
    // them too.  std::invalid_argument for a quantity below 1.
    std::vector<Dinheiro> parcelas(int quantidade, Sobra sobra = Sobra::NaPrimeira, int casas = 2) const;

    // "1.234,56", "-0,01": thousands points, decimal comma, rounded half up
    // to `casas` decimals (0 to 4) for display.  Never "-0,00".
    QString texto(int casas = 2) const;
    // Brazilian text only, as typed on the screens: optional "-", digits with
    // or without thousands points (in groups of three), and a comma with up
    // to 4 decimals (further zeros are accepted).  "1234.56" is refused
    // rather than guessed: a point there separates thousands.  Blanks around
    // are ignored.  Empty when the text is not such a number or does not fit.
    static std::optional<Dinheiro> deTexto(const QString& texto);

    // The SQL literal, dot decimal and every place: "1234.5600", "-0.0100".
    QString textoSql() const;
    // The database's own text of a number: optional "-", digits, optional "."
    // and decimals, optional exponent ("1e-05").  Decimals beyond 4 are
    // rounded half up, as from a double column.  Empty for other text or a
    // value that does not fit.
    static std::optional<Dinheiro> deTextoSql(const QString& texto);

    // For a double column: the nearest double to this exact value.
    double paraDouble() const;
    // From a double column, through its 15-significant-digit text, rounded
    // half up to 4 decimals.  Exact round trip up to 99.999.999.999,9999.
    // Throws EstouroDecimal beyond the range and for infinities and NaN.
    static Dinheiro deDouble(double valor);

private:
    constexpr explicit Dinheiro(qint64 unidades) : unidades_(unidades) {}
    qint64 unidades_ = 0;
};

// Unit prices, quantities and rates: 10 decimals.
class Decimal10 {
public:
    static constexpr int Casas = 10;

    constexpr Decimal10() = default;
    // The raw value in units of 10^-10.
    static constexpr Decimal10 deUnidades(qint64 unidades) { return Decimal10(unidades); }
    // Whole numbers: a quantity of 3, a rate of 18 (%).
    static Decimal10 deInteiro(qint64 valor);
    // Exact: 4 decimals fit in 10.  EstouroDecimal from 922.337.203,6855 on.
    static Decimal10 de(Dinheiro valor);
    constexpr qint64 unidades() const { return unidades_; }

    bool operator==(const Decimal10&) const = default;
    auto operator<=>(const Decimal10&) const = default;

    Decimal10 operator-() const { return Decimal10(decimal_detalhe::Subtrai(0, unidades_)); }
    Decimal10& operator+=(Decimal10 b) { unidades_ = decimal_detalhe::Soma(unidades_, b.unidades_); return *this; }
    Decimal10& operator-=(Decimal10 b) { unidades_ = decimal_detalhe::Subtrai(unidades_, b.unidades_); return *this; }
    friend Decimal10 operator+(Decimal10 a, Decimal10 b) { return a += b; }
    friend Decimal10 operator-(Decimal10 a, Decimal10 b) { return a -= b; }

    // As money with `casas` decimals (0 to 4).
    Dinheiro emDinheiro(int casas = 2, Arredondamento modo = Arredondamento::MeioParaCima) const;

    // As Dinheiro's, with up to 10 decimals.
    QString texto(int casas = Casas) const;
    static std::optional<Decimal10> deTexto(const QString& texto);
    QString textoSql() const;  // "1.2345678901"
    static std::optional<Decimal10> deTextoSql(const QString& texto);
    double paraDouble() const;
    // Exact round trip while integer and decimal digits together are at most 15.
    static Decimal10 deDouble(double valor);

private:
    constexpr explicit Decimal10(qint64 unidades) : unidades_(unidades) {}
    qint64 unidades_ = 0;
};

// Quantity × unit price, computed exactly and rounded once to `casas`
// decimals (0 to 4) of money.
Dinheiro Multiplica(const Decimal10& quantidade, const Decimal10& precoUnitario, int casas = 2,
                    Arredondamento modo = Arredondamento::MeioParaCima);
