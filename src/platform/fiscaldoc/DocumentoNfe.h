#pragma once
// The NF-e and NFC-e of layout 4.00 (models 55 and 65) as plain values, and
// their XML in the layout's element order.  The caller fills the values from
// its own data; this model knows only the layout: which groups exist, their
// order, and the decimals each value is printed with.  Money is fixed point
// with 4 decimals (Dinheiro); quantities and unit values keep 10 (Decimal10).
// An empty text or an unset optional leaves its optional element out.

#include "core/Dinheiro.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace nfe {

struct Endereco {
    QString xLgr, nro, xCpl, xBairro;
    QString cMun, xMun, UF, CEP;
    QString cPais = QStringLiteral("1058"), xPais = QStringLiteral("BRASIL");
    QString fone;
};

// NFref: a paper note of model 1/1A (refNF).
struct ReferenciaNotaPapel {
    int cUF = 0;
    QString AAMM;               // year and month of emission, "yymm"
    QString CNPJ;
    QString mod = QStringLiteral("01");
    int serie = 0;
    qint64 nNF = 0;
};

// NFref: a rural producer's note (refNFP).
struct ReferenciaProdutor {
    int cUF = 0;
    QString AAMM;
    QString CNPJ, CPF;          // one of them
    QString IE;                 // or "ISENTO"
    QString mod = QStringLiteral("04");
    int serie = 0;
    qint64 nNF = 0;
};

// NFref: a fiscal coupon (refECF).
struct ReferenciaCupom {
    QString mod = QStringLiteral("2D");  // "2B", "2C" or "2D"
    int nECF = 0;
    qint64 nCOO = 0;
};

// NFref: one of an NF-e/NFC-e key, a CT-e key (refCTe), a paper note, a
// producer's note or a coupon; the first one set is written.
struct Referencia {
    QString refNFe;
    QString refCTe;
    std::optional<ReferenciaNotaPapel> refNF;
    std::optional<ReferenciaProdutor> refNFP;
    std::optional<ReferenciaCupom> refECF;
};

struct Identificacao {
    int cUF = 0;
    int cNF = 0;              // 8-digit random code of the key
    QString natOp;
    int mod = 55;
    int serie = 1;
    qint64 nNF = 0;
    QDateTime dhEmi;          // written with its UTC offset
    QDateTime dhSaiEnt;       // model 55 only; invalid: absent
    int tpNF = 1;             // 0 entry, 1 exit
    int idDest = 1;
    QString cMunFG;
    int tpImp = 1;            // 4: NFC-e roll DANFE
    int tpEmis = 1;           // 9: NFC-e offline contingency
    int tpAmb = 2;            // 1 production, 2 homologation
    int finNFe = 1;
    int indFinal = 0;
    int indPres = 1;
    std::optional<int> indIntermed;
    int procEmi = 0;
    QString verProc;
    QDateTime dhCont;         // contingency: both or neither
    QString xJust;
    QVector<Referencia> referencias;
};

struct Emitente {
    QString CNPJ, xNome, xFant;
    Endereco endereco;
    QString IE, IEST, IM, CNAE;
    int CRT = 1;
};

struct Destinatario {
    QString CNPJ, CPF, idEstrangeiro, xNome;
    std::optional<Endereco> endereco;
    int indIEDest = 9;
    QString IE, email;
};

// ICMS of an item: the group's name ("ICMS00", "ICMS10", "ICMS30", "ICMS40",
// "ICMS51", "ICMS60", "ICMS90", "ICMSSN101", "ICMSSN102", "ICMSSN201",
// "ICMSSN202", "ICMSSN500", "ICMSSN900") picks the elements written, in the
// layout's order; fields the group has no element for are ignored.
struct Icms {
    QString grupo = QStringLiteral("ICMSSN102");
    int orig = 0;
    QString CST;    // CST groups
    QString CSOSN;  // Simples Nacional groups
    int modBC = 3;
    Dinheiro vBC, vICMS;
    Decimal10 pICMS, pRedBC;
    int modBCST = 4;
    Decimal10 pMVAST, pRedBCST, pICMSST;  // pRedBCST: written only when not zero
    Dinheiro vBCST, vICMSST;
    Decimal10 pCredSN;
    Dinheiro vCredICMSSN;
    Dinheiro vBCSTRet, vICMSSubstituto, vICMSSTRet;
    Decimal10 pST;
};

// The ICMS shared with the destination state of a sale to a final consumer
// of another state (ICMSUFDest).
struct IcmsUfDestino {
    Dinheiro vBCUFDest, vBCFCPUFDest;  // vBCFCPUFDest: written only when not zero
    Decimal10 pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart;
    Dinheiro vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

// PIS or COFINS by substitution (PISST, COFINSST): by rate or by quantity.
struct ContribuicaoSt {
    bool porQuantidade = false;
    Dinheiro vBC, valor;
    Decimal10 aliquota, qBCProd, vAliqProd;
};

// PIS or COFINS of an item: "Aliq" (CST 01, 02), "NT" (04 to 09) or "Outr".
struct Contribuicao {
    QString grupo = QStringLiteral("NT");
    QString CST = QStringLiteral("07");
    Dinheiro vBC, valor;
    Decimal10 aliquota;
};

// IPI of an item: CST 00, 49, 50 or 99 is taxed (IPITrib, by rate), any
// other code is not taxed (IPINT).
struct Ipi {
    QString cEnq = QStringLiteral("999");
    QString CST = QStringLiteral("99");
    Dinheiro vBC, vIPI;
    Decimal10 pIPI;
    bool tributado() const;
};

// Import tax of an item (II).
struct ImpostoImportacao {
    Dinheiro vBC, vDespAdu, vII, vIOF;
};

// ISSQN of a service item (written instead of ICMS).
struct Issqn {
    Dinheiro vBC, vISSQN;
    Decimal10 vAliq;
    QString cMunFG, cListServ;  // cListServ: "01.01" (a code without its dot gets one)
    Dinheiro vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    int indISS = 1;             // 1 due ... 7 suspended by process
    QString cServico, cMun, cPais;
    QString nProcesso;
    int indIncentivo = 2;       // 1 yes, 2 no
};

// Import declaration of an item, with its additions.
struct AdicaoImportacao {
    std::optional<int> nAdicao;
    int nSeqAdic = 1;
    QString cFabricante;
    Dinheiro vDescDI;           // written only when not zero
};

struct DeclaracaoImportacao {
    QString nDI;
    QDate dDI;
    QString xLocDesemb, UFDesemb;
    QDate dDesemb;
    int tpViaTransp = 1;        // 1 sea ... 13 others
    int tpIntermedio = 1;       // 1 own account, 2 by order, 3 to order
    QString cExportador;
    QVector<AdicaoImportacao> adicoes;
};

// Fuel of an item (comb) with the pump reading (encerrante).
struct Encerrante {
    int nBico = 0;
    std::optional<int> nBomba;
    int nTanque = 0;
    Decimal10 vEncIni, vEncFin;
};

struct Combustivel {
    qint64 cProdANP = 0;        // written with 9 digits
    QString descANP, UFCons;
    std::optional<Encerrante> encerrante;
};

struct Item {
    QString cProd, cEAN = QStringLiteral("SEM GTIN"), xProd, NCM, CEST, CFOP, uCom;
    Decimal10 qCom, vUnCom;
    Dinheiro vProd;
    QString cEANTrib = QStringLiteral("SEM GTIN"), uTrib;
    Decimal10 qTrib, vUnTrib;
    Dinheiro vFrete, vSeg, vDesc, vOutro;
    int indTot = 1;
    QVector<DeclaracaoImportacao> declaracoes;  // DI
    QString xPed, nItemPed;
    std::optional<Combustivel> combustivel;
    Dinheiro vTotTrib;
    bool informaTotTrib = false;
    Icms icms;                          // not written for a service (issqn set)
    std::optional<Ipi> ipi;
    std::optional<ImpostoImportacao> ii;
    std::optional<Issqn> issqn;
    Contribuicao pis, cofins;
    std::optional<ContribuicaoSt> pisSt, cofinsSt;
    std::optional<IcmsUfDestino> icmsUfDestino;
    QString infAdProd;
};

// The services' totals (ISSQNtot).
struct TotaisServicos {
    Dinheiro vServ, vBC, vISS, vPIS, vCOFINS;  // written only when not zero
    QDate dCompet;
};

struct Totais {  // ICMSTot
    Dinheiro vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet;
    Dinheiro vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
    bool informaTotTrib = false;
    // the destination state's share (written when informaUfDestino)
    Dinheiro vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    bool informaUfDestino = false;
    std::optional<TotaisServicos> servicos;
};

struct Volume {
    std::optional<qint64> qVol;
    QString esp, marca, nVol;
    std::optional<Decimal10> pesoL, pesoB;
};

struct Transporte {
    int modFrete = 9;
    QString CNPJ, CPF, xNome, IE, xEnder, xMun, UF;
    QString placa, placaUF, RNTC;
    QVector<Volume> volumes;
};

struct Duplicata {
    QString nDup;
    QDate dVenc;
    Dinheiro vDup;
};

struct Cobranca {
    QString nFat;
    Dinheiro vOrig, vDesc, vLiq;
    QVector<Duplicata> duplicatas;
};

struct Pagamento {  // detPag
    std::optional<int> indPag;
    QString tPag = QStringLiteral("01");  // 01 cash, 03 credit card, 04 debit card, 90 none ...
    QString xPag;
    Dinheiro vPag;
    // card: when tpIntegra is set the card group is written
    std::optional<int> tpIntegra;
    QString cardCNPJ, tBand, cAut;
};

struct Exportacao {
    QString UFSaidaPais, xLocExporta, xLocDespacho;
};

struct RespTecnico {
    QString CNPJ, xContato, email, fone;
};

struct Documento {
    Identificacao ide;
    Emitente emitente;
    std::optional<Destinatario> dest;
    QStringList autXML;  // CNPJ (14 digits) or CPF (11)
    QVector<Item> itens;
    Totais total;
    Transporte transp;
    std::optional<Cobranca> cobr;
    QVector<Pagamento> pagamentos;
    Dinheiro vTroco;
    QString infAdFisco, infCpl;
    std::optional<Exportacao> exporta;
    std::optional<RespTecnico> infRespTec;
    // NFC-e: written as infNFeSupl when qrCode is not empty.
    QString qrCode, urlChave;
};

// The own ICMS (vBC, vICMS) and the ICMS-ST (vBCST, vICMSST) the items
// write, as written (two decimals): an item whose group has no such element,
// or a service, adds nothing.  What the authority sums against ICMSTot.
struct IcmsDosItens {
    Dinheiro vBC, vICMS, vBCST, vICMSST;
};
IcmsDosItens SomaIcmsDosItens(const Documento& d);

// The note's total (vNF) as the authority adds up ICMSTot: vProd − vDesc −
// vICMSDeson + vST + vFCPST + vFrete + vSeg + vOutro + vII + vIPI +
// vIPIDevol, each as written (two decimals).  A service item's value is in
// vProd already (its item counts in the total, indTot 1): vServ is not
// added again.
Dinheiro ValorTotalNota(const Totais& t);

// The key and the check digit from the identification and issuer; fills
// ide.cDV's source (the key's last digit) as the result's last character.
QString ChaveDocumento(const Documento& d);

// The unsigned <NFe> element (infNFe with Id "NFe" + key), without the XML
// declaration when `declaracao` is false.
QByteArray GeraXmlNfe(const Documento& d, bool declaracao = true);

// Adds or replaces infNFeSupl of a (signed) NFe: it sits between infNFe and
// the Signature, outside what the signature covers.
QByteArray InsereInfNfeSupl(const QByteArray& xmlNfe, const QString& qrCode, const QString& urlChave);

// A value with the layout's decimals and a dot: 12,5 with 2 gives "12.50".
// Money rounds half away from zero.
QString DecimalXml(Dinheiro valor, int casas = 2);
QString DecimalXml(Decimal10 valor, int casas);
// The date-time with its offset: "2026-12-12T10:15:00-03:00".
QString DataHoraXml(const QDateTime& dh);

}  // namespace nfe
