#include "platform/net/EmailSmtp.h"

#include "platform/net/Curl.h"
#include "platform/net/FalhaRede.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <thread>

namespace {

struct LiberaCurl { void operator()(CURL* c) const { curl_easy_cleanup(c); } };
struct LiberaLista { void operator()(curl_slist* l) const { curl_slist_free_all(l); } };
struct LiberaMime { void operator()(curl_mime* m) const { curl_mime_free(m); } };

// A header value outside ASCII goes as an encoded word.
QByteArray Cabecalho(const QString& texto) {
    bool ascii = true;
    for (const QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return texto.toLatin1();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

bool EhEndereco(const QString& texto) { return texto.contains(u'@') && !texto.trimmed().contains(u' '); }

// The request numbers of the status text, by the verb sent.
int NumeroRequisicao(const QByteArray& verbo) {
    if (verbo == "HELO") return 1;
    if (verbo == "MAIL") return 2;
    if (verbo == "RCPT") return 4;
    if (verbo == "DATA") return 5;
    if (verbo == "QUIT") return 6;
    if (verbo == "EHLO") return 10;
    if (verbo == "AUTH") return 11;
    if (verbo == "STARTTLS") return 12;
    return -1;
}

// What the worker's conversation saw; read by the caller only after the
// worker has ended.
struct Transcricao {
    int requisicao = 0;  // 0: connecting
    QByteArray ultimaResposta;
    int codigoResposta = 0;
    qint64 bytes = 0;
    QStringList comandos;
};

int Depura(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* contexto) {
    auto* t = static_cast<Transcricao*>(contexto);
    const QByteArray linha = QByteArray(dados, qsizetype(tamanho)).trimmed();
    if (tipo == CURLINFO_HEADER_OUT) {
        t->bytes += qint64(tamanho);
        // The lines after "AUTH" that carry the credentials are no command:
        // only a known verb is kept, and of AUTH only its method.
        const QList<QByteArray> partes = linha.split(' ');
        const QByteArray verbo = partes.value(0).toUpper();
        const int n = NumeroRequisicao(verbo);
        if (n >= 0) {
            t->requisicao = n;
            t->comandos << QString::fromLatin1(verbo == "AUTH" ? verbo + ' ' + partes.value(1).toUpper() : verbo);
        }
    } else if (tipo == CURLINFO_DATA_OUT) {
        t->bytes += qint64(tamanho);
    } else if (tipo == CURLINFO_HEADER_IN) {
        if (linha.size() >= 3) {
            t->ultimaResposta = linha;
            t->codigoResposta = linha.left(3).toInt();
        }
    }
    return 0;
}

int Progresso(void* cancelar, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(cancelar)->load() ? 1 : 0;
}

}  // namespace

struct ConversaSmtp {
    static void Inicia(TInternetEnviarEmail& c) {
        c.completo_ = false;
        c.falhou_ = false;
        c.CancelarEnvio = false;
        c.bytes_ = 0;
        c.status_.clear();
        c.comandos_.clear();
    }
    static bool Falha(TInternetEnviarEmail& c, const QString& status) {
        c.falhou_ = true;
        c.completo_ = true;
        c.status_ = status;
        return false;
    }
    static bool Fim(TInternetEnviarEmail& c, CURLcode codigo, const char* erro, const Transcricao& t,
                    const QString& senha, const QString& servidor) {
        c.bytes_ = t.bytes;
        c.comandos_ = t.comandos;
        c.completo_ = true;
        c.detalhe_.clear();
        if (codigo == CURLE_OK) {
            c.falhou_ = false;
            c.status_ = QStringLiteral("Envio completado !");
            return true;
        }
        QString texto;
        if (codigo == CURLE_ABORTED_BY_CALLBACK) {
            texto = QStringLiteral("envio cancelado");
        } else if (t.codigoResposta >= 400 && codigo != CURLE_OPERATION_TIMEDOUT) {
            // The server's own reply: its code is what the mail provider's
            // help pages list.
            texto = QString::fromUtf8(t.ultimaResposta);
        } else {
            c.detalhe_ = QString::fromUtf8(erro).trimmed();
            if (c.detalhe_.isEmpty()) c.detalhe_ = QString::fromUtf8(curl_easy_strerror(codigo));
            texto = MensagemFalhaRede(codigo, servidor);
        }
        // Whatever came back, the password never goes into the status.
        if (!senha.isEmpty()) {
            texto.replace(senha, QStringLiteral("***"));
            c.detalhe_.replace(senha, QStringLiteral("***"));
        }
        return Falha(c, QStringLiteral("Request=") + QString::number(t.requisicao) + QStringLiteral(" Erro=") + texto);
    }
};

QString TInternetEnviarEmail::StatusRegistro() const { return TextoRegistroFalha(status_, detalhe_); }

QString UrlSmtp(const QString& servidor, const QString& porta, int seguranca) {
    const QString p = porta.trimmed().isEmpty() ? QStringLiteral("25") : porta.trimmed();
    return (seguranca == int(SegurancaSmtp::TlsImplicito) ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) +
           servidor.trimmed() + u':' + p;
}

QStringList DestinatariosSmtp(const QString& texto) {
    QStringList r;
    for (QString parte : QString(texto).replace(u',', u';').split(u';')) {
        parte = parte.trimmed();
        if (!parte.isEmpty()) r << parte;
    }
    return r;
}

bool EnviarEmailSmtp(TInternetEnviarEmail& componente, const QStringList& anexos, const QStringList& imagens,
                     int tempoLimiteSegundos, int seguranca, const QString& senha, const QString& usuario,
                     const QString& assunto, const QString& copia, const QString& destino, const QString& responderPara,
                     const QString& de, const QString& remetenteEnvelope, const QString& porta,
                     const QString& servidor, const QString&, const QString&, const QStringList& html,
                     const QStringList& textoPlano) {
    IniciaCurl();
    ConversaSmtp::Inicia(componente);
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) return ConversaSmtp::Falha(componente, QStringLiteral("ErroSmtp: libcurl não iniciou"));
    CURL* c = curl.get();

    const QByteArray url = UrlSmtp(servidor, porta, seguranca).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // STARTTLS chosen is STARTTLS required, with or without a login.
    curl_easy_setopt(c, CURLOPT_USE_SSL, seguranca == int(SegurancaSmtp::StartTls) ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = componente.ArquivoCa.toUtf8();
    if (!ca.isEmpty()) {
        // The extra CAs come on top of the system's, not instead of them.
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
    const bool autentica = !usuario.trimmed().isEmpty() && !senha.isEmpty();
    if (autentica) {
        curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.constData());
    }
    // The envelope sender is the user's signature; one that is no address
    // gives way to the account's.
    const QString envelope = EhEndereco(remetenteEnvelope) ? remetenteEnvelope.trimmed() : de.trimmed();
    const QByteArray mailFrom = "<" + envelope.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, LiberaLista> rcpt;
    QList<QByteArray> guardados;
    const QStringList para = DestinatariosSmtp(destino), cc = DestinatariosSmtp(copia);
    if (para.isEmpty()) return ConversaSmtp::Falha(componente, QStringLiteral("ErroSmtp: nenhum destinatário"));
    for (const QString& d : para + cc) {
        guardados << "<" + d.toUtf8() + ">";
        rcpt.reset(curl_slist_append(rcpt.release(), guardados.last().constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, LiberaLista> cab;
    const auto cabecalho = [&](const QByteArray& linha) {
        guardados << linha;
        cab.reset(curl_slist_append(cab.release(), guardados.last().constData()));
    };
    const auto lista = [](const QStringList& enderecos) {
        QByteArray r;
        for (qsizetype i = 0; i < enderecos.size(); ++i) r += (i ? ", <" : "<") + enderecos[i].toUtf8() + ">";
        return r;
    };
    cabecalho("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cabecalho("From: <" + de.trimmed().toUtf8() + ">");
    cabecalho("To: " + lista(para));
    if (!cc.isEmpty()) cabecalho("Cc: " + lista(cc));
    if (EhEndereco(responderPara)) cabecalho("Reply-To: <" + responderPara.trimmed().toUtf8() + ">");
    cabecalho("Subject: " + Cabecalho(assunto));
    cabecalho("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zelvar>");
    cabecalho("MIME-Version: 1.0");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());

    // Body: mixed (attachments) around related (inline pictures) around
    // alternative (plain, HTML); without HTML, the plain text alone.
    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    const QByteArray textoHtml = html.join(QStringLiteral("\r\n")).toUtf8();
    const QByteArray texto = textoPlano.join(QStringLiteral("\r\n")).toUtf8();
    {
        curl_mime* alternativa = curl_mime_init(c);
        if (!texto.isEmpty() || textoHtml.trimmed().isEmpty()) {
            curl_mimepart* p = curl_mime_addpart(alternativa);
            curl_mime_data(p, texto.constData(), size_t(texto.size()));
            curl_mime_type(p, "text/plain; charset=UTF-8");
            curl_mime_encoder(p, "quoted-printable");
        }
        if (!textoHtml.trimmed().isEmpty()) {
            curl_mimepart* p = curl_mime_addpart(alternativa);
            curl_mime_data(p, textoHtml.constData(), size_t(textoHtml.size()));
            curl_mime_type(p, "text/html; charset=UTF-8");
            curl_mime_encoder(p, "quoted-printable");
        }
        curl_mime* relacionada = curl_mime_init(c);
        curl_mimepart* corpo = curl_mime_addpart(relacionada);
        curl_mime_subparts(corpo, alternativa);
        curl_mime_type(corpo, "multipart/alternative");
        curl_mime_headers(corpo, curl_slist_append(nullptr, "Content-Disposition: inline"), 1);
        for (qsizetype i = 0; i < imagens.size(); ++i) {
            curl_mimepart* p = curl_mime_addpart(relacionada);
            const QByteArray arquivo = imagens[i].toUtf8();
            if (!QFileInfo::exists(imagens[i]) || curl_mime_filedata(p, arquivo.constData()) != CURLE_OK)
                return ConversaSmtp::Falha(componente, QStringLiteral("ErroSmtp: imagem não encontrada: ") + imagens[i]);
            curl_mime_encoder(p, "base64");
            const QByteArray id = "Content-ID: <IMAGE" + QByteArray::number(i + 1) + ">";
            curl_slist* h = curl_slist_append(nullptr, id.constData());
            h = curl_slist_append(h, "Content-Disposition: inline");
            curl_mime_headers(p, h, 1);
        }
        curl_mimepart* parte = curl_mime_addpart(mime.get());
        curl_mime_subparts(parte, relacionada);
        curl_mime_type(parte, "multipart/related");
        curl_mime_headers(parte, curl_slist_append(nullptr, "Content-Disposition: inline"), 1);
    }
    for (const QString& anexo : anexos) {
        if (anexo.trimmed().isEmpty()) continue;
        curl_mimepart* p = curl_mime_addpart(mime.get());
        const QByteArray arquivo = anexo.toUtf8();
        if (!QFileInfo::exists(anexo) || curl_mime_filedata(p, arquivo.constData()) != CURLE_OK)
            return ConversaSmtp::Falha(componente, QStringLiteral("ErroSmtp: anexo não encontrado: ") + anexo);
        curl_mime_encoder(p, "base64");
        const QByteArray nome = QFileInfo(anexo).fileName().toUtf8();
        curl_mime_filename(p, nome.constData());
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const long limite = long(qMax(1, tempoLimiteSegundos));
    char erro[CURL_ERROR_SIZE] = {};
    Transcricao transcricao;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The connection ends with the send (QUIT inside the conversation), so
    // its time-outs and its status cover the whole of it.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, qMin(15L, limite));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limite);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, qMin(long(qMax(1, componente.TempoRespostaSegundos)), limite));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &componente.CancelarEnvio);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Depura);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcricao);

    // The conversation runs on its own thread; the caller's window waits in
    // a local loop, without user input, until the worker tells it is done.
    CURLcode codigo = CURLE_OK;
    QEventLoop* laco = nullptr;
    const bool comLaco = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    std::unique_ptr<QEventLoop> lacoLocal;
    if (comLaco) {
        lacoLocal = std::make_unique<QEventLoop>();
        laco = lacoLocal.get();
    }
    std::thread fio([&] {
        codigo = curl_easy_perform(c);
        // A server that refuses the method libcurl chose gets one more try
        // with AUTH LOGIN; a second refusal is final.
        if (codigo == CURLE_LOGIN_DENIED && autentica && !componente.CancelarEnvio) {
            curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
            erro[0] = 0;
            codigo = curl_easy_perform(c);
        }
        if (laco) QMetaObject::invokeMethod(laco, [laco] { laco->quit(); }, Qt::QueuedConnection);
    });
    if (laco) laco->exec(QEventLoop::ExcludeUserInputEvents);
    fio.join();
    return ConversaSmtp::Fim(componente, codigo, erro, transcricao, senha, servidor.trimmed());
}
