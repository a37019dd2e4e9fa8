#pragma once
// The web services of the NF-e and NFC-e (layout 4.00): service status,
// authorisation (synchronous for the NFC-e), protocol consultation, events
// (cancellation and the like) and number voiding.  Messages are built here,
// sent through the SOAP client of platform/net and their answers read back;
// what to do with an answer is the caller's business.

#include "platform/fiscaldoc/Certificado.h"
#include "platform/net/ClienteSoap.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

class ArquivoIni;

enum class ServicoNfe { Status, Autorizacao, RetAutorizacao, Consulta, Evento, Inutilizacao };

// What a client is doing, as the invoice screens tell it on their status
// line: before each call its service (a cancellation apart from the other
// events), the answer of an authorisation being read, and idle again.
enum class FaseServicoNfe { Ocioso, Status, Envio, Retorno, Consulta, Recibo, Cancelamento, Evento, Inutilizacao };

// The key of a service address in the settings: "<kind>.<UF>.<environment>.<service>",
// e.g. "NFCe.BA.2.Autorizacao".  The kinds are the layouts' names ("NFe",
// "NFCe", "CTe", "MDFe").
QString ChaveEnderecoServico(const QString& documento, const QString& uf, int ambiente, ServicoNfe servico);
QString NomeServico(ServicoNfe servico);
// The service's name in the shipped address table ("NfeAutorizacao", "RecepcaoEvento" ...).
QString NomeServicoTabela(ServicoNfe servico);
// The address held in the section "WebServices" of the settings file; empty
// when it is not there.
QString EnderecoServico(const ArquivoIni& configuracao, const QString& documento, const QString& uf, int ambiente,
                        ServicoNfe servico);

// What the authority answered (or why it could not be asked).
struct RetornoNfe {
    bool comunicou = false;      // an answer came and was read
    RespostaSoap::Falha falha = RespostaSoap::Falha::Nenhuma;
    QString erro;                // transport or reading failure
    QString detalhe;             // the transport's own text, for the activity log
    int cStat = 0;
    QString xMotivo;
    QDateTime dhRecbto;
    // protNFe / retEvento / infInut
    int cStatProtocolo = 0;
    QString xMotivoProtocolo;
    QString nProt, digVal, chave;
    QByteArray xmlProtocolo;     // protNFe or retEvento element, for the stored processed note
    QByteArray xmlResposta;      // the answer's message (inside the SOAP body)
    // A batch taken for later processing (103): its receipt and the
    // authority's average processing time in seconds (infRec).
    QString nRec;
    int tMed = 0;
};

// How the result of a batch the authority took without deciding at once
// (103) is asked for with its receipt: the wait before the first query
// (the authority's average time instead when `ajustar` is set and it gave
// one), how many queries at most and the pause between two, in
// milliseconds.  No query at all by default.
struct EsperaReciboNfe {
    int aguardarMs = 0;
    int tentativas = 0;
    int intervaloMs = 0;
    bool ajustar = false;
};

class ClienteNfe {
public:
    // documento "NFe" or "NFCe"; cUF the IBGE code of the state.
    ClienteNfe(QString documento, int cUF, QString uf, int ambiente);

    // Where an address comes from, first found wins: setEndereco, the
    // section "WebServices" of the settings file, the shipped address table
    // (EnderecosServicosPadrao) for the state, environment and model.
    void setEnderecos(const ArquivoIni* configuracao) { configuracao_ = configuracao; }
    // The SVC emission modes send to the state's contingency authority of
    // the shipped table instead of its normal one; the settings file may
    // name that authority's own address under its letters
    // ("NFe.SVCRS.2.Autorizacao"), never under the state's.
    void setContingencia(bool svc) { contingencia_ = svc; }
    bool contingencia() const { return contingencia_; }
    // An address for one service, ahead of the settings' table.
    void setEndereco(ServicoNfe servico, const QString& url);
    void setConexao(const ConfiguracaoConexao& conexao) { conexao_ = conexao; }
    // Told of every phase of every call, on the caller's thread.
    void setObservador(std::function<void(FaseServicoNfe)> observador) { observador_ = std::move(observador); }
    // Puts the certificate's PEM blobs into the connection.
    void setCertificado(const CertificadoA1& certificado);
    // The receipt queries after a 103, and the routine that waits between
    // them (the thread sleeps when none is given).
    void setEsperaRecibo(const EsperaReciboNfe& espera, std::function<void(int milissegundos)> pausa = {}) {
        espera_ = espera;
        pausa_ = std::move(pausa);
    }

    RetornoNfe status() const;
    // The signed NFe element(s) as written (declaration allowed, it is dropped).
    // A batch taken for later processing (103) is followed by its receipt
    // queries (setEsperaRecibo): the answer is then the last query's, with
    // the note's protocol once processed (104), 105 while still in process.
    RetornoNfe autoriza(const QByteArray& nfeAssinada, qint64 idLote, bool sincrono) const;
    RetornoNfe consultaRecibo(const QString& nRec) const;
    RetornoNfe consulta(const QString& chave) const;
    // A signed evento element (cancellation, correction letter ...).
    RetornoNfe evento(const QByteArray& eventoAssinado, qint64 idLote) const;
    // A signed inutNFe element.
    RetornoNfe inutiliza(const QByteArray& inutAssinada) const;

private:
    RetornoNfe chama(ServicoNfe servico, const QByteArray& mensagem) const;
    RetornoNfe chamaServico(ServicoNfe servico, const QByteArray& mensagem) const;
public:
    QString endereco(ServicoNfe servico) const;

private:

    QString documento_, uf_;
    int cUF_, ambiente_;
    bool contingencia_ = false;
    const ArquivoIni* configuracao_ = nullptr;
    QHash<int, QString> enderecos_;
    ConfiguracaoConexao conexao_;
    std::function<void(FaseServicoNfe)> observador_;
    EsperaReciboNfe espera_;
    std::function<void(int)> pausa_;
};

// Unsigned event and voiding messages, ready for AssinaXml.
struct EventoNfe {
    int cOrgao = 0;
    int tpAmb = 2;
    QString CNPJ, chave;
    QDateTime dhEvento;
    QString tpEvento = QStringLiteral("110111");
    int nSeqEvento = 1;
    QString descEvento = QStringLiteral("Cancelamento");
    QString nProt, xJust;       // cancellation
    QString xCorrecao;          // correction letter
};
QByteArray GeraXmlEvento(const EventoNfe& e);

struct InutilizacaoNfe {
    int tpAmb = 2, cUF = 0, ano = 0, mod = 55, serie = 1;
    QString CNPJ;
    qint64 nNFIni = 0, nNFFin = 0;
    QString xJust;
};
QByteArray GeraXmlInutilizacao(const InutilizacaoNfe& i);
