#pragma once
// The fiscal settings of a workstation: the certificate, the web services'
// state and environment, the emission mode, the DANFE layout, the retries and
// the issuer's identity, one section per company of the group.  Both invoice
// screens (NF-e and NFC-e) read and write them through LerConfiguracao and
// GravarConfiguracao; the emission, consultation, cancellation and contingency
// routines read them first.
//
// The file is zelvarnfe.ini in the program folder (zelvar.ini beside the
// program is the server-address file).  Passwords (the certificate's and the
// proxy's) never go into it: they live in zelvarnfe-senhas.ini, mode 0600.

#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/net/ClienteSoap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fiscal {

enum class TelaFiscal { Nfe, Nfce };

QString ArquivoConfiguracaoFiscal();
QString ArquivoSenhasFiscais();

// The nine emission modes of the fiscal component, in its order; the mode's
// tpEmis is its position plus one.  These are the names the routines test
// ("OFFLINE", "FSDA" ...); a person reads NomeFormaEmissao.
const QStringList& FormasEmissao();
// The mode as the screens show it: "Normal", "Contingência FS-DA",
// "Contingência SVC-RS", "Offline (NFC-e)" ...
QString NomeFormaEmissao(int posicao);
const QStringList& NomesFormasEmissao();
// The modes a screen keeps in its settings, in the list's order.  For the
// NF-e, with the issuer's state and the shipped address table, only the
// virtual contingency that serves that state; without either, both.
QList<int> FormasOferecidas(TelaFiscal tela, const QString& uf = QString());
// Empty when the screen accepts the mode, else the message (after the user's
// nickname) of the refusal, which names the modes it does offer.
QString RecusaFormaEmissao(TelaFiscal tela, int posicao, const QString& uf = QString());

// The NF-e's virtual contingency services: teSVCAN (tpEmis 6) and teSVCRS
// (tpEmis 7).  teSVCSP has no tpEmis in the layout in force.
bool FormaSvc(int posicao);
// Empty when the state's NF-e may go out in that emission form; else the
// message (after the user's nickname): an SVC that does not serve the state
// (each state has one, by the shipped table; without the table nothing is
// refused) or the retired SVC-SP.
QString RecusaContingenciaSvc(int posicao, const QString& uf);

// The section of a company: its name, or "monoempresa" without one.
QString SecaoEmpresa(const QString& empresa);

// A company renamed in the register: its section of the settings file (and
// of the passwords file, and of the CT-e's and the MDF-e's files) takes the
// new name, so that the screens find the certificate, the emission mode and
// its reason where they now look.  A section the new name already had, left
// by a company deleted or renamed before, gives way to the renamed
// company's.  False when a file could not be written (`erro` says which).
[[nodiscard]] bool RenomeiaEmpresaConfiguracaoFiscal(const QString& antigo, const QString& novo, QString* erro = nullptr);

struct ConfiguracaoFiscal {
    // Certificado (the NF-e screen's certificate) / company section (the NFC-e's)
    QString caminhoCertificado;
    QString senhaCertificado;
    QString numeroSerie;
    // Geral
    QString pathSalvar;
    // Proxy
    QString proxyHost, proxyPorta, proxyUsuario, proxySenha;
    // Geral: the CA bundle the authority's servers are checked against
    // (empty: the system's store) and the answer time limit in seconds.
    QString arquivoCa;
    int tempoLimite = 60;
    // Geral: the technical responsible for the program (infRespTec).
    QString respTecCnpj, respTecContato, respTecEmail, respTecFone;
    // danfe (NFC-e roll)
    int larguraPagina = 280;
    double margemDireita = 0.0, margemEsquerda = -1.0;
    // company section
    QString versaoSchemas = QStringLiteral("4.00");
    QString uf;        // the issuer's state
    int ambiente = 1;  // 0 production, 1 homologation (until someone chooses production)
    bool ajustarAut = false;
    QString aguardar = QStringLiteral("0"), tentativas = QStringLiteral("5"), intervalo = QStringLiteral("0");
    bool descricaoResumida = false, usarCamposVeiculos = false, gerarPrevia = false, informarDuplicata = false;
    int danfe = 0;          // 0 portrait, 1 landscape
    // The emission mode (position in FormasEmissao()) with its reason and
    // start: each screen keeps its own, so that one model's contingency
    // never sends the other's notes in contingency.
    int formaEmissao = 0;
    QString logoMarca;
    QString CNPJ, IE, razaoSocial, fantasia, fone, CEP, logradouro, numero, complemento, bairro, codCidade, cidade;
    bool visualizar = false, contingenciaAuto = false;
    QString casasQtde, casasVenda, crt, contingenciaMotivo;
    QDateTime contingenciaDataHora;
    bool enviaNumPedido = false, naoPreencherQtdeTransportadora = false;
    // The CNPJ/CPF (digits) allowed to download the XML, as the person keeps
    // them on the screen's list: they last from one day to the next.
    QStringList autorizadosXml;

    // ---- applied on reading --------------------------------------------------------
    int casasQtdeDanfe = 0;    // max(0, casasqtde)
    int casasVendaDanfe = 2;   // max(2, casasvenda)
    int aguardarMs = 0, intervaloMs = 0, numeroTentativas = 5;
    int tpEmis() const { return formaEmissao + 1; }
    int tpAmb() const { return ambiente == 0 ? 1 : 2; }
};

// The technical responsible the notes carry, when one is filled.
std::optional<nfe::RespTecnico> ResponsavelTecnico(const ConfiguracaoFiscal& c);
// Empty when the notes of the issuer's state may go out with the settings'
// technical responsible (none at all where the state does not require it);
// else the message, after the user's nickname: required and missing, or
// filled in part or with what the layout refuses.
QString FaltaResponsavelTecnico(const ConfiguracaoFiscal& c, const QString& ufEmitente);

// The contingency start as the file keeps it when none was given: the
// fiscal component's zero date-time.
QDateTime DataHoraZero();

// Reads the settings of the screen for the company ("" = monoempresa).
// A wait, attempts or interval that is not a whole number is refused with
// *erro (the NF-e screen stops there).
ConfiguracaoFiscal LerConfiguracao(TelaFiscal tela, const QString& empresa, QString* erro = nullptr);

// Writes the screen's settings; the passwords go to the 0600 file.
bool GravarConfiguracao(TelaFiscal tela, const QString& empresa, const ConfiguracaoFiscal& c);

// NF-e: a logo file the settings name but the disk does not hold is told
// (and logged under "NFE"), and the setting is left blank, in `c` and in
// the company's section of the file, so that nothing is drawn from it.
// False when the blank setting could not be written.
[[nodiscard]] bool ConfereLogoMarca(ConfiguracaoFiscal& c, const QString& empresa);

// Writes the list of parties allowed to download the XML alone, as soon as
// it changes on the screen (its page has no Save button of its own).
bool GravarAutorizadosXml(TelaFiscal tela, const QString& empresa, const QStringList& autorizados);

// Loads the configured certificate.  A store serial without a file, a missing
// file or a wrong password shows the certificate help message and answers
// false; a certificate that expires before today + 10 days warns.  The expiry
// goes to *validoAte.
bool CarregaCertificadoConfigurado(const ConfiguracaoFiscal& c, CertificadoA1& certificado,
                                   QDateTime* validoAte = nullptr);
// The warning of a certificate close to its expiry; empty when not close.
QString AvisoVencimentoCertificado(const QDateTime& validoAte, const QDate& hoje = QDate::currentDate());
// The help text of a certificate that could not be used.
QString MensagemAjudaCertificado();

// The connection to the web services: certificate, CA file, time limit,
// attempts and the proxy of the settings.
ConfiguracaoConexao ConexaoFiscal(const ConfiguracaoFiscal& c, const CertificadoA1& certificado);

// The schema folder (program folder + Schemas/ve400), model and layout of a
// screen's documents.
struct ConfiguracaoSchemas {
    int modelo = 55;
    QString versaoLayout = QStringLiteral("4.00");
    QString pasta;
};
ConfiguracaoSchemas ConfiguraSchemas(TelaFiscal tela);

// The certificate and XML libraries of the original platform: nothing to
// install here, the check always succeeds.
bool RegistraDllsCertificado();

}  // namespace fiscal
