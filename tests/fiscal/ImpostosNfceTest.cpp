/*
 * Checks the tax worked out for a single item of an NFC-e, and the small conversions around the
 * note: payment codes, transport weights, referenced series and numbers, and tax code classes. The
 * tax tests fill a LinhaImpostoNfce with the item's values and a ContextoImpostoNfce with the
 * company's and the movement's, pass both to CalculaImpostoItemNfce and read the ImpostoItemNfce
 * it returns. A text in its recusa means the item was refused, so figures are compared on accepted
 * items. Every test builds its own data, with no fixture or database, so they can run in any
 * order.
 */
#include "fiscal/EmissaoNfce.h"
#include "fiscal/ImpostosNfce.h"
#include "fiscal/ReferenciasTransporte.h"

#include <gtest/gtest.h>

using namespace fiscal;

namespace impostos_teste {

// Inputs and expected amounts pass through the same conversion, so results are compared exactly as
// Dinheiro and not as doubles with a tolerance.
Dinheiro Rs(double v) { return Dinheiro::deDouble(v); }
Decimal10 Tx(double v) { return Decimal10::deDouble(v); }

// The rows below fill this by position, so a field added or moved here shifts every row. The rates
// icms, reducao and st are percentages, while mva is a fraction: 0.4 is a 40% margin.
struct CasoIcms {
    const char* nome;
    const char* sittrib;
    const char* crt;
    double total, icms, reducao, st, mva, vlipi;
    bool retido;
    // Empty means the line stores no base and one is calculated, which is different from a stored
    // base of zero.
    std::optional<double> bcGuardada;
    // expected
    const char* grupo;
    // In the accepted rows vICMSSTRet is the unsigned difference between vICMSST and vICMS: 27.72
    // - 18 = 9.72, with ICMS withheld 18 - 9.72 = 8.28, and without ST the whole 16.2.
    double vBC, vICMS, vBCST, vICMSST, vICMSSTRet, vCredICMSSN;
    bool recusa;
};

// The rule table of the item taxes, one row per case of the rules.
TEST(ImpostosNfce, GruposDeIcmsPorRegimeECodigo) {
    // With CST 10 the ST base takes in the IPI and then the margin: (100 + 10) × 1.4 = 154, and
    // 18% of it is 27.72. With ICMS withheld the item's own 18 is taken off, leaving 9.72. A
    // stored base of 50 replaces only vBC: vICMS stays 18, from the total of 100.
    const CasoIcms casos[] = {
        {"CST 00 com redução", "000", "3", 100, 18, 10, 0, 0, 0, false, {}, "ICMS00", 90, 16.2, 0, 0, 16.2, 0, false},
        {"CST 10 com IPI e MVA", "010", "3", 100, 18, 0, 18, 0.4, 10, false, {}, "ICMS10", 100, 18, 154, 27.72, 9.72, 0,
         false},
        {"CST 10 com ICMS retido", "010", "3", 100, 18, 0, 18, 0.4, 10, true, {}, "ICMS10", 100, 18, 154, 9.72, 8.28, 0,
         false},
        {"CSOSN 101 crédito", "0101", "1", 200, 2.5, 0, 0, 0, 0, false, {}, "ICMSSN101", 0, 0, 0, 0, 0, 5, false},
        {"CSOSN 102 sem base", "0102", "1", 200, 18, 0, 0, 0, 0, false, {}, "ICMSSN102", 0, 0, 0, 0, 0, 0, false},
        {"base guardada na linha vence", "000", "3", 100, 18, 0, 0, 0, 0, false, 50, "ICMS00", 50, 18, 0, 0, 18, 0, false},
        {"CRT 2 recusa CSOSN", "0102", "2", 100, 0, 0, 0, 0, 0, false, {}, "", 0, 0, 0, 0, 0, 0, true},
        {"CRT 2 recusa CST", "000", "2", 100, 18, 0, 0, 0, 0, false, {}, "", 0, 0, 0, 0, 0, 0, true},
        {"CSOSN com empresa do regime normal", "0101", "3", 100, 2, 0, 0, 0, 0, false, {}, "", 0, 0, 0, 0, 0, 0, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        LinhaImpostoNfce l;
        l.sittrib = QString::fromLatin1(k.sittrib);
        l.total = Rs(k.total);
        l.icms = Tx(k.icms);
        l.reducaoBase = Tx(k.reducao);
        l.icmsSubstituicao = Tx(k.st);
        l.mva = Tx(k.mva);
        l.vlipi = Rs(k.vlipi);
        // The item needs a PIS and a COFINS code, from the line or from the context's defaults, or
        // it is refused for that reason; a fixed code keeps the ICMS rules the only thing under
        // test.
        l.piscst = l.cofcst = QStringLiteral("07");
        if (k.bcGuardada) l.valorBCIcms = Rs(*k.bcGuardada);
        ContextoImpostoNfce c;
        c.crt = RegimeDoCrt(QString::fromLatin1(k.crt));
        c.tipoMovimento = QStringLiteral("VN");
        c.calcularIcmsRetido = k.retido;
        const ImpostoItemNfce r = CalculaImpostoItemNfce(l, c);
        EXPECT_EQ(!r.recusa.isEmpty(), k.recusa) << r.recusa.toStdString();
        if (k.recusa) {
            EXPECT_TRUE(r.recusa.contains(u"o código CRT deve ser")) << r.recusa.toStdString();
            // A refused row has no figures to compare; its zeros are only fillers.
            continue;
        }
        EXPECT_EQ(r.icms.grupo, QString::fromLatin1(k.grupo));
        EXPECT_EQ(r.icms.vBC, Rs(k.vBC));
        EXPECT_EQ(r.icms.vICMS, Rs(k.vICMS));
        EXPECT_EQ(r.icms.vBCST, Rs(k.vBCST));
        EXPECT_EQ(r.icms.vICMSST, Rs(k.vICMSST));
        EXPECT_EQ(r.icms.vCredICMSSN, Rs(k.vCredICMSSN));
        EXPECT_EQ(r.vICMSSTRet, Rs(k.vICMSSTRet));
    }
}

// Simples Nacional applies the margin before the ST reduction: 100 + 40%
// = 140, less 10% = 126.
TEST(ImpostosNfce, SimplesAplicaMargemAntesDaReducao) {
    LinhaImpostoNfce l;
    l.sittrib = QStringLiteral("0202");
    l.total = Rs(100);
    l.icmsSubstituicao = Tx(18);
    l.mva = Tx(0.4);
    l.reducaoIcmsSt = Tx(10);
    l.piscst = l.cofcst = QStringLiteral("07");
    ContextoImpostoNfce c;
    // The line has no ICMS rate of its own, so nothing is deducted from the ST: 126 × 18% = 22.68.
    const ImpostoItemNfce r = CalculaImpostoItemNfce(l, c);
    EXPECT_EQ(r.icms.vBCST, Rs(126));
    EXPECT_EQ(r.icms.vICMSST, Rs(22.68));
}

// An imported line of a purchase from abroad: the import group is written,
// and with the company's alternative calculation the import value and the
// header freight spread by the line's share of the total, ICMS computed on
// the grossed-up base: (100 + 5 + 20 + 1 + 2 + 3) / 82 × 100 = 159,76.
TEST(ImpostosNfce, ImportacaoAlternativaRateiaEEmbuteOIcms) {
    const struct {
        const char* nome;
        bool alternativa;
        double mva;
        double vBC, vICMS, vBCST, vICMSST, frete, despesa;
    } casos[] = {
        {"sem a opção", false, 0, 100, 18, 0, 0, 0, 0},
        {"com a opção", true, 0, 159.76, 28.76, 0, 0, 5, 3},
        {"com a opção e margem", true, 0.4, 159.76, 28.76, 183.4, 4.252, 5, 3},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        LinhaImpostoNfce l;
        l.sittrib = QStringLiteral("010");
        l.tipo = QStringLiteral("2");
        l.total = Rs(100);
        l.icms = Tx(18);
        l.mva = Tx(k.mva);
        // The line's own import value goes to vII only. The 20 inside the grossed-up base comes
        // from the context's 40, by the line's share.
        l.valorimportacao = Rs(7);
        l.despesaaduaneira = Rs(3);
        l.pisvpis = Rs(1);
        l.cofvcofins = Rs(2);
        l.piscst = l.cofcst = QStringLiteral("07");
        ContextoImpostoNfce c;
        c.crt = RegimeCrt::Normal;
        c.tipoMovimento = QStringLiteral("CP");
        c.estrangeiro = true;
        c.freteCabecalho = Rs(10);
        c.importacaoAlternativa = k.alternativa;
        // The line's 100 is half of this 200, so it takes 5 of the freight of 10 and 20 of the
        // import value of 40.
        c.somaTotaisLinhas = Rs(200);
        c.valorImportacao = Rs(40);
        const ImpostoItemNfce r = CalculaImpostoItemNfce(l, c);
        ASSERT_TRUE(r.recusa.isEmpty()) << r.recusa.toStdString();
        EXPECT_TRUE(r.temImportacao);
        EXPECT_EQ(r.vII, Rs(7));
        EXPECT_EQ(r.importacaoAlternativa, k.alternativa);
        if (k.alternativa) EXPECT_EQ(r.icms.vBC, Rs(k.vBC));
        else EXPECT_NE(r.icms.vBC, Rs(159.76));
        // The remaining figures belong to the alternative calculation only.
        if (!k.alternativa) continue;
        EXPECT_EQ(r.icms.vICMS, Rs(k.vICMS));
        EXPECT_EQ(r.icms.pICMS, Tx(18));
        // The margin applies to the sum before the gross-up: 131 × 1.4 = 183.4. The ST is 18% of
        // that, 33.012, less the item's 28.76, giving 4.252, so the amount is not rounded to
        // cents. Without a margin there is no ST base, although the code is 010.
        EXPECT_EQ(r.icms.vBCST, Rs(k.vBCST));
        if (k.mva > 0) EXPECT_EQ(r.icms.vICMSST, Rs(k.vICMSST));
        EXPECT_EQ(r.freteRateado, Rs(k.frete));
        EXPECT_EQ(r.despesaAduaneira, Rs(k.despesa));
    }
}

TEST(ImpostosNfce, PisECofinsSemCodigoUsamOPadraoOuRecusam) {
    LinhaImpostoNfce l;
    l.sittrib = QStringLiteral("0102");
    ContextoImpostoNfce c;
    // Neither the line nor the context has a code yet, so the item is refused instead of a code
    // being assumed.
    EXPECT_TRUE(CalculaImpostoItemNfce(l, c).recusa.contains(u"defina código CST padrão para PIS e COFINS"));
    c.cstPisPadrao = QStringLiteral("49");
    c.cstCofinsPadrao = QStringLiteral("07");
    const ImpostoItemNfce r = CalculaImpostoItemNfce(l, c);
    EXPECT_TRUE(r.recusa.isEmpty());
    EXPECT_EQ(r.pis.CST, QStringLiteral("49"));
    EXPECT_EQ(r.cofins.grupo, QStringLiteral("NT"));
    // A percentual code with its values.
    l.piscst = QStringLiteral("01");
    // The context still holds 49 as the PIS default, so the group Aliq shows that the line's own
    // code wins over it.
    l.tipoCalculoPis = QStringLiteral("percentual");
    l.pisvbc = Rs(100);
    l.pisppis = Tx(1.65);
    l.pisvpis = Rs(1.65);
    const ImpostoItemNfce p = CalculaImpostoItemNfce(l, c);
    EXPECT_EQ(p.pis.grupo, QStringLiteral("Aliq"));
    EXPECT_EQ(p.pis.valor, Rs(1.65));
}

TEST(ImpostosNfce, FormasEBandeirasDePagamento) {
    EXPECT_EQ(TipoPagamentoNfce(QStringLiteral("CRÉDITO")), QStringLiteral("03"));
    EXPECT_EQ(TipoPagamentoNfce(QStringLiteral("débito")), QStringLiteral("04"));
    EXPECT_EQ(TipoPagamentoNfce(QStringLiteral("OUTRAS")), QStringLiteral("99"));
    EXPECT_EQ(BandeiraCartao(QStringLiteral("Cartão Visa Crédito"), false), QStringLiteral("01"));
    EXPECT_EQ(BandeiraCartao(QStringLiteral("Master Débito"), false), QStringLiteral("02"));
    // The same name gave 02 just above; with the second argument true the brand is no longer told
    // apart and the code is 99.
    EXPECT_EQ(BandeiraCartao(QStringLiteral("Master Débito"), true), QStringLiteral("99"));
    // "Crédito Loja" must give 05, not the 03 of a credit card, so the word "Crédito" alone cannot
    // decide the type.
    const struct { const char* nome; const char* tPag; } semTipo[] = {
        {"Cheque Pré", "02"}, {"Vale Alimentação", "10"}, {"Dinheiro", "01"}, {"Crédito Loja", "05"}, {"Pix", "99"},
    };
    for (const auto& k : semTipo)
        EXPECT_EQ(TipoPagamentoPorNome(QString::fromUtf8(k.nome)), QString::fromLatin1(k.tPag)) << k.nome;
}

// The transport row's weights: the loader writes "5.4", a user types
// "1.234,5"; both are numbers.
TEST(ImpostosNfce, PesosDoTransporte) {
    // A comma makes the dots before it thousands separators; without a comma the dot is the
    // decimal point, so "5.4" must not become 54. An empty text weighs zero.
    const struct { const char* texto; double peso; } casos[] = {
        {"12.5", 12.5}, {"5.4", 5.4}, {"1.234,5", 1234.5}, {"0", 0}, {"", 0}, {"7", 7},
    };
    for (const auto& k : casos) EXPECT_DOUBLE_EQ(PesoTransporte(QString::fromLatin1(k.texto)), k.peso) << k.texto;
}

TEST(ImpostosNfce, SerieENumeroDaNotaReferenciada) {
    // Digits are padded with zeros to three places for the series and nine for the number, and a
    // longer series such as "1234" is kept whole. Empty text is accepted and becomes zeros; text
    // with a letter returns false and stays as it was.
    const struct { const char* texto; bool ok; const char* serie; const char* numero; } casos[] = {
        {"1", true, "001", "000000001"}, {"1234", true, "1234", "000001234"}, {"", true, "000", "000000000"},
        {"12a", false, "12a", "12a"},
    };
    for (const auto& k : casos) {
        // Both functions rewrite their argument in place, so each gets its own copy of the text.
        QString s = QString::fromLatin1(k.texto), n = s;
        EXPECT_EQ(FormataSerieReferencia(s), k.ok) << k.texto;
        EXPECT_EQ(FormataNumeroReferencia(n), k.ok) << k.texto;
        EXPECT_EQ(s, QString::fromLatin1(k.serie));
        EXPECT_EQ(n, QString::fromLatin1(k.numero));
    }
}

TEST(ImpostosNfce, CodigosQueDestacamIcmsOuTemSubstituicao) {
    EXPECT_TRUE(CodigoDestacaIcms(QStringLiteral("000")));
    EXPECT_FALSE(CodigoDestacaIcms(QStringLiteral("060")));
    // Four-digit codes are the Simples Nacional ones: 0101 counts here because it carries a
    // credit, as the 5 on 200 in the rule table shows, while 0102 has neither base nor credit.
    EXPECT_TRUE(CodigoDestacaIcms(QStringLiteral("0101")));
    EXPECT_FALSE(CodigoDestacaIcms(QStringLiteral("0102")));
    EXPECT_TRUE(CodigoComSubstituicao(QStringLiteral("010")));
    EXPECT_TRUE(CodigoComSubstituicao(QStringLiteral("0202")));
    EXPECT_FALSE(CodigoComSubstituicao(QStringLiteral("000")));
}

}  // namespace impostos_teste
