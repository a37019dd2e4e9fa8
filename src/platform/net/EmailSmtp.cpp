#include "platform/net/EmailSmtp.h"

#include "platform/net/Curl.h"

#include <QCoreApplication>
#include <QDateTime>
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

QByteArray Endereco(const QString& nome, const QString& endereco) {
    if (nome.trimmed().isEmpty()) return "<" + endereco.trimmed().toUtf8() + ">";
    return Cabecalho(nome.trimmed()) + " <" + endereco.trimmed().toUtf8() + ">";
}

int Progresso(void* cliente, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(cliente)->load() ? 1 : 0;
}

}  // namespace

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

bool EnviarEmailSmtp(EnvioEmailSmtp& remetente, const QStringList& anexos, const QStringList& imagens,
                     int tempoLimiteSegundos, int seguranca, const QString& senha, const QString& usuario,
                     const QString& assunto, const QString& copia, const QString& destino, const QString& responderPara,
                     const QString& enderecoRemetente, const QString& nomeRemetente, const QString& porta,
                     const QString& servidor, const QString&, const QString&, const QStringList& html,
                     const QStringList& textoPlano) {
    IniciaCurl();
    remetente.falhou_ = true;
    remetente.status_.clear();
    remetente.cancelado_ = false;
    const auto falha = [&](const QString& texto) {
        remetente.status_ = texto;
        return false;
    };
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) return falha(QStringLiteral("ErroSmtp: libcurl não iniciou"));
    CURL* c = curl.get();

    const QByteArray url = UrlSmtp(servidor, porta, seguranca).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, seguranca == int(SegurancaSmtp::StartTls) ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    const QByteArray u = usuario.toUtf8(), s = senha.toUtf8();
    if (!usuario.isEmpty() && !senha.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.constData());
    }
    const QByteArray de = "<" + enderecoRemetente.trimmed().toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    std::unique_ptr<curl_slist, LiberaLista> rcpt;
    QList<QByteArray> guardados;
    const QStringList para = DestinatariosSmtp(destino), cc = DestinatariosSmtp(copia);
    if (para.isEmpty()) return falha(QStringLiteral("ErroSmtp: nenhum destinatário"));
    for (const QString& d : para + cc) {
        guardados << "<" + d.toUtf8() + ">";
        rcpt.reset(curl_slist_append(rcpt.release(), guardados.last().constData()));
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    // Headers.
    std::unique_ptr<curl_slist, LiberaLista> cab;
    const auto cabecalho = [&](const QByteArray& linha) {
        guardados << linha;
        cab.reset(curl_slist_append(cab.release(), guardados.last().constData()));
    };
    cabecalho("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cabecalho("From: " + Endereco(nomeRemetente, enderecoRemetente));
    {
        QByteArray to = "To: ";
        for (qsizetype i = 0; i < para.size(); ++i) to += (i ? ", <" : "<") + para[i].toUtf8() + ">";
        cabecalho(to);
    }
    if (!cc.isEmpty()) {
        QByteArray linha = "Cc: ";
        for (qsizetype i = 0; i < cc.size(); ++i) linha += (i ? ", <" : "<") + cc[i].toUtf8() + ">";
        cabecalho(linha);
    }
    if (!responderPara.trimmed().isEmpty()) {
        // The reply goes to the address the signature holds, or the sender's.
        const QString r = responderPara.contains(u'@') ? responderPara : enderecoRemetente;
        cabecalho("Reply-To: " + Endereco(responderPara.contains(u'@') ? QString() : responderPara, r));
    }
    cabecalho("Subject: " + Cabecalho(assunto));
    cabecalho("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zelvar>");
    cabecalho("MIME-Version: 1.0");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());

    // Body: mixed (attachments) around related (inline pictures) around alternative (plain, HTML).
    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    const QByteArray textoHtml = html.join(QStringLiteral("\r\n")).toUtf8();
    const QByteArray texto = textoPlano.join(QStringLiteral("\r\n")).toUtf8();
    {
        curl_mime* alternativa = curl_mime_init(c);
        if (!texto.isEmpty() || textoHtml.isEmpty()) {
            curl_mimepart* p = curl_mime_addpart(alternativa);
            curl_mime_data(p, texto.constData(), size_t(texto.size()));
            curl_mime_type(p, "text/plain; charset=UTF-8");
            curl_mime_encoder(p, "quoted-printable");
        }
        if (!textoHtml.isEmpty()) {
            curl_mimepart* p = curl_mime_addpart(alternativa);
            curl_mime_data(p, textoHtml.constData(), size_t(textoHtml.size()));
            curl_mime_type(p, "text/html; charset=UTF-8");
            curl_mime_encoder(p, "quoted-printable");
        }
        curl_mime* relacionada = curl_mime_init(c);
        curl_mimepart* corpo = curl_mime_addpart(relacionada);
        curl_mime_subparts(corpo, alternativa);
        curl_mime_type(corpo, "multipart/alternative");
        std::unique_ptr<curl_slist, LiberaLista> semDisposicao(curl_slist_append(nullptr, "Content-Disposition: inline"));
        curl_mime_headers(corpo, semDisposicao.release(), 1);
        for (qsizetype i = 0; i < imagens.size(); ++i) {
            curl_mimepart* p = curl_mime_addpart(relacionada);
            const QByteArray arquivo = imagens[i].toUtf8();
            if (curl_mime_filedata(p, arquivo.constData()) != CURLE_OK)
                return falha(QStringLiteral("ErroSmtp: imagem não encontrada: ") + imagens[i]);
            curl_mime_encoder(p, "base64");
            const QByteArray id = "Content-ID: <IMAGE" + QByteArray::number(i + 1) + ">";
            curl_slist* h = curl_slist_append(nullptr, id.constData());
            h = curl_slist_append(h, "Content-Disposition: inline");
            curl_mime_headers(p, h, 1);
        }
        curl_mimepart* parte = curl_mime_addpart(mime.get());
        curl_mime_subparts(parte, relacionada);
        curl_mime_type(parte, "multipart/related");
        std::unique_ptr<curl_slist, LiberaLista> inline_(curl_slist_append(nullptr, "Content-Disposition: inline"));
        curl_mime_headers(parte, inline_.release(), 1);
    }
    for (const QString& anexo : anexos) {
        if (anexo.trimmed().isEmpty()) continue;
        curl_mimepart* p = curl_mime_addpart(mime.get());
        const QByteArray arquivo = anexo.toUtf8();
        if (curl_mime_filedata(p, arquivo.constData()) != CURLE_OK || !QFileInfo::exists(anexo))
            return falha(QStringLiteral("ErroSmtp: anexo não encontrado: ") + anexo);
        curl_mime_encoder(p, "base64");
        const QByteArray nome = QFileInfo(anexo).fileName().toUtf8();
        curl_mime_filename(p, nome.constData());
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qBound(1, tempoLimiteSegundos, 60)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, tempoLimiteSegundos)));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &remetente.cancelado_);

    // The transfer runs aside; the caller's events go on until it ends.
    std::atomic<bool> fim{false};
    CURLcode codigo = CURLE_OK;
    std::thread fio([&] {
        codigo = curl_easy_perform(c);
        fim = true;
    });
    while (!fim) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    fio.join();
    if (codigo == CURLE_ABORTED_BY_CALLBACK) return falha(QStringLiteral("ErroSmtp: envio cancelado"));
    if (codigo == CURLE_OPERATION_TIMEDOUT) return falha(QStringLiteral("ErroSmtpTempo: tempo esgotado"));
    if (codigo != CURLE_OK) {
        QString texto = QString::fromUtf8(erro).trimmed();
        if (texto.isEmpty()) texto = QString::fromUtf8(curl_easy_strerror(codigo));
        // Whatever the server echoed, the password never goes into the status.
        if (!senha.isEmpty()) texto.replace(senha, QStringLiteral("***"));
        return falha(QStringLiteral("ErroSmtp: ") + texto);
    }
    remetente.falhou_ = false;
    remetente.status_ = QStringLiteral("Enviado");
    return true;
}
