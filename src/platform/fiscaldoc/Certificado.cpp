/*
 * Loads an A1 certificate from a PKCS#12 file and signs data with its key. A load first clears the
 * object, opens the container under a temporary OpenSSL context, and keeps the key and certificate
 * as PEM text, together with the holder, CNPJ, expiry and serial number read from the certificate.
 * Later calls work from those PEM texts, so no OpenSSL object outlives the call that made it. A
 * failed load leaves the object empty with the reason in erro_.
 */
#include "platform/fiscaldoc/Certificado.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// BIO_get_mem_data lends a pointer into the BIO's own buffer, so the text is copied here, before
// the caller frees the BIO.
QString TextoBio(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QString::fromUtf8(dados, int(n));
}

QByteArray BytesBio(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, int(n));
}

// The library context of one load: legacy for the old ciphers, default for
// everything else.  The thread's default context is switched for the calls
// that take none and put back afterwards.
class ContextoLegado {
public:
    ContextoLegado() {
        ctx_ = OSSL_LIB_CTX_new();
        legado_ = OSSL_PROVIDER_load(ctx_, "legacy");
        // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so
        // it must be asked for here, or the ordinary algorithms would be absent.
        padrao_ = OSSL_PROVIDER_load(ctx_, "default");
        anterior_ = OSSL_LIB_CTX_set0_default(ctx_);
    }
    ~ContextoLegado() {
        // The previous context goes back first; otherwise the thread would be left pointing at one
        // that is freed below.
        OSSL_LIB_CTX_set0_default(anterior_);
        if (legado_) OSSL_PROVIDER_unload(legado_);
        if (padrao_) OSSL_PROVIDER_unload(padrao_);
        OSSL_LIB_CTX_free(ctx_);
    }
    ContextoLegado(const ContextoLegado&) = delete;
    ContextoLegado& operator=(const ContextoLegado&) = delete;

private:
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_LIB_CTX* anterior_ = nullptr;
    OSSL_PROVIDER* legado_ = nullptr;
    OSSL_PROVIDER* padrao_ = nullptr;
};

QDateTime DataAsn1(const ASN1_TIME* t) {
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
    // struct tm counts years from 1900 and months from 0: 1 March 2025 arrives as 125, 2, 1. A
    // missing or unreadable time gives a null QDateTime.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

// ICP-Brasil names the holder "RAZÃO SOCIAL:CNPJ" in the common name.
QString CnpjDoNomeComum(const QString& nomeComum) {
    // Anchored at the end, so a colon earlier in the name does no harm. "EMPRESA:12345678000195"
    // gives the 14 digits; an 11-digit number is accepted too, so the result is not always a CNPJ.
    static const QRegularExpression doc(QStringLiteral(":(\\d{14}|\\d{11})\\s*$"));
    const auto m = doc.match(nomeComum);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString NomeComum(X509* cert) {
    char cn[512] = {};
    return X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn) > 0 ? QString::fromUtf8(cn)
                                                                                                        : QString();
}

}  // namespace

// Compares the first 8 digits, which all branches of a company share: 12345678000195 matches
// "12.345.678/0002-76". True also when either side does not have 14 digits, since there is then
// nothing to compare.
bool RaizCnpjConfere(const QString& cnpjCertificado, const QString& emitente) {
    QString digitos;
    for (const QChar c : emitente)
        if (c.isDigit()) digitos += c;
    if (cnpjCertificado.size() != 14 || digitos.size() != 14) return true;
    return cnpjCertificado.left(8) == digitos.left(8);
}

QString CnpjDoCertificadoX509(const QByteArray& base64) {
    const QByteArray der = QByteArray::fromBase64(base64.trimmed());
    // d2i_X509 advances the pointer it is given, hence a separate variable instead of the array's
    // own.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = der.isEmpty() ? nullptr : d2i_X509(nullptr, &p, long(der.size()));
    if (!cert) {
        ERR_clear_error();
        return {};
    }
    const QString cnpj = CnpjDoNomeComum(NomeComum(cert));
    X509_free(cert);
    return cnpj;
}

CertificadoA1::~CertificadoA1() { limpa(); }

// Calling data() on a shared QByteArray would detach it and wipe only the new copy, hence the
// isDetached() test. erro_ is left as it is; the callers set it.
void CertificadoA1::limpa() {
    // The key's text is wiped rather than left in freed memory.
    if (!chavePem_.isEmpty() && chavePem_.isDetached()) OPENSSL_cleanse(chavePem_.data(), size_t(chavePem_.size()));
    chavePem_.clear();
    certificadoPem_.clear();
    titular_.clear();
    nomeComum_.clear();
    cnpj_.clear();
    numeroSerie_.clear();
    validoAte_ = {};
}

bool CertificadoA1::carregaArquivo(const QString& caminho, const QString& senha) {
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened also discards the certificate loaded before.
        limpa();
        erro_ = QStringLiteral("Arquivo do certificado não encontrado: %1").arg(caminho);
        return false;
    }
    return carregaPkcs12(f.readAll(), senha);
}

bool CertificadoA1::carregaPkcs12(const QByteArray& pfx, const QString& senha) {
    limpa();
    erro_.clear();
    // Must precede the parsing, because old .pfx files use ciphers found only in the legacy
    // provider. It stays in force until the function returns.
    ContextoLegado contexto;
    ERR_clear_error();
    BIO* entrada = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
    PKCS12* p12 = d2i_PKCS12_bio(entrada, nullptr);
    BIO_free(entrada);
    if (!p12) {
        erro_ = QStringLiteral("O arquivo não é um certificado PKCS#12 (.pfx).");
        return false;
    }
    const QByteArray senhaUtf8 = senha.toUtf8();
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const bool ok = PKCS12_parse(p12, senhaUtf8.constData(), &chave, &cert, &cadeia) == 1;
    PKCS12_free(p12);
    // The other certificates in the container are not kept; only the one paired with the key is
    // used.
    if (cadeia) sk_X509_pop_free(cadeia, X509_free);
    if (!ok || !chave || !cert) {
        // A failed parse is reported as a bad password; a successful one that yielded no key or no
        // certificate gets the second message.
        const unsigned long e = ERR_peek_last_error();
        erro_ = ERR_GET_REASON(e) == PKCS12_R_MAC_VERIFY_FAILURE || !ok
                    ? QStringLiteral("Senha do certificado inválida.")
                    : QStringLiteral("O arquivo não contém a chave e o certificado.");
        EVP_PKEY_free(chave);
        X509_free(cert);
        ERR_clear_error();
        return false;
    }

    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, cert);
    certificadoPem_ = BytesBio(b);
    BIO_free(b);
    b = BIO_new(BIO_s_secmem() ? BIO_s_secmem() : BIO_s_mem());
    // No cipher is passed, so chavePem_ holds the key unencrypted; this is why limpa() wipes it.
    PEM_write_bio_PrivateKey(b, chave, nullptr, nullptr, 0, nullptr, nullptr);
    chavePem_ = BytesBio(b);
    BIO_free(b);

    b = BIO_new(BIO_s_mem());
    // Dropping ESC_MSB keeps accented letters as UTF-8: "Ã" stays itself instead of becoming
    // "\C3\83".
    X509_NAME_print_ex(b, X509_get_subject_name(cert), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    titular_ = TextoBio(b);
    BIO_free(b);
    nomeComum_ = NomeComum(cert);
    cnpj_ = CnpjDoNomeComum(nomeComum_);
    validoAte_ = DataAsn1(X509_get0_notAfter(cert));
    // Goes through a BIGNUM because a serial number may be longer than 64 bits.
    if (BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr)) {
        char* hex = BN_bn2hex(bn);
        numeroSerie_ = QString::fromLatin1(hex);
        OPENSSL_free(hex);
        BN_free(bn);
    }
    // Released while `contexto` is still alive, since the key belongs to its providers.
    EVP_PKEY_free(chave);
    X509_free(cert);
    return true;
}

// Drops the BEGIN and END lines and joins the rest, giving the DER in base64 on a single line.
QByteArray CertificadoA1::certificadoBase64() const {
    QByteArray corpo;
    for (const QByteArray& linha : certificadoPem_.split('\n'))
        if (!linha.startsWith("-----")) corpo += linha.trimmed();
    return corpo;
}

// Parses the key from its PEM on each call, under the thread's normal context. An empty result
// means no key is loaded or a step failed.
QByteArray CertificadoA1::assinaSha1Base64(const QByteArray& dados) const {
    if (chavePem_.isEmpty()) return {};
    BIO* b = BIO_new_mem_buf(chavePem_.constData(), int(chavePem_.size()));
    EVP_PKEY* chave = b ? PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(b);
    if (!chave) {
        ERR_clear_error();
        return {};
    }
    QByteArray assinatura;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1 &&
        EVP_DigestSignUpdate(ctx, dados.constData(), size_t(dados.size())) == 1 &&
        EVP_DigestSignFinal(ctx, nullptr, &tamanho) == 1) {
        // The first Final call only reports the largest size; the second writes the signature and
        // sets its real length. A 2048-bit RSA key gives 256 bytes, or 344 base64 characters.
        assinatura.resize(qsizetype(tamanho));
        if (EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho) == 1)
            assinatura.resize(qsizetype(tamanho));
        else
            assinatura.clear();
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(chave);
    ERR_clear_error();
    return assinatura.toBase64();
}
