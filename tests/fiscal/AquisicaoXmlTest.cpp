#include "fiscal/AquisicaoXml.h"

#include "fiscal/AmbienteNfce.h"
#include "fiscal/CompraXml.h"
#include "platform/fiscaldoc/DistribuicaoNfe.h"
#include "support/NotaCompraTeste.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using compra_teste::NotaTeste;

// The national services of the stand-in: the distribution answers with the
// note's summary, and with the complete note too once the recipient has
// confirmed the operation.
class AquisicaoXmlTeste : public nfce_teste::AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Stored with punctuation on purpose: the component must come out with the bare digits
        // 12345678000195.
        sql(QStringLiteral("update empresa set cnpj='12.345.678/0001-95' where descricao='LOJA'"));
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("WebServices"), fiscal::ChaveEnderecoDistribuicao(2), sefaz_->url());
        ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFe.AN.2.RecepcaoEvento"), sefaz_->url());
        ASSERT_TRUE(ini.grava());
        sefaz_->defineSchema(QStringLiteral("distDFeInt"), QStringLiteral("distDFeInt_v1.01.xsd"));
        // This key joins the message name and the event type, tying the schema to this one event
        // and not to envEvento as a whole.
        sefaz_->defineSchema(QStringLiteral("envEvento:210200"), QStringLiteral("envConfRecebto_v1.00.xsd"));
        // Must be set before xml() is called, so that the path characters end up in the note that
        // is later saved under a name built from it.
        nota_.emitente.xNome = QStringLiteral("../x/y");
        const QByteArray notaXml = nota_.xml().toUtf8();
        const QString chave = nota_.chave;
        // The handler runs long after SetUp has returned, so the note and key are captured by
        // value; this is captured for the confirmada() check.
        sefaz_->defineResposta(QStringLiteral("distDFeInt"), [this, notaXml, chave](const RequisicaoRegistrada&,
                                                                                   const RespostaRoteiro&) {
            // Packs a document as the service does: gzip first, then Base64, which makes the bytes
            // plain text that can sit inside the XML.
            auto doc = [](const char* nsu, const char* schema, const QByteArray& xml) {
                return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>")
                    .arg(QLatin1String(nsu), QLatin1String(schema), QString::fromLatin1(CompactaGzip(xml).toBase64()));
            };
            QString lote = doc("000000000000001", "resNFe_v1.01.xsd",
                               QStringLiteral("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                                              "<chNFe>%1</chNFe><xNome>../x/y</xNome></resNFe>")
                                   .arg(chave)
                                   .toUtf8());
            // Evaluated on every request, so the same handler gives only the summary before the
            // confirmation and adds the full note after it.
            if (confirmada()) lote += doc("000000000000002", "procNFe_v4.00.xsd", notaXml);
            // The status is 138 in both situations, so the caller cannot take it as proof that the
            // full note arrived; it has to look into the batch.
            return QStringLiteral("<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                                  "<verAplic>AN-TESTE</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                                  "<dhResp>2026-12-13T10:00:00-03:00</dhResp><ultNSU>000000000000002</ultNSU>"
                                  "<maxNSU>000000000000002</maxNSU><loteDistDFeInt>%1</loteDistDFeInt></retDistDFeInt>")
                .arg(lote)
                .toUtf8();
        });
    }
    // Derives the state from the recorded requests instead of a flag. The event must be of type
    // 210200 and have been answered with 128, so a refused batch does not unlock the note.
    bool confirmada() const {
        for (const auto& r : sefaz_->requisicoes())
            if (r.mensagem == u"envEvento" && r.xml.contains("<tpEvento>210200</tpEvento>") && r.cStat == 128) return true;
        return false;
    }

    NotaTeste nota_;
};

TEST(AquisicaoXmlRegras, ModelFromTheKeyDigits) {
    // The model is digits 21 and 22 of the key. After the 20 digits 29261212345678000195, "65" or
    // "55" replaces the current model; an empty key or another value such as "57" leaves it as it
    // was, which is why that key is tried with both 65 and 55.
    const struct {
        const char* chave;
        int atual, esperado;
    } casos[] = {
        {"29261212345678000195650010000001231000001234", 55, 65},
        {"29261212345678000195550010000001231000001234", 65, 55},
        {"", 65, 55},
        {"29261212345678000195570010000001231000001234", 65, 65},
        {"29261212345678000195570010000001231000001234", 55, 55},
    };
    for (const auto& c : casos) EXPECT_EQ(fiscal::ModeloPelaChave(QString::fromLatin1(c.chave), c.atual), c.esperado) << c.chave;
}

TEST(AquisicaoXmlRegras, GzipRoundTripAndGarbage) {
    const QByteArray texto = QByteArray("<procNFe>") + QByteArray(5000, 'x') + "</procNFe>";
    const QByteArray gz = CompactaGzip(texto);
    // The two bytes 1f 8b open every gzip stream, so this proves real gzip framing and not bare
    // deflate data. Input without it must unpack to an empty result.
    ASSERT_TRUE(gz.startsWith("\x1f\x8b"));
    EXPECT_EQ(DescompactaGzip(gz), texto);
    EXPECT_TRUE(DescompactaGzip("nao e gzip").isEmpty());
}

TEST_F(AquisicaoXmlTeste, SummariesOnlyLoadNothingUntilTheOperationIsConfirmed) {
    fiscal::ComponenteXmlCompra c;
    ASSERT_TRUE(fiscal::ConfiguraComponenteXmlCompra(c, QStringLiteral("LOJA"), nota_.chave));
    EXPECT_EQ(c.cnpjEmpresa, QStringLiteral("12345678000195"));

    // Only the summary comes back here, so the download fails although the service reports the
    // document as found, and the user is told both things.
    auto primeiro = fiscal::BaixarXmlPorChave(c, nota_.chave);
    EXPECT_FALSE(primeiro.baixou);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("O retorno foi [Documento localizado] mais não foi possível fazer o "
                                                      "download da nota. Um dos motivos")));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Erro ao tentar baixar o arquivo!")));

    // Once this event is recorded, confirmada() turns true and the next query also carries the
    // full note.
    ASSERT_TRUE(fiscal::ManifestarConfirmacaoOperacao(c, nota_.chave));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("cStat: 135")));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Evento: 210200")));

    const auto segundo = fiscal::BaixarXmlPorChave(c, nota_.chave);
    ASSERT_TRUE(segundo.baixou);
    // The name's "../" and "/" cannot lead the file out of the folder.
    EXPECT_EQ(segundo.arquivo, pasta_->caminho(QStringLiteral("nfe/XmlCompra/xy - ") + nota_.chave + QStringLiteral(".xml")));
    EXPECT_TRUE(QFileInfo::exists(segundo.arquivo));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Arquivo baixado para o seguinte caminho: ") + segundo.arquivo));

    // Every message was valid and signed where it must be.
    int distribuicoes = 0, eventos = 0;
    // Goes through everything sent in the whole test: two queries, one per download attempt, and a
    // single event.
    for (const auto& r : sefaz_->requisicoes()) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << " " << r.errosSchema.join(u'\n').toStdString();
        if (r.mensagem == u"distDFeInt") {
            ++distribuicoes;
            EXPECT_TRUE(r.xml.contains("<consChNFe><chNFe>" + nota_.chave.toLatin1() + "</chNFe></consChNFe>"));
            EXPECT_TRUE(r.xml.contains("<cUFAutor>29</cUFAutor>"));
            EXPECT_TRUE(r.xml.contains("<CNPJ>12345678000195</CNPJ>"));
        }
        if (r.mensagem == u"envEvento") {
            ++eventos;
            EXPECT_TRUE(r.assinaturaValida);
            // The event is addressed to 91, the national environment, while the query above names
            // the company's own state, 29.
            EXPECT_TRUE(r.xml.contains("<cOrgao>91</cOrgao>"));
            EXPECT_TRUE(r.xml.contains("<idLote>1</idLote>"));
        }
    }
    EXPECT_EQ(distribuicoes, 2);
    EXPECT_EQ(eventos, 1);
}

TEST_F(AquisicaoXmlTeste, WaitsInSecondsAndAMissingLogoIsClearedAndLogged) {
    const struct {
        // Small settings are read as seconds and large ones as milliseconds already: "5" becomes
        // 5000, whereas "2000" stays 2000.
        const char *aguardar, *intervalo;
        int aguardarMs, intervaloMs;
    } casos[] = {{"5", "2", 5000, 2000}, {"2000", "1500", 2000, 1500}};
    for (const auto& caso : casos) {
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("LOJA"), QStringLiteral("Aguardar"), QString::fromLatin1(caso.aguardar));
        ini.escreve(QStringLiteral("LOJA"), QStringLiteral("Intervalo"), QString::fromLatin1(caso.intervalo));
        // Written again in each pass because configuring the component clears the entry when the
        // file does not exist.
        ini.escreve(QStringLiteral("LOJA"), QStringLiteral("LogoMarca"), pasta_->caminho(QStringLiteral("sumiu.png")));
        ASSERT_TRUE(ini.grava());
        fiscal::ComponenteXmlCompra c;
        ASSERT_TRUE(fiscal::ConfiguraComponenteXmlCompra(c, QStringLiteral("LOJA"), QString()));
        EXPECT_EQ(c.config.aguardarMs, caso.aguardarMs);
        EXPECT_EQ(c.config.intervaloMs, caso.intervaloMs);
        // With an empty key there are no model digits to read, and the component ends up with 55.
        EXPECT_EQ(c.modelo, 55);
        EXPECT_TRUE(c.config.logoMarca.isEmpty());
        // Opens the settings file afresh, since ini still holds the values from before the
        // component changed them.
        EXPECT_TRUE(ArquivoIni(fiscal::ArquivoConfiguracaoFiscal()).le(QStringLiteral("LOJA"), QStringLiteral("LogoMarca")).isEmpty());
    }
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("não foi encontrado o arquivo de logo difinido")));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("nfe")));
}

TEST_F(AquisicaoXmlTeste, CertificateCloseToItsExpiryWarns) {
    const auto& certs = CertificadosTeste::padrao();
    // Brackets the warning limit: 9 days left must warn, 11 must not.
    for (int dias : {9, 11}) {
        // The search looks through all messages kept so far, so without this the warning from the
        // 9-day pass would make the 11-day pass fail.
        respostas_.pedidos.clear();
        const QString pfx = certs.geraCliente(QStringLiteral("vence%1").arg(dias),
                                              QStringLiteral("EMPRESA TESTE LTDA:12345678000195"), dias, false);
        ASSERT_FALSE(pfx.isEmpty());
        // Starts from the stored settings and replaces only the certificate path and password, so
        // the rest of the configuration stays valid.
        fiscal::ConfiguracaoFiscal cfg = fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, QStringLiteral("LOJA"));
        cfg.caminhoCertificado = pfx;
        cfg.senhaCertificado = certs.senha;
        ASSERT_TRUE(fiscal::GravarConfiguracao(fiscal::TelaFiscal::Nfce, QStringLiteral("LOJA"), cfg));
        fiscal::ComponenteXmlCompra c;
        ASSERT_TRUE(fiscal::ConfiguraComponenteXmlCompra(c, QStringLiteral("LOJA"), QString()));
        EXPECT_EQ(respostas_.algumContem(QStringLiteral("Verifique o vencimento do certificado selecionado!")), dias == 9) << dias;
    }
    // The password never sits in the settings file itself.
    QFile f(fiscal::ArquivoConfiguracaoFiscal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(certs.senha.toUtf8()));
    // Masks out everything but the read bits for group and others and expects none of them to be
    // set on the password file.
    EXPECT_EQ(QFileInfo(fiscal::ArquivoSenhasFiscais()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
}

}  // namespace
