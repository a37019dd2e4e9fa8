#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/DocumentoCte.h"
#include "platform/fiscaldoc/DocumentoMdfe.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/ServicosTransporte.h"
#include "platform/sys/ArquivoIni.h"
#include "support/AutoridadeTransporteTeste.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentosTransporteTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray SemDeclaracaoTeste(const QByteArray& xml) {
    return xml.startsWith("<?xml") ? xml.mid(xml.indexOf("?>") + 2).trimmed() : xml;
}

class ServicosTransporte : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sefaz.ativo()) << sefaz.erro().toStdString();
        const auto& c = CertificadosTeste::padrao();
        ASSERT_TRUE(certificado.carregaArquivo(c.pfxLegado, c.senha)) << certificado.erro().toStdString();
        EnsinaTransporte(sefaz);
    }
    QByteArray assina(const QByteArray& xml) {
        const ResultadoAssinatura r = AssinaXml(xml, certificado);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        return r.xml;
    }
    QByteArray mdfe(int numero) {
        mdfe::Documento d = MdfeTeste();
        d.ide.nMDF = numero;
        d.ide.cMDF = numero;
        return assina(mdfe::GeraXmlMdfe(d));
    }
    // Every request the stand-in saw was valid and, when signed, verified.
    void todasValidas() {
        for (const RequisicaoRegistrada& r : sefaz.requisicoes()) {
            SCOPED_TRACE(r.mensagem.toStdString());
            EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
            if (r.assinada) EXPECT_TRUE(r.assinaturaValida);
        }
    }

    AutoridadeFiscalTeste sefaz;
    CertificadoA1 certificado;
};

}  // namespace

TEST_F(ServicosTransporte, StatusDosDoisModelos) {
    for (ModeloTransporte m : {ModeloTransporte::CTe, ModeloTransporte::MDFe}) {
        const RetornoTransporte r = ClienteTransporteTeste(sefaz, m).status();
        ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
        EXPECT_EQ(r.cStat, 107);
        EXPECT_EQ(r.tpAmb, 2);
        EXPECT_EQ(r.cUF, QStringLiteral("29"));
    }
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[0].mensagem, QStringLiteral("consStatServCTe"));
    EXPECT_EQ(reqs[0].acao, "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4/cteStatusServicoCT");
    EXPECT_EQ(reqs[1].acao, "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF");
    todasValidas();
}

// The CT-e 4.00 goes alone and synchronously, gzip-compressed and in Base64
// inside cteDadosMsg: the stand-in unpacks it with zlib itself, validates
// the document against cte_v4.00.xsd and its signature, and answers retCTe
// with the protocol, or the rejection with no protocol.
TEST_F(ServicosTransporte, CteSincronoCompactado) {
    const QByteArray cte = assina(cte::GeraXmlCte(CteTeste()));
    const QString chave = cte::ChaveDocumento(CteTeste());
    const struct { int cStat; bool protocolado; } casos[] = {
        {0, true},
        {539, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cStat);
        sefaz.roteiro(QStringLiteral("CTe"), {c.cStat});
        const RetornoTransporte r = ClienteTransporteTeste(sefaz, ModeloTransporte::CTe).autoriza(cte, 1);
        ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
        EXPECT_EQ(r.cStat, c.cStat ? c.cStat : 100);
        EXPECT_EQ(r.cStatProtocolo, c.protocolado ? 100 : 0);
        EXPECT_EQ(!r.nProt.isEmpty(), c.protocolado);
        EXPECT_TRUE(r.nRec.isEmpty());
        if (c.protocolado) {
            EXPECT_EQ(r.chave, chave);
            EXPECT_TRUE(r.xmlProtocolo.startsWith("<protCTe"));
        }
    }
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    for (const RequisicaoRegistrada& q : reqs) {
        EXPECT_EQ(q.mensagem, QStringLiteral("CTe"));
        EXPECT_TRUE(q.compactada);
        EXPECT_EQ(q.acao, "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4/cteRecepcao");
        EXPECT_EQ(q.xml, SemDeclaracaoTeste(cte));
    }
    todasValidas();
    // The stand-in checks the modal in its open slot too.
    cte::Documento semRntrc = CteTeste();
    semRntrc.rodo.RNTRC = QStringLiteral("12");
    const RetornoTransporte recusado =
        ClienteTransporteTeste(sefaz, ModeloTransporte::CTe).autoriza(assina(cte::GeraXmlCte(semRntrc)), 2);
    EXPECT_EQ(recusado.cStat, 225);
    const QByteArray proc = DocumentoProcessadoTransporte(ModeloTransporte::CTe, cte, "<protCTe/>");
    EXPECT_TRUE(proc.contains("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe"));
}

TEST_F(ServicosTransporte, CancelamentoEConsulta) {
    EventoTransporte e;
    e.cOrgao = 29;
    e.CNPJ = QStringLiteral("12345678000195");
    e.chave = cte::ChaveDocumento(CteTeste());
    e.dhEvento = CteTeste().ide.dhEmi;
    e.nProt = QStringLiteral("129260000000001");
    e.xJust = QStringLiteral("Erro na digitação do destinatário");
    const QByteArray evento = assina(GeraXmlEventoTransporte(e));
    ClienteTransporte cli = ClienteTransporteTeste(sefaz, ModeloTransporte::CTe);
    RetornoTransporte r = cli.evento(evento);
    ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.chave, e.chave);
    EXPECT_FALSE(r.nProt.isEmpty());
    sefaz.roteiro(QStringLiteral("eventoCTe"), {631});
    r = cli.evento(evento);
    EXPECT_EQ(r.cStat, 631);
    EXPECT_TRUE(r.xMotivo.toUpper().contains(QStringLiteral("DUPLICIDADE DE EVENTO")));
    for (int c : {100, 101, 135, 132}) {
        sefaz.roteiro(QStringLiteral("consSitCTe"), {c});
        EXPECT_EQ(cli.consulta(e.chave).cStat, c);
    }
    todasValidas();
}

// Two manifests authorised, both open; the closing of one leaves the other.
TEST_F(ServicosTransporte, EncerramentoENaoEncerrados) {
    ClienteTransporte cli = ClienteTransporteTeste(sefaz, ModeloTransporte::MDFe);
    EXPECT_EQ(cli.naoEncerrados(QStringLiteral("12345678000195")).cStat, 112);
    QStringList chaves;
    for (int n : {7, 8}) {
        const RetornoTransporte r = cli.autoriza(mdfe(n), n);
        ASSERT_EQ(r.cStatProtocolo, 100) << r.xMotivo.toStdString() << r.erro.toStdString();
        chaves << r.chave;
    }
    RetornoTransporte abertos = cli.naoEncerrados(QStringLiteral("12345678000195"));
    EXPECT_EQ(abertos.cStat, 111);
    ASSERT_EQ(abertos.naoEncerrados.size(), 2);

    EventoTransporte e;
    e.modelo = ModeloTransporte::MDFe;
    e.cOrgao = 29;
    e.CNPJ = QStringLiteral("12345678000195");
    e.chave = chaves.first();
    e.dhEvento = QDateTime::currentDateTime();
    e.tpEvento = QStringLiteral("110112");
    e.nProt = abertos.naoEncerrados.first().nProt;
    e.dtEnc = QDate::currentDate();
    e.cUFEnc = 26;
    e.cMunEnc = QStringLiteral("2611606");
    const RetornoTransporte enc = cli.evento(assina(GeraXmlEventoTransporte(e)));
    EXPECT_EQ(enc.cStat, 135);
    abertos = cli.naoEncerrados(QStringLiteral("12345678000195"));
    ASSERT_EQ(abertos.naoEncerrados.size(), 1);
    EXPECT_EQ(abertos.naoEncerrados.first().chave, chaves.last());
    todasValidas();
}

// The CT-e's forms 7 and 8 go to the virtual authorities' addresses of the
// table; the normal form and the MDF-e's contingency to the state's.
TEST_F(ServicosTransporte, ContingenciaSvcUsaEnderecosDaTabela) {
    // No shipped table here: an address the settings lack is never sought outside.
    QTemporaryDir semTabela;
    struct Restaura {
        QString p;
        ~Restaura() { DefinePastaEnderecosServicos(p); }
    } restaura{DefinePastaEnderecosServicos(semTabela.path())};
    ArquivoIni ini;
    const QString nada = QStringLiteral("https://127.0.0.1:1/nada");
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("CTe.BA.2.StatusServico"), nada);
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("CTe.SVC-RS.2.StatusServico"), sefaz.url());
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("MDFe.BA.2.StatusServico"), sefaz.url());
    ConfiguracaoConexao con;
    con.arquivoCa = sefaz.arquivoCa();
    con.certificadoPem = certificado.certificadoPem();
    con.chavePem = certificado.chavePem();
    con.tempoConexaoMs = 3000;
    const struct { ModeloTransporte m; int tpEmis; bool chega; } casos[] = {
        {ModeloTransporte::CTe, 7, true},
        {ModeloTransporte::CTe, 8, false},  // no SVC-SP row
        {ModeloTransporte::CTe, 1, false},
        {ModeloTransporte::MDFe, 2, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tpEmis);
        ClienteTransporte cli(c.m, 29, QStringLiteral("BA"), 2, c.tpEmis);
        cli.setEnderecos(&ini);
        cli.setConexao(con);
        EXPECT_EQ(cli.status().comunicou, c.chega);
    }
}

// A new installation, with nothing in its settings, reaches its state's
// authority through the shipped table (its hosts pointed at the stand-in):
// the CT-e of Bahia goes to SVRS's 4.00 address, the MDF-e to the shared
// MDF-e authority's, the CT-e's SVC-SP form to SVSP's; the settings' own
// row still wins.
TEST_F(ServicosTransporte, InstalacaoNovaUsaOsEnderecosDistribuidos) {
    QTemporaryDir pasta;
    const QByteArray base = QStringLiteral("https://127.0.0.1:%1/").arg(sefaz.porta()).toUtf8();
    const QString origem = QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices/");
    for (const QString& nome : QDir(origem).entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
        QFile de(origem + nome);
        ASSERT_TRUE(de.open(QIODevice::ReadOnly));
        QFile para(pasta.filePath(nome));
        ASSERT_TRUE(para.open(QIODevice::WriteOnly));
        para.write(de.readAll().replace("https://", base).replace("http://", base));
    }
    struct Restaura {
        QString p;
        ~Restaura() { DefinePastaEnderecosServicos(p); }
    } restaura{DefinePastaEnderecosServicos(pasta.path())};

    ConfiguracaoConexao con;
    con.arquivoCa = sefaz.arquivoCa();
    con.certificadoPem = certificado.certificadoPem();
    con.chavePem = certificado.chavePem();
    const auto chama = [&](ModeloTransporte m, int ambiente, int tpEmis, const ArquivoIni* ini) {
        ClienteTransporte cli(m, 29, QStringLiteral("BA"), ambiente, tpEmis);
        cli.setConexao(con);
        cli.setEnderecos(ini);
        const RetornoTransporte r = cli.status();
        EXPECT_EQ(r.cStat, 107) << r.erro.toStdString();
        return QString::fromUtf8(sefaz.requisicoes().value(sefaz.requisicoes().size() - 1).caminho);
    };
    ArquivoIni vazio;
    EXPECT_EQ(chama(ModeloTransporte::CTe, 1, 1, &vazio),
              QStringLiteral("/cte.svrs.rs.gov.br/ws/CTeStatusServicoV4/CTeStatusServicoV4.asmx"));
    EXPECT_EQ(chama(ModeloTransporte::MDFe, 2, 1, nullptr),
              QStringLiteral("/mdfe-homologacao.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx"));
    EXPECT_EQ(chama(ModeloTransporte::CTe, 2, 8, &vazio),
              QStringLiteral("/homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeStatusServicoV4.asmx"));
    ArquivoIni ini;
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("CTe.BA.2.StatusServico"),
                QString::fromUtf8(base) + QStringLiteral("propria"));
    EXPECT_EQ(chama(ModeloTransporte::CTe, 2, 1, &ini), QStringLiteral("/propria"));
    // The EPEC goes to the state's contingency authority of the table, in
    // whatever form the client was made; the settings' SVC row still wins.
    const auto epec = [&](const QString& uf, int cUF, const ArquivoIni* ini) {
        ClienteTransporte cli(ModeloTransporte::CTe, cUF, uf, 2, 4);
        cli.setConexao(con);
        cli.setEnderecos(ini);
        EventoTransporte e;
        e.tpEvento = QStringLiteral("110113");
        e.cOrgao = cUF;
        e.CNPJ = QStringLiteral("12345678000195");
        e.chave = QString::number(cUF) + QStringLiteral("261212345678000195570010000000014000000011");
        e.dhEvento = QDateTime::currentDateTime();
        e.xJust = QStringLiteral("SEFAZ autorizadora fora do ar");
        e.epec.tomaUF = uf;
        e.epec.tomaCNPJCPF = QStringLiteral("11222333000181");
        e.epec.UFIni = e.epec.UFFim = uf;
        e.epec.dhEmi = e.dhEvento;
        const QByteArray xml = GeraXmlEventoTransporte(e);
        const auto conf = ValidaXmlEventoCte(xml, PastaSchemasCteTeste());
        EXPECT_TRUE(conf.valido) << conf.erros.join(u'\n').toStdString();
        const RetornoTransporte r = cli.eventoEpec(assina(xml));
        EXPECT_EQ(r.cStat, 136) << r.erro.toStdString();
        EXPECT_EQ(r.nProt, QStringLiteral("129260000000002"));
        return QString::fromUtf8(sefaz.requisicoes().value(sefaz.requisicoes().size() - 1).caminho);
    };
    EXPECT_EQ(epec(QStringLiteral("BA"), 29, &vazio),
              QStringLiteral("/cte-homologacao.svrs.rs.gov.br/ws/CTeRecepcaoEventoV4/CTeRecepcaoEventoV4.asmx"));
    EXPECT_EQ(epec(QStringLiteral("MG"), 31, nullptr),
              QStringLiteral("/homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoEventoV4.asmx"));
    ArquivoIni svc;
    svc.escreve(QStringLiteral("WebServices"), QStringLiteral("CTe.SVC-RS.2.RecepcaoEvento"),
                QString::fromUtf8(base) + QStringLiteral("svc-propria"));
    EXPECT_EQ(epec(QStringLiteral("BA"), 29, &svc), QStringLiteral("/svc-propria"));
    // The QR address comes from the same table.
    ClienteTransporte qr(ModeloTransporte::CTe, 29, QStringLiteral("BA"), 2);
    EXPECT_EQ(qr.urlQrCode(), QString::fromUtf8(base) + QStringLiteral("dfe-portal.svrs.rs.gov.br/cte/qrCode"));
    todasValidas();
}
