// The national NFS-e: the service declaration (DPS 1.00) checked against the
// official schema and signed (xmlsec1 verifies it), and the national API's
// stand-in taking it in its JSON packing, answering the note, the rejection
// list, the note read back by its key and the cancellation event.
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/DpsNacional.h"
#include "platform/fiscaldoc/ServicoNfseNacional.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/CertificadosTeste.h"
#include "support/NfseNacionalTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

QString SchemaNacional(const char* arquivo) {
    return QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfse-nacional-1.00/") + QLatin1String(arquivo);
}

const CertificadoA1& CertificadoNacional() {
    static const CertificadoA1 c = [] {
        CertificadoA1 x;
        const auto& certs = CertificadosTeste::padrao();
        EXPECT_TRUE(x.carregaArquivo(certs.pfxLegado, certs.senha)) << x.erro().toStdString();
        return x;
    }();
    return c;
}

QByteArray AssinaNacional(const QByteArray& xml) {
    const ResultadoAssinatura r = AssinaXml(xml, CertificadoNacional());
    EXPECT_TRUE(r.ok) << r.erro.toStdString();
    return r.xml;
}

// What the xmlsec1 tool says of a signed file, independent of our verifier.
int Xmlsec1Nacional(const QByteArray& xml, const char* elemento) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
             QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
             QStringLiteral("http://www.sped.fazenda.gov.br/nfse:") + QLatin1String(elemento), arquivo});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

nfsenac::Dps DpsTeste() {
    nfsenac::Dps d;
    d.tpAmb = 2;
    d.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(10, 15), QTimeZone(-3 * 3600));
    d.verAplic = QStringLiteral("Zelvar 1.0");
    d.serie = QStringLiteral("1");
    d.nDPS = 42;
    d.dCompet = QDate(2026, 12, 12);
    d.cLocEmi = QStringLiteral("2927408");
    d.prest.CNPJ = QStringLiteral("12.345.678/0001-95");
    d.prest.IM = QStringLiteral("12345");
    d.opSimpNac = 3;
    d.regApTribSN = 1;
    nfsenac::Pessoa t;
    t.CPF = QStringLiteral("529.982.247-25");
    t.xNome = QStringLiteral("JOÃO D'ÁVILA & FILHOS");
    t.end = nfsenac::Endereco{QStringLiteral("2927408"), QStringLiteral("40000-000"), QStringLiteral("RUA A"),
                              QStringLiteral("10"), QString(), QStringLiteral("CENTRO")};
    t.email = QStringLiteral("joao@example.com");
    d.toma = t;
    d.cLocPrestacao = QStringLiteral("2927408");
    d.cTribNac = QStringLiteral("140101");
    d.cTribMun = QStringLiteral("001");
    d.xDescServ = QStringLiteral("Manutenção de computador <placa-mãe>");
    d.vServ = Dinheiro::deUnidades(150'0000);
    d.vDescIncond = Dinheiro::deUnidades(10'0000);
    d.pAliq = Decimal10::deInteiro(5);
    d.tpRetISSQN = 2;
    return d;
}

}  // namespace

// The DPS of a service order is what DPS_v1.00.xsd accepts before and after
// the signature over infDPS; xmlsec1 verifies it and fails a changed copy.
TEST(NfseNacional, DpsValidaEAssinaturaVerifica) {
    const nfsenac::Dps d = DpsTeste();
    const QString id = nfsenac::IdDps(d);
    EXPECT_EQ(id, QStringLiteral("DPS") + QStringLiteral("2927408") + u'2' + QStringLiteral("12345678000195") +
                      QStringLiteral("00001") + QStringLiteral("000000000000042"));
    const QByteArray xml = nfsenac::GeraXmlDps(d);
    ResultadoValidacao v = ValidaXml(xml, SchemaNacional("DPS_v1.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString() << '\n' << xml.toStdString();
    for (const char* trecho : {"<tpRetISSQN>2</tpRetISSQN>", "<pAliq>5.00</pAliq>", "<vDescIncond>10.00</vDescIncond>",
                               "<opSimpNac>3</opSimpNac><regApTribSN>1</regApTribSN>", "<cTribNac>140101</cTribNac>",
                               "<CPF>52998224725</CPF>"})
        EXPECT_TRUE(xml.contains(trecho)) << trecho;
    const QByteArray assinado = AssinaNacional(xml);
    v = ValidaXml(assinado, SchemaNacional("DPS_v1.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_EQ(Xmlsec1Nacional(assinado, "infDPS"), 0);
    QByteArray adulterado = assinado;
    adulterado.replace("<vServ>150.00</vServ>", "<vServ>15.00</vServ>");
    EXPECT_NE(Xmlsec1Nacional(adulterado, "infDPS"), 0);

    // A provider registered by its CPF: kind 1, the CPF padded to 14.
    nfsenac::Dps pf = d;
    pf.prest.CNPJ.clear();
    pf.prest.CPF = QStringLiteral("52998224725");
    EXPECT_EQ(nfsenac::IdDps(pf).mid(10, 15), QStringLiteral("100052998224725"));
    EXPECT_TRUE(ValidaXml(nfsenac::GeraXmlDps(pf), SchemaNacional("DPS_v1.00.xsd")).valido);
}

// The stand-in unpacks the JSON body, validates and verifies the DPS and
// answers the note: 50-digit key and number; the note is read back by its
// key; a rejection comes as the API's list; the cancellation event is
// registered.
TEST(NfseNacional, ApiEmiteConsultaRecusaECancela) {
    NfseNacionalTeste api;
    ASSERT_TRUE(api.ativo()) << api.sefaz.erro().toStdString();
    api.proximoNumero = QStringLiteral("987");
    const nfsenac::ClienteNfseNacional cliente(api.url(), api.conexao(CertificadoNacional()));

    const nfsenac::RetornoNfseNacional r = cliente.envia(AssinaNacional(nfsenac::GeraXmlDps(DpsTeste())));
    ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
    EXPECT_TRUE(r.aceito()) << r.linhasErros().join(u'\n').toStdString();
    EXPECT_EQ(r.statusHttp, 201);
    EXPECT_EQ(r.chaveAcesso.size(), 50);
    EXPECT_EQ(r.nNFSe, QStringLiteral("987"));
    EXPECT_EQ(r.idDps, nfsenac::IdDps(DpsTeste()));
    EXPECT_TRUE(r.xmlNfse.contains("<infNFSe Id=\"NFS" + r.chaveAcesso.toLatin1() + "\">"));
    auto reqs = api.requisicoes();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].metodo, QStringLiteral("POST"));
    EXPECT_EQ(reqs[0].caminho, QStringLiteral("/SefinNacional/nfse"));
    EXPECT_EQ(reqs[0].chavesJson, QStringList{QStringLiteral("dpsXmlGZipB64")});
    EXPECT_TRUE(reqs[0].schemaValido) << reqs[0].errosSchema.join(u'\n').toStdString();
    EXPECT_TRUE(reqs[0].assinaturaValida);

    const nfsenac::RetornoNfseNacional lida = cliente.consulta(r.chaveAcesso);
    EXPECT_TRUE(lida.aceito()) << lida.linhasErros().join(u'\n').toStdString();
    EXPECT_EQ(lida.nNFSe, QStringLiteral("987"));
    const nfsenac::RetornoNfseNacional ausente = cliente.consulta(QString(50, u'1'));
    EXPECT_TRUE(ausente.comunicou);
    EXPECT_FALSE(ausente.aceito());
    EXPECT_EQ(ausente.statusHttp, 404);

    api.rejeicoes = {{QStringLiteral("E0312"), QStringLiteral("CNPJ do prestador não cadastrado")},
                     {QStringLiteral("E0600"), QStringLiteral("Código de tributação nacional inexistente")}};
    const nfsenac::RetornoNfseNacional recusa = cliente.envia(AssinaNacional(nfsenac::GeraXmlDps(DpsTeste())));
    EXPECT_TRUE(recusa.comunicou);
    EXPECT_FALSE(recusa.aceito());
    EXPECT_EQ(recusa.statusHttp, 400);
    EXPECT_TRUE(recusa.chaveAcesso.isEmpty());
    EXPECT_EQ(recusa.linhasErros(), (QStringList{QStringLiteral("E0312 - CNPJ do prestador não cadastrado"),
                                                 QStringLiteral("E0600 - Código de tributação nacional inexistente")}));

    nfsenac::PedidoCancelamento p;
    p.verAplic = QStringLiteral("Zelvar 1.0");
    p.dhEvento = QDateTime(QDate(2026, 12, 12), QTime(11, 0), QTimeZone(-3 * 3600));
    p.CNPJAutor = QStringLiteral("12345678000195");
    p.chNFSe = r.chaveAcesso;
    p.cMotivo = 1;
    p.xMotivo = QStringLiteral("Erro na descrição do serviço");
    const QByteArray pedido = AssinaNacional(nfsenac::GeraXmlPedidoCancelamento(p));
    const ResultadoValidacao v = ValidaXml(pedido, SchemaNacional("pedRegEvento_v1.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_EQ(Xmlsec1Nacional(pedido, "infPedReg"), 0);
    const nfsenac::RetornoNfseNacional cancelada = cliente.registraEvento(r.chaveAcesso, pedido);
    EXPECT_TRUE(cancelada.aceito()) << cancelada.linhasErros().join(u'\n').toStdString();
    EXPECT_TRUE(cancelada.xmlEvento.contains("Cancelamento de NFS-e"));
    reqs = api.requisicoes();
    EXPECT_EQ(reqs.last().caminho, QStringLiteral("/SefinNacional/nfse/") + r.chaveAcesso + QStringLiteral("/eventos"));
    EXPECT_EQ(reqs.last().chavesJson, QStringList{QStringLiteral("pedidoRegistroEventoXmlGZipB64")});
    EXPECT_TRUE(reqs.last().schemaValido);
}
