#include "platform/fiscaldoc/ServicoNfseNacional.h"

#include "platform/fiscaldoc/DistribuicaoNfe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace nfsenac {

namespace {

// The API's field names have been published in more than one case.
QJsonValue Campo(const QJsonObject& o, const QString& nome) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

QString Texto(const QJsonObject& o, const QString& nome) {
    const QJsonValue v = Campo(o, nome);
    return v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString();
}

QString Captura(const QByteArray& xml, const char* elemento) {
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)<").arg(QLatin1String(elemento)));
    return re.match(QString::fromUtf8(xml)).captured(1).trimmed();
}

}  // namespace

QString UrlPadraoNfseNacional(int tpAmb) {
    return tpAmb == 1 ? QStringLiteral("https://sefin.nfse.gov.br/SefinNacional")
                      : QStringLiteral("https://sefin.producaorestrita.nfse.gov.br/SefinNacional");
}

QByteArray EmpacotaXml(const QByteArray& xml) { return CompactaGzip(xml).toBase64(); }

QByteArray DesempacotaXml(const QByteArray& base64) {
    const auto decodificado = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) return {};
    return DescompactaGzip(*decodificado);
}

QStringList RetornoNfseNacional::linhasErros() const {
    QStringList l;
    for (const ErroNfseNacional& e : erros)
        l << (e.codigo + QStringLiteral(" - ") + e.descricao +
              (e.complemento.isEmpty() ? QString() : QStringLiteral(" (") + e.complemento + u')'))
                 .trimmed();
    return l;
}

RetornoNfseNacional ClienteNfseNacional::chama(const QByteArray& metodo, const QString& caminho,
                                               const QByteArray& json) const {
    RetornoNfseNacional r;
    r.enviado = json;
    QString base = url_.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    if (base.isEmpty()) {
        r.erro = QStringLiteral("Endereço da API nacional da NFS-e não configurado.");
        return r;
    }
    const RespostaSoap resposta =
        EnviaHttpsCertificado(metodo, base + caminho, "application/json; charset=utf-8", json, conexao_);
    r.statusHttp = resposta.statusHttp;
    r.resposta = resposta.corpo;
    if (!resposta.ok()) {
        r.erro = resposta.erro;
        r.detalhe = resposta.detalhe;
        return r;
    }
    QJsonParseError falha;
    const QJsonDocument doc = QJsonDocument::fromJson(resposta.corpo, &falha);
    if (falha.error != QJsonParseError::NoError || !doc.isObject()) {
        r.erro = QStringLiteral("Resposta da API nacional da NFS-e ilegível (HTTP %1): %2")
                     .arg(resposta.statusHttp)
                     .arg(QString::fromUtf8(resposta.corpo.left(300)));
        return r;
    }
    r.comunicou = true;
    const QJsonObject o = doc.object();
    r.idDps = Texto(o, QStringLiteral("idDps"));
    r.chaveAcesso = Texto(o, QStringLiteral("chaveAcesso"));
    for (const QJsonValue& v : Campo(o, QStringLiteral("erros")).toArray()) {
        const QJsonObject e = v.toObject();
        r.erros << ErroNfseNacional{Texto(e, QStringLiteral("codigo")), Texto(e, QStringLiteral("descricao")),
                                    Texto(e, QStringLiteral("complemento"))};
    }
    // Some failures come as one message instead of a list.
    if (r.erros.isEmpty() && resposta.statusHttp >= 400)
        r.erros << ErroNfseNacional{QString::number(resposta.statusHttp), Texto(o, QStringLiteral("mensagem")), {}};
    const QString nota = Texto(o, QStringLiteral("nfseXmlGZipB64"));
    if (!nota.isEmpty()) {
        r.xmlNfse = DesempacotaXml(nota.toLatin1());
        r.nNFSe = Captura(r.xmlNfse, "nNFSe");
        if (r.chaveAcesso.isEmpty())
            r.chaveAcesso = QRegularExpression(QStringLiteral("Id=\"NFS(\\d{50})\""))
                                .match(QString::fromUtf8(r.xmlNfse))
                                .captured(1);
    }
    const QString evento = Texto(o, QStringLiteral("eventoXmlGZipB64"));
    if (!evento.isEmpty()) r.xmlEvento = DesempacotaXml(evento.toLatin1());
    return r;
}

RetornoNfseNacional ClienteNfseNacional::envia(const QByteArray& dpsAssinada) const {
    QJsonObject o;
    o.insert(QStringLiteral("dpsXmlGZipB64"), QString::fromLatin1(EmpacotaXml(dpsAssinada)));
    return chama("POST", QStringLiteral("/nfse"), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

RetornoNfseNacional ClienteNfseNacional::consulta(const QString& chave) const {
    return chama("GET", QStringLiteral("/nfse/") + chave, {});
}

RetornoNfseNacional ClienteNfseNacional::registraEvento(const QString& chave, const QByteArray& pedidoAssinado) const {
    QJsonObject o;
    o.insert(QStringLiteral("pedidoRegistroEventoXmlGZipB64"), QString::fromLatin1(EmpacotaXml(pedidoAssinado)));
    return chama("POST", QStringLiteral("/nfse/") + chave + QStringLiteral("/eventos"),
                 QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace nfsenac
