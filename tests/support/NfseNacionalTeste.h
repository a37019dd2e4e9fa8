#pragma once
// The national NFS-e API on loopback: the tax-authority stand-in
// (AutoridadeFiscalTeste, HTTPS with the client certificate) taught the
// paths of the national service.  It unpacks each JSON body's gzip + Base64
// with zlib itself, validates the DPS or the event request against the
// official 1.00 schemas, verifies the signature and answers as the API does:
// 201 with the note (its 50-digit key, packed the same way) or 400 with the
// list of rejections; GET of a key gives the note back; the cancellation
// event is answered with the registered event.
//
//   NfseNacionalTeste api;
//   api.rejeicoes = {{"E0312", "CNPJ do prestador não cadastrado"}};
//   ClienteNfseNacional c(api.url(), api.conexao(certificado));

#include "platform/net/ClienteSoap.h"
#include "support/AutoridadeFiscalTeste.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <mutex>

class CertificadoA1;

struct RequisicaoNfseNacional {
    QString metodo, caminho;
    QByteArray json;            // the body as it came
    QStringList chavesJson;     // the JSON's keys (the packing's shape)
    QByteArray xml;             // unpacked from the body; empty when it was not gzip + Base64
    bool schemaValido = false;
    QStringList errosSchema;
    bool assinaturaValida = false;
    int status = 0;             // the HTTP status answered
};

class NfseNacionalTeste {
public:
    NfseNacionalTeste();

    bool ativo() const { return sefaz.ativo(); }
    // The base address, as the settings hold it (".../SefinNacional").
    QString url() const { return QStringLiteral("https://localhost:%1/SefinNacional").arg(sefaz.porta()); }
    ConfiguracaoConexao conexao(const CertificadoA1& certificado) const;

    // The next DPS is refused with these (code, description); empty: accepted.
    QList<QPair<QString, QString>> rejeicoes;
    QString proximoNumero = QStringLiteral("1");

    QList<RequisicaoNfseNacional> requisicoes() const;

    AutoridadeFiscalTeste sefaz;

private:
    AutoridadeFiscalTeste::RespostaHttp responde(const QByteArray& metodo, const QByteArray& caminho,
                                                 const QByteArray& corpo);
    mutable std::mutex trava_;
    QList<RequisicaoNfseNacional> requisicoes_;
    QHash<QString, QByteArray> notas_;  // key -> the note's XML
};
