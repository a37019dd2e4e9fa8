/*
 * Picks the receipt layout for a sale or service order by scanning a fixed list of rows, each
 * pairing a test on the workstation's settings with the layout and arguments to run. The tests
 * read nothing but the CondicaoDespacho handed in, so the same settings give the same row. Rows
 * are tried from the top and the scan stops at the first match, which makes their order part of
 * the rules. The copy count is worked out separately from its own setting.
 */
#include "printing/DespachoCaixa.h"

#include "core/Conversoes.h"

namespace {

QString Papel(const CondicaoDespacho& c) { return c.caixaPapel.trimmed(); }
// Either setting is enough, and the forced paper has no precedence: for a sale with "Bobina
// Térmica 41 colunas" stored and "Bobina Térmica 48 colunas" forced, row 3 is reached before row 5
// and wins.
bool PapelOuForcado(const CondicaoDespacho& c, const char16_t* texto) {
    const QString t = QString::fromUtf16(texto);
    return Papel(c) == t || c.papelForcado.trimmed() == t;
}
// Case is ignored, blanks are not: "os" counts as a service order, "os " does not.
bool EhOs(const CondicaoDespacho& c) { return c.tabelaMovimento.toUpper() == u"OS"; }

// Both macros give lambdas that capture nothing, as the plain function pointer in
// LinhaDespacho::condicao requires. Their argument must be a string literal.
#define PAPEL(texto) [](const CondicaoDespacho& c) { return Papel(c) == QStringLiteral(texto); }
// The empty u"" next to the literal turns the joined text into char16_t, the type PapelOuForcado
// takes.
#define PAPEL_OU_FORCADO(texto) [](const CondicaoDespacho& c) { return PapelOuForcado(c, u"" texto); }

}  // namespace

// Built at the first call and kept until the program ends, so references to its rows stay valid. A
// new row must go before row 26, whose condition holds for anything.
const std::vector<LinhaDespacho>& TabelaDespachoCaixa() {
    static const std::vector<LinhaDespacho> tabela = {
        {1, [](const CondicaoDespacho& c) { return c.caixaPapelOrdemServico == u"Bobina Térmica FastReport" && EhOs(c); },
         QStringLiteral("BalcaoFastReportImp"), QStringLiteral("Ordem de serviço"), {}, false, false},
        {2, PAPEL_OU_FORCADO("Genérica 48 colunas descrição em 2 linhas"), QStringLiteral("Generica48Desc2linhas"),
         QStringLiteral("Caixa"), {}, true, true},
        {3, PAPEL_OU_FORCADO("Bobina Térmica 41 colunas"), QStringLiteral("TermicaBobina4200_41col_8pixs"),
         QStringLiteral("Venda"), QStringLiteral("recpag"), true, false},
        {4, [](const CondicaoDespacho& c) { return !EhOs(c) && Papel(c) == u"Bobina Térmica FastReport"; },
         QStringLiteral("BalcaoFastReportImp"), QStringLiteral("Venda"), {}, false, false},
        {5, PAPEL_OU_FORCADO("Bobina Térmica 48 colunas"), QStringLiteral("TermicaBobina4200_48col_7pixs"),
         QStringLiteral("Venda"), QStringLiteral("recpag"), true, true},
        {6, PAPEL_OU_FORCADO("Térmica 48 colunas descrição em 2 linhas"), QStringLiteral("Termica48Desc2linhas"),
         QStringLiteral("@titulo"), QStringLiteral("recpag"), true, true},
        {7, [](const CondicaoDespacho& c) { return c.caixaPapel == u"A5"; }, QStringLiteral("NSimplesA5"), {}, {}, false,
         true},
        {8,
         [](const CondicaoDespacho& c) {
             return c.caixaPapel == u"A4" || c.caixaPapel == u"ESPECIAL COM DOLAR" || c.caixaPapel == u"CARTA" ||
                    c.caixaPapel == u"PERSONALIZADO";
         },
         QStringLiteral("ImprimirNotaA4"), {}, {}, false, true},
        {9, PAPEL("BOBINA DIRETO NA IMPRESSORA"), QStringLiteral("ImprimirBobinaDiretoImpressora"),
         QStringLiteral("@tituloCaixa"), {}, true, true},
        {10, PAPEL("CARTA RAPIDO"), QStringLiteral("ImprimirCartaRapido"), QStringLiteral("@tituloCaixa"), {}, true, true},
        {11, PAPEL("CARTA RAPIDO COMPRIMIDA"), QStringLiteral("ImprimirCartaRapidoComprimida"),
         QStringLiteral("@tituloCaixa"), {}, true, true},
        {12, PAPEL("BOBINA"), QStringLiteral("ImprimirBobina"), {}, {}, true, true},
        {13, PAPEL("BOBINA 16 cm"), QStringLiteral("ImprimirBobina16"), {}, {}, true, true},
        // The layout asked for prints nothing for this argument.
        {14, PAPEL("BEMATECH - TERMICA"), {}, QStringLiteral("CaixaTermica"), {}, true, true},
        {15, PAPEL("BOBINA 10 cm"), QStringLiteral("ImprimirBobina10Cm"), {}, {}, true, true},
        {16, PAPEL("BOBINA 12 cm"), QStringLiteral("ImprimirBobina12cm"), {}, {}, true, true},
        {17, [](const CondicaoDespacho& c) { return Papel(c) == u"BOBINA 15 cm" && c.tituloCaixa != u"Orçamento"; },
         {}, {}, {}, false, true},
        {18, PAPEL("BEMATECH - MP20CI"), QStringLiteral("ImprimirBobina12cmSemBarra"), QStringLiteral("CaixaCI"), {}, true,
         true},
        {19, PAPEL("BEMATECH - MP20MI"), QStringLiteral("ImprimirBobina12cmSemBarra"), QStringLiteral("CaixaMI"), {}, true,
         true},
        {20, PAPEL("BOBINA 12 cm sem Código de Barra"), QStringLiteral("ImprimirBobina12cmSemBarra"),
         QStringLiteral("CaixaMI"), {}, true, true},
        {21, PAPEL("EPSON TM-T20"), QStringLiteral("ImprimirEpsonT20"), {}, {}, true, true},
        {22, PAPEL("BEMATECH - MP4200 2 Linhas"), QStringLiteral("TermicaBobina4200_48col_7pixs2L"),
         QStringLiteral("Caixa"), {}, true, false},
        {23, PAPEL("BEMATECH - MP4200"), QStringLiteral("TermicaBobina4200_48col_7pixs"), QStringLiteral("Caixa"), {},
         true, false},
        {24, PAPEL("Papel de cartão de crédito"), QStringLiteral("ImprimirBobinaCartao"), {}, {}, true, true},
        {25, PAPEL("BOBINA 7 cm"), QStringLiteral("ImprimirBobina7cm"), {}, {}, true, true},
        {26, [](const CondicaoDespacho&) { return true; }, {}, {}, {}, false, false},
    };
    return tabela;
}

#undef PAPEL
#undef PAPEL_OU_FORCADO

const LinhaDespacho& EscolheLinhaDespacho(const CondicaoDespacho& condicao) {
    const auto& tabela = TabelaDespachoCaixa();
    for (const LinhaDespacho& l : tabela)
        if (l.condicao(condicao)) return l;
    // Row 26 accepts every setting, so the loop already returns; this keeps a valid reference
    // should the last row ever gain a condition.
    return tabela.back();
}

int ViasConfiguradas(const QString& caixaviasvenda) {
    bool ok = false;
    const int n = caixaviasvenda.trimmed().toInt(&ok);
    // The whole trimmed text must be a number: " 3 " gives 3, while "2,5", "-1" or a value too
    // large for an int gives 1. There is no upper limit.
    return ok && n > 1 ? n : 1;
}
