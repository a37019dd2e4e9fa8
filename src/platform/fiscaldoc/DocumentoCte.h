#pragma once
// The CT-e (model 57) of layout 4.00, the only one the authorities take since
// February 2024, as plain values, and its XML in the layout's element order
// with the road modal and the QR code supplement.  The caller fills the
// values from its own records; this model knows the layout.  Some values the
// records hold have no element in the layout (the payment form, the
// insurance, and the road group's forecast date, full-load flag, CIOT, toll
// vouchers, vehicles, seals and drivers): they stay in the model, for the
// printout and for whoever reads them, and are not written.  Documents
// stored in 3.00 before the change are only read (key, protocol) and
// printed from their record, never written again in that layout.

#include "core/Dinheiro.h"
#include "platform/fiscaldoc/TiposTransporte.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

#include <optional>

namespace cte {

inline constexpr const char* VersaoLeiaute = "4.00";

using transporte::Endereco;
using transporte::UnidadeTransporte;

// A participant (taker of "toma4", sender, dispatcher, receiver, addressee).
struct Participante {
    QString CNPJ, CPF;   // digits; the CNPJ wins when both are set
    QString IE, xNome, xFant, fone, email;
    Endereco endereco;
};

struct Identificacao {
    int cUF = 0;
    QString CFOP;
    QString natOp;
    int forPag = 0;             // not in the layout
    int mod = 57;
    int serie = 1;
    qint64 nCT = 0;
    int cCT = 0;                // 8-digit numeric code of the key
    QDateTime dhEmi;
    int tpImp = 1;              // 1 portrait, 2 landscape
    int tpEmis = 1;             // 1 normal, 4 EPEC, 5 FSDA, 7 SVC-RS, 8 SVC-SP
    int tpAmb = 2;
    int tpCTe = 0;              // 0 normal, 1 complement, 3 substitute (4.00 has no annulment, 2)
    int procEmi = 0;
    QString verProc;
    QString refCTe;             // not in the layout
    QString cMunEnv, xMunEnv, UFEnv;
    QString modal = QStringLiteral("01");
    int tpServ = 0;
    QString cMunIni, xMunIni, UFIni;
    QString cMunFim, xMunFim, UFFim;
    int retira = 1;             // 0 the receiver collects, 1 not
    QString xDetRetira;
    int toma = 0;               // 0 sender ... 3 addressee, 4 other (toma4)
    std::optional<Participante> toma4;  // with toma 4: the taker's data
    QDateTime dhCont;           // contingency: both or neither
    QString xJust;
};

struct Observacao { QString xCampo, xTexto; };

// compl/Entrega.  The date and the time part are each one of the layout's
// kinds; "not informed" (or unset) leaves the whole group out, since the
// layout wants both parts once the group is there.
struct Entrega {
    enum class Data { Nenhuma, SemData, ComData, NoPeriodo, NaoInformado };
    enum class Hora { Nenhuma, SemHora, ComHora, NoIntervalo, NaoInformado };
    Data tipoData = Data::Nenhuma;
    int tpPer = 0;
    QDate dProg, dIni, dFim;
    Hora tipoHora = Hora::Nenhuma;
    int tpHor = 0;
    QTime hProg, hIni, hFim;
};

struct Complemento {
    QString xCaracAd, xCaracSer, xEmi;
    QString xOrig, xDest, xRota;
    QStringList passagens;      // fluxo/pass/xPass
    Entrega entrega;
    QString origCalc, destCalc, xObs;
    QVector<Observacao> obsCont, obsFisco;
};

struct Componente { QString xNome; Dinheiro vComp; };

// imp/ICMS: CST "00" (ICMS00), "40", "41" or "51" (ICMS45), "90" (ICMS90)
// or "SN" (ICMSSN, Simples Nacional).
struct Imposto {
    QString CST = QStringLiteral("00");
    Dinheiro vBC, vICMS;
    Decimal10 pICMS;
    Dinheiro vTotTrib;
    QString infAdFisco;
};

struct Quantidade {  // infCarga/infQ
    QString cUnid = QStringLiteral("00");  // 00 m³, 01 kg, 02 t, 03 unit, 04 l, 05 MMBTU
    QString tpMed;
    Decimal10 qCarga;
};

struct NotaReferenciada {  // infDoc/infNFe
    QString chave, PIN;
    QDate dPrev;
    QVector<UnidadeTransporte> unidades;
};

struct Seguro {  // not in the layout
    int respSeg = 0;
    QString xSeg, nApol, nAver;
    Dinheiro vCarga;
};

struct OrdemColeta {  // rodo/occ
    QString serie;
    qint64 nOcc = 0;
    QDate dEmi;
    QString CNPJ, cInt, IE, UF, fone;
};

using transporte::ValePedagio;
using transporte::Veiculo;
using transporte::Condutor;

struct Rodoviario {
    QString RNTRC;
    QVector<OrdemColeta> occ;
    // not in the layout:
    QDate dPrev;
    bool lota = false;
    QString CIOT;
    QVector<ValePedagio> valePed;
    QVector<Veiculo> veic;
    QStringList lacRodo;
    QVector<Condutor> moto;
};

struct Documento {
    Identificacao ide;
    Complemento complemento;
    bool informaCompl = false;  // the compl group written
    transporte::Emitente emitente;
    std::optional<Participante> rem, exped, receb, dest;
    Dinheiro vTPrest, vRec;
    QVector<Componente> componentes;
    Imposto imp;
    // infCTeNorm
    std::optional<Dinheiro> vCarga;
    QString proPred, xOutCat;
    QVector<Quantidade> infQ;
    QVector<NotaReferenciada> notas;
    QVector<Seguro> seguros;    // not in the layout
    Rodoviario rodo;
    QStringList autXML;         // CNPJ (14 digits) or CPF (11)
    int CRT = 3;                // emit/CRT: 1 Simples Nacional, 2 its excess, 3 normal regime, 4 MEI
    QString qrCodCTe;           // infCTeSupl: the consultation text (TextoQrCodeCte); required by the authority
};

// The text of the QR code: the authority's QR address followed by
// "?chCTe=<key>&tpAmb=<environment>".  Empty without an address or a
// 44-digit key.
QString TextoQrCodeCte(const QString& urlQrCode, const QString& chave, int tpAmb);
// The contingency forms without the authority (EPEC, FSDA) end the text with
// "&sign=" and the issuer's signature of the key (Base64 of SHA-1 with RSA):
// the reader of the QR code has no authorisation to look at, only the
// issuer's word.  Empty when either part is.
QString TextoQrCodeCteAssinado(const QString& textoQrCode, const QByteArray& assinaturaBase64);

// The 44 digits of the key from the identification and issuer.
QString ChaveDocumento(const Documento& d);

// The unsigned <CTe> element (infCte with Id "CTe" + key).
QByteArray GeraXmlCte(const Documento& d, bool declaracao = true);

// The CT-e and the road modal against the schemas of the folder (the
// package's cte_v4.00.xsd and cteModalRodoviario_v4.00.xsd); the modal sits
// in an open slot of the main schema, so it is checked on its own.  Works
// on a signed or unsigned document.
transporte::ResultadoConferencia ValidaXmlCte(const QByteArray& xml, const QString& pastaSchemas);

}  // namespace cte
