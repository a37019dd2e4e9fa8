#include "platform/net/Https.h"

#include "platform/net/Curl.h"
#include "platform/net/FalhaRede.h"

#include <curl/curl.h>

#include <QUrl>

namespace {

size_t Recebe(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

RespostaHttps Executa(const QString& url, const QByteArray* formulario, const OpcoesHttps& o) {
    IniciaCurl();
    RespostaHttps r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.erro = MensagemFalhaRede(CURLE_FAILED_INIT, ServidorDoEndereco(url));
        r.detalhe = QStringLiteral("curl_easy_init");
        return r;
    }
    const QByteArray endereco = url.toUtf8();
    const QByteArray ca = o.arquivoCa.toLocal8Bit();
    const QByteArray aceita = "Accept: " + o.aceita.toUtf8();
    curl_slist* cabecalhos = curl_slist_append(nullptr, aceita.constData());
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.corpo);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(o.tempoConexaoMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(o.tempoConexaoMs + o.tempoRespostaMs));
    // The server proves who it is: nothing here turns the check off.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (formulario) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, formulario->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(formulario->size()));
    }
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        r.ok = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
        char* tipo = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo);
        r.tipo = QString::fromLatin1(tipo ? tipo : "");
    } else {
        r.detalhe = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc));
        r.erro = MensagemFalhaRede(rc, ServidorDoEndereco(url));
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(c);
    return r;
}

}  // namespace

RespostaHttps ObtemHttps(const QString& url, const OpcoesHttps& opcoes) { return Executa(url, nullptr, opcoes); }

RespostaHttps EnviaFormularioHttps(const QString& url, const QList<QPair<QString, QString>>& campos,
                                   const OpcoesHttps& opcoes) {
    QByteArray corpo;
    for (const auto& [nome, valor] : campos) {
        if (!corpo.isEmpty()) corpo += '&';
        corpo += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    return Executa(url, &corpo, opcoes);
}
