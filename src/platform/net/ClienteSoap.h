#pragma once
// SOAP 1.2 (and plain requests) over HTTPS with a client certificate: one
// request, one answer.
// The client certificate and its key come as PEM text held in memory; the
// server's certificate is always verified, against the configured CA file or,
// when none is set, the system's store.  Nothing here switches that off.

#include <QByteArray>
#include <QString>

struct ConfiguracaoConexao {
    QByteArray certificadoPem;  // client certificate; empty: none is offered
    QByteArray chavePem;
    QString arquivoCa;          // PEM bundle; empty: the system's store
    int tempoConexaoMs = 15000;
    int tempoRespostaMs = 60000;
    int tentativas = 1;         // tries of a request that never reached the server
    QString proxyHost;
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;
};

struct RespostaSoap {
    enum class Falha { Nenhuma, Conexao, TempoEsgotado, Certificado, Http, Outra };
    Falha falha = Falha::Nenhuma;
    long statusHttp = 0;
    QByteArray corpo;   // the whole answer (the envelope)
    QString erro;       // why, in Portuguese, when falha is set (FalhaRede.h)
    QString detalhe;    // the transport's own text, for the activity log
    bool ok() const { return falha == Falha::Nenhuma; }
};

// The envelope of SOAP 1.2 around a body element (nfeDadosMsg and the like).
QByteArray EnvelopeSoap12(const QByteArray& corpo);

// Posts the envelope to the address with the action in the content type.
RespostaSoap EnviaSoap(const QString& url, const QString& acao, const QByteArray& envelope,
                       const ConfiguracaoConexao& conexao);

// Any request of a web service that wants the client certificate (the
// national NFS-e's JSON API): GET (no body) or POST with the body of that
// content type.  An answer with an HTTP error status and a body is an
// answer (its body says why); without a body it fails as Http.
RespostaSoap EnviaHttpsCertificado(const QByteArray& metodo, const QString& url, const QByteArray& tipoConteudo,
                                   const QByteArray& corpo, const ConfiguracaoConexao& conexao);
