#pragma once
// Numbers, rounding and money.  Values are doubles; the rounding routines work
// through the decimal text of the value (as the screens show it), so that a
// price typed as 2.675 rounds as 2.675 and not as the binary value just below
// it.  Nothing here depends on the system locale.

#include <QString>
#include <QtGlobal>

// The value cut (not rounded) to `decimais` decimals (the installation's
// `Decimais`).  0 for values strictly between -0.001 and 0.001, for values of
// 16 or more integer digits (their general text has an exponent) and for
// infinities and NaN.
double TruncaDecimais(double valor, int decimais);
// The same with the installation's `Decimais` (2 before the global-state form exists).
double TruncaDecimais(double valor);

// Rounded half away from zero through the number text: Arredonda2 keeps at
// most 10 significant digits and 2 decimals, Arredonda4 12 digits and 4
// decimals, ArredondaCasas 10 digits and `casas` decimals.  Digits beyond the
// significant-digit limit are lost (above 99,999,999.99 Arredonda2 keeps fewer
// than 2 exact decimals).  Infinities and NaN come back unchanged.
double Arredonda2(double valor);
double Arredonda4(double valor);
double ArredondaCasas(int casas, double valor);
// Rounded to 7 decimals (at most 12 significant digits), then cut to `casas`.
double TruncaCasas(int casas, double valor);
double Absoluto(double valor);

// Rounding with the half-up correction used for prices: mode 2 rounds to
// `decimais` decimals, mode 3 to 3 and mode 4 to 4, and a value whose next
// decimal is 5 always goes up.  With `decimais` 0 or less, or another mode,
// the value comes back unchanged.
double ArredondaModo(int modo, double valor, int decimais);
double ArredondaModo(int modo, double valor);

// Integer part of a number text: "1.234,56" and "1234.99" give 1234; 0 when
// the text is not a number.
qint64 ParteInteira(const QString& numero);
// Up to three characters after the first comma, read as an integer:
// "1.234,56" gives 56, "0,5" gives 5; 0 without a comma or when not a number.
qint64 ParteDecimal(const QString& numero);

// Currency names of the country profile ("REAL"/"REAIS" in Brazil).  Empty
// names leave a trailing blank where the currency word would go.
struct NomesMoeda {
    QString singular;
    QString plural;
};

// The amount in Portuguese words, upper case and without accents, as printed
// on receipts, promissory notes and contracts: 1234.56 gives "UM MIL, DUZENTOS
// E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"; 0 gives "ZERO".  The
// sign is ignored; only the 12 lowest integer digits are spelled.
QString ValorPorExtenso(double valor, const NomesMoeda& moeda);
// With the names of the country profile (MoedaSingular, MoedaPlural).
QString ValorPorExtenso(double valor);

// The table of recently drawn ticket numbers (`randomico`).  The database
// implementation lives with the statement routines; tests use a fake.
class RegistroSorteios {
public:
    virtual ~RegistroSorteios() = default;
    // The server's date and time in the seconds count of DataHoraEmSegundos.
    virtual qint64 agoraEmSegundos() = 0;
    // Forgets the numbers drawn at or before that second.
    virtual void esqueceAte(qint64 segundos) = 0;
    virtual bool jaSorteado(qint64 numero) = 0;
    virtual void registra(qint64 numero, qint64 segundos) = 0;
};

// Gives up after this many draws that all hit a number still in the window.
inline constexpr int MaximoSorteiosAleatorios = 1000;

// A random whole number in 0 .. limite-1 not drawn in the last `minutos`
// minutes, recorded as drawn now.  -1 (and an activity-log entry) when no free
// number turned up within MaximoSorteiosAleatorios draws, or when `limite` is
// not positive: every number may be taken within the window, and the caller
// must not wait for ever.
qint64 NumeroAleatorio(qint64 limite, int minutos, RegistroSorteios& registro);
