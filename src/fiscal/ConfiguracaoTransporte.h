#pragma once
// The CT-e and MDF-e settings, one INI file each in the program folder
// ("ZelvarCTeConfig.ini", "ZelvarMDFeConfig.ini"), one section per company.
// The files hold the certificate's, the proxy's and the mail account's
// passwords, so they are written readable by their owner only; the passwords
// are never shown nor logged.  The CT-e's mail account has keys of its own
// (`EmailHost`, `EmailPort`, `EmailUser`, `EmailPass`): the proxy keeps
// `Host`, `Porta`, `User` and `Pass`, which an old file shared between both
// and are read as the proxy's.

#include "fiscal/DocumentosTransporte.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/net/ClienteSoap.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fiscal {

struct ConfiguracaoTransporte {
    QString caminho, senha;         // the A1 certificate file and its password
    QString numSerie;               // the certificate's serial
    int formaEmissao = 0;
    bool salvar = true;
    QString pathSalvar;             // CT-e
    bool expandirLogo = false;      // MDF-e
    int versaoDf = 1;               // MDF-e: 0 "1.00", 1 "3.00"
    int ambiente = 1;               // index: 0 "Produção", 1 "Homologação" (until someone chooses production)
    bool visualizar = false;
    QString proxyHost, proxyPorta, proxyUser, proxyPass;
    int orientacao = 0;             // `DACTE` / `DAMDFe`: 0 "Retrato", 1 "Paisagem"
    QString logoMarca;
    QString pathSchemas;            // MDF-e
    QString contingenciaMotivo;     // CT-e
    QDateTime contingenciaDataHora; // CT-e
    QString emailHost, emailPort, emailUser, emailPass, assunto;  // CT-e
    bool ssl = false;               // CT-e
    QStringList mensagem;           // CT-e: the mail body's lines
};

QString NomeArquivoConfiguracaoTransporte(TipoTransporte tipo);

// The company's section with the defaults of a missing key; the environment
// defaults to "Homologação" for both kinds.
ConfiguracaoTransporte LeConfiguracaoTransporte(TipoTransporte tipo, const QString& arquivo, const QString& empresa);
// Writes the company's section (mode 0600).  False, and nothing stored,
// when no company is chosen or the file cannot be written.
bool GravaConfiguracaoTransporte(TipoTransporte tipo, const QString& arquivo, const QString& empresa,
                                 const ConfiguracaoTransporte& c);

// The connection of the settings: certificate, proxy, and the CA file of the
// platform's store (the server is always verified).
ConfiguracaoConexao ConexaoTransporte(const ConfiguracaoTransporte& c, const CertificadoA1& certificado);

// A certificate file as the chooser lists it.
struct CertificadoListado {
    QString arquivo;
    bool aberto = false;
    QString titular, cnpj, numeroSerie, erro;
    QDateTime validoAte;
};
// The .pfx files of the folder (the program's certificate folder), each
// opened with the password.
QVector<CertificadoListado> ListaCertificados(const QString& pasta, const QString& senha);

// "<usuario>, Verifique o vencimento ..." when today + 10 days is later than
// the expiry; empty otherwise.
QString AvisoVencimentoTransporte(const QDateTime& validoAte, const QString& usuario,
                                  const QDate& hoje = QDate::currentDate());
// The message of a certificate that could not be opened, with the reason
// and what to check on this system.
QString MensagemFalhaCertificado(const QString& usuario, const QString& erro);

}  // namespace fiscal
