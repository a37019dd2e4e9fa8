#pragma once
// Internal to the fiscal layer's sources: the one-time set-up of libxml2 and
// xmlsec and small owners of their objects.  Not for public headers.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QByteArray>
#include <QString>
#include <memory>

namespace fiscaldoc_detalhe {
void IniciaLibXml();
void IniciaXmlSec();  // libxml2 too

struct LiberaDoc { void operator()(xmlDoc* d) const { xmlFreeDoc(d); } };
using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses without network access, entities kept as written.
Doc LeDoc(const QByteArray& xml);
// The document as written (UTF-8, no pretty printing: a signed document must
// come back byte for byte).
QByteArray EscreveDoc(xmlDoc* doc, bool declaracao = true);

// The first element of that name at any depth, in document order.
xmlNode* Procura(xmlNode* n, const char* nome);
// One element as written, to be embedded in another message.
QByteArray XmlNo(xmlDoc* doc, xmlNode* no);
// A document without its XML declaration, to be embedded.
QByteArray SemDeclaracao(const QByteArray& xml);

inline const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
inline QString Q(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }
}  // namespace fiscaldoc_detalhe
