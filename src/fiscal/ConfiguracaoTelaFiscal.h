#pragma once
// The settings page of the invoice screens, apart from its widgets: what the
// page shows (the settings file, the company's fiscal data from the company
// register, the web-service addresses of the shipped table with the ones the
// installation typed over them) and the save, which checks first and writes
// only what passed: the emission mode the screen can send, the certificate
// file opening with its password, still valid and of the company's CNPJ.
//
// A new installation reaches its first NFC-e from this page alone: nothing
// has to be typed into a file.

#include "fiscal/ConfiguracaoFiscal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fiscal {

// The company-register data an NFC-e needs (row of `empresa` by `descricao`).
struct DadosEmpresaFiscal {
    bool existe = false;
    QString idCsc, csc;  // NfceToken, NfceCSC
    QString cnpj, inscricaoEstadual, razaoSocial, fantasia, endereco, numero, bairro, cidade, siglaEstado, cep,
        telefone, serie;
};
DadosEmpresaFiscal LerDadosEmpresaFiscal(const QString& empresa);
// Writes the fields back to the company's row; false when it failed.
[[nodiscard]] bool GravarDadosEmpresaFiscal(const QString& empresa, const DadosEmpresaFiscal& d);

// What a certificate file turned out to be.
struct ConferenciaCertificado {
    bool ok = false;
    QString mensagem;  // the refusal, starting with the user's nickname
    QString titular, cnpj, numeroSerie;
    QDateTime validoAte;
};
// Opens the file with the password and checks it against the company's CNPJ
// (the authority accepts a certificate of the same CNPJ root, so a branch may
// sign with its head office's).  A company without a CNPJ yet is not compared.
ConferenciaCertificado ConfereCertificado(const QString& caminho, const QString& senha, const QString& cnpjEmpresa,
                                          const QDate& hoje = QDate::currentDate());

// One address of the page: the shipped one and the installation's own.
struct EnderecoConfigurado {
    QString rotulo;   // what the page shows ("Autorização")
    QString chave;    // key in the section "WebServices" ("NFCe.SC.2.Autorizacao")
    QString padrao;   // from the shipped table; empty when it has none
    QString proprio;  // typed over it; empty: the shipped one is used
};
// The addresses of the screen's document for a state and environment (1
// production, 2 homologation): the services, and for the NFC-e the QR-code
// and consultation addresses.
QList<EnderecoConfigurado> EnderecosConfigurados(TelaFiscal tela, const QString& uf, int ambiente);

// Everything the page saves.
struct ConfiguracaoTela {
    ConfiguracaoFiscal config;
    DadosEmpresaFiscal empresa;
    QList<EnderecoConfigurado> enderecos;
};

// The save: the checks in their order, then the settings file, the
// addresses typed over the shipped ones (an empty or equal one removes the
// key) and the company's row.  Empty when everything was written; otherwise
// the message for the user, and nothing written when a check refused.
QString SalvarConfiguracaoTela(TelaFiscal tela, const QString& empresa, const ConfiguracaoTela& c,
                               const QDateTime& agora = QDateTime::currentDateTime());

// The FS-DA contingency's reason and start, checked before the NF-e screen
// keeps that mode; empty when acceptable.
QString RecusaContingenciaFsda(const QString& motivo, const QDateTime& inicio, const QDateTime& agora);

// What is still missing for the NFC-e of a company on this workstation, one
// item a line: the settings file or its certificate, the CSC pair, the
// company's address fields.  Empty when everything is there.
QString PendenciasConfiguracaoNfce(const QString& empresa);
// The pendencies without the company's missing fields, for a person who has
// just been shown them in the movement's list: one line says so instead.
QString SemCamposDaEmpresa(const QString& pendencias);

}  // namespace fiscal
