#include "platform/fiscaldoc/ConversorNfse.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/CertificadosTeste.h"
#include "support/ServicosNfseTeste.h"
#include "support/ServidorLoopback.h"

#include <gtest/gtest.h>

#include <QDir>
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

QString ArquivoXsdEntregue() {
    return QStringLiteral(ZELVAR_SOURCE_DIR "/resources/nfse/Arquivos/Esquemas/") +
           ArquivoEsquemaNfse(LayoutPadraoNfse());
}

const CertificadoA1& Certificado() {
    static const CertificadoA1 c = [] {
        CertificadoA1 x;
        const auto& certs = CertificadosTeste::padrao();
        EXPECT_TRUE(x.carregaArquivo(certs.pfxAes, certs.senha)) << x.erro().toStdString();
        return x;
    }();
    return c;
}

QString Elemento(const QByteArray& xml, const char* nome) {
    const QString t = QString::fromUtf8(xml);
    const QString abre = QStringLiteral("<%1>").arg(QLatin1String(nome));
    const qsizetype i = t.indexOf(abre);
    if (i < 0) return QStringLiteral("<ausente>");
    const qsizetype f = t.indexOf(QStringLiteral("</%1>").arg(QLatin1String(nome)), i);
    return t.mid(i + abre.size(), f - i - abre.size());
}

// What the xmlsec1 tool says of every signature of the file.
int Xmlsec1Verifica(const QByteArray& xml, const QString& elemento) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("lote.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                                        QStringLiteral("--enabled-key-data"), QStringLiteral("x509"),
                                        QStringLiteral("--node-xpath"), elemento, QStringLiteral("--id-attr:Id"),
                                        LayoutPadraoNfse().ns + QStringLiteral(":InfRps"), QStringLiteral("--id-attr:Id"),
                                        LayoutPadraoNfse().ns + QStringLiteral(":LoteRps"), arquivo});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

}  // namespace

TEST(ConversorNfse, ShippedSchemaIsTheOneWrittenFromTheFieldTable) {
    const QString gerado = EsquemaXsdNfse(LayoutPadraoNfse());
    QFile f(ArquivoXsdEntregue());
    if (qEnvironmentVariableIsSet("ZELVAR_GRAVA_GOLDEN") && f.open(QIODevice::WriteOnly)) {
        f.write(gerado.toUtf8());
        f.close();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), gerado);
    QStringList erros;
    EXPECT_TRUE(CarregaSchema(ArquivoXsdEntregue(), &erros)) << erros.join(u'\n').toStdString();
    // Batch lines 5-19 and RPS lines 23-120 of the TX2, blank lines aside.
    EXPECT_EQ(LayoutPadraoNfse().lote.size(), 15);
    EXPECT_EQ(LayoutPadraoNfse().rps.size(), 95);
}

TEST(ConversorNfse, GoldenTx2BecomesAValidBatchInTheTablesOrder) {
    const ResultadoNfseXml r = ConverteTx2(Golden(), QString(), LayoutPadraoNfse());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const ResultadoValidacao v = ValidaXml(r.xml, ArquivoXsdEntregue());
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_TRUE(r.xml.contains("<EnviarLoteRpsEnvio xmlns=\"urn:zelvar:nfse:v1\">"));
    EXPECT_TRUE(r.xml.contains("<LoteRps Id=\"Lote000123\">"));
    EXPECT_TRUE(r.xml.contains("<InfRps Id=\"Rps000123S1\">"));
    const struct {
        const char* elemento;
        const char* valor;
    } casos[] = {
        {"ValorServicos", "150.00"},   {"ValorIss", "6.00"},          {"ValorPis", "0.00"},
        {"AliquotaISS", "5.00"},       {"DataEmissao", "2026-03-05T14:30:00"},
        {"NumeroRps", "000123"},       {"Transacao", "true"},          {"DescricaoCidadePrestacao", "São José"},
        {"DiscriminacaoServico", "Instalacaoeletrica|Manutencao"},     {"MunicipioIncidencia", "4216602"},
        {"RegimeEspecialTributacao", "<ausente>"},                      {"ValorTotalServicos", "150.00"},
    };
    for (const auto& c : casos) EXPECT_EQ(Elemento(r.xml, c.elemento), QString::fromUtf8(c.valor)) << c.elemento;
    // The table's order, not the TX2's.
    EXPECT_LT(r.xml.indexOf("<ValorServicos>"), r.xml.indexOf("<ValorIss>"));
    EXPECT_LT(r.xml.indexOf("<CpfCnpjTomador>"), r.xml.indexOf("<PaisTomador>"));

    const ResultadoNfseXml s = ConverteTx2(Golden(), QStringLiteral("EnvioSincrono=true"), LayoutPadraoNfse());
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.xml.contains("<EnviarLoteRpsSincronoEnvio"));
}

TEST(ConversorNfse, RefusesWhatTheLayoutCannotCarry) {
    const struct {
        const char* nome;
        const char* de;
        const char* para;
        const char* erro;
    } casos[] = {
        {"long text", "RazaoSocialTomador=CLIENTE DE SERVICOS SA",
         "RazaoSocialTomador=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
         "RazaoSocialTomador: mais de 115 caracteres"},
        {"value with letters", "ValorServicos=150,00", "ValorServicos=15O,00", "ValorServicos: não é um valor"},
        {"three decimals", "ValorServicos=150,00", "ValorServicos=150,001", "mais de duas casas decimais"},
        {"empty required", "NumeroRps=000123", "NumeroRps=", "NumeroRps: campo obrigatório sem valor"},
        {"bad date", "DataInicio=2026-03-05", "DataInicio=05/03/2026", "DataInicio: data inválida"},
        {"unclosed RPS", "SALVARRPS", "", "falta SALVAR ou SALVARRPS"},
        {"no format", "formato=tx2", "formato=xml", "formato=tx2"},
    };
    for (const auto& c : casos) {
        const QString tx2 = Golden().replace(QString::fromUtf8(c.de), QString::fromUtf8(c.para));
        const ResultadoNfseXml r = ConverteTx2(tx2, QString(), LayoutPadraoNfse());
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.erro))) << c.nome << ": " << r.erro.toStdString();
    }
}

TEST(ConversorNfse, SignsEachRpsAndTheBatchAndBothSignaturesVerify) {
    const ResultadoNfseXml r = ConverteTx2(Golden(), QString(), LayoutPadraoNfse());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(VerificaAssinaturasNfse(r.xml), 0);
    const ResultadoNfseXml a = AssinaLoteNfse(r.xml, Certificado());
    ASSERT_TRUE(a.ok) << a.erro.toStdString();
    EXPECT_EQ(VerificaAssinaturasNfse(a.xml), 2);
    EXPECT_TRUE(ValidaXml(a.xml, ArquivoXsdEntregue()).valido);
    EXPECT_EQ(Xmlsec1Verifica(a.xml, QStringLiteral("(//*[local-name()='Signature'])[1]")), 0);
    EXPECT_EQ(Xmlsec1Verifica(a.xml, QStringLiteral("(//*[local-name()='Signature'])[2]")), 0);
    // A value changed after signing breaks both.
    QByteArray alterado = a.xml;
    alterado.replace("<ValorServicos>150.00<", "<ValorServicos>15.00<");
    QString erro;
    EXPECT_EQ(VerificaAssinaturasNfse(alterado, &erro), -1);
    EXPECT_FALSE(erro.isEmpty());
}

TEST(ConversorNfse, AnswersBecomeResultsAndCsv) {
    const LayoutNfse& l = LayoutPadraoNfse();
    const ResultadoNfse e = LeRespostaNfse(RespostaEnvioNfseXml(l, 0, QStringLiteral("Recebido; ok"), QStringLiteral("0123456")),
                                           TipoRespostaNfse::Envio);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.protocolo, u"0123456");
    EXPECT_EQ(CsvRespostaNfse(RespostaEnvioNfseXml(l, 0, QStringLiteral("Recebido; ok"), QStringLiteral("0123456")),
                              TipoRespostaNfse::Envio),
              u"Status;Motivo;Protocolo\r\n0;\"Recebido; ok\";0123456\r\n");

    const RespostaNfseTeste c = ServicosNfseTeste::ComNota(QStringLiteral("000000987"));
    const QByteArray notas = RespostaNotasNfseXml(l, TipoRespostaNfse::Consulta, c.status, c.motivo, c.notas);
    // Wrapped in an envelope and escaped, as some servers do: still read.
    for (const QByteArray& texto :
         {notas, "<soap:Envelope><soap:Body><x>" + DesescapaXmlNfse(QString::fromUtf8(notas)).toUtf8() + "</x></soap:Body></soap:Envelope>",
          QString::fromUtf8(notas).toHtmlEscaped().toUtf8()}) {
        const ResultadoNfse n = LeRespostaNfse(texto, TipoRespostaNfse::Consulta);
        EXPECT_EQ(n.status, 3);
        ASSERT_EQ(n.notas.size(), 1);
        EXPECT_EQ(n.notas.first().numeroNfse, u"000000987");
        EXPECT_EQ(n.notas.first().xml, u"<Nfse><Numero>000000987</Numero></Nfse>");
    }
    const QStringList csv = CsvRespostaNfse(notas, TipoRespostaNfse::Consulta).split(QStringLiteral("\r\n"));
    ASSERT_EQ(csv.size(), 3);
    EXPECT_TRUE(csv.at(0).startsWith(u"Status;Motivo;Cnpj;InscricaoMunicipal;SerieRps;NumeroRps;NumeroNfse"));
    EXPECT_TRUE(csv.at(1).startsWith(u"3;Processado com sucesso;12345678000195;112233;1;000001;000000987;"));

    const ResultadoNfse falha = LeRespostaNfse("Bad Gateway", TipoRespostaNfse::Sincrono);
    EXPECT_EQ(falha.status, 2);
    EXPECT_EQ(falha.motivo, u"Bad Gateway");
}

TEST(ConversorNfse, CodePageRoundTripsTheLettersOfTheTx2) {
    const QString t = QStringLiteral("São José – “ação” €");
    EXPECT_EQ(DecodificaWindows1252(CodificaWindows1252(t)), t);
    EXPECT_EQ(CodificaWindows1252(QStringLiteral("日")), QByteArray("?"));
}

class ServicosNfse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nfse.ativo()); }
    QByteArray loteAssinado(const QString& extras = QString()) {
        const ResultadoNfseXml r = ConverteTx2(Golden(), extras, LayoutPadraoNfse());
        EXPECT_TRUE(r.ok);
        const ResultadoNfseXml a = AssinaLoteNfse(r.xml, Certificado());
        EXPECT_TRUE(a.ok);
        return a.xml;
    }
    ServicoNfse servico() {
        auto c = nfse.configuracao(Certificado(), log.path());
        c.aoRegistrar = [this](const QString& nome, const QString&, const QString& arquivo) {
            registros << nome + u'|' + arquivo;
        };
        return ServicoNfse(c);
    }
    ServicosNfseTeste nfse;
    QTemporaryDir log;
    QStringList registros;
};

TEST_F(ServicosNfse, AsyncSendReturnsTheProtocolOfAValidSignedBatch) {
    EXPECT_EQ(servico().Enviar(loteAssinado()), u"0123456");
    const auto req = nfse.requisicoes();
    ASSERT_EQ(req.size(), 1);
    EXPECT_TRUE(req.first().schemaValido) << req.first().errosSchema.join(u' ').toStdString();
    EXPECT_EQ(req.first().assinaturas, 2);
    ASSERT_EQ(registros.size(), 2);
    EXPECT_TRUE(registros.at(0).startsWith(u"envio|"));
    EXPECT_TRUE(registros.at(1).startsWith(u"resposta|"));
}

TEST_F(ServicosNfse, RefusedOrUnreachableSendsAnswerMinusOneAndTheLogFile) {
    // Unsigned: the server refuses it.
    const ResultadoNfseXml r = ConverteTx2(Golden(), QString(), LayoutPadraoNfse());
    const QString recusa = servico().Enviar(r.xml);
    ASSERT_TRUE(recusa.startsWith(u"-1;"));
    QFile f(recusa.mid(3));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Assinatura inválida ou ausente"));

    auto c = nfse.configuracao(Certificado(), log.path());
    c.url = QStringLiteral("https://127.0.0.1:%1/nfse").arg(PortaFechada());
    const QString semServidor = ServicoNfse(c).Enviar(loteAssinado());
    EXPECT_TRUE(semServidor.startsWith(u"-1;"));
    EXPECT_TRUE(QFile::exists(semServidor.mid(3)));
    EXPECT_THROW(ServicoNfse(c).ConsultarLote(QStringLiteral("0123456")), std::runtime_error);
}

TEST_F(ServicosNfse, SyncSendAndConsultAnswerTheNotes) {
    const ResultadoNfse s =
        LeRespostaNfse(servico().EnviarSincrono(loteAssinado(QStringLiteral("EnvioSincrono=true"))).toUtf8(),
                       TipoRespostaNfse::Sincrono);
    ASSERT_EQ(s.notas.size(), 1);
    EXPECT_EQ(s.notas.first().numeroNfse, u"000000987");

    nfse.consultas = {ServicosNfseTeste::EmProcessamento(), ServicosNfseTeste::ComNota(QStringLiteral("000000988"))};
    EXPECT_EQ(LeRespostaNfse(servico().ConsultarLote(QStringLiteral("0123456")).toUtf8(), TipoRespostaNfse::Consulta).status, 1);
    const ResultadoNfse c =
        LeRespostaNfse(servico().ConsultarLote(QStringLiteral("0123456")).toUtf8(), TipoRespostaNfse::Consulta);
    ASSERT_EQ(c.notas.size(), 1);
    EXPECT_EQ(c.notas.first().numeroNfse, u"000000988");
    const auto req = nfse.requisicoes();
    ASSERT_EQ(req.size(), 3);
    for (const RequisicaoNfse& q : req) EXPECT_TRUE(q.schemaValido) << q.errosSchema.join(u' ').toStdString();
    EXPECT_TRUE(req.last().xml.contains("<Protocolo>0123456</Protocolo>"));
}

}  // namespace conversor_nfse
