#include "platform/net/EmailSmtp.h"

#include "support/CertificadosTeste.h"
#include "support/ServidorLoopback.h"
#include "support/SinkSmtp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString Senha = QStringLiteral("S3nh@;Secreta'77");

struct Envio {
    int seguranca = 0;
    QString usuario = QStringLiteral("loja@exemplo.com.br");
    QString senha = Senha;
    QString destino = QStringLiteral("cliente@exemplo.com.br");
    QString copia;
    QStringList html{QStringLiteral("<html><body>Olá</body></html>")};
    QStringList texto{QStringLiteral("Olá")};
    QStringList imagens, anexos;
    int tempo = 60;
};

bool Envia(TInternetEnviarEmail& c, int porta, const Envio& e) {
    return EnviarEmailSmtp(c, e.anexos, e.imagens, e.tempo, e.seguranca, e.senha, e.usuario,
                           QStringLiteral("Orçamento 12"), e.copia, e.destino, QStringLiteral("vendas@loja.com.br"),
                           e.usuario, QStringLiteral("vendas@loja.com.br"), QString::number(porta),
                           QStringLiteral("127.0.0.1"), QString(), QString(), e.html, e.texto);
}

#define REQUER_SINK(s) \
    if (!(s).ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed"

}  // namespace

TEST(EmailSmtp, StartTlsWithLoginTalksInTheExpectedOrderAndEncryptsAfterTheFirstEhlo) {
    SinkSmtp sink(SinkSmtp::Tls::StartTls);
    REQUER_SINK(sink);
    TInternetEnviarEmail c;
    c.ArquivoCa = CertificadosTeste::padrao().caPem;
    ASSERT_TRUE(Envia(c, sink.porta(), {.seguranca = 2})) << c.StatusMsg().toStdString();
    EXPECT_FALSE(c.EnvioFalhou());
    EXPECT_TRUE(c.EnvioCompleto());
    EXPECT_EQ(c.StatusMsg(), QStringLiteral("Envio completado !"));
    EXPECT_GT(c.BytesEnviados(), 0);
    EXPECT_EQ(sink.comandos(), (QStringList{"EHLO", "STARTTLS", "EHLO tls", "AUTH PLAIN tls", "MAIL tls", "RCPT tls",
                                            "DATA tls", "QUIT tls"}));
    EXPECT_EQ(c.Comandos(), (QStringList{"EHLO", "STARTTLS", "EHLO", "AUTH PLAIN", "MAIL", "RCPT", "DATA", "QUIT"}));
    ASSERT_EQ(sink.mensagens().size(), 1);
    EXPECT_FALSE(sink.mensagens().first().contains(Senha.toUtf8()));
}

TEST(EmailSmtp, ImplicitTlsEncryptsFromTheFirstByte) {
    SinkSmtp sink(SinkSmtp::Tls::Implicito);
    REQUER_SINK(sink);
    TInternetEnviarEmail c;
    c.ArquivoCa = CertificadosTeste::padrao().caPem;
    ASSERT_TRUE(Envia(c, sink.porta(), {.seguranca = 1})) << c.StatusMsg().toStdString();
    for (const QString& comando : sink.comandos()) EXPECT_TRUE(comando.endsWith(QStringLiteral(" tls"))) << comando.toStdString();
    EXPECT_EQ(sink.mensagens().size(), 1);
}

// A refused method gets one more try with AUTH LOGIN; a second refusal is
// final, and neither the status nor the commands show the password.
TEST(EmailSmtp, RefusedLoginIsTriedOnceMoreWithAuthLogin) {
    {
        SinkSmtp sink(SinkSmtp::Tls::Nenhum, SinkSmtp::Login::SoLogin);
        REQUER_SINK(sink);
        TInternetEnviarEmail c;
        ASSERT_TRUE(Envia(c, sink.porta(), {})) << c.StatusMsg().toStdString();
        EXPECT_EQ(c.Comandos().filter(QStringLiteral("AUTH")), (QStringList{"AUTH PLAIN", "AUTH LOGIN"}));
        EXPECT_EQ(sink.mensagens().size(), 1);
    }
    SinkSmtp sink(SinkSmtp::Tls::Nenhum, SinkSmtp::Login::Recusa);
    TInternetEnviarEmail c;
    EXPECT_FALSE(Envia(c, sink.porta(), {}));
    EXPECT_TRUE(c.EnvioFalhou());
    EXPECT_TRUE(c.EnvioCompleto());
    EXPECT_EQ(sink.comandos().filter(QStringLiteral("AUTH")), (QStringList{"AUTH PLAIN", "AUTH LOGIN"}));
    EXPECT_TRUE(c.StatusMsg().startsWith(QStringLiteral("Request=11 Erro=535"))) << c.StatusMsg().toStdString();
    EXPECT_FALSE(c.StatusMsg().contains(Senha));
    EXPECT_FALSE(c.Comandos().join(u' ').contains(Senha));
    EXPECT_TRUE(sink.mensagens().isEmpty());
}

TEST(EmailSmtp, WithoutCredentialsThereIsNoAuthButStartTlsStillEncrypts) {
    SinkSmtp sink(SinkSmtp::Tls::StartTls);
    REQUER_SINK(sink);
    TInternetEnviarEmail c;
    c.ArquivoCa = CertificadosTeste::padrao().caPem;
    for (const QString& senha : {QString(), Senha}) {
        Envio e{.seguranca = 2};
        // Only the two together log in.
        e.senha = senha;
        if (!senha.isEmpty()) e.usuario.clear();
        ASSERT_TRUE(Envia(c, sink.porta(), e)) << c.StatusMsg().toStdString();
    }
    EXPECT_TRUE(sink.comandos().filter(QStringLiteral("AUTH")).isEmpty());
    EXPECT_EQ(sink.comandos().filter(QStringLiteral("MAIL")), (QStringList{"MAIL tls", "MAIL tls"}));
}

TEST(EmailSmtp, AServerCertificateOfAnUntrustedCaIsRefused) {
    SinkSmtp sink(SinkSmtp::Tls::StartTls);
    REQUER_SINK(sink);
    for (const QString& ca : {CertificadosTeste::padrao().outraCaPem, QString()}) {
        SCOPED_TRACE(ca.toStdString());
        TInternetEnviarEmail c;
        c.ArquivoCa = ca;
        EXPECT_FALSE(Envia(c, sink.porta(), {.seguranca = 2}));
        EXPECT_TRUE(c.StatusMsg().startsWith(QStringLiteral("Request=12 Erro="))) << c.StatusMsg().toStdString();
    }
    EXPECT_TRUE(sink.comandos().filter(QStringLiteral("MAIL")).isEmpty());
    EXPECT_TRUE(sink.mensagens().isEmpty());
}

// A server that accepts and says nothing: the wait ends at the time limit
// with the request in progress in the status; a cancel set from a timer of
// the waiting thread ends it at once.
TEST(EmailSmtp, SilentServerTimesOutAndACancelStopsTheWait) {
    ServidorLoopback mudo({}, true);
    TInternetEnviarEmail c;
    EXPECT_FALSE(Envia(c, mudo.porta(), {.tempo = 2}));
    EXPECT_TRUE(c.EnvioFalhou());
    EXPECT_TRUE(c.EnvioCompleto());
    EXPECT_TRUE(c.StatusMsg().startsWith(QStringLiteral("Request=0 Erro="))) << c.StatusMsg().toStdString();

    TInternetEnviarEmail outro;
    QTimer::singleShot(200, [&] { outro.CancelarEnvio = true; });
    EXPECT_FALSE(Envia(outro, mudo.porta(), {.tempo = 600}));
    EXPECT_EQ(outro.StatusMsg(), QStringLiteral("Request=0 Erro=envio cancelado"));
}

TEST(EmailSmtp, HeadersEnvelopeInlinePicturesAndPlainTextAlone) {
    SinkSmtp sink;
    REQUER_SINK(sink);
    QTemporaryDir pasta;
    QStringList imagens;
    for (const char* nome : {"p1.jpg", "p2.jpg"}) {
        QFile f(pasta.filePath(QLatin1String(nome)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("figura ") + nome);
        imagens << f.fileName();
    }
    TInternetEnviarEmail c;
    Envio e;
    e.destino = QStringLiteral("a@x.com; b@y.com");
    e.copia = QStringLiteral("c@z.com");
    e.imagens = imagens;
    e.html = {QStringLiteral("<img src=\"cid:IMAGE1\"><img src=\"cid:IMAGE2\">")};
    ASSERT_TRUE(Envia(c, sink.porta(), e)) << c.StatusMsg().toStdString();
    e.html.clear();
    e.imagens.clear();
    e.texto = {QStringLiteral("Só texto")};
    ASSERT_TRUE(Envia(c, sink.porta(), e)) << c.StatusMsg().toStdString();
    const QList<QByteArray> m = sink.mensagens();
    ASSERT_EQ(m.size(), 2);
    const QByteArray& html = m[0];
    EXPECT_TRUE(html.contains("From: <loja@exemplo.com.br>")) << html.left(1500).toStdString();
    EXPECT_TRUE(html.contains("Reply-To: <vendas@loja.com.br>"));
    EXPECT_TRUE(html.contains("X-MailFrom: vendas@loja.com.br"));
    EXPECT_TRUE(html.contains("To: <a@x.com>, <b@y.com>"));
    EXPECT_TRUE(html.contains("Cc: <c@z.com>"));
    EXPECT_TRUE(html.contains("X-RcptTo: a@x.com, b@y.com, c@z.com"));
    EXPECT_FALSE(html.contains("Bcc:"));
    EXPECT_TRUE(html.contains("Content-ID: <IMAGE1>"));
    EXPECT_TRUE(html.contains("Content-ID: <IMAGE2>"));
    EXPECT_LT(html.indexOf(QByteArray("figura p1.jpg").toBase64()), html.indexOf(QByteArray("figura p2.jpg").toBase64()));
    EXPECT_TRUE(html.contains("text/html"));
    EXPECT_TRUE(m[1].contains("text/plain"));
    EXPECT_FALSE(m[1].contains("text/html"));
}
