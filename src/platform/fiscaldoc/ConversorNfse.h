#pragma once
// The service invoice's municipal layout: the TX2 text (key=value lines, one
// batch with its RPS) turned into the batch XML, the XSD of that XML written
// from the same table of fields, the signatures of the RPS and of the batch,
// the SOAP services (send asynchronously or synchronously, consult a batch by
// its protocol) and the reading of their answers into a result and into CSV.
//
// A layout is a table: TX2 key -> element, kind and maximum length, in the
// order the elements go into the XML.  The city list (nfseLocais.ini,
// section LOCAIS) names the layout of each city key; a city whose standard
// differs becomes another layout in LayoutsNfse().

#include "platform/fiscaldoc/Certificado.h"
#include "platform/net/ClienteSoap.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace nfse {

// ---- code page of the TX2 file ------------------------------------------------------

QByteArray CodificaWindows1252(const QString& texto);
QString DecodificaWindows1252(const QByteArray& bytes);

// ---- layout ----------------------------------------------------------------------------

enum class TipoCampo {
    Texto,
    Inteiro,
    Valor,     // two decimals; the TX2 may write "150,00" or "0.00", the XML has "150.00"
    Data,      // yyyy-mm-dd
    DataHora,  // TX2 "yyyy-mm-dd hh:mm:ss", XML "yyyy-mm-ddThh:mm:ss"
    Booleano,  // "true"/"false"
    Id,        // the Id attribute of the group (generated when empty)
};

struct CampoLayout {
    QString chave;     // the TX2 key
    QString elemento;  // the XML element (the group's attribute for Id)
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;   // maximum length of the XML value; 0: no limit
    bool obrigatorio = false;
};

struct LayoutNfse {
    QString nome;       // as nfseLocais.ini names it
    QString ns;         // the XML namespace
    QString versao;
    QVector<CampoLayout> lote;  // the batch's fields, in XML order
    QVector<CampoLayout> rps;   // one RPS's fields, in XML order
};

// The layouts the program speaks; the first is the default.
const QVector<LayoutNfse>& LayoutsNfse();
const LayoutNfse& LayoutPadraoNfse();
// By name, case aside; nullptr when unknown.
const LayoutNfse* LayoutNfsePorNome(const QString& nome);
// The layout the city list gives the city key: its value in section LOCAIS,
// the default layout when the value is empty; nullptr when the key is not
// listed or names an unknown layout.
const LayoutNfse* LayoutDaCidade(const QString& arquivoLocais, const QString& cidade);

// The schema of the layout's messages (batch, synchronous batch, consult and
// the answers), written from the table.
QString EsquemaXsdNfse(const LayoutNfse& layout);
// The schema's file name inside the schema folder ("nfse-zelvar-v1.xsd").
QString ArquivoEsquemaNfse(const LayoutNfse& layout);

// ---- TX2 ---------------------------------------------------------------------------------

struct GrupoTx2 {
    QVector<QPair<QString, QString>> campos;  // as written, in order
    QString valor(const QString& chave) const;
    bool tem(const QString& chave) const;
};
struct LoteTx2 {
    GrupoTx2 lote;
    QVector<GrupoTx2> rps;
};
struct DocumentoTx2 {
    bool ok = false;
    QString erro;
    QString formato, padrao;
    QVector<LoteTx2> lotes;
};
DocumentoTx2 LeTx2(const QString& texto);

struct ResultadoNfseXml {
    bool ok = false;
    QByteArray xml;
    QString erro;
};

// The extras text: "EnvioSincrono=true" makes the synchronous batch message.
ResultadoNfseXml ConverteTx2(const QString& textoTx2, const QString& extras, const LayoutNfse& layout);
// The same from the file (Windows-1252).
ResultadoNfseXml ConverteArquivoTx2(const QString& arquivoTx2, const QString& extras, const LayoutNfse& layout);

// Signs every RPS (InfRps) and then the batch (LoteRps) with the certificate.
ResultadoNfseXml AssinaLoteNfse(const QByteArray& xml, const CertificadoA1& certificado, bool assinaRps = true,
                                bool assinaLote = true);

// Verifies every signature of the document (each RPS's and the batch's):
// their count, or -1 with the reason when one fails or the XML is unreadable.
int VerificaAssinaturasNfse(const QByteArray& xml, QString* erro = nullptr);

// The consult of a batch by its protocol.
QByteArray MensagemConsultaLoteNfse(const LayoutNfse& layout, const QString& cnpj, const QString& inscricaoMunicipal,
                                    const QString& protocolo);

// ---- answers -------------------------------------------------------------------------------

struct NotaRespostaNfse {
    QString cnpj, inscricaoMunicipal, serieRps, numeroRps, numeroNfse, dataEmissao, codigoVerificacao, situacao,
        dataCancelamento, chaveCancelamento, tipo, motivo, xml;
};
// Status of an asynchronous send: 0 success, 1 in processing, 2 error.
// Synchronous send and consult: 1 in processing, 2 error, any other success.
struct ResultadoNfse {
    int status = 2;
    QString motivo;
    QString protocolo;
    QVector<NotaRespostaNfse> notas;
};
enum class TipoRespostaNfse { Envio, Sincrono, Consulta };

// An answer that is no answer of the layout (a SOAP fault, a transport
// message) reads as an error whose motive is the text.
ResultadoNfse LeRespostaNfse(const QByteArray& resposta, TipoRespostaNfse tipo);
// The answer as CSV: a header line and one line per result (per note for the
// synchronous send and the consult); fields separated by ";", lines ended by
// CR LF, a field holding ";", a quote or a line end in double quotes.
QString CsvRespostaNfse(const QByteArray& resposta, TipoRespostaNfse tipo);

// The answers as the services write them (the loopback stand-in and tests).
QByteArray RespostaEnvioNfseXml(const LayoutNfse& layout, int status, const QString& motivo,
                                const QString& protocolo);
QByteArray RespostaNotasNfseXml(const LayoutNfse& layout, TipoRespostaNfse tipo, int status, const QString& motivo,
                                const QVector<NotaRespostaNfse>& notas);

// The entities of an escaped XML turned back into characters.
QString DesescapaXmlNfse(const QString& texto);
// Indented, two blanks per level; the text as given when it is no XML.
QString FormataXmlNfse(const QString& texto);

// ---- services --------------------------------------------------------------------------------

// The address of the city's services in a server list (section SERVIDORES,
// key = city key); empty when not listed.
QString EnderecoServidorNfse(const QString& arquivoServidores, const QString& cidade);

struct ConfiguracaoServicoNfse {
    QString url;
    ConfiguracaoConexao conexao;
    QString cnpj, inscricaoMunicipal;  // the issuer, for the consult
    QString pastaLog;                  // every message and answer is written there
    // Told of every file written: its kind ("envio", "resposta",
    // "resposta-falha"), the operation and the file's full path.
    std::function<void(const QString& nome, const QString& id, const QString& arquivo)> aoRegistrar;
};

class ServicoNfse {
public:
    explicit ServicoNfse(ConfiguracaoServicoNfse configuracao, const LayoutNfse& layout = LayoutPadraoNfse());

    // The protocol of the batch, or "-1;" and the log file that holds the
    // answer (or the transport's failure).
    QString Enviar(const QByteArray& xml) const;
    // The server's answer, or "-1;" and the log file of a transport failure.
    QString EnviarSincrono(const QByteArray& xml) const;
    // The server's answer (unescaped unless it is a SOAP fault); throws
    // std::runtime_error when the server cannot be reached.
    QString ConsultarLote(const QString& protocolo) const;

private:
    struct Chamada {
        bool comunicou = false;
        QByteArray resposta;  // the answer message (inside the body), or the fault
        QString arquivoResposta;
        QString erro;
    };
    Chamada chama(const QString& operacao, const QByteArray& mensagem) const;
    QString registra(const QString& nome, const QString& operacao, const QByteArray& conteudo) const;

    ConfiguracaoServicoNfse c_;
    const LayoutNfse& layout_;
};

// The body element of the SOAP messages of the layout.
inline constexpr const char* ElementoDadosNfse = "nfseDadosMsg";

}  // namespace nfse
