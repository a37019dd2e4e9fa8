#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Check digits worked out by hand (weights 2..9 from the right, starting
// again after 9): "5" weighs 10, remainder 10 → 1; "6" weighs 12, remainder
// 1 → 0; "0000" remainder 0 → 0; "11" = 2 + 3 → 6; and 43-digit keys whose
// sums leave every remainder from 0 to 10.
TEST(ChaveAcesso, DigitoModulo11PorRestos) {
    const struct { const char* digitos; int dv; } casos[] = {
        {"1", 9},
        {"5", 1},
        {"6", 0},
        {"0000", 0},
        {"11", 6},
        {"2926121234567800019555931000878150934809906", 0},   // remainder 0
        {"2926121234567800019565641000609068181282193", 0},   // remainder 1
        {"2926121234567800019565644000478478979547072", 9},   // remainder 2
        {"2926121234567800019555889000970809999489140", 8},
        {"2926121234567800019555309000817970136162506", 6},
        {"2926121234567800019565100000037630166422127", 1},   // remainder 10
    };
    for (const auto& c : casos) EXPECT_EQ(DigitoModulo11(QString::fromLatin1(c.digitos)), c.dv) << c.digitos;
    EXPECT_EQ(DigitoModulo11(QString()), -1);
    EXPECT_EQ(DigitoModulo11(QStringLiteral("12a4")), -1);
}

TEST(ChaveAcesso, MontaAPartirDasPartes) {
    PartesChaveAcesso p;
    p.cUF = 29;
    p.emissao = QDate(2026, 12, 10);
    p.cnpjCpf = QStringLiteral("12.345.678/0001-95");
    p.modelo = 65;
    p.serie = 1;
    p.numero = 1234;
    p.tpEmis = 1;
    p.codigoNumerico = 12345678;
    const QString chave = MontaChaveAcesso(p);
    EXPECT_EQ(chave, QStringLiteral("29261212345678000195650010000012341123456780"));
    EXPECT_TRUE(ChaveAcessoValida(chave));
    EXPECT_EQ(IdNfe(chave), QStringLiteral("NFe") + chave);
    EXPECT_EQ(ChaveEmGrupos(chave), QStringLiteral("2926 1212 3456 7800 0195 6500 1000 0012 3411 2345 6780"));

    QString alterada = chave;
    alterada[10] = u'9';
    EXPECT_FALSE(ChaveAcessoValida(alterada));
    // A part wider than its place gives no key rather than a shifted one.
    p.numero = 1234567890;
    EXPECT_TRUE(MontaChaveAcesso(p).isEmpty());
}

// The key's numeric code the authorities take: never the note's own number
// (as eight digits), never a run of one digit nor of digits rising or
// falling one by one; the drawn code always is one of those.
TEST(ChaveAcesso, CodigoNumericoRecusadoPelaAutoridade) {
    const struct { qint64 codigo, numero; bool aceito; } casos[] = {
        {1, 1, false},          {1234, 1234, false},      {100000001, 1, false},  // the number itself
        {11111111, 5, false},   {0, 5, false},            {99999999, 5, false},   // one digit repeated
        {12345678, 5, false},   {23456789, 5, false},     {90123456, 5, false},   // rising
        {98765432, 5, false},   {10987654, 5, false},                            // falling
        {30518472, 1234, true}, {12345679, 5, true},      {1, 2, true},
        {-1, 5, false},         {100000000, 5, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CodigoNumericoValido(c.codigo, c.numero), c.aceito) << c.codigo << " / " << c.numero;
    for (qint64 numero : {1, 7, 12345678, 999999999}) {
        const int codigo = SorteiaCodigoNumerico(numero);
        EXPECT_TRUE(CodigoNumericoValido(codigo, numero)) << codigo;
        EXPECT_NE(codigo, numero % 100000000);
    }
}

// The expected texts were hashed outside the program (SHA-1 of the
// parameters followed by the CSC, upper-case hex).
TEST(QrCodeNfce, TextoOnlineEOffline) {
    DadosQrCodeNfce d;
    d.urlConsulta = QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode");
    d.chave = QStringLiteral("29261212345678000195650010000012341123456780");
    d.tpAmb = 2;
    d.idToken = QStringLiteral("000001");
    d.csc = QStringLiteral("ABCDEF0123456789");
    EXPECT_EQ(TextoQrCodeNfce(d),
              QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode?p=29261212345678000195650010000012341123456780"
                             "|2|2|1|5E72E8C2A1DB59476B55F3002EB7715CEFCFE308"));

    d.chave = QStringLiteral("29261212345678000195650010000012349123456786");
    d.offline = true;
    d.dhEmi = QDateTime(QDate(2026, 12, 10), QTime(10, 15), QTimeZone(-3 * 3600));
    d.vNF = QStringLiteral("25.00");
    d.digestValue = QStringLiteral("Zm9vYmFyYmF6cXV4MTIzNDU2Nzg5MA==");
    EXPECT_EQ(TextoQrCodeNfce(d),
              QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode?p=29261212345678000195650010000012349123456786"
                             "|2|2|10|25.00|5a6d3976596d4679596d4636635856344d54497a4e4455324e7a67354d413d3d|1"
                             "|086212D8D2E035F400032EF057DCFB694FDFE54D"));

    d.csc.clear();
    EXPECT_TRUE(TextoQrCodeNfce(d).isEmpty()) << "without the CSC there is no valid QR code";
}

TEST(QrCodeNfce, DesenhaComZint) {
    const QImage a = DesenhaQrCode(QStringLiteral("https://exemplo/qrcode?p=1|2|3"), 4);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.width(), a.height());
    EXPECT_EQ(a.pixelColor(a.width() / 2, a.height() / 2).isValid(), true);
    EXPECT_NE(a, DesenhaQrCode(QStringLiteral("https://exemplo/qrcode?p=1|2|4"), 4));
}

}  // namespace
