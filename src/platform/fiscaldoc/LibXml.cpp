/*
 * Sets up libxml2 and xmlsec once per process, parses bytes into documents that free themselves,
 * finds elements by name and writes a document or one element back to bytes. LeDoc starts libxml2
 * itself; xmlsec has to be started with IniciaXmlSec before its functions are used. The writers
 * copy libxml2's memory into a QByteArray and then free it.
 */
#include "platform/fiscaldoc/LibXml.h"

#include <xmlsec/crypto.h>
#include <xmlsec/xmlsec.h>

#include <mutex>
#include <stdexcept>

namespace fiscaldoc_detalhe {

void IniciaLibXml() {
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
}

void IniciaXmlSec() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        IniciaLibXml();
        // If this throws, call_once leaves the flag unset, so the next call tries the whole set-up
        // again.
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw std::runtime_error("xmlsec não pôde ser iniciado");
    });
}

Doc LeDoc(const QByteArray& xml) {
    IniciaLibXml();
    return Doc(xmlReadMemory(xml.constData(), int(xml.size()), "documento.xml", "UTF-8",
                             XML_PARSE_NONET));
}

QByteArray EscreveDoc(xmlDoc* doc, bool declaracao) {
    xmlChar* mem = nullptr;
    int tam = 0;
    if (declaracao) {
        xmlDocDumpFormatMemoryEnc(doc, &mem, &tam, "UTF-8", 0);
    } else {
        return XmlNo(doc, xmlDocGetRootElement(doc));
    }
    QByteArray r(reinterpret_cast<const char*>(mem), tam);
    xmlFree(mem);
    if (r.endsWith('\n')) r.chop(1);
    return r;
}

// The siblings after n are searched too, not just what lies below it.
xmlNode* Procura(xmlNode* n, const char* nome) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(n->name, X(nome))) return n;
        if (xmlNode* f = Procura(n->children, nome)) return f;
    }
    return nullptr;
}

QByteArray XmlNo(xmlDoc* doc, xmlNode* no) {
    xmlBuffer* buf = xmlBufferCreate();
    xmlNodeDump(buf, doc, no, 0, 0);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

QByteArray SemDeclaracao(const QByteArray& xml) {
    QByteArray t = xml.trimmed();
    if (t.startsWith("<?xml")) t = t.mid(t.indexOf("?>") + 2).trimmed();
    return t;
}

}  // namespace fiscaldoc_detalhe
