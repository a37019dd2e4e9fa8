#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentoNfeTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

class ServicosNfe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sefaz.ativo()) << sefaz.erro().toStdString();
        const auto& c = CertificadosTeste::padrao();
        ASSERT_TRUE(certificado.carregaArquivo(c.pfxLegado, c.senha)) << certificado.erro().toStdString();
    }
    // A client as the settings would make it: the stand-in's CA through the
    // same CA-file setting production uses.
    ClienteNfe cliente(int tempoRespostaMs = 10000) {
        ClienteNfe cli(QStringLiteral("NFCe"), 29, QStringLiteral("BA"), 2);
        ConfiguracaoConexao con;
        con.arquivoCa = sefaz.arquivoCa();
        con.tempoRespostaMs = tempoRespostaMs;
        cli.setConexao(con);
        cli.setCertificado(certificado);
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento,
                             ServicoNfe::Inutilizacao})
            cli.setEndereco(s, sefaz.url(NomeServico(s)));
        return cli;
    }
    QByteArray nfceAssinada() {
        nfe::Documento d = DocumentoNfeTeste(65, PagamentoTeste::Dinheiro, DestinatarioTeste::Nenhum, 2);
        PreencheQrCodeTeste(d);
        const ResultadoAssinatura r = AssinaXml(nfe::GeraXmlNfe(d), certificado);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        return r.xml;
    }

    AutoridadeFiscalTeste sefaz;
    CertificadoA1 certificado;
};

TEST_F(ServicosNfe, StatusEmOperacaoEParalisado) {
    RetornoNfe r = cliente().status();
    ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Servico em Operacao"));
    sefaz.roteiro(QStringLiteral("consStatServ"), {108});
    EXPECT_EQ(cliente().status().cStat, 108);
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_TRUE(reqs[0].schemaValido) << reqs[0].errosSchema.join(u'\n').toStdString();
    EXPECT_EQ(reqs[0].acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    EXPECT_TRUE(reqs[0].titularCliente.contains(QStringLiteral("12345678000195")));
}

// The synchronous authorisation of an NFC-e: authorised with its protocol,
// or denied; the stand-in saw a valid, correctly signed batch each time.
TEST_F(ServicosNfe, AutorizacaoAutorizadaEDenegada) {
    const QByteArray nfce = nfceAssinada();
    const struct { int cStat, protocolo; int esperadoProt; bool comNumero; } casos[] = {
        {0, 0, 100, true},      // 104 + 100
        {104, 301, 301, true},  // denial: irregular issuer
        {104, 302, 302, true},
        {104, 204, 204, false}, // duplicate
        {539, -1, 0, false},    // rejection of the batch, no protocol
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperadoProt);
        sefaz.roteiro(QStringLiteral("enviNFe"), {c.cStat, c.protocolo});
        const RetornoNfe r = cliente().autoriza(nfce, 1, true);
        ASSERT_TRUE(r.comunicou) << r.erro.toStdString();
        EXPECT_EQ(r.cStat, c.cStat ? c.cStat : 104);
        EXPECT_EQ(r.cStatProtocolo, c.esperadoProt);
        EXPECT_EQ(!r.nProt.isEmpty(), c.comNumero);
        if (c.esperadoProt == 100) {
            EXPECT_EQ(r.chave, QStringLiteral("29261212345678000195650010000012341305184727"));
            EXPECT_EQ(r.digVal, DigestValueXml(nfce));
            EXPECT_TRUE(r.xmlProtocolo.startsWith("<protNFe"));
        }
    }
    for (const RequisicaoRegistrada& req : sefaz.requisicoes()) {
        EXPECT_EQ(req.mensagem, QStringLiteral("enviNFe"));
        EXPECT_TRUE(req.schemaValido) << req.errosSchema.join(u'\n').toStdString();
        EXPECT_TRUE(req.assinaturaValida);
    }
}

TEST_F(ServicosNfe, AssinaturaAdulteradaRejeitada) {
    QByteArray nfce = nfceAssinada();
    nfce.replace("<vNF>", "<vNF>1");
    const RetornoNfe r = cliente().autoriza(nfce, 2, true);
    ASSERT_TRUE(r.comunicou);
    EXPECT_EQ(r.cStat, 297);
    EXPECT_EQ(r.cStatProtocolo, 0);
}

TEST_F(ServicosNfe, ConsultaEventoEInutilizacao) {
    const QString chave = QStringLiteral("29261212345678000195650010000012341305184727");
    for (int cStat : {100, 101, 217}) {
        sefaz.roteiro(QStringLiteral("consSitNFe"), {cStat});
        EXPECT_EQ(cliente().consulta(chave).cStat, cStat);
    }
    const EventoNfe e = CancelamentoTeste();
    const QByteArray evento = AssinaXml(GeraXmlEvento(e), certificado).xml;
    RetornoNfe r = cliente().evento(evento, 7);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.cStatProtocolo, 135);
    EXPECT_FALSE(r.nProt.isEmpty());
    sefaz.roteiro(QStringLiteral("envEvento"), {128, 573});
    EXPECT_EQ(cliente().evento(evento, 8).cStatProtocolo, 573);

    const InutilizacaoNfe i = InutilizacaoTeste();
    r = cliente().inutiliza(AssinaXml(GeraXmlInutilizacao(i), certificado).xml);
    EXPECT_EQ(r.cStat, 102);
    EXPECT_FALSE(r.nProt.isEmpty());
    for (const RequisicaoRegistrada& req : sefaz.requisicoes())
        EXPECT_TRUE(req.schemaValido) << req.mensagem.toStdString() << req.errosSchema.join(u'\n').toStdString();
}

// A service that does not answer in time, one that is not there, one whose
// certificate comes from a CA we do not trust, and a client without a
// certificate: each is a failure of its own kind, never an answer.
TEST_F(ServicosNfe, FalhasDeTransporte) {
    sefaz.roteiro(QStringLiteral("consStatServ"), {0, 0, 1500});
    QElapsedTimer t;
    t.start();
    RetornoNfe r = cliente(400).status();
    EXPECT_FALSE(r.comunicou);
    EXPECT_EQ(r.falha, RespostaSoap::Falha::TempoEsgotado);
    EXPECT_LT(t.elapsed(), 1400);

    {
        ClienteNfe semConfianca = cliente();
        ConfiguracaoConexao con;
        con.arquivoCa = CertificadosTeste::padrao().outraCaPem;
        con.certificadoPem = certificado.certificadoPem();
        con.chavePem = certificado.chavePem();
        semConfianca.setConexao(con);
        r = semConfianca.status();
        EXPECT_FALSE(r.comunicou);
        EXPECT_EQ(r.falha, RespostaSoap::Falha::Certificado) << r.erro.toStdString();
    }
    {
        ClienteNfe semCertificado = cliente();
        ConfiguracaoConexao con;
        con.arquivoCa = sefaz.arquivoCa();
        semCertificado.setConexao(con);
        r = semCertificado.status();
        EXPECT_FALSE(r.comunicou);
        EXPECT_NE(r.falha, RespostaSoap::Falha::Nenhuma);
    }
    const int antes = sefaz.requisicoes().size();
    EXPECT_EQ(antes, 1) << "only the slow status reached the service";

    const QString url = sefaz.url(NomeServico(ServicoNfe::Status));
    sefaz.para();
    ClienteNfe recusado = cliente();
    recusado.setEndereco(ServicoNfe::Status, url);
    r = recusado.status();
    EXPECT_FALSE(r.comunicou);
    EXPECT_EQ(r.falha, RespostaSoap::Falha::Conexao) << r.erro.toStdString();
}

// The addresses come from the settings' table by kind, state, environment
// and service; a missing one is a clear failure, not a request to nowhere.
TEST_F(ServicosNfe, EnderecosDaConfiguracao) {
    ArquivoIni ini;
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.BA.2.StatusServico"), sefaz.url());
    ClienteNfe cli(QStringLiteral("NFCe"), 29, QStringLiteral("ba"), 2);
    ConfiguracaoConexao con;
    con.arquivoCa = sefaz.arquivoCa();
    cli.setConexao(con);
    cli.setCertificado(certificado);
    cli.setEnderecos(&ini);
    EXPECT_EQ(cli.status().cStat, 107);
    const RetornoNfe r = cli.consulta(QStringLiteral("1"));
    EXPECT_FALSE(r.comunicou);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("NFCe.BA.2.ConsultaProtocolo"))) << r.erro.toStdString();
}

// Without an address in the settings the shipped table answers: the
// authority that serves the company's state for the model, the state's own
// row first, the contingency authority in an SVC mode; an address in the
// settings still wins.  The table is the project's, each address pointed at
// the stand-in with its host kept in the path, so the path the stand-in saw
// says which row the client took.
TEST_F(ServicosNfe, EnderecosDaTabelaDistribuida) {
    QTemporaryDir pasta;
    const QString base = QStringLiteral("https://127.0.0.1:%1/").arg(sefaz.porta());
    for (const QString& nome : QDir(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"))
                                   .entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
        QFile de(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices/") + nome);
        ASSERT_TRUE(de.open(QIODevice::ReadOnly));
        QFile para(pasta.filePath(nome));
        ASSERT_TRUE(para.open(QIODevice::WriteOnly));
        para.write(de.readAll().replace("https://", base.toUtf8()).replace("http://", base.toUtf8()));
    }
    const QString anterior = DefinePastaEnderecosServicos(pasta.path());
    struct Restaura {
        QString p;
        ~Restaura() { DefinePastaEnderecosServicos(p); }
    } restaura{anterior};

    const auto chama = [&](const QString& documento, int cUF, const QString& uf, bool svc, const ArquivoIni* ini) {
        ClienteNfe cli(documento, cUF, uf, 2);
        ConfiguracaoConexao con;
        con.arquivoCa = sefaz.arquivoCa();
        cli.setConexao(con);
        cli.setCertificado(certificado);
        cli.setEnderecos(ini);
        cli.setContingencia(svc);
        const RetornoNfe r = cli.status();
        EXPECT_EQ(r.cStat, 107) << r.erro.toStdString();
        return QString::fromUtf8(sefaz.requisicoes().value(sefaz.requisicoes().size() - 1).caminho);
    };
    ArquivoIni vazio;
    EXPECT_EQ(chama(QStringLiteral("NFCe"), 42, QStringLiteral("SC"), false, &vazio),
              QStringLiteral("/nfce-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"));
    EXPECT_EQ(chama(QStringLiteral("NFCe"), 35, QStringLiteral("SP"), false, nullptr),
              QStringLiteral("/homologacao.nfce.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx"));
    EXPECT_EQ(chama(QStringLiteral("NFe"), 42, QStringLiteral("SC"), true, &vazio),
              QStringLiteral("/hom.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx"));
    ArquivoIni ini;
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.SC.2.StatusServico"), base + QStringLiteral("propria"));
    EXPECT_EQ(chama(QStringLiteral("NFCe"), 42, QStringLiteral("SC"), false, &ini), QStringLiteral("/propria"));
}

}  // namespace
