// A network failure reaches the person in Portuguese, naming the server, by
// whichever road it came (web service, plain HTTPS, e-mail, file transfer);
// libcurl's own English text is kept apart for the activity log.

#include "platform/net/ClienteFtp.h"
#include "platform/net/ClienteSoap.h"
#include "platform/net/EmailSmtp.h"
#include "platform/net/FalhaRede.h"
#include "platform/net/Https.h"

#include "support/ServidorLoopback.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace {

// What came back of one failed talk: the person's text and the log's.
struct Falha {
    QString mensagem, detalhe;
};

// libcurl's phrases, which must not reach a message box.
bool TemIngles(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(
        "resolve host|connect to server|Could not|Couldn't|timed out|Timeout|Failed to|SSL|certificate|Connection|refused"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(texto).hasMatch();
}

Falha Soap(const QString& url, int esperaMs) {
    ConfiguracaoConexao c;
    c.tempoConexaoMs = esperaMs;
    c.tempoRespostaMs = esperaMs;
    const RespostaSoap r = EnviaSoap(url, QStringLiteral("acao"), EnvelopeSoap12("<x/>"), c);
    EXPECT_FALSE(r.ok());
    return {r.erro, r.detalhe};
}

Falha Https(const QString& url, int esperaMs) {
    OpcoesHttps o;
    o.tempoConexaoMs = esperaMs;
    o.tempoRespostaMs = esperaMs;
    const RespostaHttps r = ObtemHttps(url, o);
    EXPECT_FALSE(r.ok);
    return {r.erro, r.detalhe};
}

Falha Smtp(const QString& host, quint16 porta, int esperaMs) {
    TInternetEnviarEmail c;
    c.TempoRespostaSegundos = 1;
    const bool ok = EnviarEmailSmtp(c, {}, {}, qMax(1, esperaMs / 1000), 0, QString(), QString(),
                                    QStringLiteral("Assunto"), QString(), QStringLiteral("a@b.com.br"), QString(),
                                    QStringLiteral("loja@b.com.br"), QString(), QString::number(porta), host, QString(),
                                    QString(), {QStringLiteral("<p>x</p>")}, {QStringLiteral("x")});
    EXPECT_FALSE(ok);
    // The status keeps its "Request=N Erro=" head, which callers show.
    EXPECT_TRUE(c.StatusMsg().startsWith(QStringLiteral("Request="))) << c.StatusMsg().toStdString();
    EXPECT_TRUE(c.StatusRegistro().contains(c.DetalheFalha())) << c.StatusRegistro().toStdString();
    return {c.StatusMsg(), c.DetalheFalha()};
}

Falha Ftp(const QString& host, quint16 porta, int esperaMs) {
    ClienteFtp c(ContaFtp{host, porta, QStringLiteral("loja"), QStringLiteral("segredo"), QString(), qMax(1, esperaMs / 1000)});
    const ResultadoFtp r = c.Remove(QStringLiteral("/"), QStringLiteral("x.zip"));
    EXPECT_FALSE(r.ok);
    return {r.erro, r.detalhe};
}

}  // namespace

TEST(FalhaRede, EveryRoadTellsAnUnknownARefusingAndASilentServerInPortuguese) {
    const int fechada = PortaFechada();
    ServidorLoopback mudo({}, true);  // accepts and says nothing
    const QString desconhecido = QStringLiteral("servidor-que-nao-existe.invalid");
    const QString local = QStringLiteral("127.0.0.1");
    const auto url = [](const QString& host, int porta) {
        return QStringLiteral("https://%1%2/ws/servico").arg(host, porta ? u':' + QString::number(porta) : QString());
    };

    struct Caso {
        const char* nome;
        QString host;
        int porta;
        const char* esperado;  // what the person reads, besides the server's name
    };
    const Caso casos[] = {
        {"desconhecido", desconhecido, 0, "não foi possível encontrar o servidor"},
        {"recusa", local, fechada, "não foi possível conectar ao servidor"},
        {"mudo", local, mudo.porta(), "não respondeu a tempo"},
    };
    const std::pair<const char*, std::function<Falha(const Caso&)>> caminhos[] = {
        {"soap", [&](const Caso& c) { return Soap(url(c.host, c.porta), 1500); }},
        {"https", [&](const Caso& c) { return Https(url(c.host, c.porta), 1500); }},
        {"smtp", [&](const Caso& c) { return Smtp(c.host, quint16(c.porta ? c.porta : 25), 2000); }},
        {"ftp", [&](const Caso& c) { return Ftp(c.host, quint16(c.porta ? c.porta : 21), 2000); }},
    };
    for (const auto& [caminho, fala] : caminhos)
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(caminho) + " / " + c.nome);
            const Falha f = fala(c);
            EXPECT_TRUE(f.mensagem.contains(QString::fromUtf8(c.esperado))) << f.mensagem.toStdString();
            EXPECT_TRUE(f.mensagem.contains(c.host)) << f.mensagem.toStdString();
            EXPECT_FALSE(TemIngles(f.mensagem)) << f.mensagem.toStdString();
            // The technician's text is still there for the log.
            EXPECT_FALSE(f.detalhe.isEmpty());
            EXPECT_NE(f.detalhe, f.mensagem);
        }
}

TEST(FalhaRede, TheLogKeepsTheMessageAndTheTransportsOwnText) {
    EXPECT_EQ(TextoRegistroFalha(QStringLiteral("o servidor x não respondeu"), QStringLiteral("Operation timed out")),
              QStringLiteral("o servidor x não respondeu [Operation timed out]"));
    EXPECT_EQ(TextoRegistroFalha(QStringLiteral("operação cancelada"), QString()), QStringLiteral("operação cancelada"));
    const struct {
        const char* endereco;
        const char* servidor;
    } enderecos[] = {
        {"https://nfce.sefaz.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx", "nfce.sefaz.rs.gov.br"},
        {"smtp://mail.loja.com.br:587", "mail.loja.com.br"},
        {"ftp.loja.com.br:2121", "ftp.loja.com.br"},
        {"ftp.loja.com.br", "ftp.loja.com.br"},
        {"", ""},
    };
    for (const auto& e : enderecos)
        EXPECT_EQ(ServidorDoEndereco(QString::fromUtf8(e.endereco)), QString::fromUtf8(e.servidor)) << e.endereco;
}
