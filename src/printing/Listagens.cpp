/*
 * Decides what a listing column shows for a field, from the form, the column number and two format
 * hints. PreencheColuna finds the column's entry in the table, tries its rules in order and
 * returns at the first one whose format matches, with the converted text and whether to centre it.
 * A column without an entry gives its text back untouched. The table is constant, so calls do not
 * affect one another.
 */
#include "printing/Listagens.h"

#include "core/Conversoes.h"
#include "platform/sys/MascaraNumerica.h"

#include <QList>


namespace {

struct Regras {
    FormListagem form;
    QList<int> colunas;
    QList<RegraColuna> regras;
};

using R = RegraColuna;
// Built once, on the first call. A column number stands in a single entry per form, and the order
// inside its rule list decides which rule is tried first; T closes each list because it accepts
// whatever is left.
const QList<Regras>& Tabela() {
    static const QList<Regras> t{
        {FormListagem::Generico01, {1}, {R::M2, R::M3, R::H, R::DH, R::DC, R::T}},
        {FormListagem::Generico01, {2}, {R::M2, R::M3, R::H, R::DC, R::T}},
        {FormListagem::Generico01, {3}, {R::M2, R::M3, R::H, R::T}},
        {FormListagem::Generico01, {4, 5}, {R::M2, R::M3, R::DK, R::H, R::T}},
        {FormListagem::Generico01, {8, 10}, {R::DC, R::M2, R::M3, R::H, R::T}},
        {FormListagem::Generico01, {12}, {R::M2, R::M3, R::DL, R::H, R::T}},
        {FormListagem::Generico05, {2}, {R::M2, R::H, R::DN, R::T}},
        {FormListagem::Generico05, {3, 5, 8}, {R::M2, R::H, R::T}},
        {FormListagem::Generico05, {4}, {R::M2, R::DK, R::H, R::T}},
        {FormListagem::Generico05, {12}, {R::M2, R::DL, R::H, R::T}},
    };
    return t;
}

// With no decimals the mask must lose its point as well: 3 gives #,##0.000 and 0 gives #,##0.
QString Milhares(double v, int casas) {
    return FormataValorMascara(v, casas > 0 ? QStringLiteral("#,##0.") + QString(casas, u'0') : QStringLiteral("#,##0"));
}

// "dd/mm/" and the two last digits of the year of a "dd/mm/yyyy..." text.
QString DataCurta(const QString& t) { return t.left(6) + t.mid(6, 4).right(2); }

// Pads day and month and completes a two-digit year with 20, so 5/3/24 becomes 05/03/2024. A text
// that does not split into three parts at the slashes comes back whole.
QString DataLonga(const QString& t) {
    const QStringList p = t.left(10).split(u'/');
    if (p.size() != 3)
        return t;
    QString ano = p[2].trimmed();
    if (ano.size() == 2)
        ano = QStringLiteral("20") + ano;
    return p[0].rightJustified(2, u'0') + u'/' + p[1].rightJustified(2, u'0') + u'/' + ano;
}

}  // namespace

bool ColunaPreenchida(FormListagem form, int coluna) {
    for (const Regras& r : Tabela())
        if (r.form == form && r.colunas.contains(coluna))
            return true;
    return form == FormListagem::Generico01 && coluna == 1;
}

ValorColuna PreencheColuna(FormListagem form, int coluna, const QString& o, const QString& k, const QString& texto,
                           int decimais) {
    const Regras* regras = nullptr;
    for (const Regras& r : Tabela())
        if (r.form == form && r.colunas.contains(coluna))
            regras = &r;
    if (!regras)
        return {texto, false};
    const auto ou = [&](const char16_t* f) { return o == QStringView(f) || k == QStringView(f); };
    // Amounts are read with their thousands points taken out.
    const auto numero = [&] { return TextoParaFloat(QString(texto).remove(u'.')); };
    for (RegraColuna r : regras->regras) {
        switch (r) {
        case R::M2:
            if (ou(u"#,##0.00"))
                return {Milhares(numero(), form == FormListagem::Generico05 ? decimais : 2), false};
            break;
        case R::M3:
            if (ou(u"#,##0.000"))
                return {Milhares(numero(), 3), false};
            break;
        case R::DC:
            if (ou(u"DD/MM/AA"))
                return {DataCurta(texto), true};
            break;
        case R::DN:
            if (ou(u"DD/MM/AA"))
                return {DataCurta(texto), false};
            break;
        case R::DK:
            if (k == u"DD/MM/AA")
                return {DataCurta(texto), false};
            break;
        case R::DL:
            if (k == u"DD/MM/AA")
                return {DataLonga(texto), false};
            break;
        case R::H:
            if (o == u"hh:mm")
                return {texto.left(5), true};
            break;
        case R::DH:
            // Character 10 is the blank after the date, so 05/03/2024 14:30:00 gives 05/03/24, a
            // blank and 14:30, without the seconds.
            if (k == u"dd/mm/yy hh:mm")
                return {DataCurta(texto) + texto.mid(10, 6), true};
            break;
        case R::T:
            return {texto, false};
        }
    }
    return {texto, false};
}
