// BRB, Banestes and Banco Mercantil: their slips against the ones their
// manuals and other systems' collection libraries publish, the double check
// digit of the state banks' key, and the account data each bank refuses.

#include "platform/boleto/Bancos.h"
#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CodigoBarras.h"

#include <gtest/gtest.h>

namespace {

struct Publicado {
    const char* fonte;
    TipoCobranca tipo;
    ContaCedente conta;
    qint64 sequencia;
    QDate vencimento;
    qint64 valorCentavos;
    const char *codigoBarras, *linha, *nossoNumero;
};

// Barcode, typed line and printed nosso número of published slips.  The
// barcodes of "brcobranca" (kivanio/brcobranca, its boleto tests) and
// "BoletoNet" (BoletoNet/boletonet, Boleto.Net.Testes) are their tests'
// expected values; "manual" is the bank's own worked example.
TEST(BancosEstaduais, PublishedSlipsGiveTheirBarcodeLineAndNossoNumero) {
    const Publicado casos[] = {
        // BRB: branch 082, account 0000528, modality 2, number 1
        {"brcobranca", TipoCobranca::BRB,
         {.agencia = QStringLiteral("082"), .conta = QStringLiteral("0000528"), .carteira = QStringLiteral("2")}, 1,
         QDate(2015, 4, 30), 1000, "07099641400000010000000820000528200000107013",
         "07090.00087 20000.528206 00001.070135 9 64140000001000", "200000107013"},
        // BRB: payee code 2400044990, modality 1, free field digits 002 000 001 (the
        // increment 002 and 000001); the manual's example barcode and line
        {"brcobranca, manual", TipoCobranca::BRB,
         {.carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("2400044990")}, 2000001, QDate(2016, 7, 25),
         37277, "07099686600000372770022400044990100000107070", "07090.02240 00044.990109 00001.070705 9 68660000037277",
         "100000107070"},
        // Banestes: account 1454204-7, registered kind 2 (no registration)
        {"brcobranca", TipoCobranca::Banestes,
         {.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7"), .modalidade = QStringLiteral("2")},
         69240101, QDate(2015, 6, 26), 127890, "02199647100001278906924010100014542047202193",
         "02196.92407 10100.014546 20472.021938 9 64710000127890", "69240101-64"},
        {"brcobranca", TipoCobranca::Banestes,
         {.conta = QStringLiteral("2720129"), .contaDigito = QStringLiteral("2"), .modalidade = QStringLiteral("4")}, 32,
         QDate(2016, 12, 26), 8000, "02191702000000080000000003200027201292402179", nullptr, "00000032-98"},
        {"brcobranca", TipoCobranca::Banestes,
         {.conta = QStringLiteral("2720129"), .contaDigito = QStringLiteral("2"), .modalidade = QStringLiteral("4")}, 33,
         QDate(2016, 12, 16), 9999, "02199701000000099990000003300027201292402165", nullptr, "00000033-79"},
        // the account typed without its "-": all its digits
        {"BoletoNet", TipoCobranca::Banestes,
         {.contaDigito = QStringLiteral("1.222.333"), .modalidade = QStringLiteral("2")}, 21487805, QDate(2022, 1, 1),
         295295, "02192885200002952952148780500001222333202107", "02192.14871 80500.001229 23332.021072 2 88520000295295",
         "21487805-81"},
        // the manual's example line (8.2): key 00000178 00006573315 4 021 41
        {"manual", TipoCobranca::Banestes,
         {.conta = QStringLiteral("0000657331"), .contaDigito = QStringLiteral("5"), .modalidade = QStringLiteral("4")},
         178, QDate(2000, 7, 30), 66593, nullptr, "02190.00007 17800.006573 33154.021415 3 10270000066593", nullptr},
        // Banco Mercantil: branch 0165, account 25179, number 82475
        {"brcobranca", TipoCobranca::BancoMercantil,
         {.agencia = QStringLiteral("0165"), .agenciaDigito = QStringLiteral("0"), .conta = QStringLiteral("25179")}, 82475,
         QDate(2012, 11, 15), 100, nullptr, "38990.16509 00008.247546 00002.517928 1 55180000000100", "0000082475-4"},
    };
    for (const Publicado& c : casos) {
        const std::string nome = NomeBancoCobranca(c.tipo).toStdString() + " (" + c.fonte + ")";
        const BoletoMontado b = MontaBoleto(c.tipo, c.conta, {c.sequencia, QDate(2010, 1, 1), c.vencimento, c.valorCentavos});
        ASSERT_TRUE(b.valido()) << nome << ": " << b.erro.toStdString();
        if (c.codigoBarras) EXPECT_EQ(b.codigoBarras, QLatin1String(c.codigoBarras)) << nome;
        if (c.linha) EXPECT_EQ(b.linhaDigitavel, QLatin1String(c.linha)) << nome;
        if (c.nossoNumero) EXPECT_EQ(b.nossoNumero, QLatin1String(c.nossoNumero)) << nome;
        EXPECT_EQ(CodigoBarrasDaLinha(b.linhaDigitavel), b.codigoBarras) << nome;
    }
}

// The key's two digits, on keys of the banks' own examples: D1 of 0, D2 of
// 0 (a rest of 0), and a rest of 1 that raises D1 before D2 is taken again.
TEST(BancosEstaduais, DoubleCheckDigitOfTheKey) {
    const struct {
        const char *chave, *digitos, *caso;
    } casos[] = {
        // BRB manual, item 5: the worked example
        {"00005860020061000001070", "45", "worked example"},
        // BRB manual, example remittance (increments 001 to 003)
        {"00102701149635310004070", "66", "remittance 1"},
        {"00202701149635310005070", "31", "remittance 2"},
        {"00302701149635310006070", "07", "D1 of 0"},
        // BRB manual, example return: titles of the payee 2400044990
        {"00124000449903000584070", "27", "with increment"},
        {"00024000449902042655070", "10", "D2 of 0"},
        {"00024000449903000615070", "88", "rest of 1: D1 raised from 7 to 8"},
        {"00024000449901002886070", "71", "rejected title"},
        // Banestes manual, 8.2 (example line) and BoletoNet's test
        {"00000178000065733154021", "41", "Banestes manual"},
        {"21487805000012223332021", "07", "Banestes, D1 of 0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(campolivre::DuploDigito(QLatin1String(c.chave)), QLatin1String(c.digitos)) << c.caso;
}

// Banestes' nosso número and its two digits (annex II of the bank's
// manual).  brcobranca's expected values with a first digit 0 agree; its
// "96656701-37" and "69240101-68" weigh the first digit with 2 where the
// manual (and BoletoNet, "21487805.81") weighs it with 10: the manual holds.
TEST(BancosEstaduais, BanestesNossoNumeroDigits) {
    const struct {
        qint64 numero;
        const char* impresso;
    } casos[] = {
        {40, "00000040-06"},   {68, "00000068-07"},   {6, "00000006-04"},   {281, "00000281-00"},
        {23, "00000023-05"},   {337, "00000337-90"},  {484, "00000484-70"}, {514, "00000514-20"},
        {565, "00000565-70"},  {573, "00000573-80"},  {603, "00000603-30"}, {21487805, "21487805-81"},
        {96656701, "96656701-31"},
    };
    const ContaCedente conta{.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7"),
                             .modalidade = QStringLiteral("4")};
    for (const auto& c : casos) {
        const BoletoMontado b = MontaBoleto(TipoCobranca::Banestes, conta, {c.numero, {}, QDate(2026, 5, 4), 100});
        EXPECT_EQ(b.nossoNumero, QLatin1String(c.impresso)) << c.numero;
    }
}

// Banco Mercantil's digit is modulo 11 over branch and number; rests 0 and
// 1 both give 0 (numbers found for branch 0165 by that rule).
TEST(BancosEstaduais, MercantilRestsZeroAndOneGiveDigitZero) {
    const ContaCedente conta{.agencia = QStringLiteral("0165"), .conta = QStringLiteral("25179")};
    for (qint64 numero : {82477, 82472, 82480, 82486}) {
        const BoletoMontado b = MontaBoleto(TipoCobranca::BancoMercantil, conta, {numero, {}, QDate(2026, 5, 4), 100});
        ASSERT_TRUE(b.valido()) << b.erro.toStdString();
        EXPECT_EQ(b.nossoNumero, QStringLiteral("00000") + QString::number(numero) + QStringLiteral("-0")) << numero;
        EXPECT_EQ(b.campoLivre.mid(4, 11), QStringLiteral("00000") + QString::number(numero) + u'0');
    }
    // The payee code, when the account has one, is the contract.
    const BoletoMontado b = MontaBoleto(TipoCobranca::BancoMercantil,
                                        {.agencia = QStringLiteral("0165"), .conta = QStringLiteral("25179"),
                                         .codigoCedente = QStringLiteral("123456789")},
                                        {82475, {}, QDate(2026, 5, 4), 100});
    EXPECT_EQ(b.campoLivre, QStringLiteral("0165000008247541234567892"));
}

// What each bank needs of the account and of the number, refused with the
// reason and nothing drawn; BRB's modality is refused as a wallet, before
// any number is taken.
TEST(BancosEstaduais, AccountDataTheBankNeedsIsRefusedWithTheReason) {
    const struct {
        TipoCobranca tipo;
        ContaCedente conta;
        qint64 sequencia;
        const char* trecho;
    } casos[] = {
        {TipoCobranca::BRB, {.carteira = QStringLiteral("1")}, 1, "código do beneficiário de 10 dígitos"},
        {TipoCobranca::BRB, {.carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("24000449901")}, 1,
         "código do beneficiário de 10 dígitos"},
        {TipoCobranca::BRB, {.agencia = QStringLiteral("1240"), .conta = QStringLiteral("44990"), .carteira = QStringLiteral("1")},
         1, "código do beneficiário de 10 dígitos"},
        {TipoCobranca::BRB, {.carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("2400044990")}, 1000000000,
         "nosso número com mais de 9 dígitos"},
        {TipoCobranca::BRB, {.carteira = QStringLiteral("3"), .codigoCedente = QStringLiteral("2400044990")}, 1,
         "impressa e numerada pelo próprio banco"},
        {TipoCobranca::BRB, {.carteira = QString(), .codigoCedente = QStringLiteral("2400044990")}, 1,
         "não é uma modalidade de cobrança do BRB"},
        {TipoCobranca::Banestes, {.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7")}, 1,
         "tipo de cobrança"},
        {TipoCobranca::Banestes,
         {.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7"), .modalidade = QStringLiteral("8")}, 1,
         "tipo de cobrança"},
        {TipoCobranca::Banestes, {.conta = QStringLiteral("123456789012"), .modalidade = QStringLiteral("4")}, 1,
         "conta de até 11 dígitos"},
        {TipoCobranca::Banestes,
         {.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7"), .modalidade = QStringLiteral("4")},
         123456789, "nosso número com mais de 8 dígitos"},
        // a branch typed without its "-digit" reads as no branch
        {TipoCobranca::BancoMercantil, {.agenciaDigito = QStringLiteral("0165"), .conta = QStringLiteral("25179")}, 1,
         "agência de 4 dígitos"},
        {TipoCobranca::BancoMercantil, {.agencia = QStringLiteral("0165"), .conta = QStringLiteral("25179")}, 12345678901,
         "nosso número com mais de 10 dígitos"},
    };
    for (const auto& c : casos) {
        const BoletoMontado b = MontaBoleto(c.tipo, c.conta, {c.sequencia, {}, QDate(2026, 5, 4), 100});
        const std::string nome = NomeBancoCobranca(c.tipo).toStdString();
        EXPECT_FALSE(b.valido()) << nome << " " << c.trecho;
        EXPECT_TRUE(b.codigoBarras.isEmpty()) << nome;
        EXPECT_TRUE(b.erro.contains(QString::fromUtf8(c.trecho))) << nome << ": " << b.erro.toStdString();
    }
    EXPECT_TRUE(CarteiraRecusada(TipoCobranca::BRB, QStringLiteral("3")).contains(QStringLiteral("modalidade 3")));
    EXPECT_TRUE(CarteiraRecusada(TipoCobranca::BRB, QStringLiteral("02")).isEmpty());
    for (TipoCobranca t : {TipoCobranca::BRB, TipoCobranca::Banestes, TipoCobranca::BancoMercantil})
        EXPECT_TRUE(BancoSuportado(t)) << NomeBancoCobranca(t).toStdString();
}

}  // namespace
