// What a failed e-mail leaves: the log and one rejected-mail activity per
// destination text.

#include "common/Comunicacao.h"
#include "crm/AmbienteCrm.h"
#include "core/PastasFiscais.h"
#include "platform/sys/ArquivoIni.h"
#include "support/CertificadosTeste.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"
#include "support/ServidorLoopback.h"
#include "support/SinkSmtp.h"

namespace {

// The quote, semicolon, backslash and hash each have a meaning in SQL or in an escaping step, so a
// slip on the way in or out of the database changes the text. CitaSenha spells the same password
// by hand, so the two must change together.
const QString Senha = QStringLiteral("Pa'ss;wo\\rd#9");

class EmailRejeitado : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"configgeral", "email", "atendcli", "andamat", "concluid", "contador", "icatividade", "vendedor"});
        Sql(QStringLiteral("delete from configgeral"));
        // The port comes from PortaFechada, so a send fails at the connection until a test points
        // emailporta at a sink.
        Sql(QStringLiteral("insert into configgeral (conta,senha,servidor,emailporta,emailprotocolossl) values "
                           "('loja@loja.com.br',") + CitaSenha() + QStringLiteral(",'127.0.0.1','%1','Não usar')")
                .arg(PortaFechada()));
    }
    // The C++ literal yields 'Pa\'ss;wo\\rd#9', which MySQL reads back as Pa'ss;wo\rd#9, the value
    // of Senha.
    static QString CitaSenha() { return QStringLiteral("'Pa\\'ss;wo\\\\rd#9'"); }
    bool Envia(const QString& destino) {
        return EnviaEmail({}, QStringLiteral("Pedido"), destino, QString(), QStringLiteral("Seu pedido"), QString(),
                          QString(), QString(), QString(), QString(), QStringLiteral("PV-1"), QStringLiteral("LOJA"), {});
    }
};

TEST_F(EmailRejeitado, EveryFailureLeavesOneActivityPerDestinationAndNeverThePassword) {
    // Fatal on purpose: with a different password stored, the searches at the end would look for a
    // text that could not appear and would pass without proving anything.
    ASSERT_EQ(Valor(QStringLiteral("select senha from configgeral")), Senha);
    EXPECT_FALSE(Envia(QStringLiteral("x@cliente.com")));
    // The repeat to the same address must add a second log entry but no second activity, which the
    // counts of 2 and 1 below tell apart.
    EXPECT_FALSE(Envia(QStringLiteral("x@cliente.com")));
    EXPECT_EQ(Conta(QStringLiteral("email")), 0);
    EXPECT_EQ(Log(QStringLiteral("Email erro")).size(), 2);
    // concat_ws leaves out null columns instead of returning null, so a missing field shows up as
    // a shifted text in the comparison. Only the start is compared because numero goes on after
    // the slash.
    const QStringList atividade = Rede(QStringLiteral("select concat_ws('|',resumoproblema,prioridade,sistema,versao,"
                                                      "contato,problema,numero) from atendcli where cliente='x@cliente.com'"));
    ASSERT_EQ(atividade.size(), 1);
    EXPECT_TRUE(atividade[0].startsWith(QStringLiteral("EMAIL REJEITADO|NORMAL|ZELVAR|9.99.999|O MESMO|"
                                                       "Email Rejeitado [PV-1] [LOJA] x@cliente.com|AT-00000001/")))
        << atividade[0].toStdString();
    // A server's refusal is a failure too: a second destination, one more activity.
    SinkSmtp sink(SinkSmtp::Tls::Nenhum, SinkSmtp::Login::Recusa);
    // Without a working sink this part is passed over, while the password checks after it still
    // run on the first two failures.
    if (sink.ok()) {
        Sql(QStringLiteral("update configgeral set emailporta='%1'").arg(sink.porta()));
        EXPECT_FALSE(Envia(QStringLiteral("y@cliente.com")));
        EXPECT_EQ(Conta(QStringLiteral("atendcli"), QStringLiteral("cliente='y@cliente.com'")), 1);
        // 535 is the SMTP reply for rejected credentials, so the log has to carry the server's own
        // answer.
        EXPECT_TRUE(Log(QStringLiteral("Email erro")).last().contains(QStringLiteral("535")));
    }
    // The tail after the backslash is searched because it needs no escaping in LIKE and reads the
    // same whether the password was stored raw or escaped.
    EXPECT_EQ(Conta(QStringLiteral("atendcli"), QStringLiteral("problema like '%rd#9%'")), 0);
    for (const QString& d : Log(QStringLiteral("Email erro"))) EXPECT_FALSE(d.contains(Senha)) << d.toStdString();
    for (const auto& p : apresentador.pedidos()) EXPECT_FALSE(p.texto.contains(Senha));
}

// A mail server whose certificate comes from the shop's own CA: refused
// until that CA is the network layer's configured one, then the e-mail goes
// out encrypted and is recorded.
TEST_F(EmailRejeitado, TheConfiguredCaIsTrustedBesidesTheSystemStore) {
    SinkSmtp sink(SinkSmtp::Tls::StartTls);
    if (!sink.ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    PastaTeste pastaPrograma;
    Sql(QStringLiteral("update configgeral set emailporta='%1', emailprotocolossl='Explicit (STARTTLS)'").arg(sink.porta()));
    // This refusal is the control for the second half: the same server and address must fail
    // first, so that the later success can only come from the CA setting.
    EXPECT_FALSE(Envia(QStringLiteral("z@cliente.com")));
    EXPECT_EQ(Conta(QStringLiteral("atendcli"), QStringLiteral("cliente='z@cliente.com'")), 1);
    EXPECT_TRUE(sink.mensagens().isEmpty());

    ArquivoIni ini(pastaPrograma.caminho(NomeConfiguracaoFiscal()));
    ini.escreve(QStringLiteral("Geral"), QStringLiteral("ArquivoCA"), CertificadosTeste::padrao().caPem);
    ASSERT_TRUE(ini.grava());
    // The setting must take effect within the running process, since nothing is restarted between
    // the refusal above and this send.
    ASSERT_TRUE(Envia(QStringLiteral("z@cliente.com")));
    ASSERT_EQ(sink.mensagens().size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("email"), QStringLiteral("destino='z@cliente.com'")), 1);
    EXPECT_TRUE(sink.comandos().contains(QStringLiteral("MAIL tls")));
}

}  // namespace
