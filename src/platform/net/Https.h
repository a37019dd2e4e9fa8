#pragma once
// Plain HTTPS requests (a GET, or a POST of form fields) for the web
// services that answer JSON or pictures: current TLS, the server's
// certificate always verified (against a CA file when one is given, else
// the system's store), one request per call, never retried here.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct RespostaHttps {
    bool ok = false;        // an HTTP answer came (any status)
    long status = 0;
    QByteArray corpo;
    QString tipo;           // Content-Type
    QString erro;           // why, in Portuguese, when !ok (FalhaRede.h)
    QString detalhe;        // the transport's own text, for the activity log
};

struct OpcoesHttps {
    QString arquivoCa;      // PEM bundle; empty: the system's store
    int tempoConexaoMs = 15000;
    int tempoRespostaMs = 30000;
    QString aceita = QStringLiteral("application/json, */*");
};

RespostaHttps ObtemHttps(const QString& url, const OpcoesHttps& opcoes = {});
// POST application/x-www-form-urlencoded.
RespostaHttps EnviaFormularioHttps(const QString& url, const QList<QPair<QString, QString>>& campos,
                                   const OpcoesHttps& opcoes = {});
