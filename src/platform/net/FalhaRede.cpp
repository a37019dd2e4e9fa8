#include "platform/net/FalhaRede.h"

#include <curl/curl.h>

#include <QUrl>

namespace {

// " <server>" when there is one, so that a sentence reads whole either way.
QString Nome(const QString& servidor) { return servidor.isEmpty() ? QString() : u' ' + servidor; }

}  // namespace

QString MensagemFalhaRede(int codigoCurl, const QString& servidor) {
    const QString s = Nome(servidor.trimmed());
    switch (CURLcode(codigoCurl)) {
    case CURLE_OK:
        return {};
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("não foi possível encontrar o servidor%1: verifique a conexão com a internet e o "
                              "endereço configurado")
            .arg(s);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("não foi possível encontrar o servidor proxy configurado: verifique o endereço do proxy");
    case CURLE_PROXY:
        return QStringLiteral("o servidor proxy recusou a conexão: verifique o endereço, o usuário e a senha do proxy");
    case CURLE_COULDNT_CONNECT:
    case CURLE_NO_CONNECTION_AVAILABLE:
    case CURLE_INTERFACE_FAILED:
        return QStringLiteral("não foi possível conectar ao servidor%1: o servidor não aceitou a conexão ou está "
                              "fora do ar")
            .arg(s);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("o servidor%1 não respondeu a tempo (tempo de espera esgotado)").arg(s);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("o servidor%1 encerrou a conexão sem responder").arg(s);
    case CURLE_SEND_ERROR:
    case CURLE_SEND_FAIL_REWIND:
        return QStringLiteral("a conexão com o servidor%1 caiu durante o envio").arg(s);
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return QStringLiteral("a conexão com o servidor%1 caiu durante o recebimento da resposta").arg(s);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_QUIC_CONNECT_ERROR:
        return QStringLiteral("não foi possível estabelecer a conexão segura (TLS) com o servidor%1").arg(s);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("o certificado do servidor%1 não pôde ser verificado: confira a data e a hora do "
                              "computador e a lista de autoridades certificadoras")
            .arg(s);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
        return QStringLiteral("não foi possível ler o arquivo de autoridades certificadoras configurado");
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return QStringLiteral("o certificado digital desta empresa não pôde ser usado na conexão: confira o arquivo "
                              "e a senha do certificado");
    case CURLE_SSL_CLIENTCERT:
        return QStringLiteral("o servidor%1 recusou o certificado digital desta empresa").arg(s);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor%1 não aceita conexão segura (TLS)").arg(s);
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_FTP_WEIRD_PASS_REPLY:
        return QStringLiteral("o servidor%1 recusou o usuário ou a senha").arg(s);
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("o servidor%1 negou o acesso").arg(s);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("o arquivo não foi encontrado no servidor%1").arg(s);
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("o disco do servidor%1 está cheio").arg(s);
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("o servidor%1 recusou a operação").arg(s);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("o servidor%1 deu uma resposta que não foi entendida").arg(s);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("o servidor%1 redirecionou a consulta vezes demais").arg(s);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("o endereço do servidor%1 não é válido: confira o endereço configurado").arg(s);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("operação cancelada");
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
        return QStringLiteral("não foi possível ler o arquivo a enviar");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("não foi possível gravar o que o servidor%1 enviou").arg(s);
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("o arquivo passa do tamanho que o servidor%1 aceita").arg(s);
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("memória insuficiente para a comunicação com o servidor%1").arg(s);
    default:
        return QStringLiteral("falha na comunicação com o servidor%1 (código %2)").arg(s).arg(codigoCurl);
    }
}

QString ServidorDoEndereco(const QString& endereco) {
    QString t = endereco.trimmed();
    if (t.isEmpty()) return {};
    // An address without a scheme ("ftp.x:2121/pasta") is read as a host.
    if (!t.contains(QLatin1String("://"))) t.prepend(QLatin1String("x://"));
    return QUrl(t).host();
}

QString TextoRegistroFalha(const QString& mensagem, const QString& detalhe) {
    if (detalhe.isEmpty() || detalhe == mensagem) return mensagem;
    return mensagem + QStringLiteral(" [") + detalhe + u']';
}
