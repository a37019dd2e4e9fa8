// The banks' remittance and return files written and read through the
// layout tables: widths, positions, golden files and the return checks.

#include "platform/boleto/Cnab.h"
#include "platform/boleto/RetornoTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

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
    {TipoCobranca::Itau, true, "itau_400"},
};

RemessaCnab ExemploRemessa() {
    RemessaCnab r;
    r.cedente = CedenteCnab{QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("12.345.678/0001-99"),
                            QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("12345"), QStringLiteral("6"),
                            QStringLiteral("1234567"), QStringLiteral("7654321"), QStringLiteral("9"),
                            QStringLiteral("01"), QStringLiteral("BANCO")};
    r.numeroRemessa = 7;
    r.geracao = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    TituloCnab a;
    a.sequencia = 123;
    a.nossoNumero = QStringLiteral("09/00000000123-P");
    a.numeroDocumento = QStringLiteral("VN-00000012/24");
    a.usoEmpresa = QStringLiteral("123");
    a.emissao = QDate(2024, 3, 1);
    a.vencimento = QDate(2024, 4, 10);
    a.valorCentavos = 25050;
    a.jurosDiaCentavos = 25;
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
    b.numeroDocumento = QStringLiteral("VN-00000013/24");
    b.valorCentavos = 100000;
    b.jurosDiaCentavos = 0;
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
    EXPECT_EQ(LayoutDoBanco(TipoCobranca::Banrisul, false), nullptr);
    EXPECT_EQ(LayoutDoBanco(TipoCobranca::BancoDoBrasil, true), nullptr);
}

TEST(Cnab, RemittanceRecordsHaveTheWidthAndTheFieldsAtTheirPlaces) {
    for (const BancoCnab& b : BancosCnab) {
        QString erro;
        const QByteArray bytes = EscreveRemessaCnab(b.tipo, b.cnab400, ExemploRemessa(), &erro);
        ASSERT_FALSE(bytes.isEmpty()) << b.nome << " " << erro.toStdString();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int largura = b.cnab400 ? 400 : 240;
        for (const QString& l : linhas) EXPECT_EQ(l.size(), largura) << b.nome;
        EXPECT_EQ(bytes.size(), linhas.size() * (largura + 2));
        const LayoutCnab& layout = *LayoutDoBanco(b.tipo, b.cnab400);
        const QString banco = CodigoCompensacao(b.tipo);
        if (b.cnab400) {
            ASSERT_EQ(linhas.size(), 4);
            EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("01REMESSA01COBRANCA")));
            EXPECT_EQ(linhas[0].mid(76, 3), banco);
            for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i].mid(394, 6).toInt(), i + 1);
            const ValoresCnab d = LeRegistroCnab(layout, QStringLiteral("detalhe"), linhas[1]);
            EXPECT_EQ(d.value(QStringLiteral("nossoNumero")).toLongLong(), 123);
            EXPECT_EQ(d.value(QStringLiteral("valor")), QStringLiteral("0000000025050"));
            EXPECT_EQ(d.value(QStringLiteral("vencimento")), QStringLiteral("100424"));
            EXPECT_EQ(d.value(QStringLiteral("sacadoInscricao")), QStringLiteral("12345678000195"));
            EXPECT_TRUE(d.value(QStringLiteral("sacadoNome")).startsWith(QStringLiteral("JOAO DA SILVA ME")));
            EXPECT_EQ(LeRegistroCnab(layout, QStringLiteral("detalhe"), linhas[2]).value(QStringLiteral("sacadoTipo2")),
                      QStringLiteral("01"));
            EXPECT_TRUE(linhas[3].startsWith(u'9'));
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
        EXPECT_EQ(linhas[4].mid(65, 24), QStringLiteral("211042024000000000000200"));  // fine 2.00 %
        EXPECT_EQ(linhas[7].mid(65, 24), QStringLiteral("000000000000000000000000"));  // no fine, no date
        EXPECT_EQ(linhas[8].mid(17, 6), QStringLiteral("000008"));
        EXPECT_EQ(linhas[8].mid(29, 17), QStringLiteral("00000000000125050"));
        EXPECT_EQ(linhas[9].mid(23, 6), QStringLiteral("000010"));
    }
}

TEST(Cnab, GoldenFilePerBankAndLayout) {
    const bool grava = qEnvironmentVariableIsSet("ZELVAR_CNAB_GRAVA");
    for (const BancoCnab& b : BancosCnab) {
        const QByteArray bytes = EscreveRemessaCnab(b.tipo, b.cnab400, ExemploRemessa(), nullptr);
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
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::Banrisul, false, r, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("Banrisul")));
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
        const RetornoCnab r = LeRetornoCnab(b.tipo, b.cnab400, RetornoDe(b.tipo, b.cnab400, ExemploRemessa()));
        ASSERT_TRUE(r.valido()) << b.nome << " " << r.erro.toStdString();
        ASSERT_EQ(r.titulos.size(), 2) << b.nome;
        EXPECT_EQ(r.titulos[0].nossoNumero, 123);
        EXPECT_EQ(r.titulos[1].nossoNumero, 124);
        EXPECT_EQ(r.titulos[0].valorPagoCentavos, 25200);
        EXPECT_EQ(r.titulos[0].jurosCentavos, 150);
        EXPECT_EQ(r.titulos[0].tarifaCentavos, 345);
        EXPECT_EQ(r.titulos[0].ocorrencia, QStringLiteral("06"));
        EXPECT_EQ(r.titulos[0].dataOcorrencia, QDate(2024, 4, 15));
        EXPECT_EQ(r.titulos[0].dataCredito, QDate(2024, 4, 16));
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
    curto.remove(2 * 242 + 100, 1);  // the first segment T loses a character
    QByteArray curto400 = RetornoDe(TipoCobranca::Itau, true, r);
    curto400.remove(402 + 5, 3);
    const Caso casos[] = {
        {"short 240", curto, TipoCobranca::Bradesco, false, "linha 3: registro com 239 posições"},
        {"short 400", curto400, TipoCobranca::Itau, true, "linha 2: registro com 397 posições"},
        {"other bank", RetornoDe(TipoCobranca::Itau, false, r), TipoCobranca::Bradesco, false, "linha 1: o arquivo é do banco 341"},
        {"other layout", RetornoDe(TipoCobranca::Itau, true, r), TipoCobranca::Itau, false, "linha 1: registro com 400 posições"},
        {"remittance", EscreveRemessaCnab(TipoCobranca::Bradesco, false, r, nullptr), TipoCobranca::Bradesco, false,
         "linha 1: o arquivo não é um retorno"},
        {"batch count", RetornoDe(TipoCobranca::Santander, false, r, 1), TipoCobranca::Santander, false,
         "linha 7: o trailer do lote conta 7 registros e o lote tem 6"},
        {"title count", RetornoDe(TipoCobranca::Bradesco, true, r, 1), TipoCobranca::Bradesco, true,
         "linha 4: o trailer conta 3 títulos e o arquivo tem 2"},
        {"empty", QByteArray(), TipoCobranca::Bradesco, true, "linha 1: arquivo vazio"},
    };
    for (const Caso& c : casos) {
        const RetornoCnab ret = LeRetornoCnab(c.tipo, c.cnab400, c.conteudo);
        EXPECT_FALSE(ret.valido()) << c.nome;
        EXPECT_TRUE(ret.titulos.isEmpty()) << c.nome;
        EXPECT_TRUE(ret.erro.startsWith(QString::fromUtf8(c.trecho))) << c.nome << ": " << ret.erro.toStdString();
    }
}

}  // namespace
