/*
 * Turns a filled Documento into the XML of an NF-e or NFC-e, building a libxml2 tree and
 * serialising it at the end. GeraXmlNfe derives the access key first, then hands each block of the
 * model to one Escreve function, which appends elements through an Escritor. Elements land in the
 * tree in the order of the calls, so the order of statements here is the layout's element order.
 * SomaIcmsDosItens and ValorTotalNota repeat the writers' choice of elements and two-decimal
 * rounding, so that totals agree with the printed items. InsereInfNfeSupl works on finished XML
 * instead, reparsing it to put in the QR code group.
 */
#include "platform/fiscaldoc/DocumentoNfe.h"

#include <cstdlib>

#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/LibXml.h"

#include <QTimeZone>

using namespace fiscaldoc_detalhe;

namespace nfe {

namespace {

// Formats a fixed-point integer without going through floating point. The value has `escala`
// implied decimals and is printed with `casas`: 125000 at scale 4 with 2 places is divided by 100
// to 1250, then split by 100 into "12.50". Asking for more places than the scale pads zeros on the
// right.
QString DecimalEscala(qint64 unidades, int escala, int casas) {
    const bool negativo = unidades < 0;
    // Work on the magnitude in unsigned arithmetic: no value of the range overflows.
    quint64 v = negativo ? quint64(0) - quint64(unidades) : quint64(unidades);
    // Fewer places than stored: divide the surplus digits off and round half away from zero, since
    // v is a magnitude. At scale 4 to 2 places, 12350 leaves remainder 50 and becomes 124 (1.24),
    // while 12345 leaves 45 and stays 123 (1.23).
    if (casas < escala) {
        quint64 div = 1;
        for (int i = casas; i < escala; ++i) div *= 10;
        v = v / div + ((v % div) * 2 >= div ? 1 : 0);
    }
    quint64 pot = 1;
    // Decimals that v really holds after the rounding; the rest up to `casas` are filled with
    // zeros below.
    const int usadas = std::min(casas, escala);
    for (int i = 0; i < usadas; ++i) pot *= 10;
    QString t = QString::number(v / pot);
    if (casas > 0) {
        // The padding restores the zeros the remainder loses: 105 with two places gives remainder
        // 5, which must print as "05" for 1.05. With no decimals held, the fraction comes from the
        // filler alone.
        QString frac = usadas > 0 ? QString::number(v % pot).rightJustified(usadas, u'0') : QString();
        frac += QString(casas - usadas, u'0');
        t += u'.' + frac;
    }
    // The sign is decided after rounding, so -0.004 with two places prints "0.00" and not "-0.00".
    return (negativo && v != 0 ? QStringLiteral("-") : QString()) + t;
}

// A value of up to `maximo` decimals written with at least `minimo`: the
// layout's "v" types (qCom, vUnCom) take the trailing zeros off.
QString DecimalVariavel(Decimal10 valor, int minimo, int maximo) {
    // Prints at full width first and then trims: 12.5 with 2 to 10 decimals starts as
    // "12.5000000000" and stops at "12.50".
    QString t = DecimalXml(valor, maximo);
    const qsizetype ponto = t.indexOf(u'.');
    // Without a dot the zeros belong to the integer part, and trimming would turn "100" into "1".
    if (ponto < 0) return t;
    while (t.size() - ponto - 1 > minimo && t.endsWith(u'0')) t.chop(1);
    // With a minimum of 0 a whole number loses all its decimals, and the dot left behind ("3.")
    // goes too.
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

// Light handle on one element of the tree, cheap to copy because it does not own the node. The
// writing methods return the same handle, so calls chain and each adds the next child in order.
class Escritor {
public:
    explicit Escritor(xmlNode* no) : no_(no) {}
    // A null namespace makes libxml2 give the child its parent's namespace. The element is in the
    // tree as soon as this returns, so an optional group must be tested before calling, or an
    // empty element stays behind.
    Escritor filho(const char* nome) const { return Escritor(xmlNewChild(no_, nullptr, X(nome), nullptr)); }
    // Always written.
    const Escritor& sempre(const char* nome, const QString& valor) const {
        // xmlNewTextChild escapes characters such as & and <, which xmlNewChild would read as
        // markup in its content. libxml2 copies the text, so the temporary UTF-8 buffer need only
        // last for this call.
        xmlNewTextChild(no_, nullptr, X(nome), X(valor.toUtf8().constData()));
        return *this;
    }
    // Written only when not empty.
    const Escritor& opc(const char* nome, const QString& valor) const {
        if (!valor.isEmpty()) sempre(nome, valor);
        return *this;
    }
    const Escritor& num(const char* nome, qint64 v) const { return sempre(nome, QString::number(v)); }
    const Escritor& din(const char* nome, Dinheiro v, int casas = 2) const { return sempre(nome, DecimalXml(v, casas)); }
    // Meant for amounts whose absence equals zero; where a printed zero matters, use `din`.
    const Escritor& dinOpc(const char* nome, Dinheiro v, int casas = 2) const {
        if (v != Dinheiro()) din(nome, v, casas);
        return *this;
    }
    const Escritor& pct(const char* nome, Decimal10 v, int casas = 4) const { return sempre(nome, DecimalXml(v, casas)); }
    void atributo(const char* nome, const QString& valor) const {
        xmlNewProp(no_, X(nome), X(valor.toUtf8().constData()));
    }
    xmlNode* no() const { return no_; }

private:
    xmlNode* no_;
};

void EscreveEndereco(const Escritor& e, const Endereco& end, bool emitente) {
    e.sempre("xLgr", end.xLgr).sempre("nro", end.nro).opc("xCpl", end.xCpl).sempre("xBairro", end.xBairro)
        .sempre("cMun", end.cMun).sempre("xMun", end.xMun).sempre("UF", end.UF);
    // The issuer's CEP is written even when empty, while a recipient's may be left out.
    if (emitente) e.sempre("CEP", end.CEP); else e.opc("CEP", end.CEP);
    e.opc("cPais", end.cPais).opc("xPais", end.xPais).opc("fone", end.fone);
}

// Fills one NFref, which holds a single kind of reference, so the first one found ends the chain.
// The precedence is refNFe, refNF, refNFP, refCTe, refECF.
void EscreveReferencia(const Escritor& ref, const Referencia& r) {
    if (!r.refNFe.isEmpty()) {
        ref.sempre("refNFe", r.refNFe);
    } else if (r.refNF) {
        const ReferenciaNotaPapel& n = *r.refNF;
        ref.filho("refNF").num("cUF", n.cUF).sempre("AAMM", n.AAMM).sempre("CNPJ", n.CNPJ).sempre("mod", n.mod)
            .num("serie", n.serie).num("nNF", n.nNF);
    } else if (r.refNFP) {
        const ReferenciaProdutor& n = *r.refNFP;
        Escritor g = ref.filho("refNFP");
        g.num("cUF", n.cUF).sempre("AAMM", n.AAMM);
        if (!n.CNPJ.isEmpty()) g.sempre("CNPJ", n.CNPJ); else g.sempre("CPF", n.CPF);
        g.sempre("IE", n.IE).sempre("mod", n.mod).num("serie", n.serie).num("nNF", n.nNF);
    } else if (!r.refCTe.isEmpty()) {
        ref.sempre("refCTe", r.refCTe);
    } else if (r.refECF) {
        ref.filho("refECF").sempre("mod", r.refECF->mod).num("nECF", r.refECF->nECF).num("nCOO", r.refECF->nCOO);
    }
}

// Needs the finished key because cDV is its last digit. The values that also form the key (cUF,
// mod, serie, nNF, tpEmis, cNF) come from the same Identificacao that ChaveDocumento reads.
void EscreveIde(const Escritor& ide, const Identificacao& i, const QString& chave) {
    // The key's code has eight digits, so a cNF of 1234 is written "00001234".
    ide.num("cUF", i.cUF).sempre("cNF", QString::number(i.cNF).rightJustified(8, u'0')).sempre("natOp", i.natOp)
        .num("mod", i.mod).num("serie", i.serie).num("nNF", i.nNF).sempre("dhEmi", DataHoraXml(i.dhEmi));
    if (i.dhSaiEnt.isValid()) ide.sempre("dhSaiEnt", DataHoraXml(i.dhSaiEnt));
    ide.num("tpNF", i.tpNF).num("idDest", i.idDest).sempre("cMunFG", i.cMunFG).num("tpImp", i.tpImp)
        .num("tpEmis", i.tpEmis).sempre("cDV", chave.right(1)).num("tpAmb", i.tpAmb).num("finNFe", i.finNFe)
        .num("indFinal", i.indFinal).num("indPres", i.indPres);
    if (i.indIntermed) ide.num("indIntermed", *i.indIntermed);
    ide.num("procEmi", i.procEmi).sempre("verProc", i.verProc);
    // The contingency date decides for both elements; an xJust without a valid dhCont is not
    // written.
    if (i.dhCont.isValid()) ide.sempre("dhCont", DataHoraXml(i.dhCont)).sempre("xJust", i.xJust);
    // Each reference gets an NFref of its own.
    for (const Referencia& r : i.referencias) EscreveReferencia(ide.filho("NFref"), r);
}

// Whether the group writes the own ICMS (vBC, vICMS) and the ICMS-ST
// (vBCST, vICMSST); the groups where they are optional write them when there
// is a base.
bool EscreveIcmsProprio(const Icms& c) {
    const QString& g = c.grupo;
    // EscreveIcms writes the own ICMS of these groups without asking this function, so a group
    // added to or removed from this list needs the same change there, or SomaIcmsDosItens would
    // add up something the items do not show.
    if (g == u"ICMS00" || g == u"ICMS20" || g == u"ICMS10" || g == u"ICMS70") return true;
    return (g == u"ICMS51" || g == u"ICMS90" || g == u"ICMSSN900") && c.vBC != Dinheiro();
}
bool EscreveIcmsSt(const Icms& c) {
    const QString& g = c.grupo;
    // The same agreement with EscreveIcms holds for this list and the ICMS-ST elements.
    if (g == u"ICMS10" || g == u"ICMS70" || g == u"ICMS30" || g == u"ICMSSN201" || g == u"ICMSSN202") return true;
    return (g == u"ICMS90" || g == u"ICMSSN900") && c.vBCST != Dinheiro();
}

// The elements each ICMS group has, in the layout's order.
void EscreveIcms(const Escritor& imposto, const Icms& c) {
    // The group name itself becomes the tag, so it must be a valid layout name. A group with no
    // branch below, such as ICMSSN102, gets only the origin and its code.
    Escritor g = imposto.filho("ICMS").filho(c.grupo.toUtf8().constData());
    const QString& grupo = c.grupo;
    g.num("orig", c.orig);
    if (grupo.startsWith(u"ICMSSN")) {
        g.sempre("CSOSN", c.CSOSN);
        // The ICMS-ST block shared by ICMSSN201, ICMSSN202 and ICMSSN900; the CST groups below
        // write theirs inline.
        const auto st = [&] {
            g.num("modBCST", c.modBCST).pct("pMVAST", c.pMVAST);
            if (c.pRedBCST != Decimal10()) g.pct("pRedBCST", c.pRedBCST);
            g.din("vBCST", c.vBCST).pct("pICMSST", c.pICMSST).din("vICMSST", c.vICMSST);
        };
        if (grupo == u"ICMSSN101") {
            g.pct("pCredSN", c.pCredSN).din("vCredICMSSN", c.vCredICMSSN);
        } else if (grupo == u"ICMSSN201") {
            st();
            g.pct("pCredSN", c.pCredSN).din("vCredICMSSN", c.vCredICMSSN);
        } else if (grupo == u"ICMSSN202") {
            st();
        } else if (grupo == u"ICMSSN500") {
            // The four retained values go together or not at all; either the base or the tax being
            // nonzero brings in the whole set.
            if (c.vBCSTRet != Dinheiro() || c.vICMSSTRet != Dinheiro())
                g.din("vBCSTRet", c.vBCSTRet).pct("pST", c.pST).din("vICMSSubstituto", c.vICMSSubstituto)
                    .din("vICMSSTRet", c.vICMSSTRet);
        } else if (grupo == u"ICMSSN900") {
            if (EscreveIcmsProprio(c))
                g.num("modBC", c.modBC).din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS);
            if (EscreveIcmsSt(c)) st();
            // Here the credit hangs on its rate, unlike ICMSSN101 and ICMSSN201, which write it
            // even when zero.
            if (c.pCredSN != Decimal10()) g.pct("pCredSN", c.pCredSN).din("vCredICMSSN", c.vCredICMSSN);
        }
        return;
    }
    g.sempre("CST", c.CST);
    if (grupo == u"ICMS00") {
        g.num("modBC", c.modBC).din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS);
    } else if (grupo == u"ICMS20") {
        g.num("modBC", c.modBC).pct("pRedBC", c.pRedBC).din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS);
    } else if (grupo == u"ICMS10" || grupo == u"ICMS70") {
        // ICMS70 is ICMS10 plus the reduction of the base, which has to sit between modBC and vBC.
        g.num("modBC", c.modBC);
        if (grupo == u"ICMS70") g.pct("pRedBC", c.pRedBC);
        g.din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS).num("modBCST", c.modBCST)
            .pct("pMVAST", c.pMVAST);
        if (c.pRedBCST != Decimal10()) g.pct("pRedBCST", c.pRedBCST);
        g.din("vBCST", c.vBCST).pct("pICMSST", c.pICMSST).din("vICMSST", c.vICMSST);
    } else if (grupo == u"ICMS60") {
        if (c.vBCSTRet != Dinheiro() || c.vICMSSTRet != Dinheiro())
            g.din("vBCSTRet", c.vBCSTRet).pct("pST", c.pST).din("vICMSSubstituto", c.vICMSSubstituto)
                .din("vICMSSTRet", c.vICMSSTRet);
    } else if (grupo == u"ICMS30") {
        g.num("modBCST", c.modBCST).pct("pMVAST", c.pMVAST);
        if (c.pRedBCST != Decimal10()) g.pct("pRedBCST", c.pRedBCST);
        g.din("vBCST", c.vBCST).pct("pICMSST", c.pICMSST).din("vICMSST", c.vICMSST);
    } else if (grupo == u"ICMS51") {
        // Without a base, ICMS51 ends after the CST; with one, the reduction is still written only
        // when not zero.
        if (EscreveIcmsProprio(c)) {
            g.num("modBC", c.modBC);
            if (c.pRedBC != Decimal10()) g.pct("pRedBC", c.pRedBC);
            g.din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS);
        }
    } else if (grupo == u"ICMS90") {
        // The own ICMS and the ICMS-ST are independent here: the item may show either, both or
        // neither, each according to its own base.
        if (EscreveIcmsProprio(c))
            g.num("modBC", c.modBC).din("vBC", c.vBC).pct("pICMS", c.pICMS).din("vICMS", c.vICMS);
        if (EscreveIcmsSt(c)) {
            g.num("modBCST", c.modBCST).pct("pMVAST", c.pMVAST);
            if (c.pRedBCST != Decimal10()) g.pct("pRedBCST", c.pRedBCST);
            g.din("vBCST", c.vBCST).pct("pICMSST", c.pICMSST).din("vICMSST", c.vICMSST);
        }
    }
    // ICMS40 (CST 40, 41, 50) carries only origin and CST here.
}

// Builds the tag names from the tax name, so one function serves PIS and COFINS: "PIS" with group
// "Aliq" gives PIS/PISAliq holding CST, vBC, pPIS and vPIS.
void EscreveContribuicao(const Escritor& imposto, const char* nome, const Contribuicao& c) {
    const QByteArray n(nome);
    Escritor g = imposto.filho(nome).filho((n + c.grupo.toUtf8()).constData());
    g.sempre("CST", c.CST);
    // The not-taxed group has no base, rate or value, so whatever the model holds in them is
    // ignored.
    if (c.grupo == u"NT") return;
    g.din("vBC", c.vBC).pct(("p" + n).constData(), c.aliquota).din(("v" + n).constData(), c.valor);
}

// Unlike EscreveContribuicao, this has no inner group: the elements sit directly in PISST or
// COFINSST. Either quantity and amount per unit, or base and rate, come before the value.
void EscreveContribuicaoSt(const Escritor& imposto, const char* nome, const ContribuicaoSt& c) {
    const QByteArray n(nome);
    Escritor g = imposto.filho((n + "ST").constData());
    if (c.porQuantidade)
        g.sempre("qBCProd", DecimalXml(c.qBCProd, 4)).sempre("vAliqProd", DecimalXml(c.vAliqProd, 4));
    else
        g.din("vBC", c.vBC).pct(("p" + n).constData(), c.aliquota);
    g.din(("v" + n).constData(), c.valor);
}

void EscreveIcmsUfDestino(const Escritor& imposto, const IcmsUfDestino& u) {
    Escritor g = imposto.filho("ICMSUFDest");
    g.din("vBCUFDest", u.vBCUFDest);
    if (u.vBCFCPUFDest != Dinheiro()) g.din("vBCFCPUFDest", u.vBCFCPUFDest);
    // pICMSInter takes two decimals, unlike the other rates of this group, which are printed with
    // four.
    g.pct("pFCPUFDest", u.pFCPUFDest).pct("pICMSUFDest", u.pICMSUFDest).pct("pICMSInter", u.pICMSInter, 2)
        .pct("pICMSInterPart", u.pICMSInterPart).din("vFCPUFDest", u.vFCPUFDest).din("vICMSUFDest", u.vICMSUFDest)
        .din("vICMSUFRemet", u.vICMSUFRemet);
}

void EscreveIpi(const Escritor& imposto, const Ipi& ipi) {
    Escritor g = imposto.filho("IPI");
    g.sempre("cEnq", ipi.cEnq);
    // Ipi::tributado picks between the two groups; in IPINT the base, rate and value are dropped.
    if (ipi.tributado())
        g.filho("IPITrib").sempre("CST", ipi.CST).din("vBC", ipi.vBC).pct("pIPI", ipi.pIPI).din("vIPI", ipi.vIPI);
    else
        g.filho("IPINT").sempre("CST", ipi.CST);
}

// Brings a service code to the form "NN.NN": "1.01" becomes "01.01" through the dot branch, and
// "0101" becomes "01.01" by splitting after the second digit.
QString CodigoListaServico(const QString& codigo) {
    const QString c = codigo.trimmed();
    // The service list is kept as the law numbers its items ("1.01"); the
    // layout takes two digits on each side of the dot.
    const qsizetype ponto = c.indexOf(u'.');
    if (ponto > 0) {
        const QString item = c.left(ponto), sub = c.mid(ponto + 1);
        return item.rightJustified(2, u'0') + u'.' + sub.rightJustified(2, u'0');
    }
    // Without a dot, only four characters can be split without doubt; "101" could be 1.01 or 10.1,
    // so it is returned as it came.
    if (c.size() != 4) return c;
    return c.left(2) + u'.' + c.mid(2);
}

void EscreveIssqn(const Escritor& imposto, const Issqn& s) {
    Escritor g = imposto.filho("ISSQN");
    g.din("vBC", s.vBC).pct("vAliq", s.vAliq).din("vISSQN", s.vISSQN).sempre("cMunFG", s.cMunFG)
        .sempre("cListServ", CodigoListaServico(s.cListServ)).dinOpc("vDeducao", s.vDeducao).dinOpc("vOutro", s.vOutro)
        .dinOpc("vDescIncond", s.vDescIncond).dinOpc("vDescCond", s.vDescCond).dinOpc("vISSRet", s.vISSRet)
        .num("indISS", s.indISS).opc("cServico", s.cServico).opc("cMun", s.cMun).opc("cPais", s.cPais)
        .opc("nProcesso", s.nProcesso).num("indIncentivo", s.indIncentivo);
}

// Writes one DI with its additions nested inside it, after the declaration's own fields. An
// invalid date formats as empty text and so gives an empty element.
void EscreveDeclaracao(const Escritor& prod, const DeclaracaoImportacao& di) {
    Escritor g = prod.filho("DI");
    g.sempre("nDI", di.nDI).sempre("dDI", di.dDI.toString(QStringLiteral("yyyy-MM-dd"))).sempre("xLocDesemb", di.xLocDesemb)
        .sempre("UFDesemb", di.UFDesemb).sempre("dDesemb", di.dDesemb.toString(QStringLiteral("yyyy-MM-dd")))
        .num("tpViaTransp", di.tpViaTransp).num("tpIntermedio", di.tpIntermedio).sempre("cExportador", di.cExportador);
    for (const AdicaoImportacao& a : di.adicoes) {
        Escritor adi = g.filho("adi");
        if (a.nAdicao) adi.num("nAdicao", *a.nAdicao);
        adi.num("nSeqAdic", a.nSeqAdic).sempre("cFabricante", a.cFabricante).dinOpc("vDescDI", a.vDescDI);
    }
}

void EscreveCombustivel(const Escritor& prod, const Combustivel& c) {
    Escritor g = prod.filho("comb");
    // The product code is held as a number, so the padding brings back any leading zeros of its
    // nine digits.
    g.sempre("cProdANP", QString::number(c.cProdANP).rightJustified(9, u'0')).sempre("descANP", c.descANP)
        .sempre("UFCons", c.UFCons);
    if (c.encerrante) {
        const Encerrante& e = *c.encerrante;
        Escritor enc = g.filho("encerrante");
        enc.num("nBico", e.nBico);
        if (e.nBomba) enc.num("nBomba", *e.nBomba);
        enc.num("nTanque", e.nTanque).sempre("vEncIni", DecimalXml(e.vEncIni, 3)).sempre("vEncFin", DecimalXml(e.vEncFin, 3));
    }
}

// Writes the three parts of a det in order: prod, imposto and the free text. The item's issqn
// decides which taxes go into imposto.
void EscreveItem(const Escritor& det, const Item& it) {
    Escritor prod = det.filho("prod");
    // Taxable unit, quantity and unit value each fall back on their commercial counterpart when
    // empty or zero, so a caller selling and taxing in the same unit fills just one set.
    // Quantities drop all trailing zeros (10 gives "10"); unit values keep at least two decimals
    // (1.5 gives "1.50").
    prod.sempre("cProd", it.cProd).sempre("cEAN", it.cEAN).sempre("xProd", it.xProd).sempre("NCM", it.NCM)
        .opc("CEST", it.CEST).sempre("CFOP", it.CFOP).sempre("uCom", it.uCom)
        .sempre("qCom", DecimalVariavel(it.qCom, 0, 4)).sempre("vUnCom", DecimalVariavel(it.vUnCom, 2, 10))
        .din("vProd", it.vProd).sempre("cEANTrib", it.cEANTrib).sempre("uTrib", it.uTrib.isEmpty() ? it.uCom : it.uTrib)
        .sempre("qTrib", DecimalVariavel(it.qTrib == Decimal10() ? it.qCom : it.qTrib, 0, 4))
        .sempre("vUnTrib", DecimalVariavel(it.vUnTrib == Decimal10() ? it.vUnCom : it.vUnTrib, 2, 10))
        .dinOpc("vFrete", it.vFrete).dinOpc("vSeg", it.vSeg).dinOpc("vDesc", it.vDesc).dinOpc("vOutro", it.vOutro)
        .num("indTot", it.indTot);
    // Import declarations come after indTot and before the order data, and fuel closes prod.
    for (const DeclaracaoImportacao& di : it.declaracoes) EscreveDeclaracao(prod, di);
    prod.opc("xPed", it.xPed).opc("nItemPed", it.nItemPed);
    if (it.combustivel) EscreveCombustivel(prod, *it.combustivel);
    Escritor imposto = det.filho("imposto");
    // A flag decides rather than the amount, so that a tax burden of zero can still be stated.
    if (it.informaTotTrib) imposto.din("vTotTrib", it.vTotTrib);
    if (it.issqn) {
        // A service: IPI and ISSQN, no ICMS.
        if (it.ipi) EscreveIpi(imposto, *it.ipi);
        EscreveIssqn(imposto, *it.issqn);
    } else {
        // For goods, the import tax follows the IPI. On a service item a filled `ii` is not
        // written.
        EscreveIcms(imposto, it.icms);
        if (it.ipi) EscreveIpi(imposto, *it.ipi);
        if (it.ii)
            imposto.filho("II").din("vBC", it.ii->vBC).din("vDespAdu", it.ii->vDespAdu).din("vII", it.ii->vII)
                .din("vIOF", it.ii->vIOF);
    }
    EscreveContribuicao(imposto, "PIS", it.pis);
    if (it.pisSt) EscreveContribuicaoSt(imposto, "PIS", *it.pisSt);
    EscreveContribuicao(imposto, "COFINS", it.cofins);
    if (it.cofinsSt) EscreveContribuicaoSt(imposto, "COFINS", *it.cofinsSt);
    // A service has no ICMS to share with the destination state, so the group is skipped even if
    // it was filled.
    if (it.icmsUfDestino && !it.issqn) EscreveIcmsUfDestino(imposto, *it.icmsUfDestino);
    det.opc("infAdProd", it.infAdProd);
}

// The ICMSTot amounts are written even when zero; only the destination state's share and vTotTrib
// depend on their flags. ISSQNtot is a sibling of ICMSTot, not a child.
void EscreveTotal(const Escritor& total, const Totais& t) {
    Escritor g = total.filho("ICMSTot");
    g.din("vBC", t.vBC).din("vICMS", t.vICMS).din("vICMSDeson", t.vICMSDeson);
    if (t.informaUfDestino)
        g.din("vFCPUFDest", t.vFCPUFDest).din("vICMSUFDest", t.vICMSUFDest).din("vICMSUFRemet", t.vICMSUFRemet);
    g.din("vFCP", t.vFCP)
        .din("vBCST", t.vBCST).din("vST", t.vST).din("vFCPST", t.vFCPST).din("vFCPSTRet", t.vFCPSTRet)
        .din("vProd", t.vProd).din("vFrete", t.vFrete).din("vSeg", t.vSeg).din("vDesc", t.vDesc)
        .din("vII", t.vII).din("vIPI", t.vIPI).din("vIPIDevol", t.vIPIDevol).din("vPIS", t.vPIS)
        .din("vCOFINS", t.vCOFINS).din("vOutro", t.vOutro).din("vNF", t.vNF);
    if (t.informaTotTrib) g.din("vTotTrib", t.vTotTrib);
    if (t.servicos) {
        const TotaisServicos& s = *t.servicos;
        total.filho("ISSQNtot").dinOpc("vServ", s.vServ).dinOpc("vBC", s.vBC).dinOpc("vISS", s.vISS)
            .dinOpc("vPIS", s.vPIS).dinOpc("vCOFINS", s.vCOFINS).sempre("dCompet", s.dCompet.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

void EscreveTransporte(const Escritor& transp, const Transporte& t) {
    transp.num("modFrete", t.modFrete);
    // The name, CNPJ or CPF opens the carrier group; an address or IE alone does not.
    if (!t.xNome.isEmpty() || !t.CNPJ.isEmpty() || !t.CPF.isEmpty()) {
        Escritor tr = transp.filho("transporta");
        if (!t.CNPJ.isEmpty()) tr.sempre("CNPJ", t.CNPJ); else tr.opc("CPF", t.CPF);
        tr.opc("xNome", t.xNome).opc("IE", t.IE).opc("xEnder", t.xEnder).opc("xMun", t.xMun).opc("UF", t.UF);
    }
    // The plate stands for the vehicle: without it, the state and RNTC are not written.
    if (!t.placa.isEmpty()) transp.filho("veicTransp").sempre("placa", t.placa).opc("UF", t.placaUF).opc("RNTC", t.RNTC);
    for (const Volume& v : t.volumes) {
        Escritor vol = transp.filho("vol");
        if (v.qVol) vol.num("qVol", *v.qVol);
        vol.opc("esp", v.esp).opc("marca", v.marca).opc("nVol", v.nVol);
        if (v.pesoL) vol.sempre("pesoL", DecimalXml(*v.pesoL, 3));
        if (v.pesoB) vol.sempre("pesoB", DecimalXml(*v.pesoB, 3));
    }
}

void EscreveCobranca(const Escritor& cobr, const Cobranca& c) {
    // Invoice and instalments are independent: an empty nFat skips just the invoice, and the dup
    // elements still follow.
    if (!c.nFat.isEmpty())
        cobr.filho("fat").sempre("nFat", c.nFat).din("vOrig", c.vOrig).din("vDesc", c.vDesc).din("vLiq", c.vLiq);
    for (const Duplicata& d : c.duplicatas)
        cobr.filho("dup").sempre("nDup", d.nDup).sempre("dVenc", d.dVenc.toString(QStringLiteral("yyyy-MM-dd")))
            .din("vDup", d.vDup);
}

// Takes the whole Documento because the change (vTroco) belongs to the note, not to one payment.
// It goes after the last detPag.
void EscrevePagamentos(const Escritor& pag, const Documento& d) {
    for (const Pagamento& p : d.pagamentos) {
        Escritor det = pag.filho("detPag");
        if (p.indPag) det.num("indPag", *p.indPag);
        det.sempre("tPag", p.tPag).opc("xPag", p.xPag).din("vPag", p.vPag);
        // Setting tpIntegra is what opens the card group; the other card fields are ignored
        // without it.
        if (p.tpIntegra) {
            Escritor card = det.filho("card");
            card.num("tpIntegra", *p.tpIntegra).opc("CNPJ", p.cardCNPJ).opc("tBand", p.tBand).opc("cAut", p.cAut);
        }
    }
    if (d.vTroco != Dinheiro()) pag.din("vTroco", d.vTroco);
}

}  // namespace

bool Ipi::tributado() const {
    const QString c = CST.trimmed();
    return c == u"00" || c == u"49" || c == u"50" || c == u"99";
}

// Follows EscreveItem and EscreveIcms: an amount counts only if its element is written, which the
// two shared predicates decide. Each amount is rounded before adding, as the printed items are:
// three bases of 10.004 give 30.00, where rounding the sum would give 30.01.
IcmsDosItens SomaIcmsDosItens(const Documento& d) {
    IcmsDosItens s;
    for (const Item& it : d.itens) {
        // EscreveItem writes no ICMS for a service, even if its `icms` holds values.
        if (it.issqn) continue;
        const Icms& c = it.icms;
        if (EscreveIcmsProprio(c)) {
            s.vBC += c.vBC.arredondado(2);
            s.vICMS += c.vICMS.arredondado(2);
        }
        if (EscreveIcmsSt(c)) {
            s.vBCST += c.vBCST.arredondado(2);
            s.vICMSST += c.vICMSST.arredondado(2);
        }
    }
    return s;
}

// Rounds each part before adding, to match what EscreveTotal prints: products of 10.004 plus
// freight of 5.004 give 15.00, not 15.01. It does not read t.vNF, so the caller can use the result
// to fill it.
Dinheiro ValorTotalNota(const Totais& t) {
    const auto v = [](Dinheiro d) { return d.arredondado(2); };
    return v(t.vProd) - v(t.vDesc) - v(t.vICMSDeson) + v(t.vST) + v(t.vFCPST) + v(t.vFrete) + v(t.vSeg) +
           v(t.vOutro) + v(t.vII) + v(t.vIPI) + v(t.vIPIDevol);
}

QString DecimalXml(Dinheiro valor, int casas) { return DecimalEscala(valor.unidades(), Dinheiro::Casas, casas); }
QString DecimalXml(Decimal10 valor, int casas) { return DecimalEscala(valor.unidades(), Decimal10::Casas, casas); }

QString DataHoraXml(const QDateTime& dh) {
    // The layouts want the offset written out: a clock on UTC is "+00:00", never "Z".
    const int deslocamento = dh.offsetFromUtc();
    // Splitting the magnitude keeps the minutes positive; the sign is put back separately. An
    // offset of -12600 seconds is 210 minutes and prints "-03:30".
    const int minutos = std::abs(deslocamento) / 60;
    return dh.toOffsetFromUtc(deslocamento).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (deslocamento < 0 ? u'-' : u'+') + QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Gathers the key's parts from the model. The emission date is the calendar day on dhEmi's own
// clock, the same day that dhEmi shows in the XML. Changing any of these fields changes the key,
// so they must be final before the XML or a QR code is made from it.
QString ChaveDocumento(const Documento& d) {
    PartesChaveAcesso p;
    p.cUF = d.ide.cUF;
    p.emissao = d.ide.dhEmi.date();
    p.cnpjCpf = d.emitente.CNPJ;
    p.modelo = d.ide.mod;
    p.serie = d.ide.serie;
    p.numero = d.ide.nNF;
    p.tpEmis = d.ide.tpEmis;
    p.codigoNumerico = d.ide.cNF;
    return MontaChaveAcesso(p);
}

QByteArray GeraXmlNfe(const Documento& d, bool declaracao) {
    IniciaLibXml();
    // Computed once and used for both the Id attribute and cDV, so the two agree.
    const QString chave = ChaveDocumento(d);
    Doc doc(xmlNewDoc(X("1.0")));
    xmlNode* raiz = xmlNewNode(nullptr, X("NFe"));
    // The namespace must be on the root before the first child is added, because children inherit
    // it at creation.
    xmlSetNs(raiz, xmlNewNs(raiz, X("http://www.portalfiscal.inf.br/nfe"), nullptr));
    xmlDocSetRootElement(doc.get(), raiz);
    Escritor inf = Escritor(raiz).filho("infNFe");
    inf.atributo("versao", QStringLiteral("4.00"));
    inf.atributo("Id", IdNfe(chave));

    EscreveIde(inf.filho("ide"), d.ide, chave);

    Escritor emi = inf.filho("emit");
    emi.sempre("CNPJ", d.emitente.CNPJ).sempre("xNome", d.emitente.xNome).opc("xFant", d.emitente.xFant);
    EscreveEndereco(emi.filho("enderEmit"), d.emitente.endereco, true);
    emi.sempre("IE", d.emitente.IE).opc("IEST", d.emitente.IEST);
    // CNAE goes out only together with IM; a CNAE without IM is left out.
    if (!d.emitente.IM.isEmpty()) emi.sempre("IM", d.emitente.IM).opc("CNAE", d.emitente.CNAE);
    emi.num("CRT", d.emitente.CRT);

    if (d.dest) {
        const Destinatario& de = *d.dest;
        Escritor dest = inf.filho("dest");
        // One identification is written, CNPJ before CPF. With both empty, idEstrangeiro is
        // written even if it is empty too.
        if (!de.CNPJ.isEmpty()) dest.sempre("CNPJ", de.CNPJ);
        else if (!de.CPF.isEmpty()) dest.sempre("CPF", de.CPF);
        else dest.sempre("idEstrangeiro", de.idEstrangeiro);
        dest.opc("xNome", de.xNome);
        if (de.endereco) EscreveEndereco(dest.filho("enderDest"), *de.endereco, false);
        dest.num("indIEDest", de.indIEDest).opc("IE", de.IE).opc("email", de.email);
    }
    // The length tells the two kinds apart: 11 characters make a CPF, any other length a CNPJ.
    for (const QString& doc : d.autXML) inf.filho("autXML").sempre(doc.size() == 11 ? "CPF" : "CNPJ", doc);

    for (int i = 0; i < d.itens.size(); ++i) {
        Escritor det = inf.filho("det");
        // Items are numbered from 1 in the order of the vector.
        det.atributo("nItem", QString::number(i + 1));
        EscreveItem(det, d.itens.at(i));
    }
    EscreveTotal(inf.filho("total"), d.total);
    EscreveTransporte(inf.filho("transp"), d.transp);
    if (d.cobr) EscreveCobranca(inf.filho("cobr"), *d.cobr);
    EscrevePagamentos(inf.filho("pag"), d);
    if (!d.infAdFisco.isEmpty() || !d.infCpl.isEmpty())
        inf.filho("infAdic").opc("infAdFisco", d.infAdFisco).opc("infCpl", d.infCpl);
    if (d.exporta)
        inf.filho("exporta").sempre("UFSaidaPais", d.exporta->UFSaidaPais).sempre("xLocExporta", d.exporta->xLocExporta)
            .opc("xLocDespacho", d.exporta->xLocDespacho);
    if (d.infRespTec)
        inf.filho("infRespTec").sempre("CNPJ", d.infRespTec->CNPJ).sempre("xContato", d.infRespTec->xContato)
            .sempre("email", d.infRespTec->email).sempre("fone", d.infRespTec->fone);
    // Attached to the root and not to infNFe, since it lies outside the signed element.
    if (!d.qrCode.isEmpty())
        Escritor(raiz).filho("infNFeSupl").sempre("qrCode", d.qrCode).sempre("urlChave", d.urlChave);
    return EscreveDoc(doc.get(), declaracao);
}

// Returns empty when the XML cannot be parsed or has no infNFe. The content of infNFe is not
// edited, as a signature may already cover it.
QByteArray InsereInfNfeSupl(const QByteArray& xmlNfe, const QString& qrCode, const QString& urlChave) {
    Doc doc = LeDoc(xmlNfe);
    if (!doc) return {};
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    xmlNode* infNFe = nullptr;
    xmlNode* anterior = nullptr;
    for (xmlNode* n = raiz->children; n; n = n->next) {
        // Text nodes such as line breaks between elements are also children of the root and are
        // skipped.
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(n->name, X("infNFeSupl"))) anterior = n;
        else if (xmlStrEqual(n->name, X("infNFe"))) infNFe = n;
    }
    // Removed after the loop, because freeing the node inside it would break the step to n->next.
    // Unlinking comes first, since xmlFreeNode does not detach a node from its neighbours.
    if (anterior) {
        xmlUnlinkNode(anterior);
        xmlFreeNode(anterior);
    }
    if (!infNFe) return {};
    // Takes the root's namespace explicitly: a node made with xmlNewNode has no parent yet to
    // inherit from.
    xmlNode* supl = xmlNewNode(raiz->ns, X("infNFeSupl"));
    xmlNewTextChild(supl, raiz->ns, X("qrCode"), X(qrCode.toUtf8().constData()));
    xmlNewTextChild(supl, raiz->ns, X("urlChave"), X(urlChave.toUtf8().constData()));
    // Inserting right after infNFe puts the group ahead of an existing Signature, where appending
    // to the root would put it behind.
    xmlAddNextSibling(infNFe, supl);
    // The result carries an XML declaration only if the input began with one.
    return EscreveDoc(doc.get(), xmlNfe.startsWith("<?xml"));
}

}  // namespace nfe
