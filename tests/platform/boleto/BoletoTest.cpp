// The boleto's numbers: due factor, check digits, the 44-digit barcode, the
// typed line and each bank's free field and nosso número.

#include "platform/boleto/Bancos.h"
#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CodigoBarras.h"
#include "support/ImprimeQString.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FatorVencimento, CountsFromTheBaseDateAndStartsOverAfter9999) {
    const struct {
        QDate data;
        int fator;
    } casos[] = {{QDate(2000, 7, 3), 1000}, {QDate(2025, 2, 21), 9999}, {QDate(2025, 2, 22), 1000},
                 {QDate(2025, 2, 25), 1003}, {QDate(2000, 7, 2), 0},    {QDate(), 0}};
    for (const auto& c : casos) EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
}

TEST(CodigoBarrasBoleto, GeneralCheckDigitTurnsRestsZeroOneAndTenIntoOne) {
    // The 43 digits of a published slip with only the last one changed: the
    // rest of the weighted sum is 0, 1, 10 and 2.
    const QString base = QStringLiteral("001937370000000100050094014481606068093503");
    const struct {
        char ultimo;
        int digito;
    } casos[] = {{'8', 1}, {'3', 1}, {'2', 1}, {'9', 9}};
    for (const auto& c : casos) EXPECT_EQ(DigitoGeralCodigoBarras(base + QLatin1Char(c.ultimo)), c.digito) << c.ultimo;
}

TEST(CodigoBarrasBoleto, APublishedSlipGivesItsLineAndBack) {
    const QString livre = QStringLiteral("0500940144816060680935031");
    const QString codigo = MontaCodigoBarras(QStringLiteral("001"), 3737, 100, livre);
    EXPECT_EQ(codigo, QStringLiteral("00193373700000001000500940144816060680935031"));
    EXPECT_EQ(LinhaDigitavelFormatada(codigo), QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
    EXPECT_EQ(CodigoBarrasDaLinha(QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100")), codigo);
    // One digit typed wrong in any field is caught by that field's digit.
    for (int i : {2, 12, 25, 40}) {
        QString l = LinhaDigitavel(codigo);
        l[i] = QChar(u'0' + (l.at(i).digitValue() + 1) % 10);
        EXPECT_TRUE(CodigoBarrasDaLinha(l).isEmpty()) << i;
    }
    // Out of range: negative value, eleven digits of cents, a bad factor.
    EXPECT_TRUE(MontaCodigoBarras(QStringLiteral("001"), 3737, -1, livre).isEmpty());
    EXPECT_TRUE(MontaCodigoBarras(QStringLiteral("001"), 3737, 10000000000LL, livre).isEmpty());
    EXPECT_TRUE(MontaCodigoBarras(QStringLiteral("001"), 999, 100, livre).isEmpty());
}

TEST(BancosBoleto, EachBankBuildsItsFreeFieldAndNossoNumero) {
    const QDate venc(2026, 12, 31);
    const struct {
        TipoCobranca tipo;
        ContaCedente conta;
        qint64 sequencia;
        const char *campoLivre, *nossoNumero;
    } casos[] = {
        {TipoCobranca::BancoDoBrasil, {.carteira = QStringLiteral("17"), .convenio = QStringLiteral("1234567")}, 1,
         "0000001234567000000000117", "12345670000000001"},
        {TipoCobranca::BancoDoBrasil,
         {.agencia = QStringLiteral("1234"), .conta = QStringLiteral("12345678"), .carteira = QStringLiteral("18"),
          .convenio = QStringLiteral("123456")},
         12, "1234560001212341234567818", "12345600012-2"},
        {TipoCobranca::Bradesco, {.agencia = QStringLiteral("1234"), .conta = QStringLiteral("12345"), .carteira = QStringLiteral("09")},
         2, "1234090000000000200123450", "09/00000000002-P"},
        {TipoCobranca::Bradesco, {.agencia = QStringLiteral("1234"), .conta = QStringLiteral("12345"), .carteira = QStringLiteral("19")},
         2, "1234190000000000200123450", "19/00000000002-8"},
        {TipoCobranca::Itau, {.agencia = QStringLiteral("0057"), .conta = QStringLiteral("12345"), .carteira = QStringLiteral("109")},
         12345678, "1091234567800057123457000", "109/12345678-0"},
        {TipoCobranca::Itau, {.agencia = QStringLiteral("0057"), .conta = QStringLiteral("12345"), .carteira = QStringLiteral("110")},
         12345678, "1101234567880057123457000", "110/12345678-8"},
        {TipoCobranca::CaixaEconomica, {.codigoCedente = QStringLiteral("123456")}, 1, "1234560000100040000000013",
         "14000000000000001-4"},
        {TipoCobranca::Santander, {.carteira = QStringLiteral("101"), .codigoCedente = QStringLiteral("1234567")}, 566612457800,
         "9123456756661245780020101", "566612457800-2"},
        {TipoCobranca::Sicred,
         {.agencia = QStringLiteral("0100"), .codigoCedente = QStringLiteral("12345"), .posto = QStringLiteral("02")}, 1,
         "1126200001501000212345105", "26/200001-5"},
        {TipoCobranca::Bancoob,
         {.agencia = QStringLiteral("4327"), .carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("1234567"),
          .modalidade = QStringLiteral("01")},
         1, "1432701123456700000011001", "0000001-1"},
    };
    for (const auto& c : casos) {
        const BoletoMontado b = MontaBoleto(c.tipo, c.conta, {c.sequencia, QDate(2026, 12, 13), venc, 15050});
        ASSERT_TRUE(b.valido()) << b.erro.toStdString();
        EXPECT_EQ(b.campoLivre, QLatin1String(c.campoLivre)) << NomeBancoCobranca(c.tipo).toStdString();
        EXPECT_EQ(b.nossoNumero, QLatin1String(c.nossoNumero)) << NomeBancoCobranca(c.tipo).toStdString();
        EXPECT_EQ(b.codigoBarras.left(3), CodigoCompensacao(c.tipo));
        EXPECT_EQ(b.codigoBarras.mid(5, 14), QString::number(FatorVencimento(venc)) + QStringLiteral("0000015050"));
        EXPECT_EQ(CodigoBarrasDaLinha(b.linhaDigitavel), b.codigoBarras);
    }
}

TEST(BancosBoleto, BanksOutsideTheListAndMissingAccountDataAreRefusedWithTheReason) {
    const TituloCobranca t{1, QDate(2026, 12, 1), QDate(2026, 12, 31), 100};
    EXPECT_EQ(TipoCobrancaDoBanco(4), TipoCobranca::BancoDoNordeste);
    EXPECT_EQ(TipoCobrancaDoBanco(353), TipoCobranca::Santander);
    EXPECT_EQ(TipoCobrancaDoBanco(999), TipoCobranca::Nenhum);
    const BoletoMontado nenhum = MontaBoleto(TipoCobrancaDoBanco(453), {}, t);
    EXPECT_FALSE(nenhum.valido());
    EXPECT_TRUE(nenhum.erro.contains(QStringLiteral("não são emitidos por este sistema"))) << nenhum.erro.toStdString();
    EXPECT_TRUE(nenhum.codigoBarras.isEmpty());
    // HSBC's Brazilian portfolio went to Bradesco in 2016: the refusal says so.
    const BoletoMontado hsbc = MontaBoleto(TipoCobrancaDoBanco(399), {}, t);
    EXPECT_FALSE(hsbc.valido());
    EXPECT_TRUE(hsbc.erro.contains(QStringLiteral("encerrou a operação no Brasil em 2016"))) << hsbc.erro.toStdString();
    EXPECT_TRUE(hsbc.erro.contains(QStringLiteral("Bradesco")));
    const BoletoMontado semConvenio = MontaBoleto(TipoCobranca::BancoDoBrasil, {.convenio = QStringLiteral("12345")}, t);
    EXPECT_TRUE(semConvenio.erro.contains(QStringLiteral("convênio"))) << semConvenio.erro.toStdString();
    const BoletoMontado longo = MontaBoleto(TipoCobranca::Itau,
                                            {.agencia = QStringLiteral("57"), .conta = QStringLiteral("1"), .carteira = QStringLiteral("109")},
                                            {123456789, {}, t.vencimento, 100});
    EXPECT_TRUE(longo.erro.contains(QStringLiteral("nosso número"))) << longo.erro.toStdString();
    // Itaú's wallets with the document number and client code in the free
    // field are refused, not built as an ordinary wallet.
    for (const char* carteira : {"106", "107", "122", "142", "143", "195", "196", "198"}) {
        const BoletoMontado b = MontaBoleto(TipoCobranca::Itau,
                                            {.agencia = QStringLiteral("0057"), .conta = QStringLiteral("12345"),
                                             .carteira = QString::fromLatin1(carteira)},
                                            t);
        EXPECT_FALSE(b.valido()) << carteira;
        EXPECT_TRUE(b.codigoBarras.isEmpty()) << carteira;
        EXPECT_TRUE(b.erro.contains(QStringLiteral("carteira ") + QString::fromLatin1(carteira))) << b.erro.toStdString();
    }
    EXPECT_TRUE(CarteiraRecusada(TipoCobranca::Itau, QStringLiteral("109")).isEmpty());
    EXPECT_TRUE(CarteiraRecusada(TipoCobranca::Bradesco, QStringLiteral("196")).isEmpty());
}

// An account field the free field needs, left blank, would become zeros
// and a barcode the bank does not know: each bank refuses it and builds
// nothing.
TEST(BancosBoleto, ABlankAccountFieldIsRefusedNotFilledWithZeros) {
    const TituloCobranca t{7, QDate(2026, 12, 1), QDate(2026, 12, 31), 100};
    const struct {
        TipoCobranca tipo;
        ContaCedente conta;
    } casos[] = {
        {TipoCobranca::Bradesco, {.agencia = QStringLiteral("1234"), .conta = QString(), .carteira = QStringLiteral("09")}},
        {TipoCobranca::Itau, {.agencia = QString(), .conta = QStringLiteral("12345"), .carteira = QStringLiteral("109")}},
        {TipoCobranca::BancoDoBrasil,
         {.agencia = QStringLiteral("1234"), .conta = QStringLiteral("-"), .carteira = QStringLiteral("18"),
          .convenio = QStringLiteral("123456")}},
        {TipoCobranca::CaixaEconomica, {.codigoCedente = QString()}},
        {TipoCobranca::Santander, {.carteira = QString(), .codigoCedente = QStringLiteral("1234567")}},
        {TipoCobranca::Sicred, {.agencia = QStringLiteral("0100"), .codigoCedente = QStringLiteral("12345"), .posto = QString()}},
        {TipoCobranca::Bancoob,
         {.agencia = QStringLiteral("4327"), .carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("1234567"),
          .modalidade = QString()}},
        // Banrisul: a payee code of 8 digits, a blank wallet, 13 digits of another branch
        {TipoCobranca::Banrisul,
         {.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("90001504")}},
        {TipoCobranca::Banrisul,
         {.agencia = QStringLiteral("1102"), .carteira = QString(), .codigoCedente = QStringLiteral("900015046")}},
        {TipoCobranca::Banrisul,
         {.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("0016900015046")}},
        // Banco do Nordeste: an account without its digit, a blank operation code
        {TipoCobranca::BancoDoNordeste,
         {.agencia = QStringLiteral("0016"), .conta = QStringLiteral("0001193"), .carteira = QStringLiteral("21")}},
        {TipoCobranca::BancoDoNordeste,
         {.agencia = QStringLiteral("0016"), .conta = QStringLiteral("0001193"), .contaDigito = QStringLiteral("2")}},
    };
    for (const auto& c : casos) {
        const BoletoMontado b = MontaBoleto(c.tipo, c.conta, t);
        const std::string nome = NomeBancoCobranca(c.tipo).toStdString();
        EXPECT_FALSE(b.valido()) << nome;
        EXPECT_TRUE(b.codigoBarras.isEmpty()) << nome;
        EXPECT_TRUE(b.linhaDigitavel.isEmpty()) << nome;
        EXPECT_TRUE(b.erro.startsWith(NomeBancoCobranca(c.tipo) + QStringLiteral(": "))) << b.erro.toStdString();
    }
}

// Banrisul's and Banco do Nordeste's slips as the banks' manuals and the
// open collection libraries' tests (brcobranca's boleto tests) print them.
TEST(BancosBoleto, BanrisulAndNordesteSlipsAreThePublishedOnes) {
    const ContaCedente banrisul{.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"),
                                .codigoCedente = QStringLiteral("9000150")};
    ContaCedente banrisul16 = banrisul;
    banrisul16.agencia = QStringLiteral("0016");
    banrisul16.codigoCedente = QStringLiteral("0164640");
    const auto nordeste = [](const char* agencia, const char* conta, const char* digito) {
        return ContaCedente{.agencia = QString::fromLatin1(agencia), .conta = QString::fromLatin1(conta),
                            .contaDigito = QString::fromLatin1(digito), .carteira = QStringLiteral("21")};
    };
    const struct {
        TipoCobranca tipo;
        ContaCedente conta;
        qint64 sequencia;
        QDate vencimento;
        qint64 valor;
        const char *nossoNumero, *codigo, *linha;
    } casos[] = {
        // the Banrisul manual's own example (item 6.1) and brcobranca's
        {TipoCobranca::Banrisul, banrisul, 22832563, QDate(2000, 7, 4), 55000, "22832563-51",
         "04198100100000550002111029000150228325634059", "04192.11107 29000.150226 83256.340593 8 10010000055000"},
        {TipoCobranca::Banrisul, banrisul, 22832563, QDate(2015, 6, 26), 127890, "22832563-51",
         "04191647100001278902111029000150228325634059", "04192.11107 29000.150226 83256.340593 1 64710000127890"},
        {TipoCobranca::Banrisul, banrisul, 9274, QDate(2000, 7, 4), 55000, "00009274-22",
         "04194100100000550002111029000150000092744028", "04192.11107 29000.150002 00927.440289 4 10010000055000"},
        {TipoCobranca::Banrisul, banrisul, 9194, QDate(2000, 7, 4), 55000, "00009194-38",
         "04198100100000550002111029000150000091944023", "04192.11107 29000.150002 00919.440230 8 10010000055000"},
        {TipoCobranca::Banrisul, banrisul16, 3408099, QDate(2017, 1, 12), 121600, nullptr,
         "04192703700001216002100160164640034080994027", "04192.10018 60164.640033 40809.940279 2 70370000121600"},
        // brcobranca's Banco do Nordeste tests
        {TipoCobranca::BancoDoNordeste, nordeste("0016", "0001193", "2"), 53, QDate(2009, 10, 21), 100000, "0000053-1",
         "00491439700001000000016000119320000053121000", "00490.01605 00119.320000 00531.210003 1 43970000100000"},
        {TipoCobranca::BancoDoNordeste, nordeste("0016", "0001193", "2"), 2720, QDate(2012, 9, 8), 5400, "0002720-0",
         "00497545000000054000016000119320002720021000", "00490.01605 00119.320000 27200.210006 7 54500000005400"},
        {TipoCobranca::BancoDoNordeste, nordeste("0259", "0008549", "3"), 1, QDate(2017, 1, 17), 101, "0000001-9",
         "00492704200000001010259000854930000001921000", "00490.25901 00854.930005 00019.210004 2 70420000000101"},
        {TipoCobranca::BancoDoNordeste, nordeste("0275", "0000253", "5"), 5, QDate(2016, 7, 28), 280775, "0000005-1",
         "00491686900002807750275000025350000005121000", "00490.27501 00025.350000 00051.210003 1 68690000280775"},
    };
    for (const auto& c : casos) {
        const BoletoMontado b = MontaBoleto(c.tipo, c.conta, {c.sequencia, QDate(2000, 7, 1), c.vencimento, c.valor});
        ASSERT_TRUE(b.valido()) << c.codigo << " " << b.erro.toStdString();
        if (c.nossoNumero) EXPECT_EQ(b.nossoNumero, QLatin1String(c.nossoNumero)) << c.codigo;
        EXPECT_EQ(b.codigoBarras, QLatin1String(c.codigo));
        EXPECT_EQ(b.linhaDigitavel, QLatin1String(c.linha)) << c.codigo;
    }
    EXPECT_EQ(CodigoCompensacao(TipoCobrancaDoBanco(3)), QStringLiteral("004"));
}

// The control digits where their rules turn: Banrisul's second digit when
// the rest is 0, and the rest 1 that raises the first (9 going to 0);
// Banco do Nordeste's rests 0 and 1 (digit 0) and 10 (digit 1).
TEST(BancosBoleto, BanrisulAndNordesteControlDigitsAtTheirTurns) {
    const struct {
        const char *numero, *digitos;
    } banrisul[] = {
        {"00009274", "22"}, {"00009194", "38"},  // the manual's examples; the second rests 1
        {"22832563", "51"}, {"21110290001502283256340", "59"},
        {"00000005", "90"},  // rest 0
        {"00000019", "02"},  // modulo 10 gives 0
        {"00000265", "06"},  // modulo 10 gives 9, the rest is 1: 9 becomes 0
    };
    for (const auto& c : banrisul)
        EXPECT_EQ(campolivre::DuploDigito(QLatin1String(c.numero)), QLatin1String(c.digitos)) << c.numero;
    const struct {
        const char* numero;
        int digito;
    } nordeste[] = {{"0000010", 8}, {"9061138", 1}, {"0020572", 9}, {"1961005", 0}, {"0002720", 0}, {"1297105", 7}};
    for (const auto& c : nordeste)
        EXPECT_EQ(campolivre::DigitoNossoNumeroNordeste(QLatin1String(c.numero)), c.digito) << c.numero;
}

// Banrisul's payee code is taken as seven digits (control digits computed),
// nine, or thirteen with this branch in front; its wallets that need what
// the system does not send are refused by name.
TEST(BancosBoleto, BanrisulPayeeCodeFormsAndRefusedWallets) {
    const TituloCobranca t{22832563, QDate(2000, 7, 1), QDate(2000, 7, 4), 55000};
    for (const char* codigo : {"9000150", "900015046", "900.015.0.46", "1102900015046"}) {
        const BoletoMontado b = MontaBoleto(TipoCobranca::Banrisul,
                                            {.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"),
                                             .codigoCedente = QString::fromLatin1(codigo)},
                                            t);
        EXPECT_EQ(b.codigoBarras, QStringLiteral("04198100100000550002111029000150228325634059")) << codigo;
    }
    for (const char* carteira : {"R", "s", "X", "H", "M"}) {
        const BoletoMontado b = MontaBoleto(TipoCobranca::Banrisul,
                                            {.agencia = QStringLiteral("1102"), .carteira = QString::fromLatin1(carteira),
                                             .codigoCedente = QStringLiteral("900015046")},
                                            t);
        EXPECT_FALSE(b.valido()) << carteira;
        EXPECT_TRUE(b.erro.contains(QStringLiteral("a carteira ") + QString::fromLatin1(carteira).toUpper() +
                                    QStringLiteral(" do Banrisul")))
            << b.erro.toStdString();
    }
    EXPECT_TRUE(CarteiraRecusada(TipoCobranca::Banrisul, QStringLiteral("1")).isEmpty());
    // Numbers beyond each bank's field are refused, not cut.
    EXPECT_TRUE(MontaBoleto(TipoCobranca::Banrisul,
                            {.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"),
                             .codigoCedente = QStringLiteral("900015046")},
                            {123456789, {}, t.vencimento, 100})
                    .erro.contains(QStringLiteral("nosso número com mais de 8 dígitos")));
    EXPECT_TRUE(MontaBoleto(TipoCobranca::BancoDoNordeste,
                            {.agencia = QStringLiteral("0016"), .conta = QStringLiteral("1193"),
                             .contaDigito = QStringLiteral("2"), .carteira = QStringLiteral("21")},
                            {12345678, {}, t.vencimento, 100})
                    .erro.contains(QStringLiteral("nosso número com mais de 7 dígitos")));
}

// The code printed beside the bank's name carries the bank's own check
// digit, not the barcode's currency.
TEST(BancosBoleto, PrintedBankCodeCarriesTheBanksCheckDigit) {
    const struct {
        int codigo;
        const char* impresso;
    } casos[] = {{1, "001-9"},   {4, "004-3"},   {21, "021-3"},  {33, "033-7"},  {41, "041-8"},
                 {70, "070-1"},  {104, "104-0"}, {237, "237-2"}, {341, "341-7"}, {389, "389-1"},
                 {748, "748-X"}, {756, "756-0"}, {999, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(CodigoBancoComDigito(TipoCobrancaDoBanco(c.codigo)), QLatin1String(c.impresso)) << c.codigo;
}

TEST(CodigoBarrasBoleto, TheDrawnBarcodeReadsBackToItsDigits) {
    const QString leitor = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (leitor.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const QString codigo = QStringLiteral("00193373700000001000500940144816060680935031");
    const QImage img = DesenhaCodigoBarrasBoleto(codigo);
    ASSERT_FALSE(img.isNull());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
    ASSERT_TRUE(img.save(arquivo));
    QProcess p;
    // Only the interleaved symbology, and every length, or zbar ignores it.
    p.start(leitor, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"), QStringLiteral("-Si25.enable"),
                     QStringLiteral("-Si25.min-length=44"), arquivo});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), codigo);
    EXPECT_TRUE(DesenhaCodigoBarrasBoleto(QStringLiteral("123")).isNull());
}

}  // namespace
