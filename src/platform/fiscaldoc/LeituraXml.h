#pragma once
// Reading elements of a parsed fiscal document: the finders and readers the
// NF-e readers share (an element anywhere below, a direct child, its trimmed
// text, an attribute, money and ten-decimal values).

#include "core/Dinheiro.h"
#include "platform/fiscaldoc/LibXml.h"

namespace fiscaldoc_detalhe::leitura {

inline bool Nome(xmlNode* n, const char* nome) { return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X(nome)); }

// The first element of that name at any depth, in document order.
using fiscaldoc_detalhe::Procura;

inline xmlNode* Filho(xmlNode* pai, const char* nome) {
    if (!pai) return nullptr;
    for (xmlNode* n = pai->children; n; n = n->next)
        if (Nome(n, nome)) return n;
    return nullptr;
}

inline QString Texto(xmlNode* n) {
    if (!n) return {};
    xmlChar* t = xmlNodeGetContent(n);
    QString r = Q(t).trimmed();
    xmlFree(t);
    return r;
}

inline QString TextoFilho(xmlNode* pai, const char* nome) { return Texto(Filho(pai, nome)); }

inline QString Atributo(xmlNode* n, const char* nome) {
    if (!n) return {};
    xmlChar* t = xmlGetProp(n, X(nome));
    QString r = Q(t);
    xmlFree(t);
    return r;
}

inline Dinheiro Valor(xmlNode* pai, const char* nome) {
    return Dinheiro::deTextoSql(TextoFilho(pai, nome)).value_or(Dinheiro());
}
inline Decimal10 Valor10(xmlNode* pai, const char* nome) {
    return Decimal10::deTextoSql(TextoFilho(pai, nome)).value_or(Decimal10());
}

}  // namespace fiscaldoc_detalhe::leitura
