// The model-55 rules of the groups and checks, without the database.
#include "fiscal/EmissaoComum.h"
#include "fiscal/EmissaoNfe.h"
#include "fiscal/ImpostosNfce.h"

#include <QFile>
#include <vector>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace fiscal;

namespace {

// Amounts in the tables below are written as doubles for readability and converted here, so the
// expectations compare Dinheiro with Dinheiro and not raw floating-point values.
Dinheiro Din(double v) { return Dinheiro::deDouble(v); }
Decimal10 Dec(double v) { return Decimal10::deDouble(v); }

TEST(RegrasNfe, InscricaoDoDestinatario) {
    // "ISENTA" in either case means exempt (2) and empties the registration, while "Isento" is not
    // that word and passes through as a registration with indicator 1. Punctuation is stripped, so
    // 12.345.678 becomes 12345678. A blank registration gives 9, and so does a recipient abroad
    // even when a number is filled in.
    const struct { const char* inscricao; bool exterior; int ind; const char* ie; } casos[] = {
        {"ISENTA", false, 2, ""},         {"isenta", false, 2, ""},
        {"Isento", false, 1, "Isento"},   {"", false, 9, ""},
        {"12.345.678", false, 1, "12345678"}, {"12345678", true, 9, ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.inscricao);
        const InscricaoDestino r = InscricaoDestinatario(QString::fromUtf8(k.inscricao), k.exterior);
        EXPECT_EQ(r.indIEDest, k.ind);
        EXPECT_EQ(r.IE, QString::fromUtf8(k.ie));
    }
}

TEST(RegrasNfe, DestinoPaisPresencaFreteETipo) {
    // states compared trimmed and in capitals: "sp" for an issuer in "SP" is intrastate
    EXPECT_EQ(DestinoOperacao(QString(), QStringLiteral("sp"), QStringLiteral("SP")), 1);
    EXPECT_EQ(DestinoOperacao(QString(), QStringLiteral("SP "), QStringLiteral("BA")), 2);
    // "EX" stands in the state field for a recipient abroad, so it must be tested before the plain
    // comparison of states: "EX" against "BA" would otherwise come out as interstate (2).
    EXPECT_EQ(DestinoOperacao(QString(), QStringLiteral("ex"), QStringLiteral("BA")), 3);
    // Both states are BA, which alone would give 1, so the 2 can come from nothing but the typed
    // code.
    EXPECT_EQ(DestinoOperacao(QStringLiteral("2"), QStringLiteral("BA"), QStringLiteral("BA")), 2) << "the typed code wins";

    const PaisDestino argentina = PaisDoDestinatario(QStringLiteral("ARGENTINA"), QStringLiteral("0063"));
    EXPECT_EQ(argentina.cPais, 63);
    EXPECT_EQ(argentina.xPais, QStringLiteral("ARGENTINA"));
    // Without a country code the fallback replaces code and name together. Keeping the typed name
    // beside 1058 would put a country and a code that disagree on the note.
    const PaisDestino desconhecido = PaisDoDestinatario(QStringLiteral("ATLANTIDA"), QString());
    EXPECT_EQ(desconhecido.cPais, 1058);
    EXPECT_EQ(desconhecido.xPais, QStringLiteral("BRASIL"));

    // An empty text falls to 0, the same as "Não se aplica", and not to 9, which belongs to
    // "Outros". The accented text is why the table is read as UTF-8.
    const struct { const char* texto; int ind; } presencas[] = {
        {"Presencial", 1}, {"Internet", 2}, {"Teleatendimento", 3}, {"Outros", 9}, {"Não se aplica", 0}, {"", 0}};
    for (const auto& p : presencas) EXPECT_EQ(PresencaComprador(QString::fromUtf8(p.texto)), p.ind) << p.texto;

    EXPECT_EQ(ModalidadeFrete(0), 0);
    EXPECT_EQ(ModalidadeFrete(2), 2);
    // The sale's option 3 is not passed on as it stands like 0 and 2 but is mapped to 9, so the
    // stored number cannot be copied straight to the note.
    EXPECT_EQ(ModalidadeFrete(3), 9);
    // The direction comes from the prefix of the document number: CP and DV are entries (0), VN is
    // an exit (1), and a note without a number counts as an exit.
    EXPECT_EQ(TipoOperacaoNfe(QStringLiteral("CP-0001")), 0);
    EXPECT_EQ(TipoOperacaoNfe(QStringLiteral("DV-0001")), 0);
    EXPECT_EQ(TipoOperacaoNfe(QStringLiteral("VN-0001")), 1);
    EXPECT_EQ(TipoOperacaoNfe(QString()), 1);
    // The header's freight is split evenly by the number of lines, 10 / 4 = 2.50 each. With no
    // lines the answer is zero, which keeps the division from being reached.
    EXPECT_EQ(FreteDoItem(Din(10), 4), Din(2.5));
    EXPECT_EQ(FreteDoItem(Din(10), 0), Dinheiro());
}

// The destination state's share goes on a note to a final consumer of
// another state who pays no ICMS, from an issuer who owes it: the normal
// regime and the Simples Nacional over its sub-limit do, the Simples
// Nacional does not (its clause of the ICMS agreement 93/2015 suspended,
// rule 694 not asking CRT 1 for the group).
TEST(RegrasNfe, GrupoDaUfDeDestinoSoDeQuemDeveAPartilha) {
    // The third row, 3/2/1/9, is the reference. Each row after it changes one field, the
    // destination, the final consumer or the taxpayer indicator, and that alone is enough to drop
    // the group. The first two rows change the regime instead.
    const struct {
        const char* caso;
        int crt, idDest, indFinal, indIEDest;
        bool grupo;
    } casos[] = {
        {"Simples Nacional", 1, 2, 1, 9, false},
        {"Simples Nacional over the sub-limit", 2, 2, 1, 9, true},
        {"normal regime", 3, 2, 1, 9, true},
        {"normal regime, inside the state", 3, 1, 1, 9, false},
        {"normal regime, no final consumer", 3, 2, 0, 9, false},
        {"normal regime, a taxpayer", 3, 2, 1, 1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        nfe::Documento d;
        d.emitente.CRT = c.crt;
        d.ide.idDest = c.idDest;
        d.ide.indFinal = c.indFinal;
        nfe::Destinatario dest;
        dest.CPF = QStringLiteral("12345678909");
        dest.indIEDest = c.indIEDest;
        // The recipient is filled before it is assigned, because the document takes a copy and
        // later changes to the local one would not reach it.
        d.dest = dest;
        EXPECT_EQ(GrupoUfDestino(d), c.grupo);
    }
}

// An amount of the header spread over the lines in cents: the lines add up
// to the header, the rounding on the last line.
TEST(RegrasNfe, RateioEmCentavosSomaOTotal) {
    // Every line but the last takes the rounded quotient, and the last takes what remains. For
    // 0.05 over 3 the quotient 0.0167 rounds up to 0.02, two lines use 0.04 and the last gets
    // 0.01, less than the others. For 0.01 over 2 the first line takes the whole cent and the last
    // gets zero.
    struct {
        double total;
        qint64 linhas;
        QList<double> partes;
    } casos[] = {
        {10, 3, {3.33, 3.33, 3.34}},
        {10, 4, {2.5, 2.5, 2.5, 2.5}},
        {0.05, 3, {0.02, 0.02, 0.01}},
        {100, 1, {100}},
        {0.01, 2, {0.01, 0}},
    };
    for (const auto& c : casos) {
        Dinheiro soma;
        for (qint64 i = 0; i < c.linhas; ++i) {
            const Dinheiro parte = RateioDoItem(Din(c.total), c.linhas, i);
            EXPECT_EQ(parte, Din(c.partes[i])) << c.total << " / " << c.linhas << " linha " << i;
            // A share must already be in whole cents. A hidden fraction could still add up to the
            // total here and yet differ from the total once each line is printed with two
            // decimals.
            EXPECT_EQ(parte, parte.arredondado(2));
            soma += parte;
        }
        EXPECT_EQ(soma, Din(c.total));
    }
    // Zero lines, and an index past the end (indexes start at 0, so 3 is outside three lines),
    // both give zero instead of a share.
    EXPECT_EQ(RateioDoItem(Din(10), 0, 0), Dinheiro());
    EXPECT_EQ(RateioDoItem(Din(10), 3, 3), Dinheiro());
}

TEST(RegrasNfe, PrecoDoItemCortaOuArredonda) {
    // The second argument is a percentage added to the unit price: 10 plus 5% is 10.50, times 3 is
    // 31.50.
    const PrecoItem acrescimo = PrecoDoItem(Din(10), Dec(5), Dec(3), QStringLiteral("T"));
    EXPECT_EQ(acrescimo.vUnCom, Dec(10.5));
    EXPECT_EQ(acrescimo.vProd, Din(31.5));
    // The last argument chooses how the product is brought to cents: 3.3333 x 3 = 9.9999 is cut to
    // 9.99 with "T" and rounded to 10.00 with "A".
    EXPECT_EQ(PrecoDoItem(Din(3.3333), Dec(0), Dec(3), QStringLiteral("T")).vProd, Din(9.99));
    EXPECT_EQ(PrecoDoItem(Din(3.3333), Dec(0), Dec(3), QStringLiteral("A")).vProd, Din(10.00));
}

TEST(RegrasNfe, GtinECfopDoItem) {
    EXPECT_EQ(GtinDoItem(QStringLiteral("7891234567895"), false, true), QStringLiteral("7891234567895"));
    // A code of the wrong length or with a character other than a digit is replaced by the literal
    // "SEM GTIN", not cleaned up: the hyphen in the next case is not stripped, although the CFOP
    // below does lose its dot.
    EXPECT_EQ(GtinDoItem(QStringLiteral("1234567"), false, true), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(GtinDoItem(QStringLiteral("789123-4567895"), false, true), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(GtinDoItem(QStringLiteral("7891234567895"), true, true), QStringLiteral("SEM GTIN")) << "a serial number";
    EXPECT_EQ(GtinDoItem(QStringLiteral("7891234567895"), false, false), QStringLiteral("SEM GTIN")) << "option off";
    // The first CFOP wins when it is filled, and the second is the fallback. With both blank the
    // result is the text "0", not an empty string.
    EXPECT_EQ(CfopDoItem(QStringLiteral("5.656"), QStringLiteral("5102")), QStringLiteral("5656"));
    EXPECT_TRUE(CfopCombustivel(5656));
    EXPECT_FALSE(CfopCombustivel(5668));
    EXPECT_EQ(CfopDoItem(QString(), QStringLiteral("6.102")), QStringLiteral("6102"));
    EXPECT_EQ(CfopDoItem(QString(), QString()), QStringLiteral("0"));
}

// A line's ICMS after the movement's item calculation ran for it alone: the
// Simples Nacional ST from the calculation, the typed values, the CSOSN 202
// recalculation and the retained ST, in that order.
TEST(RegrasNfe, IcmsDaLinhaAposOCalculoDosItens) {
    const struct Caso {
        const char* nome;
        const char* sittrib;
        double icms, icmsSt, mva;
        // The four amounts are, in order, the own base, the own ICMS, the ST base and the ST
        // value. The zeros given for the own part in the 201 rows leave a zero own ICMS, so there
        // the whole ST is retained.
        IcmsCalculadoLinha calculado;
        bool simples, csosn202, destacar;
        std::optional<double> stDigitado;
        // the group before: own base and value, ST base and value
        double antesBc, antesIcms, antesBcSt, antesSt;
        // after
        double bc, vIcms, bcSt, st, pSt, retido;
    } casos[] = {
        {"201: the ST of the calculation and the line's ST rate", "0201", 0, 18, 0.4,
         {Din(0), Din(0), Din(154), Din(27.72)}, true, false, false, std::nullopt,
         0, 0, 150, 27, 0, 0, 154, 27.72, 18, 27.72},
        {"201 without ST from the calculation: none", "0201", 0, 18, 0.4,
         {Din(0), Din(0), Din(0), Din(0)}, true, false, false, std::nullopt,
         0, 0, 150, 27, 0, 0, 0, 0, 18, 0},
        {"900 highlighted off: own ICMS zeroed", "0900", 18, 18, 0,
         {Din(100), Din(18), Din(100), Din(18)}, true, false, true, std::nullopt,
         100, 18, 0, 0, 0, 0, 100, 18, 18, 18},
        {"typed ST wins over the calculation", "0201", 0, 18, 0,
         {Din(0), Din(0), Din(100), Din(18)}, true, false, false, 5.0,
         0, 0, 0, 0, 0, 0, 100, 5, 18, 5},
        {"202 of a Simples company: ICMS and ST of the calculation, ST to cents", "0202", 18, 18, 0.4,
         {Din(100), Din(18), Din(154.0049), Din(27.7251)}, true, true, false, 5.0,
         0, 0, 0, 0, 100, 18, 154, 27.73, 18, 9.73},
        {"202 under the formulas: recalculated all the same", "0202", 18, 18, 0,
         {Din(100), Din(18), Din(118), Din(21.24)}, false, true, false, std::nullopt,
         90, 16.2, 110, 19.8, 100, 18, 118, 21.24, 0, 3.24},
        {"normal regime: only the retained ST, never negative", "010", 18, 18, 0,
         {}, false, false, false, std::nullopt,
         100, 18, 55.56, 10, 100, 18, 55.56, 10, 0, 8},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        LinhaImpostoNfce l;
        l.sittrib = QString::fromLatin1(k.sittrib);
        l.icms = Dec(k.icms);
        l.icmsSubstituicao = Dec(k.icmsSt);
        l.mva = Dec(k.mva);
        // The typed value is set only when the case has one, so a line without a typed ST keeps
        // the field's default. In the 201 row a typed 5 replaces the calculated 18 but leaves the
        // ST base at 100; in the 202 row the later recalculation overrides the typed 5 with 27.73.
        if (k.stDigitado) l.valorIcmsST = Din(*k.stDigitado);
        nfe::Icms c;
        c.vBC = Din(k.antesBc);
        c.vICMS = Din(k.antesIcms);
        c.vBCST = Din(k.antesBcSt);
        c.vICMSST = Din(k.antesSt);
        // The group is changed in place, and the order shows in the results. In the 900 row the
        // own ICMS is zeroed before the retained ST is taken, giving 18 - 0 = 18 and not 18 - 18 =
        // 0. In the first 202 row the ST is rounded first, 27.7251 to 27.73, and then 27.73 - 18 =
        // 9.73 is retained.
        AjustaIcmsCalculado(c, l, k.calculado, k.simples, k.csosn202, k.destacar);
        EXPECT_EQ(c.vBC, Din(k.bc));
        EXPECT_EQ(c.vICMS, Din(k.vIcms));
        EXPECT_EQ(c.vBCST, Din(k.bcSt));
        EXPECT_EQ(c.vICMSST, Din(k.st));
        // The ST rate is written for a Simples company alone: the last two rows also have a line
        // rate of 18 but leave the group's rate at zero.
        EXPECT_EQ(c.pICMSST, Dec(k.pSt));
        EXPECT_EQ(c.vBCSTRet, c.vBCST);
        // The retained value is the distance between the ST and the own ICMS, whichever is larger.
        // In the last row 10 - 18 gives 8, not -8 and not zero.
        EXPECT_EQ(c.vICMSSTRet, Din(k.retido));
    }
}

// The item ICMS of the note's lines (model 55).
TEST(RegrasNfe, IcmsDoItem) {
    ContextoImpostoNfce normal;
    normal.modelo = 55;
    normal.crt = RegimeCrt::Normal;
    normal.tipoMovimento = QStringLiteral("VN");
    normal.cstPisPadrao = normal.cstCofinsPadrao = QStringLiteral("07");
    LinhaImpostoNfce l;
    l.sittrib = QStringLiteral("000");
    l.total = Din(1000);
    l.icms = Dec(18);
    ImpostoItemNfce r = CalculaImpostoItemNfce(l, normal);
    EXPECT_EQ(r.icms.grupo, QStringLiteral("ICMS00"));
    EXPECT_EQ(r.icms.vBC, Din(1000));
    EXPECT_EQ(r.icms.vICMS, Din(180));
    // The reduction is a percentage taken off the base: 1000 less 33.33% is 666.70, and 18% of
    // that is 120.006. The expectation is built from units of a ten-thousandth, so 1200060 is
    // 120.0060 and a result rounded to cents would fail.
    l.reducaoBase = Dec(33.33);
    r = CalculaImpostoItemNfce(l, normal);
    EXPECT_EQ(r.icms.vBC, Din(666.70));
    EXPECT_EQ(r.icms.vICMS, Dinheiro::deUnidades(1200060)) << "120,006: four decimals kept";

    LinhaImpostoNfce st;
    st.sittrib = QStringLiteral("010");
    st.total = Din(100);
    st.icms = Dec(18);
    // The margin is a fraction, 0.4 for 40%, while the ICMS rates are percentages. The IPI enters
    // the ST base and not the own one: (100 + 10) x 1.4 = 154, and 18% of it is 27.72.
    st.mva = Dec(0.4);
    st.icmsSubstituicao = Dec(18);
    st.vlipi = Din(10);
    r = CalculaImpostoItemNfce(st, normal);
    EXPECT_EQ(r.icms.vBCST, Din(154));
    EXPECT_EQ(r.icms.vICMSST, Din(27.72));
    ContextoImpostoNfce retido = normal;
    // With this flag the own ICMS is deducted from the ST, 27.72 - 18 = 9.72. Without it the ST
    // above stays gross.
    retido.calcularIcmsRetido = true;
    r = CalculaImpostoItemNfce(st, retido);
    EXPECT_EQ(r.icms.vICMS, Din(18));
    EXPECT_EQ(r.icms.vICMSST, Din(9.72));

    ContextoImpostoNfce simples = normal;
    simples.crt = RegimeCrt::Simples;
    LinhaImpostoNfce sn;
    sn.sittrib = QStringLiteral("0101");
    sn.total = Din(1000);
    // For CSOSN 101 the line's ICMS rate is read as the credit rate: 2.5% of 1000 is a credit of
    // 25. The same field set to 18 under CSOSN 102 produces nothing.
    sn.icms = Dec(2.5);
    r = CalculaImpostoItemNfce(sn, simples);
    EXPECT_EQ(r.icms.pCredSN, Dec(2.5));
    EXPECT_EQ(r.icms.vCredICMSSN, Din(25));
    sn.sittrib = QStringLiteral("0102");
    sn.icms = Dec(18);
    r = CalculaImpostoItemNfce(sn, simples);
    EXPECT_EQ(r.icms.vBC, Dinheiro());
    EXPECT_EQ(r.icms.vCredICMSSN, Dinheiro()) << "CSOSN 102: no base, no credit";

    // CRT 2 fits neither kind of code: every line is refused.
    ContextoImpostoNfce excesso = normal;
    excesso.crt = RegimeCrt::SimplesExcesso;
    // A refusal comes back as text in the result. It names the regime the line's code belongs to:
    // the three-digit CST asks for 3, the four-digit CSOSN for 1.
    EXPECT_TRUE(CalculaImpostoItemNfce(l, excesso).recusa.contains(QStringLiteral("deve ser 3")));
    EXPECT_TRUE(CalculaImpostoItemNfce(sn, excesso).recusa.contains(QStringLiteral("deve ser 1")));

    // The alternative import calculation on a purchase line from abroad.
    ContextoImpostoNfce importacao = normal;
    importacao.tipoMovimento = QStringLiteral("CP");
    importacao.estrangeiro = true;
    importacao.importacaoAlternativa = true;
    // The sum of the lines equals this line's total, so the whole import value of 100 falls on it.
    importacao.somaTotaisLinhas = Din(1000);
    importacao.valorImportacao = Din(100);
    LinhaImpostoNfce imp;
    imp.sittrib = QStringLiteral("100");
    imp.tipo = QStringLiteral("2");
    imp.total = Din(1000);
    imp.icms = Dec(18);
    imp.pisvpis = Din(16.5);
    imp.cofvcofins = Din(76);
    imp.despesaaduaneira = Din(10);
    imp.piscst = imp.cofcst = QStringLiteral("50");
    r = CalculaImpostoItemNfce(imp, importacao);
    // The tax is part of its own base: 1000 + 100 + 16.50 + 76 + 10 = 1202.50, divided by 1 -
    // 0.18, gives 1466.46, and 18% of that is 263.96. Unlike the reduced base above, these amounts
    // end in whole cents.
    EXPECT_EQ(r.icms.vBC, Din(1466.46));
    EXPECT_EQ(r.icms.vICMS, Din(263.96));
}

TEST(RegrasNfe, PagamentoEDuplicata) {
    // The name decides for cash and cheques, the flags for cards and the type for the rest. A card
    // is 03 on term and 04 otherwise. The type is compared with its case, so "Vale Refeição" stays
    // at 99 while the capitals give 11, and a cheque named with a term in days is 99 too.
    const struct { const char* nome; const char* tipo; bool cartao; bool prazo; const char* tPag; } casos[] = {
        {"Dinheiro", "", false, false, "01"},
        {"Cheque pré", "", false, false, "02"},
        {"Cheque 30 dias", "", false, false, "99"},
        {"Cartão Visa", "", true, false, "04"},
        {"Cartão Visa", "", true, true, "03"},
        {"Boleto", "DUPLICATA MERCANTIL", false, true, "14"},
        {"Ticket", "Vale Refeição", false, false, "99"},
        {"Ticket", "VALE REFEIÇÃO", false, false, "11"},
        {"Outra", "", false, false, "99"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.nome) + " / " + k.tipo);
        EXPECT_EQ(TipoPagamentoNfe(QString::fromUtf8(k.nome), QString::fromUtf8(k.tipo), k.cartao, k.prazo),
                  QString::fromLatin1(k.tPag));
    }
    // The installment number after the "F" is padded to three digits: F01 becomes 001.
    EXPECT_EQ(NumeroDuplicata(QStringLiteral("VN-00000001/26-F01")), QStringLiteral("001"));
    EXPECT_EQ(NumeroDuplicata(QStringLiteral("VN-00000001/26-F12")), QStringLiteral("012"));
}

TEST(RegrasNfe, ChecagensDoComando) {
    // The accepted series run from 900 to 999, both ends included, so the table takes each limit
    // and its neighbour outside.
    for (const auto& [serie, aceita] : {std::pair{899, false}, {900, true}, {999, true}, {1000, false}})
        EXPECT_EQ(SerieScanValida(serie), aceita) << serie;
    // The answer is true only when both values occur in the list. An empty list or a uniform one,
    // whichever its value, is not mixed.
    EXPECT_FALSE(TributosMisturados({}));
    EXPECT_FALSE(TributosMisturados({true, true}));
    EXPECT_FALSE(TributosMisturados({false, false, false}));
    EXPECT_TRUE(TributosMisturados({false, true, false}));

    // One record is changed step by step, so each check inherits the fields set before it. By the
    // last one the status is still blank, and the key of spaces alone turns the answer to false.
    RegistroDanfe r;
    r.recno = QStringLiteral("1");
    r.danfe = QStringLiteral("29261212345678000195550010000000011000000011-nfe");
    r.autorizacao = QStringLiteral("Pendente Autorização");
    EXPECT_FALSE(NotaJaEmitida(r));
    r.autorizacao = QStringLiteral("DPEC");
    EXPECT_FALSE(NotaJaEmitida(r));
    r.autorizacao = QStringLiteral("Autorizado");
    EXPECT_TRUE(NotaJaEmitida(r));
    r.autorizacao.clear();
    EXPECT_TRUE(NotaJaEmitida(r)) << "a key with a blank status counts as issued";
    r.danfe = QStringLiteral("  ");
    EXPECT_FALSE(NotaJaEmitida(r));
}

TEST(RegrasNfe, TextoEntreTags) {
    // The output is seeded so that a failed search can be told from an empty result: when the tags
    // are not found in order, the caller's text must stay untouched.
    QString r = QStringLiteral("antes");
    ExtractBetweenTags(QStringLiteral("<a><chNFe>123</chNFe></a>"), QStringLiteral("<chNFe>"), r, QStringLiteral("</chNFe>"));
    EXPECT_EQ(r, QStringLiteral("123"));
    r = QStringLiteral("antes");
    ExtractBetweenTags(QStringLiteral("<CHNFE>9</chnfe>"), QStringLiteral("<chNFe>"), r, QStringLiteral("</chNFe>"));
    EXPECT_EQ(r, QStringLiteral("9")) << "case is ignored";
    r = QStringLiteral("antes");
    ExtractBetweenTags(QStringLiteral("sem a tag"), QStringLiteral("<chNFe>"), r, QStringLiteral("</chNFe>"));
    EXPECT_EQ(r, QStringLiteral("antes"));
    // The output is not seeded again here. It still holds "antes" because the case before must
    // have left it alone.
    ExtractBetweenTags(QStringLiteral("</chNFe>1<chNFe>"), QStringLiteral("<chNFe>"), r, QStringLiteral("</chNFe>"));
    EXPECT_EQ(r, QStringLiteral("antes")) << "closing tag first";
}

// The screen's external program: waited for, it has run when the call
// returns; not waited for, it is started on its own; a missing program
// starts nothing.
TEST(RegrasNfe, ExecutaProgramaIniciaOProcesso) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("saida.txt"));
    // The command is quoted inside the argument string so that the shell receives it as the single
    // argument after -c. Split at its spaces, the shell would run a bare echo and write no file.
    EXPECT_GT(ExecutaPrograma(QStringLiteral("/bin/sh"), QStringLiteral("-c \"echo feito > ") + arquivo + QStringLiteral("\""),
                              true, false),
              0);
    // The file is opened at once, with no retry, so this fails if the call returns before the
    // program has finished.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the waited program wrote its file before the call returned";
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("feito"));
    EXPECT_GT(ExecutaPrograma(QStringLiteral("/bin/true"), QString(), false, true), 0);
    // Zero is the sign of a program that could not be started, even when waiting is asked for. A
    // started one gives a positive number, waited for or not.
    EXPECT_EQ(ExecutaPrograma(QStringLiteral("/nao/existe/programa"), QStringLiteral("/s"), true, true), 0);
}

}  // namespace

// Freight, insurance, discount and other charges on the items, in cents,
// adding up to the note's totals (what the authority checks).
TEST(RegrasNfe, TotaisRepartidosNosItensEmCentavos) {
    // Amounts are parsed from text with a decimal comma, which gives values such as 0,3333
    // exactly. The result is dereferenced at once, so each literal in the table must be a valid
    // amount.
    const auto d = [](const char* t) { return *Dinheiro::deTexto(QString::fromLatin1(t)); };
    struct Caso {
        const char* nome;
        std::vector<const char*> produtos, itens;  // each item's vProd and its own discount
        const char* total;
        std::vector<const char*> esperado;
    };
    // Shares follow the items' values: of 10,00 over 100, 50 and 50 the first takes 5,00 and the
    // others 2,50. Items that carry their own amounts keep them: 1,25 and 0,75 are not evened out
    // to 1,00 each, and 0,3333 twice is rounded to 0,33, leaving 0,34 for the last.
    const Caso casos[] = {
        {"desconto do total, itens sem desconto", {"10,00", "10,00", "10,00"}, {"0", "0", "0"}, "10,00", {"3,33", "3,33", "3,34"}},
        {"pelo valor dos itens", {"100,00", "50,00", "50,00"}, {"0", "0", "0"}, "10,00", {"5,00", "2,50", "2,50"}},
        {"arredondamento dos itens", {"10,00", "10,00", "10,00"}, {"0,3333", "0,3333", "0,3334"}, "1,00", {"0,33", "0,33", "0,34"}},
        {"já fecham", {"10,00", "10,00"}, {"1,25", "0,75"}, "2,00", {"1,25", "0,75"}},
        {"nada", {"10,00", "10,00"}, {"0", "0"}, "0", {"0,00", "0,00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case runs twice on a new document, once through the discount and once through the
        // other charges, which must be shared out by the same rule.
        for (const bool desconto : {true, false}) {
            nfe::Documento doc;
            for (size_t i = 0; i < k.produtos.size(); ++i) {
                nfe::Item it;
                it.vProd = d(k.produtos[i]);
                (desconto ? it.vDesc : it.vOutro) = d(k.itens[i]);
                doc.itens.append(it);
            }
            nfe::Item fora;  // an item outside the total takes no share
            // This item also sits last, where the rounding difference would land if position alone
            // decided. Were its 99,00 counted, each 10,00 item of the first case would take about
            // 0,78 instead of 3,33.
            fora.indTot = 0;
            fora.vProd = d("99,00");
            doc.itens.append(fora);
            (desconto ? doc.total.vDesc : doc.total.vOutro) = d(k.total);
            emissao::RateiaTotaisNosItens(doc);
            Dinheiro soma;
            for (size_t i = 0; i < k.esperado.size(); ++i) {
                const Dinheiro v = desconto ? doc.itens[qsizetype(i)].vDesc : doc.itens[qsizetype(i)].vOutro;
                EXPECT_EQ(v.texto(2), QString::fromLatin1(k.esperado[i])) << i;
                soma += v;
            }
            // The text above shows two decimals, while this sum is compared in full, so a fraction
            // of a cent left on an item would show up here.
            EXPECT_EQ(soma, d(k.total));
            EXPECT_EQ(doc.itens.last().vDesc + doc.itens.last().vOutro, Dinheiro());
        }
    }
}
