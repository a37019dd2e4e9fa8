#pragma once
// The one line builder of the text receipts: every coil, thermal and letter
// receipt builds its lines from these pieces, so that a column is cut, padded
// and numbered the same way everywhere.
//
// Widths count characters, printer control bytes included (a line that
// starts with SI, SO or DC2 has one character less for its text).  Numbers
// use "." for thousands and "," for decimals whatever the machine's locale,
// and are never written in exponent form: a value wider than its column
// prints whole and the line grows, because a receipt that hides the digits
// of an amount is worse than one that runs past its margin.

#include <QString>
#include <QStringList>

namespace LinhaRecibo {

// Printer control bytes that open a line (ESC/P): condensed, double width,
// back to normal pitch.
inline constexpr char16_t SI = 0x0F;
inline constexpr char16_t SO = 0x0E;
inline constexpr char16_t DC2 = 0x12;

// The first `largura` characters of the text.
QString Corta(const QString& texto, int largura);
// The characters from position `inicio` (from 1), at most `quantos`; empty
// past the end.
QString Fatia(const QString& texto, int inicio, int quantos);
// A text column: cut to its width and padded on the right with blanks.
QString Texto(const QString& texto, int largura);
// "1.234,56": thousands points, decimal comma, rounded half up to `decimais`
// decimals, never "-0,00", never an exponent.
QString Numero(double valor, int decimais = 2);
// A number column: the number padded on the left with blanks to the width
// (a longer number is kept whole).
QString NumeroColuna(double valor, int largura, int decimais = 2);
// A text right-aligned in the width (kept whole when longer).
QString Direita(const QString& texto, int largura);
// (largura − length) div 2 blanks before the text (none when it is as wide
// as the line or wider); the text itself is not cut.
QString Centro(const QString& texto, int largura);
// The centring of the thermal receipts: the text cut to the width, the
// blanks counted on it, then the text with its accents removed, cut again.
QString CentroSemAcento(const QString& texto, int largura);
// A row of the character across the width.
QString Traco(int largura, QChar caractere = u'-');
// A quantity as the counter reads it: "1", "2,5", "0,125" (no thousands, no
// trailing zeros).
QString Quantidade(double valor);
// Whether an amount printed "only when not zero" prints: rounded to two
// decimals, above 0.001.
bool ValorImprime(double valor);
// The text in consecutive slices of `largura` characters, as many as
// `fatias` (empty slices included, so the line count stays fixed).
QStringList Fatias(const QString& texto, int largura, int fatias);

}  // namespace LinhaRecibo
