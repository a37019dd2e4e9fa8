#include "platform/net/ClienteFtp.h"

#include "platform/net/Curl.h"
#include "platform/net/FalhaRede.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace {

struct LiberaCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the callbacks of one transfer share with it.
struct Andamento {
    const ClienteFtp* cliente = nullptr;
    QString senha;
    std::chrono::steady_clock::time_point inicio;
    bool comecou = false;
    qint64 ultimo = -1;
    QString pendente;  // a protocol line not yet ended
};

size_t GravaNoArquivo(char* dados, size_t tamanho, size_t n, void* destino) {
    const qint64 gravados = static_cast<QIODevice*>(destino)->write(dados, qint64(tamanho * n));
    return gravados < 0 ? 0 : size_t(gravados);
}

size_t Descarta(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

size_t LeDoArquivo(char* dados, size_t tamanho, size_t n, void* origem) {
    const qint64 lidos = static_cast<QIODevice*>(origem)->read(dados, qint64(tamanho * n));
    return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
}

int Progresso(void* dados, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* a = static_cast<Andamento*>(dados);
    const ClienteFtp* c = a->cliente;
    if (c->cancelar && c->cancelar->load()) return 1;
    const qint64 bytes = qint64(dlnow > 0 ? dlnow : ulnow);
    const qint64 total = qint64(dltotal > 0 ? dltotal : ultotal);
    if (!c->progresso) return 0;
    const auto agora = std::chrono::steady_clock::now();
    if (!a->comecou) {
        if (bytes == 0 && total == 0) return 0;
        a->comecou = true;
        a->inicio = agora;
    }
    if (bytes == a->ultimo) return 0;
    a->ultimo = bytes;
    ProgressoFtp p;
    p.bytes = bytes;
    p.total = total;
    p.segundos = std::chrono::duration<double>(agora - a->inicio).count();
    if (p.segundos > 0) p.kbps = double(bytes) / 1024.0 / p.segundos;
    if (p.kbps > 0 && total > 0) p.restantes = double(total - bytes) / 1024.0 / p.kbps;
    c->progresso(p);
    return 0;
}

int Depura(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario) {
    if (tipo != CURLINFO_TEXT && tipo != CURLINFO_HEADER_IN && tipo != CURLINFO_HEADER_OUT) return 0;
    auto* a = static_cast<Andamento*>(usuario);
    if (!a->cliente->registro) return 0;
    const QString prefixo = tipo == CURLINFO_HEADER_OUT ? QStringLiteral("> ")
                            : tipo == CURLINFO_HEADER_IN ? QStringLiteral("< ")
                                                         : QStringLiteral("* ");
    QString texto = a->pendente + QString::fromUtf8(dados, qsizetype(tamanho));
    a->pendente.clear();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(u'\n');
    // A line cut between two calls waits for its end.
    if (!texto.endsWith(u'\n')) a->pendente = linhas.takeLast();
    for (const QString& l : linhas)
        if (!l.isEmpty()) a->cliente->registro(prefixo + MascaraLinhaFtp(l, a->senha));
    return 0;
}

QByteArray Segmentos(const QString& caminho) {
    QByteArray r;
    const QStringList partes = caminho.split(u'/');
    for (int i = 0; i < partes.size(); ++i) {
        if (i) r += '/';
        r += QUrl::toPercentEncoding(partes[i]);
    }
    return r;
}

class Operacao {
public:
    Operacao(const ClienteFtp& cliente) : cliente_(cliente) {
        IniciaCurl();
        curl_.reset(curl_easy_init());
        andamento_.cliente = &cliente;
        andamento_.senha = cliente.conta().senha;
        usuario_ = cliente.conta().usuario.toUtf8();
        senha_ = cliente.conta().senha.toUtf8();
        ca_ = cliente.conta().arquivoCa.trimmed().toUtf8();
        if (!curl_) return;
        CURL* h = curl_.get();
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro_);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca_.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca_.constData());
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario_.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, senha_.constData());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(cliente.conta().tempoConexaoSegundos));
        // Passive mode (libcurl's default: EPSV, then PASV); one CWD per
        // folder level, so that an upload can make the missing ones.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progresso);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &andamento_);
        if (cliente.registro) {
            curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
            curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Depura);
            curl_easy_setopt(h, CURLOPT_DEBUGDATA, &andamento_);
        }
    }
    CURL* h() const { return curl_.get(); }
    void url(const QString& pastaRemota, const QString& arquivo) {
        url_ = UrlFtp(cliente_.conta().host, cliente_.conta().porta, pastaRemota, arquivo).toUtf8();
        curl_easy_setopt(curl_.get(), CURLOPT_URL, url_.constData());
    }
    ResultadoFtp executa() {
        ResultadoFtp r;
        if (!curl_) {
            r.erro = MensagemFalhaRede(CURLE_FAILED_INIT, ServidorDoEndereco(cliente_.conta().host));
            r.detalhe = QStringLiteral("curl_easy_init");
            return r;
        }
        const CURLcode codigo = curl_easy_perform(curl_.get());
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &r.resposta);
        if (!andamento_.pendente.isEmpty() && cliente_.registro)
            cliente_.registro(QStringLiteral("< ") + MascaraLinhaFtp(andamento_.pendente, andamento_.senha));
        r.ok = codigo == CURLE_OK;
        if (r.ok) return r;
        r.detalhe = MascaraLinhaFtp(QString::fromUtf8(erro_[0] ? erro_ : curl_easy_strerror(codigo)), andamento_.senha);
        r.erro = MensagemFalhaRede(codigo, ServidorDoEndereco(cliente_.conta().host));
        switch (codigo) {
        case CURLE_ABORTED_BY_CALLBACK:
            r.cancelado = true;
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            r.naoEncontrado = true;
            break;
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_QUOTE_ERROR:
            r.naoEncontrado = r.resposta == 550;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_LOGIN_DENIED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_USE_SSL_FAILED:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_URL_MALFORMAT:
            r.semConexao = true;
            break;
        default:
            break;
        }
        return r;
    }

private:
    const ClienteFtp& cliente_;
    std::unique_ptr<CURL, LiberaCurl> curl_;
    Andamento andamento_;
    QByteArray usuario_, senha_, ca_, url_;
    char erro_[CURL_ERROR_SIZE] = {};
};

}  // namespace

QString UrlFtp(const QString& host, int porta, const QString& pastaRemota, const QString& arquivo) {
    QString h = host.trimmed();
    if (h.startsWith(u"ftp://", Qt::CaseInsensitive)) h = h.mid(6);
    else if (h.startsWith(u"ftps://", Qt::CaseInsensitive)) h = h.mid(7);
    while (h.endsWith(u'/')) h.chop(1);
    QString pasta = QString(pastaRemota).replace(u'\\', u'/');
    if (!pasta.startsWith(u'/')) pasta.prepend(u'/');
    if (!arquivo.isEmpty() && !pasta.endsWith(u'/')) pasta += u'/';
    if (!h.contains(u':') && porta > 0 && porta != 21) h += u':' + QString::number(porta);
    return QStringLiteral("ftp://") + h + QString::fromLatin1(Segmentos(pasta + arquivo));
}

QString MascaraLinhaFtp(const QString& linha, const QString& senha) {
    QString l = linha;
    if (l.startsWith(u"PASS ", Qt::CaseInsensitive)) l = l.left(5) + QStringLiteral("****");
    if (!senha.isEmpty()) l.replace(senha, QStringLiteral("****"));
    return l;
}

ResultadoFtp ClienteFtp::Envia(const QString& arquivoLocal, const QString& pastaRemota, const QString& arquivo) {
    QFile origem(arquivoLocal);
    if (!origem.open(QIODevice::ReadOnly)) {
        ResultadoFtp r;
        r.erro = origem.errorString();
        r.naoEncontrado = !origem.exists();
        return r;
    }
    Operacao op(*this);
    if (op.h()) {
        op.url(pastaRemota, arquivo);
        curl_easy_setopt(op.h(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(op.h(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        curl_easy_setopt(op.h(), CURLOPT_READFUNCTION, LeDoArquivo);
        curl_easy_setopt(op.h(), CURLOPT_READDATA, static_cast<void*>(static_cast<QIODevice*>(&origem)));
        curl_easy_setopt(op.h(), CURLOPT_INFILESIZE_LARGE, curl_off_t(origem.size()));
    }
    ResultadoFtp r = op.executa();
    if (r.ok) r.tamanho = origem.size();
    return r;
}

ResultadoFtp ClienteFtp::Recebe(const QString& pastaRemota, const QString& arquivo, const QString& arquivoLocal) {
    // The side file lives next to the final one, so the rename never crosses
    // file systems; QSaveFile drops it unless the whole file arrived.
    QSaveFile destino(arquivoLocal);
    if (!destino.open(QIODevice::WriteOnly)) {
        ResultadoFtp r;
        r.erro = destino.errorString();
        return r;
    }
    Operacao op(*this);
    if (op.h()) {
        op.url(pastaRemota, arquivo);
        curl_easy_setopt(op.h(), CURLOPT_WRITEFUNCTION, GravaNoArquivo);
        curl_easy_setopt(op.h(), CURLOPT_WRITEDATA, static_cast<void*>(static_cast<QIODevice*>(&destino)));
    }
    ResultadoFtp r = op.executa();
    if (op.h()) {
        curl_off_t tamanho = -1;
        if (curl_easy_getinfo(op.h(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho) == CURLE_OK) r.tamanho = tamanho;
    }
    if (r.ok && !destino.commit()) {
        r.ok = false;
        r.erro = destino.errorString();
    } else if (!r.ok) {
        destino.cancelWriting();
    }
    return r;
}

ResultadoFtp ClienteFtp::Remove(const QString& pastaRemota, const QString& arquivo) {
    Operacao op(*this);
    const QByteArray dele = (QStringLiteral("DELE ") + arquivo).toUtf8();
    std::unique_ptr<curl_slist, LiberaLista> comandos(curl_slist_append(nullptr, dele.constData()));
    if (op.h()) {
        // The command runs in the folder, after the login.
        op.url(pastaRemota.endsWith(u'/') ? pastaRemota : pastaRemota + u'/', QString());
        curl_easy_setopt(op.h(), CURLOPT_POSTQUOTE, comandos.get());
        curl_easy_setopt(op.h(), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(op.h(), CURLOPT_WRITEFUNCTION, Descarta);
    }
    return op.executa();
}

ResultadoFtp ClienteFtp::Tamanho(const QString& pastaRemota, const QString& arquivo) {
    Operacao op(*this);
    if (op.h()) {
        op.url(pastaRemota, arquivo);
        curl_easy_setopt(op.h(), CURLOPT_NOBODY, 1L);
        // libcurl hands the answer over as header lines; nothing to keep.
        curl_easy_setopt(op.h(), CURLOPT_WRITEFUNCTION, Descarta);
    }
    ResultadoFtp r = op.executa();
    if (r.ok) {
        curl_off_t tamanho = -1;
        curl_easy_getinfo(op.h(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
        r.tamanho = tamanho;
        // A folder or a server without SIZE gives no length: not a file here.
        if (tamanho < 0) {
            r.ok = false;
            r.naoEncontrado = true;
            r.erro = QStringLiteral("SIZE sem resposta");
        }
    }
    return r;
}
