#include "platform/fiscaldoc/DistribuicaoNfe.h"

#include "platform/fiscaldoc/LibXml.h"

#include <zlib.h>

using namespace fiscaldoc_detalhe;

namespace {

const char* const NsWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe";

QString TextoDe(xmlNode* pai, const char* nome) {
    if (!pai) return {};
    for (xmlNode* n = pai->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X(nome))) {
            xmlChar* t = xmlNodeGetContent(n);
            QString r = Q(t).trimmed();
            xmlFree(t);
            return r;
        }
    return {};
}

QString Atributo(xmlNode* n, const char* nome) {
    xmlChar* t = xmlGetProp(n, X(nome));
    QString r = Q(t);
    xmlFree(t);
    return r;
}

QString Escapa(QString s) {
    return s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

QByteArray GeraXmlDistribuicaoChave(int tpAmb, int cUFAutor, const QString& documento, const QString& chave) {
    const QString tag = documento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return QStringLiteral("<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>%1</tpAmb>"
                          "<cUFAutor>%2</cUFAutor><%3>%4</%3><consChNFe><chNFe>%5</chNFe></consChNFe></distDFeInt>")
        .arg(QString::number(tpAmb), QString::number(cUFAutor).rightJustified(2, u'0'), tag, Escapa(documento),
             Escapa(chave))
        .toUtf8();
}

RetornoDistribuicao LeRetornoDistribuicao(const QByteArray& xml) {
    RetornoDistribuicao r;
    Doc doc = LeDoc(xml);
    xmlNode* ret = doc ? Procura(xmlDocGetRootElement(doc.get()), "retDistDFeInt") : nullptr;
    if (!ret) {
        r.erro = QStringLiteral("Resposta do serviço de distribuição sem retorno.");
        return r;
    }
    r.comunicou = true;
    xmlBuffer* buf = xmlBufferCreate();
    xmlNodeDump(buf, doc.get(), ret, 0, 0);
    r.xmlResposta = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    r.cStat = TextoDe(ret, "cStat").toInt();
    r.xMotivo = TextoDe(ret, "xMotivo");
    if (xmlNode* lote = Procura(ret->children, "loteDistDFeInt")) {
        for (xmlNode* d = lote->children; d; d = d->next) {
            if (d->type != XML_ELEMENT_NODE || !xmlStrEqual(d->name, X("docZip"))) continue;
            DocumentoDistribuido doc1;
            doc1.nsu = Atributo(d, "NSU");
            doc1.schema = Atributo(d, "schema");
            xmlChar* t = xmlNodeGetContent(d);
            const QByteArray b64 = QByteArray(reinterpret_cast<const char*>(t)).trimmed();
            xmlFree(t);
            doc1.xml = DescompactaGzip(QByteArray::fromBase64(b64));
            r.documentos.push_back(doc1);
        }
    }
    return r;
}

RetornoDistribuicao ConsultaDistribuicao(const QString& url, const QByteArray& distDFeInt,
                                         const ConfiguracaoConexao& conexao) {
    RetornoDistribuicao r;
    if (url.trimmed().isEmpty()) {
        r.erro = QStringLiteral("Endereço do serviço de distribuição de DF-e não configurado.");
        return r;
    }
    const QByteArray ns(NsWsdl);
    const QByteArray corpo = "<nfeDistDFeInteresse xmlns=\"" + ns + "\"><nfeDadosMsg>" + distDFeInt +
                             "</nfeDadosMsg></nfeDistDFeInteresse>";
    const RespostaSoap resposta =
        EnviaSoap(url, QString::fromLatin1(ns + "/nfeDistDFeInteresse"), EnvelopeSoap12(corpo), conexao);
    if (!resposta.ok()) {
        r.erro = resposta.erro;
        r.detalhe = resposta.detalhe;
        return r;
    }
    return LeRetornoDistribuicao(resposta.corpo);
}

QByteArray CompactaGzip(const QByteArray& dados) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    saida.resize(int(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? saida : QByteArray();
}

QByteArray DescompactaGzip(const QByteArray& dados) {
    if (dados.isEmpty()) return {};
    z_stream z{};
    // 32 + 15: the header (gzip or zlib) tells which.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char bloco[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        saida.append(bloco, int(sizeof bloco - z.avail_out));
        // A document of a note is never this large: a bomb is cut short.
        if (saida.size() > 64 * 1024 * 1024) {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? saida : QByteArray();
}
