// The converter of the service invoice: the TX2 hand-over text into the
// national service declaration (DPS 1.00), checked by the national schema
// and by xmllint; the national API's answers into the screen's result.
#include "platform/fiscaldoc/ConversorNfse.h"
#include "platform/fiscaldoc/ServicoNfseNacional.h"
#include "platform/fiscaldoc/ValidadorXsd.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace nfse;

namespace conversor_nfse {
namespace {

QString Golden() {
    QFile f(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/fiscal/golden/TecnoNFSe-duas-linhas.tx2"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return DecodificaWindows1252(f.readAll());
}

QString XsdDps() { return QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfse-nacional-1.00/DPS_v1.00.xsd"); }

// What xmllint says of the document against the national schema,
// independent of our validator.
int Xmllint(const QByteArray& xml) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("dps.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), XsdDps(), arquivo});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

ParametrosDps Parametros() {
    ParametrosDps p;
    p.tpAmb = 2;
    p.verAplic = QStringLiteral("Zelvar 490");
    return p;
}

}  // namespace

TEST(ConversorNfse, GoldenTx2BecomesADpsTheNationalSchemaTakes) {
    const ResultadoDps r = ConverteTx2Dps(Golden(), Parametros());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const ResultadoValidacao v = ValidaXml(r.xml, XsdDps());
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString() << '\n' << r.xml.toStdString();
    EXPECT_EQ(Xmllint(r.xml), 0) << r.xml.toStdString();
    // municipality, CNPJ kind, the CNPJ, series (5) and number (15)
    EXPECT_TRUE(r.xml.contains("<infDPS Id=\"DPS4216602212345678000195000010000000000001" "23\">"))
        << r.xml.toStdString();
    for (const char* trecho :
         {"<tpAmb>2</tpAmb>", "<dhEmi>2026-03-05T14:30:00", "<nDPS>123</nDPS>", "<dCompet>2026-03-05</dCompet>",
          "<cLocEmi>4216602</cLocEmi>", "<prest><CNPJ>12345678000195</CNPJ><IM>112233</IM><fone>4833334444</fone>",
          "<opSimpNac>3</opSimpNac><regApTribSN>1</regApTribSN><regEspTrib>0</regEspTrib>",
          "<toma><CNPJ>98765432000110</CNPJ><IM>556677</IM><xNome>CLIENTE DE SERVICOS SA</xNome>",
          "<cMun>4205407</cMun><CEP>88010000</CEP>", "<xLgr>RUA DAS FLORES</xLgr><nro>120</nro>",
          "<cLocPrestacao>4216602</cLocPrestacao>", "<cTribNac>070101</cTribNac>",
          "<xDescServ>Instalacaoeletrica|Manutencao</xDescServ>", "<vServ>150.00</vServ>",
          "<tribISSQN>1</tribISSQN><pAliq>5.00</pAliq><tpRetISSQN>1</tpRetISSQN>"})
        EXPECT_TRUE(r.xml.contains(trecho)) << trecho;
    // A municipal code of the old numbering (four digits) has no place in
    // the three of the national layout.
    EXPECT_FALSE(r.xml.contains("<cTribMun>"));
}

// Each code of the settings reaches the DPS as the national layout says it,
// and the DPS stays valid.
TEST(ConversorNfse, SettingsCodesMapToTheNationalOnes) {
    const struct {
        const char* de;
        const char* para;
        const char* espera;
        const char* nao;
    } casos[] = {
        {"IssRetido=2", "IssRetido=1", "<tpRetISSQN>2</tpRetISSQN>", nullptr},
        {"OptanteSimplesNacional=1", "OptanteSimplesNacional=2", "<opSimpNac>1</opSimpNac><regEspTrib>", "<regApTribSN>"},
        {"RegimeEspecialTributacao=", "RegimeEspecialTributacao=5", "<opSimpNac>2</opSimpNac><regEspTrib>0</regEspTrib>", nullptr},
        {"RegimeEspecialTributacao=", "RegimeEspecialTributacao=3", "<regEspTrib>6</regEspTrib>", nullptr},
        {"RegimeEspecialTributacao=", "RegimeEspecialTributacao=1", "<regEspTrib>3</regEspTrib>", nullptr},
        {"TipoTributacao=6", "TipoTributacao=4", "<tribISSQN>4</tribISSQN>", nullptr},
        {"CodigoTributacaoMunicipio=0107", "CodigoTributacaoMunicipio=7", "<cTribMun>007</cTribMun>", nullptr},
        {"CodigoItemListaServico=0701", "CodigoItemListaServico=14.01", "<cTribNac>140101</cTribNac>", nullptr},
        {"CpfCnpjTomador=98.765.432/0001-10", "CpfCnpjTomador=529.982.247-25", "<toma><CPF>52998224725</CPF>", nullptr},
        {"CpfCnpjTomador=98.765.432/0001-10", "CpfCnpjTomador=", "<serv>", "<toma>"},
        // Without its CEP the taker's address is no national address.
        {"CepTomador=88010000", "CepTomador=", "<toma>", "<end>"},
        {"AliquotaISS=5,00", "AliquotaISS=0.00", "<tribISSQN>1</tribISSQN><tpRetISSQN>", "<pAliq>"},
        {"TipoLogradouroTomador=", "TipoLogradouroTomador=Avenida", "<xLgr>Avenida RUA DAS FLORES</xLgr>", nullptr},
        // The lines' discounts (the TX2's deductions), already out of the
        // lines' totals, go as the unconditional discount over the value
        // before them: the net value stays the lines' 150,00.
        {"ValorDeducoes=0,00", "ValorDeducoes=10,00",
         "<vServPrest><vServ>160.00</vServ></vServPrest><vDescCondIncond><vDescIncond>10.00</vDescIncond></vDescCondIncond>",
         nullptr},
    };
    for (const auto& c : casos) {
        const QString tx2 = Golden().replace(QString::fromUtf8(c.de) + QStringLiteral("\r\n"),
                                             QString::fromUtf8(c.para) + QStringLiteral("\r\n"));
        ASSERT_NE(tx2, Golden()) << c.de;
        const ResultadoDps r = ConverteTx2Dps(tx2, Parametros());
        ASSERT_TRUE(r.ok) << c.para << ": " << r.erro.toStdString();
        EXPECT_TRUE(r.xml.contains(c.espera)) << c.para << '\n' << r.xml.toStdString();
        if (c.nao) EXPECT_FALSE(r.xml.contains(c.nao)) << c.para;
        const ResultadoValidacao v = ValidaXml(r.xml, XsdDps());
        EXPECT_TRUE(v.valido) << c.para << ": " << v.erros.join(u'\n').toStdString();
    }
    ParametrosDps producao = Parametros();
    producao.tpAmb = 1;
    EXPECT_TRUE(ConverteTx2Dps(Golden(), producao).xml.contains("<tpAmb>1</tpAmb>"));
}

TEST(ConversorNfse, RefusesWhatTheDpsCannotGoWithout) {
    const struct {
        const char* de;
        const char* para;
        const char* erro;
    } casos[] = {
        {"NumeroRps=000123", "NumeroRps=", "NumeroRps"},
        {"CodigoItemListaServico=0701", "CodigoItemListaServico=", "item da lista de serviços"},
        {"ValorServicos=150,00", "ValorServicos=15O,00", "ValorServicos \"15O,00\" não é um valor"},
        {"ValorServicos=150,00", "ValorServicos=0,00", "valor dos serviços zerado"},
        {"CpfCnpjPrestador=12345678000195", "CpfCnpjPrestador=123", "CNPJ/CPF do prestador"},
        {"CodigoCidadeRemetente=4216602", "CodigoCidadeRemetente=42", "cidade do prestador"},
        {"DiscriminacaoServico=Instalacaoeletrica|Manutencao", "DiscriminacaoServico=", "discriminação do serviço"},
        {"SALVARRPS", "", "falta SALVAR ou SALVARRPS"},
        {"formato=tx2", "formato=xml", "formato=tx2"},
    };
    for (const auto& c : casos) {
        const QString tx2 = Golden().replace(QString::fromUtf8(c.de), QString::fromUtf8(c.para));
        const ResultadoDps r = ConverteTx2Dps(tx2, Parametros());
        EXPECT_FALSE(r.ok) << c.para;
        EXPECT_TRUE(r.xml.isEmpty()) << c.para;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.erro))) << c.para << ": " << r.erro.toStdString();
    }
}

TEST(ConversorNfse, ServiceListItemBecomesTheNationalCode) {
    const struct {
        const char* item;
        const char* codigo;
    } casos[] = {{"0701", "070101"}, {"07.01", "070101"}, {"7.01", "070101"}, {"701", "070101"},
                 {"140102", "140102"}, {"14.0102", "140102"}, {"", ""},   {"ABC", ""},
                 {"0000", ""},         {"1234567", ""},       {"7.", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(CodigoTributacaoNacional(QString::fromLatin1(c.item)), QString::fromLatin1(c.codigo)) << c.item;
}

TEST(ConversorNfse, NationalAnswersBecomeTheResultList) {
    nfsenac::RetornoNfseNacional aceito;
    aceito.comunicou = true;
    aceito.statusHttp = 201;
    aceito.chaveAcesso = QString(50, u'7');
    aceito.nNFSe = QStringLiteral("987");
    aceito.xmlNfse = "<NFSe><infNFSe><nNFSe>987</nNFSe><DPS><infDPS><dhEmi>2026-03-05T14:30:00-03:00</dhEmi>"
                     "<serie>1</serie><nDPS>123</nDPS><prest><CNPJ>12345678000195</CNPJ><IM>112233</IM></prest>"
                     "</infDPS></DPS></infNFSe></NFSe>";
    const ResultadoNfse a = ResultadoNfseNacional(aceito);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.protocolo, aceito.chaveAcesso);
    ASSERT_EQ(a.notas.size(), 1);
    EXPECT_EQ(a.notas[0].numeroNfse, u"987");
    EXPECT_EQ(a.notas[0].numeroRps, u"123");
    EXPECT_EQ(a.notas[0].cnpj, u"12345678000195");
    EXPECT_EQ(a.notas[0].chaveAcesso.size(), 50);
    EXPECT_TRUE(CsvResultadoNfse(a).endsWith(QStringLiteral("0;;") + aceito.chaveAcesso + QStringLiteral(";987;1;123;2026-03-05T14:30:00-03:00\r\n")));

    nfsenac::RetornoNfseNacional recusa;
    recusa.comunicou = true;
    recusa.statusHttp = 400;
    recusa.erros = {{QStringLiteral("E0312"), QStringLiteral("CNPJ do prestador não cadastrado"), QString()},
                    {QStringLiteral("E0600"), QStringLiteral("Código; inexistente"), QStringLiteral("cTribNac")}};
    const ResultadoNfse r = ResultadoNfseNacional(recusa);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.notas.isEmpty());
    EXPECT_EQ(r.motivo, QStringLiteral("E0312 - CNPJ do prestador não cadastrado\nE0600 - Código; inexistente (cTribNac)"));
    // A motive with ";" and a line end goes quoted.
    EXPECT_TRUE(CsvResultadoNfse(r).contains(QStringLiteral("2;\"E0312 - CNPJ")));

    nfsenac::RetornoNfseNacional mudo;
    mudo.erro = QStringLiteral("Connection refused");
    EXPECT_EQ(ResultadoNfseNacional(mudo).status, 2);
    EXPECT_EQ(ResultadoNfseNacional(mudo).motivo, u"Connection refused");
    // Answered, but no note and no rejection: no success either.
    nfsenac::RetornoNfseNacional vazio;
    vazio.comunicou = true;
    vazio.statusHttp = 200;
    EXPECT_EQ(ResultadoNfseNacional(vazio).status, 2);
}

TEST(ConversorNfse, CodePageRoundTripsTheLettersOfTheTx2) {
    const QString t = QStringLiteral("São José – “ação” €");
    EXPECT_EQ(DecodificaWindows1252(CodificaWindows1252(t)), t);
    EXPECT_EQ(CodificaWindows1252(QStringLiteral("日")), QByteArray("?"));
}

}  // namespace conversor_nfse
