// The machine's own database server killed under a running program: the
// next statement or query starts it again (same folder, same settings) and
// goes through, and nobody is asked anything.

#include "core/ConexaoBanco.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "support/ApresentadorRoteirizado.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

// Outside the system's outgoing range, as the program chooses one.
unsigned PortaLivre() { return PortaLivreForaDaFaixaEfemera(); }

class ServidorReativado : public ::testing::Test {
protected:
    void SetUp() override {
        if (LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty() ||
            LocalizaPrograma(QStringLiteral("mariadb-install-db")).isEmpty())
            GTEST_SKIP() << "mariadb-server not installed";
        ASSERT_TRUE(pasta.isValid());
        anterior = PastaPrograma();
        DefinePastaPrograma(pasta.path());
        RestauraEnderecoServidorLocal();
        // Not 3306: another suite may be starting a server of its own.
        ASSERT_TRUE(ServidorLocal().definePorta(PortaLivre()));
        EsperaGancho = [](int) {};
        EncerraProcessoGancho = [this](int) { ++encerramentos; };
    }
    void TearDown() override {
        ParaServidorLocal();
        EsperaGancho = nullptr;
        EncerraProcessoGancho = nullptr;
        if (!anterior.isEmpty()) DefinePastaPrograma(anterior);
    }

    qint64 PidServidor() const {
        QFile f(ServidorLocal().pastaMysql() + QStringLiteral("/mysqld.pid"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed().toLongLong() : 0;
    }
    // kill -9, then waits (bounded) until the socket no longer answers.
    void Mata() {
        const qint64 pid = PidServidor();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        QDeadlineTimer prazo(15000);
        while (ServidorLocal().respondendo() && !prazo.hasExpired()) QThread::msleep(50);
        ASSERT_FALSE(ServidorLocal().respondendo());
    }

    QTemporaryDir pasta;
    QString anterior;
    ApresentadorRoteirizado apresentador;
    int encerramentos = 0;
};

TEST_F(ServidorReativado, KilledPrivateServerIsStartedAgainByTheNextStatementAndQuery) {
    QString erro;
    ASSERT_TRUE(IniciaServidorLocal(&erro)) << erro.toStdString();

    Conexao c(QStringLiteral("ZelvarLocal"));
    ApontaServidorLocal(c);
    c.setUsuario(QStringLiteral("root"));
    c.setSenha(ServidorLocal().senha());
    c.setTempoLimiteConexao(2);
    ASSERT_TRUE(c.conecta()) << c.erro().mensagem.toStdString();
    ASSERT_TRUE(c.executa(QStringLiteral("create database reativa")));
    ASSERT_TRUE(c.executa(QStringLiteral("create table reativa.venda (recno int primary key) engine=InnoDB")));
    ASSERT_TRUE(c.executa(QStringLiteral("insert into reativa.venda values (1)")));

    // The statement executors' path.
    const qint64 primeiro = PidServidor();
    Mata();
    // A connection to some other server never starts ours.
    Conexao alheia;
    alheia.setHost(QStringLiteral("127.0.0.1"));
    alheia.setPorta(PortaLivre());
    EXPECT_FALSE(ReativaServidorLocal(alheia));
    EXPECT_FALSE(ServidorLocal().respondendo());
    EXPECT_TRUE(ExecutaSql(QStringLiteral("insert into reativa.venda values (2)"), &c, true))
        << c.erro().mensagem.toStdString();
    EXPECT_TRUE(ServidorLocal().respondendo());
    EXPECT_NE(PidServidor(), primeiro);

    // The query path, through the reconnection of AbreSql.
    Mata();
    Consulta q(&c);
    ASSERT_TRUE(AbreSql(q, c, QStringLiteral("select count(*) from reativa.venda")));
    ASSERT_TRUE(q.ativo());
    EXPECT_EQ(q.campo(0).comoTexto(), QStringLiteral("2"));

    EXPECT_TRUE(apresentador.pedidos().isEmpty()) << apresentador.textos().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(encerramentos, 0);
}

} // namespace
