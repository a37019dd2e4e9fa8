/*
 * Signs and checks XML documents with xmlsec over a libxml2 tree. Signing finds the target
 * element, hangs an empty Signature template beside it and lets xmlsec fill in the digest,
 * signature value and certificate. Checking finds the first Signature and recomputes it with the
 * key from its own certificate. Both depend on Id attributes being registered in the document
 * before xmlsec runs, since references of the form "#Id" are looked up there.
 */
#include "platform/fiscaldoc/AssinaturaXml.h"

#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/LibXml.h"

#include <libxml/xpath.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

using namespace fiscaldoc_detalhe;

namespace {

// The element with that Id (the first one with any Id when empty), with the
// attribute registered as an ID so that "#Id" references resolve.
xmlNode* ElementoId(xmlDoc* doc, const QString& id) {
    xmlNode* achado = nullptr;
    // Walks depth first in document order; once `achado` is set, neither siblings nor children are
    // visited, so the first match wins.
    std::function<void(xmlNode*)> procura = [&](xmlNode* n) {
        for (; n && !achado; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlChar* v = xmlGetProp(n, X("Id"))) {
                if (id.isEmpty() || Q(v) == id) achado = n;
                // xmlGetProp returns a copy that the caller must free, match or not.
                xmlFree(v);
            }
            if (!achado) procura(n->children);
        }
    };
    procura(xmlDocGetRootElement(doc));
    return achado;
}

// Without a DTD, libxml2 does not treat an attribute called "Id" as an identifier, so it is
// declared by hand. A value already registered is left alone: the first element registered under
// it keeps it. False means that the element has no Id.
bool RegistraId(xmlDoc* doc, xmlNode* no) {
    xmlAttr* attr = xmlHasProp(no, X("Id"));
    if (!attr) return false;
    xmlChar* valor = xmlNodeListGetString(doc, attr->children, 1);
    if (!xmlGetID(doc, valor)) xmlAddID(nullptr, doc, valor, attr);
    xmlFree(valor);
    return true;
}

void RegistraTodosIds(xmlDoc* doc, xmlNode* n) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlHasProp(n, X("Id"))) RegistraId(doc, n);
        RegistraTodosIds(doc, n->children);
    }
}

// Trims the content because the base64 may be surrounded by line breaks in the XML. Empty when
// there is no DigestValue below the node.
QString TextoDigest(xmlNode* assinatura) {
    xmlNode* d = xmlSecFindNode(assinatura, X("DigestValue"), xmlSecDSigNs);
    if (!d) return {};
    xmlChar* t = xmlNodeGetContent(d);
    QString r = Q(t).trimmed();
    xmlFree(t);
    return r;
}

}  // namespace

ResultadoAssinatura AssinaXml(const QByteArray& xml, const CertificadoA1& certificado, const QString& id) {
    ResultadoAssinatura r;
    if (!certificado.carregado()) {
        r.erro = QStringLiteral("Nenhum certificado carregado para assinar.");
        return r;
    }
    IniciaXmlSec();
    Doc doc = LeDoc(xml);
    if (!doc) {
        r.erro = QStringLiteral("XML mal formado.");
        return r;
    }
    xmlNode* alvo = ElementoId(doc.get(), id);
    if (!alvo || !RegistraId(doc.get(), alvo)) {
        r.erro = QStringLiteral("Elemento com Id \"%1\" não encontrado.").arg(id);
        return r;
    }
    // Read back from the element rather than taken from `id`, which may be empty. An Id of "A1"
    // gives the reference "#A1".
    xmlChar* valorId = xmlGetProp(alvo, X("Id"));
    const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char*>(valorId));
    xmlFree(valorId);

    xmlNode* sig = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(alvo->parent, sig);
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, X(uri.constData()), nullptr);
    // Order matters: the enveloped transform works on the node set, and canonicalization then
    // turns that set into the bytes to be digested.
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlNode* x509 = xmlSecTmplKeyInfoAddX509Data(keyInfo);
    // Adds only an empty X509Certificate node; xmlsec fills it while signing, from the certificate
    // attached to the key below.
    xmlSecTmplX509DataAddCertificate(x509);

    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
    const QByteArray& pem = certificado.chavePem();
    // The context owns the key from here on, so xmlSecDSigCtxDestroy releases it on every path.
    ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pem.constData()),
                                                static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem, nullptr,
                                                nullptr, nullptr);
    const QByteArray& certPem = certificado.certificadoPem();
    // The certificate is attached to the key only if the key loaded; the || keeps a null key out
    // of the second call.
    if (!ctx->signKey ||
        xmlSecCryptoAppKeyCertLoadMemory(ctx->signKey, reinterpret_cast<const xmlSecByte*>(certPem.constData()),
                                         static_cast<xmlSecSize>(certPem.size()), xmlSecKeyDataFormatPem) < 0) {
        r.erro = QStringLiteral("A chave do certificado não pôde ser usada para assinar.");
    } else if (xmlSecDSigCtxSign(ctx, sig) < 0) {
        r.erro = QStringLiteral("Falha ao assinar o XML.");
    } else {
        r.ok = true;
        // The digest exists only after signing, when xmlsec has written it into the template;
        // reading it earlier would give an empty text.
        r.digestValue = TextoDigest(sig);
        r.xml = EscreveDoc(doc.get());
    }
    xmlSecDSigCtxDestroy(ctx);
    return r;
}

bool VerificaAssinaturaXml(const QByteArray& xml, QString* erro) {
    auto falha = [&](const QString& m) {
        if (erro) *erro = m;
        return false;
    };
    IniciaXmlSec();
    Doc doc = LeDoc(xml);
    if (!doc) return falha(QStringLiteral("XML mal formado."));
    xmlNode* sig = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs);
    if (!sig) return falha(QStringLiteral("O XML não está assinado."));
    // Must come before the verification: a "#Id" reference to an unregistered element cannot be
    // resolved.
    RegistraTodosIds(doc.get(), xmlDocGetRootElement(doc.get()));

    xmlSecKeysMngr* gerente = xmlSecKeysMngrCreate();
    xmlSecCryptoAppDefaultKeysMngrInit(gerente);
    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(gerente);
    // Lets xmlsec take the public key from the embedded certificate without building a chain to a
    // trusted root.
    ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Only what the layouts allow: a reference to an element of this document.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    bool ok = false;
    // A negative return means the check could not be carried out; a check that ran and did not
    // match returns normally and shows in ctx->status.
    if (xmlSecDSigCtxVerify(ctx, sig) < 0) {
        falha(QStringLiteral("A assinatura não pôde ser verificada."));
    } else if (ctx->status != xmlSecDSigStatusSucceeded) {
        falha(QStringLiteral("Assinatura inválida: o conteúdo foi alterado depois de assinado."));
    } else {
        ok = true;
    }
    // The context refers to the key manager, so it goes first.
    xmlSecDSigCtxDestroy(ctx);
    xmlSecKeysMngrDestroy(gerente);
    return ok;
}

// Returns the value written in the document and does not recompute it, so a result says nothing
// about whether the content still matches.
QString DigestValueXml(const QByteArray& xml) {
    Doc doc = LeDoc(xml);
    if (!doc) return {};
    IniciaXmlSec();
    xmlNode* sig = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs);
    return sig ? TextoDigest(sig) : QString();
}
