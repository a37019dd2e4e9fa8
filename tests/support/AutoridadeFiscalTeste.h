#pragma once
// A stand-in of the tax authority's web services: a real HTTPS server on
// 127.0.0.1 (a free port), with the certificates of CertificadosTeste.  It
// requires a client certificate signed by its CA, validates every message
// against its schema, verifies the signature of signed ones and answers from
// a script with the official return codes.  Every request is recorded.
//
//   AutoridadeFiscalTeste sefaz;
//   sefaz.roteiro(QStringLiteral("enviNFe"), {104, 301});   // denial
//   ClienteNfe cliente(...); cliente.setEndereco(ServicoNfe::Autorizacao, sefaz.url());
//   ... conexao.arquivoCa = sefaz.arquivoCa();
//
// The script is per message (the root element of what was sent: consStatServ,
// enviNFe, consReciNFe, consSitNFe, envEvento, inutNFe, or a CT-e/MDF-e
// message once its answer is taught with defineResposta); an empty script
// gives the success answer (107, 104/100, 104/100 for a receipt of a batch
// taken with 103, 100, 128/135, 102); an event registered before is
// answered 573 (duplicate).  A message that fails its schema
// is answered 225, a bad signature 297.  A note sent for authorisation goes
// through the authority's content checks (RegrasAutoridadeTeste: the key and
// its numeric code, the emission form, totals, payments and change, the QR
// code's hash, the technical responsible) unless a script answers for it;
// a note that fails one is answered with that rejection in its protocol, and
// a note this stand-in authorised before is answered 204 (duplicity).

#include "support/RegrasAutoridadeTeste.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// gzip content unpacked with zlib itself (only the gzip header accepted, as
// the authorities do), so that a client's packing is not checked against its
// own routine; empty when it is not gzip.  Shared by the stand-ins.
QByteArray GunzipTeste(const QByteArray& dados);

struct RespostaRoteiro {
    int cStat = 0;            // 0: the message's success code
    int cStatProtocolo = 0;   // protNFe / retEvento status; 0: the success code (none when cStat is a rejection)
    int demoraMs = 0;         // the answer waits this long (a time-out for a client with less)
    QString xMotivo;          // the protocol's reason instead of the code's usual text
    bool derruba = false;     // processed and recorded, but the connection closes without an answer
    int tMed = 1;             // a batch taken for later processing (103): the average time told, in seconds
};

struct RequisicaoRegistrada {
    QString mensagem;         // the root element sent (consStatServ, enviNFe ...)
    QByteArray acao;          // the SOAP action of the content type
    QByteArray caminho;       // the path of the request line (which address the client called)
    QByteArray xml;           // the message inside nfeDadosMsg (unpacked when it came in gzip + Base64)
    bool compactada = false;  // it came in gzip + Base64
    bool schemaValido = false;
    QStringList errosSchema;
    bool assinada = false;
    bool assinaturaValida = false;
    QString titularCliente;   // the client certificate's subject
    int cStat = 0;            // what was answered
    int cStatProtocolo = 0;   // the note's own answer inside it (authorisation)
};

class AutoridadeFiscalTeste {
public:
    // The schema folder of the NF-e messages (the shared official set by default).
    explicit AutoridadeFiscalTeste(const QString& pastaSchemas = QString());
    ~AutoridadeFiscalTeste();
    AutoridadeFiscalTeste(const AutoridadeFiscalTeste&) = delete;
    AutoridadeFiscalTeste& operator=(const AutoridadeFiscalTeste&) = delete;

    bool ativo() const { return escuta_ >= 0; }
    QString erro() const { return erro_; }
    int porta() const { return porta_; }
    // The address of every service (the message, not the path, picks the answer).
    QString url(const QString& servico = QStringLiteral("ws")) const;
    // The CA that signed the server's certificate: the client's CA-file setting.
    QString arquivoCa() const;

    void roteiro(const QString& mensagem, RespostaRoteiro resposta);
    // Schema of a message's root element (file name inside the schema folder
    // or an absolute path), for the messages of other layouts.
    void defineSchema(const QString& mensagem, const QString& arquivoXsd);
    // The answer body (inside nfeResultMsg) of a message of another layout;
    // receives the message and the status to answer.
    using GeradorResposta = std::function<QByteArray(const RequisicaoRegistrada&, const RespostaRoteiro&)>;
    void defineResposta(const QString& mensagem, GeradorResposta gerador);

    QList<RequisicaoRegistrada> requisicoes() const;

    // Plain HTTPS services beside the SOAP ones (a JSON look-up, a picture):
    // a request whose path starts with `prefixo` is answered by the generator,
    // whatever its method, and recorded with mensagem "<METHOD> <path>" and
    // the body in xml.
    struct RespostaHttp {
        int status = 200;
        QByteArray tipo = "application/json";
        QByteArray corpo;
    };
    using GeradorHttp = std::function<RespostaHttp(const QByteArray& metodo, const QByteArray& caminho,
                                                   const QByteArray& corpo)>;
    void defineHttp(const QString& prefixo, GeradorHttp gerador);
    // Lets clients without a certificate in (public services ask none).
    void aceitaSemCertificado(bool sim);

    // Every n-th request (counting all messages) is processed and then left
    // without an answer, as a link that drops after the authority got it; 0: none.
    void derrubaCada(int n);
    // The consultation answers 100 only for keys this stand-in authorised
    // (217 for any other), instead of 100 for every key.
    void lembraAutorizadas(bool sim);

    // The content checks of the notes sent for authorisation (on by default,
    // with the fixtures' CSC); off, every valid message is authorised.
    void defineRegras(const RegrasAutoridadeTeste& regras);
    void semRegras();

    // Stops listening: later connections are refused.
    void para();

private:
    void atende();
    void atendeConexao(int socket);
    QByteArray responde(RequisicaoRegistrada& req, bool& derruba);
    bool atendeHttp(void* ssl, const QByteArray& pedido);

    QString pastaSchemas_;
    QString erro_;
    int escuta_ = -1;
    int porta_ = 0;
    void* ctx_ = nullptr;  // SSL_CTX
    std::atomic<bool> parar_{false};
    std::thread fio_;
    mutable std::mutex trava_;
    QHash<QString, QList<RespostaRoteiro>> roteiros_;
    QHash<QString, QString> schemas_;
    QHash<QString, GeradorResposta> geradores_;
    QList<QPair<QString, GeradorHttp>> geradoresHttp_;
    std::atomic<bool> semCertificado_{false};
    QList<RequisicaoRegistrada> requisicoes_;
    int derrubaCada_ = 0;
    int contador_ = 0;
    bool lembra_ = false;
    QSet<QString> autorizadas_;
    QSet<QString> eventos_;  // the events registered (key|type|sequence)
    QHash<QString, QByteArray> lotes_;  // the batches taken for later processing, by receipt
    RegrasAutoridadeTeste regras_;
    bool comRegras_ = true;
};
