#pragma once
// The web services of the CT-e (layout 4.00) and the MDF-e (3.00): service
// status, sending (the CT-e's synchronous, one document per call, gzip and
// Base64 in the SOAP body; the MDF-e's batch with its receipt query),
// consultation by key, events (cancellation, the MDF-e's closing) and the
// MDF-e's open-manifest query.
// Messages are built here, posted through the SOAP client of platform/net
// (the certificate, CA and proxy of ConfiguracaoConexao) and their answers
// read back; what to do with an answer is the caller's business.

#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/TiposTransporte.h"
#include "platform/net/ClienteSoap.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

class ArquivoIni;

enum class ModeloTransporte { CTe, MDFe };
// QrCode is no service but the CT-e's consultation address printed in its QR code.
// EventoEpec is the event service of the CT-e's contingency authority (SVC)
// for the issuer's state, where the EPEC goes while its own authority is
// out of reach.
enum class ServicoTransporte { Status, Recepcao, RetRecepcao, Consulta, Evento, NaoEncerrados, QrCode, EventoEpec };

// "CTe" or "MDFe": the kind in the keys of the web-service table.
QString NomeModeloTransporte(ModeloTransporte modelo);
QString NomeServicoTransporte(ServicoTransporte servico);
// The key in the section "WebServices" of the settings: "<kind>.<UF>.<environment>.<service>",
// e.g. "CTe.BA.2.Recepcao"; the CT-e's contingency forms 7 and 8 read the
// virtual authorities' rows ("CTe.SVC-RS.2.Recepcao", "CTe.SVC-SP.2.Recepcao").
// A service the settings do not name is taken from the shipped address table
// (EnderecosServicosPadrao): the state's authority, or SVRS / SVSP for the
// CT-e's forms 7 and 8.  The EPEC's event service is the state's contingency
// authority of the table ("CTe.SVC-RS.2.RecepcaoEvento" when it is SVRS,
// "CTe.SVC-SP..." when SVSP).
QString ChaveEnderecoTransporte(ModeloTransporte modelo, const QString& uf, int ambiente, ServicoTransporte servico);

struct MdfeNaoEncerrado {
    QString chave, nProt;
};

// What the authority answered (or why it could not be asked).
struct RetornoTransporte {
    bool comunicou = false;
    RespostaSoap::Falha falha = RespostaSoap::Falha::Nenhuma;
    QString erro;
    QString detalhe;  // the transport's own text, for the activity log
    int cStat = 0;
    QString xMotivo;
    int tpAmb = 0;
    QString verAplic, cUF, tMed, xObs;
    QDateTime dhRecbto, dhRetorno;
    QString nRec;                     // the batch receipt
    // protCTe / protMDFe / retEventoCTe / retEventoMDFe
    int cStatProtocolo = 0;
    QString xMotivoProtocolo, nProt, digVal, chave;
    QByteArray xmlProtocolo;          // the protocol element, for the authorised document
    QVector<MdfeNaoEncerrado> naoEncerrados;
    QByteArray xmlEnviado;            // the message sent
    QByteArray xmlResposta;           // the answer's message
};

class ClienteTransporte {
public:
    // cUF the IBGE code of the issuer's state; tpEmis picks the contingency
    // authority of the CT-e (7 SVC-RS, 8 SVC-SP); any other form the state's.
    ClienteTransporte(ModeloTransporte modelo, int cUF, QString uf, int ambiente, int tpEmis = 1);

    void setEnderecos(const ArquivoIni* configuracao) { configuracao_ = configuracao; }
    void setEndereco(ServicoTransporte servico, const QString& url);
    void setConexao(const ConfiguracaoConexao& conexao) { conexao_ = conexao; }
    void setCertificado(const CertificadoA1& certificado);
    // How many times the receipt is asked for before giving up (at least 1),
    // and the wait before each ask.
    void setTentativasRecibo(int tentativas, int intervaloMs) {
        tentativas_ = tentativas < 1 ? 1 : tentativas;
        intervaloMs_ = intervaloMs;
    }

    // The address of the CT-e's QR code for this state and environment.
    QString urlQrCode() const { return endereco(ServicoTransporte::QrCode); }

    RetornoTransporte status() const;
    // CT-e: the signed document alone, answered at once (retCTe with its
    // protocol; idLote unused).  MDF-e: the batch with one signed document,
    // then its receipt until processed: the answer of the receipt query (or
    // of the sending when it refused the batch).  cStatProtocolo 100 is an
    // authorisation.
    RetornoTransporte autoriza(const QByteArray& documentoAssinado, qint64 idLote) const;
    RetornoTransporte consultaRecibo(const QString& nRec) const;
    RetornoTransporte consulta(const QString& chave) const;
    RetornoTransporte evento(const QByteArray& eventoAssinado) const;
    // CT-e: the EPEC, to the state's contingency authority whatever the
    // emission form (the document itself later goes to the state's own).
    RetornoTransporte eventoEpec(const QByteArray& eventoAssinado) const;
    // The address a service would be called at (empty: none configured).
    QString enderecoServico(ServicoTransporte servico) const { return endereco(servico); }
    // MDF-e only: the issuer's manifests still open.
    RetornoTransporte naoEncerrados(const QString& cnpjCpf) const;

private:
    RetornoTransporte chama(ServicoTransporte servico, const QByteArray& mensagem, bool compactada = false) const;
    QString endereco(ServicoTransporte servico) const;
    QString ns() const;

    ModeloTransporte modelo_;
    QString uf_;
    int cUF_, ambiente_, tpEmis_;
    const ArquivoIni* configuracao_ = nullptr;
    QHash<int, QString> enderecos_;
    ConfiguracaoConexao conexao_;
    int tentativas_ = 5;
    int intervaloMs_ = 0;
};

// The EPEC's detail (evEPECCTe): what the contingency authority keeps of a
// CT-e it has not seen, so that the carrier may leave with its DACTE.
struct DadosEpec {
    QString vICMS = QStringLiteral("0.00"), vTPrest = QStringLiteral("0.00"), vCarga = QStringLiteral("0.00");
    int toma = 0;              // the taker's code, 0 sender ... 4 other
    QString tomaUF, tomaCNPJCPF, tomaIE;
    QString modal = QStringLiteral("01");
    QString UFIni, UFFim;
    int tpCTe = 0;             // the layout takes normal CT-e only
    QDateTime dhEmi;
};

// An event of either layout, unsigned, ready for AssinaXml.
struct EventoTransporte {
    ModeloTransporte modelo = ModeloTransporte::CTe;
    int cOrgao = 0;
    int tpAmb = 2;
    QString CNPJ, chave;
    QDateTime dhEvento;
    QString tpEvento = QStringLiteral("110111");  // 110111 cancellation, 110112 closing (MDF-e), 110113 EPEC (CT-e)
    int nSeqEvento = 1;
    QString nProt;
    QString xJust;              // cancellation and EPEC: at least 15 characters
    DadosEpec epec;
    QDate dtEnc;                // closing: date, state and municipality
    int cUFEnc = 0;
    QString cMunEnc;
};
QByteArray GeraXmlEventoTransporte(const EventoTransporte& e);

// A CT-e event against eventoCTe_v4.00.xsd and its detail, which sits in an
// open slot there, against the detail's own schema (evCancCTe, evEPECCTe)
// in the same folder.
transporte::ResultadoConferencia ValidaXmlEventoCte(const QByteArray& xml, const QString& pastaSchemas);

// The registered event: the signed event and the authority's answer inside
// procEventoCTe (4.00).
QByteArray EventoProcessadoCte(const QByteArray& eventoAssinado, const QByteArray& retorno);

// The authorised document: the signed one and its protocol inside cteProc
// (4.00) / mdfeProc (3.00).
QByteArray DocumentoProcessadoTransporte(ModeloTransporte modelo, const QByteArray& assinado,
                                         const QByteArray& protocolo);
