/*
 * Checks that the XML of an issued NFC-e goes by e-mail to its recipient and that the account's
 * password shows up in no message, log or screen field. The fixture writes the mail account into
 * the general settings, issues a sale and loads its records into the screen object that the sender
 * reads. A successful delivery is received by a small SMTP server run as a separate process, whose
 * mailbox folder the test then reads; the failure cases need no server. The order matters: the
 * server must be listening and its port stored in the settings before the sender is called. The
 * address helpers and the QR code link are tested here as well.
 */
#include "fiscal/AmbienteNfce.h"
#include "fiscal/EmailXmlNfce.h"
#include "fiscal/NotaFiscal.h"
#include "core/Globais.h"
#include "platform/net/EmailSmtp.h"
#include "platform/net/ProvaTcp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace fiscal;

namespace nfce_teste {

namespace {

// Takes the port and the folder as arguments and accepts any login, even without TLS. The file
// "pronto" is created after the server has started, so its existence tells the waiting test that
// connections are accepted. The endless loop keeps the process alive until the fixture kills it.
const char* const Sink = R"(import os, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult
def autentica(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=True)
pasta = sys.argv[2]
c = Controller(Mailbox(os.path.join(pasta, 'caixa')), hostname='127.0.0.1', port=int(sys.argv[1]),
               authenticator=autentica, auth_require_tls=False)
c.start()
open(os.path.join(pasta, 'pronto'), 'w').close()
while True:
    time.sleep(1)
)";

int PortaLivre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, which asks the system to pick a free one; getsockname then
    // reads back which. After the close nothing holds the port, so it should be used at once.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    const int porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// Holds neither a percent sign nor an underscore, so the log search, which puts it inside a LIKE
// pattern, matches it literally.
const QString Senha = QStringLiteral("S3nh@Secreta#77");

}  // namespace

// Adds the mail account, the screen object and the SMTP process to the NFC-e environment. The
// process exists just in tests that call `iniciaSink`.
class EmailXmlNfce : public AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The port starts blank and is written later, by `iniciaSink` or by the failure test, once
        // a free one has been chosen.
        sql(QStringLiteral("update configgeral set conta='loja@exemplo.com.br', senha='%1', servidor='127.0.0.1', "
                           "emailporta='', emailprotocolossl='Não usar'")
                .arg(Senha));
        AssinaturaEmail = QStringLiteral("Loja Teste");
        nota_ = std::make_unique<NotaFiscal>(TelaFiscal::Nfce);
    }
    void TearDown() override {
        // The script does not end by itself, so it is killed and waited for. Tests without the
        // sink have no process here.
        if (sink_) {
            sink_->kill();
            sink_->waitForFinished(5000);
        }
        // The screen object goes before the base environment it was created in.
        nota_.reset();
        AmbienteNfce::TearDown();
    }
    // The SMTP sink on loopback; false (and the test skipped) without aiosmtpd.
    bool iniciaSink() {
        // A non-zero result covers both a missing interpreter and a missing module; the caller
        // then skips the test.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
            return false;
        pastaSink_ = pasta_->caminho(QStringLiteral("sink"));
        QDir().mkpath(pastaSink_);
        QFile script(pastaSink_ + QStringLiteral("/sink.py"));
        script.open(QIODevice::WriteOnly);
        script.write(Sink);
        script.close();
        porta_ = PortaLivre();
        sink_ = std::make_unique<QProcess>();
        sink_->start(QStringLiteral("/usr/bin/python3"), {script.fileName(), QString::number(porta_), pastaSink_});
        // Waits at most 200 times 50 ms, about ten seconds, and leaves as soon as the file
        // appears. The same file decides the return value.
        for (int i = 0; i < 200 && !QFile::exists(pastaSink_ + QStringLiteral("/pronto")); ++i) QThread::msleep(50);
        sql(QStringLiteral("update configgeral set emailporta='%1'").arg(porta_));
        return QFile::exists(pastaSink_ + QStringLiteral("/pronto"));
    }
    QList<QByteArray> recebidos() const {
        QList<QByteArray> r;
        // Mailbox stores messages in Maildir form, one file per message, with unread ones under
        // "new". If nothing arrived the list is empty.
        QDir d(pastaSink_ + QStringLiteral("/caixa/new"));
        for (const QString& nome : d.entryList(QDir::Files)) {
            QFile f(d.filePath(nome));
            f.open(QIODevice::ReadOnly);
            r << f.readAll();
        }
        return r;
    }
    // The sale issued and authorised, its screen loaded with the recipient's address.
    void notaEmitida() {
        // A failed assertion here leaves this helper only; the calling test goes on with the
        // screen fields unfilled.
        ASSERT_TRUE(EmitirNfce(tela_));
        nota_->r.EdtNumeroDocumento = tela_.numeroDocumento;
        nota_->r.EdtEmpresa = QStringLiteral("LOJA");
        nota_->r.EdtClienteEmail = QStringLiteral("cliente@exemplo.com.br");
        // The list is read after the issue, because the sender looks for the XML among the records
        // loaded here.
        nota_->AbreListaMovimento();
    }
    int linhasLogComSenha() {
        return valor(QStringLiteral("select count(*) from ") + TabelaLog + QStringLiteral(" where detalhe like '%") + Senha +
                     QStringLiteral("%'"))
            .toInt();
    }

    std::unique_ptr<NotaFiscal> nota_;
    std::unique_ptr<QProcess> sink_;
    QString pastaSink_;
    int porta_ = 0;
};

TEST_F(EmailXmlNfce, PortaEmBrancoEhA25) {
    // A blank port, or one holding just a space, becomes 25. The last argument is the security
    // choice: 1 gives the smtps scheme, while 0 and 2 keep smtp.
    EXPECT_EQ(UrlSmtp(QStringLiteral("smtp.exemplo.com"), QString(), 0), QStringLiteral("smtp://smtp.exemplo.com:25"));
    EXPECT_EQ(UrlSmtp(QStringLiteral("smtp.exemplo.com"), QStringLiteral(" "), 2), QStringLiteral("smtp://smtp.exemplo.com:25"));
    EXPECT_EQ(UrlSmtp(QStringLiteral("smtp.exemplo.com"), QStringLiteral("465"), 1), QStringLiteral("smtps://smtp.exemplo.com:465"));
    // Semicolons and commas both separate addresses, spaces are trimmed, and the empty piece
    // between two commas is dropped.
    EXPECT_EQ(DestinatariosSmtp(QStringLiteral(" a@x.com; b@y.com,,c@z.com ")),
              (QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.com"), QStringLiteral("c@z.com")}));
}

// The later record, the one with the XML, goes attached to the sink; the
// password reaches the server only.
TEST_F(EmailXmlNfce, EnviaORegistroComXmlAnexado) {
    if (!iniciaSink()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    notaEmitida();
    const QString chave = danfe(QStringLiteral("danfe"));
    const QByteArray xml = danfe(QStringLiteral("xmlx")).toUtf8();
    // A record of the movement without XML comes first in the list.
    sql(QStringLiteral("update danfe set recno=100"));
    // With the issued record moved to 100, this one at 50 precedes it. Taking the first record of
    // the movement would send a mail without XML, so the sender has to look for the one that has
    // it.
    sql(QStringLiteral("insert into danfe (recno,empresa,numero,notafiscal,danfe,tiponfcnfe,autorizacao,xmlx) values "
                       "(50,'LOJA','%1','00000009','29000000000000000000650010000000091000000090-nfe','NFC','Pendente Autorização','')")
            .arg(tela_.numeroDocumento));
    nota_->AbreListaMovimento();
    ASSERT_TRUE(EnviarEmailXmlNfce(*nota_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", e-mail enviado com sucesso!")));
    const QList<QByteArray> mensagens = recebidos();
    ASSERT_EQ(mensagens.size(), 1);
    const QByteArray& m = mensagens.first();
    EXPECT_TRUE(m.contains("filename=\"" + chave.toUtf8() + ".xml\"")) << m.left(2000).toStdString();
    // 57 bytes become exactly 76 base64 characters, the usual length of one MIME line, so the
    // start of the attachment can be searched for without a line break falling inside it.
    EXPECT_TRUE(m.contains(xml.left(57).toBase64())) << "the XML itself is attached";
    EXPECT_TRUE(m.contains("To: <cliente@exemplo.com.br>"));
    EXPECT_FALSE(m.contains(Senha.toUtf8()));
    EXPECT_EQ(linhasLogComSenha(), 0);
}

TEST_F(EmailXmlNfce, FalhaDeEnvioNaoMostraNemRegistraASenha) {
    notaEmitida();
    sql(QStringLiteral("update configgeral set emailporta='%1'").arg(PortaLivre()));  // nobody listens
    EXPECT_FALSE(EnviarEmailXmlNfce(*nota_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", envio do e-mail falhou! Request=0 Erro=")));
    for (const auto& p : respostas_.pedidos) EXPECT_FALSE(p.texto.contains(Senha));
    EXPECT_EQ(linhasLogComSenha(), 0);
    // The failure must have been logged; without this check, finding no password would prove
    // nothing, because the log could simply be empty.
    EXPECT_NE(valor(QStringLiteral("select count(*) from ") + TabelaLog + QStringLiteral(" where operacao='Email erro'")),
              QStringLiteral("0"));
    for (const QString& campo : {nota_->r.MemoResp, nota_->r.MemoNfe.join(u'\n'), nota_->r.EdtClienteEmail})
        EXPECT_FALSE(campo.contains(Senha));
}

TEST_F(EmailXmlNfce, SemEnderecoOuSemNotaOuContaIncompleta) {
    nota_->r.EdtNumeroDocumento = tela_.numeroDocumento;
    nota_->r.EdtEmpresa = QStringLiteral("LOJA");
    // The three calls meet the checks in their order: recipient address, issued note, mail
    // account. Each one supplies what the previous call lacked, so the next message can be
    // reached.
    EXPECT_FALSE(EnviarEmailXmlNfce(*nota_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", o e-mail do destinatário não está configurado. ")));
    nota_->r.EdtClienteEmail = QStringLiteral("cliente@exemplo.com.br");
    EXPECT_FALSE(EnviarEmailXmlNfce(*nota_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", primeiro envie a NFe.")));
    notaEmitida();
    sql(QStringLiteral("update configgeral set senha=''"));
    EXPECT_FALSE(EnviarEmailXmlNfce(*nota_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", preencha os dados de E-mail na configuração geral do sistema.")));
}

TEST_F(EmailXmlNfce, LinkDoQrCodeSoTemDestinatarioQuandoHa) {
    struct Caso {
        QString cpf;
        bool comDestinatario;
    };
    for (const Caso& c : {Caso{QString(), false}, Caso{QStringLiteral("529.982.247-25"), true}}) {
        SCOPED_TRACE(c.cpf.toStdString());
        // The earlier case's note and sale are removed, so `danfe` reads the document issued in
        // this pass.
        sql(QStringLiteral("delete from danfe"));
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
        venda();
        tela_.clienteCpf = c.cpf;
        ASSERT_TRUE(EmitirNfce(tela_));
        const QByteArray xml = danfe(QStringLiteral("xmlx")).toUtf8();
        const QString link = MontarLinkQrCode(xml, QStringLiteral("http://consulta.exemplo/qrcode"), QStringLiteral("000001"),
                                              QStringLiteral("ABCDEF0123456789"));
        // The stored field ends in "-nfe"; the first 44 characters are the access key itself.
        EXPECT_TRUE(link.startsWith(QStringLiteral("http://consulta.exemplo/qrcode?chNFe=") + danfe(QStringLiteral("danfe")).left(44)));
        EXPECT_EQ(link.contains(QStringLiteral("&cDest=")), c.comDestinatario) << link.toStdString();
        // The punctuation of the typed CPF is gone in the link, and without a CPF the parameter is
        // left out altogether, not sent empty.
        if (c.comDestinatario) EXPECT_TRUE(link.contains(QStringLiteral("&cDest=52998224725&")));
        EXPECT_TRUE(link.contains(QStringLiteral("&vNF=100.00&vICMS=0.00&")));
        EXPECT_TRUE(link.contains(QStringLiteral("&cIdToken=000001&cHashQRCode=")));
        EXPECT_FALSE(link.contains(QStringLiteral("ABCDEF0123456789"))) << "the code is only hashed";
        // Forty characters is the length of a SHA-1 digest in hexadecimal; the exact size also
        // shows that nothing follows the hash.
        EXPECT_EQ(link.section(QStringLiteral("&cHashQRCode="), 1).size(), 40);
    }
    // Every character becomes its two-digit code in upper case: 2 gives 32 and the hyphen gives
    // 2D.
    EXPECT_EQ(TextoHexadecimal(QStringLiteral("2026-12")), QStringLiteral("323032362D3132"));
}

}  // namespace nfce_teste
