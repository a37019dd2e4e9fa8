// The program's start on its own private server whose saved port another
// program holds: each start is a process of its own (this test program
// again), as the person starts the program again after a failure.  On a
// machine of its own the server moves to a free port and the program starts;
// on the server of the network's workstations the start ends with one
// message, in Portuguese, naming the port and what holds it, and says so
// again at the next start.

#include "core/ConexaoBanco.h"
#include "core/Sql.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "shell/Inicio.h"
#include "support/AmbienteBanco.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/FilhoMorto.h"
#include "support/ServidorPrivadoTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

struct Entrada {
    bool iniciou = false;
    QStringList mensagens;
    unsigned porta = 0;
    QByteArray saida;
};

// One start of the program on the folder, in a child process.
Entrada Entra(const QString& pasta) {
    QProcess filho;
    IniciaFilhoTeste(filho, QStringLiteral("InicioPortaOcupada.DISABLED_Entrada"),
                     {{QStringLiteral("ZELVAR_PASTA_INICIO"), pasta}});
    Entrada e;
    e.saida = LeFilhoAte(filho, {"fim\n"});
    MataFilho(filho);
    for (const QByteArray& linha : e.saida.split('\n')) {
        if (linha.startsWith("iniciou ")) e.iniciou = linha.mid(8) == "1";
        if (linha.startsWith("mensagem ")) e.mensagens << QString::fromUtf8(linha.mid(9));
        if (linha.startsWith("porta ")) e.porta = linha.mid(6).toUInt();
    }
    return e;
}

unsigned PortaDoArquivo(const QString& pasta) {
    QFile f(pasta + QStringLiteral("/mysql/porta"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toUInt() : 0;
}

void EscreveZelvarIni(const QString& pasta, const QByteArray& linha) {
    QFile f(pasta + QStringLiteral("/zelvar.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(linha + '\n');
}

}  // namespace

TEST(InicioPortaOcupada, SavedPortHeldByAnotherProgramIsToldOnTheNetworkServerAndReplacedOnAMachineOfItsOwn) {
    REQUER_MARIADB();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pasta = tmp.path();
    SemServidorNaSaida limpa{pasta};
    const unsigned porta = PortaLivreForaDaFaixaEfemera();
    ASSERT_NE(porta, 0u);
    ASSERT_TRUE(ServidorMariaDbPrivado(pasta).definePorta(porta));
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress::LocalHost, quint16(porta)));

    // The server of a network: its port is where the workstations look for
    // it.  Every start says why it cannot go on, and only that.
    EscreveZelvarIni(pasta, "SERVIDOR IP");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const Entrada e = Entra(pasta);
        ASSERT_TRUE(e.saida.contains("fim\n")) << e.saida.toStdString();
        EXPECT_FALSE(e.iniciou);
        ASSERT_EQ(e.mensagens.size(), 1) << e.mensagens.join(u'\n').toStdString();
        const QString& m = e.mensagens.first();
        EXPECT_TRUE(m.contains(
            QStringLiteral("A porta %1 do banco de dados desta máquina está ocupada pelo programa ").arg(porta)))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("(processo %1)").arg(::getpid()))) << m.toStdString();
        for (const char* ingles : {"gone away", "Can't connect", "MySQL server", "[ERROR]"})
            EXPECT_FALSE(m.contains(QLatin1String(ingles))) << m.toStdString();
        EXPECT_EQ(PortaDoArquivo(pasta), porta);
    }

    // The same folder as a machine of its own: the server moves to a free
    // port, keeps it, and the start goes on without a word.
    EscreveZelvarIni(pasta, "LOCAL IP");
    const Entrada e = Entra(pasta);
    ASSERT_TRUE(e.saida.contains("fim\n")) << e.saida.toStdString();
    EXPECT_TRUE(e.iniciou) << e.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(e.mensagens.isEmpty()) << e.mensagens.join(u'\n').toStdString();
    EXPECT_NE(e.porta, porta);
    EXPECT_EQ(PortaDoArquivo(pasta), e.porta);
    EXPECT_TRUE(ocupante.isListening());
}

// The start above, as the program makes it (without the data module, whose
// tables have nothing to do with the server's port).
TEST(InicioPortaOcupada, DISABLED_Entrada) {
    const QString pasta = qEnvironmentVariable("ZELVAR_PASTA_INICIO");
    if (pasta.isEmpty()) GTEST_SKIP();
    DefinePastaPrograma(pasta);
    QDir::setCurrent(pasta);
    RestauraServidorLocalPadrao();
    EncerraProcessoGancho = [](int codigo) { std::printf("encerrado %d\n", codigo); };
    Ganchos().criaGenericoDb = [] {};
    ApresentadorRoteirizado apresentador;
    int codigo = -1;
    bool iniciou = false;
    try {
        iniciou = PreparaInicio(&codigo);
    } catch (const std::exception& e) {
        std::printf("excecao %s\n", e.what());
    }
    std::printf("iniciou %d\n", int(iniciou));
    for (const PedidoMensagem& p : apresentador.pedidos())
        std::printf("mensagem %s\n", qPrintable(QString(p.texto).replace(u'\n', u' ')));
    std::printf("porta %u\n", ServidorLocal().porta());
    EncerraInicio();
    ParaServidorLocal();
    std::printf("fim\n");
    std::fflush(stdout);
}
