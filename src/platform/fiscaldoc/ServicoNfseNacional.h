#pragma once
// The national NFS-e API (Sistema Nacional NFS-e), one service for every
// municipality: the signed DPS goes compressed with gzip and in Base64
// inside a JSON body, over TLS with the provider's A1 certificate; the
// answer is the NFS-e (same packing) with its 50-digit access key, or the
// list of rejections.  The cancellation is an event posted to the note's
// key; a note is read back by its key.  Synchronous: one call, one answer.

#include "platform/net/ClienteSoap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace nfsenac {

// The API's address of each environment (1 production, 2 "produção restrita").
QString UrlPadraoNfseNacional(int tpAmb);

// gzip + Base64, the API's packing of every XML it takes or gives.
QByteArray EmpacotaXml(const QByteArray& xml);
// Empty when the text is not that packing.
QByteArray DesempacotaXml(const QByteArray& base64);

struct ErroNfseNacional {
    QString codigo, descricao, complemento;
};

struct RetornoNfseNacional {
    bool comunicou = false;      // the API answered (any status)
    long statusHttp = 0;
    QString erro;                // why it could not be asked
    QString detalhe;             // the transport's own text, for the activity log
    QString chaveAcesso;         // 50 digits
    QString nNFSe;               // the note's number, from its XML
    QString idDps;
    QByteArray xmlNfse;          // the note, unpacked
    QByteArray xmlEvento;        // the registered event, unpacked
    QVector<ErroNfseNacional> erros;
    QByteArray resposta;         // the JSON as it came
    QByteArray enviado;          // the JSON sent
    // A note (or an event) came back and nothing was rejected.
    bool aceito() const { return comunicou && erros.isEmpty() && (!chaveAcesso.isEmpty() || !xmlEvento.isEmpty()); }
    // "E0014 - descrição (complemento)" one per line, as the screens list them.
    QStringList linhasErros() const;
};

class ClienteNfseNacional {
public:
    ClienteNfseNacional(QString urlBase, ConfiguracaoConexao conexao)
        : url_(std::move(urlBase)), conexao_(std::move(conexao)) {}

    // POST /nfse with the signed DPS.
    RetornoNfseNacional envia(const QByteArray& dpsAssinada) const;
    // GET /nfse/{chave}.
    RetornoNfseNacional consulta(const QString& chave) const;
    // POST /nfse/{chave}/eventos with the signed request.
    RetornoNfseNacional registraEvento(const QString& chave, const QByteArray& pedidoAssinado) const;

private:
    RetornoNfseNacional chama(const QByteArray& metodo, const QString& caminho, const QByteArray& json) const;
    QString url_;
    ConfiguracaoConexao conexao_;
};

}  // namespace nfsenac
