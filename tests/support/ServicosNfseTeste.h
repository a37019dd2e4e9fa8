#pragma once
// The municipal NFS-e services on loopback: the tax-authority stand-in
// (HTTPS with the client certificate) taught the service invoices' layout.
// Every batch is validated against the XSD written from the converter's
// table and each of its signatures (the RPS's and the batch's) is verified;
// the answers come from the settings below.
//
//   ServicosNfseTeste nfse;
//   nfse.protocolo = "0123456";
//   nfse.consultas = {ServicosNfseTeste::EmProcessamento(), ServicosNfseTeste::ComNota("987")};
//   ServicoNfse s(nfse.configuracao(certificado, pastaLog));

#include "platform/fiscaldoc/ConversorNfse.h"
#include "support/AutoridadeFiscalTeste.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

class CertificadoA1;

struct RequisicaoNfse {
    QString mensagem;  // EnviarLoteRpsEnvio, EnviarLoteRpsSincronoEnvio, ConsultarLoteRpsEnvio
    bool schemaValido = false;
    QStringList errosSchema;
    int assinaturas = 0;  // valid signatures; -1 when one failed
    QByteArray xml;
};

struct RespostaNfseTeste {
    int status = 3;
    QString motivo;
    QVector<nfse::NotaRespostaNfse> notas;
};

class ServicosNfseTeste {
public:
    ServicosNfseTeste();
    ~ServicosNfseTeste();

    bool ativo() const { return sefaz.ativo(); }
    QString xsd() const { return xsd_; }
    QString url() const { return sefaz.url(QStringLiteral("nfse")); }
    // A connection with the certificate, the stand-in's CA and the issuer.
    nfse::ConfiguracaoServicoNfse configuracao(const CertificadoA1& certificado, const QString& pastaLog,
                                               const QString& cnpj = QStringLiteral("12345678000195")) const;

    static RespostaNfseTeste EmProcessamento();
    static RespostaNfseTeste ComNota(const QString& numeroNfse, const QString& numeroRps = QStringLiteral("000001"));
    static RespostaNfseTeste Erro(const QString& motivo);

    QList<RequisicaoNfse> requisicoes() const;

    // What the services answer (set before the calls).
    QString protocolo = QStringLiteral("0123456");
    int statusEnvio = 1;           // 0 success, 1 in processing, 2 error
    QString motivoEnvio = QStringLiteral("Lote recebido");
    RespostaNfseTeste sincrono = ComNota(QStringLiteral("000000987"));
    QList<RespostaNfseTeste> consultas;  // in order; when empty, ComNota("000000987")

    AutoridadeFiscalTeste sefaz;

private:
    QByteArray responde(const RequisicaoRegistrada& req);
    QString pasta_, xsd_;
    mutable std::mutex trava_;
    QList<RequisicaoNfse> requisicoes_;
};
