#pragma once
// The column rules of the generic listings: how a filled column writes the
// value of its field, by the field's origin format (O) and the column's
// format hint (K), the first matching rule of the column's list winning.

#include <QString>

enum class RegraColuna {
    M2,  // O or K "#,##0.00": thousands points, two decimals (TGenerico05: the configured decimals)
    M3,  // O or K "#,##0.000": three decimals
    DC,  // O or K "DD/MM/AA": "dd/mm/" and the year's last two digits, centred
    DN,  // O or K "DD/MM/AA": the same, alignment unchanged
    DK,  // K "DD/MM/AA": the same, alignment unchanged
    DL,  // K "DD/MM/AA": dd/mm/yyyy, alignment unchanged
    H,   // O "hh:mm": the first five characters, centred
    DH,  // K "dd/mm/yy hh:mm": date with two-digit year and the time, centred
    T,   // the text unchanged
};

enum class FormListagem { Generico01, Generico05 };

struct ValorColuna {
    QString texto;
    bool centraliza = false;
};

// The text of column `coluna` (1-based) of the form for a field whose
// display text is `texto` ("dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", "1.234,5"...).
// decimais: the configured decimals for TGenerico05's amounts.  Columns
// without rules give the text unchanged.
ValorColuna PreencheColuna(FormListagem form, int coluna, const QString& origem, const QString& formato,
                           const QString& texto, int decimais = 2);
// Whether the column of the form is filled by the form (else bound).
bool ColunaPreenchida(FormListagem form, int coluna);

// The row colour alternation of the listings: white first, then light yellow.
struct AlternanciaLinhas {
    bool amarela = false;
    // The colour of the next row, as 0xRRGGBB, and the state moved on.
    unsigned proxima() {
        const unsigned cor = amarela ? 0xFFFFDFu : 0xFFFFFFu;
        amarela = !amarela;
        return cor;
    }
};
// One alternation per form program-wide (TGenerico02 keeps one per listing).
inline AlternanciaLinhas AlternanciaGenerico01;
inline AlternanciaLinhas AlternanciaGenerico05;
// The one alternation of every TImpGenerico01 listing of the run.
inline AlternanciaLinhas AlternanciaImpGenerico01;
