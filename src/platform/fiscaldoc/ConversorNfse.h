#pragma once
// The service invoice's converter: the TX2 text (key=value lines, one batch
// with its RPS), the hand-over format of the NFS-e screen, turned into the
// national service declaration (DPS 1.00) that every municipality takes
// since 2026; the national API's answer read into the result the screen
// lists; the XML shown indented.
//
// What the TX2 does not say (the environment, the application's version)
// comes with the call.  The municipal codes of the TX2 map to the national
// ones here, in one place: the item of the service list becomes the
// national service code, the special regimes and the Simples option become
// the DPS's regime, the ISS retention its withholding kind.

#include "platform/fiscaldoc/DpsNacional.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace nfsenac {
struct RetornoNfseNacional;
}

namespace nfse {

// ---- code page of the TX2 file ------------------------------------------------------

QByteArray CodificaWindows1252(const QString& texto);
QString DecodificaWindows1252(const QByteArray& bytes);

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

// ---- TX2 to DPS ----------------------------------------------------------------------------

struct ParametrosDps {
    int tpAmb = 2;      // 1 production, 2 "produção restrita"
    QString verAplic;   // this program and its version
};

struct ResultadoDps {
    bool ok = false;
    nfsenac::Dps dps;
    QByteArray xml;     // unsigned
    QString erro;
};

// The first RPS of the first batch as a DPS.  Refused, with the reason, when
// a value the DPS cannot go without is missing or unreadable.
ResultadoDps ConverteTx2Dps(const QString& textoTx2, const ParametrosDps& p);
// The same from the file (Windows-1252).
ResultadoDps ConverteArquivoTx2Dps(const QString& arquivoTx2, const ParametrosDps& p);

// The item of the municipal service list ("07.02", "0702", "702", "070201")
// as the 6-digit national service code (item, sub-item, national detail
// "01" when not given); empty when it is no such item.
QString CodigoTributacaoNacional(const QString& itemLista);

// ---- answers -------------------------------------------------------------------------------

struct NotaRespostaNfse {
    QString cnpj, inscricaoMunicipal, serieRps, numeroRps, numeroNfse, dataEmissao, codigoVerificacao, situacao,
        dataCancelamento, chaveCancelamento, tipo, motivo, xml;
    QString chaveAcesso;  // 50 digits
};
// Status of the answer: 1 in processing, 2 error, any other success.
struct ResultadoNfse {
    int status = 2;
    QString motivo;      // the rejections, one per line
    QString protocolo;   // the note's access key
    QVector<NotaRespostaNfse> notas;
};

// The national API's answer: the note it returned (status 0 with the note's
// number, key, DPS series and number, emission) or its rejections (status 2
// with every one in the motive); a call that did not reach the API is an
// error whose motive says why.
ResultadoNfse ResultadoNfseNacional(const nfsenac::RetornoNfseNacional& r);
// The result as CSV: a header line and one line per note (one line of the
// motive when none); fields separated by ";", lines ended by CR LF, a field
// holding ";", a quote or a line end in double quotes.
QString CsvResultadoNfse(const ResultadoNfse& r);

// The entities of an escaped XML turned back into characters.
QString DesescapaXmlNfse(const QString& texto);
// The leaf elements of an XML, first occurrence of each name.
QHash<QString, QString> FolhasNfse(const QByteArray& xml);
// Indented, two blanks per level; the text as given when it is no XML.
QString FormataXmlNfse(const QString& texto);

}  // namespace nfse
