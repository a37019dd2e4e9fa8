// The banks' remittance and return files written and read through the
// layout tables: widths, positions, golden files and the return checks.

#include "platform/boleto/Cnab.h"
#include "platform/boleto/RetornoTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

struct BancoCnab {
    TipoCobranca tipo;
    bool cnab400;
    const char* nome;
};

const BancoCnab BancosCnab[] = {
    {TipoCobranca::BancoDoBrasil, false, "bb_240"},  {TipoCobranca::Bradesco, false, "bradesco_240"},
    {TipoCobranca::Itau, false, "itau_240"},         {TipoCobranca::CaixaEconomica, false, "caixa_240"},
    {TipoCobranca::Santander, false, "santander_240"}, {TipoCobranca::Sicred, false, "sicredi_240"},
    {TipoCobranca::Bancoob, false, "sicoob_240"},     {TipoCobranca::Bradesco, true, "bradesco_400"},
    {TipoCobranca::Itau, true, "itau_400"},          {TipoCobranca::BancoDoBrasil, true, "bb_400"},
    {TipoCobranca::CaixaEconomica, true, "caixa_400"}, {TipoCobranca::Santander, true, "santander_400"},
    {TipoCobranca::Sicred, true, "sicredi_400"},       {TipoCobranca::Bancoob, true, "sicoob_400"},
    {TipoCobranca::Banrisul, false, "banrisul_240"},   {TipoCobranca::Banrisul, true, "banrisul_400"},
    {TipoCobranca::BancoDoNordeste, true, "nordeste_400"},
};

// The payee code as long as each bank keeps it.
QString CodigoCedenteDe(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::CaixaEconomica: return QStringLiteral("765432");
    case TipoCobranca::Sicred: return QStringLiteral("76543");
    case TipoCobranca::Banrisul: return QStringLiteral("900015046");
    default: return QStringLiteral("7654321");
    }
}

// The wallet as each bank's file takes it (Banco do Nordeste's is the
// remittance wallet, "4": simple, printed by the payee).
QString CarteiraDe(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::Banrisul: return QStringLiteral("1");
    case TipoCobranca::BancoDoNordeste: return QStringLiteral("4");
    default: return QStringLiteral("9");
    }
}

RemessaCnab ExemploRemessa(TipoCobranca tipo = TipoCobranca::Bradesco) {
    RemessaCnab r;
    r.cedente = CedenteCnab{QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("12.345.678/0001-99"),
                            QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("12345"), QStringLiteral("6"),
                            QStringLiteral("1234567"), CodigoCedenteDe(tipo), CarteiraDe(tipo),
                            QStringLiteral("01"), QStringLiteral("BANCO"), QString()};
    r.numeroRemessa = 7;
    r.geracao = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    TituloCnab a;
    a.sequencia = 123;
    a.nossoNumero = QStringLiteral("09/00000000123-P");
    a.documento = QStringLiteral("VN-00000012/24");
    a.numeroDocumento = QStringLiteral("0000001224");
    a.usoEmpresa = QStringLiteral("123");
    a.emissao = QDate(2024, 3, 1);
    a.vencimento = QDate(2024, 4, 10);
    a.valorCentavos = 25050;
    a.jurosDiaCentavos = 25;
    a.jurosMoraPercentual = 3;
    a.dataJuros = QDate(2024, 4, 11);
    a.multaPercentual = 2;
    a.dataMulta = QDate(2024, 4, 11);
    a.diasProtesto = 5;
    a.aceite = true;
    a.sacadoNome = QStringLiteral("JOÃO DA SILVA ME");
    a.sacadoDocumento = QStringLiteral("12345678/0001-95");
    a.sacadoEndereco = QStringLiteral("RUA B,10");
    a.sacadoBairro = QStringLiteral("VILA");
    a.sacadoCep = QStringLiteral("11000-000");
    a.sacadoCidade = QStringLiteral("SANTOS");
    a.sacadoUf = QStringLiteral("SP");
    TituloCnab b = a;
    b.sequencia = 124;
    b.nossoNumero = QStringLiteral("124-3");
    b.documento = QStringLiteral("VN-00000013/24");
    b.numeroDocumento = QStringLiteral("0000001324");
    b.valorCentavos = 100000;
    b.jurosDiaCentavos = 0;
    b.jurosMoraPercentual = 0;
    b.multaPercentual = 0;
    b.dataMulta = QDate();
    b.diasProtesto = 0;
    b.sacadoNome = QStringLiteral("MARIA D'AVILA");
    b.sacadoDocumento = QStringLiteral("123.456.789-09");
    r.titulos = {a, b};
    return r;
}

QString PastaGolden() { return QStringLiteral(ZELVAR_SOURCE_DIR "/tests/platform/boleto/cnab"); }

TEST(Cnab, EveryTableCoversItsRecordExactlyOnce) {
    for (const BancoCnab& b : BancosCnab) {
        const LayoutCnab* l = LayoutDoBanco(b.tipo, b.cnab400);
        ASSERT_NE(l, nullptr) << b.nome;
        QSet<QString> registros;
        for (const CampoCnab& c : l->campos) registros.insert(c.registro);
        for (const QString& r : registros) {
            int proxima = 1;
            for (const CampoCnab& c : l->doRegistro(r)) {
                EXPECT_EQ(c.posicao, proxima) << b.nome << " " << r.toStdString() << " " << c.campo.toStdString();
                EXPECT_GT(c.tamanho, 0);
                proxima = c.posicao + c.tamanho;
            }
            EXPECT_EQ(proxima, l->largura + 1) << b.nome << " " << r.toStdString();
        }
    }
    EXPECT_EQ(LayoutDoBanco(TipoCobranca::BancoDoNordeste, false), nullptr);
    EXPECT_EQ(LayoutDoBanco(TipoCobranca::HSBC, true), nullptr);
}

TEST(Cnab, RemittanceRecordsHaveTheWidthAndTheFieldsAtTheirPlaces) {
    for (const BancoCnab& b : BancosCnab) {
        QString erro;
        const QByteArray bytes = EscreveRemessaCnab(b.tipo, b.cnab400, ExemploRemessa(b.tipo), &erro);
        ASSERT_FALSE(bytes.isEmpty()) << b.nome << " " << erro.toStdString();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int largura = b.cnab400 ? 400 : 240;
        for (const QString& l : linhas) EXPECT_EQ(l.size(), largura) << b.nome;
        EXPECT_EQ(bytes.size(), linhas.size() * (largura + 2));
        const LayoutCnab& layout = *LayoutDoBanco(b.tipo, b.cnab400);
        const QString banco = CodigoCompensacao(b.tipo);
        if (b.cnab400) {
            // Banco do Brasil adds its fine record after the first title's detail.
            const bool registroMulta = b.tipo == TipoCobranca::BancoDoBrasil;
            ASSERT_EQ(linhas.size(), registroMulta ? 5 : 4) << b.nome;
            const QString segundo = linhas[registroMulta ? 3 : 2];
            // Banrisul leaves the service blank in its header (10-26)
            EXPECT_TRUE(linhas[0].startsWith(b.tipo == TipoCobranca::Banrisul ? QStringLiteral("01REMESSA ")
                                                                              : QStringLiteral("01REMESSA01COBRANCA")))
                << b.nome;
            EXPECT_EQ(linhas[0].mid(76, 3), banco);
            for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i].mid(394, 6).toInt(), i + 1);
            const ValoresCnab d = LeRegistroCnab(layout, QStringLiteral("detalhe"), linhas[1]);
            EXPECT_EQ(d.value(QStringLiteral("nossoNumero")).toLongLong(), 123) << b.nome;
            EXPECT_EQ(d.value(QStringLiteral("valor")), QStringLiteral("0000000025050"));
            EXPECT_EQ(d.value(QStringLiteral("vencimento")), QStringLiteral("100424"));
            EXPECT_EQ(d.value(QStringLiteral("sacadoInscricao")), QStringLiteral("12345678000195"));
            EXPECT_TRUE(d.value(QStringLiteral("sacadoNome")).startsWith(QStringLiteral("JOAO DA SILVA ME")));
            const ValoresCnab d2 = LeRegistroCnab(layout, QStringLiteral("detalhe"), segundo);
            EXPECT_EQ(d2.value(QStringLiteral("nossoNumero")).toLongLong(), 124) << b.nome;
            // a natural person: "01", or "1" where the bank keeps one position
            EXPECT_EQ(d2.contains(QStringLiteral("sacadoTipo2")) ? d2.value(QStringLiteral("sacadoTipo2"))
                                                                 : u'0' + d2.value(QStringLiteral("sacadoTipo")),
                      QStringLiteral("01"))
                << b.nome;
            EXPECT_TRUE(linhas.last().startsWith(u'9'));
            continue;
        }
        // header, batch header, P Q R per title, batch trailer, file trailer
        ASSERT_EQ(linhas.size(), 10) << b.nome;
        const QString tipos = QStringLiteral("0133333359");
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].left(3), banco);
            EXPECT_EQ(linhas[i].at(7), tipos.at(i)) << b.nome << " " << i;
        }
        EXPECT_EQ(linhas[0].mid(142, 1), QStringLiteral("1"));
        EXPECT_EQ(linhas[0].mid(143, 8), QStringLiteral("05032024"));
        EXPECT_EQ(linhas[0].mid(157, 6), QStringLiteral("000007"));
        EXPECT_EQ(linhas[1].mid(183, 8), QStringLiteral("00000007"));
        EXPECT_EQ(linhas[2].mid(13, 1), QStringLiteral("P"));
        EXPECT_EQ(linhas[3].mid(13, 1), QStringLiteral("Q"));
        EXPECT_EQ(linhas[4].mid(13, 1), QStringLiteral("R"));
        const ValoresCnab p = LeRegistroCnab(layout, QStringLiteral("P"), linhas[2]);
        EXPECT_EQ(p.value(QStringLiteral("nossoNumero")).toLongLong(), 123) << b.nome;
        EXPECT_EQ(linhas[2].mid(77, 8), QStringLiteral("10042024"));
        EXPECT_EQ(linhas[2].mid(85, 15), QStringLiteral("000000000025050"));
        EXPECT_EQ(linhas[2].mid(126, 15), QStringLiteral("000000000000025"));  // interest a day
        EXPECT_EQ(linhas[2].mid(220, 3), QStringLiteral("105"));               // protest in 5 days
        // fine 2.00 %; Banrisul's percentage is code 3 with one decimal place
        EXPECT_EQ(linhas[4].mid(65, 24), b.tipo == TipoCobranca::Banrisul ? QStringLiteral("311042024000000000000020")
                                                                          : QStringLiteral("211042024000000000000200"))
            << b.nome;
        EXPECT_EQ(linhas[7].mid(65, 24), QStringLiteral("000000000000000000000000"));  // no fine, no date
        EXPECT_EQ(linhas[8].mid(17, 6), QStringLiteral("000008"));
        EXPECT_EQ(linhas[8].mid(29, 17), QStringLiteral("00000000000125050"));
        EXPECT_EQ(linhas[9].mid(23, 6), QStringLiteral("000010"));
    }
}

TEST(Cnab, GoldenFilePerBankAndLayout) {
    const bool grava = qEnvironmentVariableIsSet("ZELVAR_CNAB_GRAVA");
    for (const BancoCnab& b : BancosCnab) {
        const QByteArray bytes = EscreveRemessaCnab(b.tipo, b.cnab400, ExemploRemessa(b.tipo), nullptr);
        const QString nome = PastaGolden() + u'/' + QString::fromLatin1(b.nome) + QStringLiteral(".rem");
        if (grava) {
            QDir().mkpath(PastaGolden());
            QFile g(nome);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(bytes);
            continue;
        }
        QFile g(nome);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << nome.toStdString();
        EXPECT_EQ(g.readAll(), bytes) << b.nome;
    }
}

TEST(Cnab, ValueTooLongForItsFieldRefusesTheFile) {
    RemessaCnab r = ExemploRemessa();
    r.titulos[1].sequencia = 123456789;  // Itaú keeps eight digits
    QString erro;
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Itau, true, r, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("VN-00000013/24"))) << erro.toStdString();
    // A layout no source gives is refused naming the bank and the way out.
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::BancoDoNordeste, false, r, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("Banco do Nordeste"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("marque o leiaute CNAB 400"))) << erro.toStdString();
}

// A return of the same titles built through the same tables: each paid
// with 1,50 of interest and a fee of 3,45.
QByteArray RetornoDe(TipoCobranca tipo, bool cnab400, const RemessaCnab& r, int alteraTrailer = 0) {
    QVector<TituloPagoTeste> pagos;
    for (const TituloCnab& t : r.titulos) pagos << TituloPagoTeste{t.sequencia, t.valorCentavos, t.valorCentavos + 150, 150, 345};
    return RetornoCnabTeste(tipo, cnab400, pagos, alteraTrailer);
}

TEST(Cnab, ReturnBuiltFromTheRemittanceReadsBack) {
    for (const BancoCnab& b : BancosCnab) {
        const RetornoCnab r = LeRetornoCnab(b.tipo, b.cnab400, RetornoDe(b.tipo, b.cnab400, ExemploRemessa(b.tipo)));
        ASSERT_TRUE(r.valido()) << b.nome << " " << r.erro.toStdString();
        ASSERT_EQ(r.titulos.size(), 2) << b.nome;
        EXPECT_EQ(r.titulos[0].nossoNumero, 123);
        EXPECT_EQ(r.titulos[1].nossoNumero, 124);
        EXPECT_EQ(r.titulos[0].valorPagoCentavos, 25200);
        EXPECT_EQ(r.titulos[0].jurosCentavos, 150);
        EXPECT_EQ(r.titulos[0].tarifaCentavos, 345);
        EXPECT_EQ(r.titulos[0].ocorrencia, QStringLiteral("06"));
        EXPECT_EQ(r.titulos[0].dataOcorrencia, QDate(2024, 4, 15));
        // Banco do Nordeste's return has no credit date
        EXPECT_EQ(r.titulos[0].dataCredito, b.tipo == TipoCobranca::BancoDoNordeste ? QDate() : QDate(2024, 4, 16))
            << b.nome;
    }
}

TEST(Cnab, BadReturnFilesNameTheLineAndGiveNoTitle) {
    const RemessaCnab r = ExemploRemessa();
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        TipoCobranca tipo;
        bool cnab400;
        const char* trecho;
    };
    QByteArray curto = RetornoDe(TipoCobranca::Bradesco, false, r);
    curto.remove(2 * 242 + 200, 40);  // the first segment T loses its fee and what follows
    QByteArray curto400 = RetornoDe(TipoCobranca::Itau, true, r);
    curto400.remove(402 + 5, 3);
    QByteArray semPrimeiroTitulo = RetornoDe(TipoCobranca::Santander, true, r);
    semPrimeiroTitulo.remove(402, 402);
    QByteArray semTrailer = RetornoDe(TipoCobranca::BancoDoBrasil, true, r);
    semTrailer.chop(402);
    QByteArray longo = RetornoDe(TipoCobranca::Itau, true, r);
    longo.insert(402 + 400, "0");
    // Another bank's 400 return with 001 in its header: every detail is of
    // a type Banco do Brasil's layout does not read.
    QStringList alheio = RegistrosCnab(RetornoDe(TipoCobranca::Bradesco, true, r));
    alheio[0].replace(76, 3, QStringLiteral("001"));
    // Only the header and a trailer that counts records the file never got.
    QStringList soTrailer = RegistrosCnab(RetornoDe(TipoCobranca::BancoDoBrasil, true, r));
    soTrailer.remove(1, soTrailer.size() - 2);
    soTrailer[1].replace(394, 6, QStringLiteral("000015"));
    // A 240 return whose every title segment is one the layout skips.
    QStringList soY = RegistrosCnab(RetornoDe(TipoCobranca::Bradesco, false, r));
    for (QString& l : soY)
        if (l.at(7) == u'3') l.replace(13, 1, QStringLiteral("Y"));
    const Caso casos[] = {
        {"short 240", curto, TipoCobranca::Bradesco, false, "linha 3: registro com 200 posições; o leiaute CNAB 240 pede 240"},
        {"short 400", curto400, TipoCobranca::Itau, true, "linha 2: registro com 397 posições"},
        {"other bank", RetornoDe(TipoCobranca::Itau, false, r), TipoCobranca::Bradesco, false, "linha 1: o arquivo é do banco 341"},
        {"other layout", RetornoDe(TipoCobranca::Itau, true, r), TipoCobranca::Itau, false, "linha 1: registro com 400 posições"},
        {"remittance", EscreveRemessaCnab(TipoCobranca::Bradesco, false, r, nullptr), TipoCobranca::Bradesco, false,
         "linha 1: o arquivo não é um retorno"},
        {"batch count", RetornoDe(TipoCobranca::Santander, false, r, 1), TipoCobranca::Santander, false,
         "linha 7: o trailer do lote conta 7 registros e o lote tem 6"},
        {"lost record", semPrimeiroTitulo, TipoCobranca::Santander, true,
         "linha 2: número sequencial do registro fora de ordem"},
        {"no trailer", semTrailer, TipoCobranca::BancoDoBrasil, true, "linha 3: falta o trailer do arquivo"},
        {"long 400", longo, TipoCobranca::Itau, true, "linha 2: registro com 401 posições"},
        {"empty", QByteArray(), TipoCobranca::Bradesco, true, "linha 1: arquivo vazio"},
        {"other bank's details", JuntaRegistrosCnab(alheio), TipoCobranca::BancoDoBrasil, true,
         "linha 2: registro do tipo 1 ignorado: o leiaute de retorno do banco não o lê; nenhum título do arquivo pôde "
         "ser lido"},
        {"only a trailer ahead", JuntaRegistrosCnab(soTrailer), TipoCobranca::BancoDoBrasil, true,
         "linha 2: o trailer tem o número sequencial 15 e é o registro 2 do arquivo: faltam 13 registro(s)"},
        {"only skipped segments", JuntaRegistrosCnab(soY), TipoCobranca::Bradesco, false,
         "linha 3: segmento Y ignorado: o leiaute de retorno do banco não o lê; nenhum título do arquivo pôde ser lido"},
    };
    for (const Caso& c : casos) {
        const RetornoCnab ret = LeRetornoCnab(c.tipo, c.cnab400, c.conteudo);
        EXPECT_FALSE(ret.valido()) << c.nome;
        EXPECT_TRUE(ret.titulos.isEmpty()) << c.nome;
        EXPECT_TRUE(ret.erro.startsWith(QString::fromUtf8(c.trecho))) << c.nome << ": " << ret.erro.toStdString();
    }
    // A return without any title record (nothing happened to the portfolio)
    // is still a valid, empty one.
    RemessaCnab vazia = r;
    vazia.titulos.clear();
    for (const bool cnab400 : {true, false}) {
        const RetornoCnab ret = LeRetornoCnab(TipoCobranca::Bradesco, cnab400, RetornoDe(TipoCobranca::Bradesco, cnab400, vazia));
        EXPECT_TRUE(ret.valido()) << cnab400 << ": " << ret.erro.toStdString();
        EXPECT_TRUE(ret.titulos.isEmpty() && ret.avisos.isEmpty()) << cnab400;
    }
}

// The banks' CNAB 400 positions written out by hand, independent of the
// tables: record (line of the file), first position and the text there.
TEST(Cnab, RemittanceFieldsSitAtTheBanksPositions) {
    struct Caso {
        TipoCobranca tipo;
        int linha, posicao;
        const char* texto;
    };
    const Caso casos[] = {
        // Banco do Brasil: header, detail 7 of each title, fine record 5, trailer
        {TipoCobranca::BancoDoBrasil, 1, 1, "01REMESSA01COBRANCA       12345000123456000000LOJA MODELO LTDA"},
        {TipoCobranca::BancoDoBrasil, 1, 77, "001BANCODOBRASIL  0503240000007"},
        {TipoCobranca::BancoDoBrasil, 1, 130, "1234567"},
        {TipoCobranca::BancoDoBrasil, 2, 1, "70212345678000199123450001234561234567123"},
        {TipoCobranca::BancoDoBrasil, 2, 64, "123456700000001230000 "},
        {TipoCobranca::BancoDoBrasil, 2, 92, "0010000000"},
        {TipoCobranca::BancoDoBrasil, 2, 107, "0901000000122410042400000000250500010000 01A010324"},
        {TipoCobranca::BancoDoBrasil, 2, 161, "0000000000025"},
        {TipoCobranca::BancoDoBrasil, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::BancoDoBrasil, 2, 275, "RUA B,10"},
        {TipoCobranca::BancoDoBrasil, 2, 315, "VILA        11000000SANTOS         SP"},
        {TipoCobranca::BancoDoBrasil, 2, 392, "05 000002"},
        {TipoCobranca::BancoDoBrasil, 3, 1, "5992110424000000000200 "},
        {TipoCobranca::BancoDoBrasil, 3, 395, "000003"},
        {TipoCobranca::BancoDoBrasil, 4, 1, "702"},
        {TipoCobranca::BancoDoBrasil, 4, 64, "12345670000000124"},
        {TipoCobranca::BancoDoBrasil, 4, 219, "0100012345678909MARIA D'AVILA"},
        {TipoCobranca::BancoDoBrasil, 4, 392, "00 000004"},
        {TipoCobranca::BancoDoBrasil, 5, 1, "9 "},
        {TipoCobranca::BancoDoBrasil, 5, 395, "000005"},
        // Caixa
        {TipoCobranca::CaixaEconomica, 1, 1, "01REMESSA01COBRANCA       1234765432          LOJA MODELO LTDA"},
        {TipoCobranca::CaixaEconomica, 1, 77, "104C ECON FEDERAL 050324 "},
        {TipoCobranca::CaixaEconomica, 1, 390, "00007000001"},
        {TipoCobranca::CaixaEconomica, 2, 1, "1021234567800019912347654322000123 "},
        {TipoCobranca::CaixaEconomica, 2, 57, "14000000000000123"},
        {TipoCobranca::CaixaEconomica, 2, 107, "01010000001224100424000000002505010400000"},
        {TipoCobranca::CaixaEconomica, 2, 148, "01A010324"},
        {TipoCobranca::CaixaEconomica, 2, 161, "0000000000025"},
        {TipoCobranca::CaixaEconomica, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::CaixaEconomica, 2, 327, "11000000SANTOS         SP1104240000000501"},
        {TipoCobranca::CaixaEconomica, 2, 390, "00051000002"},
        {TipoCobranca::CaixaEconomica, 3, 57, "14000000000000124"},
        {TipoCobranca::CaixaEconomica, 3, 352, "0000000000000000"},
        {TipoCobranca::CaixaEconomica, 3, 390, "00001000003"},
        {TipoCobranca::CaixaEconomica, 4, 1, "9 "},
        {TipoCobranca::CaixaEconomica, 4, 395, "000004"},
        // Santander: the transmission code is branch 1234-5, payee 7654321, account 12345-6
        {TipoCobranca::Santander, 1, 1, "01REMESSA01COBRANCA       00123457654321123456LOJA MODELO LTDA"},
        {TipoCobranca::Santander, 1, 77, "033SANTANDER      0503240000000000000000 "},
        {TipoCobranca::Santander, 2, 1, "1021234567800019900123457654321123456123 "},
        {TipoCobranca::Santander, 2, 63, "0000123P000000 4020000"},
        {TipoCobranca::Santander, 2, 102, "1104245010000001224100424000000002505003300000"},
        {TipoCobranca::Santander, 2, 148, "01A010324"},
        {TipoCobranca::Santander, 2, 161, "0000000000025"},
        {TipoCobranca::Santander, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::Santander, 2, 382, " I56      05 000002"},
        {TipoCobranca::Santander, 3, 63, "00001243000000 00000"},
        {TipoCobranca::Santander, 3, 102, "0000005"},
        {TipoCobranca::Santander, 3, 219, "0100012345678909"},
        {TipoCobranca::Santander, 4, 1, "90000040000000125050000"},
        {TipoCobranca::Santander, 4, 395, "000004"},
        // Sicredi
        {TipoCobranca::Sicred, 1, 1, "01REMESSA01COBRANCA       7654312345678000199 "},
        {TipoCobranca::Sicred, 1, 77, "748SICREDI        20240305        0000007 "},
        {TipoCobranca::Sicred, 1, 391, "2.00000001"},
        {TipoCobranca::Sicred, 2, 1, "1AAA            AAA "},
        {TipoCobranca::Sicred, 2, 48, "24200123P      20240305 N B0000    00000000000200"},
        {TipoCobranca::Sicred, 2, 109, "010000001224100424000000002505"},
        {TipoCobranca::Sicred, 2, 149, "AS01032406050000000000025"},
        {TipoCobranca::Sicred, 2, 219, "2012345678000195JOAO DA SILVA ME"},
        {TipoCobranca::Sicred, 2, 275, "RUA B,10"},
        {TipoCobranca::Sicred, 2, 315, "00000000000 11000000"},
        {TipoCobranca::Sicred, 2, 395, "000002"},
        {TipoCobranca::Sicred, 3, 48, "242001243"},
        {TipoCobranca::Sicred, 3, 93, "0000"},
        {TipoCobranca::Sicred, 3, 149, "AS01032400000000000000000"},
        {TipoCobranca::Sicred, 3, 219, "1000012345678909"},
        {TipoCobranca::Sicred, 4, 1, "9174876543 "},
        {TipoCobranca::Sicred, 4, 395, "000004"},
        // Sicoob: the cooperative 1234-5, client code 7654321
        {TipoCobranca::Bancoob, 1, 1, "01REMESSA01COBRANCA       12345007654321      LOJA MODELO LTDA"},
        {TipoCobranca::Bancoob, 1, 77, "756BANCOOBCED     0503240000007 "},
        {TipoCobranca::Bancoob, 2, 1, "102123456780001991234500012345600000012"},
        {TipoCobranca::Bancoob, 2, 63, "00000000123P0100"},
        {TipoCobranca::Bancoob, 2, 106, "20101"},
        {TipoCobranca::Bancoob, 2, 111, "00000012241004240000000025050756"},
        {TipoCobranca::Bancoob, 2, 143, "12345011010324"},
        {TipoCobranca::Bancoob, 2, 161, "0300000200002" "0000000000000000000" "9"},
        {TipoCobranca::Bancoob, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::Bancoob, 2, 275, "RUA B,10"},
        {TipoCobranca::Bancoob, 2, 312, "VILA           11000000SANTOS         SP"},
        {TipoCobranca::Bancoob, 2, 392, "05 000002"},
        {TipoCobranca::Bancoob, 3, 63, "000000001243"},
        {TipoCobranca::Bancoob, 3, 161, "0000000000002"},
        {TipoCobranca::Bancoob, 4, 1, "9 "},
        {TipoCobranca::Bancoob, 4, 395, "000004"},
        // Banrisul (manual of 2015): the first title has interest, fine and
        // protest, the second none of them
        {TipoCobranca::Banrisul, 1, 1, "01REMESSA                 1234900015046       LOJA MODELO LTDA"},
        {TipoCobranca::Banrisul, 1, 77, "041BANRISUL       050324 "},
        {TipoCobranca::Banrisul, 1, 395, "000001"},
        {TipoCobranca::Banrisul, 2, 1, "1                1234900015046       123"},
        {TipoCobranca::Banrisul, 2, 63, "0000012300"},        // nosso número and its two control digits
        {TipoCobranca::Banrisul, 2, 105, "   101"},           // wallet type, registration
        {TipoCobranca::Banrisul, 2, 111, "0000001224100424000000002505004" "1     08A010324"},
        {TipoCobranca::Banrisul, 2, 157, "09" "18" "0" "000000000025"},  // protest, fine, interest a day 0,25
        {TipoCobranca::Banrisul, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::Banrisul, 2, 322, "0200011000000SANTOS         SP"},  // fine 2,0 % from the due date
        {TipoCobranca::Banrisul, 2, 370, "05 "},                            // protest days
        {TipoCobranca::Banrisul, 3, 157, "                 "},              // no instruction, no interest
        {TipoCobranca::Banrisul, 3, 219, "0100012345678909MARIA D'AVILA"},
        {TipoCobranca::Banrisul, 3, 322, "     11000000"},                  // no fine
        {TipoCobranca::Banrisul, 3, 370, "  "},
        {TipoCobranca::Banrisul, 4, 1, "9                          0000000125050 "},
        {TipoCobranca::Banrisul, 4, 395, "000004"},
        // Banco do Nordeste (manual version 2.0)
        {TipoCobranca::BancoDoNordeste, 1, 1, "01REMESSA01COBRANCA       12340000123456      LOJA MODELO LTDA"},
        {TipoCobranca::BancoDoNordeste, 1, 77, "004B.DO NORDESTE  050324 "},
        {TipoCobranca::BancoDoNordeste, 2, 1, "1                1234" "00" "0012345" "6" "02" "    123"},  // fine 2 %
        // number, digit, contract, second discount, wallet 4, registration
        {TipoCobranca::BancoDoNordeste, 2, 63, "0000123" "6" "0000000000" "000000" "0000000000000" "        " "4" "01"},
        {TipoCobranca::BancoDoNordeste, 2, 111,
         "0000001224" "100424" "0000000025050" "000" "0000" " " "01" "A" "010324" "0000" "0000000000025"},
        {TipoCobranca::BancoDoNordeste, 2, 219, "0212345678000195JOAO DA SILVA ME"},
        {TipoCobranca::BancoDoNordeste, 2, 315, "VILA        11000000SANTOS         SP"},
        {TipoCobranca::BancoDoNordeste, 2, 392, "050000002"},  // protest in 5 days, currency 0
        {TipoCobranca::BancoDoNordeste, 3, 32, "00"},          // no fine
        {TipoCobranca::BancoDoNordeste, 3, 63, "00001244"},
        {TipoCobranca::BancoDoNordeste, 3, 392, "990000003"},  // 99: no protest
        {TipoCobranca::BancoDoNordeste, 4, 1, "9 "},
        {TipoCobranca::BancoDoNordeste, 4, 395, "000004"},
    };
    for (const Caso& c : casos) {
        QString erro;
        const QByteArray bytes = EscreveRemessaCnab(c.tipo, true, ExemploRemessa(c.tipo), &erro);
        ASSERT_FALSE(bytes.isEmpty()) << NomeBancoCobranca(c.tipo).toStdString() << " " << erro.toStdString();
        const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_LE(c.linha, linhas.size());
        const QString esperado = QString::fromLatin1(c.texto);
        EXPECT_EQ(linhas[c.linha - 1].mid(c.posicao - 1, esperado.size()), esperado)
            << NomeBancoCobranca(c.tipo).toStdString() << " record " << c.linha << " position " << c.posicao;
    }
}

// A return written by hand at the banks' positions reads back to the same
// title: nosso número 123, paid 252,00 with 1,50 of interest and a fee of
// 3,45, on 15/04/2024, credited on 16/04/2024.
TEST(Cnab, ReturnFieldsAreReadFromTheBanksPositions) {
    struct Posicoes {
        TipoCobranca tipo;
        char registro;
        int nosso, tamanhoNosso, tarifa, tamanhoTarifa, pago, juros, credito;
        bool creditoAnoPrimeiro;
    };
    const Posicoes bancos[] = {
        {TipoCobranca::BancoDoBrasil, '7', 71, 10, 182, 7, 254, 267, 176, false},
        // Itaú: collecting branch 169–172 and its DAC 173, so the fee starts at 176
        {TipoCobranca::Itau, '1', 63, 8, 176, 13, 254, 267, 296, false},
        {TipoCobranca::Bradesco, '1', 71, 11, 176, 13, 254, 267, 296, false},
        {TipoCobranca::CaixaEconomica, '1', 59, 15, 176, 13, 253, 266, 293, false},
        {TipoCobranca::Santander, '1', 63, 7, 176, 13, 254, 267, 296, false},
        {TipoCobranca::Sicred, '1', 51, 5, 176, 13, 254, 267, 329, true},
        {TipoCobranca::Bancoob, '1', 63, 11, 182, 7, 254, 267, 176, false},
        {TipoCobranca::Banrisul, '1', 63, 8, 176, 13, 254, 267, 296, false},
    };
    auto coloca = [](QString& linha, int posicao, const QString& texto) { linha.replace(posicao - 1, texto.size(), texto); };
    auto numero = [](qint64 n, int tamanho) { return QStringLiteral("%1").arg(n, tamanho, 10, QLatin1Char('0')); };
    for (const Posicoes& b : bancos) {
        QString header(400, u' '), detalhe(400, u' '), trailer(400, u' ');
        coloca(header, 1, QStringLiteral("02RETORNO01COBRANCA"));
        coloca(header, 77, CodigoCompensacao(b.tipo));
        coloca(header, 395, QStringLiteral("000001"));
        coloca(detalhe, 1, QString(QLatin1Char(b.registro)));
        coloca(detalhe, b.nosso, numero(123, b.tamanhoNosso));
        coloca(detalhe, 109, QStringLiteral("06150424"));
        coloca(detalhe, b.tarifa, numero(345, b.tamanhoTarifa));
        coloca(detalhe, b.pago, numero(25200, 13));
        coloca(detalhe, b.juros, numero(150, 13));
        coloca(detalhe, b.credito, b.creditoAnoPrimeiro ? QStringLiteral("20240416") : QStringLiteral("160424"));
        coloca(detalhe, 395, QStringLiteral("000002"));
        // a second title rejected on entry (03): nothing paid, no credit
        QString rejeitado(400, u' ');
        coloca(rejeitado, 1, QString(QLatin1Char(b.registro)));
        coloca(rejeitado, b.nosso, numero(124, b.tamanhoNosso));
        coloca(rejeitado, 109, QStringLiteral("03150424"));
        coloca(rejeitado, 395, QStringLiteral("000003"));
        coloca(trailer, 1, QStringLiteral("9"));
        coloca(trailer, 395, QStringLiteral("000004"));
        const QString arquivo = header + QStringLiteral("\r\n") + detalhe + QStringLiteral("\r\n") + rejeitado +
                                QStringLiteral("\r\n") + trailer + QStringLiteral("\r\n");
        const RetornoCnab r = LeRetornoCnab(b.tipo, true, arquivo.toLatin1());
        const std::string nome = NomeBancoCobranca(b.tipo).toStdString();
        ASSERT_TRUE(r.valido()) << nome << " " << r.erro.toStdString();
        ASSERT_EQ(r.titulos.size(), 2) << nome;
        EXPECT_EQ(r.titulos[1].nossoNumero, 124) << nome;
        EXPECT_EQ(r.titulos[1].ocorrencia, QStringLiteral("03")) << nome;
        EXPECT_EQ(r.titulos[1].valorPagoCentavos, 0) << nome;
        EXPECT_EQ(r.titulos[1].tarifaCentavos, 0) << nome;
        EXPECT_FALSE(r.titulos[1].dataCredito.isValid()) << nome;
        const TituloRetorno& t = r.titulos[0];
        EXPECT_EQ(t.nossoNumero, 123) << nome;
        EXPECT_EQ(t.ocorrencia, QStringLiteral("06")) << nome;
        EXPECT_EQ(t.dataOcorrencia, QDate(2024, 4, 15)) << nome;
        EXPECT_EQ(t.tarifaCentavos, 345) << nome;
        EXPECT_EQ(t.valorPagoCentavos, 25200) << nome;
        EXPECT_EQ(t.jurosCentavos, 150) << nome;
        EXPECT_EQ(t.dataCredito, QDate(2024, 4, 16)) << nome;
        EXPECT_EQ(t.linha, 2);
    }
}

// The counts of a 400 return's trailer are the bank's whole portfolio:
// a file holding fewer titles than that is whole.
TEST(Cnab, A400TrailerCountingThePortfolioDoesNotRefuseTheFile) {
    for (TipoCobranca tipo : {TipoCobranca::Bradesco, TipoCobranca::Itau, TipoCobranca::BancoDoBrasil,
                              TipoCobranca::Santander, TipoCobranca::Bancoob}) {
        const RetornoCnab r = LeRetornoCnab(tipo, true, RetornoDe(tipo, true, ExemploRemessa(tipo), 40));
        EXPECT_TRUE(r.valido()) << NomeBancoCobranca(tipo).toStdString() << " " << r.erro.toStdString();
        EXPECT_EQ(r.titulos.size(), 2);
    }
}

// Banco do Brasil's nosso número in these files is a seven-digit agreement
// and ten digits; another agreement is refused rather than padded.
TEST(Cnab, BancoDoBrasilNeedsASevenDigitAgreement) {
    RemessaCnab r = ExemploRemessa(TipoCobranca::BancoDoBrasil);
    r.cedente.convenio = QStringLiteral("123456");
    for (bool cnab400 : {false, true}) {
        QString erro;
        EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::BancoDoBrasil, cnab400, r, &erro).isEmpty()) << cnab400;
        EXPECT_TRUE(erro.contains(QStringLiteral("com 6 dígitos; o banco pede 7"))) << erro.toStdString();
    }
}

// A 240 return written by hand at each bank's positions for segments T and
// U: nosso número 123, fee 3,45, paid 252,00 of which 1,50 interest, on
// 15/04/2024, credited on 16/04/2024; the second title was rejected (02 is
// not a payment; nothing paid).
TEST(Cnab, Return240SegmentsAreReadFromTheBanksPositions) {
    struct Posicoes {
        TipoCobranca tipo;
        int nosso, tamanhoNosso, tarifa;
    };
    const Posicoes bancos[] = {
        {TipoCobranca::BancoDoBrasil, 45, 10, 199}, {TipoCobranca::Bradesco, 46, 11, 199},
        {TipoCobranca::Itau, 41, 8, 199},
        // CAIXA SIGCB: modality 40–41, the fifteen digits 42–56
        {TipoCobranca::CaixaEconomica, 42, 15, 199},
        // Santander: 41–53 with the check digit, fee 194–208
        {TipoCobranca::Santander, 41, 12, 194},
        {TipoCobranca::Sicred, 41, 5, 199},
        // Sicoob: ten positions 38–47, the last the check digit
        {TipoCobranca::Bancoob, 38, 9, 199},
        // Banrisul: the first ten of 38–57, eight digits and two control digits
        {TipoCobranca::Banrisul, 38, 8, 199},
    };
    auto coloca = [](QString& linha, int posicao, const QString& texto) { linha.replace(posicao - 1, texto.size(), texto); };
    auto numero = [](qint64 n, int tamanho) { return QStringLiteral("%1").arg(n, tamanho, 10, QLatin1Char('0')); };
    for (const Posicoes& b : bancos) {
        const QString banco = CodigoCompensacao(b.tipo);
        auto registro = [&](char tipo, int seq, char segmento) {
            QString l(240, u' ');
            coloca(l, 1, banco);
            coloca(l, 4, tipo == '0' ? QStringLiteral("0000") : tipo == '9' ? QStringLiteral("9999") : QStringLiteral("0001"));
            coloca(l, 8, QString(QLatin1Char(tipo)));
            if (segmento != ' ') {
                coloca(l, 9, numero(seq, 5));
                coloca(l, 14, QString(QLatin1Char(segmento)));
            }
            return l;
        };
        QStringList linhas;
        QString h = registro('0', 0, ' ');
        coloca(h, 143, QStringLiteral("2"));
        linhas << h << registro('1', 0, ' ');
        for (int titulo = 0; titulo < 2; ++titulo) {
            const bool pago = titulo == 0;
            QString t = registro('3', 2 * titulo + 1, 'T');
            coloca(t, 16, pago ? QStringLiteral("06") : QStringLiteral("02"));
            coloca(t, b.nosso, numero(123 + titulo, b.tamanhoNosso));
            coloca(t, b.tarifa, numero(pago ? 345 : 0, 15));
            QString u = registro('3', 2 * titulo + 2, 'U');
            coloca(u, 16, pago ? QStringLiteral("06") : QStringLiteral("02"));
            coloca(u, 18, numero(pago ? 150 : 0, 15));
            coloca(u, 78, numero(pago ? 25200 : 0, 15));
            coloca(u, 138, QStringLiteral("15042024"));
            coloca(u, 146, pago ? QStringLiteral("16042024") : QStringLiteral("00000000"));
            linhas << t << u;
        }
        QString tl = registro('5', 0, ' ');
        coloca(tl, 18, numero(6, 6));
        QString tf = registro('9', 0, ' ');
        coloca(tf, 24, numero(8, 6));
        linhas << tl << tf;
        const RetornoCnab r = LeRetornoCnab(b.tipo, false, (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        const std::string nome = NomeBancoCobranca(b.tipo).toStdString();
        ASSERT_TRUE(r.valido()) << nome << " " << r.erro.toStdString();
        ASSERT_EQ(r.titulos.size(), 2) << nome;
        const TituloRetorno& t = r.titulos[0];
        EXPECT_EQ(t.nossoNumero, 123) << nome;
        EXPECT_EQ(t.ocorrencia, QStringLiteral("06")) << nome;
        EXPECT_EQ(t.tarifaCentavos, 345) << nome;
        EXPECT_EQ(t.valorPagoCentavos, 25200) << nome;
        EXPECT_EQ(t.jurosCentavos, 150) << nome;
        EXPECT_EQ(t.dataOcorrencia, QDate(2024, 4, 15)) << nome;
        EXPECT_EQ(t.dataCredito, QDate(2024, 4, 16)) << nome;
        const TituloRetorno& rejeitado = r.titulos[1];
        EXPECT_EQ(rejeitado.nossoNumero, 124) << nome;
        EXPECT_EQ(rejeitado.ocorrencia, QStringLiteral("02")) << nome;
        EXPECT_EQ(rejeitado.valorPagoCentavos, 0) << nome;
        EXPECT_FALSE(rejeitado.dataCredito.isValid()) << nome;
        EXPECT_EQ(rejeitado.linha, 5);
    }
}

// The 240 segment P of the banks whose nosso número is not FEBRABAN's
// account fields, position by position (the manuals' field tables).
TEST(Cnab, Remittance240SegmentPSitsAtTheBanksPositions) {
    struct Caso {
        TipoCobranca tipo;
        int posicao;
        const char* texto;
    };
    const Caso casos[] = {
        // CAIXA SIGCB: branch 5 + digit, agreement 765432 at 24–29, zeros 30–40,
        // modality 14 at 41–42, nosso número 43–57; document 63–73, blanks 74–77
        {TipoCobranca::CaixaEconomica, 18, "012345765432" "00000000000" "14" "000000000000123"},
        {TipoCobranca::CaixaEconomica, 58, "11120"},
        {TipoCobranca::CaixaEconomica, 63, "0000001224     10042024"},
        // Santander: branch 4 + digit, account 9 + digit, collection account
        // 9 + digit, two blanks, nosso número 45–56 and its digit at 57
        {TipoCobranca::Santander, 18, "12345" "0000123456" "0000123456" "  " "000000000123P"},
        // Sicoob: number and digit in ten positions, instalment, modality, form, blanks
        {TipoCobranca::Bancoob, 38, "000000123P" "01" "01" "4" "     "},
        // Banrisul: number and its two control digits, zeros to 57, the wallet
        // type, registration 1, document kind, issued by the payee (2)
        {TipoCobranca::Banrisul, 38, "00000123" "00" "0000000000" "1" "1" "1" "2"},
        // kind AA (the bank does not print), accepted, issue date, interest a day
        {TipoCobranca::Banrisul, 107, "AAA01032024111042024000000000000025"},
    };
    for (const Caso& c : casos) {
        QString erro;
        const QByteArray bytes = EscreveRemessaCnab(c.tipo, false, ExemploRemessa(c.tipo), &erro);
        ASSERT_FALSE(bytes.isEmpty()) << erro.toStdString();
        const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QString esperado = QString::fromLatin1(c.texto);
        EXPECT_EQ(linhas[2].mid(c.posicao - 1, esperado.size()), esperado)
            << NomeBancoCobranca(c.tipo).toStdString() << " position " << c.posicao;
    }
}

// Santander's 240 file and batch headers, written out by hand from the
// manual: no branch or account, the transmission code (the agreement
// 1234567) in fifteen digits, layouts 040 and 030.
TEST(Cnab, Santander240HeadersCarryTheTransmissionCode) {
    QString erro;
    const QByteArray bytes = EscreveRemessaCnab(TipoCobranca::Santander, false, ExemploRemessa(TipoCobranca::Santander), &erro);
    ASSERT_FALSE(bytes.isEmpty()) << erro.toStdString();
    const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString empresa = QStringLiteral("LOJA MODELO LTDA") + QString(14, u' ');
    const QString banco = QStringLiteral("BANCO SANTANDER") + QString(15, u' ');
    const QString header = QStringLiteral("03300000") + QString(8, u' ') + QStringLiteral("2") + QStringLiteral("012345678000199") +
                           QStringLiteral("000000001234567") + QString(25, u' ') + empresa + banco + QString(10, u' ') +
                           QStringLiteral("105032024") + QString(6, u' ') + QStringLiteral("000007") + QStringLiteral("040") +
                           QString(74, u' ');
    EXPECT_EQ(linhas[0], header);
    const QString lote = QStringLiteral("03300011R01  030 2012345678000199") + QString(20, u' ') +
                         QStringLiteral("000000001234567") + QString(5, u' ') + empresa + QString(80, u' ') +
                         QStringLiteral("0000000705032024") + QString(41, u' ');
    EXPECT_EQ(linhas[1], lote);

    // A code the field cannot hold refuses the file instead of losing digits.
    RemessaCnab longo = ExemploRemessa(TipoCobranca::Santander);
    longo.cedente.convenio = QStringLiteral("1234567890123456");
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Santander, false, longo, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("CodigoTransmissao com mais de 15 dígitos"))) << erro.toStdString();
    // The return's header has the same shape: a Santander return still reads.
    const RetornoCnab r = LeRetornoCnab(TipoCobranca::Santander, false, RetornoDe(TipoCobranca::Santander, false, ExemploRemessa()));
    EXPECT_TRUE(r.valido()) << r.erro.toStdString();
}

// A record of a kind the layout does not read (a PIX record, a segment Y)
// is skipped and named; the titles around it are read.
TEST(Cnab, ARecordOutsideTheLayoutIsSkippedAndNamed) {
    // 400: a record of type 8 between the two details, numbered in sequence
    QStringList l400 = QString::fromLatin1(RetornoDe(TipoCobranca::Santander, true, ExemploRemessa(TipoCobranca::Santander)))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString pix = u'8' + QString(393, u' ') + QStringLiteral("000003");
    pix.replace(10, 20, QStringLiteral("CHAVE PIX QUALQUER  "));
    l400.insert(2, pix);
    for (int i = 3; i < l400.size(); ++i) l400[i].replace(394, 6, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    const RetornoCnab r400 =
        LeRetornoCnab(TipoCobranca::Santander, true, (l400.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(r400.valido()) << r400.erro.toStdString();
    ASSERT_EQ(r400.titulos.size(), 2);
    EXPECT_EQ(r400.titulos[1].nossoNumero, 124);
    EXPECT_EQ(r400.titulos[1].linha, 4);
    ASSERT_EQ(r400.avisos.size(), 1);
    EXPECT_TRUE(r400.avisos[0].startsWith(QStringLiteral("linha 3: registro do tipo 8 ignorado"))) << r400.avisos[0].toStdString();

    // 240: a segment Y after the first title's U; the batch counts it
    QStringList l240 = QString::fromLatin1(RetornoDe(TipoCobranca::Bradesco, false, ExemploRemessa()))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString y = l240[3];
    y.replace(13, 1, QStringLiteral("Y"));
    l240.insert(4, y);
    l240[7].replace(17, 6, QStringLiteral("000007"));  // batch trailer
    l240[8].replace(23, 6, QStringLiteral("000009"));  // file trailer
    const RetornoCnab r240 =
        LeRetornoCnab(TipoCobranca::Bradesco, false, (l240.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(r240.valido()) << r240.erro.toStdString();
    ASSERT_EQ(r240.titulos.size(), 2);
    EXPECT_EQ(r240.titulos[1].nossoNumero, 124);
    ASSERT_EQ(r240.avisos.size(), 1);
    EXPECT_TRUE(r240.avisos[0].startsWith(QStringLiteral("linha 5: segmento Y ignorado"))) << r240.avisos[0].toStdString();
}

// A return whose records lost their trailing blanks on the way reads as the
// whole one, naming each completed line; one that lost data is refused.
TEST(Cnab, TrailingBlanksStrippedInTransitAreRestored) {
    const RemessaCnab remessa = ExemploRemessa();
    const QByteArray inteiro = RetornoDe(TipoCobranca::Bradesco, false, remessa);
    QStringList linhas = QString::fromLatin1(inteiro).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& l : linhas)
        while (l.endsWith(u' ')) l.chop(1);
    const RetornoCnab r =
        LeRetornoCnab(TipoCobranca::Bradesco, false, (linhas.join(QStringLiteral("\n")) + QStringLiteral("\n")).toLatin1());
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    const RetornoCnab esperado = LeRetornoCnab(TipoCobranca::Bradesco, false, inteiro);
    ASSERT_EQ(r.titulos.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.titulos[i].nossoNumero, esperado.titulos[i].nossoNumero);
        EXPECT_EQ(r.titulos[i].valorPagoCentavos, esperado.titulos[i].valorPagoCentavos);
        EXPECT_EQ(r.titulos[i].tarifaCentavos, esperado.titulos[i].tarifaCentavos);
        EXPECT_EQ(r.titulos[i].dataCredito, esperado.titulos[i].dataCredito);
    }
    EXPECT_EQ(r.avisos.size(), linhas.size());
    EXPECT_TRUE(r.avisos[2].startsWith(QStringLiteral("linha 3: registro com 213 posições; o leiaute CNAB 240 pede 240: "
                                                      "faltavam só brancos no fim, completado")))
        << r.avisos[2].toStdString();

    // a bank that leaves its reserved digit fields blank: the U stripped
    // from position 211 on (the correspondent bank's code) is still whole
    QStringList semCorrespondente = linhas;
    semCorrespondente[3] = semCorrespondente[3].left(210);
    while (semCorrespondente[3].endsWith(u' ')) semCorrespondente[3].chop(1);
    const RetornoCnab r2 = LeRetornoCnab(TipoCobranca::Bradesco, false,
                                         (semCorrespondente.join(QStringLiteral("\n")) + QStringLiteral("\n")).toLatin1());
    ASSERT_TRUE(r2.valido()) << r2.erro.toStdString();
    EXPECT_EQ(r2.titulos[0].dataCredito, QDate(2024, 4, 16));

    // the first segment U cut before its credit date: data lost
    linhas[3] = linhas[3].left(150);
    const RetornoCnab cortado =
        LeRetornoCnab(TipoCobranca::Bradesco, false, (linhas.join(QStringLiteral("\n")) + QStringLiteral("\n")).toLatin1());
    EXPECT_FALSE(cortado.valido());
    EXPECT_TRUE(cortado.titulos.isEmpty());
    EXPECT_TRUE(cortado.avisos.isEmpty());
    EXPECT_TRUE(cortado.erro.startsWith(QStringLiteral("linha 4: registro com 150 posições"))) << cortado.erro.toStdString();
}

// ---- Banrisul and Banco do Nordeste ---------------------------------------------------

// The data brcobranca's remittance tests write for Banrisul and Banco do
// Nordeste, on 14/07/2015.
RemessaCnab RemessaBrcobranca(TipoCobranca tipo) {
    RemessaCnab r;
    r.cedente.nome = QStringLiteral("SOCIEDADE BRASILEIRA DE ZOOLOGIA LTDA");
    r.numeroRemessa = 1;
    r.geracao = QDateTime(QDate(2015, 7, 14), QTime(16, 15, 15));
    TituloCnab t;
    t.emissao = t.vencimento = QDate(2015, 7, 14);
    t.valorCentavos = 19990;
    t.sacadoDocumento = QStringLiteral("12345678901");
    t.sacadoNome = QStringLiteral("PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN NEPOMUCENO");
    t.sacadoEndereco = QStringLiteral("RUA RIO GRANDE DO SUL SAO PAULO MINAS CACAPA DA SILVA JUNIOR");
    t.sacadoBairro = QStringLiteral("SAO JOSE DOS QUATRO APOSTOLOS MAGROS");
    t.sacadoCep = QStringLiteral("12345678");
    t.sacadoCidade = QStringLiteral("SANTA RITA DE CASSIA MARIA DA SILVA");
    t.sacadoUf = QStringLiteral("SP");
    if (tipo == TipoCobranca::Banrisul) {
        r.cedente.agencia = QStringLiteral("1102");
        r.cedente.codigoCedente = QStringLiteral("900015046");
        r.cedente.carteira = QStringLiteral("1");
        t.sequencia = 22832563;
        t.documento = t.numeroDocumento = t.usoEmpresa = QStringLiteral("1");
        t.multaPercentual = 2;
        t.dataMulta = t.vencimento;
    } else {
        r.cedente.agencia = QStringLiteral("1234");
        r.cedente.conta = QStringLiteral("1234567");
        r.cedente.contaDigito = QStringLiteral("1");
        r.cedente.carteira = QStringLiteral("4");  // simple, printed by the payee
        t.sequencia = 123;
        t.documento = t.usoEmpresa = QStringLiteral("6969");
        t.numeroDocumento = QStringLiteral("0000000000");
    }
    r.titulos = {t};
    return r;
}

// Banrisul's and Banco do Nordeste's CNAB 400, written from brcobranca's
// test data, against the files brcobranca's writers made of it: the same
// but where the banks' manuals are followed against it.  Banrisul (2015):
// numeric fields not used stay blank (brcobranca writes zeros in the
// discount, IOF, rebate and protest fields), and the fine's instruction 18
// takes the second slot, leaving the first to the protest (brcobranca puts
// 18 first and 00 second).  Banco do Nordeste (version 2.0): the collecting
// bank at 140-142 is zeros, the bank choosing it by the postcode
// (brcobranca writes 004).
TEST(Cnab, RemittancesMatchBrcobrancasFilesButWhereTheManualsDiffer) {
    const struct {
        TipoCobranca tipo;
        const char* arquivo;
        QVector<QPair<int, int>> diferentes;
        QVector<QPair<int, const char*>> nossos;  // what the manual has there
    } casos[] = {
        {TipoCobranca::Banrisul,
         "brcobranca-remessa-banrisul-cnab400.rem",
         {{157, 160}, {174, 218}, {352, 355}, {357, 371}},
         {{157, "  18"}, {174, "                                             "}, {352, "                    "}}},
        {TipoCobranca::BancoDoNordeste, "brcobranca-remessa-banco-nordeste-cnab400.rem", {{140, 142}}, {{140, "000"}}},
    };
    for (const auto& c : casos) {
        QString erro;
        const QStringList nosso = RegistrosCnab(EscreveRemessaCnab(c.tipo, true, RemessaBrcobranca(c.tipo), &erro));
        const QStringList deles = RegistrosCnab(ArquivoPublicado(c.arquivo));
        ASSERT_EQ(nosso.size(), 3) << c.arquivo << " " << erro.toStdString();
        ASSERT_EQ(deles.size(), 3) << c.arquivo;
        EXPECT_EQ(nosso[0], deles[0]) << c.arquivo;
        EXPECT_EQ(nosso[2], deles[2]) << c.arquivo;
        ASSERT_EQ(nosso[1].size(), deles[1].size());
        for (int i = 0; i < nosso[1].size(); ++i) {
            const bool aparte = std::any_of(c.diferentes.cbegin(), c.diferentes.cend(), [i](const QPair<int, int>& d) {
                return i + 1 >= d.first && i + 1 <= d.second;
            });
            if (!aparte) EXPECT_EQ(nosso[1].at(i), deles[1].at(i)) << c.arquivo << " position " << i + 1;
        }
        for (const auto& [posicao, texto] : c.nossos)
            EXPECT_EQ(nosso[1].mid(posicao - 1, int(strlen(texto))), QString::fromLatin1(texto))
                << c.arquivo << " position " << posicao;
    }
}

// Banrisul's CNAB 240 where its manual (2013) parts from FEBRABAN's: the
// payee code in the first thirteen of the agreement fields, layouts 040 and
// 020, the bank's name, the fine as a percentage with one decimal, the
// other portfolios' totals as numbers.
TEST(Cnab, Banrisul240HeadersAndFineFollowTheManual) {
    QString erro;
    const QStringList l =
        RegistrosCnab(EscreveRemessaCnab(TipoCobranca::Banrisul, false, ExemploRemessa(TipoCobranca::Banrisul), &erro));
    ASSERT_EQ(l.size(), 10) << erro.toStdString();
    EXPECT_EQ(l[0].mid(32, 20), QStringLiteral("1234900015046       "));
    EXPECT_EQ(l[0].mid(52, 20), QStringLiteral("01234 000000012345") + QStringLiteral("6 "));
    EXPECT_EQ(l[0].mid(102, 30), QStringLiteral("BANRISUL") + QString(22, u' '));
    EXPECT_EQ(l[0].mid(163, 3), QStringLiteral("040"));
    EXPECT_EQ(l[0].mid(171, 20), QString(8, u' ') + QStringLiteral("BE") + QString(10, u' '));
    EXPECT_EQ(l[1].mid(8, 8), QStringLiteral("R0100020"));
    EXPECT_EQ(l[1].mid(33, 20), QStringLiteral("1234900015046       "));
    EXPECT_EQ(l[4].mid(65, 24), QStringLiteral("311042024000000000000020"));
    EXPECT_EQ(l[7].mid(65, 24), QStringLiteral("000000000000000000000000"));
    // the second title has no interest: code 0, nothing after it
    EXPECT_EQ(l[5].mid(117, 24), QString(24, u'0'));
    EXPECT_EQ(l[8].mid(46, 69), QString(69, u'0'));
    EXPECT_EQ(l[8].mid(115, 125), QString(125, u' '));
}

// Every return file of Banrisul and Banco do Nordeste the two libraries
// publish is read: the titles counted and the first one's values as their
// tests (or, where their tests say nothing, the files' fields) have them.
TEST(Cnab, PublishedBanrisulAndNordesteReturnsAreRead) {
    const struct {
        const char* arquivo;
        TipoCobranca tipo;
        int titulos;
        qint64 nosso;
        const char* ocorrencia;
        QDate data;
        qint64 pago, tarifa, juros;
        QDate credito;
    } casos[] = {
        {"brcobranca-CNAB400BANRISUL.RET", TipoCobranca::Banrisul, 1, 22832563, "06", QDate(2015, 5, 15), 145000, 160,
         0, QDate(2015, 5, 15)},
        {"brcobranca-CNAB400BANCONORDESTE.RET", TipoCobranca::BancoDoNordeste, 1, 11, "06", QDate(2014, 11, 19), 17500,
         260, 0, QDate()},
        {"laravel-boleto-banrisul.ret", TipoCobranca::Banrisul, 1, 0, "02", QDate(2016, 11, 24), 10000, 0, 0, QDate()},
        {"laravel-boleto-bnb.ret", TipoCobranca::BancoDoNordeste, 10, 990871, "02", QDate(2017, 3, 7), 0, 246, 0,
         QDate()},
    };
    for (const auto& c : casos) {
        const RetornoCnab r = LeRetornoCnab(c.tipo, true, ArquivoPublicado(c.arquivo));
        ASSERT_TRUE(r.valido()) << c.arquivo << " " << r.erro.toStdString();
        EXPECT_TRUE(r.avisos.isEmpty()) << c.arquivo << " " << r.avisos.join(u'|').toStdString();
        ASSERT_EQ(r.titulos.size(), c.titulos) << c.arquivo;
        const TituloRetorno& t = r.titulos[0];
        EXPECT_EQ(t.nossoNumero, c.nosso) << c.arquivo;
        EXPECT_EQ(t.ocorrencia, QLatin1String(c.ocorrencia)) << c.arquivo;
        EXPECT_EQ(t.dataOcorrencia, c.data) << c.arquivo;
        EXPECT_EQ(t.valorPagoCentavos, c.pago) << c.arquivo;
        EXPECT_EQ(t.tarifaCentavos, c.tarifa) << c.arquivo;
        EXPECT_EQ(t.jurosCentavos, c.juros) << c.arquivo;
        EXPECT_EQ(t.dataCredito, c.credito) << c.arquivo;
        EXPECT_EQ(t.linha, 2) << c.arquivo;
    }
    const RetornoCnab bnb = LeRetornoCnab(TipoCobranca::BancoDoNordeste, true, ArquivoPublicado("laravel-boleto-bnb.ret"));
    ASSERT_EQ(bnb.titulos.size(), 10);
    EXPECT_EQ(bnb.titulos[3].nossoNumero, 990798);
    EXPECT_EQ(bnb.titulos[3].ocorrencia, QStringLiteral("06"));
    EXPECT_EQ(bnb.titulos[3].valorPagoCentavos, 234525);
    // Another bank's reader refuses them at the header.
    EXPECT_TRUE(LeRetornoCnab(TipoCobranca::BancoDoNordeste, true, ArquivoPublicado("brcobranca-CNAB400BANRISUL.RET"))
                    .erro.startsWith(QStringLiteral("linha 1: o arquivo é do banco 041")));
}

// What an account cannot issue is found without a number: the barcode's
// account fields, and for a remittance the layout and what the file asks
// of the account; a sound account passes both.
TEST(Cnab, AnAccountIsProvedBeforeAnyNumber) {
    const ContaCedente banrisul{.agencia = QStringLiteral("1102"), .carteira = QStringLiteral("1"),
                                .codigoCedente = QStringLiteral("900015046")};
    const ContaCedente nordeste{.agencia = QStringLiteral("0016"), .conta = QStringLiteral("0001193"),
                                .contaDigito = QStringLiteral("2"), .carteira = QStringLiteral("21")};
    const ContaCedente bb{.agencia = QStringLiteral("1234"), .conta = QStringLiteral("12345678"),
                          .carteira = QStringLiteral("17"), .convenio = QStringLiteral("123456")};
    const CedenteCnab arquivoBanrisul = ExemploRemessa(TipoCobranca::Banrisul).cedente;
    const CedenteCnab arquivoNordeste = ExemploRemessa(TipoCobranca::BancoDoNordeste).cedente;
    CedenteCnab carteiraErrada = arquivoNordeste;
    carteiraErrada.carteira = QStringLiteral("X");
    CedenteCnab arquivoBb = ExemploRemessa(TipoCobranca::BancoDoBrasil).cedente;
    arquivoBb.convenio = QStringLiteral("123456");
    const ContaCedente brb{.carteira = QStringLiteral("1"), .codigoCedente = QStringLiteral("2400044990")};
    const ContaCedente banestes{.conta = QStringLiteral("1454204"), .contaDigito = QStringLiteral("7"),
                                .modalidade = QStringLiteral("4")};
    const ContaCedente mercantil{.agencia = QStringLiteral("0165"), .conta = QStringLiteral("25179")};
    const CedenteCnab arquivoBrb = ExemploRemessa(TipoCobranca::BRB).cedente;
    const CedenteCnab arquivoBanestes = ExemploRemessa(TipoCobranca::Banestes).cedente;
    const CedenteCnab arquivoMercantil = ExemploRemessa(TipoCobranca::BancoMercantil).cedente;
    TituloCnab simples;
    TituloCnab multaDecimal;
    multaDecimal.multaPercentual = 2.55;
    TituloCnab multaMeia;
    multaMeia.multaPercentual = 2.5;
    const struct {
        const char* nome;
        TipoCobranca tipo;
        ContaCedente conta;
        const CedenteCnab* arquivo;
        bool cnab400;
        TituloCnab modelo;
        const char* motivo;  // nullptr: accepted
    } casos[] = {
        {"Banrisul 400", TipoCobranca::Banrisul, banrisul, &arquivoBanrisul, true, multaMeia, nullptr},
        {"Banrisul 240", TipoCobranca::Banrisul, banrisul, &arquivoBanrisul, false, simples, nullptr},
        {"Banrisul fine 2,55 %", TipoCobranca::Banrisul, banrisul, &arquivoBanrisul, true, multaDecimal,
         "multa de 2,55%: o Banrisul recebe a taxa com uma casa decimal"},
        {"Banrisul fine 2,55 %, printed only", TipoCobranca::Banrisul, banrisul, nullptr, true, multaDecimal, nullptr},
        {"Nordeste 400", TipoCobranca::BancoDoNordeste, nordeste, &arquivoNordeste, true, simples, nullptr},
        {"Nordeste 240", TipoCobranca::BancoDoNordeste, nordeste, &arquivoNordeste, false, simples,
         "o leiaute CNAB 240 do banco Banco do Nordeste não está disponível"},
        {"Nordeste wallet X", TipoCobranca::BancoDoNordeste, nordeste, &carteiraErrada, true, simples,
         "o banco aceita 1, 2, 4, 5 ou I"},
        {"Nordeste fine 2,5 %", TipoCobranca::BancoDoNordeste, nordeste, &arquivoNordeste, true, multaMeia,
         "o Banco do Nordeste recebe só percentuais inteiros"},
        {"BB six-digit agreement, printed", TipoCobranca::BancoDoBrasil, bb, nullptr, true, simples, nullptr},
        {"BB six-digit agreement, 400 file", TipoCobranca::BancoDoBrasil, bb, &arquivoBb, true, simples,
         "com 6 dígitos; o banco pede 7"},
        {"HSBC", TipoCobranca::HSBC, bb, nullptr, true, simples, "encerrou a operação no Brasil"},
        // the stand-in carries each bank's own nosso número: BRB's twelve
        // digits, Banestes' ten with its two check digits
        {"BRB 400", TipoCobranca::BRB, brb, &arquivoBrb, true, multaMeia, nullptr},
        {"BRB 240", TipoCobranca::BRB, brb, &arquivoBrb, false, simples, "leiaute próprio de 400 posições"},
        {"Banestes 400", TipoCobranca::Banestes, banestes, &arquivoBanestes, true, multaMeia, nullptr},
        {"Banestes 240", TipoCobranca::Banestes, banestes, &arquivoBanestes, false, multaMeia, nullptr},
        {"Mercantil, printed", TipoCobranca::BancoMercantil, mercantil, nullptr, true, simples, nullptr},
        {"Mercantil 400", TipoCobranca::BancoMercantil, mercantil, &arquivoMercantil, true, simples,
         "Banco Mercantil não está disponível: nenhum leiaute publicado"},
        {"Mercantil 240", TipoCobranca::BancoMercantil, mercantil, &arquivoMercantil, false, simples,
         "Banco Mercantil não está disponível: nenhum leiaute publicado"},
    };
    for (const auto& c : casos) {
        const QString r = ProvaContaCobranca(c.tipo, c.conta, c.arquivo, c.cnab400, c.modelo);
        if (!c.motivo) {
            EXPECT_TRUE(r.isEmpty()) << c.nome << ": " << r.toStdString();
            continue;
        }
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << r.toStdString();
        EXPECT_FALSE(r.contains(QStringLiteral("(prova)"))) << c.nome << ": " << r.toStdString();
    }
}

}  // namespace
