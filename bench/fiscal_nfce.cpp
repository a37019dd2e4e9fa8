// One note of 5 items built, signed and validated against its schema by the
// fiscal layer, against the floor of the same work: xmlsec signing an already
// built document with an already loaded key, and one validation of the same
// XML with the same compiled schema.  The layer should stay within 3× of it.
// Both models run in one go: the NFC-e (argument 65) and the NF-e of a sale
// with its recipient (argument 55).
//
//   build/bench/bench_fiscal_nfce
//
// Needs the openssl tool (the test certificate is made at start-up).

#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentoNfeTeste.h"

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <QCoreApplication>

#include <cstdlib>

namespace {

const QString Xsd = QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00/nfe_v4.00.xsd");

const CertificadoA1& Certificado() {
    static const CertificadoA1 c = [] {
        CertificadoA1 x;
        const auto& certs = CertificadosTeste::padrao();
        if (!certs.ok || !x.carregaArquivo(certs.pfxAes, certs.senha)) std::abort();
        return x;
    }();
    return c;
}

nfe::Documento Nota(int modelo) {
    if (modelo == 55) return DocumentoNfeTeste(55, PagamentoTeste::Cartao, DestinatarioTeste::Cnpj, 5);
    nfe::Documento d = DocumentoNfeTeste(65, PagamentoTeste::Cartao, DestinatarioTeste::Cpf, 5);
    PreencheQrCodeTeste(d);
    return d;
}

void BM_NfceCamada(benchmark::State& state) {
    const nfe::Documento d = Nota(int(state.range(0)));
    const CertificadoA1& cert = Certificado();
    CarregaSchema(Xsd);
    for (auto _ : state) {
        const ResultadoAssinatura r = AssinaXml(nfe::GeraXmlNfe(d), cert);
        const ResultadoValidacao v = ValidaXml(r.xml, Xsd);
        if (!r.ok || !v.valido) state.SkipWithError("nota inválida");
        benchmark::DoNotOptimize(r.xml.data());
    }
}
BENCHMARK(BM_NfceCamada)->Arg(65)->Arg(55)->Unit(benchmark::kMillisecond);

// The floor: the document and its Signature template exist, the key is
// loaded; only the signature and one validation are paid.
void BM_NfceXmlsecDireto(benchmark::State& state) {
    const CertificadoA1& cert = Certificado();
    CarregaSchema(Xsd);
    const QByteArray xml = nfe::GeraXmlNfe(Nota(int(state.range(0))));
    AssinaXml(xml, cert);  // xmlsec and libxml2 set up as the program does
    xmlSecKey* chave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(cert.chavePem().constData()),
                                                    static_cast<xmlSecSize>(cert.chavePem().size()),
                                                    xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    xmlSecCryptoAppKeyCertLoadMemory(chave, reinterpret_cast<const xmlSecByte*>(cert.certificadoPem().constData()),
                                     static_cast<xmlSecSize>(cert.certificadoPem().size()), xmlSecKeyDataFormatPem);
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(xml.constData(), int(xml.size()), "n.xml", "UTF-8", XML_PARSE_NONET);
        xmlNode* raiz = xmlDocGetRootElement(doc);
        xmlNode* inf = raiz->children;
        while (inf && inf->type != XML_ELEMENT_NODE) inf = inf->next;
        xmlAttr* id = xmlHasProp(inf, BAD_CAST "Id");
        xmlChar* valor = xmlNodeListGetString(doc, id->children, 1);
        xmlAddID(nullptr, doc, valor, id);
        const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char*>(valor));
        xmlFree(valor);
        xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
        xmlAddChild(raiz, sig);
        xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                       BAD_CAST uri.constData(), nullptr);
        xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
        xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
        xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr)));
        xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
        ctx->signKey = xmlSecKeyDuplicate(chave);
        if (xmlSecDSigCtxSign(ctx, sig) < 0) state.SkipWithError("xmlsec falhou");
        xmlSecDSigCtxDestroy(ctx);
        xmlChar* mem = nullptr;
        int tam = 0;
        xmlDocDumpMemoryEnc(doc, &mem, &tam, "UTF-8");
        const QByteArray assinado(reinterpret_cast<const char*>(mem), tam);
        xmlFree(mem);
        xmlFreeDoc(doc);
        if (!ValidaXml(assinado, Xsd).valido) state.SkipWithError("nota inválida");
    }
    xmlSecKeyDestroy(chave);
}
BENCHMARK(BM_NfceXmlsecDireto)->Arg(65)->Arg(55)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
