#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/DocumentoCte.h"
#include "platform/fiscaldoc/DocumentoMdfe.h"
#include "platform/fiscaldoc/ServicosTransporte.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentosTransporteTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

const CertificadoA1& CertificadoTransporte() {
    static const CertificadoA1 c = [] {
        CertificadoA1 x;
        const auto& certs = CertificadosTeste::padrao();
        EXPECT_TRUE(x.carregaArquivo(certs.pfxLegado, certs.senha)) << x.erro().toStdString();
        return x;
    }();
    return c;
}

// What the xmlsec1 tool says of a signed file, independent of our verifier.
int Xmlsec1(const QByteArray& xml, const QString& ns, const char* elemento) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
             QStringLiteral("x509"), QStringLiteral("--id-attr:Id"), ns + u':' + QLatin1String(elemento), arquivo});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

QString Id(const QByteArray& xml) {
    return QRegularExpression(QStringLiteral("Id=\"([A-Za-z]+\\d{44})\"")).match(QString::fromUtf8(xml)).captured(1);
}

}  // namespace

// Both documents, complete, are what the official schemas (CT-e 4.00, MDF-e
// 3.00) accept before and after the signature; xmlsec1 accepts the
// signature, and a copy with one value changed fails it.
TEST(DocumentosTransporte, CompletosValidamAssinamEVerificam) {
    const struct {
        const char* nome;
        std::function<QByteArray()> gera;
        std::function<transporte::ResultadoConferencia(const QByteArray&)> valida;
        QString ns;
        const char* elemento;
        QString prefixo;
        QByteArray original, adulterado;
    } casos[] = {
        {"CT-e", [] { return cte::GeraXmlCte(CteTeste()); },
         [](const QByteArray& x) { return cte::ValidaXmlCte(x, PastaSchemasCteTeste()); },
         QStringLiteral("http://www.portalfiscal.inf.br/cte"), "infCte", QStringLiteral("CTe"),
         "<xTexto>4512</xTexto>", "<xTexto>4513</xTexto>"},
        {"MDF-e", [] { return mdfe::GeraXmlMdfe(MdfeTeste()); },
         [](const QByteArray& x) { return mdfe::ValidaXmlMdfe(x, PastaSchemasMdfeTeste()); },
         QStringLiteral("http://www.portalfiscal.inf.br/mdfe"), "infMDFe", QStringLiteral("MDFe"),
         "<nLacre>L-900</nLacre>", "<nLacre>L-901</nLacre>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray xml = c.gera();
        const auto antes = c.valida(xml);
        EXPECT_TRUE(antes.valido) << antes.erros.join(u'\n').toStdString() << "\n" << xml.toStdString();
        const ResultadoAssinatura r = AssinaXml(xml, CertificadoTransporte());
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        const auto depois = c.valida(r.xml);
        EXPECT_TRUE(depois.valido) << depois.erros.join(u'\n').toStdString();
        EXPECT_TRUE(VerificaAssinaturaXml(r.xml));
        EXPECT_EQ(Xmlsec1(r.xml, c.ns, c.elemento), 0);
        const QString id = Id(r.xml);
        ASSERT_TRUE(id.startsWith(c.prefixo));
        EXPECT_TRUE(ChaveAcessoValida(id.mid(c.prefixo.size())));
        ASSERT_TRUE(r.xml.contains(c.original));
        QByteArray adulterado = r.xml;
        adulterado.replace(c.original, c.adulterado);
        EXPECT_NE(Xmlsec1(adulterado, c.ns, c.elemento), 0);
        EXPECT_FALSE(VerificaAssinaturaXml(adulterado));
    }
}

// What the layouts cannot take is refused with the field it names,
// whatever else the document holds.
TEST(DocumentosTransporte, RecusaDoLeiauteNomeiaOCampo) {
    const struct {
        const char* nome;
        std::function<transporte::ResultadoConferencia()> confere;
        QString campo;
    } casos[] = {
        {"toma4 sem os dados do tomador",
         [] {
             cte::Documento d = CteTeste();
             d.ide.toma = 4;
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("toma4")},
        {"CT-e sem quantidade de carga",
         [] {
             cte::Documento d = CteTeste();
             d.infQ.clear();
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("infCarga")},
        {"CT-e sem RNTRC",
         [] {
             cte::Documento d = CteTeste();
             d.rodo.RNTRC = QStringLiteral("12");
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("RNTRC")},
        {"cUnid fora de KG e TON",
         [] {
             mdfe::Documento d = MdfeTeste();
             d.tot.cUnid = QStringLiteral("03");
             return mdfe::ValidaXmlMdfe(mdfe::GeraXmlMdfe(d), PastaSchemasMdfeTeste());
         },
         QStringLiteral("cUnid")},
        {"MDF-e sem vCarga",
         [] {
             mdfe::Documento d = MdfeTeste();
             d.tot.vCarga.reset();
             return mdfe::ValidaXmlMdfe(mdfe::GeraXmlMdfe(d), PastaSchemasMdfeTeste());
         },
         QStringLiteral("vCarga")},
        {"CT-e de anulação, que o 4.00 não tem",
         [] {
             cte::Documento d = CteTeste();
             d.ide.tpCTe = 2;
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("tpCTe")},
        {"QR Code sem a chave",
         [] {
             cte::Documento d = CteTeste();
             d.qrCodCTe = UrlQrCodeCteTeste() + QStringLiteral("?tpAmb=2");
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("qrCodCTe")},
        {"MDF-e sem condutor",
         [] {
             mdfe::Documento d = MdfeTeste();
             d.rodo.tracao->condutores.clear();
             return mdfe::ValidaXmlMdfe(mdfe::GeraXmlMdfe(d), PastaSchemasMdfeTeste());
         },
         QStringLiteral("condutor")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const transporte::ResultadoConferencia r = c.confere();
        EXPECT_FALSE(r.valido);
        EXPECT_EQ(r.campo, c.campo) << r.erros.join(u'\n').toStdString();
        EXPECT_TRUE(r.mensagem().contains(c.campo)) << r.mensagem().toStdString();
    }
    // The message names the layout the document was checked against.
    cte::Documento d = CteTeste();
    d.infQ.clear();
    EXPECT_TRUE(cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste()).mensagem().contains(
        QStringLiteral("leiaute 4.00")));
}

// The refusal a person reads is Portuguese and names the field by its tag
// and by what the desks call it, for the documents and for the EPEC alike.
TEST(DocumentosTransporte, RecusaDoLeiauteEmPortuguesComONomeDoCampo) {
    const struct {
        const char* nome;
        std::function<transporte::ResultadoConferencia()> confere;
        QString trecho;
    } casos[] = {
        {"CT-e: cidade de fim fora do código IBGE",
         [] {
             cte::Documento d = CteTeste();
             d.ide.cMunFim = QStringLiteral("123");
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("o documento não passou na conferência do leiaute 4.00. Campo cMunFim (código IBGE da cidade "
                        "de fim): o valor '123' não está no formato que o leiaute aceita")},
        {"CT-e: produto predominante longo demais",
         [] {
             cte::Documento d = CteTeste();
             d.proPred = QString(61, u'M');
             return cte::ValidaXmlCte(cte::GeraXmlCte(d), PastaSchemasCteTeste());
         },
         QStringLiteral("Campo proPred (produto predominante): o valor tem 61 caracteres, mais que o máximo de 60")},
        {"MDF-e: UF de início que não existe",
         [] {
             mdfe::Documento d = MdfeTeste();
             d.ide.UFIni = QStringLiteral("XX");
             return mdfe::ValidaXmlMdfe(mdfe::GeraXmlMdfe(d), PastaSchemasMdfeTeste());
         },
         QStringLiteral("o documento não passou na conferência do leiaute 3.00. Campo UFIni (UF de início): o valor "
                        "'XX' não é um dos que o leiaute aceita")},
        {"EPEC: motivo curto",
         [] {
             EventoTransporte e;
             e.tpEvento = QStringLiteral("110113");
             e.cOrgao = 29;
             e.CNPJ = QStringLiteral("12345678000195");
             e.chave = QStringLiteral("29261212345678000195570010000000014000000011");
             e.dhEvento = QDateTime::currentDateTime();
             e.xJust = QStringLiteral("SEM SINAL");
             e.epec.tomaUF = e.epec.UFIni = e.epec.UFFim = QStringLiteral("BA");
             e.epec.tomaCNPJCPF = QStringLiteral("11222333000181");
             e.epec.dhEmi = e.dhEvento;
             return ValidaXmlEventoCte(GeraXmlEventoTransporte(e), PastaSchemasCteTeste());
         },
         QStringLiteral("o documento não passou na conferência do leiaute 4.00. Campo xJust (motivo): o valor tem 9 "
                        "caracteres, menos que o mínimo de 15")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const transporte::ResultadoConferencia r = c.confere();
        ASSERT_FALSE(r.valido);
        const QString m = r.mensagem();
        EXPECT_TRUE(m.contains(c.trecho)) << m.toStdString();
        for (const char* ingles : {"Element", "facet", "expected", "The value", "not accepted", "not an element"})
            EXPECT_FALSE(m.contains(QLatin1String(ingles))) << m.toStdString();
        // The validator's own words are kept for the activity log.
        EXPECT_TRUE(r.erros.value(0).contains(QStringLiteral("Element '"))) << r.erros.join(u'\n').toStdString();
    }
}

// The 4.00 document: the issuer's tax regime closes emit, and the QR code
// supplement sits between infCte and the signature, outside what is signed:
// the signature still verifies with xmlsec1 after the supplement changes,
// and the text follows the authority's pattern.
TEST(DocumentosTransporte, Cte400ComRegimeEQrCode) {
    const cte::Documento d = CteTeste();
    const QString chave = cte::ChaveDocumento(d);
    EXPECT_EQ(d.qrCodCTe, UrlQrCodeCteTeste() + QStringLiteral("?chCTe=") + chave + QStringLiteral("&tpAmb=2"));
    EXPECT_TRUE(cte::TextoQrCodeCte(QString(), chave, 2).isEmpty());
    EXPECT_TRUE(cte::TextoQrCodeCte(UrlQrCodeCteTeste(), chave.left(43), 2).isEmpty());
    EXPECT_TRUE(cte::TextoQrCodeCte(UrlQrCodeCteTeste(), chave, 1).endsWith(QStringLiteral("&tpAmb=1")));

    const QByteArray xml = cte::GeraXmlCte(d);
    EXPECT_TRUE(xml.contains("<infCte versao=\"4.00\" Id=\"CTe" + chave.toLatin1() + "\">"));
    EXPECT_TRUE(xml.contains("</enderEmit><CRT>3</CRT></emit>"));
    EXPECT_TRUE(xml.contains("<infModal versaoModal=\"4.00\">"));
    const ResultadoAssinatura r = AssinaXml(xml, CertificadoTransporte());
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QByteArray supl = "</infCte><infCTeSupl><qrCodCTe>" + d.qrCodCTe.toHtmlEscaped().toUtf8() +
                            "</qrCodCTe></infCTeSupl><Signature";
    EXPECT_TRUE(r.xml.contains(supl)) << r.xml.toStdString();
    const auto v = cte::ValidaXmlCte(r.xml, PastaSchemasCteTeste());
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    QByteArray outroQr = r.xml;
    outroQr.replace("&amp;tpAmb=2", "&amp;tpAmb=1");
    EXPECT_EQ(Xmlsec1(outroQr, QStringLiteral("http://www.portalfiscal.inf.br/cte"), "infCte"), 0);
}

// Values the layouts have no place for stay in the model and out of the XML.
TEST(DocumentosTransporte, CamposSemLugarNoLeiauteFicamNoModelo) {
    cte::Documento d = CteTeste();
    d.ide.forPag = 1;
    d.ide.refCTe = QStringLiteral("29261212345678000195570010000000111000000110");
    d.seguros << cte::Seguro{4, QStringLiteral("SEGURADORA"), QStringLiteral("AP-1"), QString(), Dinheiro()};
    d.rodo.CIOT = QStringLiteral("123456789012");
    d.rodo.lota = true;
    d.rodo.moto << transporte::Condutor{QStringLiteral("JOSE"), QStringLiteral("52998224725")};
    const QByteArray xml = cte::GeraXmlCte(d);
    for (const char* ausente : {"forPag", "refCTe", "<seg>", "CIOT", "lota", "moto", "SEGURADORA"})
        EXPECT_FALSE(xml.contains(ausente)) << ausente;
    EXPECT_TRUE(cte::ValidaXmlCte(xml, PastaSchemasCteTeste()).valido);

    mdfe::Documento m = MdfeTeste();
    m.rodo.CIOT = QStringLiteral("123456789012");
    const QByteArray xm = mdfe::GeraXmlMdfe(m);
    EXPECT_FALSE(xm.contains("CIOT"));
    EXPECT_TRUE(xm.contains("<infANTT><RNTRC>12345678</RNTRC><valePed>"));
}
