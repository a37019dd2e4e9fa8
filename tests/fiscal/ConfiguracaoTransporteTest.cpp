// The CT-e and MDF-e settings files and the certificate chooser's list.
#include "fiscal/ConfiguracaoTransporte.h"
#include "platform/sys/ArquivoIni.h"
#include "support/CertificadosTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace fiscal;

// The refused save leaves no file behind, so the reads that follow run against a missing path and
// must answer with the defaults of the kind asked for, not fail.
TEST(ConfiguracaoTransporte, SemEmpresaNadaGravaEPadroesPorTipo) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(NomeArquivoConfiguracaoTransporte(TipoTransporte::MDFe));
    ConfiguracaoTransporte c;
    c.senha = QStringLiteral("segredo");
    // Two spaces count as no company, just as an empty name would. The password set above makes
    // this matter: a settings file created here would hold it under no usable section.
    EXPECT_FALSE(GravaConfiguracaoTransporte(TipoTransporte::MDFe, arquivo, QStringLiteral("  "), c));
    EXPECT_FALSE(QFile::exists(arquivo));
    // Homologation for both kinds until someone saves production.
    EXPECT_EQ(LeConfiguracaoTransporte(TipoTransporte::MDFe, arquivo, QStringLiteral("LOJA")).ambiente, 1);
    // The path still carries the MDF-e name, but nothing exists there, so only the kind passed in
    // can affect the answer.
    EXPECT_EQ(LeConfiguracaoTransporte(TipoTransporte::CTe, arquivo, QStringLiteral("LOJA")).ambiente, 1);
    EXPECT_EQ(LeConfiguracaoTransporte(TipoTransporte::MDFe, arquivo, QStringLiteral("LOJA")).versaoDf, 1);
}

// The proxy and the mail account no longer overwrite each other; the file
// holding their passwords is the owner's alone.
TEST(ConfiguracaoTransporte, ProxyEEmailSeparadosEmArquivoPrivado) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(NomeArquivoConfiguracaoTransporte(TipoTransporte::CTe));
    ConfiguracaoTransporte c;
    c.caminho = QStringLiteral("/certs/loja.pfx");
    c.senha = QStringLiteral("senha-cert");
    // Proxy and mail get different values field by field, so a key shared by the two would show up
    // as a mismatch when the file is read back.
    c.proxyHost = QStringLiteral("proxy.local");
    c.proxyPorta = QStringLiteral("3128");
    c.proxyUser = QStringLiteral("px");
    c.proxyPass = QStringLiteral("senha-proxy");
    c.emailHost = QStringLiteral("smtp.local");
    c.emailPort = QStringLiteral("587");
    c.emailUser = QStringLiteral("mail");
    c.emailPass = QStringLiteral("senha-mail");
    c.ambiente = 1;
    c.formaEmissao = 3;
    c.contingenciaMotivo = QStringLiteral("Problemas técnicos com a SEFAZ");
    c.contingenciaDataHora = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
    // Two entries, one with a comma and accented letters: the comparison below holds only if the
    // number of lines, the punctuation and the encoding all survive the file.
    c.mensagem = {QStringLiteral("Segue o XML."), QStringLiteral("Obrigado, ção")};
    ASSERT_TRUE(GravaConfiguracaoTransporte(TipoTransporte::CTe, arquivo, QStringLiteral("LOJA"), c));
    // The mask drops the owner's bits, so an empty result means that neither group nor others can
    // read or write. Execute bits are not looked at.
    EXPECT_EQ(QFile::permissions(arquivo) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const ConfiguracaoTransporte l = LeConfiguracaoTransporte(TipoTransporte::CTe, arquivo, QStringLiteral("LOJA"));
    EXPECT_EQ(l.proxyHost, c.proxyHost);
    EXPECT_EQ(l.proxyPass, c.proxyPass);
    EXPECT_EQ(l.emailHost, c.emailHost);
    EXPECT_EQ(l.emailPass, c.emailPass);
    EXPECT_EQ(l.senha, c.senha);
    EXPECT_EQ(l.formaEmissao, 3);
    EXPECT_EQ(l.contingenciaDataHora, c.contingenciaDataHora);
    EXPECT_EQ(l.mensagem, c.mensagem);

    // An old file kept one account under the shared keys: it is the proxy's.
    ArquivoIni antigo;
    // Only the shared key names are written, with none of the newer ones, so the reader has to
    // fall back to them.
    antigo.escreve(QStringLiteral("FILIAL"), QStringLiteral("Host"), QStringLiteral("velho.local"));
    antigo.escreve(QStringLiteral("FILIAL"), QStringLiteral("User"), QStringLiteral("velho"));
    antigo.escreve(QStringLiteral("FILIAL"), QStringLiteral("Port"), QStringLiteral("25"));
    const QString arquivoAntigo = pasta.filePath(QStringLiteral("antigo.ini"));
    ASSERT_TRUE(antigo.grava(arquivoAntigo));
    const ConfiguracaoTransporte v = LeConfiguracaoTransporte(TipoTransporte::CTe, arquivoAntigo, QStringLiteral("FILIAL"));
    EXPECT_EQ(v.proxyHost, QStringLiteral("velho.local"));
    EXPECT_EQ(v.proxyUser, QStringLiteral("velho"));
    // The fallback serves the proxy alone; if mail used it too, this would be "velho.local".
    EXPECT_TRUE(v.emailHost.isEmpty());
}

// Certificates expiring in 9 and 11 days sit on either side of the warning limit: the first must
// warn and the second must not. The exact day on which the warning starts is not pinned down.
TEST(ConfiguracaoTransporte, CertificadosListadosVencimentoESenhaErrada) {
    const CertificadosTeste& certs = CertificadosTeste::padrao();
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    QTemporaryDir pasta;
    for (const auto& [nome, dias] : {std::pair{QStringLiteral("nove"), 9}, std::pair{QStringLiteral("onze"), 11}}) {
        // The CNPJ follows the colon in the subject name, and the list must give back just that
        // part, "12345678000195".
        const QString gerado = certs.geraCliente(nome, QStringLiteral("LOJA TESTE LTDA:12345678000195"), dias, true);
        ASSERT_FALSE(gerado.isEmpty());
        // Copying into a fresh folder keeps the listing to exactly these two files, and the new
        // name is what tells them apart later.
        ASSERT_TRUE(QFile::copy(gerado, pasta.filePath(nome + QStringLiteral(".pfx"))));
    }
    const QVector<CertificadoListado> lista = ListaCertificados(pasta.path(), certs.senha);
    ASSERT_EQ(lista.size(), 2);
    for (const CertificadoListado& l : lista) {
        SCOPED_TRACE(l.arquivo.toStdString());
        ASSERT_TRUE(l.aberto) << l.erro.toStdString();
        EXPECT_EQ(l.cnpj, QStringLiteral("12345678000195"));
        EXPECT_FALSE(l.numeroSerie.isEmpty());
        // Matched by file name, so the test does not depend on the order of the list.
        const bool nove = l.arquivo.endsWith(QStringLiteral("nove.pfx"));
        const QString aviso = AvisoVencimentoTransporte(l.validoAte, QStringLiteral("ANA"));
        EXPECT_EQ(aviso.isEmpty(), !nove) << aviso.toStdString();
        if (nove) EXPECT_TRUE(aviso.startsWith(QStringLiteral("ANA, Verifique o vencimento do certificado selecionado!")));
    }
    // A wrong password must not drop files from the list: both entries stay, marked as not opened,
    // with the reason in erro.
    const QVector<CertificadoListado> errada = ListaCertificados(pasta.path(), QStringLiteral("errada"));
    ASSERT_EQ(errada.size(), 2);
    EXPECT_FALSE(errada.first().aberto);
    const QString msg = MensagemFalhaCertificado(QStringLiteral("ANA"), errada.first().erro);
    EXPECT_TRUE(msg.contains(QStringLiteral("senha"), Qt::CaseInsensitive)) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("capicom")));
    // The message may speak of the password but must not reveal the real one.
    EXPECT_FALSE(msg.contains(certs.senha));
}
