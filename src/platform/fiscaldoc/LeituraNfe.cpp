/*
 * Reads NF-e XML into plain structs and puts a note and its protocol together. LeNotaXml takes the
 * identifying fields, LeProtocoloNfe the authority's answer and LeDocumentoNfe the full document;
 * they find their elements by name, so the note may stand alone or inside a wrapper. MontaNfeProc
 * builds the wrapper of note plus protocol, and SubstituiProtocoloNfe edits the protocol, going
 * through MontaNfeProc when there is none yet. The readers report a missing main element by an
 * empty or invalid result, while the two writers hand back the input.
 */
#include "platform/fiscaldoc/LeituraNfe.h"

#include "platform/fiscaldoc/LeituraXml.h"

using namespace fiscaldoc_detalhe;
using namespace fiscaldoc_detalhe::leitura;

namespace {

const char* const Ns = "http://www.portalfiscal.inf.br/nfe";

// A missing element and a text that is not a number both give padrao, so the caller cannot tell
// them apart unless it picks a default outside the valid range.
int Inteiro(xmlNode* pai, const char* nome, int padrao = 0) {
    bool ok = false;
    const int v = TextoFilho(pai, nome).toInt(&ok);
    return ok ? v : padrao;
}

// Expects the infProt element, not protNFe around it. Shared by LeNotaXml and LeProtocoloNfe, so
// both read the same fields.
ProtocoloNfe Protocolo(xmlNode* infProt) {
    ProtocoloNfe p;
    p.cStat = Inteiro(infProt, "cStat");
    p.xMotivo = TextoFilho(infProt, "xMotivo");
    p.nProt = TextoFilho(infProt, "nProt");
    p.digVal = TextoFilho(infProt, "digVal");
    p.chNFe = TextoFilho(infProt, "chNFe");
    // Text that is not an ISO date gives an invalid QDateTime, not an error.
    p.dhRecbto = QDateTime::fromString(TextoFilho(infProt, "dhRecbto"), Qt::ISODate);
    return p;
}

nfe::Endereco Endereco(xmlNode* e) {
    nfe::Endereco r;
    r.xLgr = TextoFilho(e, "xLgr");
    r.nro = TextoFilho(e, "nro");
    r.xCpl = TextoFilho(e, "xCpl");
    r.xBairro = TextoFilho(e, "xBairro");
    r.cMun = TextoFilho(e, "cMun");
    r.xMun = TextoFilho(e, "xMun");
    r.UF = TextoFilho(e, "UF");
    r.CEP = TextoFilho(e, "CEP");
    // Country code and name are assigned only when the element exists, so that an absent one
    // leaves the struct's own initial value in place.
    if (Filho(e, "cPais")) r.cPais = TextoFilho(e, "cPais");
    if (Filho(e, "xPais")) r.xPais = TextoFilho(e, "xPais");
    r.fone = TextoFilho(e, "fone");
    return r;
}

// The NFe element (alone, inside nfeProc or inside an answer).
xmlNode* ElementoNfe(xmlDoc* doc) { return doc ? Procura(xmlDocGetRootElement(doc), "NFe") : nullptr; }

// Serializes one element with its content. Format 0 adds no indentation: whitespace put into a
// signed note would change the content its digest was computed over.
QByteArray Xml(xmlDoc* doc, xmlNode* no) {
    xmlBuffer* buf = xmlBufferCreate();
    xmlNodeDump(buf, doc, no, 0, 0);
    // The bytes are copied out before the buffer is freed.
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

}  // namespace

NotaLida LeNotaXml(const QByteArray& xml) {
    NotaLida n;
    Doc doc = LeDoc(xml);
    xmlNode* nfe = ElementoNfe(doc.get());
    xmlNode* inf = Filho(nfe, "infNFe");
    // Without infNFe the result goes back as constructed; valida is set only past this point.
    if (!inf) return n;
    n.valida = true;
    QString id = Atributo(inf, "Id");
    // The Id attribute is the access key behind the letters "NFe": "NFe3519..." gives "3519...".
    // An Id without the prefix is taken as it is.
    if (id.startsWith(u"NFe", Qt::CaseInsensitive)) id = id.mid(3);
    n.chave = id;
    xmlNode* ide = Filho(inf, "ide");
    n.cNF = Inteiro(ide, "cNF");
    n.nNF = TextoFilho(ide, "nNF").toLongLong();
    n.mod = Inteiro(ide, "mod");
    n.serie = Inteiro(ide, "serie");
    // 0 is a real value here (an incoming note), so -1 marks the field as absent.
    n.tpNF = Inteiro(ide, "tpNF", -1);
    n.tpEmis = Inteiro(ide, "tpEmis", 1);
    n.tpAmb = Inteiro(ide, "tpAmb");
    xmlNode* dest = Filho(inf, "dest");
    n.destCNPJ = TextoFilho(dest, "CNPJ");
    n.destCPF = TextoFilho(dest, "CPF");
    // The search starts at the note's own Signature, so a digest elsewhere in the document is not
    // picked up.
    n.digestValue = Texto(Procura(Filho(nfe, "Signature"), "DigestValue"));
    // Searched from the root because the protocol is the note's sibling in nfeProc, not its child.
    // Without one, protocolo stays as constructed.
    if (xmlNode* prot = Procura(xmlDocGetRootElement(doc.get()), "protNFe"))
        if (xmlNode* infProt = Filho(prot, "infProt")) n.protocolo = Protocolo(infProt);
    return n;
}

std::optional<ProtocoloNfe> LeProtocoloNfe(const QByteArray& xml) {
    Doc doc = LeDoc(xml);
    if (!doc) return std::nullopt;
    // No NFe element is needed here, so a bare answer that holds only the protocol can be read
    // too.
    xmlNode* prot = Procura(xmlDocGetRootElement(doc.get()), "protNFe");
    xmlNode* infProt = Filho(prot, "infProt");
    if (!infProt) return std::nullopt;
    return Protocolo(infProt);
}

// Missing fields do not fail the reading: numbers take the default given at each call, and
// optional groups are filled only when their element exists. Only a missing infNFe gives nullopt.
std::optional<nfe::Documento> LeDocumentoNfe(const QByteArray& xml) {
    Doc doc = LeDoc(xml);
    xmlNode* nfe = ElementoNfe(doc.get());
    xmlNode* inf = Filho(nfe, "infNFe");
    if (!inf) return std::nullopt;
    nfe::Documento d;
    xmlNode* ide = Filho(inf, "ide");
    d.ide.cUF = Inteiro(ide, "cUF");
    d.ide.cNF = Inteiro(ide, "cNF");
    d.ide.natOp = TextoFilho(ide, "natOp");
    d.ide.mod = Inteiro(ide, "mod", 55);
    d.ide.serie = Inteiro(ide, "serie", 1);
    // Read as 64 bits, apart from Inteiro; a text that is not a number gives 0.
    d.ide.nNF = TextoFilho(ide, "nNF").toLongLong();
    d.ide.dhEmi = QDateTime::fromString(TextoFilho(ide, "dhEmi"), Qt::ISODate);
    d.ide.dhSaiEnt = QDateTime::fromString(TextoFilho(ide, "dhSaiEnt"), Qt::ISODate);
    d.ide.tpNF = Inteiro(ide, "tpNF", 1);
    d.ide.idDest = Inteiro(ide, "idDest", 1);
    d.ide.cMunFG = TextoFilho(ide, "cMunFG");
    d.ide.tpImp = Inteiro(ide, "tpImp", 1);
    d.ide.tpEmis = Inteiro(ide, "tpEmis", 1);
    d.ide.tpAmb = Inteiro(ide, "tpAmb", 2);
    d.ide.finNFe = Inteiro(ide, "finNFe", 1);
    d.ide.indFinal = Inteiro(ide, "indFinal");
    d.ide.indPres = Inteiro(ide, "indPres", 1);
    d.ide.verProc = TextoFilho(ide, "verProc");
    d.ide.dhCont = QDateTime::fromString(TextoFilho(ide, "dhCont"), Qt::ISODate);
    d.ide.xJust = TextoFilho(ide, "xJust");
    for (xmlNode* r = Filho(ide, "NFref") ? Filho(ide, "NFref") : nullptr; r; r = r->next)
        if (Nome(r, "NFref")) d.ide.referencias.push_back({TextoFilho(r, "refNFe")});

    xmlNode* emitente = Filho(inf, "emit");
    d.emitente.CNPJ = TextoFilho(emitente, "CNPJ");
    d.emitente.xNome = TextoFilho(emitente, "xNome");
    d.emitente.xFant = TextoFilho(emitente, "xFant");
    d.emitente.endereco = Endereco(Filho(emitente, "enderEmit"));
    d.emitente.IE = TextoFilho(emitente, "IE");
    d.emitente.CRT = Inteiro(emitente, "CRT", 1);

    // The recipient is optional, as on a consumer note; d.dest is assigned only when the group is
    // there.
    if (xmlNode* dest = Filho(inf, "dest")) {
        nfe::Destinatario t;
        t.CNPJ = TextoFilho(dest, "CNPJ");
        t.CPF = TextoFilho(dest, "CPF");
        t.idEstrangeiro = TextoFilho(dest, "idEstrangeiro");
        t.xNome = TextoFilho(dest, "xNome");
        if (xmlNode* e = Filho(dest, "enderDest")) t.endereco = Endereco(e);
        t.indIEDest = Inteiro(dest, "indIEDest", 9);
        t.IE = TextoFilho(dest, "IE");
        t.email = TextoFilho(dest, "email");
        d.dest = t;
    }

    // The items are direct children of infNFe, next to the other groups, so the list is filtered
    // by name and keeps the document's order.
    for (xmlNode* det = inf->children; det; det = det->next) {
        if (!Nome(det, "det")) continue;
        // Built anew for each det, so a field missing in one item cannot keep the previous item's
        // value.
        nfe::Item it;
        xmlNode* prod = Filho(det, "prod");
        it.cProd = TextoFilho(prod, "cProd");
        it.cEAN = TextoFilho(prod, "cEAN");
        it.xProd = TextoFilho(prod, "xProd");
        it.NCM = TextoFilho(prod, "NCM");
        it.CEST = TextoFilho(prod, "CEST");
        it.CFOP = TextoFilho(prod, "CFOP");
        it.uCom = TextoFilho(prod, "uCom");
        // Quantities and unit prices go through Valor10 and amounts through Valor; the two are not
        // interchangeable, as they fill different fields of the item.
        it.qCom = Valor10(prod, "qCom");
        it.vUnCom = Valor10(prod, "vUnCom");
        it.vProd = Valor(prod, "vProd");
        it.cEANTrib = TextoFilho(prod, "cEANTrib");
        it.uTrib = TextoFilho(prod, "uTrib");
        it.qTrib = Valor10(prod, "qTrib");
        it.vUnTrib = Valor10(prod, "vUnTrib");
        it.vFrete = Valor(prod, "vFrete");
        it.vSeg = Valor(prod, "vSeg");
        it.vDesc = Valor(prod, "vDesc");
        it.vOutro = Valor(prod, "vOutro");
        xmlNode* imposto = Filho(det, "imposto");
        // The flag keeps "informed as zero" apart from "not informed", which the amount alone
        // could not show.
        if (Filho(imposto, "vTotTrib")) {
            it.informaTotTrib = true;
            it.vTotTrib = Valor(imposto, "vTotTrib");
        }
        if (xmlNode* icms = Filho(imposto, "ICMS")) {
            // ICMS holds one group whose name depends on the taxation, such as ICMS00 or
            // ICMSSN102. The loop skips text nodes, takes the first element whatever its name and
            // stops; the name is kept in grupo.
            for (xmlNode* g = icms->children; g; g = g->next) {
                if (g->type != XML_ELEMENT_NODE) continue;
                it.icms.grupo = Q(g->name);
                it.icms.orig = Inteiro(g, "orig");
                // A group carries either CST or CSOSN, the latter for issuers under the Simples
                // Nacional, so both are tried.
                it.icms.CST = TextoFilho(g, "CST");
                it.icms.CSOSN = TextoFilho(g, "CSOSN");
                it.icms.vBC = Valor(g, "vBC");
                it.icms.pICMS = Valor10(g, "pICMS");
                it.icms.vICMS = Valor(g, "vICMS");
                it.icms.vBCST = Valor(g, "vBCST");
                it.icms.pICMSST = Valor10(g, "pICMSST");
                it.icms.vICMSST = Valor(g, "vICMSST");
                break;
            }
        }
        it.infAdProd = TextoFilho(det, "infAdProd");
        d.itens.push_back(it);
    }

    xmlNode* tot = Filho(Filho(inf, "total"), "ICMSTot");
    d.total.vBC = Valor(tot, "vBC");
    d.total.vICMS = Valor(tot, "vICMS");
    d.total.vBCST = Valor(tot, "vBCST");
    d.total.vST = Valor(tot, "vST");
    d.total.vProd = Valor(tot, "vProd");
    d.total.vFrete = Valor(tot, "vFrete");
    d.total.vSeg = Valor(tot, "vSeg");
    d.total.vDesc = Valor(tot, "vDesc");
    d.total.vII = Valor(tot, "vII");
    d.total.vIPI = Valor(tot, "vIPI");
    d.total.vPIS = Valor(tot, "vPIS");
    d.total.vCOFINS = Valor(tot, "vCOFINS");
    d.total.vOutro = Valor(tot, "vOutro");
    d.total.vNF = Valor(tot, "vNF");
    // Same distinction as in the items: the flag says whether the total was given at all.
    if (Filho(tot, "vTotTrib")) {
        d.total.informaTotTrib = true;
        d.total.vTotTrib = Valor(tot, "vTotTrib");
    }

    if (xmlNode* transp = Filho(inf, "transp")) {
        d.transp.modFrete = Inteiro(transp, "modFrete", 9);
        if (xmlNode* t = Filho(transp, "transporta")) {
            d.transp.CNPJ = TextoFilho(t, "CNPJ");
            d.transp.CPF = TextoFilho(t, "CPF");
            d.transp.xNome = TextoFilho(t, "xNome");
            d.transp.IE = TextoFilho(t, "IE");
            d.transp.xEnder = TextoFilho(t, "xEnder");
            d.transp.xMun = TextoFilho(t, "xMun");
            d.transp.UF = TextoFilho(t, "UF");
        }
        // Volumes are repeated directly under transp, beside transporta, and may exist without a
        // carrier.
        for (xmlNode* v = transp->children; v; v = v->next) {
            if (!Nome(v, "vol")) continue;
            nfe::Volume vol;
            // Count and weights are set only when present, so an absent one does not turn into a
            // stated zero.
            if (Filho(v, "qVol")) vol.qVol = TextoFilho(v, "qVol").toLongLong();
            vol.esp = TextoFilho(v, "esp");
            vol.marca = TextoFilho(v, "marca");
            vol.nVol = TextoFilho(v, "nVol");
            if (Filho(v, "pesoL")) vol.pesoL = Valor10(v, "pesoL");
            if (Filho(v, "pesoB")) vol.pesoB = Valor10(v, "pesoB");
            d.transp.volumes.push_back(vol);
        }
    }

    if (xmlNode* cobr = Filho(inf, "cobr")) {
        nfe::Cobranca c;
        xmlNode* fat = Filho(cobr, "fat");
        c.nFat = TextoFilho(fat, "nFat");
        c.vOrig = Valor(fat, "vOrig");
        c.vDesc = Valor(fat, "vDesc");
        c.vLiq = Valor(fat, "vLiq");
        // Instalments are siblings of fat, so they are read even when the invoice group itself is
        // missing.
        for (xmlNode* dup = cobr->children; dup; dup = dup->next) {
            if (!Nome(dup, "dup")) continue;
            c.duplicatas.push_back({TextoFilho(dup, "nDup"),
                                    QDate::fromString(TextoFilho(dup, "dVenc"), Qt::ISODate), Valor(dup, "vDup")});
        }
        d.cobr = c;
    }

    if (xmlNode* pag = Filho(inf, "pag")) {
        for (xmlNode* p = pag->children; p; p = p->next) {
            if (!Nome(p, "detPag")) continue;
            nfe::Pagamento pg;
            // Assigned only when present, because 0 is a valid indicator (payment at sight).
            if (Filho(p, "indPag")) pg.indPag = Inteiro(p, "indPag");
            pg.tPag = TextoFilho(p, "tPag");
            pg.xPag = TextoFilho(p, "xPag");
            pg.vPag = Valor(p, "vPag");
            d.pagamentos.push_back(pg);
        }
        // The change belongs to the whole payment group, not to one detPag, so it is read once
        // after the loop.
        d.vTroco = Valor(pag, "vTroco");
    }

    if (xmlNode* adic = Filho(inf, "infAdic")) {
        d.infAdFisco = TextoFilho(adic, "infAdFisco");
        d.infCpl = TextoFilho(adic, "infCpl");
    }
    // This group hangs from NFe, beside infNFe and not within it, so the search starts at nfe.
    if (xmlNode* supl = Filho(nfe, "infNFeSupl")) {
        d.qrCode = TextoFilho(supl, "qrCode");
        d.urlChave = TextoFilho(supl, "urlChave");
    }
    return d;
}

// Only the NFe element is taken from xml: a wrapper or protocol already around it is left behind,
// so calling this again does not nest one nfeProc in another.
QByteArray MontaNfeProc(const QByteArray& xml, const QByteArray& protNFe) {
    Doc doc = LeDoc(xml);
    xmlNode* nfe = ElementoNfe(doc.get());
    if (!nfe) return xml;
    QByteArray prot = protNFe.trimmed();
    // An XML declaration is allowed only at the very start of a document; left in the middle, it
    // would make the result malformed.
    if (prot.startsWith("<?xml")) prot = prot.mid(prot.indexOf("?>") + 2).trimmed();
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"") + Ns +
           "\" versao=\"4.00\">" + Xml(doc.get(), nfe) + prot + "</nfeProc>";
}

// Puts new values into the note's protocol. chave serves only when a protocol has to be created;
// in an existing one the chNFe stays as it was.
QByteArray SubstituiProtocoloNfe(const QByteArray& xml, const QString& chave, const QString& nProt,
                                 const QString& digVal) {
    Doc doc = LeDoc(xml);
    if (!ElementoNfe(doc.get())) return xml;
    xmlNode* prot = Procura(xmlDocGetRootElement(doc.get()), "protNFe");
    if (!prot) {
        // A note never processed gets a protocol of its own to carry the values.
        const QByteArray novo = QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe>"
                                               "<nProt>%2</nProt><digVal>%3</digVal></infProt></protNFe>")
                                    .arg(chave.toHtmlEscaped(), nProt.toHtmlEscaped(), digVal.toHtmlEscaped())
                                    .toUtf8();
        return MontaNfeProc(xml, novo);
    }
    xmlNode* infProt = Filho(prot, "infProt");
    if (!infProt) return xml;
    auto troca = [&](const char* nome, const QString& valor) {
        // An empty value means "leave as it is", so one field can be replaced without erasing the
        // other.
        if (valor.isEmpty()) return;
        const QByteArray v = valor.toUtf8();
        if (xmlNode* n = Filho(infProt, nome)) {
            // xmlNodeSetContent reads its text as XML content, entities included, so "&" must
            // arrive as "&amp;". It copies the text, which leaves esc to be freed here.
            xmlChar* esc = xmlEncodeSpecialChars(doc.get(), X(v.constData()));
            xmlNodeSetContent(n, esc);
            xmlFree(esc);
        } else {
            // xmlNewTextChild escapes by itself, so it gets the raw value; encoding it first would
            // escape it twice. The new element takes infProt's namespace and goes after its last
            // child.
            xmlNewTextChild(infProt, infProt->ns, X(nome), X(v.constData()));
        }
    };
    troca("nProt", nProt);
    troca("digVal", digVal);
    return EscreveDoc(doc.get(), true);
}
