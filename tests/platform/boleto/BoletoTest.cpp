// The boleto's numbers: due factor, check digits, the 44-digit barcode, the
// typed line and each bank's free field and nosso número.

#include "platform/boleto/Bancos.h"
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
    const BoletoMontado nordeste = MontaBoleto(TipoCobranca::BancoDoNordeste, {}, t);
    EXPECT_FALSE(nordeste.valido());
    EXPECT_TRUE(nordeste.erro.contains(QStringLiteral("Banco do Nordeste"))) << nordeste.erro.toStdString();
    EXPECT_TRUE(nordeste.codigoBarras.isEmpty());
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
