/*
 * Checks how a service invoice record becomes TX2 text: a list of "key=value" lines, then the
 * bytes written to disk. Each test of the whole record starts from the same two-line invoice,
 * changes only the fields it is about, converts it and looks lines up by key, while one test
 * compares the complete output with a stored golden file. The sums and the money format are also
 * called directly. The tests run under an American default locale, so a decimal comma in the
 * output cannot come from the machine's own settings.
 */
#include "fiscal/Tx2Nfse.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

using namespace fiscal;

namespace {

// The parse result is dereferenced without a check, so the literal must be valid money text with a
// decimal comma, such as "100,00".
Dinheiro Valor(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

DadosTx2Nfse DuasLinhas() {
    DadosTx2Nfse d;
    d.emitCnpj = QStringLiteral("12.345.678/0001-95");
    d.emitInscricaoMunicipal = QStringLiteral("112233");
    d.emitRazao = QStringLiteral("EMPRESA TESTE LTDA");
    d.emitCodCidade = QStringLiteral("4216602");
    d.emitCidade = QStringLiteral("São José");
    d.emitFone = QStringLiteral("(48) 3333-4444");
    d.emitCodCnae = QStringLiteral("4321500");
    // CNPJ and CPF are both filled so that the choice between them shows: the CNPJ is the one
    // written, and the CPF only once the CNPJ is empty.
    d.cliCnpj = QStringLiteral("98.765.432/0001-10");
    d.cliCpf = QStringLiteral("123.456.789-09");
    d.cliRazao = QStringLiteral("CLIENTE DE SERVICOS SA");
    d.cliInscricaoMunicipal = QStringLiteral("556677");
    d.cliInscricaoEstadual = QStringLiteral("ISENTO");
    d.cliEndereco = QStringLiteral("RUA DAS FLORES");
    d.cliNumero = QStringLiteral("120");
    d.cliBairro = QStringLiteral("CENTRO");
    d.cliCodCidade = QStringLiteral("4205407");
    d.cliCidade = QStringLiteral("FLORIANOPOLIS");
    d.cliUf = QStringLiteral("SC");
    d.cliCep = QStringLiteral("88010-000");
    d.cliTelefone = QStringLiteral("(48) 9999-0000");
    d.cliEmail = QStringLiteral("compras@cliente.com.br");
    d.numeroRps = QStringLiteral("000123");
    d.simplesNacional = true;
    d.incentivoCultural = QStringLiteral("2 - Não");
    d.tipoTributacao = QStringLiteral("6 - Tributável dentro do município");
    d.naturezaTributacao = QStringLiteral("1 - Simples Nacional");
    d.issRetido = QStringLiteral("2 - Não retido");
    d.codigoTributacaoMunicipio = QStringLiteral("0107");
    d.codigoServico = QStringLiteral("0701");
    d.codigoCnae = QStringLiteral(" 4321500 ");
    // The third value is the line's rate in percent: 100,00 at 5 gives 5,00 and 50,00 at 2 gives
    // 1,00, a tax of 6,00. The accents and the CR LF are there to be dropped: the descriptions
    // come out as "Instalacaoeletrica|Manutencao".
    d.linhas = {{Valor("100,00"), Dinheiro(), Valor("5"), QStringLiteral("Instalação\r\nelétrica")},
                {Valor("50,00"), Dinheiro(), Valor("2"), QStringLiteral("Manutenção")}};
    d.data = QDate(2026, 3, 5);
    d.hora = QTime(14, 30, 0);
    return d;
}

// The "=" is part of the match, so asking for "ValorIss" cannot return a longer key that begins
// the same way. The first match wins, and a missing key gives a marker text that makes the failed
// comparison name the key.
QString Linha(const QStringList& linhas, const QString& chave) {
    for (const QString& l : linhas)
        if (l.startsWith(chave + u'=')) return l;
    return QStringLiteral("<sem %1>").arg(chave);
}

class LocaleAmericano : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale is global to the process, so the previous one is kept and put back in
        // TearDown; otherwise later tests would inherit the American format.
        anterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(anterior_); }
    QLocale anterior_;
};

}  // namespace

using Tx2Nfse = LocaleAmericano;

TEST_F(Tx2Nfse, TwoLinesMatchTheGoldenFileByteForByte) {
    const QStringList linhas = LinhasTx2Nfse(DuasLinhas());
    // The size is asserted, not just expected, because first() and last() must not be called on an
    // empty list.
    ASSERT_EQ(linhas.size(), 121);
    EXPECT_EQ(linhas.first(), u"formato=tx2");
    EXPECT_EQ(linhas.last(), u"SALVARRPS");
    const QByteArray gerado = TextoTx2Nfse(linhas);
    QFile golden(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/fiscal/golden/TecnoNFSe-duas-linhas.tx2"));
    // With the variable set, the file is overwritten first and then read back below, so the
    // comparison in such a run only confirms what was just written.
    if (qEnvironmentVariableIsSet("ZELVAR_GRAVA_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        // Regenerating after a deliberate change of the layout: read the diff.
        golden.write(gerado);
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray esperado = golden.readAll();
    EXPECT_EQ(gerado, esperado) << gerado.toStdString();
    // Windows-1252 bytes for the city as stored, CR LF after every line.
    EXPECT_TRUE(gerado.contains("DescricaoCidadePrestacao=S\xE3o Jos\xE9\r\n"));
    // As many CR LF pairs as lines means that the last line is terminated too.
    EXPECT_EQ(gerado.count("\r\n"), 121);
    EXPECT_FALSE(gerado.contains("\n\n"));
}

// The tax adds each line at its own rate, 5,00 + 1,00 = 6,00, while AliquotaISS carries the first
// line's rate alone.
TEST_F(Tx2Nfse, SumsRatesAndTotalsOfTheRps) {
    const QStringList l = LinhasTx2Nfse(DuasLinhas());
    const struct {
        const char* chave;
        const char* linha;
    } casos[] = {
        {"ValorServicos", "ValorServicos=150,00"},
        {"ValorIss", "ValorIss=6,00"},
        {"AliquotaISS", "AliquotaISS=5,00"},
        {"BaseCalculo", "BaseCalculo=150,00"},
        {"ValorLiquidoNfse", "ValorLiquidoNfse=150,00"},
        {"ValorDeducoes", "ValorDeducoes=0,00"},
        // The batch totals are the RPS's sums, not its first line's.
        {"ValorTotalServicos", "ValorTotalServicos=150,00"},
        {"ValorTotalBaseCalculo", "ValorTotalBaseCalculo=150,00"},
        {"ValorTotalDeducoes", "ValorTotalDeducoes=0,00"},
        {"ValorPis", "ValorPis=0.00"},
        {"DiscriminacaoServico", "DiscriminacaoServico=Instalacaoeletrica|Manutencao"},
        {"CpfCnpjTomador", "CpfCnpjTomador=98.765.432/0001-10"},
        {"CpfCnpjRemetente", "CpfCnpjRemetente=12345678000195"},
        {"TelefonePrestador", "TelefonePrestador=4833334444"},
        {"CepTomador", "CepTomador=88010000"},
        {"RegimeEspecialTributacao", "RegimeEspecialTributacao="},
        {"TipoTributacao", "TipoTributacao=6"},
        {"OptanteSimplesNacional", "OptanteSimplesNacional=1"},
        {"CodigoCnae", "CodigoCnae=4321500"},
        {"DataEmissao", "DataEmissao=2026-03-05 14:30:00"},
        {"Competencia", "Competencia=2026-03-05"},
        // The tax falls in the issuer's city.
        {"MunicipioIncidencia", "MunicipioIncidencia=4216602"},
    };
    for (const auto& c : casos) EXPECT_EQ(Linha(l, QString::fromLatin1(c.chave)), QString::fromLatin1(c.linha));
}

TEST_F(Tx2Nfse, FirstLineWithoutIssWritesTheFixedZerosEvenWhenLaterLinesHaveARate) {
    DadosTx2Nfse d = DuasLinhas();
    // The second line would still yield 1,00, yet the first line's zero rate decides: tax, rate
    // and total base become the fixed "0.00" with a point, while BaseCalculo keeps the computed
    // sum with a comma.
    d.linhas[0].aliquota = Dinheiro();
    const QStringList l = LinhasTx2Nfse(d);
    EXPECT_EQ(Linha(l, QStringLiteral("ValorIss")), u"ValorIss=0.00");
    EXPECT_EQ(Linha(l, QStringLiteral("AliquotaISS")), u"AliquotaISS=0.00");
    EXPECT_EQ(Linha(l, QStringLiteral("ValorTotalBaseCalculo")), u"ValorTotalBaseCalculo=0.00");
    EXPECT_EQ(Linha(l, QStringLiteral("BaseCalculo")), u"BaseCalculo=150,00");
}

TEST_F(Tx2Nfse, TakerWithOnlyACpfAndBlankProductCnaeFallBack) {
    DadosTx2Nfse d = DuasLinhas();
    d.cliCnpj.clear();
    // A code made only of spaces counts as empty, so the issuer's own CNAE takes its place.
    d.codigoCnae = QStringLiteral("   ");
    d.simplesNacional = false;
    const QStringList l = LinhasTx2Nfse(d);
    EXPECT_EQ(Linha(l, QStringLiteral("CpfCnpjTomador")), u"CpfCnpjTomador=123.456.789-09");
    EXPECT_EQ(Linha(l, QStringLiteral("CodigoCnae")), u"CodigoCnae=4321500");
    EXPECT_EQ(Linha(l, QStringLiteral("OptanteSimplesNacional")), u"OptanteSimplesNacional=2");
}

TEST_F(Tx2Nfse, MoneyIsRoundedHalfUpWithACommaAndNoThousandsSeparator) {
    EXPECT_EQ(ValorTx2(Valor("1234567,895")), u"1234567,90");
    EXPECT_EQ(ValorTx2(Valor("-0,5")), u"-0,50");
    EXPECT_EQ(ValorTx2(Dinheiro()), u"0,00");
    // 33,33 at 3,33 % and 0,01 at 50 %: each line at its own rate, rounded once.
    const SomasTx2Nfse s = SomaLinhasNfse({{Valor("33,33"), Dinheiro(), Valor("3,33"), {}},
                                           {Valor("0,01"), Dinheiro(), Valor("50"), {}}});
    // The exact parts are 1,109889 and 0,005, together 1,114889, which rounds to 1,11. Rounding
    // each line to cents first would give 1,11 + 0,01 = 1,12.
    EXPECT_EQ(ValorTx2(s.iss), u"1,11");
}
