// Banestes' 400 and 240 files: the remittance against the tables of the
// bank's manuals, field by field, and the returns built from those tables
// (cnab/publicados/README.md) read back.

#include "platform/boleto/Cnab.h"
#include "platform/boleto/RetornoTeste.h"

#include <gtest/gtest.h>

namespace {

// A field of the manual's table: first and last position, what it must hold.
struct Campo {
    int de, ate;
    const char* valor;
};

void ConfereCampos(const QString& linha, int largura, std::initializer_list<Campo> campos, const char* registro) {
    ASSERT_EQ(linha.size(), largura) << registro;
    QVector<int> usos(largura + 1, 0);
    for (const Campo& c : campos) {
        const QString esperado = QString::fromUtf8(c.valor);
        EXPECT_EQ(esperado.size(), c.ate - c.de + 1)
            << registro << " " << c.de << "-" << c.ate << ": the table is wrong";
        EXPECT_EQ(linha.mid(c.de - 1, c.ate - c.de + 1), esperado) << registro << " " << c.de << "-" << c.ate;
        for (int p = c.de; p <= c.ate; ++p) ++usos[p];
    }
    // the table itself covers the record once
    for (int p = 1; p <= largura; ++p) EXPECT_EQ(usos[p], 1) << registro << " position " << p;
}

QString B(int n) { return QString(n, u' '); }

// The manual's example title (8.2: nosso número 00000178, R$ 75,00 due
// 30/07/2000, account 0000657331-5) with a fine, interest and protest, and a
// second title without them.
RemessaCnab Remessa() {
    RemessaCnab r;
    r.cedente.nome = QStringLiteral("Loja Modelo Ltda");
    r.cedente.documento = QStringLiteral("12.345.678/0001-99");
    r.cedente.conta = QStringLiteral("0000657331");
    r.cedente.contaDigito = QStringLiteral("5");
    r.cedente.modalidade = QStringLiteral("4");
    r.cedente.carteira = QStringLiteral("11");
    r.numeroRemessa = 7;
    r.geracao = QDateTime(QDate(2000, 7, 28), QTime(10, 20, 30));
    TituloCnab t;
    t.sequencia = 178;
    t.nossoNumero = QStringLiteral("00000178-33");
    t.documento = QStringLiteral("VN-00000178/00");
    t.numeroDocumento = QStringLiteral("178");
    t.usoEmpresa = QStringLiteral("178");
    t.emissao = QDate(2000, 7, 20);
    t.vencimento = QDate(2000, 7, 30);
    t.valorCentavos = 7500;
    t.jurosDiaCentavos = 3;
    t.dataJuros = QDate(2000, 7, 31);
    t.multaPercentual = 2;
    t.dataMulta = QDate(2000, 7, 31);
    t.diasProtesto = 5;
    t.sacadoNome = QStringLiteral("João da Silva");
    t.sacadoDocumento = QStringLiteral("529.982.247-25");
    t.sacadoEndereco = QStringLiteral("Rua das Flores,10");
    t.sacadoBairro = QStringLiteral("Centro");
    t.sacadoCep = QStringLiteral("29010-000");
    t.sacadoCidade = QStringLiteral("Vitória");
    t.sacadoUf = QStringLiteral("ES");
    r.titulos << t;
    t.sequencia = 179;
    t.nossoNumero = QStringLiteral("00000179-14");
    t.numeroDocumento = t.usoEmpresa = QStringLiteral("179");
    t.vencimento = QDate(2000, 8, 31);
    t.valorCentavos = 12000;
    t.jurosDiaCentavos = 0;
    t.multaPercentual = 0;
    t.dataMulta = {};
    t.diasProtesto = 0;
    t.especie = QStringLiteral("DS");
    t.aceite = true;
    r.titulos << t;
    return r;
}

TEST(CnabBanestes, Remittance400MatchesTheManualsTablesFieldByField) {
    QString erro;
    const QStringList l = RegistrosCnab(EscreveRemessaCnab(TipoCobranca::Banestes, true, Remessa(), &erro));
    ASSERT_EQ(l.size(), 4) << erro.toStdString();
    const QString nome = QStringLiteral("LOJA MODELO LTDA") + B(14);
    // 5.1.1
    ConfereCampos(l[0], 400,
                  {{1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 26, "COBRANCA       "},
                   {27, 37, "00006573315"}, {38, 46, "         "}, {47, 76, "LOJA MODELO LTDA              "},
                   {77, 79, "021"}, {80, 87, "BANESTES"}, {88, 94, "       "}, {95, 100, "280700"},
                   {101, 394, qPrintable(B(294))}, {395, 400, "000001"}},
                  "header");
    // 5.1.2, the example title: a fine of 2 % (code 1, rate with two
    // places), protest in 5 days (P6), R$ 0,03 a day (code 0)
    const std::string endereco = (QStringLiteral("RUA DAS FLORES,10") + B(23)).toStdString();
    ConfereCampos(l[1], 400,
                  {{1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000199"}, {18, 28, "00006573315"}, {29, 37, "         "},
                   {38, 62, "178                      "}, {63, 72, "0000017833"}, {73, 73, "1"}, {74, 82, "000000200"},
                   {83, 88, "      "}, {89, 90, "00"}, {91, 92, "00"}, {93, 93, "0"}, {94, 107, "00000000000000"},
                   {108, 108, "1"}, {109, 110, "01"}, {111, 120, "178       "}, {121, 126, "300700"}, {127, 129, "000"},
                   {130, 139, "0000007500"}, {140, 142, "021"}, {143, 147, "00501"}, {148, 149, "01"}, {150, 150, "N"},
                   {151, 156, "200700"}, {157, 158, "P6"}, {159, 160, "05"}, {161, 161, "0"},
                   {162, 173, "000000000003"}, {174, 179, "000000"}, {180, 192, "0000000000000"},
                   {193, 205, "0000000000000"}, {206, 218, "0000000000000"}, {219, 220, "01"},
                   {221, 234, "00052998224725"}, {235, 274, "JOAO DA SILVA                           "},
                   {275, 314, endereco.c_str()}, {315, 326, "CENTRO      "}, {327, 334, "29010000"},
                   {335, 349, "VITORIA        "}, {350, 351, "ES"}, {352, 391, qPrintable(B(40))}, {392, 393, "00"},
                   {394, 394, "0"}, {395, 400, "000002"}},
                  "detalhe");
    // The second title: a service invoice (11), accepted, no fine (code 0),
    // not protested (P7 and zeros), no interest.
    const struct {
        int de;
        const char* texto;
    } segundo[] = {{63, "0000017914"}, {73, "0000000000"}, {121, "310800"}, {130, "0000012000"}, {148, "11A"},
                   {157, "P700"},      {161, "0000000000000"}, {395, "000003"}};
    for (const auto& s : segundo) EXPECT_EQ(l[2].mid(s.de - 1, qstrlen(s.texto)), QLatin1String(s.texto)) << s.de;
    // 5.1.6
    ConfereCampos(l[3], 400, {{1, 1, "9"}, {2, 394, qPrintable(B(393))}, {395, 400, "000004"}}, "trailer");
}

TEST(CnabBanestes, Remittance240MatchesTheManualsTablesFieldByField) {
    QString erro;
    const QStringList l = RegistrosCnab(EscreveRemessaCnab(TipoCobranca::Banestes, false, Remessa(), &erro));
    // header, batch header, P Q R of the title with a fine, P Q of the other,
    // the trailers
    ASSERT_EQ(l.size(), 9) << erro.toStdString();
    const char* nome = "LOJA MODELO LTDA              ";
    // 5.1.1
    ConfereCampos(l[0], 240,
                  {{1, 3, "021"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, "         "}, {18, 18, "2"},
                   {19, 32, "12345678000199"}, {33, 52, qPrintable(B(20))}, {53, 57, "00000"}, {58, 58, " "},
                   {59, 70, "000006573315"}, {71, 71, "0"}, {72, 72, "0"}, {73, 102, nome},
                   {103, 132, "BANESTES                      "}, {133, 142, qPrintable(B(10))}, {143, 143, "1"},
                   {144, 151, "28072000"}, {152, 157, "102030"}, {158, 163, "000007"}, {164, 166, "040"},
                   {167, 171, "00000"}, {172, 178, "REMESSA"}, {179, 184, "      "}, {185, 194, qPrintable(B(10))},
                   {195, 214, qPrintable(B(20))}, {215, 240, qPrintable(B(26))}},
                  "header");
    // 5.1.2
    ConfereCampos(l[1], 240,
                  {{1, 3, "021"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, "  "},
                   {14, 16, "040"}, {17, 17, " "}, {18, 18, "2"}, {19, 33, "012345678000199"},
                   {34, 53, qPrintable(B(20))}, {54, 58, "00000"}, {59, 59, " "}, {60, 71, "000006573315"},
                   {72, 72, "0"}, {73, 73, " "}, {74, 103, nome}, {104, 143, qPrintable(B(40))},
                   {144, 183, qPrintable(B(40))}, {184, 191, "00000007"}, {192, 199, "28072000"},
                   {200, 207, "00000000"}, {208, 240, qPrintable(B(33))}},
                  "headerLote");
    // 5.1.3: registered (1), simple (1), printed and delivered by the payee (2, 2)
    ConfereCampos(l[2], 240,
                  {{1, 3, "021"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                   {16, 17, "01"}, {18, 22, "00000"}, {23, 23, " "}, {24, 35, "000006573315"}, {36, 36, "0"},
                   {37, 37, " "}, {38, 47, "0000017833"}, {48, 57, qPrintable(B(10))}, {58, 58, "1"}, {59, 59, "1"},
                   {60, 60, " "}, {61, 61, "2"}, {62, 62, "2"}, {63, 77, "178            "}, {78, 85, "30072000"},
                   {86, 100, "000000000007500"}, {101, 105, "00000"}, {106, 106, "0"}, {107, 108, "02"},
                   {109, 109, "N"}, {110, 117, "20072000"}, {118, 118, "1"}, {119, 126, "31072000"},
                   {127, 141, "000000000000003"}, {142, 142, "0"}, {143, 150, "00000000"},
                   {151, 165, "000000000000000"}, {166, 180, "000000000000000"}, {181, 195, "000000000000000"},
                   {196, 220, "178                      "}, {221, 221, "1"}, {222, 223, "05"}, {224, 224, "1"},
                   {225, 227, "060"}, {228, 229, "09"}, {230, 239, "0000000000"}, {240, 240, " "}},
                  "P");
    // 5.1.4
    const std::string endereco = (QStringLiteral("RUA DAS FLORES,10") + B(23)).toStdString();
    ConfereCampos(l[3], 240,
                  {{1, 3, "021"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                   {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000052998224725"},
                   {34, 73, "JOAO DA SILVA                           "}, {74, 113, endereco.c_str()},
                   {114, 128, "CENTRO         "}, {129, 133, "29010"}, {134, 136, "000"}, {137, 151, "VITORIA        "},
                   {152, 153, "ES"}, {154, 154, "0"}, {155, 169, "000000000000000"}, {170, 209, qPrintable(B(40))},
                   {210, 212, "000"}, {213, 218, "      "}, {219, 220, "00"}, {221, 222, "00"},
                   {223, 232, qPrintable(B(10))}, {233, 240, qPrintable(B(8))}},
                  "Q");
    // 5.1.5: the fine as a percentage (2) from the day after the due date
    ConfereCampos(l[4], 240,
                  {{1, 3, "021"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "},
                   {16, 17, "01"}, {18, 18, "0"}, {19, 26, "00000000"}, {27, 41, "000000000000000"}, {42, 42, "0"},
                   {43, 50, "00000000"}, {51, 65, "000000000000000"}, {66, 66, "2"}, {67, 74, "31072000"},
                   {75, 89, "000000000000200"}, {90, 99, qPrintable(B(10))}, {100, 139, qPrintable(B(40))},
                   {140, 179, qPrintable(B(40))}, {180, 199, qPrintable(B(20))}, {200, 207, "00000000"},
                   {208, 210, "000"}, {211, 215, "00000"}, {216, 216, " "}, {217, 228, "000000000000"},
                   {229, 229, "0"}, {230, 230, "0"}, {231, 231, "0"}, {232, 240, qPrintable(B(9))}},
                  "R");
    // The second title has no segment R: a service invoice (04), accepted,
    // no interest (3, isento), not protested (3).
    EXPECT_EQ(l[5].mid(8, 6), QStringLiteral("00004P"));
    EXPECT_EQ(l[5].mid(37, 10), QStringLiteral("0000017914"));
    EXPECT_EQ(l[5].mid(106, 12), QStringLiteral("04A200720003"));
    EXPECT_EQ(l[5].mid(220, 3), QStringLiteral("300"));
    EXPECT_EQ(l[6].mid(8, 6), QStringLiteral("00005Q"));
    // 5.1.10: records 1, 3 and 5 of the batch
    ConfereCampos(l[7], 240,
                  {{1, 3, "021"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, "         "}, {18, 23, "000007"},
                   {24, 29, "000002"}, {30, 46, "00000000000019500"}, {47, 49, "000"}, {50, 55, "000000"},
                   {56, 72, "00000000000000000"}, {73, 75, "000"}, {76, 81, "000000"}, {82, 98, "00000000000000000"},
                   {99, 101, "000"}, {102, 107, "000000"}, {108, 124, "00000000000000000"}, {125, 127, "   "},
                   {128, 240, qPrintable(B(113))}},
                  "trailerLote");
    // 5.1.11: the manual's "Zeros" under the file's counts is not followed;
    // the bank refuses a wrong count of batches (table D, 16), so they are
    // counted as FEBRABAN's standard has it
    ConfereCampos(l[8], 240,
                  {{1, 3, "021"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, "         "}, {18, 23, "000001"},
                   {24, 29, "000009"}, {30, 35, "000000"}, {36, 240, qPrintable(B(205))}},
                  "trailer");
}

// The account is what the bank knows the payee by: one it cannot hold, or
// none, refuses the file, naming the field; R 3 (pledged) is wallet 3 and
// R 2 (no registration) is registered as such in the 240.
TEST(CnabBanestes, AnAccountOrNumberTheBankCannotKnowIsRefusedAndTheKindOfCollectionSetsTheWallet) {
    for (bool cnab400 : {true, false}) {
        RemessaCnab r = Remessa();
        QString erro;
        r.cedente.conta.clear();
        r.cedente.contaDigito.clear();
        EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Banestes, cnab400, r, &erro).isEmpty()) << cnab400;
        EXPECT_TRUE(erro.contains(QStringLiteral("0 dígitos; o banco pede 11"))) << erro.toStdString();
        r.cedente.conta = QStringLiteral("123456789012");
        EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Banestes, cnab400, r, &erro).isEmpty()) << cnab400;
        r = Remessa();
        r.titulos[1].nossoNumero = QStringLiteral("179");
        EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Banestes, cnab400, r, &erro).isEmpty()) << cnab400;
        EXPECT_TRUE(erro.startsWith(QStringLiteral("título VN-00000178/00: campo NossoNumero com 3 dígitos")))
            << erro.toStdString();
        for (const auto& [tipo, carteira, cadastro] :
             {std::tuple{"3", "3", "1"}, std::tuple{"2", "1", "2"}, std::tuple{"7", "1", "1"}}) {
            r = Remessa();
            r.cedente.modalidade = QLatin1String(tipo);
            const QStringList l = RegistrosCnab(EscreveRemessaCnab(TipoCobranca::Banestes, cnab400, r, &erro));
            ASSERT_FALSE(l.isEmpty()) << erro.toStdString();
            if (cnab400) {
                EXPECT_EQ(l[1].mid(107, 1), QLatin1String(carteira)) << tipo;
            } else {
                EXPECT_EQ(l[2].mid(57, 2), QLatin1String(carteira) + QLatin1String(cadastro)) << tipo;
            }
        }
    }
}

// The return built from the 400 manual's tables: the example title paid a
// day late (interest 0,10 and other credits 1,50 over 75,00, fee 1,50), an
// entry confirmed, a title settled after a write-off (17), a fee debited
// (28).  No credit date in the layout.
TEST(CnabBanestes, TheReturn400BuiltFromTheManualIsRead) {
    const RetornoCnab r =
        LeRetornoCnab(TipoCobranca::Banestes, true, ArquivoPublicado("manual-banestes-retorno-400.ret"));
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'|').toStdString();
    ASSERT_EQ(r.titulos.size(), 4);
    const struct {
        qint64 nosso;
        const char* ocorrencia;
        qint64 pago, juros, tarifa;
    } esperados[] = {
        {178, "06", 7660, 160, 150}, {179, "02", 0, 0, 0}, {180, "17", 4590, 0, 150}, {181, "28", 0, 0, 210}};
    for (int i = 0; i < 4; ++i) {
        const TituloRetorno& t = r.titulos[i];
        const auto& e = esperados[i];
        EXPECT_EQ(t.nossoNumero, e.nosso) << i;
        EXPECT_EQ(t.ocorrencia, QLatin1String(e.ocorrencia)) << i;
        EXPECT_EQ(t.valorPagoCentavos, e.pago) << i;
        EXPECT_EQ(t.jurosCentavos, e.juros) << i;
        EXPECT_EQ(t.tarifaCentavos, e.tarifa) << i;
        EXPECT_EQ(t.dataOcorrencia, QDate(2000, 7, 31)) << i;
        EXPECT_FALSE(t.dataCredito.isValid()) << i;
        EXPECT_EQ(t.linha, i + 2);
    }
}

// The return built from the 240 manual's tables: segments T and U of the
// example title paid with 1,60 of interest and fine and of an entry
// rejected; the file trailer's counts are zeros, as the manual has them.
TEST(CnabBanestes, TheReturn240BuiltFromTheManualIsRead) {
    const QByteArray bytes = ArquivoPublicado("manual-banestes-retorno-240.ret");
    const RetornoCnab r = LeRetornoCnab(TipoCobranca::Banestes, false, bytes);
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'|').toStdString();
    ASSERT_EQ(r.titulos.size(), 2);
    const TituloRetorno& pago = r.titulos[0];
    EXPECT_EQ(pago.nossoNumero, 178);
    EXPECT_EQ(pago.ocorrencia, QStringLiteral("06"));
    EXPECT_EQ(pago.valorPagoCentavos, 7660);
    EXPECT_EQ(pago.jurosCentavos, 160);
    EXPECT_EQ(pago.tarifaCentavos, 150);
    EXPECT_EQ(pago.dataOcorrencia, QDate(2000, 7, 31));
    EXPECT_FALSE(pago.dataCredito.isValid());
    EXPECT_EQ(pago.linha, 3);
    EXPECT_EQ(r.titulos[1].nossoNumero, 179);
    EXPECT_EQ(r.titulos[1].ocorrencia, QStringLiteral("03"));
    EXPECT_EQ(r.titulos[1].valorPagoCentavos, 0);
    // A count there must still be the file's; another bank's zeros are not
    // taken.
    QStringList l = RegistrosCnab(bytes);
    l.last().replace(23, 6, QStringLiteral("000007"));
    EXPECT_EQ(LeRetornoCnab(TipoCobranca::Banestes, false, JuntaRegistrosCnab(l)).erro,
              QStringLiteral("linha 8: o trailer conta 7 registros e o arquivo tem 8"));
    l.last().replace(23, 6, QStringLiteral("000008"));
    EXPECT_TRUE(LeRetornoCnab(TipoCobranca::Banestes, false, JuntaRegistrosCnab(l)).valido());
    l = RegistrosCnab(RetornoCnabTeste(TipoCobranca::Bradesco, false, {{123, 100, 100, 0, 0, {}}}));
    l.last().replace(23, 6, QStringLiteral("000000"));
    EXPECT_EQ(LeRetornoCnab(TipoCobranca::Bradesco, false, JuntaRegistrosCnab(l)).erro,
              QStringLiteral("linha 6: o trailer conta 0 registros e o arquivo tem 6"));
}

// Only a liquidation (06, 17) settles: a record of another occurrence that
// carries an amount paid, or an occurrence outside the bank's table, has
// no payment and is named in the reader's remarks.
TEST(CnabBanestes, OnlyALiquidationOfTheBanksTableCarriesAPayment) {
    const struct {
        bool cnab400;
        const char* ocorrencia;
        const char* aviso;
    } casos[] = {
        {true, "09",
         "linha 2: ocorrência 09 (Baixa) do nosso número 178 não é liquidação: o valor pago do registro não baixa o "
         "título"},
        {true, "15",
         "linha 2: ocorrência 15 do nosso número 178 fora da tabela de ocorrências do banco: o valor pago do registro "
         "não baixa o título"},
        {false, "15",
         "linha 3: ocorrência 15 (Franco de pagamento) do nosso número 178 não é liquidação: o valor pago do registro "
         "não baixa o título"},
        {false, "77",
         "linha 3: ocorrência 77 do nosso número 178 fora da tabela de ocorrências do banco: o valor pago do registro "
         "não baixa o título"},
        {true, "17", nullptr},
        {false, "17", nullptr},
    };
    for (const auto& c : casos) {
        QStringList l = RegistrosCnab(
            ArquivoPublicado(c.cnab400 ? "manual-banestes-retorno-400.ret" : "manual-banestes-retorno-240.ret"));
        if (c.cnab400) {
            l[1].replace(108, 2, QLatin1String(c.ocorrencia));
        } else {
            l[2].replace(15, 2, QLatin1String(c.ocorrencia));
            l[3].replace(15, 2, QLatin1String(c.ocorrencia));
        }
        const RetornoCnab r = LeRetornoCnab(TipoCobranca::Banestes, c.cnab400, JuntaRegistrosCnab(l));
        ASSERT_TRUE(r.valido()) << r.erro.toStdString();
        const TituloRetorno& t = r.titulos[0];
        EXPECT_EQ(t.ocorrencia, QLatin1String(c.ocorrencia));
        if (c.aviso) {
            EXPECT_EQ(r.avisos, QStringList{QString::fromUtf8(c.aviso)}) << c.ocorrencia;
            EXPECT_EQ(t.valorPagoCentavos, 0) << c.ocorrencia;
        } else {
            EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'|').toStdString();
            EXPECT_EQ(t.valorPagoCentavos, 7660) << c.ocorrencia;
        }
    }
}

TEST(CnabBanestes, EachRecordIsCoveredOnce) {
    for (bool cnab400 : {true, false}) {
        EXPECT_TRUE(LeiauteRecusado(TipoCobranca::Banestes, cnab400).isEmpty());
        const LayoutCnab* l = LayoutDoBanco(TipoCobranca::Banestes, cnab400);
        ASSERT_NE(l, nullptr);
        const QStringList registros =
            cnab400 ? QStringList{QStringLiteral("header"), QStringLiteral("detalhe"), QStringLiteral("trailer"),
                                  QStringLiteral("headerRetorno"), QStringLiteral("detalheRetorno"),
                                  QStringLiteral("trailerRetorno")}
                    : QStringList{QStringLiteral("header"), QStringLiteral("headerLote"), QStringLiteral("P"),
                                  QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("U"),
                                  QStringLiteral("trailerLote"), QStringLiteral("trailer")};
        for (const QString& registro : registros) {
            QVector<int> usos(l->largura + 1, 0);
            for (const CampoCnab& c : l->doRegistro(registro))
                for (int p = c.posicao; p < c.posicao + c.tamanho && p <= l->largura; ++p) ++usos[p];
            for (int p = 1; p <= l->largura; ++p)
                EXPECT_EQ(usos[p], 1) << registro.toStdString() << " position " << p;
        }
    }
}

}  // namespace
