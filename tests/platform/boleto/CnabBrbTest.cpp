// BRB's own 400-position files: the remittance against the example of the
// bank's manual, field by field, and the returns the sources publish read
// back (cnab/publicados/README.md names them).

#include "platform/boleto/Cnab.h"
#include "platform/boleto/RetornoTeste.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(CnabBrb, EachRecordIsCoveredOnceFrom1To400) {
    const LayoutCnab* l = LayoutDoBanco(TipoCobranca::BRB, true);
    ASSERT_NE(l, nullptr);
    for (const char* registro : {"header", "detalhe", "headerRetorno", "detalheRetorno", "trailerRetorno"}) {
        QVector<int> usos(401, 0);
        for (const CampoCnab& c : l->doRegistro(QLatin1String(registro)))
            for (int p = c.posicao; p < c.posicao + c.tamanho && p <= 400; ++p) ++usos[p];
        for (int p = 1; p <= 400; ++p) EXPECT_EQ(usos[p], 1) << registro << " position " << p;
    }
    EXPECT_EQ(LayoutDoBanco(TipoCobranca::BRB, false), nullptr);
}

// The manual's first record rebuilt: payee 027 0114963, increment 001, nosso
// número 531000407066, the same payer, dates and value.
RemessaCnab RemessaDoManual() {
    RemessaCnab r;
    r.cedente.codigoCedente = QStringLiteral("0270114963");
    r.geracao = QDateTime(QDate(2016, 12, 19), QTime(10, 1, 0));
    TituloCnab t;
    t.sequencia = 1310004;
    t.nossoNumero = QStringLiteral("531000407066");
    t.documento = QStringLiteral("VN-1");
    t.numeroDocumento = QStringLiteral("2123456789012345678900000");
    t.emissao = QDate(2016, 9, 19);
    t.vencimento = QDate(2017, 1, 26);
    t.valorCentavos = 100001;
    t.jurosDiaCentavos = 150;
    t.multaPercentual = 2;
    t.diasProtesto = 30;
    t.instrucao1 = QStringLiteral("01");
    t.instrucao2 = QStringLiteral("94");
    t.sacadoNome = QStringLiteral("Antônio Pereira da Silva");
    t.sacadoEndereco = QStringLiteral("SBS QD. BL.E ED. BRASILIA 9 ANDAR GEBAN");
    t.sacadoBairro = QStringLiteral("SBS");
    t.sacadoCidade = QStringLiteral("Brasília");
    t.sacadoUf = QStringLiteral("DF");
    t.sacadoCep = QStringLiteral("70072-000");
    t.sacadoDocumento = QStringLiteral("050.289.321-40");
    // five titles, as the manual's header counts
    for (int i = 0; i < 5; ++i) r.titulos << t;
    return r;
}

TEST(CnabBrb, RemittanceMatchesTheManualsExampleFieldByField) {
    QString erro;
    const QByteArray bytes = EscreveRemessaCnab(TipoCobranca::BRB, true, RemessaDoManual(), &erro);
    ASSERT_FALSE(bytes.isEmpty()) << erro.toStdString();
    const QStringList nossas = RegistrosCnab(bytes);
    const QStringList manual = RegistrosCnab(ArquivoPublicado("manual-brb-remessa.rem"));
    // A header and one record a title: no trailer, no line numbers.
    ASSERT_EQ(nossas.size(), 6);
    for (const QString& l : nossas) EXPECT_EQ(l.size(), 400);
    EXPECT_EQ(nossas[0], manual[0]);
    EXPECT_EQ(nossas[0].left(39), QStringLiteral("DCB001077027011496320161219100100000006"));
    // The fields the program fills as the example does, by the manual's
    // table: from, to, name.
    const struct {
        int de, ate;
        const char* campo;
    } iguais[] = {
        {1, 2, "registro"},       {3, 5, "incremento"},      {6, 15, "beneficiário"},     {16, 27, "nosso número"},
        {28, 52, "seu número"},   {53, 97, "pagador"},       {98, 157, "endereço"},       {158, 172, "bairro"},
        {173, 194, "cidade"},     {195, 196, "UF"},          {197, 204, "CEP"},           {205, 205, "tipo pagador"},
        {206, 219, "CPF à esquerda"}, {220, 223, "carnê"},   {224, 224, "tipo cobrança"}, {227, 228, "moeda"},
        {230, 233, "agência"},    {234, 241, "emissão"},     {242, 242, "condição"},      {243, 250, "vencimento"},
        {251, 265, "valor"},      {293, 295, "prazo juros"}, {298, 307, "juros"},         {363, 364, "instrução 1"},
        {368, 369, "instrução 2"}, {386, 388, "protesto"},   {392, 400, "brancos"},
    };
    for (const auto& c : iguais)
        EXPECT_EQ(nossas[1].mid(c.de - 1, c.ate - c.de + 1), manual[1].mid(c.de - 1, c.ate - c.de + 1))
            << c.campo << " " << c.de << "-" << c.ate;
    // Where the program's title is another than the example's: a duplicata
    // mercantil (21), printed by the payee (2), no rebate, discount or IOF,
    // interest in reais a day (12), the fine as instruction 3 "03" with its
    // rate, any bank until the due date (01), no distribution (0).
    const struct {
        int de;
        const char* texto;
    } proprios[] = {
        {225, "21"}, {229, "2"}, {266, "000000000000000000000000000"}, {296, "12"},
        {308, "0000000000000000000000000000000000000000000000000000000"}, {365, "000"}, {370, "000"},
        {373, "0300000000200"}, {389, "010"},
    };
    for (const auto& p : proprios)
        EXPECT_EQ(nossas[1].mid(p.de - 1, qstrlen(p.texto)), QLatin1String(p.texto)) << "position " << p.de;
}

TEST(CnabBrb, RemittanceRefusesAnAccountOrNumberTheBankCannotKnow) {
    RemessaCnab r = RemessaDoManual();
    r.cedente.codigoCedente.clear();
    r.cedente.agencia = QStringLiteral("27");
    r.cedente.conta = QStringLiteral("011496");
    r.cedente.contaDigito = QStringLiteral("3");
    QString erro;
    // branch and account typed apart make the same ten digits
    EXPECT_EQ(RegistrosCnab(EscreveRemessaCnab(TipoCobranca::BRB, true, r, &erro)).value(1).mid(5, 10),
              QStringLiteral("0270114963"))
        << erro.toStdString();
    r.cedente.conta = QStringLiteral("1234567");
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::BRB, true, r, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("CodigoBeneficiario"))) << erro.toStdString();
    r = RemessaDoManual();
    r.titulos[2].nossoNumero = QStringLiteral("5310004-07066");
    EXPECT_FALSE(EscreveRemessaCnab(TipoCobranca::BRB, true, r, &erro).isEmpty());
    r.titulos[2].nossoNumero = QStringLiteral("53100040706");
    EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::BRB, true, r, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("NossoNumero"))) << erro.toStdString();
}

// The manual's example return: twelve titles of the payee 2400044990, the
// first with the increment 001, entries, rejections and settlements.
TEST(CnabBrb, TheManualsExampleReturnIsRead) {
    const RetornoCnab r = LeRetornoCnab(TipoCobranca::BRB, true, ArquivoPublicado("manual-brb-retorno.ret"));
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'|').toStdString();
    ASSERT_EQ(r.titulos.size(), 12);
    const TituloRetorno& primeiro = r.titulos[0];
    EXPECT_EQ(primeiro.nossoNumero, 1000584);  // increment 001, free part 000584
    EXPECT_EQ(primeiro.ocorrencia, QStringLiteral("00"));
    EXPECT_EQ(primeiro.dataOcorrencia, QDate(2016, 6, 15));
    EXPECT_EQ(primeiro.valorPagoCentavos, 0);
    const struct {
        int indice;
        qint64 nosso;
        const char* ocorrencia;
        qint64 pago;
        QDate ocorreu, credito;
    } pagos[] = {
        {4, 42654, "05", 2268390, QDate(2016, 6, 15), QDate(2016, 6, 16)},
        {5, 42655, "06", 2268390, QDate(2016, 6, 15), QDate(2016, 6, 16)},
        // settled after a rejection: no credit date in the file
        {9, 100039, "16", 158092, QDate(2016, 6, 23), QDate()},
        {11, 100040, "15", 158092, QDate(2016, 6, 23), QDate()},
    };
    for (const auto& p : pagos) {
        const TituloRetorno& t = r.titulos[p.indice];
        EXPECT_EQ(t.nossoNumero, p.nosso) << p.indice;
        EXPECT_EQ(t.ocorrencia, QLatin1String(p.ocorrencia)) << p.indice;
        EXPECT_EQ(t.valorPagoCentavos, p.pago) << p.indice;
        EXPECT_EQ(t.jurosCentavos, 0) << p.indice;
        EXPECT_EQ(t.tarifaCentavos, 0) << p.indice;
        EXPECT_EQ(t.dataOcorrencia, p.ocorreu) << p.indice;
        EXPECT_EQ(t.dataCredito, p.credito) << p.indice;
    }
}

// brcobranca's real return (LF line ends, no credit date): one title read,
// the one its test expects first (nosso número 107851907015, 264,92 paid on
// 26/07/2012, occurrence 05); its reader counts two records because it
// takes the trailer for a title.  The trailer numbers itself 30 on line 3:
// the file was cut down, and the reader says so.
TEST(CnabBrb, TheRealReturnOfTheRubyLibraryIsRead) {
    const RetornoCnab r = LeRetornoCnab(TipoCobranca::BRB, true, ArquivoPublicado("brcobranca-CNAB400BANCOBRASILIA.RET"));
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    ASSERT_EQ(r.titulos.size(), 1);
    const TituloRetorno& t = r.titulos[0];
    EXPECT_EQ(t.nossoNumero, 78519);
    EXPECT_EQ(t.ocorrencia, QStringLiteral("05"));
    EXPECT_EQ(t.dataOcorrencia, QDate(2012, 7, 26));
    EXPECT_FALSE(t.dataCredito.isValid());
    EXPECT_EQ(t.valorPagoCentavos, 26492);
    EXPECT_EQ(t.jurosCentavos, 0);
    EXPECT_EQ(t.tarifaCentavos, 0);
    EXPECT_EQ(t.linha, 2);
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos[0].startsWith(QStringLiteral("linha 3: o trailer tem o número sequencial 30")))
        << r.avisos[0].toStdString();
    EXPECT_TRUE(r.avisos[0].contains(QStringLiteral("faltam 27 registro(s)")));
}

// Any bank's 400 return whose trailer is numbered past its line is read
// with the warning; a gap before the trailer still refuses the file.
TEST(CnabBrb, ATrailerNumberedPastItsLineIsNamedNotRefused) {
    QStringList l = RegistrosCnab(RetornoCnabTeste(TipoCobranca::Bradesco, true, {{123, 100, 100, 0, 0}, {124, 200, 200, 0, 0}}));
    l.last().replace(394, 6, QStringLiteral("000009"));
    RetornoCnab r = LeRetornoCnab(TipoCobranca::Bradesco, true, JuntaRegistrosCnab(l));
    ASSERT_TRUE(r.valido()) << r.erro.toStdString();
    EXPECT_EQ(r.titulos.size(), 2);
    EXPECT_EQ(r.avisos, QStringList{QStringLiteral("linha 4: o trailer tem o número sequencial 9 e é o registro 4 do "
                                                   "arquivo: faltam 5 registro(s) do banco antes dele, cujos títulos não "
                                                   "foram lidos")});
    l.removeAt(1);
    r = LeRetornoCnab(TipoCobranca::Bradesco, true, JuntaRegistrosCnab(l));
    EXPECT_FALSE(r.valido());
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("linha 2: número sequencial do registro fora de ordem"))) << r.erro.toStdString();
}

TEST(CnabBrb, LayoutsNotBuiltAreRefusedWithTheReason) {
    EXPECT_TRUE(LeiauteRecusado(TipoCobranca::BRB, true).isEmpty());
    const QString brb240 = LeiauteRecusado(TipoCobranca::BRB, false);
    EXPECT_TRUE(brb240.contains(QStringLiteral("leiaute próprio de 400 posições"))) << brb240.toStdString();
    for (bool cnab400 : {true, false}) {
        const QString m = LeiauteRecusado(TipoCobranca::BancoMercantil, cnab400);
        EXPECT_TRUE(m.contains(QStringLiteral("Banco Mercantil não está disponível: nenhum leiaute publicado")))
            << m.toStdString();
        QString erro;
        EXPECT_TRUE(EscreveRemessaCnab(TipoCobranca::BancoMercantil, cnab400, RemessaDoManual(), &erro).isEmpty());
        EXPECT_EQ(erro, m);
        EXPECT_EQ(LeRetornoCnab(TipoCobranca::BancoMercantil, cnab400, ArquivoPublicado("manual-brb-retorno.ret")).erro,
                  m);
    }
}

}  // namespace
