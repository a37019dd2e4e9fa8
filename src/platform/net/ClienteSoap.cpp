#include "platform/net/ClienteSoap.h"

#include "platform/net/Curl.h"
#include "platform/net/FalhaRede.h"

#include <curl/curl.h>

#include <memory>

namespace {

size_t Acumula(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

struct LiberaCurl { void operator()(CURL* c) const { curl_easy_cleanup(c); } };
struct LiberaLista { void operator()(curl_slist* l) const { curl_slist_free_all(l); } };

RespostaSoap::Falha Classifica(CURLcode codigo) {
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return RespostaSoap::Falha::Conexao;
    case CURLE_OPERATION_TIMEDOUT:
        return RespostaSoap::Falha::TempoEsgotado;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CLIENTCERT:
        return RespostaSoap::Falha::Certificado;
    default:
        return RespostaSoap::Falha::Outra;
    }
}

}  // namespace

QByteArray EnvelopeSoap12(const QByteArray& corpo) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>" +
           corpo + "</soap12:Body></soap12:Envelope>";
}

RespostaSoap EnviaSoap(const QString& url, const QString& acao, const QByteArray& envelope,
                       const ConfiguracaoConexao& c) {
    return EnviaHttpsCertificado("POST", url,
                                 "application/soap+xml; charset=utf-8; action=\"" + acao.toUtf8() + "\"", envelope, c);
}

RespostaSoap EnviaHttpsCertificado(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo,
                                   const QByteArray& corpo, const ConfiguracaoConexao& c) {
    IniciaCurl();
    RespostaSoap r;
    const int tentativas = qMax(1, c.tentativas);
    for (int tentativa = 1; tentativa <= tentativas; ++tentativa) {
        r = {};
        std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
        if (!curl) {
            r.falha = RespostaSoap::Falha::Outra;
            r.erro = MensagemFalhaRede(CURLE_FAILED_INIT, ServidorDoEndereco(url));
            r.detalhe = QStringLiteral("curl_easy_init");
            return r;
        }
        CURL* h = curl.get();
        char erro[CURL_ERROR_SIZE] = {};
        const QByteArray endereco = url.toUtf8();
        const QByteArray tipo = "Content-Type: " + tipoConteudo;
        std::unique_ptr<curl_slist, LiberaLista> cabecalhos(curl_slist_append(nullptr, tipo.constData()));
        cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Accept: application/json, application/soap+xml, */*"));
        curl_easy_setopt(h, CURLOPT_URL, endereco.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());
        if (metodo == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpo.constData());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
            if (metodo != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodo.constData());
        }
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Acumula);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.corpo);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(c.tempoConexaoMs));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(c.tempoRespostaMs));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray ca = c.arquivoCa.toUtf8();
        if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        if (!c.certificadoPem.isEmpty() && !c.chavePem.isEmpty()) {
            // In memory: libcurl's own PKCS#12 loading would not see the legacy
            // ciphers, and a key written to disk could be left behind.
            curl_blob cert{const_cast<char*>(c.certificadoPem.constData()), size_t(c.certificadoPem.size()),
                           CURL_BLOB_COPY};
            curl_blob chave{const_cast<char*>(c.chavePem.constData()), size_t(c.chavePem.size()), CURL_BLOB_COPY};
            curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &cert);
            curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
            curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &chave);
            curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
        }
        const QByteArray proxy = c.proxyHost.trimmed().isEmpty()
                                     ? QByteArray()
                                     : (c.proxyHost.trimmed() +
                                        (c.proxyPorta.trimmed().isEmpty() ? QString() : u':' + c.proxyPorta.trimmed()))
                                           .toUtf8();
        const QByteArray proxyUsuario = c.proxyUsuario.toUtf8(), proxySenha = c.proxySenha.toUtf8();
        if (!proxy.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
            if (!proxyUsuario.isEmpty()) {
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUsuario.constData());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxySenha.constData());
            }
        }
        const CURLcode codigo = curl_easy_perform(h);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.statusHttp);
        if (codigo != CURLE_OK) {
            r.falha = Classifica(codigo);
            r.detalhe = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(codigo));
            r.erro = MensagemFalhaRede(codigo, ServidorDoEndereco(url));
            // Only a request that never reached the server is tried again: a
            // link that dropped after sending may have left the authority with
            // the document, and a second send would issue it twice.
            const bool naoChegou = codigo == CURLE_COULDNT_CONNECT || codigo == CURLE_COULDNT_RESOLVE_HOST ||
                                   codigo == CURLE_COULDNT_RESOLVE_PROXY;
            if (naoChegou && r.corpo.isEmpty()) continue;
            return r;
        }
        if (r.statusHttp >= 400 && r.corpo.isEmpty()) {
            r.falha = RespostaSoap::Falha::Http;
            r.detalhe = QStringLiteral("HTTP %1").arg(r.statusHttp);
            r.erro = QStringLiteral("o servidor %1 respondeu com erro, sem conteúdo (HTTP %2)")
                         .arg(ServidorDoEndereco(url))
                         .arg(r.statusHttp);
        }
        return r;
    }
    return r;
}
