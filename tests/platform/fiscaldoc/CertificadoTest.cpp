#include "platform/fiscaldoc/Certificado.h"
#include "support/CertificadosTeste.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace {

// Legacy-encrypted files load through the load's own library context, AES
// files too, and a wrong password or a file that is no certificate is
// refused with a message.
TEST(CertificadoA1, CarregaPorCifraERecusaSenhaErrada) {
    const auto& c = CertificadosTeste::padrao();
    ASSERT_TRUE(c.ok) << c.erro.toStdString();
    const struct { const char* nome; QString arquivo; QString senha; bool carrega; } casos[] = {
        {"legado 3DES/RC2", c.pfxLegado, c.senha, true},
        {"AES-256", c.pfxAes, c.senha, true},
        {"senha errada", c.pfxLegado, QStringLiteral("errada"), false},
        {"senha errada AES", c.pfxAes, QStringLiteral("errada"), false},
        {"arquivo inexistente", c.pasta + QStringLiteral("/nao-existe.pfx"), c.senha, false},
        {"não é PKCS#12", c.caPem, c.senha, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        CertificadoA1 cert;
        EXPECT_EQ(cert.carregaArquivo(k.arquivo, k.senha), k.carrega) << cert.erro().toStdString();
        EXPECT_EQ(cert.carregado(), k.carrega);
        if (k.carrega) {
            EXPECT_EQ(cert.cnpj(), QStringLiteral("12345678000195"));
            EXPECT_EQ(cert.nomeComum(), QStringLiteral("EMPRESA TESTE LTDA:12345678000195"));
            EXPECT_TRUE(cert.titular().contains(QStringLiteral("EMPRESA TESTE LTDA")));
            EXPECT_GT(cert.validoAte(), QDateTime::currentDateTimeUtc().addDays(300));
            EXPECT_TRUE(cert.chavePem().startsWith("-----BEGIN PRIVATE KEY-----"));
            EXPECT_TRUE(cert.certificadoPem().startsWith("-----BEGIN CERTIFICATE-----"));
            EXPECT_FALSE(cert.numeroSerie().isEmpty());
        } else {
            EXPECT_FALSE(cert.erro().isEmpty());
        }
    }
    CertificadoA1 cert;
    cert.carregaArquivo(c.pfxAes, QStringLiteral("errada"));
    EXPECT_EQ(cert.erro(), QStringLiteral("Senha do certificado inválida."));
}

// The legacy provider served that load only: the program's default context
// still refuses the legacy ciphers afterwards.
TEST(CertificadoA1, ProvedorLegadoSoNaCarga) {
    const auto& c = CertificadosTeste::padrao();
    ASSERT_TRUE(c.ok);
    CertificadoA1 cert;
    ASSERT_TRUE(cert.carregaArquivo(c.pfxLegado, c.senha));
    EVP_CIPHER* rc2 = EVP_CIPHER_fetch(nullptr, "RC2-40-CBC", nullptr);
    EXPECT_EQ(rc2, nullptr);
    EVP_CIPHER_free(rc2);
}

}  // namespace
