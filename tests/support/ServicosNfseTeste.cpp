/*
 * Answers three NFS-e messages for the tests, each registered by name on sefaz with the generated
 * XSD and one shared callback, responde. A request arrives there with its schema result, has its
 * signatures counted, is recorded for requisicoes(), and is then refused or answered from the
 * public settings. A schema failure is reported before a signature failure, and both come before
 * the configured answers.
 */
#include "support/ServicosNfseTeste.h"

#include "platform/fiscaldoc/Certificado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace nfse;

ServicosNfseTeste::ServicosNfseTeste() {
    // The random UUID keeps fixtures that run at the same time out of each other's folder.
    pasta_ = QDir::temp().filePath(QStringLiteral("zelvar-nfse-") + QUuid::createUuid().toString(QUuid::Id128));
    QDir().mkpath(pasta_);
    xsd_ = QDir(pasta_).filePath(ArquivoEsquemaNfse(LayoutPadraoNfse()));
    QFile f(xsd_);
    if (f.open(QIODevice::WriteOnly)) f.write(EsquemaXsdNfse(LayoutPadraoNfse()).toUtf8());
    f.close();
    for (const char* m : {"EnviarLoteRpsEnvio", "EnviarLoteRpsSincronoEnvio", "ConsultarLoteRpsEnvio"}) {
        sefaz.defineSchema(QString::fromLatin1(m), xsd_);
        sefaz.defineResposta(QString::fromLatin1(m),
                             [this](const RequisicaoRegistrada& req, const RespostaRoteiro&) { return responde(req); });
    }
}

ServicosNfseTeste::~ServicosNfseTeste() {
    // Stopped before the folder goes: the registered callbacks capture this, and the schema they
    // were registered with lies in that folder.
    sefaz.para();
    QDir(pasta_).removeRecursively();
}

ConfiguracaoServicoNfse ServicosNfseTeste::configuracao(const CertificadoA1& certificado, const QString& pastaLog,
                                                        const QString& cnpj) const {
    ConfiguracaoServicoNfse c;
    c.url = url();
    c.conexao.arquivoCa = sefaz.arquivoCa();
    c.conexao.certificadoPem = certificado.certificadoPem();
    c.conexao.chavePem = certificado.chavePem();
    c.conexao.tempoRespostaMs = 15000;
    c.cnpj = cnpj;
    c.pastaLog = pastaLog;
    return c;
}

RespostaNfseTeste ServicosNfseTeste::EmProcessamento() {
    return {1, QStringLiteral("Lote em processamento"), {}};
}

// The CNPJ is fixed to the default one of configuracao(), so a test that passes another there
// still gets notes under 12345678000195. The note number goes into both the field and the Numero
// element of the XML.
RespostaNfseTeste ServicosNfseTeste::ComNota(const QString& numeroNfse, const QString& numeroRps) {
    NotaRespostaNfse n;
    n.cnpj = QStringLiteral("12345678000195");
    n.inscricaoMunicipal = QStringLiteral("112233");
    n.serieRps = QStringLiteral("1");
    n.numeroRps = numeroRps;
    n.numeroNfse = numeroNfse;
    n.dataEmissao = QStringLiteral("2026-03-05T14:31:00");
    n.codigoVerificacao = QStringLiteral("AB12-CD34");
    n.situacao = QStringLiteral("1");
    n.tipo = QStringLiteral("1");
    n.xml = QStringLiteral("<Nfse><Numero>%1</Numero></Nfse>").arg(numeroNfse);
    return {3, QStringLiteral("Processado com sucesso"), {n}};
}

RespostaNfseTeste ServicosNfseTeste::Erro(const QString& motivo) { return {2, motivo, {}}; }

QList<RequisicaoNfse> ServicosNfseTeste::requisicoes() const {
    std::lock_guard<std::mutex> g(trava_);
    return requisicoes_;
}

QByteArray ServicosNfseTeste::responde(const RequisicaoRegistrada& req) {
    RequisicaoNfse r;
    r.mensagem = req.mensagem;
    r.schemaValido = req.schemaValido;
    r.errosSchema = req.errosSchema;
    r.xml = req.xml;
    r.assinaturas = VerificaAssinaturasNfse(req.xml);
    // Held to the end, so it covers the taking from consultas as well as the record. The append
    // precedes the checks, so refused requests are recorded too.
    std::lock_guard<std::mutex> g(trava_);
    requisicoes_ << r;
    const LayoutNfse& l = LayoutPadraoNfse();
    if (!r.schemaValido)
        return req.mensagem == u"EnviarLoteRpsEnvio"
                   ? RespostaEnvioNfseXml(l, 2, QStringLiteral("Schema inválido: ") + r.errosSchema.join(u' '), {})
                   : RespostaNotasNfseXml(l, TipoRespostaNfse::Consulta, 2,
                                          QStringLiteral("Schema inválido: ") + r.errosSchema.join(u' '), {});
    // Only the two batch messages need signatures: a count of 1 or 0, or the -1 of a failed one,
    // is below 2 and refused.
    const bool lote = req.mensagem != u"ConsultarLoteRpsEnvio";
    // A batch carries the RPS's signature and the batch's: both must hold.
    if (lote && r.assinaturas < 2)
        return req.mensagem == u"EnviarLoteRpsEnvio"
                   ? RespostaEnvioNfseXml(l, 2, QStringLiteral("Assinatura inválida ou ausente"), {})
                   : RespostaNotasNfseXml(l, TipoRespostaNfse::Sincrono, 2,
                                          QStringLiteral("Assinatura inválida ou ausente"), {});
    if (req.mensagem == u"EnviarLoteRpsEnvio")
        return RespostaEnvioNfseXml(l, statusEnvio, motivoEnvio, statusEnvio == 2 ? QString() : protocolo);
    if (req.mensagem == u"EnviarLoteRpsSincronoEnvio")
        return RespostaNotasNfseXml(l, TipoRespostaNfse::Sincrono, sincrono.status, sincrono.motivo, sincrono.notas);
    // Each valid query uses up one entry: with EmProcessamento() and ComNota("987") queued, the
    // first gets status 1, the second note 987, and later ones note 000000987.
    const RespostaNfseTeste c = consultas.isEmpty() ? ComNota(QStringLiteral("000000987")) : consultas.takeFirst();
    return RespostaNotasNfseXml(l, TipoRespostaNfse::Consulta, c.status, c.motivo, c.notas);
}
