#pragma once
// The national distribution of fiscal documents (NFeDistribuicaoDFe, message
// distDFeInt 1.01) asked by access key (consChNFe): the documents of a note
// that the certificate's holder is party to come back gzip-compressed and in
// base64 (docZip), each with the schema it follows: the complete processed
// note (procNFe), its summary (resNFe) or events.

#include "platform/net/ClienteSoap.h"

#include <QByteArray>
#include <QString>
#include <QVector>

struct DocumentoDistribuido {
    QString nsu;
    QString schema;   // "procNFe_v4.00.xsd", "resNFe_v1.01.xsd" ...
    QByteArray xml;   // inflated; empty when the content could not be read
    bool notaCompleta() const { return schema.startsWith(u"procNFe", Qt::CaseInsensitive) && !xml.isEmpty(); }
};

struct RetornoDistribuicao {
    bool comunicou = false;   // an answer came and was read
    QString erro;             // transport or reading failure
    QString detalhe;          // the transport's own text, for the activity log
    int cStat = 0;            // 138: documents found
    QString xMotivo;
    QVector<DocumentoDistribuido> documentos;
    QByteArray xmlResposta;   // retDistDFeInt
};

// distDFeInt by key: environment (1 production, 2 homologation), the author
// state's IBGE code, the interested party's CNPJ (or CPF) and the key.
QByteArray GeraXmlDistribuicaoChave(int tpAmb, int cUFAutor, const QString& documento, const QString& chave);

// Reads a retDistDFeInt (alone or inside the SOAP answer).
RetornoDistribuicao LeRetornoDistribuicao(const QByteArray& xml);

// Sends the request to the address and reads the answer.
RetornoDistribuicao ConsultaDistribuicao(const QString& url, const QByteArray& distDFeInt,
                                         const ConfiguracaoConexao& conexao);

// gzip (RFC 1952) with zlib: what the service sends inside docZip.
QByteArray CompactaGzip(const QByteArray& dados);
// Empty when the data is not gzip (or zlib) content.
QByteArray DescompactaGzip(const QByteArray& dados);
